"""unionview --long-double: the union of an int and the machine's long double
(x87 extended in 16 or 12 bytes, binary128 of either byte order, IBM's
double-double, or a double), against a model written here from each format's
layout with Python's fractions: the readings, the bytes, the fields and the
value they make, every digit, the spacing, the pattern, the shortest decimal
that reads back and the neighbours, for patterns stored with --pattern and
for numbers typed.

Which format the target has is read from the program's format line, and
checked against what is known of the target (its C library, its byte order,
the emulator that runs it)."""

import fractions
import platform
import random
import re
import sys
import typing
import unittest

from end_to_end.common import (BYTE_ORDER, GOLDEN_DIR, UNDER_VALGRIND, WASI, WINDOWS, WRAPPER, run,
                               run_all)
from end_to_end.union_fields import LEGACY_MIPS_NAN, scientific

Fraction = fractions.Fraction

# The x87's and binary128's exact decimals run to 16,500 digits, more than
# Python 3.11 lets an integer be written in by default.
if hasattr(sys, "set_int_max_str_digits"):
    sys.set_int_max_str_digits(0)


class Format(typing.NamedTuple):
    """A long double's format, as the machine lays it out."""
    name: str  # what the format line names
    kind: str  # x87, ieee or double-double
    size: int  # sizeof(long double)
    exponent_bits: int
    fraction_bits: int  # the stored fraction, the x87's integer bit left out
    digits: int  # %.*Lg's precision for the significand and the spacing
    golden: str  # the golden file's name
    byte_order: str = "little"

    @property
    def value_bits(self):
        return 128 if self.kind == "double-double" else (
            1 + self.exponent_bits + self.fraction_bits + (self.kind == "x87"))

    @property
    def bias(self):
        return 2 ** (self.exponent_bits - 1) - 1


X87_16 = Format("x87 extended (80 bits in 16 bytes)", "x87", 16, 15, 63, 21,
                "unionview_long_double_x87_16_bytes")
X87_12 = Format("x87 extended (80 bits in 12 bytes)", "x87", 12, 15, 63, 21,
                "unionview_long_double_x87_12_bytes")
BINARY128 = Format("binary128", "ieee", 16, 15, 112, 36, "unionview_long_double_binary128")
BINARY128_BIG_ENDIAN = Format("binary128", "ieee", 16, 15, 112, 36,
                              "unionview_long_double_binary128_big_endian", "big")
DOUBLE_DOUBLE = Format("double-double", "double-double", 16, 11, 52, 17,
                       "unionview_long_double_double_double")
BINARY64 = Format("binary64 (long double is double here)", "ieee", 8, 11, 52, 17,
                  "unionview_long_double_binary64")
DOUBLE = Format("double", "ieee", 8, 11, 52, 17, "")  # a double-double's halves
# Every format that a golden file shows.
EVERY_FORMAT = (X87_16, X87_12, BINARY128, BINARY128_BIG_ENDIAN, DOUBLE_DOUBLE, BINARY64)
# The target's, by the name that the format line gives: binary128 and a
# double-sized long double follow the target's byte order.
FORMATS = {form.name: form for form in EVERY_FORMAT
           if form.byte_order == BYTE_ORDER or form.kind != "ieee"}

# What each machine's long double is, by the emulator that runs its programs
# (qemu-CPU), or by this machine where none does.
FORMAT_OF_CPU = {"x86_64": X87_16, "i386": X87_12, "aarch64": BINARY128, "riscv64": BINARY128,
                 "mips64el": BINARY128, "s390x": BINARY128_BIG_ENDIAN, "ppc64le": DOUBLE_DOUBLE,
                 "arm": BINARY64}


def known_format():
    """The format that the target is known to have, or None. Under
    valgrind, the programs are this machine's."""
    if WINDOWS:
        return X87_16
    if WASI:
        return BINARY128
    emulator = re.fullmatch(r"(?:.*/)?qemu-(\w+)", WRAPPER[0]) if WRAPPER else None
    return FORMAT_OF_CPU.get(emulator.group(1) if emulator else platform.machine())


# valgrind computes the x87's long double as a double: its readings, value,
# exact and neighbouring lines are not the machine's there. Under valgrind
# those lines are left out for an x87; the bits' lines, and what memcheck
# finds, stay checked.

COMPUTED_LINE = re.compile(r"(value|exact|ulp|shortest|neighbours): ")


