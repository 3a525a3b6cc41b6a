#include "hex_literal.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

// Where the exponent saturates. A literal would need some 2^54 digits to
// bring an exponent past it back into any format's range, more than memory
// holds; and every weight below stays far inside an int64_t.
constexpr std::int64_t exponent_limit = std::int64_t{1} << 56;

int digit_value(char character) {
  if (character >= '0' && character <= '9') {
    return character - '0';
  }
  if (character >= 'a' && character <= 'f') {
    return character - 'a' + 10;
  }
  if (character >= 'A' && character <= 'F') {
    return character - 'A' + 10;
  }
  return -1;
}

// The literal's digits as one binary number, each bit of weight 2^k for
// some k; read in place, so that any number of them takes no room.
struct Digits {
  // The first character after 0x: a digit or the point.
  const char* first = nullptr;
  // All the digits, and those of them before the point.
  std::int64_t count = 0;
  std::int64_t whole_count = 0;
  // The exponent after p, saturated.
  std::int64_t exponent = 0;
};

int digit_at(const Digits& digits, std::int64_t index) {
  return digit_value(digits.first[index < digits.whole_count ? index : index + 1]);
}

// k of the weight 2^k of the digit's lowest bit.
std::int64_t digit_weight(const Digits& digits, std::int64_t index) {
  return digits.exponent + 4 * (digits.whole_count - 1 - index);
}

// The literal's bit of weight 2^k.
bool literal_bit(const Digits& digits, std::int64_t k) {
  const std::int64_t offset = k - digits.exponent;
  // The floor of offset / 4: how many digits above the last whole one.
  const std::int64_t above = offset >= 0 ? offset / 4 : -((3 - offset) / 4);
  const std::int64_t index = digits.whole_count - 1 - above;
  if (index < 0 || index >= digits.count) {
    return false;
  }
  return ((digit_at(digits, index) >> (offset - 4 * above)) & 1) != 0;
}

// A positive number held as bits of the literal: the literal's magnitude,
// its bits below 2^below, or 2^below less those (what is left when the
// magnitude was rounded up at 2^below).
struct Bits {
  const Digits* digits = nullptr;
  std::int64_t below = INT64_MAX;
  bool complemented = false;
  // k of the highest and the lowest bit set; both the literal's lowest, for
  // 2^below - T ends in the same bit as T.
  std::int64_t highest = 0;
  std::int64_t lowest = 0;
};

bool bit(const Bits& bits, std::int64_t k) {
  if (k >= bits.below || k < bits.lowest) {
    return false;
  }
  const bool set = literal_bit(*bits.digits, k);
  return bits.complemented ? k == bits.lowest || !set : set;
}

// A significand of up to 113 bits.
struct Wide {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
};

Wide shifted_in(const Wide& value, bool next) {
  return {.high = value.high << 1U | value.low >> 63U,
          .low = value.low << 1U | static_cast<std::uint64_t>(next)};
}

// 2^exponent, for the exponents of the formats here: below 128.
Wide power_of_two(unsigned exponent) {
  if (exponent >= 128) {
    return {};
  }
  return exponent >= 64 ? Wide{.high = std::uint64_t{1} << (exponent - 64), .low = 0}
                        : Wide{.high = 0, .low = std::uint64_t{1} << exponent};
}

bool at_least(const Wide& value, const Wide& bound) {
  return value.high != bound.high ? value.high > bound.high : value.low >= bound.low;
}

// A magnitude rounded to a precision: significand * 2^quantum.
struct Rounded {
  Wide significand;
  std::int64_t quantum = 0;
  // The weight of the highest bit that was dropped is 2^(cut - 1), and
  // whether the magnitude went up there.
  std::int64_t cut = 0;
  bool up = false;
  bool overflowed = false;
};

