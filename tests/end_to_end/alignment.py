"""How the bit programs' lines line up, read from their output alone: within a
block (the numbers of showbits, one bitops operation, the whole of bitshift)
every bit string starts in one column, the decimal field is as wide as the
widest number needs, and the lines of one bit width end in one column, so that
each column after the bits is right-aligned."""

import random
import re
import unittest

from end_to_end.common import WRAPPER, run_all, run_each

BIT_LINE = re.compile(r"^( *)(-?[0-9]+) = ((?:[01]{8} )+)(.*)$")
WIDTHS = (8, 16, 32, 64)
COLUMNS = ("--hex", "--octal", "--signed")


def random_run(chosen):
    """(program, arguments) of a random run at a random width and view."""
    width = chosen.choice(WIDTHS)
    views = [column for column in COLUMNS if chosen.random() < 0.5]
    options = []
    program = chosen.choice(("showbits", "bitops", "bitshift"))
    if program == "bitshift":
        kind = chosen.choice(([], ["--arithmetic"], ["--rotate"]))
        options += kind
        if width <= 16 and "--rotate" not in kind and chosen.random() < 0.5:
            options.append("--promote")
    elif program == "bitops" and width <= 16 and chosen.random() < 0.5:
        options.append("--promote")
    # Words of every length of decimal, the small ones often.
    values = [str(chosen.getrandbits(chosen.randrange(1, width + 1))) for _ in range(3)]
    operands = {"showbits": values, "bitops": values[:2],
                "bitshift": [values[0], str(chosen.randrange(width))]}[program]
    return program, [f"--width={width}", *views, *options, "--", *operands], width


def blocks(program, output):
    """The bit lines of each block of the output."""
    texts = output.split("\n\n") if program == "bitops" else [output]
    return [[match for line in text.splitlines() if (match := BIT_LINE.match(line))]
            for text in texts]


class BlockAlignment(unittest.TestCase):
    """Random runs of the three bit programs, at every width and view."""

    def test_every_block_lines_up(self):
        chosen = random.Random(37)
        runs = [random_run(chosen) for _ in range(30 if WRAPPER else 300)]
        results = run_all([(program, arguments) for program, arguments, _ in runs])
        for (program, arguments, width), result in zip(runs, results):
            with self.subTest(program=program, arguments=arguments):
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stderr, b"")
                for block in blocks(program, result.stdout.decode()):
                    self.assertTrue(block)
                    numbers = [match.group(2) for match in block]
                    field = max([5 if width == 64 else 7] + [len(n) for n in numbers])
                    self.assertEqual({len(match.group(1) + match.group(2)) for match in block},
                                     {field})
                    ends = {}
                    for match in block:
                        ends.setdefault(len(match.group(3)), set()).add(len(match.group(0)))
                    for bit_count, lengths in ends.items():
                        self.assertEqual(len(lengths), 1, f"{bit_count} bits: {lengths}")

    def test_short_numbers_at_64_bits_fit_80_columns(self):
        arguments = [["--width=64", "99999"], ["--width=64", "0"]]
        for result in run_each("showbits", arguments):
            self.assertEqual(result.returncode, 0)
            self.assertEqual([len(line) for line in result.stdout.decode().splitlines()], [80])
