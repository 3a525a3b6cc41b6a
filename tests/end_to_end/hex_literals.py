"""Hexadecimal floating literals as unionview reads them: the nearest value of
the type, ties to even, at every exponent, against a model written here with
Python's fractions. The C libraries here misround some of these literals,
each its own way (among the subnormal numbers, and wasi-libc's strtold among
the normal binary128 numbers too); the model is the same on every target,
so each target that passes stores the same bits as the others."""

import fractions
import functools
import random
import typing
import unittest

from end_to_end.common import BYTE_ORDER, WRAPPER, run, run_all
from end_to_end.union_fields import DOUBLE, FLOAT, union_output


class Layout(typing.NamedTuple):
    """A floating format as the model rounds to it and lays out its bits."""
    name: str
    exponent_bits: int
    fraction_bits: int
    integer_bit: bool = False  # the x87 stores the significand's leading bit

    @property
    def precision(self):
        return self.fraction_bits + 1

    @property
    def bias(self):
        return 2 ** (self.exponent_bits - 1) - 1


BINARY32 = Layout("float", 8, 23)
BINARY64 = Layout("double", 11, 52)
X87 = Layout("x87", 15, 63, integer_bit=True)
BINARY128 = Layout("binary128", 15, 112)
# (the format: line of --long-double --fields, the layout, the bytes a long
# double takes)
LONG_DOUBLES = {
    "format: x87 extended (80 bits in 16 bytes)": (X87, 16),
    "format: x87 extended (80 bits in 12 bytes)": (X87, 12),
    "format: binary128": (BINARY128, 16),
    "format: double-double": ("double-double", 16),
    "format: binary64 (long double is double here)": (BINARY64, 8),
}


class Overflow(Exception):
    """The value rounds past the largest finite number of its format."""


def nearest(value, layout):
    """The pattern of the nearest number of the layout to a Fraction, ties to
    the even significand: value / 2^q rounded to a whole number, q the
    weight of the last bit that the value's binade (or the subnormal range)
    keeps."""
    magnitude = abs(value)
    sign = 1 if value < 0 else 0
    least = 1 - layout.bias
    significand, quantum = 0, least - layout.precision + 1
    if magnitude:
        exponent = magnitude.numerator.bit_length() - magnitude.denominator.bit_length()
        if fractions.Fraction(2) ** exponent > magnitude:
            exponent -= 1
        quantum = max(exponent, least) - layout.precision + 1
        scaled = magnitude / fractions.Fraction(2) ** quantum
        significand, rest = divmod(scaled, 1)
        if rest > fractions.Fraction(1, 2) or (rest == fractions.Fraction(1, 2)
                                                and significand % 2):
            significand += 1
    if significand == 2 ** layout.precision:
        significand, quantum = significand // 2, quantum + 1
    normal = significand >= 2 ** layout.fraction_bits
    biased = quantum + layout.precision - 1 + layout.bias if normal else 0
    if biased >= 2 ** layout.exponent_bits - 1:
        raise Overflow
    stored = significand if layout.integer_bit else significand % 2 ** layout.fraction_bits
    stored_bits = layout.fraction_bits + (1 if layout.integer_bit else 0)
    return ((sign << layout.exponent_bits | biased) << stored_bits) | stored


def value_of(pattern, layout):
    """The value of a finite pattern of an IEEE layout, a Fraction."""
    fraction = pattern % 2 ** layout.fraction_bits
    biased = pattern >> layout.fraction_bits & 2 ** layout.exponent_bits - 1
    significand = fraction + (2 ** layout.fraction_bits if biased else 0)
    value = significand * fractions.Fraction(2) ** (max(biased, 1) - layout.bias
                                                    - layout.fraction_bits)
    return -value if pattern >> (layout.fraction_bits + layout.exponent_bits) else value


def double_double(value):
    """The high double, the nearest to the value, then the low one, the
    nearest to what the high leaves, +0.0 where that is zero; as one 128-bit
    pattern, the high's bits first."""
    high = nearest(value, BINARY64)
    low = nearest(value - value_of(high, BINARY64), BINARY64)
    return high << 64 | (0 if value_of(low, BINARY64) == 0 else low)