def as_checked(form, expected, got):
    """The expected text as it is checked on the target: under valgrind, for
    an x87, with got's lines in place of those that the long double's
    arithmetic gives (the reading and the computed lines)."""
    if not (UNDER_VALGRIND and form.kind == "x87"):
        return expected
    lines, got_lines = expected.split("\n"), got.split("\n")
    if len(lines) != len(got_lines):
        return expected
    return "\n".join(
        got_line if COMPUTED_LINE.match(line) or (i > 0 and lines[i - 1] == "long double:")
        else line for i, (line, got_line) in enumerate(zip(lines, got_lines)))


def program_format():
    result = run("unionview", ["--long-double", "--fields"])
    named = re.findall(rb"^format: (.*)$", result.stdout, re.MULTILINE)
    if result.returncode != 0 or len(named) != 2 or named[0] != named[1]:
        raise AssertionError(f"no format line in {result.stdout!r}")
    return FORMATS[named[0].decode()]


# Exact arithmetic.

def power(exponent):
    return Fraction(2) ** exponent


def half_even(value):
    """The integer nearest the fraction, ties to the even one."""
    return round(value)


def decimal_exponent(magnitude):
    """X with 10^X <= magnitude < 10^(X+1), for magnitude > 0."""
    exponent = len(str(magnitude.numerator)) - len(str(magnitude.denominator))
    while Fraction(10) ** exponent > magnitude:
        exponent -= 1
    while Fraction(10) ** (exponent + 1) <= magnitude:
        exponent += 1
    return exponent


def printf_g(value, precision, negative=None):
    """C's %.{precision}g of the exact value, correctly rounded, ties to
    even; negative gives a zero's sign."""
    negative = value < 0 if negative is None else negative
    sign = "-" if negative else ""
    magnitude = abs(value)
    if magnitude == 0:
        return sign + "0"
    exponent = decimal_exponent(magnitude)
    digits = half_even(magnitude / Fraction(10) ** (exponent - precision + 1))
    if digits == 10 ** precision:
        digits //= 10
        exponent += 1
    text = str(digits)
    if -4 <= exponent < precision:
        point = exponent + 1  # digits before the point
        if point <= 0:
            whole, part = "0", "0" * -point + text
        else:
            whole, part = text[:point], text[point:]
        part = part.rstrip("0")
        return sign + whole + ("." + part if part else "")
    part = text[1:].rstrip("0")
    return f"{sign}{text[0]}{'.' + part if part else ''}e{exponent:+03d}"


def printf_f(value, negative):
    """C's %f (six fraction digits) of the exact value, ties to even."""
    scaled = half_even(abs(value) * 10 ** 6)
    return f"{'-' if negative else ''}{scaled // 10 ** 6}.{scaled % 10 ** 6:06d}"


def exact_digits(value, negative):
    """Every digit of a dyadic fraction's decimal, and no zero after the last
    digit that is not one."""
    magnitude = abs(value)
    whole, rest = divmod(magnitude.numerator, magnitude.denominator)
    text = str(whole)
    if rest:
        twos = magnitude.denominator.bit_length() - 1  # a power of two
        part = str(rest * 5 ** twos).rjust(twos, "0").rstrip("0")
        text += "." + part
    return ("-" if negative else "") + text


# The formats' grids: every finite value is m * 2^e, m below 2 to the
# significand's bits (the fraction's and one), e no less than the smallest
# subnormal's.

def least_exponent(form):
    """The exponent of the smallest subnormal number's only bit."""
    return 1 - form.bias - form.fraction_bits


def largest_finite(form):
    return (2 - power(-form.fraction_bits)) * power(form.bias)


def binary_exponent(magnitude):
    """B with 2^B <= magnitude < 2^(B+1), for magnitude > 0."""
    exponent = magnitude.numerator.bit_length() - magnitude.denominator.bit_length()
    while power(exponent) > magnitude:
        exponent -= 1
    while power(exponent + 1) <= magnitude:
        exponent += 1
    return exponent


def binade(form, magnitude):
    """The exponent of the binade that holds magnitude (> 0), the least
    normal one for the subnormals."""
    return max(binary_exponent(magnitude), 1 - form.bias)


def spacing(form, magnitude):
    """The distance from magnitude (at least 0) to the next value of the grid
    away from zero, as measured in its binade."""
    if magnitude == 0:
        return power(least_exponent(form))
    return power(binade(form, magnitude) - form.fraction_bits)


