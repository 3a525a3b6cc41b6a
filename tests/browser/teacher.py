"""The teacher's view, index.html?codes: completion codes pasted one per line,
each regraded by the page against the programs' own lines, and the table as
CSV. The codes are made as a learner's finished set makes them, by the
page's own encodeCode under node, with the answers worked out from what the
programs write."""

import csv
import io
import pathlib
import re
import shutil
import tempfile

from . import common
from .common import Keys, PageTest, page_modules, real_output, start_browser

BITS = re.compile(r" *-?[0-9]+ = ((?:[01]{8} )+)")
OUTCOMES = ["first", "later", "shown", "first", "first", "later", "shown", "later", "first",
            "shown"]  # four right at the first check, three later, three shown or skipped
CHOICES = {"kinds": ["and", "or", "xor", "left"], "widths": [8, 16]}
NO_CHOICES = {"kinds": None, "widths": None}


def exercises_of(seed, choices):
    return page_modules("(m, seed, choices) => m.exercises.exerciseSet(seed, choices)",
                        seed, choices)


def hidden_bits(exercise):
    """The bits of the exercise's hidden line, as its program writes them."""
    output, status = real_output(exercise["program"], exercise["args"])
    assert status == 0, exercise["command"]
    lines = [match.group(1).replace(" ", "") for match in map(BITS.match, output.split("\n"))
             if match]
    return lines[exercise["line"]]


def wrong(bits):
    return ("1" if bits[0] == "0" else "0") + bits[1:]


def record_of(name, seed, choices, outcomes=OUTCOMES):
    """A finished set's record as the page keeps it: right answers for
    'first', a wrong first answer for 'later', and for 'shown' none, or a
    wrong one (checked, then shown)."""
    results = []
    for i, (exercise, outcome) in enumerate(zip(exercises_of(seed, choices), outcomes)):
        bits = hidden_bits(exercise)
        answer = {"first": bits, "later": wrong(bits), "shown": wrong(bits) if i % 2 else None}
        results.append({"outcome": outcome, "answer": answer[outcome]})
    return {"name": name, "seed": seed, **choices, "results": results}


def encode(record):
    return page_modules("(m, record) => m.completion_code.encodeCode(record)", record)


def finished_code(name, seed, choices=NO_CHOICES):
    return encode(record_of(name, seed, choices))


def one_changed(code):
    """The code with one character in its middle changed to another that
    such codes hold."""
    at = len(code) // 2
    return code[:at] + ("B" if code[at] == "A" else "A") + code[at + 1:]


def refusal(text):
    """What decodeCode says of a line that is not a code, or whose checksum
    fails."""
    return page_modules("(m, text) => m.completion_code.decodeCode(text).error", text)


def open_from_a_folder(cls):
    """Starts a group's browser on bitcraft.html copied alone into an empty
    folder, opened from there (file://), as OneFile opens it."""
    cls.folder = tempfile.TemporaryDirectory()
    shutil.copy(common.SITE_DIR / "bitcraft.html", cls.folder.name)
    cls.profile = tempfile.TemporaryDirectory()
    cls.browser = start_browser(cls.profile.name, cls.window_size)
    cls.url = pathlib.Path(cls.folder.name, "bitcraft.html").as_uri()


def close_the_folder(cls):
    cls.browser.quit()
    cls.profile.cleanup()
    cls.folder.cleanup()


