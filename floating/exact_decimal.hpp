#pragma once

#include <array>
#include <cstddef>

#include "wide_pattern.hpp"

// Exact decimal and hexadecimal writing of binary numbers, by the project's
// own arithmetic: a C library's printf need not be exact for every format of
// long double (glibc 2.36 writes the double-double 1 + 2^-1000 as 1.000...0),
// and no printf measures what a conversion lost.

// (-1)^negative * significand * 2^exponent; the significand up to 128 bits
// (WidePattern high:low).
struct BinaryTerm {
  bool negative = false;
  WidePattern significand;
  int exponent = 0;
};

// A finite number: the sum of one term, or of two (a double-double's high and
// low doubles). Each nonzero term lies between 2^least_term_exponent and
// 2^most_term_exponent, which every format here fits: binary128's smallest
// subnormal is 2^-16494, its largest value below 2^16384.
struct ExactBinary {
  std::array<BinaryTerm, 2> terms{};
  std::size_t count = 1;
};

inline constexpr int least_term_exponent = -16500;
inline constexpr int most_term_exponent = 16400;

// Where the text goes: each piece of it in order, none of them ended by a
// null character.
using TextSink = void (*)(void* context, const char* text, std::size_t length);

// Every digit of the value, as printf's %.*f gives it with exactly as many
// fraction digits as the value has: "-0.1000000000000000055511151231257827021181583404541015625",
// "100", "1.5"; no point for a whole number; a zero is "0", or "-0" where the
// (high) term is negative. No line end. A term outside the range above gives
// no text at all.
void exact_decimal_text(const ExactBinary& value, TextSink sink, void* context);

// The line "error: stored - typed = E\n", where typed is the operand as the
// user typed it, one that the reader took as a finite number and stored is
// what the reader made of it (its rounding, or 0 where it underflowed):
//   decimal: [+-]digits[.digits][e|E[+-]digits], ".5" and "5." included;
//   hexadecimal: [+-]0x|0X hexdigits[.hexdigits][p|P[+-]digits].
// E is stored - typed exactly: "0" where they are equal; for a decimal typed,
// in scientific form with every digit, the exponent with a sign and at least
// two digits, as %e writes it: "5.5511151231257827021181583404541015625e-18",
// "-1e-50"; for a hexadecimal one, normalized as glibc's %a writes it, every
// digit: "0x1p-150", "-0x1.8p-152". Typed may have any number of digits and
// any exponent. Text that is not such a number, or a stored number other
// than 0 that lies further from the typed one than any two finite values of
// these types (as with a typed exponent of 19 digits), gives no text at all.
void conversion_error_text(const ExactBinary& stored, const char* typed, TextSink sink,
                           void* context);

// The two, written to standard output through output.hpp.
void write_exact_decimal(const ExactBinary& value);
void write_conversion_error(const ExactBinary& stored, const char* typed);