// The nearest number of the format, ties to even: its significant bits
// (the fraction's and the leading one), its exponent at least 1 - bias
// (subnormal below it) and at most the bias (overflowed above it).
Rounded rounded(const Bits& bits, const FloatFormat& format) {
  const int precision = static_cast<int>(format.fraction_bits) + 1;
  const int least_exponent = 1 - format.exponent_bias;
  const int greatest_exponent = format.exponent_bias;
  Rounded result;
  result.quantum = std::max(bits.highest, std::int64_t{least_exponent}) - precision + 1;
  result.cut = result.quantum;
  for (std::int64_t k = result.quantum + precision - 1; k >= result.quantum; --k) {
    result.significand = shifted_in(result.significand, bit(bits, k));
  }
  const bool half = bit(bits, result.quantum - 1);
  const bool beyond_half = bits.lowest < result.quantum - 1;
  result.up = half && (beyond_half || (result.significand.low & 1U) != 0);
  if (result.up) {
    result.significand.low += 1;
    result.significand.high += result.significand.low == 0 ? 1 : 0;
    if (at_least(result.significand, power_of_two(static_cast<unsigned>(precision)))) {
      result.significand = power_of_two(static_cast<unsigned>(precision - 1));
      ++result.quantum;
    }
  }
  result.overflowed = result.quantum + precision - 1 > greatest_exponent;
  return result;
}

// ORs value << at into the pattern.
void place(WidePattern& pattern, std::uint64_t value, unsigned at) {
  if (at >= 64) {
    pattern.high |= value << (at - 64);
    return;
  }
  pattern.low |= value << at;
  if (at != 0) {
    pattern.high |= value >> (64 - at);
  }
}

// The pattern of a rounded magnitude of the format with the sign: the x87
// stores the significand's integer bit, the others leave it to the
// exponent field, which is 0 for a subnormal number or zero.
WidePattern encoded(const Rounded& magnitude, bool negative, const FloatFormat& format) {
  const bool stores_integer_bit = format.kind == FormatKind::x87_extended;
  const unsigned stored_bits = format.fraction_bits + (stores_integer_bit ? 1U : 0U);
  const int precision = static_cast<int>(format.fraction_bits) + 1;
  const Wide leading = power_of_two(format.fraction_bits);
  const bool normal = at_least(magnitude.significand, leading);
  WidePattern pattern = {.high = magnitude.significand.high, .low = magnitude.significand.low};
  if (normal && !stores_integer_bit) {
    pattern.high &= ~leading.high;
    pattern.low &= ~leading.low;
  }
  const std::int64_t biased = normal ? magnitude.quantum + precision - 1 + format.exponent_bias : 0;
  place(pattern, static_cast<std::uint64_t>(biased), stored_bits);
  place(pattern, negative ? 1U : 0U, stored_bits + format.exponent_bits);
  return pattern;
}

// The highest bit set at or below 2^from, of bits whose lowest set bit is
// known to be there.
std::int64_t highest_from(const Bits& bits, std::int64_t from) {
  std::int64_t k = from;
  while (k > bits.lowest && !bit(bits, k)) {
    --k;
  }
  return k;
}

HexReading double_double_reading(const Bits& magnitude, bool negative) {
  const Rounded high = rounded(magnitude, binary64);
  if (high.overflowed) {
    return {.status = HexStatus::overflowed, .pattern = {}};
  }
  const WidePattern high_pattern = encoded(high, negative, binary64);
  WidePattern low_pattern;
  // What the high double leaves: the bits below its cut, or, where it was
  // rounded up, what they fall short of the cut's weight, of the other sign.
  if (magnitude.lowest < high.cut) {
    Bits rest = {.digits = magnitude.digits,
                 .below = high.cut,
                 .complemented = high.up,
                 .highest = 0,
                 .lowest = magnitude.lowest};
    // Not complemented, the rest's highest bit is the magnitude's highest
    // below the cut: start there, not at the cut, which may lie far above
    // a literal that the high double rounds to zero.
    rest.highest =
        highest_from(rest, high.up ? high.cut - 1 : std::min(high.cut - 1, magnitude.highest));
    const Rounded low = rounded(rest, binary64);
    if (low.significand.high != 0 || low.significand.low != 0) {
      low_pattern = encoded(low, negative != high.up, binary64);
    }
  }
  return {.status = HexStatus::taken,
          .pattern = {.high = high_pattern.low, .low = low_pattern.low}};
}

