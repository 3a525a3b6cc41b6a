"""unionview --exact's error line: stored - typed, exactly, for a double, a
float and the machine's long double, against a model of exact integer
arithmetic written here. The stored value must be the typed number rounded
to the type's grid (to nearest, ties to even, subnormals included); a
double-double's values lie on no grid: one read from a hexadecimal literal
must be the nearest double plus the nearest double to what remains, and one
read from a decimal (by the C library's strtold) is taken from its hex line."""

import fractions
import random
import sys
import unittest

from end_to_end.common import WRAPPER, run, run_all

# Digits enough for the longest error: a binary128 subnormal's, some 16,500.
if hasattr(sys, "set_int_max_str_digits"):
    sys.set_int_max_str_digits(0)

PREFIX = "error: stored - typed = "


class Grid:
    """A binary format's values: precision significant bits, the smallest
    subnormal 2^least, every finite value below 2^limit; hex: decodes the
    hex line's pattern."""

    def __init__(self, options, precision, least, limit, decode):
        self.options, self.precision, self.least, self.limit = options, precision, least, limit
        self.decode = decode


def ieee(exponent_bits, fraction_bits):
    bias = 2 ** (exponent_bits - 1) - 1

    def decode(pattern):
        exponent = pattern >> fraction_bits & (2 ** exponent_bits - 1)
        fraction = pattern & (2 ** fraction_bits - 1)
        significand = fraction + (2 ** fraction_bits if exponent else 0)
        value = significand * fractions.Fraction(2) ** (max(exponent, 1) - bias - fraction_bits)
        return -value if pattern >> (exponent_bits + fraction_bits) else value
    return decode


def x87(pattern):
    """The integer bit is stored: the significand is the low 64 bits."""
    exponent = pattern >> 64 & 0x7FFF
    value = (pattern & (2 ** 64 - 1)) * fractions.Fraction(2) ** (max(exponent, 1) - 16383 - 63)
    return -value if pattern >> 79 else value


def double_double(pattern):
    """The high double's 16 digits, then the low's: the value is their sum."""
    decode = ieee(11, 52)
    return decode(pattern >> 64) + decode(pattern & (2 ** 64 - 1))


DOUBLE = Grid([], 53, -1074, 1024, ieee(11, 52))
FLOAT = Grid(["--float"], 24, -149, 128, ieee(8, 23))
LONG_DOUBLES = {
    "format: x87 extended (80 bits in 16 bytes)": Grid(None, 64, -16445, 16384, x87),
    "format: x87 extended (80 bits in 12 bytes)": Grid(None, 64, -16445, 16384, x87),
    "format: binary128": Grid(None, 113, -16494, 16384, ieee(15, 112)),
    "format: binary64 (long double is double here)": Grid(None, 53, -1074, 1024, ieee(11, 52)),
    # Its high double's range; no grid: what was stored comes from its hex line.
    "format: double-double": Grid(None, None, -1074, 1024, double_double),
}


def long_double():
    """The machine's long double, as its format line names it."""
    result = run("unionview", ["--long-double", "--fields", "0"])
    name = next(line for line in result.stdout.decode("ascii").splitlines()
                if line.startswith("format: "))
    grid = LONG_DOUBLES[name]
    grid.options = ["--long-double"]
    return grid


def parsed(typed):
    """A typed number as (negative, m, base, x): m * base^x exactly, with x
    any integer, however long."""
    text = typed
    negative = text.startswith("-")
    text = text.lstrip("+-")
    hexadecimal = text[:2] in ("0x", "0X")
    if hexadecimal:
        text = text[2:]
    mark = "p" if hexadecimal else "e"
    mantissa, _, exponent = text.lower().partition(mark)
    whole, _, fraction = mantissa.partition(".")
    m = int((whole + fraction) or "0", 16 if hexadecimal else 10)
    x = int(exponent or "0")
    if hexadecimal:
        return negative, m, 2, x - 4 * len(fraction)
    return negative, m, 10, x - len(fraction)


def value_of(negative, m, base, x):
    value = m * fractions.Fraction(base) ** x
    return -value if negative else value


def rounded(typed, grid):
    """What the type makes of the typed number: the value of the grid nearest
    to it, ties to the even significand; None past the largest finite value.
    A number below 2^(least - 1), half the smallest subnormal, is 0 before
    its exponent is used. A double-double read from a hexadecimal literal is
    the nearest double and the nearest double to what remains; from a
    decimal, None: the C library's strtold reads those."""
    negative, m, base, x = parsed(typed)
    if m == 0 or m.bit_length() + x * (base.bit_length() - 1) < grid.least - 1:
        return fractions.Fraction(0)
    value = value_of(negative, m, base, x)
    if grid.precision is None:
        if base == 10:
            return None
        high = nearest(value, DOUBLE)
        return None if high is None else high + nearest(value - high, DOUBLE)
    return nearest(value, grid)


