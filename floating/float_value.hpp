#pragma once

#include "float_format.hpp"
#include "wide_pattern.hpp"

// What a pattern of an IEEE 754 format or of the x87's holds, read from its
// bits alone. A double-double is two doubles: each half is read as binary64.

// IEEE 754's five classes, then the x87's encodings that IEEE formats lack:
// a pseudo-denormal (exponent 0, integer bit 1), which the x87 reads as the
// denormal 1.F * 2^(1 - 16383), and the three it refuses as invalid
// operands: an unnormal (a normal exponent, integer bit 0), a
// pseudo-infinity and a pseudo-NaN (exponent all ones, integer bit 0).
enum class ValueClass {
  zero,
  subnormal,
  normal,
  infinity,
  nan,
  pseudo_denormal,
  unnormal,
  pseudo_infinity,
  pseudo_nan
};

struct DecodedValue {
  unsigned sign = 0;
  // The biased exponent field.
  unsigned exponent = 0;
  // The stored fraction, below the integer bit.
  WidePattern fraction;
  // The x87's stored integer bit; for IEEE formats the implied one (1 for a
  // normal number, an infinity or a NaN).
  bool integer_bit = false;
  ValueClass value_class = ValueClass::zero;
};

DecodedValue decode(const WidePattern& pattern, const FloatFormat& format);

// Whether the x87 computes with the value: all classes but its invalid
// operands.
constexpr bool has_value(ValueClass value_class) {
  return value_class != ValueClass::unnormal && value_class != ValueClass::pseudo_infinity &&
         value_class != ValueClass::pseudo_nan;
}

constexpr bool is_finite(ValueClass value_class) {
  return value_class == ValueClass::zero || value_class == ValueClass::subnormal ||
         value_class == ValueClass::normal || value_class == ValueClass::pseudo_denormal;
}

// Whether a NaN is quiet, by the machine's encoding (top_fraction_bit_is_quiet).
bool is_quiet(const DecodedValue& value, const FloatFormat& format);

// A finite value as significand * 2^exponent, the sign apart: the integer
// bit and the fraction, and the weight of the fraction's last bit. A
// pseudo-denormal's exponent is that of the denormals, 1 - bias.
struct ScaledValue {
  WidePattern significand;
  int exponent = 0;
};

ScaledValue scaled_value(const DecodedValue& value, const FloatFormat& format);

// How many digits the exact decimal of a finite value has after the point. A
// nonzero value is m * 2^e with m odd; for e < 0 that is m * 5^-e / 10^-e, -e
// digits, the last of them never 0, as m * 5^-e is odd. A whole number has
// none.
int exact_fraction_digits(const ScaledValue& value);

// The same value in the format's own encoding: a pseudo-denormal becomes the
// normal number of exponent 1 with the same bits; every other pattern stays.
WidePattern canonical(const WidePattern& pattern, const FloatFormat& format);

// The next value of the format toward plus infinity (up) or minus infinity,
// from the bits: past the largest finite value comes infinity, and both
// zeros have the smallest subnormal numbers of either sign beside them. Only
// for finite values of IEEE formats and of the x87's, canonical ones.
WidePattern next_value(const WidePattern& pattern, const FloatFormat& format, bool up);

// The pattern of 2^exponent, from the least subnormal number's exponent to
// the largest finite's, made from its bits: no arithmetic of the format
// (and so no call of the maths library) makes it.
WidePattern power_of_two_pattern(int exponent, const FloatFormat& format);

// The lowest bits of high:low, count of them, as a number (count <= 64).
constexpr std::uint64_t low_bits(const WidePattern& pattern, unsigned count) {
  return count >= 64 ? pattern.low : pattern.low & ((std::uint64_t{1} << count) - 1U);
}

// high:low shifted right by count bits (count < 128).
constexpr WidePattern shifted_right(const WidePattern& pattern, unsigned count) {
  if (count == 0) {
    return pattern;
  }
  if (count >= 64) {
    return {.high = 0, .low = pattern.high >> (count - 64)};
  }
  return {.high = pattern.high >> count,
          .low = (pattern.low >> count) | (pattern.high << (64 - count))};
}

// The lowest count bits of high:low (count <= 128).
constexpr WidePattern masked(const WidePattern& pattern, unsigned count) {
  if (count >= 128) {
    return pattern;
  }
  if (count >= 64) {
    const unsigned high_bits = count - 64;
    return {.high = high_bits == 0 ? 0 : pattern.high & ((std::uint64_t{1} << high_bits) - 1U),
            .low = pattern.low};
  }
  return {.high = 0, .low = low_bits(pattern, count)};
}
