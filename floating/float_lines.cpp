#include "float_lines.hpp"

#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "exact_decimal.hpp"
#include "float_value.hpp"
#include "line.hpp"
#include "long_double.hpp"
#include "output.hpp"

namespace {

// Bits lowest to lowest + count - 1 of high:low as 0 and 1, the most
// significant first.
void append_bits(Line& line, const WidePattern& pattern, unsigned lowest, unsigned count) {
  for (unsigned bit = lowest + count; bit > lowest; --bit) {
    const unsigned at = bit - 1U;
    const std::uint64_t word = at >= 64 ? pattern.high >> (at - 64) : pattern.low >> at;
    append(line, (word & 1U) != 0 ? '1' : '0');
  }
}

const char* sign_name(const DecodedValue& value) { return value.sign != 0 ? "1" : "0"; }

// The value line of the classes that no significand is written for; false
// for the others.
bool write_plain_value_line(const DecodedValue& value, const FloatFormat& format) {
  switch (value.value_class) {
    case ValueClass::zero:
      write_formatted("value: zero, (-1)^%s * 0\n", sign_name(value));
      return true;
    case ValueClass::infinity:
      write_formatted("value: infinity, (-1)^%s * infinity\n", sign_name(value));
      return true;
    case ValueClass::nan:
      write_formatted("value: NaN, %s\n", is_quiet(value, format) ? "quiet" : "signalling");
      return true;
    case ValueClass::unnormal:
      write_formatted("value: unnormal, an invalid operand to the x87\n");
      return true;
    case ValueClass::pseudo_infinity:
      write_formatted("value: pseudo-infinity, an invalid operand to the x87\n");
      return true;
    case ValueClass::pseudo_nan:
      write_formatted("value: pseudo-NaN, an invalid operand to the x87\n");
      return true;
    default:
      return false;
  }
}

// A float's or a double's two lines.
void write_short_fields(std::uint64_t pattern, const FloatFormat& format) {
  const DecodedValue value = decode({.high = 0, .low = pattern}, format);
  Line line;
  append(line, "fields: sign ");
  append(line, sign_name(value));
  append(line, ", exponent ");
  append_bits(line, {.high = 0, .low = value.exponent}, 0, format.exponent_bits);
  append(line, ", fraction ");
  append_bits(line, value.fraction, 0, format.fraction_bits);
  append(line, '\n');
  write_line(line);
  if (write_plain_value_line(value, format)) {
    return;
  }
  // F / 2^fraction_bits is exact in a double, as is adding the leading 1 of a
  // normal number: a float's significand has 24 bits, a double's 53.
  const double fraction_part = static_cast<double>(value.fraction.low) *
                               power_of_two(-static_cast<int>(format.fraction_bits));
  const int bias = format.exponent_bias;
  const int digits = format.distinct_digits;
  if (value.value_class == ValueClass::normal) {
    write_formatted("value: normal, (-1)^%s * %.*g * 2^(%u - %d)\n", sign_name(value), digits,
                    1.0 + fraction_part, value.exponent, bias);
  } else {
    write_formatted("value: subnormal, (-1)^%s * %.*g * 2^(1 - %d)\n", sign_name(value), digits,
                    fraction_part, bias);
  }
}

// One field of a long double on its line, "name: bits"; past 64 bits, the
// rest on a line of its own, under the first ones.
void write_field_line(const char* name, const WidePattern& pattern, unsigned lowest,
                      unsigned count) {
  const unsigned second = count > 64 ? count - 64 : 0;
  Line line;
  append(line, name);
  append(line, ": ");
  append_bits(line, pattern, lowest + second, count - second);
  append(line, '\n');
  write_line(line);
  if (second != 0) {
    Line rest;
    for (std::size_t blank = std::strlen(name) + 2; blank > 0; --blank) {
      append(rest, ' ');
    }
    append_bits(rest, pattern, lowest, second);
    append(rest, '\n');
    write_line(rest);
  }
}

// The significand of a long double of the machine's format, 1.F (0.F for a
// subnormal), made exactly: the pattern with the bias as its exponent is
// 1.F, and 1.F - 1 is exact.
long double significand_value(const DecodedValue& value, const FloatFormat& format) {
  const bool x87 = format.kind == FormatKind::x87_extended;
  const unsigned exponent_at = format.fraction_bits + (x87 ? 1U : 0U);
  WidePattern one_point_fraction = value.fraction;
  const auto bias = static_cast<std::uint64_t>(format.exponent_bias);
  if (exponent_at >= 64) {
    one_point_fraction.high |= bias << (exponent_at - 64);
  } else {
    one_point_fraction.low |= bias << exponent_at;
  }
  if (x87) {
    one_point_fraction.low |= std::uint64_t{1} << 63;
  }
  const long double one_point = long_double_of(one_point_fraction);
  return value.value_class == ValueClass::subnormal ? one_point - 1.0L : one_point;
}

// The widest line that the new lines take where they can be cut: the value
// line before its power of two, the neighbours line after its "and".
constexpr std::size_t most_columns = 80;

struct LineText {
  std::array<char, 128> characters{};
};

// The first part of a line, then the rest after a blank, or, where the two
// would pass most_columns, on a line of its own after indent blanks.
void write_cut_line(const LineText& first, const LineText& rest, int indent) {
  const std::size_t length =
      std::strlen(first.characters.data()) + 1 + std::strlen(rest.characters.data());
  if (length <= most_columns) {
    write_formatted("%s %s\n", first.characters.data(), rest.characters.data());
  } else {
    write_formatted("%s\n%*s%s\n", first.characters.data(), indent, "", rest.characters.data());
  }
}

void write_long_value_line(const DecodedValue& value, const FloatFormat& format) {
  if (write_plain_value_line(value, format)) {
    return;
  }
  const int digits = format.distinct_digits;
  const long double significand = significand_value(value, format);
  const char* name = value.value_class == ValueClass::normal            ? "normal,"
                     : value.value_class == ValueClass::pseudo_denormal ? "pseudo-denormal, read as"
                                                                        : "subnormal,";
  LineText first;
  std::snprintf(first.characters.data(), first.characters.size(), "value: %s (-1)^%s * %.*Lg", name,
                sign_name(value), digits, significand);
  LineText power;
  if (value.value_class == ValueClass::normal) {
    std::snprintf(power.characters.data(), power.characters.size(), "* 2^(%u - %d)", value.exponent,
                  format.exponent_bias);
  } else {
    std::snprintf(power.characters.data(), power.characters.size(), "* 2^(1 - %d)",
                  format.exponent_bias);
  }
  write_cut_line(first, power, static_cast<int>(std::strlen("value: ")));
}

// One IEEE or x87 long double's field lines, each name after the prefix.
void write_ieee_field_lines(const WidePattern& pattern, const FloatFormat& format) {
  const bool x87 = format.kind == FormatKind::x87_extended;
  const unsigned exponent_at = format.fraction_bits + (x87 ? 1U : 0U);
  write_field_line("sign", pattern, exponent_at + format.exponent_bits, 1);
  write_field_line("exponent", pattern, exponent_at, format.exponent_bits);
  if (x87) {
    write_field_line("integer bit", pattern, format.fraction_bits, 1);
  }
  write_field_line("fraction", pattern, 0, format.fraction_bits);
}

void write_long_double_fields(const WidePattern& pattern, const FloatFormat& format) {
  switch (format.kind) {
    case FormatKind::x87_extended: {
      write_formatted("format: x87 extended (80 bits in %zu bytes)\n", long_double_bytes);
      write_ieee_field_lines(pattern, format);
      write_formatted("padding: bytes 10 to %zu, no part of the value\n", long_double_bytes - 1U);
      write_long_value_line(decode(pattern, format), format);
      break;
    }
    case FormatKind::double_double: {
      write_formatted("format: double-double\n");
      const WidePattern high = {.high = 0, .low = pattern.high};
      const WidePattern low = {.high = 0, .low = pattern.low};
      write_field_line("high sign", high, 63, 1);
      write_field_line("high exponent", high, 52, 11);
      write_field_line("high fraction", high, 0, 52);
      write_field_line("low sign", low, 63, 1);
      write_field_line("low exponent", low, 52, 11);
      write_field_line("low fraction", low, 0, 52);
      const DecodedValue high_value = decode(high, binary64);
      if (!is_finite(high_value.value_class)) {
        write_plain_value_line(high_value, binary64);
        break;
      }
      write_formatted("value: %s, high + low = %.17g + %.17g\n",
                      high_value.value_class == ValueClass::zero        ? "zero"
                      : high_value.value_class == ValueClass::subnormal ? "subnormal"
                                                                        : "normal",
                      std::bit_cast<double>(pattern.high), std::bit_cast<double>(pattern.low));
      break;
    }
    case FormatKind::ieee:
      if (format.value_bits == 64) {
        write_formatted("format: binary64 (long double is double here)\n");
      } else {
        write_formatted("format: binary128\n");
      }
      write_ieee_field_lines(pattern, format);
      write_long_value_line(decode(pattern, format), format);
      break;
  }
}

bool is_long_double(const FloatFormat& format) {
  return &format != &binary32 && &format != &binary64;
}

// The value as an exact binary number: one term, or a double-double's two.
BinaryTerm term_of(const WidePattern& pattern, const FloatFormat& format) {
  const DecodedValue value = decode(pattern, format);
  const ScaledValue scaled = scaled_value(value, format);
  return {
      .negative = value.sign != 0, .significand = scaled.significand, .exponent = scaled.exponent};
}

ExactBinary exact_binary_of(const WidePattern& pattern, const FloatFormat& format) {
  ExactBinary exact;
  if (format.kind == FormatKind::double_double) {
    exact.terms[0] = term_of({.high = 0, .low = pattern.high}, binary64);
    exact.terms[1] = term_of({.high = 0, .low = pattern.low}, binary64);
    exact.count = 2;
  } else {
    exact.terms[0] = term_of(pattern, format);
  }
  return exact;
}

// The machine's long double that the pattern holds; a float's or a double's
// widened, which is exact on every machine here.
long double long_double_value(const WidePattern& pattern, const FloatFormat& format) {
  if (&format == &binary32) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(pattern.low));
  }
  if (&format == &binary64) {
    return std::bit_cast<double>(pattern.low);
  }
  return long_double_of(canonical(pattern, format));
}

