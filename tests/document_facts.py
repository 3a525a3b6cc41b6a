#!/usr/bin/env python3
"""Facts that the documents state about other files, against those files.

Usage: document_facts.py SOURCE_DIR ratios|pictures

ratios: docs/page.md says that "the present page's ratios run from LOW to
HIGH"; LOW and HIGH must be the least and the greatest ratio of its table of
first-output medians, over the present page's rows: the row whose first cell
ends in "(now)" and the rows after it that begin "the same". A row that gives
a range ("1.31 to 1.60") counts with both ends.

pictures: the screenshots of the page are the files docs/page_*.png. The
browser test must take exactly those (tests/browser/*.py, save_screenshot),
and docs/design.md, docs/page.md and tests/browser_test.py must each name
exactly those. Every picture that README.md or a document of docs/ shows
(![...](PATH)) must be a file.
"""

import pathlib
import re
import sys

RANGE = re.compile(r"present\s+page's\s+ratios\s+run\s+from\s+(\d+\.\d+)\s+to\s+(\d+\.\d+)")
NUMBER = re.compile(r"\d+\.\d+")
SCREENSHOT = re.compile(r"\bpage_[a-z0-9_]+\.png\b")
TAKEN = re.compile(r"save_screenshot\([^\n]*\"(page_[a-z0-9_]+\.png)\"")
SHOWN = re.compile(r"!\[[^\]]*\]\(([^)\s]+)\)")


def cells(line):
    return [cell.strip() for cell in line.strip().strip("|").split("|")]


def ratios(source):
    page = (source / "docs/page.md").read_text("utf-8")
    stated = RANGE.findall(page)
    if len(stated) != 1:
        return [f"docs/page.md states the present page's range {len(stated)} times, not once"]
    low, high = stated[0]
    rows = [cells(line) for line in page.split("\n")
            if line.startswith("| ") and line.rstrip().endswith("|")]
    measured, present = [], False
    for row in rows:
        if row[0].endswith("(now)"):
            present = True
        elif not row[0].startswith("the same"):
            present = False
        if present:
            measured += NUMBER.findall(row[-1])
    if not measured:
        return ["docs/page.md's table has no row of the present page, marked (now)"]
    least = min(measured, key=float)
    greatest = max(measured, key=float)
    if (low, high) != (least, greatest):
        return [f"docs/page.md says the ratios run from {low} to {high}; its table's rows of "
                f"the present page run from {least} to {greatest}"]
    print(f"the present page's ratios run from {low} to {high}, as its table has them")
    return []


def pictures(source):
    files = {path.name for path in (source / "docs").glob("page_*.png")}
    wrong = []
    if not files:
        wrong.append("no docs/page_*.png")
    taken = set()
    for module in sorted((source / "tests/browser").glob("*.py")):
        taken |= set(TAKEN.findall(module.read_text("utf-8")))
    named = {"the browser test takes": taken}
    for document in ("docs/design.md", "docs/page.md", "tests/browser_test.py"):
        named[document + " names"] = set(SCREENSHOT.findall(
            (source / document).read_text("utf-8")))
    for who, names in named.items():
        if names != files:
            wrong.append(f"{who} {sorted(names)}, where docs/ holds {sorted(files)}")
    for document in [source / "README.md", *sorted((source / "docs").glob("*.md"))]:
        for shown in SHOWN.findall(document.read_text("utf-8")):
            if not (document.parent / shown).is_file():
                wrong.append(f"{document.relative_to(source)} shows {shown}, which is no file")
    if not wrong:
        print(f"the screenshots {sorted(files)} are those taken and named, and every "
              "picture shown is a file")
    return wrong


def main(arguments):
    checks = {"ratios": ratios, "pictures": pictures}
    if len(arguments) != 2 or arguments[1] not in checks:
        sys.exit(__doc__)
    wrong = checks[arguments[1]](pathlib.Path(arguments[0]))
    for line in wrong:
        print(line, file=sys.stderr)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
