#pragma once

#include "float_format.hpp"
#include "wide_pattern.hpp"

// The lines that unionview writes about its floating member, from the
// member's bits (wide_pattern.hpp says where each format keeps them). The
// bits are taken as integers, never through a floating-point register, which
// on x87 would quiet a signalling NaN.

// --fields. For a float or a double, two lines: the sign bit, the exponent
// bits and the fraction bits, each from its most significant bit down; then
// the class and the value that the fields make, the significand M written
// with %.*g at the format's distinct digits:
//   fields: sign 0, exponent 10000101, fraction 10010000000000000000000
//   value: normal, (-1)^0 * 1.5625 * 2^(133 - 127)
// For a long double: the machine's format on a line of its own, then one
// line per field (a double-double's for each of its doubles, the x87's
// padding bytes too), then the value line.
void write_fields(const WidePattern& pattern, const FloatFormat& format);

// --exact: the value's exact decimal and the type's spacing there,
//   exact: 0.1000000000000000055511151231257827021181583404541015625
//   ulp: 2^-56 = 1.3877787807814457e-17
// then the pattern in hexadecimal, the shortest decimal that reads back to it,
// its neighbours below and above, and, where typed is the number that the
// user typed (nullptr for none), the exact error of its conversion. An
// infinity or a NaN has "exact: none, not a finite number" and its hex line.
void write_exact(const WidePattern& pattern, const FloatFormat& format, const char* typed);
