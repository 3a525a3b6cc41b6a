#include "bit_functions.hpp"

#include <array>
#include <cstddef>
#include <string_view>

#include "line.hpp"

namespace {

// A function's name and the blank before its value.
Line named(std::string_view name) {
  Line item;
  append(item, name);
  append(item, ' ');
  return item;
}

Line named_number(std::string_view name, unsigned long long value) {
  Line item = named(name);
  append_unsigned(item, value, {});
  return item;
}

Line named_truth(std::string_view name, bool value) {
  Line item = named(name);
  append(item, value ? "true" : "false");
  return item;
}

}  // namespace

void print_bit_functions(WideWord value, const BitView& view) {
  const BitFunctions functions = bit_functions(value, view);
  Line bit_ceil = named("bit_ceil");
  if (functions.bit_ceil_defined) {
    append_unsigned(bit_ceil, functions.bit_ceil, {});
  } else {
    append(bit_ceil, "undefined");
  }
  Line byteswap = named("byteswap");
  append(byteswap, "0x");
  append_unsigned(byteswap, functions.byteswap,
                  {.base = 16, .width = view.width / 4U, .fill = '0'});
  const std::array<Line, 10> items = {
      named_number("popcount", static_cast<unsigned>(functions.popcount)),
      named_number("countl_zero", static_cast<unsigned>(functions.countl_zero)),
      named_number("countl_one", static_cast<unsigned>(functions.countl_one)),
      named_number("countr_zero", static_cast<unsigned>(functions.countr_zero)),
      named_number("countr_one", static_cast<unsigned>(functions.countr_one)),
      named_number("bit_width", static_cast<unsigned>(functions.bit_width)),
      named_truth("has_single_bit", functions.has_single_bit),
      named_number("bit_floor", functions.bit_floor),
      bit_ceil,
      byteswap,
  };

  // A terminal's usual width; an item goes on the next line rather than
  // pass it.
  constexpr std::size_t columns = 80;
  constexpr std::string_view indent = "  ";
  Line line;
  append(line, indent);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const bool last = i + 1 == items.size();
    // The item, and the comma after it where another follows.
    const std::size_t needed = items[i].length + (last ? 0U : 1U);
    if (line.length > indent.size()) {
      if (line.length + 1U + needed > columns) {
        append(line, '\n');
        write_line(line);
        line.length = 0;
        append(line, indent);
      } else {
        append(line, ' ');
      }
    }
    append(line, std::string_view(items[i].characters.data(), items[i].length));
    if (!last) {
      append(line, ',');
    }
  }
  append(line, '\n');
  write_line(line);
}
