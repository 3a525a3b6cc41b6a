"""unionview --float and --exact: the union of an int and a float, and the
exact decimal value and the spacing of either floating member, against the
model of union_fields.py, whose digits come from Python's decimal."""

import random
import unittest

from end_to_end.common import WASI, WINDOWS, WRAPPER, run_all
from end_to_end.union_fields import (DOUBLE, DOUBLES, FLOAT, LEGACY_MIPS_NAN, number_of,
                                     union_output)

EVERY_DETAIL = ("bytes", "fields", "exact")

# (FLOAT as given, the float's 32-bit pattern)
FLOATS = [
    ("100", 0x42C8_0000),
    ("0", 0x0000_0000),
    ("-0", 0x8000_0000),
    ("0.1", 0x3DCC_CCCD),
    # 2^24 + 1 needs 25 bits: it rounds to even, 2^24.
    ("16777217", 0x4B80_0000),
    # Just above the midpoint of 1 and the next float: strtof rounds up, where
    # rounding to a double first would land on the midpoint and then on 1.
    ("1.00000005960464477550", 0x3F80_0001),
    # The smallest subnormal, written three ways, and the largest.
    ("0x1p-149", 0x0000_0001),
    ("1.4e-45", 0x0000_0001),
    ("7.1e-46", 0x0000_0001),
    ("0x0.fffffep-126", 0x007F_FFFF),
    # Too small even for a subnormal: zero, of either sign.
    ("1e-50", 0x0000_0000),
    ("-1e-46", 0x8000_0000),
    # The smallest and the largest normal numbers.
    ("0x1p-126", 0x0080_0000),
    ("1.17549435e-38", 0x0080_0000),
    ("0x1.fffffep127", 0x7F7F_FFFF),
    ("3.40282347e38", 0x7F7F_FFFF),
    ("-3.40282347e38", 0xFF7F_FFFF),
    ("inf", 0x7F80_0000),
    ("-inf", 0xFF80_0000),
    ("-Infinity", 0xFF80_0000),
]
# The NaNs that strtof makes, as strtod's in union_fields.py: MIPS's older
# encoding has the quiet NaN's top fraction bit clear and the rest set;
# wasi-libc drops the sign of -nan and every payload; mingw-w64 reads a
# payload in hexadecimal, without the quiet bit.
if LEGACY_MIPS_NAN:
    FLOATS += [("nan", 0x7FBF_FFFF), ("-nan", 0xFFBF_FFFF), ("nan(123)", 0x7F80_007B)]
else:
    FLOATS += [("nan", 0x7FC0_0000), ("-nan", 0x7FC0_0000 if WASI else 0xFFC0_0000),
               ("nan(123)", 0x7FC0_0000 if WASI else 0x7F80_0123 if WINDOWS else 0x7FC0_007B)]

# A few exact values as they are known, which the model must give too:
# (arguments before the operand, the operand, the exact line of its store)
KNOWN_EXACT = [
    ([], "0.1", "0.1000000000000000055511151231257827021181583404541015625"),
    ([], "0.2", "0.200000000000000011102230246251565404236316680908203125"),
    ([], "0.3", "0.299999999999999988897769753748434595763683319091796875"),
    ([], "0x1.3333333333334p-2", "0.3000000000000000444089209850062616169452667236328125"),
    ([], "100", "100"),
    ([], "-0.0", "-0"),
    ([], "1e22", "10000000000000000000000"),
    (["--float"], "0.1", "0.100000001490116119384765625"),
    (["--float"], "16777217", "16777216"),
    (["--float"], "-2.5", "-2.5"),
]

# Random patterns, natively; a sample of them under an emulator or valgrind.
RANDOM_PATTERNS = 6 if WRAPPER else 40


def random_finite(generator, form):
    """A random pattern of the format that is a finite number."""
    all_ones = 2 ** form.exponent_bits - 1
    while True:
        pattern = generator.getrandbits(form.width)
        if (pattern >> form.fraction_bits) & all_ones != all_ones:
            return pattern


