"""The page at a phone's width: no sideways scroll, targets large enough."""

from . import common
from .common import PageTest


class PhoneWidth(PageTest):
    """At 390 CSS pixels the page never scrolls sideways, and every toggle
    is a target of at least 24 by 24."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # Headless Chromium keeps its window at least 500 pixels wide: the
        # phone's viewport is emulated instead.
        cls.browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 390, "height": 844, "deviceScaleFactor": 1, "mobile": True})
        cls.open_page(cls.url)

    def assert_fits(self):
        # Under a mobile emulation Chromium widens the viewport to fit content
        # wider than it, so the viewport itself must stay 390 wide too.
        width = self.browser.execute_script(
            "return [document.documentElement.scrollWidth, innerWidth]")
        self.assertEqual(width, [390, 390], "the page scrolls sideways, or widened the viewport")

    def test_page_fits_and_targets_are_large_enough(self):
        self.assertEqual(self.browser.execute_script("return innerWidth"), 390)
        self.assert_fits()
        for program, arguments in (("showbits", "--width=64 --hex --octal --signed 1 -1"),
                                   ("bitops", "--width=64"), ("unionview", ""),
                                   ("unionview", "--long-double --fields"),
                                   ("deckdeal", "--seed=1"), ("bitshift", "--help"),
                                   ("recordview", ""), ("recordview", "--types")):
            with self.subTest(program=program, arguments=arguments):
                self.run_program(program, arguments)
                self.assert_fits()
                smallest = self.browser.execute_script("""
                    const sizes = [...document.querySelectorAll('#editor-rows button.bit')]
                        .map((b) => b.getBoundingClientRect())
                        .map((r) => Math.min(r.width, r.height));
                    return sizes.length === 0 ? null : Math.min(...sizes);""")
                if smallest is not None:
                    self.assertGreaterEqual(smallest, 24)
        if common.SCREENSHOT_DIR is not None:
            self.run_program("bitops", "12 10")
            self.browser.execute_script(
                "document.getElementById('command').scrollIntoView({block: 'start'})")
            self.browser.save_screenshot(str(common.SCREENSHOT_DIR / "page_editor_390.png"))

    def test_a_wide_table_scrolls_in_the_pane_and_all_of_it_can_be_reached(self):
        # recordview's tables are ten columns wide and more: the demonstration
        # takes 93 characters, a longer member's declaration more. At 390
        # pixels the pane scrolls them sideways (it takes the keyboard's
        # focus, so arrows scroll it too), and the page stays still.
        for arguments in ("", "'unsigned long long total_count; char s;'"):
            with self.subTest(arguments=arguments):
                lines = self.run_program("recordview", arguments).splitlines()
                self.assertEqual(self.status(), "0")
                self.assertGreaterEqual(max(map(len, lines)), 93)
                self.assert_fits()
                # Scrolled to its end, the pane shows the end of the longest
                # line inside its own box: nothing is cut off.
                pane, line_end, scrolls, focusable, overflow = self.browser.execute_script("""
                    const pane = document.getElementById('pane');
                    pane.scrollLeft = pane.scrollWidth;
                    const text = pane.firstChild;
                    const lines = text.textContent.split('\\n');
                    const longest = lines.reduce((a, b) => (b.length > a.length ? b : a));
                    const at = text.textContent.indexOf(longest) + longest.length;
                    const range = document.createRange();
                    range.setStart(text, at - 1);
                    range.setEnd(text, at);
                    const left = pane.getBoundingClientRect().left + pane.clientLeft;
                    return [[left, left + pane.clientWidth],
                            range.getBoundingClientRect().right,
                            pane.scrollWidth > pane.clientWidth, pane.tabIndex === 0,
                            getComputedStyle(pane).overflowX];""")
                self.assertTrue(scrolls, "the pane holds the table without scrolling at 390")
                # Scrolled by the user, not only by a script.
                self.assertIn(overflow, ("auto", "scroll"))
                self.assertTrue(focusable, "the pane cannot be scrolled from the keyboard")
                self.assertGreater(line_end, pane[0])
                self.assertLessEqual(line_end, pane[1], "the end of the longest line is cut off")
        self.browser.execute_script("document.getElementById('pane').scrollLeft = 0")

    def test_exercises_fit_and_their_toggles_are_large_enough(self):
        self.open_exercises(2024)  # its first exercise has 32 bits
        self.assertEqual(self.answer(), "0" * 32)
        for _ in range(2):  # the second Check marks the bits that differ
            self.element("exercise-check").click()
        self.assertTrue(self.verdict().endswith("marked in the answer."), self.verdict())
        self.element("exercise-show").click()
        self.assertTrue(self.verdict().startswith("Shown"), self.verdict())
        self.assert_fits()
        smallest = self.browser.execute_script(
            "return Math.min(...[...document.querySelectorAll('#answer button.bit')]"
            ".map((b) => b.getBoundingClientRect()).map((r) => Math.min(r.width, r.height)))")
        self.assertGreaterEqual(smallest, 24)
        # The answer's controls stay within the pane, which keeps them in view
        # when it scrolls sideways under a long line.
        outside = self.browser.execute_script("""
            const pane = document.getElementById('pane').getBoundingClientRect();
            return [...document.querySelectorAll('#exercise-answer button, #exercise-answer input,'
                                                + ' #exercise-explanation')]
                .filter((e) => { const r = e.getBoundingClientRect();
                                 return r.left < pane.left || r.right > pane.right; })
                .map((e) => e.id || e.getAttribute('aria-label'));""")
        self.assertEqual(outside, [])
        self.next_exercise()
        for _ in range(9):
            self.skip()
        self.assertTrue(self.message().endswith("of 10."), self.message())
        self.assert_fits()
        self.open_page(self.url)