def nearest(value, grid):
    magnitude = abs(value)
    if magnitude == 0:
        return fractions.Fraction(0)
    top = magnitude.numerator.bit_length() - magnitude.denominator.bit_length()
    if fractions.Fraction(2) ** top > magnitude:
        top -= 1
    unit = max(top - grid.precision + 1, grid.least)
    kept, rest = divmod(magnitude / fractions.Fraction(2) ** unit, 1)
    if rest > fractions.Fraction(1, 2) or (rest == fractions.Fraction(1, 2) and kept % 2 == 1):
        kept += 1
    result = kept * fractions.Fraction(2) ** unit
    if result >= fractions.Fraction(2) ** grid.limit:
        return None
    return -result if value < 0 else result


def written(negative, m, base, x):
    """±m * base^x, m > 0, with every digit: in %e's form for base 10, in
    glibc's %a form for base 2."""
    sign = "-" if negative else ""
    if base == 10:
        while m % 10 == 0:
            m //= 10
            x += 1
        digits = str(m)
        exponent = x + len(digits) - 1
        mantissa = digits[0] + ("." + digits[1:] if len(digits) > 1 else "")
        return f"{sign}{mantissa}e{'-' if exponent < 0 else '+'}{abs(exponent):02d}"
    while m % 2 == 0:
        m //= 2
        x += 1
    exponent = x + m.bit_length() - 1
    rest_bits = m.bit_length() - 1
    padding = -rest_bits % 4
    rest = (m - (1 << rest_bits)) << padding
    digits = format(rest, "x").rjust((rest_bits + padding) // 4, "0").rstrip("0") if rest_bits else ""
    point = "." + digits if digits else ""
    return f"{sign}0x1{point}p{'-' if exponent < 0 else '+'}{abs(exponent)}"


def error_line(stored, typed):
    """The line for the stored Fraction and the typed text. Where the stored
    value is 0, E is minus the typed number, written from its integers, so
    that an exponent of any length is modelled too."""
    negative, m, base, x = parsed(typed)
    if stored == 0:
        return PREFIX + ("0" if m == 0 else written(not negative, m, base, x)) + "\n"
    error = stored - value_of(negative, m, base, x)
    if error == 0:
        return PREFIX + "0\n"
    magnitude = abs(error)
    # A dyadic rational: 2^a in its denominator, or 10^a then, ending in 5s.
    a = magnitude.denominator.bit_length() - 1
    scale = fractions.Fraction(base) ** a
    return PREFIX + written(error < 0, int(magnitude * scale), base, -a) + "\n"


def hex_pattern(output):
    """The pattern of the floating store's hex line."""
    line = [line for line in output.splitlines() if line.startswith("hex: 0x")][-1]
    return int(line[len("hex: 0x"):], 16)


# Natively every case; under an emulator or valgrind, a sample.
RANDOM_CASES = 6 if WRAPPER else 150


def random_decimal(generator, grid):
    """Up to 40 digits, the point anywhere, at an exponent that puts the
    number anywhere from below the smallest subnormal to near the largest
    finite value; of either sign, in every written form."""
    count = generator.randint(1, 40)
    digits = "".join(generator.choice("0123456789") for _ in range(count))
    if digits.strip("0") == "":
        digits = digits[:-1] + "7"
    # The point anywhere, "5." and ".5" included, or none.
    point = generator.randint(0, count)
    mantissa = digits[:point] + "." + digits[point:]
    if generator.random() < 0.2:
        point, mantissa = count, digits
    place = generator.randint(int(grid.least * 0.30103) - 3, int((grid.limit - 1) * 0.30103) - 1)
    exponent = place - point
    sign = generator.choice(["", "-", "+"])
    mark = generator.choice("eE")
    written_exponent = f"{exponent:+d}" if generator.random() < 0.5 else str(exponent)
    return f"{sign}{mantissa}{mark}{written_exponent}"


def random_hexadecimal(generator, grid):
    """More bits than the type holds (for a double-double, than its two
    doubles may), anywhere from below the smallest subnormal up."""
    precision = grid.precision or 106
    bits = precision + generator.randint(1, 40)
    significand = generator.getrandbits(bits) | 1 << (bits - 1)
    digits = format(significand, generator.choice("xX"))
    point = generator.randint(0, len(digits))
    mantissa = digits[:point] + "." + digits[point:]
    top = generator.randint(grid.least - 4, grid.limit - 2)
    exponent = top - (bits - 1) + 4 * (len(digits) - point)
    sign = generator.choice(["", "-", "+"])
    return f"{sign}{generator.choice(['0x', '0X'])}{mantissa}{generator.choice('pP')}{exponent}"


class ConversionError(unittest.TestCase):
    """--exact's last line, after the floating store of a typed number: for a
    double, a float and the machine's long double."""

    @classmethod
    def setUpClass(cls):
        cls.grids = [DOUBLE, FLOAT, long_double()]

    def check(self, grid, typed_numbers):
        """Runs unionview --exact 0 TYPED for each, side by side: the last
        line must be the model's error line for the value stored, and that
        value the model's reading where it has one."""
        if grid.decode is x87 and any("valgrind" in part for part in WRAPPER):
            with self.subTest(options=grid.options):
                self.skipTest("valgrind moves x87 values with a double's 53 bits")
            return
        results = run_all([("unionview", [*grid.options, "--exact", "0", typed])
                           for typed in typed_numbers])
        for typed, result in zip(typed_numbers, results):
            with self.subTest(options=grid.options, typed=typed):
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)
                output = result.stdout.decode("ascii")
                stored = grid.decode(hex_pattern(output))
                self.assertTrue(output.endswith("\n" + error_line(stored, typed)),
                                output[output.rfind("\n", 0, -1) + 1:][:300])
                model = rounded(typed, grid)
                if model is not None:
                    self.assertEqual(stored, model, "the stored value")

    def test_known_errors(self):
        # Written out, not from the model: what it must agree with.
        known = [
            ([], "0.1", "5.5511151231257827021181583404541015625e-18"),
            ([], "-0.1", "-5.5511151231257827021181583404541015625e-18"),
            (["--float"], "0.1", "1.490116119384765625e-09"),
            (["--float"], "0x1.000001p-150", "0x1.fffffep-151"),
            (["--float"], "1e-50", "-1e-50"),
            ([], "100", "0"),
            ([], "0x1.8p3", "0"),
            ([], "1e-99999999999999999999", "-1e-99999999999999999999"),
        ]
        results = run_all([("unionview", [*options, "--exact", "0", typed])
                           for options, typed, _ in known])
        for (options, typed, error), result in zip(known, results):
            with self.subTest(options=options, typed=typed):
                self.assertTrue(result.stdout.endswith(f"\n{PREFIX}{error}\n".encode()))
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)

    def test_random_decimals(self):
        generator = random.Random(35)
        for grid in self.grids:
            self.check(grid, [random_decimal(generator, grid) for _ in range(RANDOM_CASES)])

    def test_random_hexadecimal_literals(self):
        generator = random.Random(36)
        for grid in self.grids:
            self.check(grid, [random_hexadecimal(generator, grid) for _ in range(RANDOM_CASES)])

    def test_underflow_to_zero(self):
        for grid in self.grids:
            half_least = f"0x1p{grid.least - 1}"
            self.check(grid, [
                f"1e{int(grid.least * 0.30103) - 2}", f"-1e{int(grid.least * 0.30103) - 2}",
                # Half the smallest subnormal: the tie goes to even, 0.
                half_least, "-" + half_least,
                "1e-99999999999999999999", "-98.7654e-100000000000000000000",
                "0x1.8p-99999999999999999999", "-0X.8P-100000000000000000000",
                "0.000000000000000000000000000000000000000000000000000001e-99999999999999999990",
            ])

    def test_exact_values_have_no_error(self):
        generator = random.Random(37)
        for grid in self.grids:
            typed_numbers = ["0", "-0", "+0.0e0", "0x0p0", "100", "-100.", ".5", "0x.8", "1E2",
                             "0x1P+6", f"0x1p{grid.least}", f"-0x1p{grid.limit - 1}"]
            for _ in range(RANDOM_CASES // 4):
                precision = grid.precision or 53
                significand = generator.getrandbits(precision) | 1
                exponent = generator.randint(grid.least, grid.limit - precision)
                value = value_of(generator.random() < 0.5, significand, 2, exponent)
                typed_numbers.append(written(value < 0, significand, 2, exponent))
                # Its exact decimal: significand * 5^-e digits at 10^e.
                if exponent < 0:
                    typed_numbers.append(
                        written(value < 0, significand * 5 ** -exponent, 10, exponent))
            self.check(grid, typed_numbers)
