"""Each program run from the page, as a user runs it: the output, standard
input, standard error, the menu, the arguments, the address bar and the page
offline."""

import sys
import tempfile
import threading

from . import common
from .common import (PROMPT, TIMEOUT, By, Keys, PageTest, Select, WebDriverWait, golden,
                     real_output, start_browser, start_server)


class Page(PageTest):
    """Each program run from the page, as a user runs it."""

    def test_programs_write_their_golden_output(self):
        for program in ("bitops", "bitshift", "cardaccess", "unionview", "recordview"):
            with self.subTest(program=program):
                self.assertEqual(self.run_program(program), golden(f"{program}.txt"))
                self.assertEqual(self.status(), "0")
        if common.SCREENSHOT_DIR is not None:
            self.run_program("bitops")
            self.browser.save_screenshot(str(common.SCREENSHOT_DIR / "page_bitops.png"))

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
            # recordview's demonstration, 93 columns, and its --types, 104.
            for arguments, columns in (("", 93), ("--types", 104)):
                with self.subTest(arguments=arguments):
                    self.assertEqual(max(map(len, self.run_program(
                        "recordview", arguments).splitlines())), columns)
                    pane, pane_shown, _, _ = self.browser.execute_script(widths)
                    self.assertLessEqual(pane, pane_shown,
                                         "the table scrolls sideways at 1280 pixels")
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
        for program in ("showbits", "bitops", "bitshift", "cardaccess", "deckdeal", "unionview",
                        "recordview"):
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

    def test_a_declaration_is_one_quoted_argument(self):
        # recordview's DECLARATION holds blanks: in either quote it is one
        # argument, and its table is the module's own; one argument more is
        # a usage error. Each as the module writes it under node.
        declaration = "struct S { char c; int i; };"
        cases = [
            (f"'{declaration}'", [declaration], "0"),
            (f'--reorder "{declaration}"', ["--reorder", declaration], "0"),
            ("'char c; int i : 4;'", ["char c; int i : 4;"], "0"),
            ("'struct S { char c : 9; };'", ["struct S { char c : 9; };"], "1"),
            (declaration, declaration.split(), "2"),
        ]
        for arguments, words, status in cases:
            with self.subTest(arguments=arguments):
                output, real_status = real_output("recordview", words)
                self.assertEqual(self.run_program("recordview", arguments), output)
                self.assertEqual(self.status(), status)
                self.assertEqual(real_status, int(status))
        self.assertTrue(self.run_program("recordview", f"'{declaration}'").startswith(
            "struct S  x86-64  i386  "), self.pane())
        # The address keeps the quotes, and runs it again.
        self.assertEqual(self.browser.execute_script("return location.search"),
                         "?program=recordview&args=%27struct+S+%7B+char+c%3B+int+i%3B+%7D%3B%27")
        self.open_page(self.browser.current_url)
        self.wait_for(lambda: self.status() == "0")
        self.assertEqual(self.field(), f"'{declaration}'")
        self.assertEqual(self.pane(), real_output("recordview", [declaration])[0])
        self.open_page(self.url)

    def test_recordview_reads_its_declaration_from_the_input_line(self):
        self.assertEqual(self.run_program("recordview", "-"), "")
        self.assertEqual(self.status(), "waiting for standard input")
        self.element("stdin").send_keys("struct S { char c; int i; };", Keys.ENTER)
        self.wait_for(lambda: self.status() == "0")
        self.assertEqual(self.pane(), "struct S { char c; int i; };\n"
                         + real_output("recordview", ["struct S { char c; int i; };"])[0])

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
                                  "unionview", "recordview"])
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

    def test_a_link_runs_whichever_way_its_module_comes(self):
        # The module that a link names comes from modules.js, which runs
        # once the page is parsed, or from its own file, fetched at once for
        # a first visit: either alone must do, and a first visit's output
        # must not wait for modules.js, the larger download. Each case in a
        # browser of its own, nothing cached.
        modules = [f"{program}.wasm" for program in
                   ("showbits", "bitops", "bitshift", "cardaccess", "deckdeal", "unionview",
                    "recordview")]
        for refused, held in ((["modules.js"], None), (modules, None), ([], "modules.js")):
            with self.subTest(refused=refused, held=held):
                release = threading.Event()
                server = start_server(common.SITE_DIR, refused,
                                      {held: release} if held else None)
                browser = start_browser(tempfile.mkdtemp(dir=self.profile.name),
                                        page_load_strategy="none")
                try:
                    browser.get(f"http://127.0.0.1:{server.server_address[1]}/index.html"
                                "?program=bitops&args=12+10")
                    # Asked while the page loads, maybe before the pane is
                    # parsed.
                    WebDriverWait(browser, TIMEOUT).until(lambda b: b.execute_script(
                        "return document.getElementById('pane')?.textContent")
                        == golden("bitops_12_10.txt"))
                    release.set()
                    WebDriverWait(browser, TIMEOUT).until(
                        lambda b: b.find_element(By.ID, "status").text == "0")
                    # Another program, from wherever the rest came.
                    Select(browser.find_element(By.ID, "program")).select_by_value("cardaccess")
                    browser.find_element(By.ID, "arguments").clear()
                    browser.find_element(By.ID, "run").click()
                    WebDriverWait(browser, TIMEOUT).until(lambda b: b.execute_script(
                        "return document.getElementById('pane').textContent")
                        == golden("cardaccess.txt"))
                    self.assertEqual(common.policy_violations(browser), [])
                finally:
                    release.set()
                    browser.quit()
                    server.shutdown()
                    server.server_close()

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
        server = start_server(common.SITE_DIR)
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
            for program in ("cardaccess", "unionview", "recordview"):
                Select(browser.find_element(By.ID, "program")).select_by_value(program)
                browser.find_element(By.ID, "arguments").clear()
                browser.find_element(By.ID, "run").click()
                WebDriverWait(browser, TIMEOUT).until(lambda b: b.execute_script(
                    "return document.getElementById('pane').textContent") ==
                    golden(f"{program}.txt"))
        finally:
            browser.quit()

