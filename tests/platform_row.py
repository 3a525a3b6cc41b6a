#!/usr/bin/env python3
"""Checks the platform table of docs/platforms.md against the target: runs
platform_facts (built for it, under PROGRAM_WRAPPER where that is set) and
fails unless one row of the table says, column for column, what it wrote.

Usage: platform_row.py PLATFORM_FACTS DOCUMENT
"""

import os
import shlex
import subprocess
import sys

# The columns that the program measures, as the table's header names them.
MEASURED = ("target", "byte order", "pointer", "long", "time_t", "char",
            "compiler and C++ library", "C library")


def cells(line):
    return [cell.strip().strip("`") for cell in line.strip().strip("|").split("|")]


def main(program, document):
    wrapper = shlex.split(os.environ.get("PROGRAM_WRAPPER", ""))
    written = subprocess.run(wrapper + [program], capture_output=True, check=True,
                             timeout=60).stdout.decode("ascii").replace("\r\n", "\n")
    facts = dict(line.split(": ", 1) for line in written.splitlines())
    measured = [facts[column] for column in MEASURED]
    with open(document, encoding="utf-8") as text:
        lines = text.read().splitlines()
    # The table is the first one whose header starts with the measured columns.
    starts = [i for i, line in enumerate(lines)
              if line.startswith("|") and cells(line)[:len(MEASURED)] == list(MEASURED)]
    if not starts:
        sys.exit(f"{document} has no table whose columns start {list(MEASURED)}")
    rows = []
    for line in lines[starts[0] + 2:]:  # past the header and its rule
        if not line.startswith("|"):
            break
        rows.append(cells(line)[:len(MEASURED)])
    if measured not in rows:
        same_target = [row for row in rows if row[0] == measured[0]]
        sys.exit(f"{document} has no row that says what the target measures:\n"
                 f"measured: | {' | '.join(measured)} |\n"
                 + "".join(f"written:  | {' | '.join(row)} |\n" for row in same_target))
    print(f"| {' | '.join(measured)} |: as {document} says")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(*sys.argv[1:])
