"""The worksheet of a set, index.html?exercise=SEED&print: the exercises for
paper, each against what its program writes, then the answer key on a page
of its own; printed by Chromium to PDF on A4 and on Letter."""

import base64
import re
import zlib

from .common import PageTest, axe_violations, page_modules, real_output
from .teacher import CHOICES, NO_CHOICES, close_the_folder, exercises_of, open_from_a_folder

try:
    from selenium.webdriver.common.print_page_options import PrintOptions
except ImportError:  # browser_test.py says what is missing, and skips
    PrintOptions = None

SEED = 2024
BITS = re.compile(r" *-?[0-9]+ = ((?:[01]{8} )+)")
# Paper, in centimetres, and the width between the margins that style.css
# sets (15 mm each side), in CSS pixels (96 to the inch).
PAPERS = {"A4": (21.0, 29.7), "Letter": (21.59, 27.94)}
KEY_HEADING = "Answer key"


def masked(line):
    return re.sub(r"[^ =]", "?", line)


def posed(exercise):
    """The program's output for the exercise, its hidden line, and the output
    with that line masked."""
    output, status = real_output(exercise["program"], exercise["args"])
    assert status == 0, exercise["command"]
    lines = output.split("\n")
    at = [i for i, line in enumerate(lines) if BITS.match(line)][exercise["line"]]
    return output, lines[at], "\n".join(lines[:at] + [masked(lines[at])] + lines[at + 1:])


def pdf_page_texts(pdf):
    """The text of each page of a PDF as Chromium (Skia) writes it: each
    page's content stream, inflated, its glyphs in the order drawn, each
    mapped to its characters by its font's ToUnicode map."""
    objects = {int(number): body for number, body
               in re.findall(rb"(\d+) 0 obj\s*(.*?)endobj", pdf, re.S)}

    def reference(body, key):
        return int(re.search(rb"/" + key + rb" (\d+) 0 R", body).group(1))

    def stream(number):
        data = re.search(rb"stream\r?\n(.*?)\r?\nendstream", objects[number], re.S).group(1)
        return zlib.decompress(data).decode("latin-1")

    def characters(font):
        cmap = stream(reference(objects[font], b"ToUnicode"))
        table = {}
        for block in re.findall(r"beginbfchar(.*?)endbfchar", cmap, re.S):
            for code, text in re.findall(r"<(\w+)>\s*<(\w+)>", block):
                table[int(code, 16)] = bytes.fromhex(text).decode("utf-16-be")
        for block in re.findall(r"beginbfrange(.*?)endbfrange", cmap, re.S):
            for low, high, first in re.findall(r"<(\w+)>\s*<(\w+)>\s*<(\w+)>", block):
                for code in range(int(low, 16), int(high, 16) + 1):
                    table[code] = chr(int(first, 16) + code - int(low, 16))
        return table

    def pages(number):
        """The pages under a node of the page tree, in order (Skia gives a
        node at most eight kids)."""
        body = objects[number]
        if b"/Type /Pages" not in body:
            return [number]
        kids = re.search(rb"/Kids \[(.*?)\]", body, re.S).group(1)
        return [page for kid in re.findall(rb"(\d+) 0 R", kids) for page in pages(int(kid))]

    catalog = next(body for body in objects.values() if b"/Type /Catalog" in body)
    texts = []
    for page in pages(reference(catalog, b"Pages")):
        body = objects[page]
        fonts = {name.decode(): characters(int(number))
                 for name, number in re.findall(rb"/(F\d+) (\d+) 0 R", body)}
        font, text = None, []
        for name, glyphs in re.findall(r"/(F\d+) [-.\d]+ Tf|<([0-9A-Fa-f]*)> Tj",
                                       stream(reference(body, b"Contents"))):
            if name:
                font = fonts[name]
            else:
                text += [font[int(glyphs[i:i + 4], 16)] for i in range(0, len(glyphs), 4)]
        texts.append("".join(text))
    return texts


def squeezed(text):
    """text without its blanks: the PDF draws words and runs of blanks apart,
    so its text holds them or not."""
    return re.sub(r"\s+", "", text)


