/*
 * Works on bit patterns with integer operations alone, on the two 64-bit halves of a WidePattern.
 * decode splits a pattern into its fields and class; scaled_value and is_quiet start from its
 * result, and exact_fraction_digits from scaled_value's. next_value and power_of_two_pattern go
 * the other way and build patterns. The x87 takes its own branches throughout, as its stored
 * integer bit puts the exponent one place higher and stops a carry from passing through as it does
 * in IEEE formats. next_value relies on a canonical pattern, so canonical has to come before it.
 */
#include "float_value.hpp"

#include <bit>

#include "long_double.hpp"

namespace {

// Tests raw bits, so a negative zero's whole pattern does not pass; callers hand in a fraction, a
// significand or a magnitude without its sign.
bool is_zero(const WidePattern& pattern) { return pattern.high == 0 && pattern.low == 0; }

// Bit number bit (0 the least significant) of high:low.
bool bit_of(const WidePattern& pattern, unsigned bit) {
  return ((bit >= 64 ? pattern.high >> (bit - 64) : pattern.low >> bit) & 1U) != 0;
}

// Sets a bit and never clears one: next_value can put a sign back this way only because it masked
// the sign off first.
WidePattern with_bit(WidePattern pattern, unsigned bit) {
  if (bit >= 64) {
    pattern.high |= std::uint64_t{1} << (bit - 64);
  } else {
    pattern.low |= std::uint64_t{1} << bit;
  }
  return pattern;
}

// An IEEE exponent stands right above the fraction, so the carry moves into the next binade by
// itself: binary32's 0x007FFFFF becomes 0x00800000, the smallest normal number, and 0x7F7FFFFF
// becomes 0x7F800000, infinity.
WidePattern plus_one(WidePattern pattern) {
  ++pattern.low;
  if (pattern.low == 0) {
    ++pattern.high;
  }
  return pattern;
}

WidePattern minus_one(WidePattern pattern) {
  // The borrow has to be tested before low is decremented, since low then wraps to all ones. Zero
  // would wrap in both halves; next_value returns before that.
  if (pattern.low == 0) {
    --pattern.high;
  }
  --pattern.low;
  return pattern;
}

// The x87's sign and exponent stand in high, its significand is low whole.
constexpr std::uint64_t x87_integer_bit = std::uint64_t{1} << 63;

// Steps the significand and the exponent separately, because a plain carry out of low would leave
// the integer bit clear.
WidePattern next_x87(WidePattern pattern, bool away_from_zero) {
  const std::uint64_t sign = pattern.high & 0x8000U;
  std::uint64_t exponent = pattern.high & 0x7FFFU;
  std::uint64_t significand = pattern.low;
  if (away_from_zero) {
    // From the largest finite value, exponent 0x7FFE, this gives 0x7FFF with significand 1.000...,
    // which is infinity.
    if (significand == ~std::uint64_t{0}) {  // past 1.111...: the next binade's 1.000...
      significand = x87_integer_bit;
      ++exponent;
    } else {
      ++significand;
      // Exponents 0 and 1 have the same scale, so the value is right either way, but leaving 0
      // here would make a pseudo-denormal.
      if (exponent == 0 && significand == x87_integer_bit) {  // the smallest normal
        exponent = 1;
      }
    }
  } else if (significand == x87_integer_bit && exponent > 1) {
    // One step below 1.000... lies 1.111... of the binade beneath; a mere decrement would clear
    // the integer bit and give an unnormal.
    significand = ~std::uint64_t{0};
    --exponent;
  } else if (significand == x87_integer_bit && exponent == 1) {  // the largest denormal
    significand = x87_integer_bit - 1U;
    exponent = 0;
  } else {
    --significand;
  }
  return {.high = sign | exponent, .low = significand};
}

// The x87's class: its integer bit tells the encodings apart that IEEE
// formats do not have.
ValueClass x87_class(const DecodedValue& value, bool all_ones, bool no_fraction) {
  // decode must have set exponent and integer_bit already. Exponent 0 is settled first, because a
  // clear integer bit is regular there and irregular at every other exponent.
  if (value.exponent == 0) {
    return value.integer_bit ? ValueClass::pseudo_denormal
           : no_fraction     ? ValueClass::zero
                             : ValueClass::subnormal;
  }
  if (!value.integer_bit) {
    return !all_ones     ? ValueClass::unnormal
           : no_fraction ? ValueClass::pseudo_infinity
                         : ValueClass::pseudo_nan;
  }
  if (all_ones) {
    return no_fraction ? ValueClass::infinity : ValueClass::nan;
  }
  return ValueClass::normal;
}

}  // namespace

