#include "floating_operand.hpp"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "output.hpp"

namespace {

// What the reader's end and errno tell of an operand: whether it was taken.
// The refusal's message names the type whose range it overflows.
struct Reading {
  const char* end;
  bool overflowed;
};

bool taken(const char* program, const char* operand, const Reading& reading,
           const char* type_name) {
  const bool whole = operand[0] != '\0' &&
                     std::isspace(static_cast<unsigned char>(operand[0])) == 0 &&
                     *reading.end == '\0';
  if (!whole) {
    write_message("%s: '%s' is not a floating-point number\n", program, operand);
    return false;
  }
  if (reading.overflowed) {
    write_message("%s: '%s' is out of range for a %s\n", program, operand, type_name);
    return false;
  }
  return true;
}

}  // namespace

std::optional<double> double_operand_value(const char* program, const char* operand) {
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(operand, &end);
  if (!taken(program, operand, {.end = end, .overflowed = errno == ERANGE && std::isinf(value)},
             "double")) {
    return std::nullopt;
  }
  return value;
}

std::optional<float> float_operand_value(const char* program, const char* operand) {
  char* end = nullptr;
  errno = 0;
  const float value = std::strtof(operand, &end);
  if (!taken(program, operand, {.end = end, .overflowed = errno == ERANGE && std::isinf(value)},
             "float")) {
    return std::nullopt;
  }
  return value;
}

// Placeholders until the exact reader lands.
std::optional<long double> long_double_operand_value(const char* program, const char* operand) {
  char* end = nullptr;
  errno = 0;
  const long double value = std::strtold(operand, &end);
  if (!taken(program, operand, {.end = end, .overflowed = errno == ERANGE && std::isinf(value)},
             "long double")) {
    return std::nullopt;
  }
  return value;
}

std::optional<WidePattern> pattern_operand_value(const char* program, const char* operand,
                                                 const FloatFormat& format) {
  const unsigned digits = format.value_bits / 4U;
  WidePattern pattern;
  bool whole = (operand[0] == '0' && (operand[1] == 'x' || operand[1] == 'X'));
  unsigned i = 0;
  for (; whole && operand[2 + i] != '\0'; ++i) {
    const char c = operand[2 + i];
    const unsigned value = c >= '0' && c <= '9'   ? unsigned(c - '0')
                           : c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10)
                           : c >= 'A' && c <= 'F' ? unsigned(c - 'A' + 10)
                                                  : 16U;
    if (value == 16U) {
      whole = false;
      break;
    }
    pattern.high = (pattern.high << 4) | (pattern.low >> 60);
    pattern.low = (pattern.low << 4) | value;
  }
  if (!whole || i != digits) {
    write_message("%s: '%s' is not a %s's pattern: %u hexadecimal digits are wanted\n", program,
                  operand, format.type_name, digits);
    return std::nullopt;
  }
  return pattern;
}