def rounded(form, value):
    """The value rounded to the grid, to nearest, ties to even; None past the
    largest finite value, where it rounds to an infinity."""
    magnitude = abs(value)
    if magnitude == 0:
        return Fraction(0)
    step = spacing(form, magnitude)
    nearest = half_even(magnitude / step) * step
    if nearest > largest_finite(form):
        return None
    return nearest if value > 0 else -nearest


def neighbour(form, value, negative, up):
    """The next value of the grid toward plus (up) or minus infinity, with
    its sign; None for an infinity."""
    if value == 0:
        return (power(least_exponent(form)), False) if up else (-power(least_exponent(form)), True)
    away = up != negative
    magnitude = abs(value)
    if away:
        nxt = magnitude + spacing(form, magnitude)
        if nxt > largest_finite(form):
            return None
    else:
        # Below a normal power of two, the spacing is the next binade's, half.
        step = spacing(form, magnitude)
        if magnitude.numerator == 1 and binary_exponent(magnitude) > 1 - form.bias:
            step /= 2
        nxt = magnitude - step
    return (-nxt if negative else nxt), negative


# Patterns: the value bits as one integer, most significant first.

def ieee_pattern(form, value, negative):
    """The pattern of a finite value of the grid (the x87's with its integer
    bit)."""
    magnitude = abs(value)
    sign = int(negative) << (form.value_bits - 1)
    if magnitude == 0:
        return sign
    significand = magnitude / spacing(form, magnitude)
    assert significand.denominator == 1
    normal = significand >= 2 ** form.fraction_bits
    exponent = binade(form, magnitude) + form.bias if normal else 0
    if form.kind == "x87":
        return sign | exponent << 64 | int(significand)
    return sign | exponent << form.fraction_bits | int(significand) % 2 ** form.fraction_bits


class Decoded(typing.NamedTuple):
    kind: str  # the value line's class
    negative: bool
    value: typing.Optional[Fraction]  # None for an infinity, a NaN, an invalid x87 encoding
    exponent: int = 0  # the field
    significand: Fraction = Fraction(0)  # 1.F, or 0.F for a subnormal


def decode(form, pattern):
    """A pattern of an IEEE or x87 format (not a double-double)."""
    negative = bool(pattern >> (form.value_bits - 1))
    exponent = pattern >> (form.value_bits - 1 - form.exponent_bits) & (2 ** form.exponent_bits - 1)
    fraction = pattern % 2 ** form.fraction_bits
    all_ones = exponent == 2 ** form.exponent_bits - 1
    if form.kind == "x87":
        if exponent != 0 and not pattern >> 63 & 1:
            kind = ("unnormal" if not all_ones else "pseudo-NaN" if fraction
                    else "pseudo-infinity")
            return Decoded(kind, negative, None, exponent)
    if all_ones:
        if fraction == 0:
            return Decoded("infinity", negative, None, exponent)
        top = fraction >> (form.fraction_bits - 1)
        quiet = top == (0 if LEGACY_MIPS_NAN and form.kind == "ieee" else 1)
        return Decoded("NaN, quiet" if quiet else "NaN, signalling", negative, None, exponent)
    if form.kind == "x87" and exponent == 0 and pattern >> 63 & 1:
        significand = 1 + Fraction(fraction, 2 ** 63)
        kind = "pseudo-denormal"
    elif exponent == 0:
        significand = Fraction(fraction, 2 ** form.fraction_bits)
        kind = "subnormal" if fraction else "zero"
    else:
        significand = 1 + Fraction(fraction, 2 ** form.fraction_bits)
        kind = "normal"
    value = significand * power(max(exponent, 1) - form.bias)
    return Decoded(kind, negative, -value if negative else value, exponent, significand)


def split_double_double(pattern):
    return pattern >> 64, pattern % 2 ** 64


def double_double_value(pattern):
    """(high, low) decoded as doubles."""
    high, low = split_double_double(pattern)
    return decode(DOUBLE, high), decode(DOUBLE, low)


def reading_of_text(form, text):
    """The pattern that strtold makes of a decimal (correctly rounded), as the
    tests' model: for a double-double, the number rounded to 106 bits, then
    its nearest double and the double nearest what remains. None where the
    model cannot tell (an overflow; a double-double's tie)."""
    value = Fraction(text)
    negative = text.startswith("-")
    if form.kind != "double-double":
        nearest = rounded(form, value)
        return None if nearest is None else ieee_pattern(form, nearest, negative)
    if value == 0:
        return ieee_pattern(DOUBLE, value, negative) << 64
    # Below 2^-968 the low double has too few bits: the grid there is that
    # of the smallest subnormal double.
    step = max(power(binary_exponent(abs(value)) - 105), power(-1074))
    whole = half_even(value / step) * step
    high = rounded(DOUBLE, whole)
    if high is None or abs(whole - high) * 2 == spacing(DOUBLE, abs(high)):
        return None
    low = whole - high
    if rounded(DOUBLE, low) != low:
        return None
    return ieee_pattern(DOUBLE, high, negative) << 64 | ieee_pattern(DOUBLE, low, low < 0)


