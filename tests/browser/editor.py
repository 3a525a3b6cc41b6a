"""The bit editor, driven as a learner drives it."""

from .common import Keys, PageTest, axe_violations, golden, real_output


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

    def test_long_double_row_its_bytes_its_flips_and_its_keys(self):
        self.run_program("unionview", "--long-double")
        self.assertEqual(self.rows(), ["INTEGER", "LONG-DOUBLE"])
        # 100.0L, a binary128 on wasm32.
        self.assertEqual(self.pressed("LONG-DOUBLE"), format(0x40059 << 108, "0128b"))
        fields = self.browser.execute_script("""
            const row = document.querySelector('#editor-rows .bit-row[data-row="LONG-DOUBLE"]');
            return [...row.querySelectorAll('.bit-field')].map((field) => [
                field.querySelector('.field-name').textContent,
                [...field.querySelectorAll('.bit-group')].map((group) =>
                    group.querySelectorAll('button.bit').length),
                [false, true].map((set) => {
                    const bit = field.querySelector(`button.bit[aria-pressed="${set}"]`);
                    return bit === null ? null : getComputedStyle(bit).backgroundColor;
                })]);""")
        # 128 toggles in 16 whole bytes: the sign and the exponent's first
        # seven bits make the first.
        self.assertEqual([(name, groups) for name, groups, _ in fields],
                         [("sign", [1]), ("exponent", [7, 8]), ("fraction", [8] * 14)])
        clear_tints = [clear for _, _, (clear, _) in fields]
        self.assertEqual(len(set(clear_tints)), 3, clear_tints)
        self.assertNotIn("rgb(255, 255, 255)", clear_tints)
        self.assertEqual(len({set_bit for _, _, (_, set_bit) in fields} - {None}), 2)
        self.flip("LONG-DOUBLE", 127)
        self.assertEqual(self.field(), "--long-double 100 -0x1.9p+6")
        self.assertEqual(self.pane(),
                         real_output("unionview", ["--long-double", "100", "-0x1.9p+6"])[0])
        # The keyboard: one tab stop a row, End, Left, Space.
        self.element("run").send_keys(Keys.TAB)
        self.browser.switch_to.active_element.send_keys(Keys.TAB)
        focused = self.browser.switch_to.active_element
        self.assertEqual(focused.get_attribute("aria-label"), "bit 127 of LONG-DOUBLE")
        focused.send_keys(Keys.END)
        self.browser.switch_to.active_element.send_keys(Keys.ARROW_LEFT)
        focused = self.browser.switch_to.active_element
        self.assertEqual(focused.get_attribute("aria-label"), "bit 1 of LONG-DOUBLE")
        focused.send_keys(Keys.SPACE)
        flipped = ["--long-double", "100", "-0x1.9000000000000000000000000002p+6"]
        self.wait_for(lambda: self.field() == " ".join(flipped))
        self.wait_for(lambda: self.status() == "0")
        self.assertEqual(self.pane(), real_output("unionview", flipped)[0])
        focused = self.browser.switch_to.active_element
        self.assertEqual([focused.get_attribute(name) for name in ("aria-label", "aria-pressed")],
                         ["bit 1 of LONG-DOUBLE", "true"])

    def test_long_double_row_holds_what_the_program_stores(self):
        # Typed, the row reads a LONG-DOUBLE as the program does: its bits
        # are the storage's 16 bytes, least significant first. Decimals as
        # strtold rounds them; hexadecimal to nearest, ties to even, where
        # wasi-libc's strtold rounds the last two the other way.
        for text in ("0.1", "1e-4950", "6.5e-4966", "1.18973149535723176508575932662800702e4932",
                     "-0", "-nan", "inf", "0x1.00000000000000000000000000018p0",
                     "0x1.8p-16494", "0x1.9f48ae0115ecec021b9278025bdd3p13952",
                     "0x1.9b277f00a506e8039d43100588deap12928"):
            with self.subTest(text=text):
                self.run_program("unionview", f"--long-double --bytes 0 {text}")
                stored = self.pane().splitlines()[-1].split()[1:]
                self.assertEqual(len(stored), 16)
                self.assertEqual(self.pressed("LONG-DOUBLE"),
                                 format(int("".join(reversed(stored)), 16), "0128b"))
        # A word the program refuses has no row.
        for arguments in ("--long-double 1 1e4933", "--long-double 1 0x1p16384",
                          "--long-double --pattern 1 0x4059000000000000"):
            with self.subTest(arguments=arguments):
                self.run_program("unionview", arguments)
                self.assertEqual(self.status(), "1")
                self.assertEqual(self.rows(), ["INTEGER"])
        self.run_program("unionview", "--float --long-double")
        self.assertEqual(self.status(), "2")
        self.assertFalse(self.element("editor").is_displayed(), "refused: no rows")

    def test_patterns_keep_every_bit(self):
        # (arguments, row, bit, arguments after the flip): a signalling NaN,
        # a NaN's sign and payload, which no literal would keep.
        signalling = "0x7FFF4" + "0" * 26 + "1"
        cases = [
            ("--long-double --pattern --bytes 0 " + signalling, "LONG-DOUBLE", 127,
             "--long-double --pattern --bytes 0 0xFFFF4" + "0" * 26 + "1"),
            ("--pattern --fields 1 0X7ff0000000000001", "DOUBLE", 63,
             "--pattern --fields 1 0XFFF0000000000001"),
            ("--float --pattern --bytes 1 0x7fc00000", "FLOAT", 22,
             "--float --pattern --bytes 1 0x7F800000"),
            ("--pattern --long-double --bytes", "LONG-DOUBLE", 0,
             "--pattern --long-double --bytes 100 0x40059" + "0" * 26 + "1"),
        ]
        for arguments, row, bit, rewritten in cases:
            with self.subTest(arguments=arguments):
                self.run_program("unionview", arguments)
                self.flip(row, bit)
                self.assertEqual(self.field(), rewritten)
                output, status = real_output("unionview", rewritten.split())
                self.assertEqual(self.pane(), output)
                self.assertEqual(self.status(), str(status))
                self.assertEqual(status, 0)
        # The row is the pattern, and the program stored it whole.
        stored = self.pane().splitlines()[-1].split()[1:]
        self.assertEqual(self.pressed("LONG-DOUBLE"),
                         format(int("".join(reversed(stored)), 16), "0128b"))
        self.assertEqual(self.pressed("LONG-DOUBLE"), format((0x40059 << 108) | 1, "0128b"))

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

