"""bitshift's shifts and rotations, against a model of their own: products
and floor division by powers of two for the shifts, the int's 32-bit pattern
for the promoted ones, the bit string turned round for the rotations."""

import random
import unittest

from end_to_end.common import (GOLDEN_DIR, WRAPPER, int_row, lined_up, run, run_each,
                               word_row)

# The ends of the int that a rotation's count is.
LARGEST_INT = 2147483647
LEAST_INT = -2147483648


def as_int(number):
    """The int that C++20 makes of a product modulo 2^32."""
    number %= 2 ** 32
    return number - 2 ** 32 if number >= 2 ** 31 else number


def count_words(count):
    return "1 bit position" if count == 1 else f"{count} bit positions"


def left_shift(value, count, width):
    return (value * 2 ** count) % 2 ** width


def rotated(value, count, width, left):
    """The word's bit string with count modulo width bits moved from one end
    to the other."""
    text = format(value, f"0{width}b")
    places = count % width if left else (width - count % width) % width
    return int(text[places:] + text[:places], 2)


def shift_output(value, count, width, arithmetic=False, promote=False, signed=False):
    """bitshift's output for a shift, one block lined up: at 8 and 16 bits,
    --promote adds the int that the word (signed with --arithmetic) promoted
    to int gives, and with --arithmetic the decimals are the signed values."""
    operand = value - (1 << width) if arithmetic and value >> (width - 1) else value
    on_int = " on a signed value's int" if arithmetic and promote else ""
    left_operator = f"the left shift operator <<{on_int} is\n"
    right_operator = (f"the right shift operator >>{on_int or ' on a signed value'} is\n"
                      if arithmetic else "the right shift operator >> is\n")
    left_int, right_int = as_int(operand * 2 ** count), operand // 2 ** count

    def word(number):
        return word_row(number % 2 ** width, width, signed, arithmetic)

    def promoted(number):
        if not promote:
            return []
        return [f"as int, before the conversion to {width} bits:\n", int_row(number)]

    return lined_up(["\nThe result of left shifting\n", word(value),
                     count_words(count) + " using " + left_operator,
                     word(left_shift(value, count, width)), *promoted(left_int),
                     "\nThe result of right shifting\n", word(value),
                     count_words(count) + " using " + right_operator,
                     word(right_int), *promoted(right_int)], width).encode()


def arithmetic_output(value, count, width, signed=False):
    return shift_output(value, count, width, arithmetic=True, signed=signed)


def rotation_output(value, count, width):
    def word(number):
        return word_row(number, width)

    return lined_up(["\nThe result of left rotating\n", word(value),
                     count_words(count) + " using std::rotl is\n",
                     word(rotated(value, count, width, left=True)),
                     "\nThe result of right rotating\n", word(value),
                     count_words(count) + " using std::rotr is\n",
                     word(rotated(value, count, width, left=False))], width).encode()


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

    def test_every_8_bit_value_shifted_by_counts_up_to_31(self):
        # The word is promoted to int, so counts up to 31 are defined at 8
        # bits. Each value takes four counts, which between them run through
        # 0 to 31, two of them with --promote; the unit tests take every
        # value with every count in-process.
        cases = []
        for arithmetic in (False, True):
            kind = ["--arithmetic"] if arithmetic else []
            for value in byte_values():
                for k in range(4):
                    count, promote = (value * 5 + k * 8) % 32, k % 2 == 0
                    cases.append(([*kind, *(["--promote"] if promote else []), "--width=8",
                                   str(value), str(count)],
                                  shift_output(value, count, 8, arithmetic, promote)))
        self.check_runs(cases, run_each("bitshift", [arguments for arguments, _ in cases]))

    def test_random_16_bit_shifts(self):
        chosen = random.Random(26)
        cases = []
        for _ in range(12 if WRAPPER else 60):
            value, count = chosen.randrange(2 ** 16), chosen.randrange(32)
            arithmetic, promote, signed = (chosen.random() < 0.5 for _ in range(3))
            arguments = ([*(["--arithmetic"] if arithmetic else []),
                          *(["--promote"] if promote else []), *(["--signed"] if signed else []),
                          "--width=16", str(value), str(count)])
            cases.append((arguments, shift_output(value, count, 16, arithmetic, promote, signed)))
        self.check_runs(cases, run_each("bitshift", [arguments for arguments, _ in cases]))

    def test_wider_words(self):
        cases = []
        for width in (16, 32, 64):
            for value in wide_values(width):
                for count in (0, 1, 7, width // 2, width - 1):
                    cases.append(([f"--width={width}", "--arithmetic", hex(value), str(count)],
                                  arithmetic_output(value, count, width)))
                    cases.append(([f"--width={width}", hex(value), str(count)],
                                  shift_output(value, count, width)))
                # A negative count rotates the other way, whatever its size.
                for count in (0, 1, 7, width - 1, width, width + 1, LARGEST_INT, -1, -3,
                              -width, -width - 1, LEAST_INT, LEAST_INT + 1):
                    cases.append(([f"--width={width}", "--rotate", hex(value), str(count)],
                                  rotation_output(value, count, width)))
        # Under valgrind, qemu, node or wine, every third case of the 483,
        # which still takes each width, value and kind: all of them took
        # most of a CI lane under valgrind.
        if WRAPPER:
            cases = cases[::3]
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
            # The default count is defined at 8 bits too: the int holds the 1.
            (["--width=8", "--pro", "1"], shift_output(1, 8, 8, promote=True)),
        ]
        self.check_runs(cases, [run("bitshift", arguments) for arguments, _ in cases])

    def test_layouts_match_golden_files(self):
        # The examples of the help, as the issue that asked for them wrote
        # their lines.
        for arguments, golden in (
                (["--arithmetic", "--width=8", "0x96", "2"], "bitshift_arithmetic_8_bits_signed.txt"),
                # The decimals are already signed: --signed is taken, and adds nothing.
                (["--arithmetic", "--width=8", "--signed", "0x96", "2"],
                 "bitshift_arithmetic_8_bits_signed.txt"),
                (["--rotate", "--width=8", "150", "3"], "bitshift_rotate_8_bits.txt")):
            with self.subTest(arguments=arguments):
                result = run("bitshift", arguments)
                self.assertEqual(result.stdout, (GOLDEN_DIR / golden).read_bytes())
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)
