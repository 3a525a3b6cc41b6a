"""Programs whose whole output is fixed, against their golden files."""

import unittest

from end_to_end.common import (GOLDEN_PROGRAMS, golden_file, run)


class GoldenOutput(unittest.TestCase):
    """Programs whose whole output is fixed: each matches its golden file."""

    def test_output_matches_golden_file(self):
        for program in GOLDEN_PROGRAMS:
            with self.subTest(program=program):
                result = run(program)
                expected = golden_file(program).read_bytes()
                self.assertEqual(result.stdout, expected)
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)
