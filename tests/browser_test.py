#!/usr/bin/env python3
"""Runs the programs from the page of the WebAssembly build in headless
Chromium, and compares what the page shows with the expected output byte for
byte.

Usage: browser_test.py SITE_DIR [SCREENSHOT_DIR]

The site is served on 127.0.0.1 by a server of this script's own, with the
floor page of the timing (tests/page_floor/) beside it. Needs Debian's
chromium, chromium-driver and python3-selenium, and axe-core in
web/node_modules (npm ci): without the Debian packages the run is skipped
(exit status 77), unless BITCRAFT_REQUIRE_BROWSER is set, as CI sets it.
SCREENSHOT_DIR, when given, is where the page is pictured: page_bitops.png
after bitops has run, page_editor_390.png at a phone's width with the bit
editor showing. BROWSER_TESTS, when set, names the tests to run (for
example "BitEditor Page.test_address_follows_each_run"). Any
Content-Security-Policy violation that Chromium logs fails the test that
caused it.
"""

import functools
import http.server
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import unittest

SKIPPED = 77
SOURCE_DIR = pathlib.Path(__file__).resolve().parent.parent
GOLDEN_DIR = SOURCE_DIR / "tests" / "golden"
FLOOR_DIR = SOURCE_DIR / "tests" / "page_floor"
AXE = SOURCE_DIR / "web" / "node_modules" / "axe-core" / "axe.min.js"
RUN_WASI = SOURCE_DIR / "web" / "run_wasi.mjs"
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
SCREENSHOT_DIR = None


def golden(name):
    return (GOLDEN_DIR / name).read_text("ascii")


def real_output(program, arguments):
    """What the program's module writes to standard output and standard
    error, run under node's WASI, and its exit status."""
    run = subprocess.run(["node", "--no-warnings", str(RUN_WASI), str(SITE_DIR / f"{program}.wasm"),
                          *arguments], capture_output=True, text=True, check=False)
    return run.stdout + run.stderr, run.returncode


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """The site, and the floor page of the timing at /floor.html."""

    def translate_path(self, path):
        name = path.split("?", 1)[0]
        if name in ("/floor.html", "/floor.js"):
            return str(FLOOR_DIR / name[1:])
        return super().translate_path(path)

    def end_headers(self):
        # A static site, served as one: its files may be kept for a while, so
        # that a second visit is warm whatever their age (without this the
        # browser guesses from Last-Modified, and asks again for a file just
        # built). The floor page is served the same way.
        self.send_header("Cache-Control", "max-age=600")
        super().end_headers()

    def log_message(self, format, *args):  # noqa: A002 (the base class's name)
        pass


def start_server(directory):
    handler = functools.partial(QuietHandler, directory=str(directory))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def start_browser(profile, size="1000,1300"):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium")
    for flag in ("--headless=new", "--disable-gpu", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", f"--user-data-dir={profile}", f"--window-size={size}"):
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium will not start as root without it
    # The console, where Chromium reports what the page's policy refused.
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)


def policy_violations(browser):
    """What Chromium has logged since the last call about the
    Content-Security-Policy."""
    return [entry["message"] for entry in browser.get_log("browser")
            if "Content Security Policy" in entry["message"]
            or "Content-Security-Policy" in entry["message"]]


def axe_violations(browser):
    """axe-core's WCAG 2.0 and 2.1 A and AA violations on the page as it
    stands, each as id, help and the nodes' targets."""
    if not browser.execute_script("return typeof window.axe === 'object'"):
        browser.execute_script(AXE.read_text("utf-8"))
    result = browser.execute_async_script("""
        const done = arguments[arguments.length - 1];
        axe.run(document, {runOnly: {type: 'tag',
                                     values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa']}})
           .then((result) => done(result.violations.map((v) => ({
               id: v.id, help: v.help, targets: v.nodes.map((n) => n.target)}))),
                 (error) => done([{id: 'axe-error', help: String(error), targets: []}]));""")
    return result


