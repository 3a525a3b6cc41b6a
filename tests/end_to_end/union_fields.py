"""unionview --fields: the double's sign, exponent and fraction, and the value
that they make, against a model written here from the layout of IEEE 754's
binary64 and the target's byte order."""

import decimal
import fractions
import math
import os
import re
import struct
import typing
import unittest

from end_to_end.common import BYTE_ORDER, C_LIBRARY, WASI, WINDOWS, run

# (DOUBLE as given, its 64-bit pattern, the value line that --fields writes)
DOUBLES = [
    ("1.0", 0x3FF0_0000_0000_0000, "value: normal, (-1)^0 * 1 * 2^(1023 - 1023)"),
    ("100", 0x4059_0000_0000_0000, "value: normal, (-1)^0 * 1.5625 * 2^(1029 - 1023)"),
    ("0", 0x0000_0000_0000_0000, "value: zero, (-1)^0 * 0"),
    ("-0.0", 0x8000_0000_0000_0000, "value: zero, (-1)^1 * 0"),
    ("0.1", 0x3FB9_9999_9999_999A,
     "value: normal, (-1)^0 * 1.6000000000000001 * 2^(1019 - 1023)"),
    ("-2.5", 0xC004_0000_0000_0000, "value: normal, (-1)^1 * 1.25 * 2^(1024 - 1023)"),
    # The smallest subnormal number, written both ways.
    ("0x1p-1074", 0x0000_0000_0000_0001,
     "value: subnormal, (-1)^0 * 2.2204460492503131e-16 * 2^(1 - 1023)"),
    ("4.9406564584124654e-324", 0x0000_0000_0000_0001,
     "value: subnormal, (-1)^0 * 2.2204460492503131e-16 * 2^(1 - 1023)"),
    ("0x0.fffffffffffffp-1022", 0x000F_FFFF_FFFF_FFFF,
     "value: subnormal, (-1)^0 * 0.99999999999999978 * 2^(1 - 1023)"),
    # The smallest and the largest normal numbers.
    ("0x1p-1022", 0x0010_0000_0000_0000, "value: normal, (-1)^0 * 1 * 2^(1 - 1023)"),
    ("2.2250738585072014e-308", 0x0010_0000_0000_0000,
     "value: normal, (-1)^0 * 1 * 2^(1 - 1023)"),
    ("0x1.fffffffffffffp1023", 0x7FEF_FFFF_FFFF_FFFF,
     "value: normal, (-1)^0 * 1.9999999999999998 * 2^(2046 - 1023)"),
    ("1.7976931348623157e308", 0x7FEF_FFFF_FFFF_FFFF,
     "value: normal, (-1)^0 * 1.9999999999999998 * 2^(2046 - 1023)"),
    ("inf", 0x7FF0_0000_0000_0000, "value: infinity, (-1)^0 * infinity"),
    ("-inf", 0xFFF0_0000_0000_0000, "value: infinity, (-1)^1 * infinity"),
]
# The NaN that strtod makes of "nan": where MIPS's older encoding holds, its
# fraction's top bit is clear and every other bit set, and that is its quiet
# NaN: the encoding inverts the bit that IEEE 754-2008 recommends.
LEGACY_MIPS_NAN = os.environ.get("TARGET_NAN_ENCODING") == "legacy-mips"
FLOAT_NAN_WIDENS_TO_DEFAULT = os.environ.get("TARGET_FLOAT_NAN_WIDENS_TO_DEFAULT") == "1"
NAN_LINE = "value: NaN, quiet"
if LEGACY_MIPS_NAN:
    NAN_PATTERN = 0x7FF7_FFFF_FFFF_FFFF
else:
    NAN_PATTERN = 0x7FF8_0000_0000_0000
DOUBLES.append(("nan", NAN_PATTERN, NAN_LINE))
# A NaN's payload, as each C library's strtod reads "nan(123)": glibc's as
# strtoull does with base 0, beside the quiet bit of the target's encoding;
# mingw-w64's in hexadecimal, without the quiet bit; wasi-libc's not at all.
if WASI:
    PAYLOAD_PATTERN = 0x7FF8_0000_0000_0000
elif WINDOWS:
    PAYLOAD_PATTERN = 0x7FF0_0000_0000_0123
elif LEGACY_MIPS_NAN:
    PAYLOAD_PATTERN = 0x7FF0_0000_0000_007B
else:
    PAYLOAD_PATTERN = 0x7FF8_0000_0000_007B
DOUBLES.append(("nan(123)", PAYLOAD_PATTERN,
                "value: NaN, quiet" if (PAYLOAD_PATTERN >> 51 & 1 == 1) != LEGACY_MIPS_NAN
                else "value: NaN, signalling"))
