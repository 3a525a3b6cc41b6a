"""The page's tests in Chromium, one module per concern; see browser_test.py,
which runs them."""
