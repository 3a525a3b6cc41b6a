"""The exercises of index.html?exercise=SEED, worked through as a learner
works through them, each hidden line checked against what the program
itself writes for the same command."""

import re
import shlex

from . import common
from .common import Keys, PageTest, golden, real_output

SEED = 2024
BITS = re.compile(r" *-?[0-9]+ = ((?:[01]{8} )+)")


def hidden(line):
    return re.sub(r"[^ =]", "?", line)


def flipped(bits, *at):
    """bits with the characters at the indexes given flipped."""
    return "".join("10"[int(b)] if i in at else b for i, b in enumerate(bits))


class Exercises(PageTest):
    """A set worked through, the address and the rest of the page beside it."""

    def posed(self):
        """The exercise shown: its command, the program's own output for it,
        and the index of the line hidden in the pane."""
        command = self.text_of("exercise-command")
        program, *arguments = shlex.split(command)
        output, status = real_output(program, arguments)
        self.assertEqual(status, 0, command)
        shown = self.pane().split("\n")
        hidden_lines = [i for i, line in enumerate(shown) if "?" in line]
        self.assertEqual(len(hidden_lines), 1, f"{command}: one line hidden")
        return command, output, hidden_lines[0]

    def marked(self):
        """The names of the answer's toggles that are marked as wrong."""
        return self.browser.execute_script(
            "return [...document.querySelectorAll('#answer button.bit')]"
            ".filter((b) => b.hasAttribute('aria-invalid'))"
            ".map((b) => `${b.getAttribute('aria-label')}=${b.getAttribute('aria-invalid')}`)")

    def check(self):
        self.element("exercise-check").click()
        return self.verdict()

    def type_answer(self, bits):
        """Enters bits from the keyboard: into the row from Check with
        Shift+Tab (to the bit last pressed: the row is one tab stop), Home to
        its most significant bit, Space on each 1, Right to the next bit."""
        self.element("exercise-check").send_keys(Keys.SHIFT, Keys.TAB)
        self.assertTrue(self.browser.switch_to.active_element.get_attribute("aria-label")
                        .startswith("answer bit "))
        self.assertEqual(self.browser.execute_script(
            "return document.querySelectorAll('#answer button[tabindex=\"0\"]').length"), 1)
        self.browser.switch_to.active_element.send_keys(Keys.HOME)
        for i, bit in enumerate(bits):
            focused = self.browser.switch_to.active_element
            self.assertEqual(focused.get_attribute("aria-label"),
                             f"answer bit {len(bits) - 1 - i}")
            if bit == "1":
                focused.send_keys(Keys.SPACE)
            focused.send_keys(Keys.ARROW_RIGHT)
        self.assertEqual(self.answer(), bits)
        self.browser.switch_to.active_element.send_keys(Keys.TAB)
        self.assertEqual(self.browser.switch_to.active_element.text, "Check")

    def test_a_whole_set_wrong_first_then_right(self):
        self.open_exercises(SEED)
        right_first = 0
        for number in range(1, 11):
            with self.subTest(exercise=number):
                self.assertEqual(self.progress(), f"Exercise {number} of 10")
                command, output, at = self.posed()
                lines = output.split("\n")
                # The pane is the program's output with one bit line hidden
                # character by character.
                self.assertEqual(self.pane(), "\n".join(
                    lines[:at] + [hidden(lines[at])] + lines[at + 1:]))
                bits = BITS.match(lines[at]).group(1).replace(" ", "")
                width = int(re.search(r"--width=([0-9]+)", command).group(1))
                self.assertEqual(len(bits), width)
                self.assertEqual(self.browser.execute_script(
                    "return [...document.querySelectorAll('#answer button.bit')]"
                    ".map((b) => b.getAttribute('aria-label'))"),
                    [f"answer bit {k}" for k in reversed(range(width))])
                self.assertEqual(self.answer(), "0" * width, "every toggle starts at 0")
                if number == 10:
                    self.next_exercise()  # skipped, so not right at the first check
                    continue
                if number in (1, 5, 8):
                    self.set_answer(bits)
                    right_first += 1
                else:
                    # Wrong in the top bit and bit 1 first.
                    self.set_answer(flipped(bits, 0, width - 2))
                    self.assertEqual(self.check(), "Not yet: 2 bits differ from the "
                                     "program's output, marked in the answer.")
                    self.assertEqual(self.marked(), [f"answer bit {width - 1}=true",
                                                     "answer bit 1=true"])
                    self.assertIn("?", self.pane(), "still hidden")
                    if number == 2:
                        self.set_answer("0" * width)
                        self.type_answer(bits)
                    else:
                        self.set_answer(bits)
                self.assertTrue(self.check().startswith("Right"), self.verdict())
                self.assertEqual(self.marked(), [])
                # The whole output, the line in its context.
                self.assertEqual(self.pane(), output)
                self.assertEqual(self.status(), "0")
                self.next_exercise()
        self.assertEqual(self.verdict(), f"{right_first} of 10 right at the first check.")
        self.assertFalse(self.element("exercise").is_displayed())
        self.assertEqual(self.browser.switch_to.active_element, self.element("new-exercises"))

    def test_a_wrong_bit_put_right_loses_its_mark(self):
        self.open_exercises(SEED)
        _, output, at = self.posed()
        bits = BITS.match(output.split("\n")[at]).group(1).replace(" ", "")
        self.set_answer(flipped(bits, 1, 2, 3))
        width = len(bits)
        self.assertTrue(self.check().startswith("Not yet: 3 bits differ"), self.verdict())
        self.set_answer(flipped(bits, 2, 3))
        self.assertEqual(self.marked(), [f"answer bit {width - 3}=true",
                                         f"answer bit {width - 4}=true"])
        self.assertTrue(self.check().startswith("Not yet: 2 bits differ"), self.verdict())
        if common.SCREENSHOT_DIR is not None:
            self.browser.execute_script(
                "document.getElementById('exercises').scrollIntoView({block: 'start'})")
            self.browser.save_screenshot(str(common.SCREENSHOT_DIR / "page_exercise.png"))

    def test_a_seed_names_one_set_and_a_new_set_puts_its_seed_in_the_address(self):
        def first_commands(url):
            self.browser.get(url)
            self.wait_for(lambda: self.answer() != "")
            commands = [self.text_of("exercise-command")]
            for _ in range(2):
                self.next_exercise()
                commands.append(self.text_of("exercise-command"))
            return commands

        ours = first_commands(f"{self.url}?exercise={SEED}")
        self.assertEqual(first_commands(f"{self.url}?exercise={SEED}"), ours)
        self.assertNotEqual(first_commands(f"{self.url}?exercise={SEED + 1}"), ours)
        self.assertEqual(self.browser.execute_script("return location.search"),
                         f"?exercise={SEED + 1}")
        self.element("new-exercises").click()
        self.wait_for(lambda: self.browser.execute_script("return location.search")
                      != f"?exercise={SEED + 1}" and self.progress() == "Exercise 1 of 10")
        address = self.browser.execute_script("return location.search")
        seed = re.fullmatch(r"\?exercise=([0-9]+)", address).group(1)
        self.assertLessEqual(int(seed), 4294967295)
        self.assertEqual(self.text_of("exercise-link"), address)
        shown = self.text_of("exercise-command")
        # That address, and the set's link, give the same set again.
        self.open_exercises(seed)
        self.assertEqual(self.text_of("exercise-command"), shown)
        self.element("exercise-link").click()
        self.wait_for(lambda: self.browser.execute_script(
            "return document.documentElement.dataset.ready === 'true'") and self.answer() != "")
        self.assertEqual(self.browser.execute_script("return location.search"), address)
        self.assertEqual(self.text_of("exercise-command"), shown)

    def test_the_rest_of_the_page_works_beside_a_set(self):
        self.open_exercises(SEED)
        exercise = self.pane()
        self.assertEqual(self.run_program("bitops", "12 10"), golden("bitops_12_10.txt"))
        self.assertEqual(self.status(), "0")
        self.assertEqual(self.browser.execute_script("return location.search"),
                         "?program=bitops&args=12+10")
        self.assertEqual(self.rows(), ["A", "B"])
        self.flip("A", 1)
        self.assertEqual(self.field(), "14 10")
        self.assertEqual(self.pane(), real_output("bitops", ["14", "10"])[0])
        # A Check puts the exercise back in the pane, and its set in the address.
        self.assertTrue(self.check().startswith("Not yet"), self.verdict())
        self.assertEqual(self.pane(), exercise)
        self.assertEqual(self.browser.execute_script("return location.search"),
                         f"?exercise={SEED}")

    def test_a_seed_out_of_range_poses_nothing(self):
        for seed in ("4294967296", "-1", "abc"):
            with self.subTest(seed=seed):
                self.open_page(f"{self.url}?exercise={seed}")
                self.assertEqual(self.verdict(),
                                 f"The address asks for exercises with the seed '{seed}': a "
                                 "seed is a whole number from 0 to 4294967295.")
                self.assertFalse(self.element("exercise").is_displayed())
                self.assertEqual(self.pane(), "")
        self.assertEqual(self.run_program("bitops", "12 10"), golden("bitops_12_10.txt"))
