#pragma once

#include <bit>
#include <cstdint>

// How a format lays out its bits, from the most significant down.
enum class FormatKind {
  // IEEE 754's binary formats: the sign bit, the biased exponent, then the
  // fraction; a normal number's leading 1 is not stored.
  ieee,
  // The x87's extended format: the sign, the 15-bit exponent, then the
  // integer bit, which is stored, then the 63-bit fraction.
  x87_extended,
  // IBM's double-double: two doubles, the high one first, whose sum is the
  // value; exponent_bits, fraction_bits and the bias are each double's.
  double_double,
};

// The layout of a floating format: the sign bit, then the biased exponent,
// then the fraction, the most significant bit first.
struct FloatFormat {
  // The C++ type that has it, as the program's lines name it.
  const char* type_name;
  unsigned exponent_bits;
  unsigned fraction_bits;
  // What the exponent field is biased by: 1023 for a double, 127 for a float.
  int exponent_bias;
  // The significant digits that tell every value of the type apart, which
  // %.*g writes: 17 for a double, 9 for a float.
  int distinct_digits;
  FormatKind kind = FormatKind::ieee;
  // The bits that make the value: 32, 64, 80 or 128 (two doubles'), each
  // type's padding left out.
  unsigned value_bits = 1 + exponent_bits + fraction_bits;
};

inline constexpr FloatFormat binary64 = {"double", 11, 52, 1023, 17};
inline constexpr FloatFormat binary32 = {"float", 8, 23, 127, 9};

// The formats of long double on the machines here.
inline constexpr FloatFormat x87_extended = {
    "long double", 15, 63, 16383, 21, FormatKind::x87_extended, 80};
inline constexpr FloatFormat binary128 = {"long double", 15, 112, 16383, 36};
inline constexpr FloatFormat double_double = {
    "long double", 11, 52, 1023, 33, FormatKind::double_double, 128};
inline constexpr FloatFormat binary64_long_double = {"long double", 11, 52, 1023, 17};

constexpr unsigned all_ones_exponent(const FloatFormat& format) {
  return (1U << format.exponent_bits) - 1U;
}

// 2^exponent, made from its bits rather than computed: every power from the
// smallest subnormal double, 2^-1074, to 2^1023.
constexpr double power_of_two(int exponent) {
  constexpr int least_normal_exponent = 1 - 1023;
  constexpr int least_subnormal_exponent = least_normal_exponent - 52;
  const std::uint64_t pattern =
      exponent >= least_normal_exponent
          ? static_cast<std::uint64_t>(exponent + 1023) << 52U
          : std::uint64_t{1} << static_cast<unsigned>(exponent - least_subnormal_exponent);
  return std::bit_cast<double>(pattern);
}

// The value of a pattern of the format, as a double: a float's widens
// exactly.
constexpr double value_of(std::uint64_t pattern, const FloatFormat& format) {
  if (format.fraction_bits == binary32.fraction_bits) {
    return static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(pattern)));
  }
  return std::bit_cast<double>(pattern);
}
