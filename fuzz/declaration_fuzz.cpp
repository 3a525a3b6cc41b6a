// Feeds any bytes to recordview's reader as a declaration, and what it takes
// to the ten machines' layouts, the tables and the reordering, checking what
// holds of every layout: each record's alignment is a power of two that
// divides its size, each row lies inside the outer record on every machine
// (a bit-field's least significant bit among its bytes), the padding is no
// more than the size, and a reordering is larger on no machine.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "declaration.hpp"
#include "layout_table.hpp"
#include "machines.hpp"
#include "record_layout.hpp"
#include "reorder.hpp"

namespace {

// Too large for a stack; zero bytes until used, as in the program.
Declaration declaration;
Rows rows;
Layouts layouts;
Holes holes;
Declaration reordered;
Layouts reordered_layouts;

void check(bool holds) {
  if (!holds) {
    std::abort();
  }
}

void discard(const char* /*text*/, std::size_t /*length*/) {}

void check_layout(const MachineLayout& layout) {
  const RecordSize outer = layout.records[0];
  check(outer.alignment != 0 && (outer.alignment & (outer.alignment - 1)) == 0);
  check(outer.size % outer.alignment == 0);
  for (std::size_t i = 0; i < rows.count; ++i) {
    const Cell cell = row_cell(declaration, layout, rows.rows[i]);
    check(cell.offset <= outer.size && cell.size <= outer.size - cell.offset);
    if (cell.is_bit_field && cell.bit_width != 0) {
      check(cell.least_bit / 8 >= cell.offset && cell.least_bit / 8 - cell.offset < cell.size);
    }
  }
  find_holes(declaration, layout, rows, holes);
  check(holes.padding <= outer.size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > max_source) {
    return 0;
  }
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  declaration = Declaration{};
  if (parse_declaration(source, declaration)) {
    return 0;
  }
  list_rows(declaration, rows);
  layouts = Layouts{};
  if (lay_out(declaration, layouts)) {
    return 0;
  }
  for (std::size_t m = 0; m < machine_count; ++m) {
    check_layout(layouts[m]);
    write_machine_detail(declaration, rows, layouts[m], static_cast<Machine>(m), discard);
  }
  write_record_table(declaration, rows, layouts, discard);
  reordered = Declaration{};
  reordered_layouts = Layouts{};
  if (reorder_members(declaration, layouts, reordered, reordered_layouts)) {
    write_declaration_line(reordered, discard);
    for (std::size_t m = 0; m < machine_count; ++m) {
      check(reordered_layouts[m].records[0].size <= layouts[m].records[0].size);
    }
  }
  return 0;
}