// Whether the type's own reader reads the text back to the pattern.
bool reads_back(const char* text, const WidePattern& pattern, const FloatFormat& format) {
  if (&format == &binary32) {
    return std::bit_cast<std::uint32_t>(std::strtof(text, nullptr)) == pattern.low;
  }
  if (&format == &binary64) {
    return std::bit_cast<std::uint64_t>(std::strtod(text, nullptr)) == pattern.low;
  }
  const long double value = std::strtold(text, nullptr);
  std::array<unsigned char, long_double_bytes> bytes{};
  std::memcpy(bytes.data(), &value, long_double_bytes);
  return long_double_pattern(bytes.data()) == canonical(pattern, format);
}

// The most digits tried for a double-double: more than its 106 bits need
// when they lie together.
constexpr int most_double_double_digits = 36;

struct NumberText {
  std::array<char, 64> characters{};
};

// The shortest decimal, %.{N}Lg with the least N, that reads back to the
// pattern; false where none of up to the format's digits does.
bool shortest_text(const WidePattern& pattern, const FloatFormat& format, NumberText& text) {
  const long double value = long_double_value(pattern, format);
  const int most =
      format.kind == FormatKind::double_double ? most_double_double_digits : format.distinct_digits;
  for (int digits = 1; digits <= most; ++digits) {
    std::snprintf(text.characters.data(), text.characters.size(), "%.*Lg", digits, value);
    if (reads_back(text.characters.data(), pattern, format)) {
      return true;
    }
  }
  return false;
}