// For example, binary32's 0xC0A00000 (-5) has its sign at bit 31, its exponent at bit 23 and
// decodes to sign 1, exponent 129, fraction 0x200000: -1.25 * 2^2.
DecodedValue decode(const WidePattern& pattern, const FloatFormat& format) {
  const unsigned fraction_bits = format.fraction_bits;
  const bool x87 = format.kind == FormatKind::x87_extended;
  // The integer bit, for the x87, stands between the exponent and the fraction.
  const unsigned exponent_at = fraction_bits + (x87 ? 1U : 0U);
  DecodedValue value;
  value.sign = bit_of(pattern, exponent_at + format.exponent_bits) ? 1U : 0U;
  // The shift leaves the sign bit just above the exponent, and the mask drops it.
  value.exponent = static_cast<unsigned>(low_bits(shifted_right(pattern, exponent_at), 64) &
                                         all_ones_exponent(format));
  value.fraction = masked(pattern, fraction_bits);
  const bool all_ones = value.exponent == all_ones_exponent(format);
  const bool no_fraction = is_zero(value.fraction);
  if (x87) {
    value.integer_bit = bit_of(pattern, fraction_bits);
    value.value_class = x87_class(value, all_ones, no_fraction);
    return value;
  }
  value.integer_bit = value.exponent != 0;
  if (all_ones) {
    value.value_class = no_fraction ? ValueClass::infinity : ValueClass::nan;
  } else if (value.exponent != 0) {
    value.value_class = ValueClass::normal;
  } else {
    value.value_class = no_fraction ? ValueClass::zero : ValueClass::subnormal;
  }
  return value;
}

// Means something only for a NaN, as the class is not checked here.
bool is_quiet(const DecodedValue& value, const FloatFormat& format) {
  return bit_of(value.fraction, format.fraction_bits - 1U) == top_fraction_bit_is_quiet;
}

// Takes the significand as a whole number, so the exponent drops by fraction_bits: binary32's 5 is
// 0xA00000 * 2^(129 - 127 - 23), or 10485760 * 2^-21.
ScaledValue scaled_value(const DecodedValue& value, const FloatFormat& format) {
  ScaledValue scaled = {.significand = value.fraction, .exponent = 0};
  if (value.integer_bit) {
    scaled.significand = with_bit(scaled.significand, format.fraction_bits);
  }
  // A zero exponent field has the scale of field 1, which makes binary32's least subnormal 1 *
  // 2^-149.
  const int exponent = value.exponent == 0 ? 1 : static_cast<int>(value.exponent);
  scaled.exponent = exponent - format.exponent_bias - static_cast<int>(format.fraction_bits);
  return scaled;
}

int exact_fraction_digits(const ScaledValue& value) {
  // Zero has no lowest set bit: binary32's would count 128 trailing zeros and come out as 21
  // digits.
  if (is_zero(value.significand)) {
    return 0;
  }
  const int trailing_zeros = value.significand.low != 0
                                 ? std::countr_zero(value.significand.low)
                                 : 64 + std::countr_zero(value.significand.high);
  // The weight of the lowest set bit: binary32's 0.625 is 0xA00000 * 2^-24 with 21 trailing zeros,
  // so 2^-3 and three digits.
  const int lowest = value.exponent + trailing_zeros;
  return lowest < 0 ? -lowest : 0;
}

WidePattern canonical(const WidePattern& pattern, const FloatFormat& format) {
  if (format.kind == FormatKind::x87_extended && (pattern.high & 0x7FFFU) == 0 &&
      (pattern.low & x87_integer_bit) != 0) {
    // Turns exponent 0 into 1 and leaves the sign, bit 15 of high, alone.
    return {.high = pattern.high | 1U, .low = pattern.low};
  }
  return pattern;
}

WidePattern next_value(const WidePattern& pattern, const FloatFormat& format, bool up) {
  const unsigned sign_bit = format.value_bits - 1U;
  const bool negative = bit_of(pattern, sign_bit);
  const WidePattern magnitude = masked(pattern, sign_bit);
  // Either zero is handled apart, since from here both directions lead away from zero and the sign
  // may change.
  if (is_zero(magnitude)) {
    // The smallest subnormal number, of the direction's sign.
    const WidePattern smallest = {.high = 0, .low = 1};
    return up ? smallest : with_bit(smallest, sign_bit);
  }
  // Up from a negative value means a smaller magnitude: binary32's 0xBF800000 (-1) steps up to
  // 0xBF7FFFFF. The smallest negative subnormal steps up to negative zero.
  const bool away_from_zero = up != negative;
  WidePattern next;
  if (format.kind == FormatKind::x87_extended) {
    next = next_x87(magnitude, away_from_zero);
  } else {
    next = away_from_zero ? plus_one(magnitude) : minus_one(magnitude);
  }
  return negative ? with_bit(next, sign_bit) : next;
}

WidePattern power_of_two_pattern(int exponent, const FloatFormat& format) {
  const bool x87 = format.kind == FormatKind::x87_extended;
  const unsigned exponent_at = format.fraction_bits + (x87 ? 1U : 0U);
  const int least_normal = 1 - format.exponent_bias;
  if (exponent < least_normal) {
    // A subnormal number: one fraction bit, as many places up from the
    // least subnormal's.
    const int least_subnormal = least_normal - static_cast<int>(format.fraction_bits);
    if (exponent < least_subnormal) {
      return {};
    }
    // For binary32, 2^-130 is bit -130 + 149 = 19.
    return with_bit({}, static_cast<unsigned>(exponent - least_subnormal));
  }
  const int biased_exponent = exponent + format.exponent_bias;
  const auto biased = static_cast<std::uint64_t>(biased_exponent);
  if (x87) {
    // The exponent fills high; low is the significand, its integer bit set.
    return {.high = biased, .low = x87_integer_bit};
  }
  // Split so that no shift reaches 64 places, which would be undefined. Binary64's 2^3 has the
  // biased exponent 0x402 and gives low 0x4020000000000000, high 0.
  return exponent_at >= 64
             ? WidePattern{.high = biased << (exponent_at - 64), .low = 0}
             : WidePattern{.high = biased >> (64 - exponent_at), .low = biased << exponent_at};
}
