#include "bit_functions.hpp"

#include "output.hpp"

void print_bit_functions(WideWord value, const BitView& view) {
  const BitFunctions functions = bit_functions(value, view);
  write_formatted(
      "  popcount %d, countl_zero %d, countl_one %d, countr_zero %d, countr_one %d, bit_width %d, "
      "has_single_bit %s, bit_floor %llu, ",
      functions.popcount, functions.countl_zero, functions.countl_one, functions.countr_zero,
      functions.countr_one, functions.bit_width, functions.has_single_bit ? "true" : "false",
      static_cast<unsigned long long>(functions.bit_floor));
  if (functions.bit_ceil_defined) {
    write_formatted("bit_ceil %llu", static_cast<unsigned long long>(functions.bit_ceil));
  } else {
    write_formatted("bit_ceil undefined");
  }
  write_formatted(", byteswap 0x%0*llX\n", static_cast<int>(view.width / 4U),
                  static_cast<unsigned long long>(functions.byteswap));
}