class PageTest(unittest.TestCase):
    """A browser on the site, shared by a class's tests; any policy
    violation logged during a test fails it."""

    window_size = "1000,1300"

    @classmethod
    def setUpClass(cls):
        cls.server = start_server(SITE_DIR)
        cls.profile = tempfile.TemporaryDirectory()
        cls.browser = start_browser(cls.profile.name, cls.window_size)
        cls.site = f"http://127.0.0.1:{cls.server.server_address[1]}"
        cls.url = f"{cls.site}/index.html"
        cls.open_page(cls.url)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.shutdown()
        cls.profile.cleanup()

    @classmethod
    def open_page(cls, url):
        cls.browser.get(url)
        cls.wait_for(lambda: cls.browser.execute_script(
            "return document.documentElement.dataset.ready === 'true'"))

    @classmethod
    def wait_for(cls, condition):
        return WebDriverWait(cls.browser, TIMEOUT).until(lambda _: condition())

    def tearDown(self):
        self.assertEqual(policy_violations(self.browser), [],
                         "the page's Content-Security-Policy was violated")

    def element(self, name):
        return self.browser.find_element(By.ID, name)

    def pane(self):
        return self.browser.execute_script("return document.getElementById('pane').textContent")

    def status(self):
        return self.element("status").text

    def field(self):
        return self.element("arguments").get_attribute("value")

    def run_program(self, program, arguments=""):
        """Chooses the program, types its arguments and presses Enter; waits
        for the run to end (or to ask for input); returns the pane's text."""
        Select(self.element("program")).select_by_value(program)
        field = self.element("arguments")
        field.clear()
        self.browser.execute_script("document.getElementById('status').textContent = 'none yet'")
        field.send_keys(arguments, Keys.ENTER)
        self.wait_for(lambda: self.status() not in ("running", "none yet"))
        return self.pane()

    def toggle(self, row, bit):
        return self.browser.find_element(By.CSS_SELECTOR,
                                         f'#editor-rows button[aria-label="bit {bit} of {row}"]')

    def pressed(self, row):
        """The row's bits as the toggles show them, most significant first."""
        return self.browser.execute_script("""
            const row = [...document.querySelectorAll('#editor-rows .bit-row')]
                .find((r) => r.getAttribute('aria-label') === arguments[0]);
            return row === undefined ? null : [...row.querySelectorAll('button.bit')]
                .map((b) => b.getAttribute('aria-pressed') === 'true' ? '1' : '0').join('');""",
                                           row)

    def rows(self):
        return self.browser.execute_script(
            "return [...document.querySelectorAll('#editor-rows .bit-row')]"
            ".map((r) => r.getAttribute('aria-label'))")

    def flip(self, row, bit):
        """Flips a bit with the mouse and waits for the rerun."""
        before = self.field()
        self.toggle(row, bit).click()
        self.wait_for(lambda: self.field() != before and self.status() not in ("running",))
        self.wait_for(lambda: self.status() not in ("running",))


