"""The exercises of index.html?exercise=SEED, worked through as a learner
works through them and chosen as a teacher chooses them, each hidden line
and explanation checked against what the program itself writes for the
same command."""

import re
import shlex

from . import common
from .common import ActionChains, By, Keys, PageTest, golden, page_modules, real_output

SEED = 2024
BITS = re.compile(r" *-?[0-9]+ = ((?:[01]{8} )+)")
KIND_NAMES = ["unsigned", "negative", "and", "or", "xor", "not", "left", "right", "arithmetic",
              "rotate"]


def hidden(line):
    return re.sub(r"[^ =]", "?", line)


def flipped(bits, *at):
    """bits with the characters at the indexes given flipped."""
    return "".join("10"[int(b)] if i in at else b for i, b in enumerate(bits))


def exercises_of(seed, search=""):
    """The set that the page's own exercises.js gives for the seed and the
    choices of search (&kinds=…&widths=…)."""
    return page_modules("(m, seed, search) => m.exercises.exerciseSet(seed, "
                        "m.exercises.readChoices(search))", seed, search)


def explanation_of(exercise, output):
    return page_modules("(m, exercise, output) => m.explanations.explanationText(exercise, output)",
                        exercise, output)


class Exercises(PageTest):
    """A set worked through, the teacher's choices, the answer's row, the
    address and the rest of the page beside it."""

    def posed(self):
        """The exercise shown: its command, the program's own output for it,
        the index of the line hidden in the pane, and that line's bits."""
        command = self.text_of("exercise-command")
        program, *arguments = shlex.split(command)
        output, status = real_output(program, arguments)
        self.assertEqual(status, 0, command)
        shown = self.pane().split("\n")
        hidden_lines = [i for i, line in enumerate(shown) if "?" in line]
        self.assertEqual(len(hidden_lines), 1, f"{command}: one line hidden")
        at = hidden_lines[0]
        return command, output, at, BITS.match(output.split("\n")[at]).group(1).replace(" ", "")

    def marked(self):
        """The names of the answer's toggles that are marked as wrong."""
        return self.browser.execute_script(
            "return [...document.querySelectorAll('#answer button.bit')]"
            ".filter((b) => b.hasAttribute('aria-invalid'))"
            ".map((b) => `${b.getAttribute('aria-label')}=${b.getAttribute('aria-invalid')}`)")

    def check(self):
        self.element("exercise-check").click()
        return self.verdict()

    def typed(self):
        return self.element("exercise-typed").get_attribute("value")

    def type_in_field(self, text):
        """Replaces the typed field's text, from the keyboard."""
        field = self.element("exercise-typed")
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(Keys.DELETE, text)
        self.assertEqual(self.typed(), text)

    def type_answer(self, bits):
        """Enters bits on the toggles from the keyboard: into the row from
        the typed field with Shift+Tab (to the bit last pressed: the row is
        one tab stop), Home to its most significant bit, Space on each 1,
        Right to the next bit."""
        self.element("exercise-typed").send_keys(Keys.SHIFT, Keys.TAB)
        self.assertTrue(self.browser.switch_to.active_element.get_attribute("aria-label")
                        .startswith("answer bit "))
        self.assertEqual(self.browser.execute_script(
            "return document.querySelectorAll('#answer button[tabindex=\"0\"]').length"), 1)
        self.browser.switch_to.active_element.send_keys(Keys.HOME)
        for i, bit in enumerate(bits):
            focused = self.browser.switch_to.active_element
            self.assertEqual(focused.get_attribute("aria-label"),
                             f"answer bit {len(bits) - 1 - i}")
            if (focused.get_attribute("aria-pressed") == "true") != (bit == "1"):
                focused.send_keys(Keys.SPACE)
            focused.send_keys(Keys.ARROW_RIGHT)
        self.assertEqual(self.answer(), bits)
        # The toggles wrote the field, as the line groups its bits.
        self.assertEqual(self.typed(), " ".join(re.findall(".{8}", bits)))
        self.browser.switch_to.active_element.send_keys(Keys.TAB)
        self.assertEqual(self.browser.switch_to.active_element, self.element("exercise-typed"))

    def assert_ended(self, exercise, output):
        """The exercise has ended: the whole output in the pane, no toggle
        marked unless asked, and the explanation of its own answer."""
        self.assertEqual(self.pane(), output)
        self.assertEqual(self.text_of("exercise-explanation"), explanation_of(exercise, output))

    def test_a_set_with_hints_answers_shown_and_skips(self):
        self.open_exercises(SEED)
        expected = exercises_of(SEED)
        self.assertEqual(sorted(e["kind"] for e in expected), sorted(KIND_NAMES),
                         "each kind once, so each kind's explanation is checked")
        name = "Zoë O'Brien"
        self.element("exercise-name").send_keys(name)
        results = []
        for number, exercise in enumerate(expected, 1):
            with self.subTest(exercise=number, kind=exercise["kind"]):
                self.assertEqual(self.progress(), f"Exercise {number} of 10")
                command, output, at, bits = self.posed()
                self.assertEqual(command, exercise["command"])
                lines = output.split("\n")
                # The pane is the program's output with one bit line hidden
                # character by character.
                self.assertEqual(self.pane(), "\n".join(
                    lines[:at] + [hidden(lines[at])] + lines[at + 1:]))
                width = exercise["width"]
                self.assertEqual(len(bits), width)
                self.assertEqual(self.browser.execute_script(
                    "return [...document.querySelectorAll('#answer button.bit')]"
                    ".map((b) => b.getAttribute('aria-label'))"),
                    [f"answer bit {k}" for k in reversed(range(width))])
                self.assertEqual(self.answer(), "0" * width, "every toggle starts at 0")
                self.assertEqual(self.verdict(), "")
                self.assertEqual(self.text_of("exercise-explanation"), "")
                wrong = flipped(bits, 0, width - 2)  # the top bit and bit 1
                if number in (1, 8):
                    self.set_answer(bits)
                    self.assertEqual(self.check(), "Right at the first check: every bit is the "
                                     "one the program wrote.")
                    results.append({"outcome": "first", "answer": bits})
                elif number == 6:
                    spaced = " ".join(bits[:4]) + "   " + bits[4:]  # blanks anywhere
                    self.type_in_field(spaced)
                    self.assertEqual(self.answer(), bits, "typing sets the toggles")
                    self.element("exercise-typed").send_keys(Keys.ENTER)
                    self.assertTrue(self.verdict().startswith("Right at the first check"))
                    results.append({"outcome": "first", "answer": bits})
                elif number in (2, 9):
                    self.set_answer(wrong)
                    # A hint, not the answer: the first Check marks nothing.
                    self.assertEqual(self.check(), f"Not yet: 2 of {width} bits differ.")
                    self.assertEqual(self.marked(), [])
                    self.assertIn("?", self.pane(), "still hidden")
                    self.assertEqual(self.check(), f"Not yet: 2 of {width} bits differ, marked "
                                     "in the answer.")
                    self.assertEqual(self.marked(), [f"answer bit {width - 1}=true",
                                                     "answer bit 1=true"])
                    self.set_answer(bits)
                    self.assertEqual(self.check(), "Right after a later check: every bit is "
                                     "the one the program wrote.")
                    self.assertEqual(self.marked(), [])
                    results.append({"outcome": "later", "answer": wrong})
                elif number == 3:
                    self.set_answer(flipped(bits, 3))
                    self.assertEqual(self.check(), f"Not yet: 1 of {width} bits differs.")
                    self.type_answer(bits)
                    self.assertTrue(self.check().startswith("Right after a later check"))
                    results.append({"outcome": "later", "answer": flipped(bits, 3)})
                elif number == 4:
                    self.element("exercise-show").click()
                    self.assertEqual(self.verdict(), "Shown: the hidden line is written out "
                                     "above. Next moves on.")
                    self.assertEqual(self.answer(), "0" * width, "the toggles as they were")
                    results.append({"outcome": "shown", "answer": None})
                elif number == 7:
                    self.set_answer(wrong)
                    self.assertTrue(self.check().startswith("Not yet"))
                    self.element("exercise-show").click()
                    self.assertTrue(self.verdict().startswith("Shown"))
                    results.append({"outcome": "shown", "answer": wrong})
                else:  # 5 and 10: skipped, unchecked
                    self.element("exercise-next").click()
                    self.assertEqual(self.verdict(), "Skipped: the hidden line is written out "
                                     "above. Next moves on.")
                    self.assertEqual(self.progress(), f"Exercise {number} of 10",
                                     "the first Next only ends it")
                    results.append({"outcome": "shown", "answer": None})
                self.assert_ended(exercise, output)
                self.assertEqual(self.status(), "0")
                self.next_exercise()
        self.assertEqual(self.message(), "3 right at the first check, 3 right later, "
                         "4 shown or skipped, of 10.")
        self.assertFalse(self.element("exercise").is_displayed())
        # The last exercise's output stands whole, without its answer.
        self.assertEqual(self.pane(), output)
        self.assertIsNone(self.text_of("exercise-answer"))
        self.assertEqual(self.browser.switch_to.active_element, self.element("exercise-copy"))
        record = {"name": name, "seed": SEED, "kinds": None, "widths": None, "results": results}
        encode = "(m, record) => m.completion_code.encodeCode(record)"
        self.assertEqual(self.text_of("exercise-code"), page_modules(encode, record))
        # A name put right after the tenth goes into the code.
        self.element("exercise-name").send_keys(" B.")
        code = page_modules(encode, {**record, "name": f"{name} B."})
        self.assertEqual(self.text_of("exercise-code"), code)
        # Copy puts it on the clipboard.
        self.browser.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": self.site, "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        self.element("exercise-copy").click()
        self.wait_for(lambda: self.text_of("exercise-copied") == "Copied.")
        self.assertEqual(self.browser.execute_async_script(
            "navigator.clipboard.readText().then(arguments[0], (e) => arguments[0](String(e)))"),
            code)

    def test_an_exercise_that_has_ended_stays_as_it_ended(self):
        self.open_exercises(SEED)
        _, output, _, bits = self.posed()
        self.set_answer(bits)
        self.assertTrue(self.check().startswith("Right at the first check"), self.verdict())
        # Changed and checked again, shown again: the outcome and the whole
        # line stay.
        self.set_answer(flipped(bits, 0, 5))
        for control in ("exercise-check", "exercise-show", "exercise-check"):
            self.element(control).click()
            self.assertEqual(self.verdict(), "This exercise has ended, right at the first "
                             "check: a Check changes nothing now. Next moves on.")
            self.assertEqual(self.pane(), output)
            self.assertEqual(self.marked(), [])
        self.next_exercise()
        # Shown, then right: still shown.
        _, output, _, bits = self.posed()
        self.element("exercise-show").click()
        self.set_answer(bits)
        self.assertTrue(self.check().startswith("This exercise has ended, shown or skipped"))
        self.assertEqual(self.pane(), output)
        self.next_exercise()
        for _ in range(8):
            self.skip()
        self.assertEqual(self.message(), "1 right at the first check, 0 right later, "
                         "9 shown or skipped, of 10.")

    def test_a_wrong_bit_put_right_loses_its_mark(self):
        self.open_exercises(SEED)
        exercise = exercises_of(SEED)[0]
        _, output, _, bits = self.posed()
        width = len(bits)
        self.set_answer(flipped(bits, 1, 2, 3))
        self.assertEqual(self.check(), f"Not yet: 3 of {width} bits differ.")
        self.assertEqual(self.marked(), [])
        self.assertEqual(self.check(), f"Not yet: 3 of {width} bits differ, marked in the answer.")
        self.set_answer(flipped(bits, 2, 3))
        self.assertEqual(self.marked(), [f"answer bit {width - 3}=true",
                                         f"answer bit {width - 4}=true"])
        self.assertTrue(self.check().startswith("Not yet: 2 of"), self.verdict())
        # Shown after the hint: the marks stay, beside the line.
        self.element("exercise-show").click()
        self.assertEqual(len(self.marked()), 2)
        self.assert_ended(exercise, output)
        if common.SCREENSHOT_DIR is not None:
            self.browser.execute_script(
                "document.getElementById('exercise-progress').scrollIntoView({block: 'start'})")
            self.browser.save_screenshot(str(common.SCREENSHOT_DIR / "page_exercise.png"))

    def test_typed_answers(self):
        self.open_exercises(f"{SEED}&widths=8")
        _, _, _, bits = self.posed()
        self.assertEqual(self.typed(), "00000000")
        # Typing sets the toggles; a toggle's flip writes the field.
        self.type_in_field("1010 0101")
        self.assertEqual(self.answer(), "10100101")
        self.browser.find_element(By.CSS_SELECTOR, '#answer button[aria-label="answer bit 1"]'
                                  ).click()
        self.assertEqual(self.typed(), "10100111")
        for text, verdict in (
                ("1010", "The typed answer has 4 digits, where the line has 8 bits."),
                ("1" * 9, "The typed answer has 9 digits, where the line has 8 bits."),
                ("", "The typed answer has 0 digits, where the line has 8 bits."),
                ("0000 1O11", "The typed answer holds 'O': only 0, 1 and blanks may be typed."),
                ("0000,1111", "The typed answer holds ',': only 0, 1 and blanks may be typed."),
                ("0000\u00a01111", "The typed answer holds U+00A0: only 0, 1 and blanks may be "
                 "typed.")):
            with self.subTest(typed=text):
                self.type_in_field(text)
                self.assertEqual(self.check(), f"{verdict} Nothing was checked.")
                self.assertEqual(self.element("exercise-typed").get_attribute("aria-invalid"),
                                 "true")
        # None of those counted: this is the first Check.
        self.type_in_field(bits)
        self.assertEqual(self.element("exercise-typed").get_attribute("aria-invalid"), None)
        self.assertTrue(self.check().startswith("Right at the first check"), self.verdict())

    def test_the_answer_stands_under_its_line_by_bytes_with_the_bit_marked(self):
        for width in (1280, 390):
            with self.subTest(width=width):
                self.browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": width, "height": 900, "deviceScaleFactor": 1, "mobile": False})
                try:
                    self.open_exercises(SEED)  # a 32-bit rotation first
                    self.assert_row_and_marks(width)
                finally:
                    self.browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def assert_row_and_marks(self, width):
        layout = self.browser.execute_script("""
            const box = (e) => { const r = e.getBoundingClientRect();
                                 return {top: r.top, bottom: r.bottom, left: r.left,
                                         right: r.right}; };
            const line = document.querySelector('#pane .hidden-line');
            const bits = [...document.querySelectorAll('#answer .answer-bit')].map((bit) => ({
                number: getComputedStyle(bit.querySelector('.bit-number'), '::before').content,
                numberBox: box(bit.querySelector('.bit-number')),
                toggle: box(bit.querySelector('button.bit')),
                label: bit.querySelector('button.bit').getAttribute('aria-label')}));
            return {line: box(line), bits};""")
        bits = layout["bits"]
        self.assertEqual([b["number"] for b in bits], [f'"{k}"' for k in reversed(range(32))])
        self.assertEqual([b["label"] for b in bits], [f"answer bit {k}" for k in reversed(range(32))])
        line = layout["line"]
        first = bits[0]
        # Only the bit numbers between the line and the toggles.
        self.assertGreaterEqual(first["numberBox"]["top"], line["bottom"] - 1)
        self.assertLess(first["numberBox"]["top"] - line["bottom"], 8)
        rows = {}
        for i, bit in enumerate(bits):
            toggle, number = bit["toggle"], bit["numberBox"]
            self.assertGreaterEqual(toggle["top"], number["bottom"] - 1, bit["label"])
            centre = (toggle["left"] + toggle["right"]) / 2
            self.assertLess(abs((number["left"] + number["right"]) / 2 - centre), 1, bit["label"])
            self.assertGreaterEqual(min(toggle["right"] - toggle["left"],
                                        toggle["bottom"] - toggle["top"]), 24)
            rows.setdefault(round(toggle["top"]), []).append(i)
        # Whole bytes to a row, never a byte broken.
        self.assertTrue(all(len(row) % 8 == 0 and row[0] % 8 == 0 for row in rows.values()), rows)
        self.assertEqual(len(rows), 1 if width == 1280 else 4, rows)
        line_text = self.browser.execute_script(
            "return document.querySelector('#pane .hidden-line').textContent")
        bits_at = line_text.index(" = ") + 3

        def marks():
            """The marked characters, and where the one marked stands in its
            line and on the screen."""
            return self.browser.execute_script("""
                const marks = [...document.querySelectorAll('#pane mark')];
                if (marks.length !== 1) { return marks.map((m) => m.textContent); }
                const line = document.querySelector('#pane .hidden-line');
                const range = document.createRange();
                range.setStart(line, 0);
                range.setEndBefore(marks[0]);
                const box = marks[0].getBoundingClientRect();
                const pane = document.getElementById('pane').getBoundingClientRect();
                return {text: marks[0].textContent, at: range.toString().length,
                        seen: box.left >= pane.left && box.right <= pane.right};""")

        toggle = lambda bit: self.browser.find_element(  # noqa: E731
            By.CSS_SELECTOR, f'#answer button[aria-label="answer bit {bit}"]')
        self.assertEqual(marks(), [])
        for bit in (31, 24, 23, 9, 0):
            place = 31 - bit
            self.browser.execute_script("arguments[0].focus()", toggle(bit))
            self.assertEqual(marks(), {"text": "?", "at": bits_at + place + place // 8,
                                       "seen": True}, f"bit {bit}")
        # The pointer's toggle while it is there, then the focused one's again.
        actions = ActionChains(self.browser)
        actions.move_to_element(toggle(16)).perform()
        self.assertEqual(marks()["at"], bits_at + 15 + 1)
        actions.move_to_element(self.element("exercise-check")).perform()
        self.assertEqual(marks()["at"], bits_at + 31 + 3)
        self.element("exercise-typed").click()
        self.assertEqual(marks(), [])

    def test_kinds_and_widths_from_the_link(self):
        search = "&kinds=and,rotate&widths=8"
        self.open_exercises(f"5{search}")
        self.assertEqual(self.text_of("exercise-link"), f"?exercise=5{search}")
        self.assertEqual(self.element("exercise-link").get_attribute("href"),
                         f"{self.url}?exercise=5{search}")
        expected = exercises_of(5, search)
        self.assertEqual({(e["kind"], e["width"]) for e in expected}, {("and", 8), ("rotate", 8)})
        for exercise in expected:
            self.assertEqual(self.text_of("exercise-command"), exercise["command"])
            self.skip()
        self.assertTrue(self.message().endswith("of 10."), self.message())
        # A name that is no kind or width: said, and no exercise.
        for search in ("&kinds=and,nand", "&widths=8,12", "&kinds="):
            with self.subTest(search=search):
                self.open_exercises(f"5{search}")
                self.assertEqual(self.message(), page_modules(
                    "(m, search) => m.exercises.readChoices(search).error", search))
                self.assertFalse(self.element("exercise-set").is_displayed())
                self.assertEqual(self.pane(), "")

    def test_a_reload_comes_back_to_the_set_as_it_was(self):
        self.open_exercises(SEED)
        self.element("exercise-name").send_keys("Ada")
        _, _, _, bits = self.posed()
        self.set_answer(bits)
        self.check()
        self.next_exercise()
        _, output, _, bits = self.posed()
        self.set_answer(flipped(bits, 0))
        self.assertTrue(self.check().startswith("Not yet"))
        self.set_answer(flipped(bits, 0, 1))
        for how, reopen in (("reload", self.browser.refresh),
                            ("the set's link", lambda: self.element("exercise-link").click())):
            with self.subTest(reopen=how):
                reopen()
                self.wait_for(lambda: self.browser.execute_script(
                    "return document.documentElement.dataset.ready === 'true'")
                    and self.answer() != "")
                self.assertEqual(self.progress(), "Exercise 2 of 10")
                self.assertEqual(self.answer(), flipped(bits, 0, 1), "the answer as it was left")
                self.assertEqual(self.element("exercise-name").get_attribute("value"), "Ada")
        # Its first Check was made before the reload: this one marks.
        self.assertTrue(self.check().endswith("marked in the answer."), self.verdict())
        self.element("exercise-show").click()
        self.browser.refresh()
        self.wait_for(lambda: self.answer() != "")
        self.assertEqual(self.verdict(), "This exercise has ended, shown or skipped: a Check "
                         "changes nothing now. Next moves on.")
        self.assertEqual(self.pane(), output)
        self.next_exercise()
        for _ in range(8):
            self.skip()
        summary = "1 right at the first check, 0 right later, 9 shown or skipped, of 10."
        self.assertEqual(self.message(), summary)
        code = self.text_of("exercise-code")
        last = self.pane()
        self.browser.refresh()
        self.wait_for(lambda: self.message() == summary)
        self.assertEqual(self.text_of("exercise-code"), code)
        self.assertEqual(self.pane(), last)
        self.assertFalse(self.element("exercise").is_displayed())

    def test_new_exercises_asks_before_it_leaves_a_set_and_back_returns(self):
        def address():
            return self.browser.execute_script("return location.search")

        def new_set():
            before = address()
            self.element("new-exercises").click()
            self.wait_for(lambda: address() != before and self.progress() == "Exercise 1 of 10"
                          and self.answer() != "")
            return address()

        # From the page without a set, and Back to it: the page stays.
        self.open_page(self.url)
        new_set()
        self.browser.back()
        self.wait_for(lambda: address() == "" and self.browser.execute_script(
            "return document.documentElement.dataset.ready === 'true'"))
        self.assertFalse(self.element("exercise-set").is_displayed())
        self.open_exercises(f"{SEED}&kinds=xor")
        # Nothing done yet: nothing to ask.
        second = new_set()
        seed = re.fullmatch(r"\?exercise=([0-9]+)&kinds=xor", second).group(1)
        self.assertLessEqual(int(seed), 4294967295)
        self.assertEqual(self.text_of("exercise-link"), second)
        shown = self.text_of("exercise-command")
        _, _, _, bits = self.posed()
        self.set_answer(flipped(bits, 0))
        self.assertTrue(self.check().startswith("Not yet"), self.verdict())
        ask = self.element("new-exercises-ask")
        for cancel in (lambda: self.element("new-exercises-no").click(),
                       lambda: self.browser.switch_to.active_element.send_keys(Keys.ESCAPE)):
            self.element("new-exercises").click()
            self.assertTrue(ask.is_displayed())
            self.assertEqual(self.browser.switch_to.active_element,
                             self.element("new-exercises-yes"))
            cancel()
            self.assertFalse(ask.is_displayed())
            self.assertEqual(self.browser.switch_to.active_element, self.element("new-exercises"))
            self.assertEqual(address(), second)
            self.assertEqual(self.text_of("exercise-command"), shown)
        self.element("new-exercises").click()
        self.element("new-exercises-yes").click()
        self.wait_for(lambda: address() not in (second, f"?exercise={SEED}&kinds=xor"))
        self.wait_for(lambda: self.answer() != "")
        self.assertFalse(ask.is_displayed())
        # Back: to the set before, as it was left, then to the one before it.
        self.browser.back()
        self.wait_for(lambda: address() == second and self.text_of("exercise-command") == shown)
        self.assertTrue(self.check().endswith("marked in the answer."), self.verdict())
        self.browser.back()
        self.wait_for(lambda: address() == f"?exercise={SEED}&kinds=xor"
                      and self.text_of("exercise-command") == exercises_of(
                          SEED, "&kinds=xor")[0]["command"])

    def test_a_seed_names_one_set(self):
        def first_commands(seed):
            self.open_exercises(seed)
            commands = [self.text_of("exercise-command")]
            for _ in range(2):
                self.skip()
                commands.append(self.text_of("exercise-command"))
            return commands

        ours = first_commands(SEED)
        self.assertEqual(ours, [e["command"] for e in exercises_of(SEED)[:3]])
        self.assertEqual(first_commands(SEED), ours)
        self.assertNotEqual(first_commands(SEED + 1), ours)
        self.assertEqual(self.browser.execute_script("return location.search"),
                         f"?exercise={SEED + 1}")

    def test_the_rest_of_the_page_works_beside_a_set(self):
        self.open_exercises(SEED)
        exercise = self.pane()
        self.assertFalse(self.element("exercise-elsewhere").is_displayed())
        self.assertEqual(self.run_program("bitops", "12 10"), golden("bitops_12_10.txt"))
        self.assertEqual(self.status(), "0")
        self.assertEqual(self.browser.execute_script("return location.search"),
                         "?program=bitops&args=12+10")
        self.assertEqual(self.rows(), ["A", "B"])
        self.flip("A", 1)
        self.assertEqual(self.field(), "14 10")
        self.assertEqual(self.pane(), real_output("bitops", ["14", "10"])[0])
        # The way back puts the exercise in the pane, and its set in the
        # address.
        self.element("exercise-return").click()
        self.assertFalse(self.element("exercise-elsewhere").is_displayed())
        self.assertEqual(self.pane(), exercise)
        self.assertEqual(self.browser.switch_to.active_element, self.element("exercise-typed"))
        self.assertEqual(self.browser.execute_script("return location.search"),
                         f"?exercise={SEED}")
        self.assertTrue(self.check().startswith("Not yet"), self.verdict())

    def test_a_seed_out_of_range_poses_nothing(self):
        for seed in ("4294967296", "-1", "abc"):
            with self.subTest(seed=seed):
                self.open_page(f"{self.url}?exercise={seed}")
                self.assertEqual(self.message(),
                                 f"The address asks for exercises with the seed '{seed}': a "
                                 "seed is a whole number from 0 to 4294967295.")
                self.assertFalse(self.element("exercise-set").is_displayed())
                self.assertEqual(self.pane(), "")
        self.assertEqual(self.run_program("bitops", "12 10"), golden("bitops_12_10.txt"))
