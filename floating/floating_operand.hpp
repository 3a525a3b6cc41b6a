#pragma once

#include <optional>

#include "float_format.hpp"
#include "wide_pattern.hpp"

// A floating-point operand, read as strtod (strtof for a float, strtold for
// a long double) reads it in the C locale, which the programs never leave:
// the whole argument, with no white space before it. A value too large for
// the type is refused; one too small to be held exactly is rounded, to a
// subnormal number or to zero. Decimal numbers, infinities and NaNs are the
// C library's reading, which rounds decimals correctly; a hexadecimal
// literal is the project's own (hex_literal.hpp), rounded to nearest at
// every exponent, which the C libraries here are not. A refused operand
// gets a line on standard error that quotes it, after the program's name.
std::optional<double> double_operand_value(const char* program, const char* operand);
std::optional<float> float_operand_value(const char* program, const char* operand);
std::optional<long double> long_double_operand_value(const char* program, const char* operand);

// --pattern's operand: the member's bit pattern as the hex: line writes it,
// 0x or 0X then format.value_bits / 4 hexadecimal digits in either case, the
// most significant first. Anything else is refused with a line that says how
// many digits are wanted.
std::optional<WidePattern> pattern_operand_value(const char* program, const char* operand,
                                                 const FloatFormat& format);
