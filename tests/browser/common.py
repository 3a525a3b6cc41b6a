"""What the browser tests share: the server of the site, the browser, the
checks of the policy and of axe-core, and the base class that drives the
page as a user does. browser_test.py runs the groups."""

import functools
import http.server
import json
import os
import pathlib
import shutil
import subprocess
import tempfile
import threading
import unittest

SOURCE_DIR = pathlib.Path(__file__).resolve().parent.parent.parent
GOLDEN_DIR = SOURCE_DIR / "tests" / "golden"
FLOOR_DIR = SOURCE_DIR / "tests" / "page_floor"
AXE = SOURCE_DIR / "web" / "node_modules" / "axe-core" / "axe.min.js"
RUN_WASI = SOURCE_DIR / "web" / "run_wasi.mjs"
WEB_DIR = SOURCE_DIR / "web"
PROMPT = "Enter an unsigned integer: "
TIMEOUT = 30  # seconds

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import Select, WebDriverWait
except ImportError:  # browser_test.py says what is missing, and skips
    webdriver = Service = ActionChains = By = Keys = Select = WebDriverWait = None

# Set by browser_test.py: the site under test, and where the page is pictured
# (None: nowhere).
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


def page_modules(function, *arguments):
    """What the page's own modules that need no page give, under node:
    function, the text of a JavaScript function, is called with the modules
    exercises.js, exercise_check.js, explanations.js, completion_code.js and
    worksheet.js (as an object of those names, without .js) and the
    arguments; its result comes back through JSON."""
    names = ("exercises", "exercise_check", "explanations", "completion_code", "worksheet")
    imports = "".join(f"import * as {name} from {json.dumps((WEB_DIR / (name + '.js')).as_uri())};\n"
                      for name in names)
    script = (f"{imports}const modules = {{ {', '.join(names)} }};\n"
              f"const result = ({function})(modules, ...JSON.parse(process.argv[1]));\n"
              "process.stdout.write(JSON.stringify(result));\n")
    run = subprocess.run(["node", "--input-type=module", "-e", script, json.dumps(arguments)],
                         capture_output=True, text=True, check=True)
    return json.loads(run.stdout)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """The site, and the floor page of the timing at /floor.html. The files
    named in refused are answered 404, and those in held only once their
    event is set."""

    refused = frozenset()
    held = {}

    def send_head(self):
        name = self.path.split("?", 1)[0].lstrip("/")
        if name in self.held:
            self.held[name].wait()
        if name in self.refused:
            self.send_error(404)
            return None
        return super().send_head()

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


def start_server(directory, refused=(), held=None):
    """Serves directory on a port of its own; refused and held as
    QuietHandler takes them (held: file name to threading.Event)."""
    handler = type("Handler", (QuietHandler,), {"refused": frozenset(refused), "held": held or {}})
    handler = functools.partial(handler, directory=str(directory))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def start_browser(profile, size="1000,1300", page_load_strategy="normal"):
    options = webdriver.ChromeOptions()
    # "none": commands do not wait for a page to load, which a test that
    # holds back one of its files needs.
    options.page_load_strategy = page_load_strategy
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
        """The pane's text, without an exercise's answer (its toggles, field,
        buttons and verdict stand in the pane, under the hidden line)."""
        return self.browser.execute_script("""
            const pane = document.getElementById('pane').cloneNode(true);
            pane.querySelector('#exercise-answer')?.remove();
            return pane.textContent;""")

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

    def open_exercises(self, seed, url=None, fresh=True):
        """Opens the page on a set of exercises (the site's index.html unless
        url is given; seed may carry &kinds= and &widths=) and waits for its
        exercise; fresh, as a new tab would, with nothing kept of a set."""
        if fresh:
            self.browser.execute_script("sessionStorage.clear()")
        self.open_page(f"{url or self.url}?exercise={seed}")
        self.wait_for(lambda: self.answer() != "" or self.message() != "")

    def verdict(self):
        """The verdict on the exercise shown."""
        return self.text_of("exercise-verdict")

    def message(self):
        """What the exercises' section says of the set: the summary, or why
        no exercise is posed."""
        return self.text_of("exercise-message")

    def answer(self):
        """The answer row's bits, most significant first."""
        return self.browser.execute_script(
            "return [...document.querySelectorAll('#answer button.bit')]"
            ".map((b) => b.getAttribute('aria-pressed') === 'true' ? '1' : '0').join('')")

    def set_answer(self, bits):
        """Presses the answer's toggles (as a click does) until they show bits."""
        self.browser.execute_script(
            "[...document.querySelectorAll('#answer button.bit')].forEach((b, i) => {"
            "  if ((b.getAttribute('aria-pressed') === 'true') !== (arguments[0][i] === '1')) {"
            "    b.click(); } });", bits)
        self.assertEqual(self.answer(), bits)

    def text_of(self, name):
        """The element's whole text, shown or not; None when it is not in
        the page."""
        return self.browser.execute_script(
            "return document.getElementById(arguments[0])?.textContent ?? null", name)

    def progress(self):
        return self.text_of("exercise-progress")

    def next_exercise(self):
        """Presses Next on an exercise that has ended, and waits for the next
        exercise, or the summary."""
        before = self.progress()
        self.element("exercise-next").click()
        self.wait_for(lambda: self.message().endswith(" of 10.") or self.progress() != before)

    def skip(self):
        """Presses Next on an open exercise, which ends it as skipped, and
        Next again."""
        self.element("exercise-next").click()
        self.assertTrue(self.verdict().startswith("Skipped"), self.verdict())
        self.next_exercise()