class Page(PageTest):
    """Each program run from the page, as a user runs it."""

    def test_programs_write_their_golden_output(self):
        for program in ("bitops", "bitshift", "cardaccess", "unionview"):
            with self.subTest(program=program):
                self.assertEqual(self.run_program(program), golden(f"{program}.txt"))
                self.assertEqual(self.status(), "0")
        if SCREENSHOT_DIR is not None:
            self.run_program("bitops")
            self.browser.save_screenshot(str(SCREENSHOT_DIR / "page_bitops.png"))

    def test_operands_and_views(self):
        self.assertEqual(self.run_program("bitops", "12 10"), golden("bitops_12_10.txt"))
        self.assertEqual(self.run_program("showbits", "42 0x2A 052 0b101010 -1"),
                         golden("showbits_operands.txt"))
        self.assertEqual(self.run_program("showbits", "--width=8 --hex --signed -- 255"),
                         "    255 = 11111111 0xFF -1\n")
        self.assertEqual(self.run_program("unionview", "--bytes"), golden("unionview_bytes.txt"))

    def test_pane_holds_a_fields_line_on_a_desktop(self):
        # The longest line that a program writes to a width: unionview's
        # fields line, 99 columns. On a desktop the pane holds it; at 390
        # pixels the pane scrolls it, and the page does not.
        widths = "return [document.getElementById('pane').scrollWidth, " \
                 "document.getElementById('pane').clientWidth, " \
                 "document.documentElement.scrollWidth, innerWidth]"
        self.browser.set_window_size(1280, 1300)
        try:
            self.assertEqual(max(map(len, self.run_program("unionview", "--fields").splitlines())),
                             99)
            pane, pane_shown, _, _ = self.browser.execute_script(widths)
            self.assertLessEqual(pane, pane_shown, "the pane scrolls sideways at 1280 pixels")
            self.browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": 390, "height": 844, "deviceScaleFactor": 1, "mobile": True})
            self.run_program("unionview", "--float --fields")
            pane, pane_shown, page, page_shown = self.browser.execute_script(widths)
            self.assertGreater(pane, pane_shown, "the pane scrolls at 390 pixels")
            self.assertLessEqual(page, page_shown, "the page scrolls sideways at 390 pixels")
        finally:
            self.browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
            self.browser.set_window_size(*map(int, self.window_size.split(",")))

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

    def test_arguments_are_split_as_a_shell_splits_them(self):
        # (arguments, what showbits shows): quotes make one argument of "1 2"
        # and '<b>x</b>', and a ' between digits is a digit separator.
        cases = [
            ('"1 2"', "showbits: '1 2' is not an integer literal\n"),
            ("'<b>x</b>'", "showbits: '<b>x</b>' is not an integer literal\n"),
            ("0b0010'1010", "     42 = 00000000 00000000 00000000 00101010 \n"),
            ("it's", "showbits: 'it's' is not an integer literal\n"),
        ]
        for arguments, shown in cases:
            with self.subTest(arguments=arguments):
                self.assertEqual(self.run_program("showbits", arguments), shown)
        # What a program writes is text, never markup.
        self.run_program("showbits", "'<b>x</b>'")
        self.assertEqual(self.browser.execute_script(
            "return document.querySelectorAll('#pane *:not(span.stderr)').length"), 0)

    def test_unclosed_quote_is_reported_and_nothing_runs(self):
        self.run_program("bitops", "12 10")
        address = self.browser.execute_script("return location.search")
        for arguments, quote in (("'12", "'"), ('12 "10', '"'), ("12'", "'")):
            with self.subTest(arguments=arguments):
                self.assertEqual(self.run_program("bitops", arguments),
                                 f"The page could not run the program: the quote {quote} is "
                                 "not closed\n")
                self.assertEqual(self.status(), "none")
                # No run: the address still names the last one.
                self.assertEqual(self.browser.execute_script("return location.search"), address)

    def test_each_menu_entry_runs_its_own_program(self):
        labels = self.browser.execute_script(
            "return [...document.querySelectorAll('#program option')].map((o) => o.text)")
        self.assertEqual(labels, ["showbits", "bitops", "bitshift", "cardaccess", "deckdeal",
                                  "unionview"])
        for label in labels:
            with self.subTest(entry=label):
                Select(self.element("program")).select_by_visible_text(label)
                field = self.element("arguments")
                field.clear()
                field.send_keys("--version", Keys.ENTER)
                self.wait_for(lambda: self.status() == "0")
                self.assertTrue(self.pane().startswith(f"{label} (bitcraft) "), self.pane())

    def test_address_follows_each_run(self):
        self.run_program("bitops", "12 10")
        self.assertEqual(self.browser.execute_script("return location.search"),
                         "?program=bitops&args=12+10")
        self.run_program("unionview", "--bytes 1 0x1p+3")
        self.assertEqual(self.browser.execute_script("return location.search"),
                         "?program=unionview&args=--bytes+1+0x1p%2B3")
        # That address runs it again.
        self.open_page(self.browser.current_url)
        self.wait_for(lambda: self.status() == "0")
        self.assertEqual(self.field(), "--bytes 1 0x1p+3")
        self.assertEqual(self.pane(), real_output("unionview", ["--bytes", "1", "0x1p+3"])[0])
        self.open_page(self.url)

    def test_a_link_whose_run_fails_keeps_its_arguments(self):
        # An unclosed quote cannot be split: the run fails before it starts.
        self.open_page(f"{self.url}?program=bitshift&args=1+%2710")
        self.assertTrue(self.pane().startswith("The page could not run the program: "),
                        self.pane())
        self.assertEqual(self.status(), "none")
        self.assertEqual(self.field(), "1 '10")
        self.assertEqual(Select(self.element("program")).first_selected_option.get_attribute(
            "value"), "bitshift")
        self.open_page(self.url)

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


