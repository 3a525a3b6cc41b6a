#pragma once

#include <optional>

// A floating-point operand, read as strtod (strtof for a float) reads it in
// the C locale, which the programs never leave: the whole argument, with no
// white space before it. A value too large for the type is refused; one too
// small to be held exactly is rounded, to a subnormal number or to zero, as
// the C library rounds it. A refused operand gets a line on standard error
// that quotes it, after the program's name.
std::optional<double> double_operand_value(const char* program, const char* operand);
std::optional<float> float_operand_value(const char* program, const char* operand);

#include "float_format.hpp"
#include "wide_pattern.hpp"

std::optional<long double> long_double_operand_value(const char* program, const char* operand);
std::optional<WidePattern> pattern_operand_value(const char* program, const char* operand,
                                                 const FloatFormat& format);