def double_double_sum(pattern):
    """A finite double-double's value and its sign: the sum's, or the high
    double's where the sum is 0."""
    high, low = double_double_value(pattern)
    value = high.value + low.value
    return value, value < 0 if value else high.negative


def readable_pair(pattern):
    """Whether a reading makes the double-double: that of its own exact
    decimal."""
    text = exact_digits(*double_double_sum(pattern))
    return reading_of_text(DOUBLE_DOUBLE, text) == pattern


def canonical(form, pattern):
    """The pattern that a value reads back to: a pseudo-denormal's is the
    normal number of the same value."""
    decoded = decode(form, pattern) if form.kind != "double-double" else None
    if decoded and decoded.kind == "pseudo-denormal":
        return ieee_pattern(form, decoded.value, decoded.negative)
    return pattern


def shortest(form, value, negative, pattern):
    """%.{N}Lg with the least N whose text strtold reads back to the
    pattern; None where none of up to the most digits tried does."""
    most = 36 if form.kind == "double-double" else form.digits
    for digits in range(1, most + 1):
        text = printf_g(value, digits, negative)
        if reading_of_text(form, text) == pattern:
            return text
    return None


# Lines.

def bits_of(pattern, lowest, count):
    return format(pattern >> lowest & (2 ** count - 1), f"0{count}b")


def field_line(name, pattern, lowest, count):
    """A field's line; past 64 bits the rest on a line of its own, under
    the first ones."""
    first = min(count, 64)
    line = f"{name}: {bits_of(pattern, lowest + count - first, first)}\n"
    if count > first:
        line += " " * (len(name) + 2) + bits_of(pattern, lowest, count - first) + "\n"
    return line


def cut_at_80(first, rest, indent):
    """first and rest on one line after a blank, or, where that would pass
    80 columns, rest on a line of its own after indent blanks."""
    if len(first) + 1 + len(rest) <= 80:
        return f"{first} {rest}\n"
    return f"{first}\n{' ' * indent}{rest}\n"


def value_line(form, decoded):
    sign = int(decoded.negative)
    if decoded.kind == "zero":
        return f"value: zero, (-1)^{sign} * 0\n"
    if decoded.kind == "infinity":
        return f"value: infinity, (-1)^{sign} * infinity\n"
    if decoded.kind.startswith("NaN"):
        return f"value: {decoded.kind}\n"
    if decoded.value is None:
        return f"value: {decoded.kind}, an invalid operand to the x87\n"
    significand = printf_g(decoded.significand, form.digits)
    if decoded.kind == "normal":
        return cut_at_80(f"value: normal, (-1)^{sign} * {significand}",
                         f"* 2^({decoded.exponent} - {form.bias})", len("value: "))
    read_as = "pseudo-denormal, read as" if decoded.kind == "pseudo-denormal" else "subnormal,"
    return cut_at_80(f"value: {read_as} (-1)^{sign} * {significand}", f"* 2^(1 - {form.bias})",
                     len("value: "))


def fields_lines(form, pattern):
    lines = f"format: {form.name}\n"
    if form.kind == "double-double":
        high, low = split_double_double(pattern)
        for name, half in (("high", high), ("low", low)):
            lines += (field_line(f"{name} sign", half, 63, 1)
                      + field_line(f"{name} exponent", half, 52, 11)
                      + field_line(f"{name} fraction", half, 0, 52))
        high_value, low_value = double_double_value(pattern)
        if high_value.value is None:
            return lines + value_line(DOUBLE, high_value)
        return lines + (f"value: {high_value.kind}, high + low = "
                        f"{printf_g(high_value.value, 17, high_value.negative)} + "
                        f"{printf_g(low_value.value, 17, low_value.negative)}\n")
    exponent_at = form.value_bits - 1 - form.exponent_bits
    lines += field_line("sign", pattern, form.value_bits - 1, 1)
    lines += field_line("exponent", pattern, exponent_at, form.exponent_bits)
    if form.kind == "x87":
        lines += field_line("integer bit", pattern, 63, 1)
    lines += field_line("fraction", pattern, 0, form.fraction_bits)
    if form.kind == "x87":
        lines += f"padding: bytes 10 to {form.size - 1}, no part of the value\n"
    return lines + value_line(form, decode(form, pattern))


