#pragma once

#include <cstdint>

#include "float_format.hpp"

// The lines that unionview writes about its floating member, from the
// member's bits (a float's in the low 32 bits of the pattern). The bits are
// taken as an integer, never through a floating-point register, which on x87
// would quiet a signalling NaN.

// --fields: the sign bit, the exponent bits and the fraction bits, each from
// its most significant bit down; then the class and the value that the fields
// make, the significand M written with %.*g at the format's distinct digits:
//   fields: sign 0, exponent 10000101, fraction 10010000000000000000000
//   value: normal, (-1)^0 * 1.5625 * 2^(133 - 127)
void write_fields(std::uint64_t pattern, const FloatFormat& format);

// --exact: the value's exact decimal and the type's spacing there,
//   exact: 0.1000000000000000055511151231257827021181583404541015625
//   ulp: 2^-56 = 1.3877787807814457e-17
// or, for an infinity or a NaN, "exact: none, not a finite number".
void write_exact(std::uint64_t pattern, const FloatFormat& format);
