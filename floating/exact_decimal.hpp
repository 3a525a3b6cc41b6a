#pragma once

#include <array>
#include <cstddef>

#include "wide_pattern.hpp"

// (-1)^negative * significand * 2^exponent; the significand up to 128 bits.
struct BinaryTerm {
  bool negative = false;
  WidePattern significand;
  int exponent = 0;
};

// A finite number: the sum of one term, or of two (a double-double's high and
// low doubles).
struct ExactBinary {
  std::array<BinaryTerm, 2> terms{};
  std::size_t count = 1;
};

void write_exact_decimal(const ExactBinary& value);
void write_conversion_error(const ExactBinary& stored, const char* typed);