def hex_line(form, pattern):
    return f"hex: 0x{pattern:0{form.value_bits // 4}X}\n"


# A line that the checks leave out: the C library's own reading of a
# double-double that no reading makes.
UNCHECKED = "\0unchecked\n"


def with_unchecked_lines(expected, got):
    """The expected text with each unchecked line replaced by the line that
    stands there in got, where the rest matches up to it."""
    pieces = expected.split(UNCHECKED)
    done, at = pieces[0], len(pieces[0])
    for piece in pieces[1:]:
        end = got.find("\n", at) + 1
        if not got.startswith(done) or end == 0:
            return expected
        done += got[at:end] + piece
        at = len(done)
    return done


def exact_lines(form, pattern):
    if form.kind == "double-double":
        high, low = double_double_value(pattern)
        if high.value is None:
            return "exact: none, not a finite number\n" + hex_line(form, pattern)
        value, negative = double_double_sum(pattern)
        low_spacing = max(low.exponent, 1) - 1023 - 52
        text = shortest(form, value, negative, pattern)
        return (f"exact: {exact_digits(value, negative)}\n"
                f"ulp: 2^{low_spacing} = {printf_g(power(low_spacing), 17)}, "
                "that of the low double\n"
                + hex_line(form, pattern)
                + (f"shortest: {text}\n" if text is not None
                   else "shortest: none of up to 36 digits reads back to these two doubles\n")
                + "neighbours: none, a double-double's values lie on no fixed grid\n")
    decoded = decode(form, pattern)
    if decoded.value is None:
        invalid = decoded.kind in ("unnormal", "pseudo-infinity", "pseudo-NaN")
        cause = "the x87 computes with no such value" if invalid else "not a finite number"
        return f"exact: none, {cause}\n" + hex_line(form, pattern)
    value, negative = decoded.value, decoded.negative
    ulp = max(decoded.exponent, 1) - form.bias - form.fraction_bits
    read_back = canonical(form, pattern)
    around = []
    for up in (False, True):
        nxt = neighbour(form, value, negative, up)
        if nxt is None:
            around.append("infinity" if up else "-infinity")
        else:
            around.append(shortest(form, nxt[0], nxt[1], ieee_pattern(form, *nxt)))
    return (f"exact: {exact_digits(value, negative)}\n"
            f"ulp: 2^{ulp} = {printf_g(power(ulp), form.digits)}\n"
            + hex_line(form, pattern)
            + f"shortest: {shortest(form, value, negative, read_back)}\n"
            + cut_at_80(f"neighbours: {around[0]} and", around[1], len("neighbours: ")))


def storage_of(form, pattern):
    """The union's bytes in address order, padding zero."""
    if form.kind == "x87":
        return ((pattern % 2 ** 64).to_bytes(8, "little") + (pattern >> 64).to_bytes(2, "little")
                + bytes(form.size - 10))
    if form.kind == "double-double":  # the high double first, each little-endian
        high, low = split_double_double(pattern)
        return high.to_bytes(8, "little") + low.to_bytes(8, "little")
    return pattern.to_bytes(form.size, form.byte_order)


def pattern_of(form, storage):
    if form.kind == "x87":
        return int.from_bytes(storage[8:10], "little") << 64 | int.from_bytes(storage[:8], "little")
    if form.kind == "double-double":
        return int.from_bytes(storage[:8], "little") << 64 | int.from_bytes(storage[8:], "little")
    return int.from_bytes(storage, form.byte_order)


