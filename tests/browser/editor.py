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

