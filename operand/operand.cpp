#include "operand.hpp"

#include <cstddef>

namespace {

// The value of c as a digit of any base up to 16, or 16 when it is none.
unsigned digit_value(char c) {
  if (c >= '0' && c <= '9') {
    return static_cast<unsigned>(c - '0');
  }
  if (c >= 'a' && c <= 'f') {
    return static_cast<unsigned>(c - 'a') + 10U;
  }
  if (c >= 'A' && c <= 'F') {
    return static_cast<unsigned>(c - 'A') + 10U;
  }
  return 16;
}

// Takes the prefix off the literal and returns the base it sets. A lone 0 is
// an octal literal, and the leading 0 of any other octal literal is a digit
// of it, so that 0'7 is one.
unsigned take_base(std::string_view& text) {
  if (text.size() < 2 || text[0] != '0') {
    return 10;
  }
  if (text[1] == 'x' || text[1] == 'X') {
    text.remove_prefix(2);
    return 16;
  }
  if (text[1] == 'b' || text[1] == 'B') {
    text.remove_prefix(2);
    return 2;
  }
  return 8;
}

// The length of the integer suffix that ends the text, 0 where none does: u
// or U; l, L, ll, LL, z or Z; or one of those with u or U before or after it.
// Anything else that ends in these letters (lL, uu) is left whole, for the
// digits to refuse.
std::size_t suffix_length(std::string_view text) {
  const auto is_unsigned = [](char c) { return c == 'u' || c == 'U'; };
  const auto size_length = [](std::string_view rest) -> std::size_t {
    // ll or LL, compared by character: the string forms of ends_with and
    // substr may throw, which would link the C++ runtime in.
    const bool is_long = rest.ends_with('l') || rest.ends_with('L');
    if (is_long && rest.size() >= 2 && rest[rest.size() - 2] == rest.back()) {
      return 2;
    }
    if (is_long || rest.ends_with('z') || rest.ends_with('Z')) {
      return 1;
    }
    return 0;
  };
  if (!text.empty() && is_unsigned(text.back())) {
    return 1 + size_length(std::string_view(text.data(), text.size() - 1));
  }
  const std::size_t length = size_length(text);
  if (length != 0 && text.size() > length && is_unsigned(text[text.size() - length - 1])) {
    return length + 1;
  }
  return length;
}

}  // namespace

OperandReading read_operand(std::string_view text, std::uint64_t largest) {
  constexpr OperandReading not_a_literal = {OperandStatus::not_a_literal, 0};

  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A suffix narrows the literal's types, and leaves the value as it is: the
  // width is the caller's to set.
  text.remove_suffix(suffix_length(text));
  if (text.empty()) {
    return not_a_literal;
  }

  const unsigned base = take_base(text);

  // Digits, each separator standing between two of them. Every character is
  // checked even once the magnitude is too large, since a foreign character
  // later on makes the text no literal at all.
  std::uint64_t magnitude = 0;
  bool too_large = false;
  bool after_digit = false;
  for (const char c : text) {
    if (c == '\'') {
      if (!after_digit) {
        return not_a_literal;
      }
      after_digit = false;
      continue;
    }
    const unsigned digit = digit_value(c);
    if (digit >= base) {
      return not_a_literal;
    }
    if (too_large || digit > largest || magnitude > (largest - digit) / base) {
      too_large = true;
    } else {
      magnitude = magnitude * base + digit;
    }
    after_digit = true;
  }
  if (!after_digit) {  // no digit at all, or a separator at the end
    return not_a_literal;
  }
  if (too_large) {
    return {OperandStatus::out_of_range, 0};
  }
  return {OperandStatus::ok, negative ? (0U - magnitude) & largest : magnitude};
}

SignedOperandReading read_signed_operand(std::string_view text, std::uint64_t largest) {
  // The magnitude of a negative number may be one more than largest; read at
  // twice the width, the negation modulo that width then gives the two's
  // complement, which C++20 converts to the negative value.
  const std::uint64_t twice_largest = largest * 2U + 1U;
  const bool negative = text.starts_with('-');
  const OperandReading reading = read_operand(text, twice_largest);
  if (reading.status != OperandStatus::ok) {
    return {reading.status, 0};
  }
  const std::uint64_t magnitude = negative ? (0U - reading.value) & twice_largest : reading.value;
  if (magnitude > (negative ? largest + 1U : largest)) {
    return {OperandStatus::out_of_range, 0};
  }
  const std::uint64_t pattern = negative ? 0U - magnitude : magnitude;
  return {OperandStatus::ok, static_cast<std::int64_t>(pattern)};
}