class TeacherView(PageTest):
    """Codes regraded valid or altered, the lines that are no code, the CSV."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.prepare()

    @classmethod
    def prepare(cls):
        cls.downloads = tempfile.TemporaryDirectory()
        cls.browser.execute_cdp_cmd("Browser.setDownloadBehavior", {
            "behavior": "allow", "downloadPath": cls.downloads.name})
        cls.code = finished_code("Ada Lovelace", 2024)
        cls.chosen = finished_code('Zoë "Z" Ng, 3b', 7, CHOICES)
        forged = record_of("Forger", 2024, NO_CHOICES)
        # Claimed right at the first check, with a first answer that was not.
        forged["results"][1]["outcome"] = "first"
        cls.forged = encode(forged)

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        cls.downloads.cleanup()

    def table(self):
        return self.browser.execute_script(
            "return [...document.querySelectorAll('#codes-table tbody tr')]"
            ".map((tr) => [...tr.cells].map((cell) => cell.textContent))")

    def check_codes(self, lines):
        """Opens the teacher's view, types the lines into the field and
        presses Check codes, all from the keyboard; waits for the table."""
        self.open_page(f"{self.url}?codes")
        self.assertFalse(self.element("codes-table").is_displayed())
        field = self.element("codes-input")
        field.click()
        field.send_keys("\n".join(lines))
        self.assertEqual(field.get_attribute("value"), "\n".join(lines))
        field.send_keys(Keys.TAB)
        focused = self.browser.switch_to.active_element
        self.assertEqual(focused.text, "Check codes")
        focused.send_keys(Keys.ENTER)
        self.wait_for(lambda: self.text_of("codes-status").startswith("Checked"))
        return self.table()

    def test_codes_regraded_valid_or_altered(self):
        lines = [self.code, self.chosen, one_changed(self.code), "", self.forged,
                 "  not a code at all  "]
        rows = self.check_codes(lines)
        self.assertEqual(rows, [
            ["Ada Lovelace", "2024", "4", "3", "3", "valid"],
            ['Zoë "Z" Ng, 3b', "7", "4", "3", "3", "valid"],
            [f"Line 3: {refusal(one_changed(self.code))}", "", "", "", "", "altered"],
            ["Forger", "2024", "5", "2", "3", "altered"],
            [f"Line 6: {refusal('not a code at all')}", "", "", "", "", "altered"],
        ])
        self.assertEqual(self.text_of("codes-status"), "Checked 5 codes: 2 valid, 3 altered.")
        # The names are row headers, under column headers, with a caption.
        self.assertEqual(self.browser.execute_script(
            "return [...document.querySelectorAll('#codes-table th')]"
            ".map((th) => th.scope)"), ["col"] * 6 + ["row"] * 5)
        self.assertTrue(self.browser.execute_script(
            "return document.getElementById('codes-table').caption !== null"))

    def test_the_code_that_a_set_finished_on_the_page_shows(self):
        self.open_exercises("7&kinds=and,or,xor,left&widths=8,16", self.url)
        self.element("exercise-name").send_keys("Ada")
        for number, exercise in enumerate(exercises_of(7, CHOICES), 1):
            bits = hidden_bits(exercise)
            if number % 3 == 1:  # 1, 4, 7, 10: right at the first check
                self.set_answer(bits)
            elif number % 3 == 2:  # 2, 5, 8: right later
                self.set_answer(wrong(bits))
                self.element("exercise-check").click()
                self.set_answer(bits)
            if number % 3 != 0:
                self.element("exercise-check").click()
            else:  # 3, 6, 9: skipped
                self.element("exercise-next").click()
            self.next_exercise()
        code = self.text_of("exercise-code")
        self.assertEqual(self.check_codes([code]), [["Ada", "7", "4", "3", "3", "valid"]])

    def test_an_empty_field_checks_nothing(self):
        self.assertEqual(self.check_codes([self.code]), [
            ["Ada Lovelace", "2024", "4", "3", "3", "valid"]])
        self.element("codes-input").clear()
        self.element("codes-check").click()
        self.assertEqual(self.text_of("codes-status"),
                         "There is no code to check: paste the codes, one per line.")
        self.assertFalse(self.element("codes-table").is_displayed())
        self.assertFalse(self.element("codes-download").is_displayed())

    def test_the_csv_downloaded_is_the_table(self):
        rows = self.check_codes([self.chosen, "x", self.code])
        self.element("codes-download").click()
        path = pathlib.Path(self.downloads.name, "bitcraft-codes.csv")
        self.wait_for(path.exists)
        data = path.read_bytes()
        # UTF-8 with a byte order mark, for Excel; RFC 4180's line ends.
        self.assertTrue(data.startswith(b"\xef\xbb\xbfname,seed,R,L,S,result\r\n"), data[:40])
        table = list(csv.reader(io.StringIO(data.decode("utf-8-sig"), newline="")))
        self.assertEqual(table, [["name", "seed", "R", "L", "S", "result"], *rows])
        path.unlink()

    def test_the_view_fits_a_phone(self):
        self.browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 390, "height": 844, "deviceScaleFactor": 1, "mobile": True})
        try:
            # A name of one long word wraps too.
            long_name = finished_code("Wolfeschlegelsteinhausenbergerdorffvoralternwaren", 2024)
            self.check_codes([self.chosen, long_name, one_changed(self.chosen)])
            self.assertEqual(len(self.table()), 3)
            # A phone widens its viewport to what does not fit: so its width too.
            self.assertEqual(self.browser.execute_script(
                "return [document.documentElement.scrollWidth, innerWidth]"), [390, 390])
        finally:
            self.browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


class TeacherViewFromAFolder(TeacherView):
    """The same in bitcraft.html?codes, opened from a folder."""

    @classmethod
    def setUpClass(cls):
        open_from_a_folder(cls)
        cls.prepare()

    @classmethod
    def tearDownClass(cls):
        close_the_folder(cls)
        cls.downloads.cleanup()
