#include "bit_pattern.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "line.hpp"

WideWord largest_value(const BitView& view) {
  // A shift by 64 would be undefined: the widest word is all ones by itself.
  constexpr unsigned bits_in_wide_word = 64;
  return view.width >= bits_in_wide_word ? ~WideWord{0} : (WideWord{1} << view.width) - 1U;
}

namespace {

// The word read as the signed type of its width: the bits above the width
// copy the sign bit, and C++20 converts the 64-bit pattern to its
// two's-complement value.
std::int64_t signed_reading(WideWord value, const BitView& view) {
  const WideWord top_bit_mask = WideWord{1} << (view.width - 1U);
  const WideWord extended = (value & top_bit_mask) != 0 ? value | ~largest_value(view) : value;
  return static_cast<std::int64_t>(extended);
}

bool shows_two_complement(const BitView& view) {
  return view.two_complement && !view.signed_decimal;
}

// Each column's text alone, so that a block can measure it and a line can
// right-align it.
Line decimal_text(WideWord value, const BitView& view) {
  Line text;
  if (view.signed_decimal) {
    append_signed(text, signed_reading(value, view), {});
  } else {
    append_unsigned(text, value, {});
  }
  return text;
}

Line octal_text(WideWord value) {
  // As %#o: a 0 before the digits, but for zero itself.
  Line text;
  if (value != 0) {
    append(text, '0');
  }
  append_unsigned(text, value, {.base = 8});
  return text;
}

Line two_complement_text(WideWord value, const BitView& view) {
  Line text;
  append_signed(text, signed_reading(value, view), {});
  return text;
}

void append_right_aligned(Line& line, const Line& text, std::size_t width) {
  for (std::size_t column = text.length; column < width; ++column) {
    append(line, ' ');
  }
  append(line, std::string_view(text.characters.data(), text.length));
}

ColumnWidths widths_of(WideWord value, const BitView& view) {
  ColumnWidths widths;
  widths.decimal = decimal_text(value, view).length;
  if (view.octal) {
    widths.octal = octal_text(value).length;
  }
  if (shows_two_complement(view)) {
    widths.two_complement = two_complement_text(value, view).length;
  }
  return widths;
}

ColumnWidths widest(const ColumnWidths& first, const ColumnWidths& second) {
  return {std::max(first.decimal, second.decimal), std::max(first.octal, second.octal),
          std::max(first.two_complement, second.two_complement)};
}

// An int's line: its 32 bits, its decimal column signed.
BitView int_view_of(const BitView& view) {
  BitView int_view = view;
  int_view.width = 32;
  int_view.signed_decimal = true;
  return int_view;
}

// The int's pattern: the conversion to the unsigned type is modulo 2^32.
WideWord int_pattern(int value) { return static_cast<std::uint32_t>(value); }

void write_bit_line(WideWord value, const BitView& view, const ColumnWidths& widths) {
  Line line;
  append_right_aligned(line, decimal_text(value, view), widths.decimal);
  append(line, " = ");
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
    separate();
    append_right_aligned(line, octal_text(value), widths.octal);
  }
  if (shows_two_complement(view)) {
    separate();
    append_right_aligned(line, two_complement_text(value, view), widths.two_complement);
  }
  append(line, '\n');
  write_line(line);
}

}  // namespace

BlockLayout block_layout(const BitView& view, std::span<const WideWord> words,
                         std::span<const int> ints) {
  constexpr unsigned widest_word = 64;
  BlockLayout layout;
  layout.words.decimal = view.width == widest_word ? 5 : 7;
  for (const WideWord word : words) {
    widen_layout(layout, word, view);
  }
  const BitView int_view = int_view_of(view);
  for (const int value : ints) {
    layout.ints = widest(layout.ints, widths_of(int_pattern(value), int_view));
  }
  layout.words.decimal = std::max(layout.words.decimal, layout.ints.decimal);
  layout.ints.decimal = layout.words.decimal;
  return layout;
}

void widen_layout(BlockLayout& layout, WideWord word, const BitView& view) {
  layout.words = widest(layout.words, widths_of(word, view));
  layout.ints.decimal = layout.words.decimal;
}

void print_bit_line(WideWord value, const BitView& view, const BlockLayout& layout) {
  write_bit_line(value, view, layout.words);
}

void print_bit_line(WideWord value, const BitView& view) {
  print_bit_line(value, view, block_layout(view, {&value, 1}));
}

void print_int_bit_line(int value, const BitView& view, const BlockLayout& layout) {
  write_bit_line(int_pattern(value), int_view_of(view), layout.ints);
}

void print_bit_pattern(BitWord value) { print_bit_line(value, BitView{}); }
