"""axe-core's WCAG 2.0 and 2.1 A and AA rules on the page in each of its
states."""

from .common import PageTest, axe_violations
from .teacher import finished_code, one_changed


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
        self.run_program("unionview", "--long-double --pattern")
        self.assertEqual(self.rows(), ["INTEGER", "LONG-DOUBLE"])
        self.check("the bit editor with the long double's 128 bits")
        self.run_program("recordview", "'struct S { char c; int i; };'")
        self.assertEqual(self.status(), "0")
        self.check("recordview's table, wider than the pane")
        self.run_program("recordview", "'struct S { char c : 9; };'")
        self.assertEqual(self.status(), "1")
        self.check("recordview's error in the declaration")

    def test_axe_with_exercises(self):
        self.open_exercises(2024)
        self.check("an exercise shown")
        self.element("exercise-check").click()  # every bit 0: not the answer
        self.assertTrue(self.verdict().startswith("Not yet"), self.verdict())
        self.check("after a wrong answer")
        self.element("exercise-check").click()
        self.assertTrue(self.verdict().endswith("marked in the answer."), self.verdict())
        self.element("exercise-typed").send_keys("2")
        self.check("a hint: the bits that differ marked")
        self.element("exercise-check").click()
        self.assertTrue(self.verdict().startswith("The typed answer holds"), self.verdict())
        self.check("a typed answer refused")
        self.element("exercise-show").click()
        self.assertTrue(self.verdict().startswith("Shown"), self.verdict())
        self.assertNotEqual(self.text_of("exercise-explanation"), "")
        self.check("the answer shown, with its explanation")
        self.element("new-exercises").click()
        self.assertTrue(self.element("new-exercises-ask").is_displayed())
        self.check("New exercises asking")
        self.element("new-exercises-no").click()
        self.next_exercise()
        for _ in range(9):
            self.skip()
        self.assertTrue(self.message().endswith("of 10."), self.message())
        self.assertNotEqual(self.text_of("exercise-code"), "")
        self.check("the summary with its code")
        self.open_page(self.url)

    def test_axe_in_the_teachers_view_and_the_worksheet(self):
        self.open_page(f"{self.url}?codes")
        self.check("the teacher's view, empty")
        code = finished_code("Ada", 2024)
        self.element("codes-input").send_keys(f"{code}\n{one_changed(code)}\nnot a code")
        self.element("codes-check").click()
        self.wait_for(lambda: self.text_of("codes-status").startswith("Checked"))
        self.check("the teacher's view, its table filled")
        self.open_page(f"{self.url}?exercise=2024&print")
        self.check("the worksheet")
        self.open_page(self.url)