def floating_reading(form, pattern):
    """%Lf of the member. An invalid x87 encoding is read as the C library
    reads it: glibc's printf calls each a NaN; mingw-w64's takes an unnormal's
    bits as they are, a pseudo-infinity as an infinity, a pseudo-NaN as a
    NaN. mingw-w64 writes a NaN with no sign."""
    if form.kind == "double-double":
        decoded, low = double_double_value(pattern)
        if decoded.value is not None and not readable_pair(pattern):
            # glibc's printf takes 106 bits of a pair, in its own way: where
            # no reading makes the pair, what it shows is its own.
            return UNCHECKED[:-1]
        value = None if decoded.value is None else decoded.value + low.value
    else:
        decoded = decode(form, pattern)
        value = decoded.value
    sign = "-" if decoded.negative else ""
    kind = decoded.kind
    if WINDOWS and kind == "unnormal":
        value = Fraction(pattern % 2 ** 64, 2 ** 63) * power(decoded.exponent - form.bias)
    elif WINDOWS and kind == "pseudo-infinity":
        kind = "infinity"
    if value is not None:
        return printf_f(value, decoded.negative)
    if kind == "infinity":
        return sign + "inf"
    return ("" if WINDOWS else sign) + "nan"


def block(form, caption, pattern, shown):
    storage = storage_of(form, pattern)
    integer = int.from_bytes(storage[:4], form.byte_order, signed=True)
    text = (f"Put a value in the {caption} member\nand print both members.\nint:   {integer}\n"
            f"long double:\n{floating_reading(form, pattern)}\n")
    if "bytes" in shown:
        text += "bytes:" + "".join(f" {byte:02X}" for byte in storage) + "\n"
    if "fields" in shown:
        text += fields_lines(form, pattern)
    if "exact" in shown:
        text += exact_lines(form, pattern)
    return text


def integer_store(form, integer):
    """The pattern after the integer's store into cleared storage."""
    storage = (integer % 2 ** 32).to_bytes(4, form.byte_order) + bytes(form.size - 4)
    return pattern_of(form, storage)


def stored_value(form, pattern):
    if form.kind == "double-double":
        high, low = double_double_value(pattern)
        return high.value + low.value
    return decode(form, pattern).value


def union_output(form, integer, pattern, shown=("bytes", "fields", "exact"), typed=None):
    """The whole output of unionview --long-double for the integer and a
    floating store that leaves the pattern; with a decimal typed, its error
    line, every digit of stored - typed."""
    text = (block(form, "integer", integer_store(form, integer), shown) + "\n"
            + block(form, "floating", pattern, shown))
    if typed is not None and "exact" in shown:
        text += ("error: stored - typed = "
                 f"{scientific(stored_value(form, pattern) - Fraction(typed))}\n")
    return text


# Cases: the edges of every class, as patterns, by format.

def edges(form):
    """(what the pattern is, the pattern) for each edge of each class."""
    top = 1 << (form.value_bits - 1)
    if form.kind == "double-double":
        one = 0x3FF0_0000_0000_0000
        return [
            ("zero", 0),
            ("minus zero", top),
            ("one", one << 64),
            ("minus one", (one | 1 << 63) << 64),
            # 0.1 as strtold makes it: the low double holds what the high
            # one leaves.
            ("a tenth", reading_of_text(form, "0.1")),
            # 1 + 2^-105: the last bit of 106 that lie together.
            ("one and the least low part", one << 64 | 0x3960_0000_0000_0000),
            # 1 - 2^-106 written as 1 and a negative low part.
            ("one less its half ulp", one << 64 | 0xB950_0000_0000_0000),
            # A low part far below the high one: no decimal of 36 digits
            # reads back to it.
            ("one and a subnormal", one << 64 | 1),
            # A low part above half the high one's spacing: no reading makes it.
            ("one and one", one << 64 | one),
            ("the smallest subnormal", 1 << 64),
            # The largest value of 106 bits that lie together.
            ("the largest normal", 0x7FEF_FFFF_FFFF_FFFF << 64 | 0x7C8F_FFFF_FFFF_FFFE),
            ("infinity", 0x7FF0_0000_0000_0000 << 64),
            ("minus infinity", 0xFFF0_0000_0000_0000 << 64),
            ("a quiet NaN", 0x7FF8_0000_0000_0000 << 64),
            ("a signalling NaN", 0x7FF0_0000_0000_0001 << 64),
        ]
    exponent_at = form.value_bits - 1 - form.exponent_bits
    all_ones = (2 ** form.exponent_bits - 1) << exponent_at
    integer_bit = 1 << 63 if form.kind == "x87" else 0
    fraction_top = 1 << (form.fraction_bits - 1)
    fraction_all = 2 ** form.fraction_bits - 1
    one = form.bias << exponent_at | integer_bit
    largest = all_ones - (1 << exponent_at) | integer_bit | fraction_all
    cases = [
        ("zero", 0),
        ("minus zero", top),
        ("the smallest subnormal", 1),
        ("minus the smallest subnormal", top | 1),
        ("the largest subnormal", fraction_all),
        ("the smallest normal", 1 << exponent_at | integer_bit),
        ("minus the smallest normal", top | 1 << exponent_at | integer_bit),
        ("the largest normal", largest),
        ("minus the largest normal", top | largest),
        ("one", one),
        ("just above one", one + 1),
        ("just below one", one - (1 << exponent_at) | integer_bit | fraction_all),
        ("minus one", top | one),
        ("a hundred", (form.bias + 6) << exponent_at | integer_bit | 9 << (form.fraction_bits - 4)),
        ("infinity", all_ones | integer_bit),
        ("minus infinity", top | all_ones | integer_bit),
        ("NaN, top fraction bit set", all_ones | integer_bit | fraction_top),
        ("NaN, top fraction bit set, minus", top | all_ones | integer_bit | fraction_top),
        ("NaN, top fraction bit clear", all_ones | integer_bit | 1),
        ("NaN, top fraction bit clear, rest set", all_ones | integer_bit | fraction_all >> 1),
        ("NaN, every fraction bit set", all_ones | integer_bit | fraction_all),
    ]
    if form.kind == "x87":
        cases += [
            ("the smallest pseudo-denormal", integer_bit),
            ("a pseudo-denormal", integer_bit | 0x1234_5678_9ABC_DEF1),
            ("the largest pseudo-denormal, minus", top | integer_bit | fraction_all),
            ("an unnormal", one ^ integer_bit | fraction_top | 1),
            ("an unnormal, no significand", one ^ integer_bit),
            ("the largest unnormal", all_ones - (1 << exponent_at) | fraction_all),
            ("the smallest unnormal, minus", top | 1 << exponent_at | 1),
            ("a pseudo-infinity", all_ones),
            ("a pseudo-infinity, minus", top | all_ones),
            ("a pseudo-NaN", all_ones | fraction_top),
            ("a pseudo-NaN, top fraction bit clear", top | all_ones | 1),
        ]
    return cases


