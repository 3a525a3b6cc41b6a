#pragma once

#include <cstdint>

// A floating pattern of up to 128 bits, as one unsigned number split in two:
// its value bits are the lowest FloatFormat::value_bits of high:low, the most
// significant first. A float's or a double's are all in low; an x87 value
// has its sign and exponent in high's lowest 16 bits and its integer bit and
// fraction in low; a binary128 value has its sign, exponent and the top 48
// fraction bits in high; a double-double has its high double in high and its
// low double in low. That is also the order of the hex: line.
struct WidePattern {
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  friend constexpr bool operator==(const WidePattern&, const WidePattern&) = default;
};