class BitEditor(PageTest):
    """The bit editor, driven as a learner drives it."""

    def test_flipping_a_bit_rewrites_the_operand_and_runs_again(self):
        # (program, arguments, row, bit, arguments after the flip)
        cases = [
            ("showbits", "42 0x2A --hex", "operand 2", 7, "42 0xAA --hex"),
            ("showbits", "-1", "operand 1", 0, "-2"),
            ("bitops", "", "A", 0, "65534 1"),
            ("bitops", "--width=8  12 0b0000'1010", "B", 7, "--width=8  12 0b1000'1010"),
            ("bitshift", "", "VALUE", 0, "961"),
            ("bitshift", "--width=64 1 63", "VALUE", 63, "--width=64 9223372036854775809 63"),
            ("unionview", "", "INTEGER", 31, "-2147483548"),
            ("unionview", "0x64 2.5", "INTEGER", 31, "-0x7FFFFF9C 2.5"),
            ("unionview", "--bytes 1 inf", "DOUBLE", 63, "--bytes 1 -inf"),
            ("unionview", "1 0x1p+3", "DOUBLE", 51, "1 0x1.8p+3"),
        ]
        for program, arguments, row, bit, rewritten in cases:
            with self.subTest(program=program, arguments=arguments, row=row, bit=bit):
                self.run_program(program, arguments)
                self.flip(row, bit)
                self.assertEqual(self.field(), rewritten)
                words = rewritten.split()
                output, status = real_output(program, words)
                self.assertEqual(self.pane(), output)
                self.assertEqual(self.status(), str(status))

    def test_rows_name_each_bit_and_show_the_operands(self):
        self.run_program("showbits", "5 x 0b11")
        # A word that is not a literal has no row.
        self.assertEqual(self.rows(), ["operand 1", "operand 3"])
        self.assertEqual(self.pressed("operand 3"), "0" * 30 + "11")
        self.assertEqual(self.toggle("operand 1", 2).get_attribute("aria-pressed"), "true")
        self.run_program("bitops", "--width=16")
        self.assertEqual([self.pressed(row) for row in self.rows()], ["1" * 16, "0" * 15 + "1"])
        self.run_program("unionview", "")
        self.assertEqual(self.rows(), ["INTEGER", "DOUBLE"])
        self.assertEqual(self.pressed("DOUBLE"), format(0x4059000000000000, "064b"))
        self.assertEqual(self.browser.execute_script(
            "return [...document.querySelectorAll('#editor-rows .field-name')]"
            ".map((f) => f.textContent)"), ["sign", "exponent", "fraction"])
        self.run_program("cardaccess", "")
        self.assertFalse(self.element("editor").is_displayed(), "no operands, no editor")

    def test_double_sign_bit(self):
        self.run_program("unionview", "")
        self.flip("DOUBLE", 63)
        self.assertEqual(self.field(), "100 -0x1.9p+6")
        self.assertEqual(self.pane().splitlines()[-1], "-100.000000")

    def test_float_row_its_tints_and_its_flips(self):
        self.run_program("unionview", "--float")
        self.assertEqual(self.rows(), ["INTEGER", "FLOAT"])
        self.assertEqual(self.pressed("FLOAT"), format(0x42C8_0000, "032b"))
        fields = self.browser.execute_script("""
            const row = document.querySelector('#editor-rows .bit-row[data-row="FLOAT"]');
            return [...row.querySelectorAll('.bit-field')].map((field) => [
                field.querySelector('.field-name').textContent,
                [...field.querySelectorAll('.bit-group')].map((group) => group.children.length),
                [false, true].map((set) => {
                    const bit = field.querySelector(`button.bit[aria-pressed="${set}"]`);
                    return bit === null ? null : getComputedStyle(bit).backgroundColor;
                })]);""")
        # The fraction's groups end where the float's bytes do.
        self.assertEqual([(name, groups) for name, groups, _ in fields],
                         [("sign", [1]), ("exponent", [8]), ("fraction", [7, 8, 8])])
        # Each field its own tint, set and clear, and none the integer's
        # white: the sign of 100.0f is clear, so that field has no set bit.
        clear_tints = [clear for _, _, (clear, _) in fields]
        set_tints = [set_bit for _, _, (_, set_bit) in fields if set_bit is not None]
        self.assertEqual(len(set(clear_tints)), 3, clear_tints)
        self.assertEqual(len(set(set_tints)), 2, set_tints)
        self.assertNotIn("rgb(255, 255, 255)", clear_tints)
        self.assertEqual(axe_violations(self.browser), [])
        # A flip writes the float as an exact hexadecimal literal, and the
        # program shows the float that the row shows.
        self.flip("FLOAT", 31)
        self.assertEqual(self.field(), "--float 100 -0x1.9p+6")
        self.assertEqual(self.pane(), real_output("unionview", ["--float", "100", "-0x1.9p+6"])[0])
        self.flip("FLOAT", 23)
        self.assertEqual(self.field(), "--float 100 -0x1.9p+5")
        # The row reads a typed FLOAT as the program's strtof does: its bits
        # are the storage's last four bytes, least significant first.
        for text in ("0.1", "16777217", "1.00000005960464477550", "7.1e-46", "-0", "-nan"):
            with self.subTest(text=text):
                self.run_program("unionview", f"--float --bytes 0 {text}")
                stored = self.pane().splitlines()[-1].split()[1:]
                self.assertEqual(self.pressed("FLOAT"),
                                 format(int("".join(reversed(stored)), 16), "032b"))

    def test_count_rewrites_the_count(self):
        self.run_program("bitshift", "0x3C0")
        count = self.element("count")
        self.assertEqual(count.get_attribute("value"), "8")
        self.assertEqual(count.get_attribute("max"), "31")
        count.clear()
        count.send_keys("3", Keys.ENTER)
        self.wait_for(lambda: self.field() == "0x3C0 3")
        self.wait_for(lambda: self.status() == "0")
        self.assertEqual(self.pane(), golden("bitshift_960_3.txt"))

    def test_a_rotation_count_may_be_negative(self):
        self.run_program("bitshift", "--rotate --width=8 150 3")
        count = self.element("count")
        self.assertEqual([count.get_attribute("min"), count.get_attribute("max")],
                         ["-2147483648", "2147483647"])
        count.clear()
        count.send_keys("-3", Keys.ENTER)
        self.wait_for(lambda: self.field() == "--rotate --width=8 150 -3")
        self.wait_for(lambda: self.status() == "0")
        self.assertEqual(self.pane().splitlines()[3], "-3 bit positions using std::rotl is")
        # --promote adds lines, not rows.
        self.run_program("bitshift", "--promote --width=8 150 3")
        self.assertEqual(self.rows(), ["VALUE"])
        self.assertEqual(self.pane().splitlines()[6],
                         "   1200 = 00000000 00000000 00000100 10110000 ")

    def test_keyboard_moves_along_a_row_and_flips(self):
        self.run_program("bitops", "12 10")
        self.element("run").send_keys(Keys.TAB)
        first = self.browser.switch_to.active_element
        self.assertEqual(first.get_attribute("aria-label"), "bit 31 of A")
        # One tab stop for each row.
        first.send_keys(Keys.TAB)
        self.assertEqual(self.browser.switch_to.active_element.get_attribute("aria-label"),
                         "bit 31 of B")
        first.send_keys(Keys.END)
        self.assertEqual(self.browser.switch_to.active_element.get_attribute("aria-label"),
                         "bit 0 of A")
        self.browser.switch_to.active_element.send_keys(Keys.ARROW_LEFT)
        focused = self.browser.switch_to.active_element
        self.assertEqual(focused.get_attribute("aria-label"), "bit 1 of A")
        self.assertEqual(focused.get_attribute("tabindex"), "0")
        focused.send_keys(Keys.SPACE)
        self.wait_for(lambda: self.field() == "14 10")
        self.wait_for(lambda: self.status() == "0")
        self.assertEqual(self.pane(), real_output("bitops", ["14", "10"])[0])
        # The focus stays on the toggle, which now shows the new bit.
        focused = self.browser.switch_to.active_element
        self.assertEqual(focused.get_attribute("aria-label"), "bit 1 of A")
        self.assertEqual(focused.get_attribute("aria-pressed"), "true")
        focused.send_keys(Keys.ARROW_RIGHT)
        focused = self.browser.switch_to.active_element
        self.assertEqual(focused.get_attribute("aria-label"), "bit 0 of A")
        focused.send_keys(Keys.HOME)
        self.assertEqual(self.browser.switch_to.active_element.get_attribute("aria-label"),
                         "bit 31 of A")
        self.browser.switch_to.active_element.send_keys(Keys.ENTER)
        self.wait_for(lambda: self.field() == "2147483662 10")


