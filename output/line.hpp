#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// One line of output, built in the program's own memory and written with one
// call: a character costs a store here, where putchar would cost a call of
// the C library, which locks the stream.
struct Line {
  // The longest line built: a 64-bit bit line with every column, 160
  // characters, or unionview's fields line, 100.
  std::array<char, 192> characters{};
  std::size_t length = 0;
};

void append(Line& line, char c);
void append(Line& line, std::string_view text);

// How a number is written: in base 10, 16 (upper-case digits) or 8, with
// fill characters before it so that it takes at least width columns.
struct NumberFormat {
  unsigned base = 10;
  std::size_t width = 0;
  char fill = ' ';
};

void append_unsigned(Line& line, unsigned long long value, const NumberFormat& format);

// The number in decimal, with a minus sign where it is negative, after as
// many blanks as make it format.width columns, as printf's %*lld.
void append_signed(Line& line, long long value, const NumberFormat& format);

// The count lowest bits of the value as 0 and 1, the most significant first.
template <unsigned count>
void append_bits(Line& line, unsigned long long value) {
  for (unsigned bit = count; bit > 0; --bit) {
    append(line, ((value >> (bit - 1U)) & 1U) != 0 ? '1' : '0');
  }
}

// Writes the line to standard output as write_formatted does, keeping the
// reason of a failure for finish_output.
void write_line(const Line& line);
