#include "bit_pattern.hpp"

#include <cstddef>
#include <cstdint>

#include "line.hpp"

WideWord largest_value(const BitView& view) {
  // A shift by 64 would be undefined: the widest word is all ones by itself.
  constexpr unsigned bits_in_wide_word = 64;
  return view.width >= bits_in_wide_word ? ~WideWord{0} : (WideWord{1} << view.width) - 1U;
}

namespace {

// A bit line after its decimal column: the bits, the columns, the line end.
// The line is built whole and written with one call.
void write_bits_and_columns(Line& line, WideWord value, const BitView& view) {
  constexpr unsigned bits_per_group = 8;
  for (unsigned group = view.width / bits_per_group; group > 0; --group) {
    append_bits<bits_per_group>(line, value >> ((group - 1U) * bits_per_group));
    append(line, ' ');
  }

  bool first_column = true;
  const auto separate = [&line, &first_column] {
    if (!first_column) {
      append(line, ' ');
    }
    first_column = false;
  };
  if (view.hexadecimal) {
    separate();
    append(line, "0x");
    append_unsigned(line, value, {.base = 16, .width = view.width / 4U, .fill = '0'});
  }
  if (view.octal) {
    // As %#o: a 0 before the digits, but for zero itself.
    separate();
    if (value != 0) {
      append(line, '0');
    }
    append_unsigned(line, value, {.base = 8});
  }
  if (view.two_complement) {
    separate();
    // The bits above the width copy the sign bit; C++20 then converts the
    // 64-bit pattern to its two's-complement value.
    const WideWord top_bit_mask = WideWord{1} << (view.width - 1U);
    const WideWord extended = (value & top_bit_mask) != 0 ? value | ~largest_value(view) : value;
    append_signed(line, static_cast<std::int64_t>(extended), {});
  }
  append(line, '\n');
  write_line(line);
}

// The decimal column is at least seven wide.
constexpr NumberFormat decimal_column = {.base = 10, .width = 7, .fill = ' '};

}  // namespace

void print_bit_line(WideWord value, const BitView& view) {
  Line line;
  append_unsigned(line, value, decimal_column);
  append(line, " = ");
  write_bits_and_columns(line, value, view);
}

void print_int_bit_line(int value, const BitView& view) {
  BitView int_view = view;
  int_view.width = 32;
  Line line;
  append_signed(line, value, decimal_column);
  append(line, " = ");
  // The conversion to the unsigned type is modulo 2^32: the int's pattern.
  write_bits_and_columns(line, static_cast<std::uint32_t>(value), int_view);
}

void print_bit_pattern(BitWord value) { print_bit_line(value, BitView{}); }