class Worksheet(PageTest):
    """The worksheet's exercises and key, its paper, its refusals."""

    def open_worksheet(self, search):
        self.open_page(f"{self.url}{search}")
        self.assertTrue(self.element("worksheet").is_displayed())
        self.assertFalse(self.element("pane").is_displayed())

    def shown(self, selector, script):
        return self.browser.execute_script(
            f"return [...document.querySelectorAll('{selector}')].map((e) => {script})")

    def test_each_exercise_and_its_key_from_the_programs(self):
        link = page_modules("(m, choices) => m.worksheet.worksheetLink(7, choices)", CHOICES)
        for seed, choices, search in ((SEED, NO_CHOICES, f"?exercise={SEED}&print"),
                                      (7, CHOICES, link)):
            with self.subTest(search=search):
                self.open_worksheet(search)
                exercises = exercises_of(seed, choices)
                runs = [posed(exercise) for exercise in exercises]
                commands = [exercise["command"] for exercise in exercises]
                self.assertEqual(self.shown(".worksheet-exercise code", "e.textContent"), commands)
                self.assertEqual(self.shown(".worksheet-exercise pre", "e.textContent"),
                                 [hidden for _, _, hidden in runs])
                # A box for each bit, in bytes.
                self.assertEqual(self.shown(".worksheet-exercise .boxes", """[...e.children]
                    .map((group) => group.querySelectorAll('.box').length).join(' ')"""),
                                 [" ".join(["8"] * (exercise["width"] // 8))
                                  for exercise in exercises])
                self.assertEqual(self.shown(".worksheet-answer code", "e.textContent"), commands)
                self.assertEqual(self.shown(".worksheet-answer pre", "e.textContent"),
                                 [line for _, line, _ in runs])
                explanations = page_modules(
                    "(m, exercises, outputs) => exercises.map("
                    "(e, i) => m.explanations.explanationText(e, outputs[i]))",
                    exercises, [output for output, _, _ in runs])
                self.assertEqual(self.shown(".worksheet-answer pre + p", "e.textContent"),
                                 explanations)
                self.assertEqual(self.browser.execute_script(
                    "return document.getElementById('worksheet-set').getAttribute('href')"),
                                 search.removesuffix("&print"))

    def test_a_sets_print_link_opens_its_worksheet(self):
        self.open_exercises("7&kinds=and,or,xor,left&widths=8,16", self.url)
        self.element("exercise-print").click()
        self.wait_for(lambda: self.browser.execute_script(
            "return document.documentElement.dataset.ready === 'true'"))
        self.assertTrue(self.element("worksheet").is_displayed())
        self.assertEqual(self.shown(".worksheet-exercise code", "e.textContent"),
                         [exercise["command"] for exercise in exercises_of(7, CHOICES)])

    def test_printed_on_a4_and_letter_the_key_on_pages_of_its_own(self):
        self.open_worksheet(f"?exercise={SEED}&print")
        runs = [posed(exercise) for exercise in exercises_of(SEED, NO_CHOICES)]
        for paper, (width, height) in PAPERS.items():
            with self.subTest(paper=paper):
                options = PrintOptions()
                options.page_width, options.page_height = width, height
                pdf = base64.b64decode(self.browser.print_page(options))
                texts = pdf_page_texts(pdf)
                self.assertEqual(len(re.findall(rb"/Type /Page\b", pdf)), len(texts))
                self.assertGreaterEqual(len(texts), 2)
                starts = [i for i, text in enumerate(texts) if KEY_HEADING in text]
                self.assertEqual(len(starts), 1, texts)
                key = starts[0]
                # The key starts a page, after the exercises, and runs to the last.
                self.assertGreater(key, 0)
                self.assertTrue(texts[key].startswith(KEY_HEADING), texts[key][:80])
                print(f"{paper}: {len(texts)} pages, the key from page {key + 1}")
                exercises = [squeezed(text) for text in texts[:key]]
                answers = squeezed("".join(texts[key:]))
                self.assertNotIn(squeezed("The hidden line's"), answers)
                for _, line, hidden in runs:
                    # Each output whole on one page; each line in the key.
                    self.assertTrue(any(squeezed(hidden) in page for page in exercises), hidden)
                    self.assertIn(squeezed(line), answers)

    def test_no_line_is_cut_between_the_margins(self):
        # A4 is the narrower paper: 210 mm less the margins, in CSS pixels.
        self.browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": round((210 - 30) / 25.4 * 96), "height": 1000, "deviceScaleFactor": 1,
            "mobile": False})
        try:
            # The worksheet's outputs, and the pane's longest line printed
            # from the page: unionview's fields line, 99 columns.
            for search, outputs, count in ((f"?exercise={SEED}&print", ".worksheet-output", 20),
                                           ("?program=unionview&args=--fields", "#pane", 1)):
                with self.subTest(search=search):
                    self.open_page(f"{self.url}{search}")
                    self.browser.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
                    self.assertEqual(self.shown(outputs, "e.scrollWidth > e.clientWidth"),
                                     [False] * count)
                    self.assertLessEqual(*self.browser.execute_script(
                        "return [document.documentElement.scrollWidth, innerWidth]"))
                    self.browser.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
        finally:
            self.browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
            self.browser.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})

    def test_a_worksheet_of_no_set_says_why(self):
        error = page_modules("(m) => m.exercises.readChoices('?kinds=and,nor')")
        for search, said in (("?exercise=abc&print", "The address asks for a worksheet with the "
                              "seed 'abc': a seed is a whole number from 0 to 4294967295."),
                             ("?exercise=1&kinds=and,nor&print", error["error"])):
            with self.subTest(search=search):
                self.open_worksheet(search)
                self.assertEqual(self.text_of("worksheet-about"), said)
                self.assertFalse(self.element("worksheet-exercises").is_displayed())
                self.assertFalse(self.element("worksheet-key").is_displayed())

    def test_the_worksheet_fits_a_phone(self):
        self.browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 390, "height": 844, "deviceScaleFactor": 1, "mobile": True})
        try:
            self.open_worksheet(f"?exercise={SEED}&print")
            # A phone widens its viewport to what does not fit: so its width too.
            self.assertEqual(self.browser.execute_script(
                "return [document.documentElement.scrollWidth, innerWidth]"), [390, 390])
            # Its outputs scroll sideways inside themselves, from the keyboard too.
            self.assertEqual(axe_violations(self.browser), [])
        finally:
            self.browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


class WorksheetFromAFolder(Worksheet):
    """The same in bitcraft.html?exercise=SEED&print, opened from a folder."""

    @classmethod
    def setUpClass(cls):
        open_from_a_folder(cls)

    @classmethod
    def tearDownClass(cls):
        close_the_folder(cls)
