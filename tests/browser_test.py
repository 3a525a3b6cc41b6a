#!/usr/bin/env python3
"""Runs the programs from the page of the WebAssembly build in headless
Chromium, and compares what the page shows with the expected output byte for
byte.

Usage: browser_test.py SITE_DIR [SCREENSHOT]

The site is served on 127.0.0.1 by a server of this script's own. Needs
Debian's chromium, chromium-driver and python3-selenium: without them the
run is skipped (exit status 77), unless BITCRAFT_REQUIRE_BROWSER is set, as
CI sets it. SCREENSHOT, when given, is where the page is pictured after
bitops has run.
"""

import functools
import http.server
import os
import pathlib
import shutil
import sys
import tempfile
import threading
import unittest

SKIPPED = 77
SOURCE_DIR = pathlib.Path(__file__).resolve().parent.parent
GOLDEN_DIR = SOURCE_DIR / "tests" / "golden"
PROMPT = "Enter an unsigned integer: "
TIMEOUT = 30  # seconds

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import Select, WebDriverWait
except ImportError:
    webdriver = None

SITE_DIR = pathlib.Path()
SCREENSHOT = None


def golden(name):
    return (GOLDEN_DIR / name).read_text("ascii")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):  # noqa: A002 (the base class's name)
        pass


def start_server(directory):
    handler = functools.partial(QuietHandler, directory=str(directory))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def start_browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium")
    for flag in ("--headless=new", "--disable-gpu", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", f"--user-data-dir={profile}", "--window-size=1000,1300"):
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium will not start as root without it
    return webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)