# Random patterns, natively; a sample of them under an emulator or valgrind.
RANDOM_PATTERNS = 6 if WRAPPER else 40


def random_patterns(form, generator, count):
    """Random patterns: any bits (half of the x87's are unnormals); for a
    double-double, every other one a pair that a reading can make."""
    patterns = []
    for _ in range(count):
        bits = generator.getrandbits(form.value_bits)
        if form.kind == "double-double" and len(patterns) % 2 == 0:
            # 106 bits that lie together: a high double, and a low one of
            # at most half its spacing, whose last bit is the 106th; and
            # between these, any two doubles.
            exponent = generator.randrange(-900, 1000)
            high = (1 + Fraction(bits % 2 ** 52, 2 ** 52)) * power(exponent)
            low = generator.randrange(1, 2 ** 52) * power(exponent - 105)
            negative, low_negative = generator.getrandbits(1), generator.getrandbits(1)
            patterns.append(ieee_pattern(DOUBLE, high, negative) << 64
                            | ieee_pattern(DOUBLE, low, low_negative))
        else:
            patterns.append(bits)
    return patterns


# Decimals typed as LONG-DOUBLE, for every format: their patterns are the
# model's reading of them, or a refusal where that overflows.
TYPED = ["100", "0.1", "-2.5", "1e-4940", "-1e-4960", "3.3621031431120935063e-4932",
         "1.18973149535723176502e+4932", "1.2e4932", "1e300", "-1.8e308",
         "2.2250738585072014e-308", "4.9e-324", "0.333333333333333333333333333333333333333",
         "-0", "12345678901234567890123456789"]