void write_shortest(const WidePattern& pattern, const FloatFormat& format) {
  NumberText text;
  if (shortest_text(pattern, format, text)) {
    write_formatted("shortest: %s\n", text.characters.data());
  } else {
    write_formatted("shortest: none of up to %d digits reads back to these two doubles\n",
                    most_double_double_digits);
  }
}

// A neighbour as the neighbours line writes it.
void neighbour_text(const WidePattern& pattern, const FloatFormat& format, NumberText& text) {
  const DecodedValue value = decode(pattern, format);
  if (value.value_class == ValueClass::infinity) {
    std::snprintf(text.characters.data(), text.characters.size(), "%s",
                  value.sign != 0 ? "-infinity" : "infinity");
  } else {
    shortest_text(pattern, format, text);
  }
}

void write_neighbours(const WidePattern& pattern, const FloatFormat& format) {
  if (format.kind == FormatKind::double_double) {
    write_formatted("neighbours: none, a double-double's values lie on no fixed grid\n");
    return;
  }
  const WidePattern value = canonical(pattern, format);
  NumberText below;
  NumberText above;
  neighbour_text(next_value(value, format, false), format, below);
  neighbour_text(next_value(value, format, true), format, above);
  LineText first;
  std::snprintf(first.characters.data(), first.characters.size(), "neighbours: %s and",
                below.characters.data());
  LineText rest;
  std::snprintf(rest.characters.data(), rest.characters.size(), "%s", above.characters.data());
  write_cut_line(first, rest, static_cast<int>(std::strlen("neighbours: ")));
}

