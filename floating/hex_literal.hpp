#pragma once

#include "float_format.hpp"
#include "wide_pattern.hpp"

// How read_hex_literal took a text.
enum class HexStatus {
  // It does not begin with 0x or 0X after an optional sign: it is no
  // hexadecimal literal, and strtod's kind reads it.
  not_hexadecimal,
  // It is one, and the pattern is its value rounded to the format.
  taken,
  // It begins as one, but is not wholly one: strtod would leave characters
  // unread.
  malformed,
  // Its value rounds past the format's largest finite number.
  overflowed,
};

struct HexReading {
  HexStatus status;
  // The format's pattern, laid out as wide_pattern.hpp says; zero unless
  // taken.
  WidePattern pattern;
};

// Reads the whole text as a hexadecimal floating literal: an optional + or
// -, 0x or 0X, hexadecimal digits (at least one) with at most one point
// among them, then optionally p or P and a decimal exponent of 2 with an
// optional sign. Its value is rounded to the nearest of the format, ties to
// the even one, at every exponent: among the subnormal numbers too, to a
// zero of the literal's sign below half the smallest of them. The C
// libraries here misround some of these, each its own way: the project reads
// them itself so that a literal stores the same bits everywhere.
//
// Any number of digits and exponents of any length are read, with no heap
// allocation. A double-double's high double is the nearest double to the
// value, which alone decides overflow, and its low double the nearest to
// what that leaves; +0.0 when that rounds to nothing.
HexReading read_hex_literal(const char* text, const FloatFormat& format);