def pattern_of(value, layout):
    return double_double(value) if layout == "double-double" else nearest(value, layout)


def long_double_bytes(pattern, layout, size):
    """The bytes of a long double, in address order, padding zeroed: an x87
    value is little-endian and a double-double is its two doubles, the high
    first; the others follow the target's byte order."""
    if layout == X87:
        return pattern.to_bytes(10, "little") + bytes(size - 10)
    if layout == "double-double":
        return (pattern >> 64).to_bytes(8, "little") + (pattern % 2 ** 64).to_bytes(8, "little")
    return pattern.to_bytes(size, BYTE_ORDER)


def literal(value, generator):
    """A hexadecimal literal of the value, a nonzero Fraction whose
    denominator is a power of 2, written one of several ways: normalised as
    0x1.8p3, as a whole number of digits with the exponent moved, or with
    leading zeros after the point; the case of x, p and the digits at
    random."""
    sign = "-" if value < 0 else generator.choice(["", "+"])
    magnitude = abs(value)
    numerator, exponent = magnitude.numerator, -(magnitude.denominator.bit_length() - 1)
    # A whole number's trailing zeros go into the exponent.
    zeros = (numerator & -numerator).bit_length() - 1
    numerator, exponent = numerator >> zeros, exponent + zeros
    form = generator.randrange(3)
    if form == 0:
        # 0x1.XXXp+E: the leading 1, then the rest in whole digits.
        bits = numerator.bit_length() - 1
        padded = -bits % 4
        digits = format(numerator - 2 ** bits << padded, "x").rjust((bits + padded) // 4, "0")
        text = "0x1" + ("." + digits if digits else "") + f"p{exponent + bits:+d}"
    elif form == 1:
        text = f"0x{numerator:x}p{exponent}"
    else:
        # 0x0.000XXXp+E, the point moved left by whole digits.
        zeros = generator.randrange(1, 30)
        text = f"0x0.{'0' * zeros}{numerator:x}p{exponent + 4 * (zeros + len(f'{numerator:x}'))}"
    text = generator.choice([str.lower, str.upper])(text)
    return sign + text.replace("0X", generator.choice(["0x", "0X"]))


def close_call(generator, precision, kind, extra, quantum, shift=0):
    """A positive value of precision + extra significant bits (shift fewer
    kept, and as many more dropped) whose lowest kept bit weighs 2^quantum,
    the dropped part of the kind: at the half, just over, just under, or
    random; a third of them with a tail of one more bit far below."""
    kept_bits, dropped_bits = precision - shift, shift + extra
    half = 1 << (dropped_bits - 1)
    dropped = [half, half | 1, half - 1, generator.getrandbits(dropped_bits)][kind]
    if kept_bits:
        kept = generator.getrandbits(kept_bits) | 1 << (kept_bits - 1)
    else:
        kept, dropped = 0, dropped | half
    value = fractions.Fraction(kept << dropped_bits | dropped, 2 ** dropped_bits)
    value *= fractions.Fraction(2) ** quantum
    if generator.randrange(3) == 0:
        tail = fractions.Fraction(2) ** (quantum - dropped_bits - generator.randrange(1, 80))
        value += generator.choice([tail, -tail])
    return value


def close_calls(layout, generator, count):
    """Values that are hard to round: one or two significant bits more than
    the layout holds, where the part that rounding drops is just over, just
    under or at a half, or random. Half of them among the subnormal numbers,
    where fewer bits are kept and more dropped, down to none kept; all of
    either sign. A double-double's are hard for its high double, and every
    other one for its low double too: a double's bits, then after a gap what
    is hard to round to a double."""
    form = rounding_form(layout)
    values = []
    for index in range(count):
        # Every kind of dropped part in either range, one extra bit then
        # two, so that a sample of the first few has them all.
        kind, subnormal, extra = index % 4, index // 4 % 2 == 0, 1 + index // 8 % 2
        if subnormal:
            # The smallest subnormal's weight, and the kept bits short of a
            # normal's.
            value = close_call(generator, form.precision, kind, extra,
                               2 - form.bias - form.precision,
                               generator.randrange(1, form.precision + 1))
        else:
            value = close_call(generator, form.precision, kind, extra,
                               generator.randrange(2 - form.bias, form.bias - form.precision))
        if layout == "double-double" and index % 2:
            weight = generator.randrange(-1000, 900)
            high = (1 << 52 | generator.getrandbits(52)) * fractions.Fraction(2) ** weight
            rest = close_call(generator, 53, kind, extra, weight - 54 - generator.randrange(20))
            value = high + generator.choice([rest, -rest])
        values.append(-value if generator.getrandbits(1) else value)
    return values


@functools.cache
def machine_long_double():
    """(the layout, the bytes) of the target's long double, from the format:
    line of --long-double --fields."""
    result = run("unionview", ["--long-double", "--fields"])
    lines = [line for line in result.stdout.decode("ascii").splitlines()
             if line.startswith("format: ")]
    if result.returncode != 0 or not lines:
        raise AssertionError(f"unionview --long-double --fields named no format: {result}")
    return LONG_DOUBLES[lines[0]]


def rounding_form(layout):
    """The layout that the value is rounded to: a double-double's high
    double's."""
    return BINARY64 if layout == "double-double" else layout


def digits_wanted(layout):
    """How many hexadecimal digits a pattern of the layout has."""
    if layout == "double-double":
        return 32
    return (1 + layout.exponent_bits + layout.fraction_bits + 3) // 4


def largest(layout):
    """The largest finite value of the layout, a double-double's the
    largest double's."""
    form = rounding_form(layout)
    return (2 - fractions.Fraction(2) ** -form.fraction_bits) * fractions.Fraction(2) ** form.bias


def bytes_line(stored):
    return ("bytes:" + "".join(f" {byte:02X}" for byte in stored) + "\n").encode()


# Literals of each kind of rounding, natively; a sample under an emulator or
# valgrind.
RANDOM_LITERALS = 16 if WRAPPER else 400


class HexLiterals(unittest.TestCase):
    """FLOAT, DOUBLE and LONG-DOUBLE written as hexadecimal literals: the bits
    stored, which must be the same on every target."""

    def check_stores(self, options, layout, form, literals, expected_patterns):
        results = run_all([("unionview", [*options, "--bytes", "0", text]) for text in literals])
        for text, pattern, result in zip(literals, expected_patterns, results):
            with self.subTest(literal=text):
                self.assertEqual(result.stdout, union_output(0, pattern, form, ("bytes",)))
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)

    def test_what_the_c_libraries_misround(self):
        # glibc 2.36 stores 00 00 00 00, D0 FD 66 00 and a double one below;
        # mingw-w64 stores the first as 0 too.
        self.check_stores(["--float"], BINARY32, FLOAT, ["0x1.000001p-150", "0x1.9bf743p-127"],
                          [0x0000_0001, 0x0066_FDD1])
        self.check_stores([], BINARY64, DOUBLE, ["0x1.1c3d8b2d644a18p-1023"],
                          [0x0008_E1EC_596B_2251])

    def test_close_calls_as_floats_and_doubles(self):
        generator = random.Random(35)
        for options, layout, form in (["--float"], BINARY32, FLOAT), ([], BINARY64, DOUBLE):
            values = close_calls(layout, generator, RANDOM_LITERALS)
            literals = [literal(value, generator) for value in values]
            self.check_stores(options, layout, form, literals,
                              [nearest(value, layout) for value in values])

    def test_edges_of_the_range(self):
        # The largest finite value, a literal just under the half past it,
        # and zeros of either sign however small the literal.
        cases = [(["--float"], FLOAT, "0x1.fffffefffffffffffffffp127", 0x7F7F_FFFF),
                 (["--float"], FLOAT, "-0x1p-99999999999999999999", 0x8000_0000),
                 (["--float"], FLOAT, "0x1p-150", 0x0000_0000),
                 ([], DOUBLE, "0x1.fffffffffffff7ffffffffp1023", 0x7FEF_FFFF_FFFF_FFFF),
                 ([], DOUBLE, "0x0.0000000000000000000000000000000001p-1000", 0),
                 ([], DOUBLE, "-0x1p-1075", 0x8000_0000_0000_0000)]
        results = run_all([("unionview", [*options, "--bytes", "0", text])
                           for options, _, text, _ in cases])
        for (options, form, text, pattern), result in zip(cases, results):
            with self.subTest(literal=text):
                self.assertEqual(result.stdout, union_output(0, pattern, form, ("bytes",)))
                self.assertEqual(result.returncode, 0)

    def test_refusals(self):
        cases = [(["--float"], "0x1.ffffffp127", "is out of range for a float"),
                 ([], "-0x1p+9999999999999", "is out of range for a double"),
                 ([], "0x1.fffffffffffff8p1023", "is out of range for a double"),
                 ([], "0x1p", "is not a floating-point number"),
                 ([], "0x", "is not a floating-point number"),
                 (["--float"], "0x1g", "is not a floating-point number"),
                 (["--float"], "0x1.2.3", "is not a floating-point number"),
                 ([], "0x.p1", "is not a floating-point number")]
        results = run_all([("unionview", [*options, "0", text]) for options, text, _ in cases])
        for (options, text, said), result in zip(cases, results):
            with self.subTest(options=options, literal=text):
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr, f"unionview: '{text}' {said}\n".encode())
                self.assertEqual(result.returncode, 1)

    def test_close_calls_as_long_doubles(self):
        # The machine's own format; with --pattern, the model's pattern of
        # the first few, which must store the same bytes.
        layout, size = machine_long_double()
        if layout == X87 and any("valgrind" in part for part in WRAPPER):
            self.skipTest("valgrind moves x87 values with a double's 53 bits")
        generator = random.Random(36)
        values = close_calls(layout, generator, RANDOM_LITERALS)
        # The largest finite value, and under the half past it; and the
        # smallest subnormal, with half of it, which ties to zero.
        form = rounding_form(layout)
        step = fractions.Fraction(2) ** (form.bias - form.fraction_bits)
        smallest = fractions.Fraction(2) ** (1 - form.bias - form.fraction_bits)
        values += [largest(layout), largest(layout) + step / 2 - step / 2 ** 70, smallest,
                   -smallest, smallest / 2]
        literals = [literal(value, generator) for value in values]
        patterns = [pattern_of(value, layout) for value in values]
        width = digits_wanted(layout)
        runs = [["--long-double", "--bytes", "0", text] for text in literals]
        runs += [["--long-double", "--pattern", "--bytes", "0",
                  generator.choice(["0x", "0X"]) + f"{pattern:0{width}x}"]
                 for pattern in patterns[:4]]
        results = run_all([("unionview", arguments) for arguments in runs])
        for arguments, pattern, result in zip(runs, patterns + patterns[:4], results):
            with self.subTest(arguments=arguments):
                expected = bytes_line(long_double_bytes(pattern, layout, size))
                self.assertEqual(result.stdout.splitlines(keepends=True)[-1], expected)
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)

    def test_long_double_refusals(self):
        layout, _ = machine_long_double()
        form = rounding_form(layout)
        too_large = f"0x1p{form.bias + 1}"
        # The half past the largest finite value ties to the even 2^(bias + 1).
        half_step = fractions.Fraction(2) ** (form.bias - form.precision)
        just_too_large = literal(largest(layout) + half_step, random.Random(1))
        width = digits_wanted(layout)
        cases = [(["--long-double"], too_large, "is out of range for a long double"),
                 (["--long-double"], "-" + just_too_large.lstrip("+"),
                  "is out of range for a long double"),
                 (["--long-double"], "0x1.8p", "is not a floating-point number"),
                 (["--long-double", "--pattern"], "0x12",
                  f"is not a long double's pattern: {width} hexadecimal digits are wanted"),
                 (["--long-double", "--pattern"], "0x" + "0" * (width + 1),
                  f"is not a long double's pattern: {width} hexadecimal digits are wanted"),
                 (["--float", "--pattern"], "0x3f80000g",
                  "is not a float's pattern: 8 hexadecimal digits are wanted"),
                 (["--pattern"], "3ff0000000000000",
                  "is not a double's pattern: 16 hexadecimal digits are wanted")]
        results = run_all([("unionview", [*options, "0", text]) for options, text, _ in cases])
        for (options, text, said), result in zip(cases, results):
            with self.subTest(options=options, operand=text):
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr, f"unionview: '{text}' {said}\n".encode())
                self.assertEqual(result.returncode, 1)
