"""What the page leaves in the browser's console: nothing from the WASI
library, and no request for a favicon that is not there."""

import time

from .common import PageTest

# How long the browser is given to ask for /favicon.ico, which it does some
# time after the load (within a second here, without the page's own icon).
FAVICON_WAIT = 3  # seconds


class Console(PageTest):
    """The console after runs from a link, the form and standard input."""

    def test_no_wasi_output_and_no_favicon_request(self):
        self.open_page(f"{self.url}?program=bitops&args=12+10")
        self.wait_for(lambda: self.status() == "0")
        self.run_program("bitshift", "--width=8 --rotate 3 1")
        self.run_program("showbits")
        self.element("stdin").send_keys("42\n")
        self.wait_for(lambda: self.status() == "0")
        logged = []
        deadline = time.monotonic() + FAVICON_WAIT
        while time.monotonic() < deadline and not any("favicon" in m for m in logged):
            logged += [entry["message"] for entry in self.browser.get_log("browser")]
            time.sleep(0.1)
        self.assertEqual(logged, [])
        # The page's own icon is a picture that the browser can draw.
        self.assertGreater(self.browser.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const icon = new Image();
            icon.src = document.querySelector('link[rel="icon"]').href;
            icon.decode().then(() => done(icon.naturalWidth), () => done(0));"""), 0)
