#include "line.hpp"

#include <cassert>

#include "output.hpp"

void append(Line& line, char c) {
  // Every line built has a known longest length, below the capacity; were
  // one ever longer, it would be cut there rather than overrun the array.
  assert(line.length < line.characters.size());
  if (line.length < line.characters.size()) {
    line.characters[line.length] = c;
    ++line.length;
  }
}

void append(Line& line, std::string_view text) {
  for (const char c : text) {
    append(line, c);
  }
}

namespace {

// The digits of the number in the base, the least significant first; returns
// how many.
std::size_t reversed_digits(std::array<char, 64>& digits, unsigned long long value, unsigned base) {
  constexpr std::string_view digit_names = "0123456789ABCDEF";
  std::size_t count = 0;
  do {
    digits[count] = digit_names[static_cast<std::size_t>(value % base)];
    ++count;
    value /= base;
  } while (value != 0);
  return count;
}

void append_reversed(Line& line, const std::array<char, 64>& digits, std::size_t count) {
  while (count > 0) {
    --count;
    append(line, digits[count]);
  }
}

// The fill characters that make digits as wide as the format asks.
void append_fill(Line& line, const NumberFormat& format, std::size_t digits) {
  for (std::size_t i = digits; i < format.width; ++i) {
    append(line, format.fill);
  }
}

}  // namespace

void append_unsigned(Line& line, unsigned long long value, const NumberFormat& format) {
  std::array<char, 64> digits{};
  const std::size_t count = reversed_digits(digits, value, format.base);
  append_fill(line, format, count);
  append_reversed(line, digits, count);
}

void append_signed(Line& line, long long value, const NumberFormat& format) {
  const bool negative = value < 0;
  // The magnitude, modulo 2^64: the most negative number's too.
  const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value)
                                                : static_cast<unsigned long long>(value);
  std::array<char, 64> digits{};
  const std::size_t count = reversed_digits(digits, magnitude, 10);
  append_fill(line, format, count + (negative ? 1U : 0U));
  if (negative) {
    append(line, '-');
  }
  append_reversed(line, digits, count);
}

void write_line(const Line& line) { write_text(line.characters.data(), line.length); }