// Reads the exponent after p: an optional sign and decimal digits, at least
// one. Returns where it ends, or nullptr where there are no digits.
const char* read_exponent(const char* at, std::int64_t* exponent) {
  const bool negative = *at == '-';
  if (*at == '-' || *at == '+') {
    ++at;
  }
  if (*at < '0' || *at > '9') {
    return nullptr;
  }
  std::int64_t magnitude = 0;
  for (; *at >= '0' && *at <= '9'; ++at) {
    if (magnitude < exponent_limit) {
      magnitude = magnitude * 10 + (*at - '0');
    }
  }
  magnitude = std::min(magnitude, exponent_limit);
  *exponent = negative ? -magnitude : magnitude;
  return at;
}

// Reads what follows 0x: whether it is all of a hexadecimal floating
// literal's digits, point and exponent.
bool read_digits(const char* at, Digits* digits) {
  digits->first = at;
  bool point = false;
  for (;; ++at) {
    if (*at == '.' && !point) {
      point = true;
      digits->whole_count = digits->count;
    } else if (digit_value(*at) >= 0) {
      ++digits->count;
    } else {
      break;
    }
  }
  if (!point) {
    digits->whole_count = digits->count;
  }
  if (digits->count == 0) {
    return false;
  }
  if (*at == 'p' || *at == 'P') {
    at = read_exponent(at + 1, &digits->exponent);
  }
  return at != nullptr && *at == '\0';
}

}  // namespace

HexReading read_hex_literal(const char* text, const FloatFormat& format) {
  const char* at = text;
  const bool negative = *at == '-';
  if (*at == '-' || *at == '+') {
    ++at;
  }
  if (at[0] != '0' || (at[1] != 'x' && at[1] != 'X')) {
    return {.status = HexStatus::not_hexadecimal, .pattern = {}};
  }
  Digits digits;
  if (!read_digits(at + 2, &digits)) {
    return {.status = HexStatus::malformed, .pattern = {}};
  }

  std::int64_t first_set = 0;
  while (first_set < digits.count && digit_at(digits, first_set) == 0) {
    ++first_set;
  }
  if (first_set == digits.count) {
    // A zero of the literal's sign; a double-double's low double is +0.0.
    const Rounded zero{};
    return {.status = HexStatus::taken,
            .pattern = format.kind == FormatKind::double_double
                           ? WidePattern{.high = encoded(zero, negative, binary64).low, .low = 0}
                           : encoded(zero, negative, format)};
  }
  std::int64_t last_set = digits.count - 1;
  while (digit_at(digits, last_set) == 0) {
    --last_set;
  }
  const auto first_digit = static_cast<unsigned>(digit_at(digits, first_set));
  const auto last_digit = static_cast<unsigned>(digit_at(digits, last_set));
  const Bits magnitude = {
      .digits = &digits,
      .below = INT64_MAX,
      .complemented = false,
      .highest =
          digit_weight(digits, first_set) + static_cast<int>(std::bit_width(first_digit)) - 1,
      .lowest = digit_weight(digits, last_set) + static_cast<int>(std::countr_zero(last_digit))};

  if (format.kind == FormatKind::double_double) {
    return double_double_reading(magnitude, negative);
  }
  const Rounded value = rounded(magnitude, format);
  if (value.overflowed) {
    return {.status = HexStatus::overflowed, .pattern = {}};
  }
  return {.status = HexStatus::taken, .pattern = encoded(value, negative, format)};
}
