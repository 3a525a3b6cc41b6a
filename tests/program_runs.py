#!/usr/bin/env python3
"""End-to-end runs of the built programs.

Usage: program_runs.py BIN_DIR [GROUP...]
       program_runs.py --list

A group is one TestCase class of the modules in end_to_end/: every module
there but common.py (what they share), taken in the order of their file
names, and each module's groups in the order written. --list names them all,
one per line, so that CTest registers every group there is. Every
check compares standard output and standard error byte for byte, never
trimmed, and checks the exit status. What the target is (its byte order, its
C library, the emulator that runs it) comes from the environment: see
end_to_end/common.py.
"""

import pathlib
import sys
import unittest

import test_groups
from end_to_end import common

PROGRAMS = common.PROGRAMS


def groups():
    """The TestCase classes of the modules, by name, in the order listed and
    run."""
    return test_groups.groups(test_groups.modules_of("end_to_end"))


def main(arguments):
    if arguments == ["--list"]:
        print("\n".join(groups()))
        return 0
    common.BIN_DIR = pathlib.Path(arguments[0])
    known = groups()
    loader = unittest.TestLoader()
    suite = unittest.TestSuite()
    for name in arguments[1:] or list(known):
        group, _, test = name.partition(".")
        if group not in known:
            print(f"program_runs.py: no group named '{group}'", file=sys.stderr)
            return 2
        suite.addTest(loader.loadTestsFromName(test, known[group]) if test
                      else loader.loadTestsFromTestCase(known[group]))
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
