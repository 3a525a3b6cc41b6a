"""bitshift's arithmetic right shift and rotations, against a model of their
own: floor division for the signed shift, the bit string turned round for the
rotations."""

import unittest

from end_to_end.common import GOLDEN_DIR, WRAPPER, run, run_each

# The counts that a 64-bit word and a rotation take at their ends.
LARGEST_INT = 2147483647


def bit_line(value, width, signed=False):
    """A bit line as the programs write it: the decimal, " = ", the bits in
    groups of eight, each followed by a blank, then any signed reading."""
    text = format(value, f"0{width}b")
    groups = "".join(text[i:i + 8] + " " for i in range(0, width, 8))
    reading = ""
    if signed:
        reading = str(value - (1 << width) if value >> (width - 1) else value)
    return f"{value:7d} = {groups}{reading}\n"


def count_words(count):
    return "1 bit position" if count == 1 else f"{count} bit positions"


def signed_right_shift(value, count, width):
    """The word read as a signed number, divided by 2^count and rounded toward
    minus infinity, written back as a word."""
    signed = value - (1 << width) if value >= 1 << (width - 1) else value
    return (signed // 2 ** count) % 2 ** width


def left_shift(value, count, width):
    return (value * 2 ** count) % 2 ** width


def rotated(value, count, width, left):
    """The word's bit string with count modulo width bits moved from one end
    to the other."""
    text = format(value, f"0{width}b")
    places = count % width if left else (width - count % width) % width
    return int(text[places:] + text[:places], 2)


def arithmetic_output(value, count, width, signed=False):
    return ("\nThe result of left shifting\n" + bit_line(value, width, signed)
            + count_words(count) + " using the left shift operator << is\n"
            + bit_line(left_shift(value, count, width), width, signed)
            + "\nThe result of right shifting\n" + bit_line(value, width, signed)
            + count_words(count) + " using the right shift operator >> on a signed value is\n"
            + bit_line(signed_right_shift(value, count, width), width, signed)).encode()


def rotation_output(value, count, width):
    return ("\nThe result of left rotating\n" + bit_line(value, width)
            + count_words(count) + " using std::rotl is\n"
            + bit_line(rotated(value, count, width, left=True), width)
            + "\nThe result of right rotating\n" + bit_line(value, width)
            + count_words(count) + " using std::rotr is\n"
            + bit_line(rotated(value, count, width, left=False), width)).encode()


def byte_values():
    """Every 8-bit value, natively. Under valgrind, qemu, node or wine a run
    costs a good part of a second, and the thousands of runs would take most
    of CI's time: there every 17th value and the ends of the signed range
    stand for the rest."""
    if not WRAPPER:
        return list(range(256))
    return sorted({*range(0, 256, 17), 0x7F, 0x80, 0x81, 0xFE})


def wide_values(width):
    """Values that tell the sign's copies and the ends of a wider word apart."""
    top = 1 << (width - 1)
    return [0, 1, top, top - 1, top | 1, 2 ** width - 1, 0xA5 << (width - 8)]


class ShiftKinds(unittest.TestCase):
    """The arithmetic shift and the rotations at every width, and how they
    combine with the other options."""

    def check_runs(self, cases, runs):
        for (arguments, expected), result in zip(cases, runs):
            with self.subTest(arguments=arguments):
                self.assertEqual(result.stdout, expected)
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)

    def test_every_8_bit_value_shifted_arithmetically_by_every_count(self):
        cases = [(["--arithmetic", "--width=8", str(value), str(count)],
                  arithmetic_output(value, count, 8))
                 for value in byte_values() for count in range(8)]
        self.check_runs(cases, run_each("bitshift", [arguments for arguments, _ in cases]))

    def test_every_8_bit_value_rotated_by_every_count(self):
        # Counts of the width and more rotate by the count modulo the width;
        # the default count, 8, is one of them.
        cases = [(["--rotate", "--width=8", str(value), str(count)],
                  rotation_output(value, count, 8))
                 for value in byte_values() for count in [*range(10), LARGEST_INT]]
        cases += [(["--rotate", "--width=8", str(value)], rotation_output(value, 8, 8))
                  for value in byte_values()]
        self.check_runs(cases, run_each("bitshift", [arguments for arguments, _ in cases]))

    def test_wider_words(self):
        cases = []
        for width in (16, 32, 64):
            for value in wide_values(width):
                for count in (0, 1, 7, width // 2, width - 1):
                    cases.append(([f"--width={width}", "--arithmetic", hex(value), str(count)],
                                  arithmetic_output(value, count, width)))
                for count in (0, 1, 7, width - 1, width, width + 1, LARGEST_INT):
                    cases.append(([f"--width={width}", "--rotate", hex(value), str(count)],
                                  rotation_output(value, count, width)))
        self.check_runs(cases, run_each("bitshift", [arguments for arguments, _ in cases]))

    def test_signed_readings_and_the_default_count(self):
        cases = [
            (["--arithmetic", "--width=8", "--signed", "0x96", "2"],
             arithmetic_output(0x96, 2, 8, signed=True)),
            (["--arithmetic", "--signed", "-1", "31"], arithmetic_output(2 ** 32 - 1, 31, 32, True)),
            (["--arithmetic", "--width=16", "--signed", "-0x7FFF"],
             arithmetic_output(0x8001, 8, 16, signed=True)),
            # Options may follow the operands, and be shortened.
            (["-960", "--arith"], arithmetic_output(2 ** 32 - 960, 8, 32)),
            (["--rot", "960"], rotation_output(960, 8, 32)),
        ]
        self.check_runs(cases, [run("bitshift", arguments) for arguments, _ in cases])

    def test_layouts_match_golden_files(self):
        # The examples of the help, as the issue that asked for them wrote
        # their lines.
        for arguments, golden in (
                (["--arithmetic", "--width=8", "--signed", "0x96", "2"],
                 "bitshift_arithmetic_8_bits_signed.txt"),
                (["--rotate", "--width=8", "150", "3"], "bitshift_rotate_8_bits.txt")):
            with self.subTest(arguments=arguments):
                result = run("bitshift", arguments)
                self.assertEqual(result.stdout, (GOLDEN_DIR / golden).read_bytes())
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)