class UnionLongDouble(unittest.TestCase):
    """--long-double: the machine's own format, its bytes, fields, value and
    exact lines after each store, for patterns of every class stored with
    --pattern, random ones, and decimals typed."""

    form: Format

    @classmethod
    def setUpClass(cls):
        cls.form = program_format()

    def test_the_format_is_the_machines(self):
        known = known_format()
        if known is None:
            self.skipTest("the target's long double is not known here")
        self.assertEqual(self.form, known)

    def check_all(self, cases):
        """cases: (arguments, expected output)."""
        results = run_all([("unionview", arguments) for arguments, _ in cases])
        for (arguments, expected), result in zip(cases, results):
            with self.subTest(arguments=arguments):
                got = result.stdout.decode("ascii")
                expected = as_checked(self.form, with_unchecked_lines(expected, got), got)
                self.assertEqual(got, expected)
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)

    def test_edges_of_every_class(self):
        cases = [(["--long-double", "--bytes", "--fields", "--exact", "--pattern", "0",
                   f"0x{pattern:0{self.form.value_bits // 4}X}"],
                  union_output(self.form, 0, pattern)) for _, pattern in edges(self.form)]
        self.check_all(cases)

    def test_random_patterns(self):
        generator = random.Random(80)
        cases = [(["--long-double", "--bytes", "--fields", "--exact", "--pattern", "-7",
                   f"0x{pattern:0{self.form.value_bits // 4}x}"],
                  union_output(self.form, -7, pattern))
                 for pattern in random_patterns(self.form, generator, RANDOM_PATTERNS)]
        self.check_all(cases)

    def test_what_the_integer_store_leaves(self):
        integers = [100, 1, -1, 0x7FFF_0000, -2147483648, 0x3FFF_8000, 0x1234_5678]
        cases = [(["--long-double", "--bytes", "--fields", "--exact", str(integer)],
                  union_output(self.form, integer, reading_of_text(self.form, "100")))
                 for integer in integers]
        self.check_all(cases)

    def test_typed_decimals(self):
        if UNDER_VALGRIND and self.form.kind == "x87":
            self.skipTest("valgrind rounds the x87's long double that strtold returns to a double")
        patterns = [reading_of_text(self.form, text) for text in TYPED]
        cases = [(["--long-double", "--bytes", "--fields", "--exact", "--", "3", text],
                  union_output(self.form, 3, pattern, typed=text))
                 for text, pattern in zip(TYPED, patterns) if pattern is not None]
        self.check_all(cases)
        too_large = [text for text, pattern in zip(TYPED, patterns) if pattern is None]
        self.assertTrue(too_large)
        results = run_all([("unionview", ["--long-double", "--", "3", text]) for text in too_large])
        for text, result in zip(too_large, results):
            with self.subTest(text=text):
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr.decode("ascii"),
                                 f"unionview: '{text}' is out of range for a long double\n")
                self.assertEqual(result.returncode, 1)

    def test_refused_patterns(self):
        digits = self.form.value_bits // 4
        wrong = ["0x12", "0x" + "1" * (digits + 1), "0x" + "1" * (digits - 1),
                 "0x" + "1" * (digits - 1) + "g", "0x" + "1" * (digits - 1) + " ", "1" * digits,
                 "x" + "1" * digits, "0x", "", "+0x" + "1" * digits, "0x+" + "1" * (digits - 1),
                 "0x1p3", "1.5"]
        results = run_all([("unionview", ["--long-double", "--pattern", "0", operand])
                           for operand in wrong])
        for operand, result in zip(wrong, results):
            with self.subTest(operand=operand):
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr.decode("ascii"),
                                 f"unionview: '{operand}' is not a long double's pattern: "
                                 f"{digits} hexadecimal digits are wanted\n")
                self.assertEqual(result.returncode, 1)

    def test_float_and_long_double_together(self):
        for options in (["--float", "--long-double"], ["--long-double", "--bytes", "--float"]):
            with self.subTest(options=options):
                result = run("unionview", options)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr, b"unionview: --float and --long-double cannot be "
                                 b"given together\nTry 'unionview --help' for more information.\n")
                self.assertEqual(result.returncode, 2)


GOLDEN_OPTIONS = ["--long-double", "--bytes", "--fields", "--exact"]


def golden_path(form):
    return GOLDEN_DIR / f"{form.golden}.txt"


def golden_model(form):
    """What the golden file of the format holds, from the model: the
    built-in values, 100 and 100.0L."""
    return union_output(form, 100, reading_of_text(form, "100")).encode("ascii")


class UnionLongDoubleGolden(unittest.TestCase):
    """unionview --long-double with every detail, its built-in values, against
    the golden file of the target's format; and every format's golden file
    against the model, whichever the target."""

    def test_output_matches_the_formats_golden_file(self):
        form = program_format()
        result = run("unionview", GOLDEN_OPTIONS)
        expected = as_checked(form, golden_path(form).read_text("ascii"),
                              result.stdout.decode("ascii"))
        self.assertEqual(result.stdout.decode("ascii"), expected)
        self.assertEqual(result.stderr, b"")
        self.assertEqual(result.returncode, 0)

    def test_every_golden_file_is_the_models(self):
        for form in EVERY_FORMAT:
            with self.subTest(golden=form.golden):
                self.assertEqual(golden_path(form).read_bytes(), golden_model(form))
