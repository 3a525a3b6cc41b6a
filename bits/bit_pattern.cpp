#include "bit_pattern.hpp"

#include "output.hpp"

WideWord largest_value(const BitView& view) {
  // A shift by 64 would be undefined: the widest word is all ones by itself.
  constexpr unsigned bits_in_wide_word = 64;
  return view.width >= bits_in_wide_word ? ~WideWord{0} : (WideWord{1} << view.width) - 1U;
}

namespace {

// A bit line after its decimal column: the bits, the columns, the line end.
void write_bits_and_columns(WideWord value, const BitView& view) {
  constexpr unsigned bits_per_group = 8;
  const WideWord top_bit_mask = WideWord{1} << (view.width - 1U);

  WideWord working = value;
  for (unsigned bit = 1; bit <= view.width; ++bit) {
    write_char((working & top_bit_mask) != 0 ? '1' : '0');
    working <<= 1U;
    if (bit % bits_per_group == 0) {
      write_char(' ');
    }
  }

  const char* separator = "";
  if (view.hexadecimal) {
    write_formatted("0x%0*llX", static_cast<int>(view.width / 4U),
                    static_cast<unsigned long long>(value));
    separator = " ";
  }
  if (view.octal) {
    write_formatted("%s%#llo", separator, static_cast<unsigned long long>(value));
    separator = " ";
  }
  if (view.two_complement) {
    // The bits above the width copy the sign bit; C++20 then converts the
    // 64-bit pattern to its two's-complement value.
    const WideWord extended = (value & top_bit_mask) != 0 ? value | ~largest_value(view) : value;
    write_formatted("%s%lld", separator,
                    static_cast<long long>(static_cast<std::int64_t>(extended)));
  }
  write_char('\n');
}

}  // namespace

void print_bit_line(WideWord value, const BitView& view) {
  write_formatted("%7llu = ", static_cast<unsigned long long>(value));
  write_bits_and_columns(value, view);
}

void print_int_bit_line(int value, const BitView& view) {
  BitView int_view = view;
  int_view.width = 32;
  write_formatted("%7d = ", value);
  // The conversion to the unsigned type is modulo 2^32: the int's pattern.
  write_bits_and_columns(static_cast<std::uint32_t>(value), int_view);
}

void print_bit_pattern(BitWord value) { print_bit_line(value, BitView{}); }