class Page(unittest.TestCase):
    """Each program run from the page, as a user runs it."""

    @classmethod
    def setUpClass(cls):
        cls.server = start_server(SITE_DIR)
        cls.profile = tempfile.TemporaryDirectory()
        cls.browser = start_browser(cls.profile.name)
        cls.url = f"http://127.0.0.1:{cls.server.server_address[1]}/index.html"
        cls.browser.get(cls.url)
        cls.wait_for(lambda: cls.browser.execute_script(
            "return document.documentElement.dataset.ready === 'true'"))

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.shutdown()
        cls.profile.cleanup()

    @classmethod
    def wait_for(cls, condition):
        return WebDriverWait(cls.browser, TIMEOUT).until(lambda _: condition())

    def element(self, name):
        return self.browser.find_element(By.ID, name)

    def pane(self):
        return self.browser.execute_script("return document.getElementById('pane').textContent")

    def status(self):
        return self.element("status").text

    def run_program(self, program, arguments=""):
        """Chooses the program, types its arguments and presses Enter; waits
        for the run to end (or to ask for input); returns the pane's text."""
        Select(self.element("program")).select_by_value(program)
        field = self.element("arguments")
        field.clear()
        field.send_keys(arguments, Keys.ENTER)
        self.wait_for(lambda: self.status() not in ("running", "none yet"))
        return self.pane()

    def test_programs_write_their_golden_output(self):
        for program in ("bitops", "bitshift", "cardaccess", "unionview"):
            with self.subTest(program=program):
                self.assertEqual(self.run_program(program), golden(f"{program}.txt"))
                self.assertEqual(self.status(), "0")
        if SCREENSHOT is not None:
            self.run_program("bitops")
            self.browser.save_screenshot(str(SCREENSHOT))

    def test_operands_and_views(self):
        self.assertEqual(self.run_program("bitops", "12 10"), golden("bitops_12_10.txt"))
        self.assertEqual(self.run_program("showbits", "42 0x2A 052 0b101010 -1"),
                         golden("showbits_operands.txt"))
        self.assertEqual(self.run_program("showbits", "--width=8 --hex --signed -- 255"),
                         "    255 = 11111111 0xFF -1\n")
        self.assertEqual(self.run_program("unionview", "--bytes"), golden("unionview_bytes.txt"))

    def test_showbits_asks_for_its_number(self):
        self.assertEqual(self.run_program("showbits"), PROMPT)
        self.assertEqual(self.status(), "waiting for standard input")
        stdin = self.element("stdin")
        self.assertEqual(self.browser.switch_to.active_element, stdin,
                         "the input line must have the keyboard")
        stdin.send_keys("42", Keys.ENTER)
        self.wait_for(lambda: self.status() == "0")
        self.assertEqual(self.pane(),
                         PROMPT + "42\n     42 = 00000000 00000000 00000000 00101010 \n")

    def test_refused_operand_shows_on_standard_error(self):
        self.assertEqual(self.run_program("showbits", "12x"),
                         "showbits: '12x' is not an integer literal\n")
        self.assertEqual(self.status(), "1")
        # Quotes make an empty argument.
        self.assertEqual(self.run_program("showbits", "1 '' \"2\""),
                         "      1 = 00000000 00000000 00000000 00000001 \n"
                         "showbits: '' is not an integer literal\n"
                         "      2 = 00000000 00000000 00000000 00000010 \n")
        self.assertEqual(self.status(), "1")
        error = self.browser.find_element(By.CSS_SELECTOR, "#pane .stderr")
        self.assertEqual(error.value_of_css_property("font-style"), "italic",
                         "standard error must differ in more than colour")

    def test_pane_shows_the_output_as_a_terminal_does(self):
        style = self.browser.execute_script(
            "const style = getComputedStyle(document.getElementById('pane'));"
            "return [style.whiteSpace, style.tabSize];")
        self.assertEqual(style, ["pre", "8"], "blanks kept, a tab stop every eighth column")
        # In a monospace font, the second card of a deal line starts at
        # column 24, where a terminal's tab puts it after 17 characters.
        self.run_program("deckdeal", "--seed=1")
        columns = self.browser.execute_script("""
            const pane = document.getElementById('pane');
            const text = pane.firstChild;
            const tab = text.textContent.indexOf('\\t');
            const range = document.createRange();
            const left = (at) => { range.setStart(text, at); range.setEnd(text, at + 1);
                                   return range.getBoundingClientRect().left; };
            const width = (left(1) - left(0));
            return [(left(tab + 1) - left(0)) / width, width];""")
        self.assertAlmostEqual(columns[0], 24, delta=0.1)

    def test_help_of_every_program(self):
        for program in ("showbits", "bitops", "bitshift", "cardaccess", "deckdeal", "unionview"):
            with self.subTest(program=program):
                self.assertEqual(self.run_program(program, "--help"),
                                 golden(f"help/{program}.txt"))
                self.assertEqual(self.status(), "0")

    def check_deal(self, text):
        lines = text.split("\n")
        self.assertEqual(lines.pop(), "")
        self.assertEqual(len(lines), 26)
        cards = [card for line in lines for card in line.split("\t")]
        self.assertCountEqual(cards, [card for line in golden("deckdeal_unshuffled.txt")
                                      .splitlines() for card in line.split("\t")])

    def test_deal_again_deals_from_a_seed_it_shows(self):
        self.check_deal(self.run_program("deckdeal"))
        self.assertTrue(self.element("bias").is_displayed(), "the bias picture stands beside")
        again = self.element("deal-again")
        again.send_keys(Keys.ENTER)  # from the keyboard
        self.wait_for(lambda: "--seed=" in self.element("arguments").get_attribute("value"))
        self.wait_for(lambda: self.status() == "0")
        dealt = self.pane()
        self.check_deal(dealt)
        seed = self.element("arguments").get_attribute("value")
        # The same seed deals the same again.
        self.assertEqual(self.run_program("deckdeal", seed), dealt)

    def test_keyboard_reaches_every_control(self):
        labelled = self.browser.execute_script(
            "return [...document.querySelectorAll('select, input')]"
            ".every((control) => control.labels.length > 0)")
        self.assertTrue(labelled, "every field has a label")
        self.element("program").send_keys(Keys.TAB)
        self.assertEqual(self.browser.switch_to.active_element, self.element("arguments"))
        self.element("arguments").send_keys(Keys.TAB)
        self.assertEqual(self.browser.switch_to.active_element, self.element("run"))

    def test_works_offline_once_loaded(self):
        # A link that names a program runs it as the page loads.
        browser = start_browser(tempfile.mkdtemp(dir=self.profile.name))
        server = start_server(SITE_DIR)
        try:
            browser.get(f"http://127.0.0.1:{server.server_address[1]}/index.html"
                        "?program=bitops&args=12+10")
            WebDriverWait(browser, TIMEOUT).until(
                lambda b: b.find_element(By.ID, "status").text == "0")
            self.assertEqual(browser.execute_script(
                "return document.getElementById('pane').textContent"),
                golden("bitops_12_10.txt"))
            load_to_output = browser.execute_script("return window.bitcraftFirstOutput")
            print(f"\npage load to first output: {load_to_output:.0f} ms", file=sys.stderr)
            # Every module has arrived once each has compiled; then the
            # server may go.
            WebDriverWait(browser, TIMEOUT).until(lambda b: b.execute_script(
                "return window.bitcraftModulesReady === true"))
            server.shutdown()
            server.server_close()
            for program in ("cardaccess", "unionview"):
                Select(browser.find_element(By.ID, "program")).select_by_value(program)
                browser.find_element(By.ID, "arguments").clear()
                browser.find_element(By.ID, "run").click()
                WebDriverWait(browser, TIMEOUT).until(lambda b: b.execute_script(
                    "return document.getElementById('pane').textContent") ==
                    golden(f"{program}.txt"))
        finally:
            browser.quit()


def main():
    global SITE_DIR, SCREENSHOT
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    SITE_DIR = pathlib.Path(sys.argv[1])
    SCREENSHOT = pathlib.Path(sys.argv[2]) if len(sys.argv) == 3 else None
    missing = [what for what, there in (("python3-selenium", webdriver is not None),
                                        ("chromium", shutil.which("chromium")),
                                        ("chromium-driver", shutil.which("chromedriver")))
               if not there]
    if missing:
        print(f"needs {', '.join(missing)} (apt-get install {' '.join(missing)})")
        sys.exit(1 if os.environ.get("BITCRAFT_REQUIRE_BROWSER") else SKIPPED)
    unittest.main(argv=[sys.argv[0], "-v"])


if __name__ == "__main__":
    main()