class Accessibility(PageTest):
    """axe-core finds no WCAG 2.0 or 2.1 A or AA violation in any state."""

    def check(self, state):
        with self.subTest(state=state):
            violations = axe_violations(self.browser)
            self.assertEqual(violations, [], "\n".join(
                f"{v['id']}: {v['help']} {v['targets']}" for v in violations))

    def test_axe_in_every_state(self):
        self.check("the empty page")
        self.run_program("bitops", "12 10")
        self.check("after a run")
        self.run_program("showbits")
        self.assertEqual(self.status(), "waiting for standard input")
        self.check("showbits waiting for input")
        self.run_program("deckdeal", "--seed=1")
        self.assertTrue(self.element("bias").is_displayed())
        self.check("deckdeal's picture shown")
        self.run_program("showbits", "--width=64 1 -1")
        self.assertEqual(len(self.rows()), 2)
        self.check("the bit editor with 64-bit rows")
        self.run_program("unionview", "")
        self.check("the bit editor with the double's fields")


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
        width = self.browser.execute_script(
            "return [document.documentElement.scrollWidth, innerWidth]")
        self.assertLessEqual(width[0], width[1], "the page scrolls sideways")

    def test_page_fits_and_targets_are_large_enough(self):
        self.assertEqual(self.browser.execute_script("return innerWidth"), 390)
        self.assert_fits()
        for program, arguments in (("showbits", "--width=64 --hex --octal --signed 1 -1"),
                                   ("bitops", "--width=64"), ("unionview", ""),
                                   ("deckdeal", "--seed=1"), ("bitshift", "--help")):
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
        if SCREENSHOT_DIR is not None:
            self.run_program("bitops", "12 10")
            self.browser.execute_script(
                "document.getElementById('command').scrollIntoView({block: 'start'})")
            self.browser.save_screenshot(str(SCREENSHOT_DIR / "page_editor_390.png"))


