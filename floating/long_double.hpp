#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "float_format.hpp"
#include "wide_pattern.hpp"

// This machine's long double: its format, told apart by the significand's
// digits (64 for the x87's, 113 for binary128, 106 for a double-double, 53
// where it is a double), and how its pattern lies in its bytes.
constexpr const FloatFormat& machine_long_double_format() {
  constexpr int digits = std::numeric_limits<long double>::digits;
  static_assert(digits == 64 || digits == 113 || digits == 106 || digits == 53);
  if constexpr (digits == 64) {
    return x87_extended;
  } else if constexpr (digits == 113) {
    return binary128;
  } else if constexpr (digits == 106) {
    return double_double;
  } else {
    return binary64_long_double;
  }
}

inline constexpr const FloatFormat& long_double_format = machine_long_double_format();
inline constexpr std::size_t long_double_bytes = sizeof(long double);

// The x87's is little-endian only, and so are the machines that have a
// double-double here; binary128 and double-sized long doubles follow the
// machine's byte order as an integer of their size would.
static_assert(long_double_format.kind == FormatKind::ieee ||
              std::endian::native == std::endian::little);

// The pattern held in a long double's bytes, padding left out.
inline WidePattern long_double_pattern(const unsigned char* bytes) {
  WidePattern pattern;
  if constexpr (long_double_format.kind == FormatKind::x87_extended) {
    std::uint16_t sign_and_exponent = 0;
    std::memcpy(&pattern.low, bytes, 8);
    std::memcpy(&sign_and_exponent, bytes + 8, 2);
    pattern.high = sign_and_exponent;
  } else if constexpr (long_double_format.value_bits == 64) {
    std::memcpy(&pattern.low, bytes, 8);
  } else if constexpr (long_double_format.kind == FormatKind::double_double ||
                       std::endian::native == std::endian::big) {
    // The high double first; or a big-endian integer's high half.
    std::memcpy(&pattern.high, bytes, 8);
    std::memcpy(&pattern.low, bytes + 8, 8);
  } else {
    std::memcpy(&pattern.low, bytes, 8);
    std::memcpy(&pattern.high, bytes + 8, 8);
  }
  return pattern;
}

// Writes the pattern into all long_double_bytes bytes: the value's, and
// zeros in the padding.
inline void store_long_double_pattern(const WidePattern& pattern, unsigned char* bytes) {
  std::memset(bytes, 0, long_double_bytes);
  if constexpr (long_double_format.kind == FormatKind::x87_extended) {
    const auto sign_and_exponent = static_cast<std::uint16_t>(pattern.high);
    std::memcpy(bytes, &pattern.low, 8);
    std::memcpy(bytes + 8, &sign_and_exponent, 2);
  } else if constexpr (long_double_format.value_bits == 64) {
    std::memcpy(bytes, &pattern.low, 8);
  } else if constexpr (long_double_format.kind == FormatKind::double_double ||
                       std::endian::native == std::endian::big) {
    std::memcpy(bytes, &pattern.high, 8);
    std::memcpy(bytes + 8, &pattern.low, 8);
  } else {
    std::memcpy(bytes, &pattern.low, 8);
    std::memcpy(bytes + 8, &pattern.high, 8);
  }
}

// The long double that the pattern makes, padding cleared.
inline long double long_double_of(const WidePattern& pattern) {
  std::array<unsigned char, long_double_bytes> bytes{};
  store_long_double_pattern(pattern, bytes.data());
  long double value = 0;
  std::memcpy(&value, bytes.data(), long_double_bytes);
  return value;
}

// Whether a NaN whose fraction's top bit is set is quiet. IEEE 754-2008
// recommends it; MIPS's legacy encoding (no __mips_nan2008) inverts it, for
// its doubles and floats, and for the binary128 that it computes in software.
#if defined(__mips__) && !defined(__mips_nan2008)
inline constexpr bool top_fraction_bit_is_quiet = false;
#else
inline constexpr bool top_fraction_bit_is_quiet = true;
#endif