void write_hex(const WidePattern& pattern, const FloatFormat& format) {
  Line line;
  append(line, "hex: 0x");
  for (unsigned digit = format.value_bits / 4U; digit > 0; --digit) {
    const unsigned at = 4U * (digit - 1U);
    const std::uint64_t word = at >= 64 ? pattern.high >> (at - 64) : pattern.low >> at;
    append(line, "0123456789ABCDEF"[word & 0xFU]);
  }
  append(line, '\n');
  write_line(line);
}

// The value's every digit, and the spacing of its type there.
void write_exact_value(const WidePattern& pattern, const FloatFormat& format) {
  if (format.kind == FormatKind::double_double) {
    write_formatted("exact: ");
    write_exact_decimal(exact_binary_of(pattern, format));
    write_char('\n');
    // Its values are not evenly spaced: after any pair comes the one whose
    // low double is the next double, however small the high one leaves it.
    const DecodedValue low = decode({.high = 0, .low = pattern.low}, binary64);
    const int spacing = scaled_value(low, binary64).exponent;
    write_formatted("ulp: 2^%d = %.17g, that of the low double\n", spacing, power_of_two(spacing));
    return;
  }
  const DecodedValue value = decode(canonical(pattern, format), format);
  const ScaledValue scaled = scaled_value(value, format);
  // With exactly as many fraction digits as the value has, the C library's
  // conversion writes every digit of it, and nothing after the last one that
  // is not 0 (no point at all for a whole number): no digit is rounded away,
  // none is made up.
  const int fraction_digits = exact_fraction_digits(scaled);
  if (is_long_double(format)) {
    write_formatted("exact: %.*Lf\n", fraction_digits, long_double_value(pattern, format));
    write_formatted("ulp: 2^%d = %.*Lg\n", scaled.exponent, format.distinct_digits,
                    long_double_of(power_of_two_pattern(scaled.exponent, format)));
  } else {
    write_formatted("exact: %.*f\n", fraction_digits, value_of(pattern.low, format));
    write_formatted("ulp: 2^%d = %.*g\n", scaled.exponent, format.distinct_digits,
                    power_of_two(scaled.exponent));
  }
}

}  // namespace

void write_fields(const WidePattern& pattern, const FloatFormat& format) {
  if (is_long_double(format)) {
    write_long_double_fields(pattern, format);
  } else {
    write_short_fields(pattern.low, format);
  }
}

void write_exact(const WidePattern& pattern, const FloatFormat& format, const char* typed) {
  // A double-double is what its high double is.
  const ValueClass value_class =
      format.kind == FormatKind::double_double
          ? decode({.high = 0, .low = pattern.high}, binary64).value_class
          : decode(pattern, format).value_class;
  if (!has_value(value_class)) {
    write_formatted("exact: none, the x87 computes with no such value\n");
    write_hex(pattern, format);
    return;
  }
  if (!is_finite(value_class)) {
    write_formatted("exact: none, not a finite number\n");
    write_hex(pattern, format);
    return;
  }
  write_exact_value(pattern, format);
  write_hex(pattern, format);
  write_shortest(pattern, format);
  write_neighbours(pattern, format);
  if (typed != nullptr) {
    write_conversion_error(exact_binary_of(canonical(pattern, format), format), typed);
  }
}
