"""bitcraft.html, the page in one file, copied alone into an empty folder
and opened from there (file://), where Chromium refuses module scripts,
fetch and any file beside the page."""

import os
import pathlib
import re
import shlex
import shutil
import tempfile

from . import common
from .common import PROMPT, By, Keys, PageTest, axe_violations, golden, real_output, start_browser

BITS = re.compile(r" *-?[0-9]+ = ((?:[01]{8} )+)")


class OneFile(PageTest):
    """The programs, standard input, the editor, links and the exercises,
    from the one file."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        shutil.copy(common.SITE_DIR / "bitcraft.html", cls.folder.name)
        cls.profile = tempfile.TemporaryDirectory()
        cls.browser = start_browser(cls.profile.name, cls.window_size)
        cls.url = pathlib.Path(cls.folder.name, "bitcraft.html").as_uri()
        cls.open_page(cls.url)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.profile.cleanup()
        cls.folder.cleanup()

    def test_runs_each_program_and_reads_standard_input(self):
        self.assertEqual(os.listdir(self.folder.name), ["bitcraft.html"])
        for program in ("bitops", "bitshift", "cardaccess", "unionview", "recordview"):
            with self.subTest(program=program):
                self.assertEqual(self.run_program(program), golden(f"{program}.txt"))
                self.assertEqual(self.status(), "0")
        self.assertEqual(self.run_program("showbits"), PROMPT)
        self.element("stdin").send_keys("42", Keys.ENTER)
        self.wait_for(lambda: self.status() == "0")
        self.assertEqual(self.pane(),
                         PROMPT + "42\n     42 = 00000000 00000000 00000000 00101010 \n")
        self.run_program("deckdeal", "--seed=1")
        self.assertEqual(self.pane(), real_output("deckdeal", ["--seed=1"])[0])
        picture = self.browser.find_element(By.CSS_SELECTOR, "#bias img")
        self.browser.execute_script("arguments[0].scrollIntoView()", picture)
        self.wait_for(lambda: self.browser.execute_script(
            "return arguments[0].complete && arguments[0].naturalWidth", picture) == 880)
        # Nothing was fetched: the page holds it all.
        self.assertEqual(self.browser.execute_script(
            "return performance.getEntriesByType('resource')"
            ".filter((e) => !e.name.startsWith('data:')).map((e) => e.name)"), [])

    def test_the_editor_rewrites_and_runs_again(self):
        self.run_program("bitops", "12 10")
        self.flip("A", 1)
        self.assertEqual(self.field(), "14 10")
        self.assertEqual(self.pane(), real_output("bitops", ["14", "10"])[0])

    def test_a_link_runs_its_program_and_the_address_follows(self):
        self.open_page(f"{self.url}?program=bitops&args=12+10")
        self.wait_for(lambda: self.status() == "0")
        self.assertEqual(self.pane(), golden("bitops_12_10.txt"))
        self.assertEqual(self.field(), "12 10")
        self.run_program("unionview", "--bytes 1 0x1p+3")
        self.assertEqual(self.browser.execute_script("return location.search"),
                         "?program=unionview&args=--bytes+1+0x1p%2B3")
        # A quoted declaration, from a link.
        self.open_page(f"{self.url}?program=recordview&args=%27char+c%3B+int+i%3B%27")
        self.wait_for(lambda: self.status() == "0")
        self.assertEqual(self.field(), "'char c; int i;'")
        self.assertEqual(self.pane(), real_output("recordview", ["char c; int i;"])[0])
        self.assertEqual(self.pane().split()[:3], ["struct", "x86-64", "i386"], self.pane())
        self.open_page(self.url)

    def test_an_exercise_is_posed_checked_and_kept_across_a_reload(self):
        self.open_exercises("2024&kinds=and,left", self.url)
        violations = axe_violations(self.browser)
        self.assertEqual(violations, [], violations)
        program, *arguments = shlex.split(self.text_of("exercise-command"))
        self.assertIn(program, ("bitops", "bitshift"))
        output, _ = real_output(program, arguments)
        at = [i for i, line in enumerate(self.pane().split("\n")) if "?" in line][0]
        bits = BITS.match(output.split("\n")[at]).group(1).replace(" ", "")
        self.element("exercise-check").click()
        self.assertTrue(self.verdict().startswith("Not yet"), self.verdict())
        self.set_answer(bits)
        self.element("exercise-check").click()
        self.assertTrue(self.verdict().startswith("Right after a later check"), self.verdict())
        self.assertEqual(self.pane(), output)
        self.assertNotEqual(self.text_of("exercise-explanation"), "")
        self.next_exercise()
        self.assertEqual(self.progress(), "Exercise 2 of 10")
        self.assertEqual(self.browser.execute_script("return location.search"),
                         "?exercise=2024&kinds=and,left")
        self.browser.refresh()
        self.wait_for(lambda: self.answer() != "")
        self.assertEqual(self.progress(), "Exercise 2 of 10")
        self.open_page(self.url)
