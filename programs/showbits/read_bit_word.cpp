#include "read_bit_word.hpp"

#include <cctype>
#include <cstdint>

namespace {

bool is_decimal_digit(int c) { return c >= '0' && c <= '9'; }

void push_back_unread(int c, std::FILE* input) {
  if (c != EOF) {
    std::ungetc(c, input);
  }
}

}  // namespace

BitWordReading read_bit_word(std::FILE* input) {
  constexpr std::uint64_t largest_magnitude = 4294967295U;

  int c = std::getc(input);
  while (c != EOF && std::isspace(c) != 0) {
    c = std::getc(input);
  }

  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = std::getc(input);
  }
  if (!is_decimal_digit(c)) {
    push_back_unread(c, input);
    return {std::ferror(input) != 0 ? ReadStatus::read_error : ReadStatus::no_number, 0};
  }

  // Every digit belongs to the number, so all of them are read even once the
  // magnitude is known to be too large; accumulation stops there, though.
  std::uint64_t magnitude = 0;
  bool too_large = false;
  while (is_decimal_digit(c)) {
    if (!too_large) {
      magnitude = magnitude * 10U + static_cast<std::uint64_t>(c - '0');
      too_large = magnitude > largest_magnitude;
    }
    c = std::getc(input);
  }
  push_back_unread(c, input);

  if (std::ferror(input) != 0) {
    return {ReadStatus::read_error, 0};
  }
  if (too_large) {
    return {ReadStatus::out_of_range, 0};
  }
  const auto value = static_cast<BitWord>(magnitude);
  return {ReadStatus::ok, negative ? 0U - value : value};
}
