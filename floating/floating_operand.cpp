/*
 * Turns command-line operands into values or bit patterns; a refusal writes its message here and
 * returns an empty optional, so callers need not report it again. The three value readers take the
 * same path: hex_operand looks first, and only an operand that is not hexadecimal goes on to the C
 * library, whose result taken then judges. pattern_operand_value stands apart and gathers its
 * digits itself. errno is the one piece of shared state, cleared right before each library call
 * and read right after it.
 */
#include "floating_operand.hpp"

#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "hex_literal.hpp"
#include "long_double.hpp"
#include "output.hpp"

namespace {

void write_not_a_number(const char* program, const char* operand) {
  write_message("%s: '%s' is not a floating-point number\n", program, operand);
}

void write_out_of_range(const char* program, const char* operand, const char* type_name) {
  write_message("%s: '%s' is out of range for a %s\n", program, operand, type_name);
}

// Whether the C library's reading of an operand is taken: the whole of it,
// and not too large for the type, which the refusal's message names.
bool taken(const char* program, const char* operand, const char* end, bool overflowed,
           const char* type_name) {
  // The library skips leading white space, so it is looked for here. An empty operand leaves end
  // at its terminator and would otherwise pass as read whole. The cast is needed because isspace
  // is undefined for negative characters.
  const bool whole = operand[0] != '\0' &&
                     std::isspace(static_cast<unsigned char>(operand[0])) == 0 && *end == '\0';
  // Comes before the overflow test, so that 1e999x is reported as not a number rather than as out
  // of range.
  if (!whole) {
    write_not_a_number(program, operand);
    return false;
  }
  if (overflowed) {
    write_out_of_range(program, operand, type_name);
    return false;
  }
  return true;
}

// The project's reading of a hexadecimal literal; a malformed one is refused
// as strtod's unread characters are.
struct HexOperand {
  // True with an empty pattern means refused with the message already written; the caller must
  // stop there and not try the C library.
  bool hexadecimal;
  std::optional<WidePattern> pattern;
};

HexOperand hex_operand(const char* program, const char* operand, const FloatFormat& format) {
  const HexReading reading = read_hex_literal(operand, format);
  switch (reading.status) {
    case HexStatus::not_hexadecimal:
      return {.hexadecimal = false, .pattern = std::nullopt};
    case HexStatus::taken:
      return {.hexadecimal = true, .pattern = reading.pattern};
    case HexStatus::malformed:
      write_not_a_number(program, operand);
      break;
    case HexStatus::overflowed:
      write_out_of_range(program, operand, format.type_name);
      break;
  }
  return {.hexadecimal = true, .pattern = std::nullopt};
}

}  // namespace

std::optional<double> double_operand_value(const char* program, const char* operand) {
  if (const HexOperand hex = hex_operand(program, operand, binary64); hex.hexadecimal) {
    if (!hex.pattern) {
      return std::nullopt;
    }
    // A binary64 pattern fills low exactly, and bit_cast keeps its bits without converting.
    return std::bit_cast<double>(hex.pattern->low);
  }
  char* end = nullptr;
  // The library does not clear errno on success, so an ERANGE left from earlier would make a typed
  // inf look like an overflow.
  errno = 0;
  const double value = std::strtod(operand, &end);
  // Both tests are needed: ERANGE may also report a result too small, and infinity may have been
  // typed. So 1e999 is refused, while inf and 1e-400 are taken.
  if (!taken(program, operand, end, errno == ERANGE && std::isinf(value), "double")) {
    return std::nullopt;
  }
  return value;
}

std::optional<float> float_operand_value(const char* program, const char* operand) {
  if (const HexOperand hex = hex_operand(program, operand, binary32); hex.hexadecimal) {
    if (!hex.pattern) {
      return std::nullopt;
    }
    // bit_cast needs equal sizes, hence the narrowing to the 32 bits that hold the pattern.
    return std::bit_cast<float>(static_cast<std::uint32_t>(hex.pattern->low));
  }
  char* end = nullptr;
  errno = 0;
  // strtof rounds once, straight to float; strtod and a conversion would round twice.
  const float value = std::strtof(operand, &end);
  if (!taken(program, operand, end, errno == ERANGE && std::isinf(value), "float")) {
    return std::nullopt;
  }
  return value;
}

std::optional<long double> long_double_operand_value(const char* program, const char* operand) {
  if (const HexOperand hex = hex_operand(program, operand, long_double_format); hex.hexadecimal) {
    if (!hex.pattern) {
      return std::nullopt;
    }
    // The format here is the machine's own and may need both halves of the pattern, so no single
    // integer can be cast.
    return long_double_of(*hex.pattern);
  }
  char* end = nullptr;
  errno = 0;
  const long double value = std::strtold(operand, &end);
  if (!taken(program, operand, end, errno == ERANGE && std::isinf(value), "long double")) {
    return std::nullopt;
  }
  return value;
}

std::optional<WidePattern> pattern_operand_value(const char* program, const char* operand,
                                                 const FloatFormat& format) {
  // Four bits a digit: 8 digits for a float, 20 for the x87's 80 bits.
  const unsigned wanted = format.value_bits / 4;
  bool whole = operand[0] == '0' && (operand[1] == 'x' || operand[1] == 'X');
  WidePattern pattern;
  unsigned count = 0;
  // whole is tested first, so an operand without the prefix is never read at its third character,
  // which may lie past its end.
  for (const char* at = operand + 2; whole && *at != '\0'; ++at, ++count) {
    const auto character = static_cast<unsigned char>(*at);
    // One digit too many ends the loop before it is shifted in and pushes the first ones up.
    if (std::isxdigit(character) == 0 || count == wanted) {
      whole = false;
      break;
    }
    const unsigned digit = std::isdigit(character) != 0
                               ? character - '0'
                               : static_cast<unsigned>(std::tolower(character) - 'a' + 10);
    // high must take low's top four bits before low is shifted. With the 17th digit, the first one
    // moves over into high.
    pattern.high = pattern.high << 4U | pattern.low >> 60U;
    pattern.low = pattern.low << 4U | digit;
  }
  // The loop refuses bad or surplus digits; the count catches too few, a bare 0x among them.
  if (!whole || count != wanted) {
    write_message("%s: '%s' is not a %s's pattern: %u hexadecimal digits are wanted\n", program,
                  operand, format.type_name, wanted);
    return std::nullopt;
  }
  return pattern;
}