# glibc's base 0: 0x7b is 123 as well, and 010 is 8.
if C_LIBRARY == "glibc":
    DOUBLES += [("nan(0x7b)", PAYLOAD_PATTERN, DOUBLES[-1][2]),
                ("nan(010)", PAYLOAD_PATTERN - 123 + 8, DOUBLES[-1][2])]
# A NaN's sign is no part of its value line. wasi-libc's strtod drops the sign
# of -nan, so there it is left out.
if not WASI:
    DOUBLES.append(("-nan", NAN_PATTERN | 1 << 63, NAN_LINE))

# Integers whose store leaves patterns of every class on one byte order or
# the other: the integer covers the low half of the pattern where the least
# significant byte comes first, the high half where the most significant does.
INTEGERS = [100, 0, 1, -1, 0x3FF0_0000, 0x7FF0_0000, 0x7FF0_0001, 0x7FF8_0000, -2147483648]


class Format(typing.NamedTuple):
    """An IEEE 754 binary format as the union holds it."""
    name: str  # the C++ type, as the readings name it
    exponent_bits: int
    fraction_bits: int
    bias: int
    digits: int  # %.*g's precision for its significand and spacing
    struct_code: str

    @property
    def width(self):
        return 1 + self.exponent_bits + self.fraction_bits


DOUBLE = Format("double", 11, 52, 1023, 17, "d")
FLOAT = Format("float", 8, 23, 127, 9, "f")


def split_fields(pattern, form):
    """(sign, exponent, fraction) of a pattern, each as a bit string."""
    bits = f"{pattern:0{form.width}b}"
    return bits[0], bits[1:1 + form.exponent_bits], bits[1 + form.exponent_bits:]


def fields_lines(pattern, form=DOUBLE):
    """The two lines of --fields for a pattern, from its bit string."""
    sign, exponent_bits, fraction_bits = split_fields(pattern, form)
    exponent, fraction = int(exponent_bits, 2), int(fraction_bits, 2)
    scale = 2 ** form.fraction_bits
    if exponent == 2 ** form.exponent_bits - 1:
        if fraction == 0:
            value = f"infinity, (-1)^{sign} * infinity"
        else:
            value = "NaN, quiet" if (fraction_bits[0] == "1") != LEGACY_MIPS_NAN else "NaN, signalling"
    elif exponent != 0:
        value = (f"normal, (-1)^{sign} * {1 + fraction / scale:.{form.digits}g}"
                 f" * 2^({exponent} - {form.bias})")
    elif fraction != 0:
        value = f"subnormal, (-1)^{sign} * {fraction / scale:.{form.digits}g} * 2^(1 - {form.bias})"
    else:
        value = f"zero, (-1)^{sign} * 0"
    return (f"fields: sign {sign}, exponent {exponent_bits}, fraction {fraction_bits}\n"
            f"value: {value}\n")