def hexadecimal_literal(pattern, form):
    """A hexadecimal floating literal that strtod or strtof reads back to the
    pattern exactly: Python's float.hex() of the value, a float's widened."""
    return number_of(pattern, form).hex()


def check_all(test, cases):
    """Runs unionview with each case's arguments, side by side, and checks
    its output against the case's: (arguments, the expected output) each."""
    results = run_all([("unionview", arguments) for arguments, _ in cases])
    for (arguments, expected), result in zip(cases, results):
        with test.subTest(arguments=arguments):
            test.assertEqual(result.stdout, expected)
            test.assertEqual(result.stderr, b"")
            test.assertEqual(result.returncode, 0)


class UnionFloat(unittest.TestCase):
    """--float: the integer covers the whole float, on either byte order; its
    bytes, fields and exact value after each store."""

    def test_floats_of_every_class(self):
        cases = [(["--float", "--bytes", "--fields", "--exact", "0", operand],
                  union_output(0, pattern, FLOAT, EVERY_DETAIL, operand))
                 for operand, pattern in FLOATS]
        check_all(self, cases)

    def test_integer_store_gives_the_float_its_pattern(self):
        # Every class through the integer, signalling NaNs too, which no
        # strtof makes; then random patterns.
        generator = random.Random(27)
        words = [0x42C8_0000, 0x0000_0064, 0x8000_0000, 0x7F80_0000, 0x7F80_0001, 0xFFBF_FFFF,
                 0x7FC0_0000, 0x0080_0000, 0x7F7F_FFFF]
        words += [generator.getrandbits(32) for _ in range(RANDOM_PATTERNS)]
        integers = [word - 2 ** 32 if word >> 31 else word for word in words]
        cases = [(["--float", "--fields", "--exact", str(integer)],
                  union_output(integer, 0x42C8_0000, FLOAT, ("fields", "exact")))
                 for integer in integers]
        check_all(self, cases)

    def test_random_floats_as_operands(self):
        generator = random.Random(32)
        patterns = [random_finite(generator, FLOAT) for _ in range(RANDOM_PATTERNS)]
        literals = [hexadecimal_literal(pattern, FLOAT) for pattern in patterns]
        cases = [(["--float", "--exact", "--bytes", "7", literal],
                  union_output(7, pattern, FLOAT, ("bytes", "exact"), literal))
                 for pattern, literal in zip(patterns, literals)]
        check_all(self, cases)


class UnionExact(unittest.TestCase):
    """--exact: every digit of the floating member's value, and the spacing of
    its type there."""

    def test_doubles_of_every_class(self):
        # No -- before -inf or -nan: they are operands.
        cases = [(["--exact", "0", operand], union_output(0, pattern, DOUBLE, ("exact",), operand))
                 for operand, pattern, _ in DOUBLES]
        check_all(self, cases)

    def test_known_exact_values(self):
        results = run_all([("unionview", [*options, "--exact", "0", operand])
                           for options, operand, _ in KNOWN_EXACT])
        for (options, operand, digits), result in zip(KNOWN_EXACT, results):
            with self.subTest(options=options, operand=operand):
                floating_store = result.stdout.decode("ascii").split("\n\n")[-1]
                self.assertIn(f"\nexact: {digits}\n", floating_store)
                self.assertEqual(result.returncode, 0)

    def test_random_doubles(self):
        generator = random.Random(64)
        patterns = [random_finite(generator, DOUBLE) for _ in range(RANDOM_PATTERNS)]
        literals = [hexadecimal_literal(pattern, DOUBLE) for pattern in patterns]
        cases = [(["--exact", "--fields", "--bytes", "1", literal],
                  union_output(1, pattern, DOUBLE, EVERY_DETAIL, literal))
                 for pattern, literal in zip(patterns, literals)]
        check_all(self, cases)
