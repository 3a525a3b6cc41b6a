#!/usr/bin/env python3
"""Runs the programs from the page of the WebAssembly build in headless
Chromium, and compares what the page shows with the expected output byte for
byte.

Usage: browser_test.py SITE_DIR [SCREENSHOT_DIR]

The site is served on 127.0.0.1 by a server of the tests' own, with the
floor page of the timing (tests/page_floor/) beside it. Needs Debian's
chromium, chromium-driver and python3-selenium, and axe-core in
web/node_modules (npm ci): without the Debian packages the run is skipped
(exit status 77), unless BITCRAFT_REQUIRE_BROWSER is set, as CI sets it.
SCREENSHOT_DIR, when given, is where the page is pictured: page_bitops.png
after bitops has run, page_editor_390.png at a phone's width with the bit
editor showing, page_exercise.png with an exercise after a hint, its answer
shown with its explanation. BROWSER_TESTS, when set, names the groups or tests to run
(for example "BitEditor Page.test_address_follows_each_run"). Any
Content-Security-Policy violation that Chromium logs fails the test that
caused it.

The groups are the TestCase classes of the modules in browser/, one module
per concern: every module there but common.py (what they share), each in a
browser of its own. With no BROWSER_TESTS, FirstOutput, which times the page,
runs first and alone; then the others run side by side, each in a process of
its own, up to four at a time (one fewer than the processors the run may use),
their outputs written in the order of their modules' file names.
"""

import concurrent.futures
import os
import pathlib
import shutil
import subprocess
import sys
import unittest

import test_groups
from browser import common

SKIPPED = 77


def groups():
    """The TestCase classes of the modules, by name, in the order run."""
    return test_groups.groups(test_groups.modules_of("browser"))


def suite_of(names):
    """The tests named (a group, or GROUP.test_name), all when none is."""
    known = groups()
    loader = unittest.TestLoader()
    suite = unittest.TestSuite()
    for name in names or list(known):
        group, _, test = name.partition(".")
        if group not in known:
            sys.exit(f"browser_test.py: no group named '{group}' (groups: {', '.join(known)})")
        suite.addTest(loader.loadTestsFromName(test, known[group]) if test
                      else loader.loadTestsFromTestCase(known[group]))
    return suite


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    common.SITE_DIR = pathlib.Path(sys.argv[1])
    common.SCREENSHOT_DIR = pathlib.Path(sys.argv[2]) if len(sys.argv) == 3 else None
    missing = [what for what, there in (("python3-selenium", common.webdriver is not None),
                                        ("chromium", shutil.which("chromium")),
                                        ("chromium-driver", shutil.which("chromedriver")))
               if not there]
    if common.webdriver is not None and not common.AXE.exists():
        sys.exit(f"needs axe-core: run 'npm ci' in {common.AXE.parents[2]}")
    if missing:
        print(f"needs {', '.join(missing)} (apt-get install {' '.join(missing)})")
        sys.exit(1 if os.environ.get("BITCRAFT_REQUIRE_BROWSER") else SKIPPED)
    names = os.environ.get("BROWSER_TESTS", "").split()
    if not names:
        sys.exit(run_every_group())
    result = unittest.TextTestRunner(verbosity=2).run(suite_of(names))
    sys.exit(0 if result.wasSuccessful() else 1)


# The group that times the page runs first and alone, since it measures; the
# others then run side by side, each in a process (and browser) of its own,
# so that the whole takes about as long as the longest of them.
TIMED_GROUP = "FirstOutput"


def run_group(name):
    """This script run on one group: (its exit status, what it wrote)."""
    run = subprocess.run([sys.executable, __file__, *sys.argv[1:]],
                         env={**os.environ, "BROWSER_TESTS": name}, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, text=True, check=False)
    return run.returncode, run.stdout


def run_every_group():
    """Runs every group, the timed one first; 0 if all passed, else 1."""
    others = [name for name in groups() if name != TIMED_GROUP]
    side_by_side = max(1, min(4, len(os.sched_getaffinity(0)) - 1))
    failed = []
    status, output = run_group(TIMED_GROUP)
    print(f"== {TIMED_GROUP}\n{output}", end="", flush=True)
    if status != 0:
        failed.append(TIMED_GROUP)
    with concurrent.futures.ThreadPoolExecutor(max_workers=side_by_side) as pool:
        for name, (status, output) in zip(others, pool.map(run_group, others)):
            print(f"== {name}\n{output}", end="", flush=True)
            if status != 0:
                failed.append(name)
    if failed:
        print(f"failed: {', '.join(failed)}")
    return 1 if failed else 0


if __name__ == "__main__":
    main()