def number_of(pattern, form=DOUBLE):
    """The value of a pattern as a Python float (a float's widened)."""
    return struct.unpack("<" + form.struct_code, pattern.to_bytes(form.width // 8, "little"))[0]


def readings(pattern, form=DOUBLE):
    """The integer and the floating member read from storage that holds the
    pattern, as the program writes them with %d and %f."""
    stored = pattern.to_bytes(form.width // 8, BYTE_ORDER)
    integer = int.from_bytes(stored[:4], BYTE_ORDER, signed=True)
    number = number_of(pattern, form)
    sign = "-" if pattern >> (form.width - 1) else ""
    if math.isnan(number):
        # mingw-w64's printf writes a NaN without its sign; the fields line
        # still shows it. Some FPUs (MIPS's in its older encoding, RISC-V's)
        # widen every float NaN to their one default NaN, sign clear, before
        # %f sees it.
        plain = C_LIBRARY == "mingw-w64" or (form is FLOAT and FLOAT_NAN_WIDENS_TO_DEFAULT)
        return integer, ("" if plain else sign) + "nan"
    if math.isinf(number):
        return integer, sign + "inf"
    return integer, f"{number:f}"


def value_of(pattern, form=DOUBLE):
    """The exact value of a finite pattern, as a Fraction, and whether its
    sign is negative (for the zeros)."""
    sign, exponent_bits, fraction_bits = split_fields(pattern, form)
    exponent, fraction = int(exponent_bits, 2), int(fraction_bits, 2)
    significand = fraction + (2 ** form.fraction_bits if exponent else 0)
    spacing = max(exponent, 1) - form.bias - form.fraction_bits
    value = fractions.Fraction(significand) * fractions.Fraction(2) ** spacing
    return (-value if sign == "1" else value), sign == "1"


def nearest(value, negative, form=DOUBLE):
    """The pattern of the format nearest to the Fraction, ties to even, with
    its subnormal numbers; None where it rounds past the largest finite."""
    sign = 1 << (form.width - 1) if negative else 0
    magnitude = abs(value)
    if magnitude == 0:
        return sign
    least = 1 - form.bias - form.fraction_bits  # the exponent of the smallest subnormal
    top = magnitude.numerator.bit_length() - magnitude.denominator.bit_length()
    if fractions.Fraction(2) ** top > magnitude:
        top -= 1
    unit = max(top - form.fraction_bits, least)
    scaled = magnitude / fractions.Fraction(2) ** unit
    kept, rest = divmod(scaled.numerator, scaled.denominator)
    if 2 * rest > scaled.denominator or (2 * rest == scaled.denominator and kept % 2 == 1):
        kept += 1
    # kept * 2^unit, as fields: an exponent field of unit - least + 1 where
    # kept has the leading bit, which may carry into the next binade.
    if kept >> form.fraction_bits == 0:
        return sign | kept
    while kept >> (form.fraction_bits + 1):
        kept >>= 1
        unit += 1
    biased = unit - least + 1
    if biased >= 2 ** form.exponent_bits - 1:
        return None
    return sign | biased << form.fraction_bits | kept & (2 ** form.fraction_bits - 1)


def shortest(pattern, form=DOUBLE):
    """'%.{N}g' with the least N that reads back to the pattern: the digits
    rounded from the exact value by Python, read back by the model."""
    number = number_of(pattern, form)
    for digits in range(1, form.digits + 1):
        text = f"{number:.{digits}g}"
        value = fractions.Fraction(text)
        if nearest(value, text.startswith("-"), form) == pattern:
            return text
    raise AssertionError(f"no decimal reads back to {pattern:#x}")


def neighbours_line(pattern, form=DOUBLE):
    """The values just below and above: Python's math.nextafter for a
    double; for a float, the patterns one step apart in the order of their
    values."""
    number = number_of(pattern, form)

    def written(neighbour):
        neighbour_number = number_of(neighbour, form)
        if math.isinf(neighbour_number):
            return "infinity" if neighbour_number > 0 else "-infinity"
        return shortest(neighbour, form)
    if form is DOUBLE:
        below = struct.unpack("<Q", struct.pack("<d", math.nextafter(number, -math.inf)))[0]
        above = struct.unpack("<Q", struct.pack("<d", math.nextafter(number, math.inf)))[0]
    else:
        # A float's patterns in the order of their values: the magnitude,
        # negated where the sign is set, so that -0 and +0 share rank 0.
        magnitude_bits = form.width - 1
        negative = pattern >> magnitude_bits == 1
        rank = pattern & (2 ** magnitude_bits - 1)
        rank = -rank if negative else rank

        def pattern_at(at):
            return 1 << magnitude_bits | -at if at < 0 else at
        below = pattern_at(rank - 1)
        above = pattern_at(rank + 1)
    return f"neighbours: {written(below)} and {written(above)}\n"


def scientific(value):
    """A Fraction with a finite decimal expansion, every digit of it, in
    %e's form: 5.5e-18, -1e+02; 0 for zero."""
    if value == 0:
        return "0"
    sign = "-" if value < 0 else ""
    magnitude = abs(value)
    exponent = 0
    while magnitude.denominator != 1 or magnitude.numerator % 10 == 0:
        if magnitude.denominator != 1:
            magnitude *= 10
            exponent -= 1
        else:
            magnitude /= 10
            exponent += 1
    digits = str(magnitude.numerator)
    exponent += len(digits) - 1
    mantissa = digits[0] + ("." + digits[1:] if len(digits) > 1 else "")
    return f"{sign}{mantissa}e{'-' if exponent < 0 else '+'}{abs(exponent):02d}"


def hexadecimal(value):
    """A dyadic Fraction as glibc's %a writes it, every digit: 0x1.8p-152."""
    if value == 0:
        return "0"
    sign = "-" if value < 0 else ""
    magnitude = abs(value)
    exponent = magnitude.numerator.bit_length() - magnitude.denominator.bit_length()
    if fractions.Fraction(2) ** exponent > magnitude:
        exponent -= 1
    rest = magnitude / fractions.Fraction(2) ** exponent - 1  # in [0, 1)
    digits = ""
    while rest:
        rest *= 16
        digit = int(rest)
        digits += "0123456789abcdef"[digit]
        rest -= digit
    point = "." + digits if digits else ""
    return f"{sign}0x1{point}p{'-' if exponent < 0 else '+'}{abs(exponent)}"


HEXADECIMAL_LITERAL = re.compile(r"([+-]?)0[xX]([0-9a-fA-F]*)(?:\.([0-9a-fA-F]*))?(?:[pP]([+-]?[0-9]+))?")


def typed_value(typed):
    """The exact value of a finite number as typed, and whether it was
    hexadecimal."""
    literal = HEXADECIMAL_LITERAL.fullmatch(typed)
    if literal is None:
        return fractions.Fraction(typed), False
    sign, whole, fraction, power = literal.groups()
    fraction = fraction or ""
    value = (fractions.Fraction(int((whole or "0") + fraction, 16), 16 ** len(fraction))
             * fractions.Fraction(2) ** int(power or "0"))
    return (-value if sign == "-" else value), True


def error_line(pattern, typed, form=DOUBLE):
    """stored - typed, exactly: in decimal for a decimal, in hexadecimal for a
    hexadecimal literal."""
    stored, _ = value_of(pattern, form)
    value, hexadecimal_typed = typed_value(typed)
    error = stored - value
    return f"error: stored - typed = {hexadecimal(error) if hexadecimal_typed else scientific(error)}\n"


def exact_lines(pattern, form=DOUBLE, typed=None):
    """The lines of --exact, the digits worked out with Python's decimal
    from the fields: the significand times 2^K, K the spacing's exponent;
    the hex line; the shortest decimal and the neighbours; and, where a
    number was typed, the error of its conversion."""
    sign, exponent_bits, fraction_bits = split_fields(pattern, form)
    exponent, fraction = int(exponent_bits, 2), int(fraction_bits, 2)
    hex_line = f"hex: 0x{pattern:0{form.width // 4}X}\n"
    if exponent == 2 ** form.exponent_bits - 1:
        return "exact: none, not a finite number\n" + hex_line
    significand = fraction + (2 ** form.fraction_bits if exponent else 0)
    spacing = max(exponent, 1) - form.bias - form.fraction_bits
    with decimal.localcontext() as context:
        context.prec = 2000  # more than the 767 significant digits of the longest
        context.traps[decimal.Inexact] = True
        value = decimal.Decimal(significand) * decimal.Decimal(2) ** spacing
        if sign == "1":
            value = value.copy_negate()
        digits = format(value.normalize(), "f")
    lines = (f"exact: {digits}\nulp: 2^{spacing} = {2.0 ** spacing:.{form.digits}g}\n" + hex_line
             + f"shortest: {shortest(pattern, form)}\n" + neighbours_line(pattern, form))
    if typed is not None:
        lines += error_line(pattern, typed, form)
    return lines


def integer_store(integer, form=DOUBLE):
    """The pattern after the integer's store into storage cleared to zero."""
    word = integer % 2 ** 32
    return word if BYTE_ORDER == "little" or form is FLOAT else word << 32


def bytes_line(pattern, form=DOUBLE):
    stored = pattern.to_bytes(form.width // 8, BYTE_ORDER)
    return "bytes:" + "".join(f" {byte:02X}" for byte in stored) + "\n"


def union_output(integer, pattern, form=DOUBLE, shown=("fields",), typed=None):
    """The whole output of unionview INTEGER FLOATING, where FLOATING has the
    pattern, with the lines that the options named in shown add; typed is
    FLOATING as typed, for --exact's error line."""
    def block(caption, stored, typed):
        integer_reading, floating_reading = readings(stored, form)
        lines = (f"Put a value in the {caption} member\nand print both members.\n"
                 f"int:   {integer_reading}\n{form.name}:\n{floating_reading}\n")
        if "bytes" in shown:
            lines += bytes_line(stored, form)
        if "fields" in shown:
            lines += fields_lines(stored, form)
        if "exact" in shown:
            lines += exact_lines(stored, form, typed)
        return lines
    return (block("integer", integer_store(integer, form), None) + "\n"
            + block("floating", pattern, typed)).encode()


class UnionFields(unittest.TestCase):
    """--fields after each store, for doubles of every class and for what an
    integer's store leaves, on the target's byte order."""

    def check(self, arguments, expected):
        result = run("unionview", arguments)
        self.assertEqual(result.stdout, expected)
        self.assertEqual(result.stderr, b"")
        self.assertEqual(result.returncode, 0)

    def test_doubles_of_every_class(self):
        for operand, pattern, value_line in DOUBLES:
            with self.subTest(operand=operand):
                expected = union_output(0, pattern)
                self.assertTrue(expected.endswith(f"\n{value_line}\n".encode()))
                self.check(["--fields", "--", "0", operand], expected)

    def test_what_the_integer_store_leaves(self):
        for integer in INTEGERS:
            with self.subTest(integer=integer):
                self.check(["--fields", str(integer)], union_output(integer, 0x4059_0000_0000_0000))