class FirstOutput(PageTest):
    """The time from navigation to the first output for a link that runs
    bitops 12 10, against a floor page of the same site, alternated in one
    browser session: the link's median within 1.5 times the floor's."""

    RUNS = 11
    # A burst of load elsewhere on the machine can slow one round's link runs
    # more than its floor runs. A slower page stays slower in every round, so
    # a second and a third round are taken before the link is judged slow.
    ROUNDS = 3

    def first_output(self, url):
        self.browser.get(url)
        return self.wait_for(lambda: self.browser.execute_script(
            "return window.bitcraftFirstOutput"))

    def round_of_runs(self, link, floor):
        """The medians (link, floor) of RUNS loads of each, alternated."""
        times = {link: [], floor: []}
        for _ in range(self.RUNS):
            for url in (link, floor):
                times[url].append(self.first_output(url))
        print(f"link: {sorted(round(t, 1) for t in times[link])}\n"
              f"floor: {sorted(round(t, 1) for t in times[floor])}", file=sys.stderr)
        return statistics.median(times[link]), statistics.median(times[floor])

    def test_first_output_within_one_and_a_half_times_the_floor(self):
        link = f"{self.url}?program=bitops&args=12+10"
        floor = f"{self.site}/floor.html"
        self.first_output(link)  # warm, as a second visit is
        self.first_output(floor)
        for _ in range(self.ROUNDS):
            link_median, floor_median = self.round_of_runs(link, floor)
            print(f"first output, median of {self.RUNS}: link {link_median:.1f} ms, "
                  f"floor {floor_median:.1f} ms, ratio {link_median / floor_median:.2f}",
                  file=sys.stderr)
            if link_median <= 1.5 * floor_median:
                break
        self.browser.get(link)
        self.wait_for(lambda: self.status() == "0")
        self.assertEqual(self.pane(), golden("bitops_12_10.txt"))
        # Where the time goes, for the record: each file's fetch, from
        # navigation.
        where = self.browser.execute_script("""
            return performance.getEntriesByType('resource').map((e) =>
                `${e.name.split('/').pop()} ${e.startTime.toFixed(1)}-${e.responseEnd.toFixed(1)}`)
              .concat(performance.getEntriesByType('mark').map((m) => `${m.name} ${m.startTime.toFixed(1)}`))
              .concat([`first output ${window.bitcraftFirstOutput.toFixed(1)}`]);""")
        print("one link load, ms from navigation: " + "; ".join(where), file=sys.stderr)
        self.assertLessEqual(link_median, 1.5 * floor_median)


def main():
    global SITE_DIR, SCREENSHOT_DIR
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    SITE_DIR = pathlib.Path(sys.argv[1])
    SCREENSHOT_DIR = pathlib.Path(sys.argv[2]) if len(sys.argv) == 3 else None
    missing = [what for what, there in (("python3-selenium", webdriver is not None),
                                        ("chromium", shutil.which("chromium")),
                                        ("chromium-driver", shutil.which("chromedriver")))
               if not there]
    if webdriver is not None and not AXE.exists():
        sys.exit(f"needs axe-core: run 'npm ci' in {AXE.parents[2]}")
    if missing:
        print(f"needs {', '.join(missing)} (apt-get install {' '.join(missing)})")
        sys.exit(1 if os.environ.get("BITCRAFT_REQUIRE_BROWSER") else SKIPPED)
    # BROWSER_TESTS, when set, names the tests to run (Page, BitEditor.test_...).
    unittest.main(argv=[sys.argv[0], "-v", *os.environ.get("BROWSER_TESTS", "").split()])


if __name__ == "__main__":
    main()
