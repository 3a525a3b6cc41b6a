#include "layout_table.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

void put(TextOutput& output, char c) {
  if (output.length == output.buffer.size()) {
    flush(output);
  }
  output.buffer[output.length] = c;
  ++output.length;
}

void put(TextOutput& output, std::string_view text) {
  while (!text.empty()) {
    if (output.length == output.buffer.size()) {
      flush(output);
    }
    const std::size_t room = std::min(text.size(), output.buffer.size() - output.length);
    std::memcpy(output.buffer.data() + output.length, text.data(), room);
    output.length += room;
    text.remove_prefix(room);
  }
}

namespace {

// A number in decimal, or a bit-field's "@N", its characters at the end of
// the array, written from the last digit: the widest is "@" and the 20
// digits of 2^64 - 1. All zero until written, as a table of them in static
// storage is.
struct NumberText {
  std::array<char, 24> characters{};
  std::size_t length = 0;

  [[nodiscard]] std::string_view view() const {
    return {characters.data() + characters.size() - length, length};
  }
};

NumberText number_text(std::uint64_t value, bool bit_number = false) {
  NumberText text;
  do {
    ++text.length;
    text.characters[text.characters.size() - text.length] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  if (bit_number) {
    ++text.length;
    text.characters[text.characters.size() - text.length] = '@';
  }
  return text;
}

}  // namespace

void put_number(TextOutput& output, std::uint64_t value) { put(output, number_text(value).view()); }

void put_blanks(TextOutput& output, std::size_t count) {
  while (count > 0) {
    if (output.length == output.buffer.size()) {
      flush(output);
    }
    const std::size_t room = std::min(count, output.buffer.size() - output.length);
    std::fill_n(output.buffer.data() + output.length, room, ' ');
    output.length += room;
    count -= room;
  }
}

void put_right(TextOutput& output, std::string_view text, std::size_t width) {
  put_blanks(output, width > text.size() ? width - text.size() : 0);
  put(output, text);
}

void flush(TextOutput& output) {
  if (output.length != 0) {
    output.writer(output.buffer.data(), output.length);
    output.length = 0;
  }
}

namespace {

// A row's label is its member's texts (its type, its path's names and its
// own, its suffix) and at most a blank and a dot for each name: all of them
// lie in Declaration::text, so this holds the longest.
constexpr std::size_t label_capacity = max_text + 2 * max_nesting + 2;

std::string_view label_of(const Declaration& declaration, const Row& row) {
  static std::array<char, label_capacity> label;
  const std::size_t length = row_label(declaration, row, label.data(), label.size());
  assert(length <= label.size());
  return {label.data(), std::min(length, label.size())};
}

// A row's cell on one machine: its offset, or @N for a bit-field.
NumberText cell_text(const Declaration& declaration, const MachineLayout& layout, const Row& row) {
  const Cell cell = row_cell(declaration, layout, row);
  return cell.is_bit_field ? number_text(cell.least_bit, true) : number_text(cell.offset);
}

constexpr std::array<std::string_view, 3> summary_labels = {"sizeof", "alignof", "padding"};

// A table's cells after its header, each formatted once, for the widths and
// then for the lines: a line for each row, then one for each summary label.
// In static storage, all zero until written: too large for the stack of the
// WebAssembly build.
std::array<std::array<NumberText, machine_count>, max_rows + summary_labels.size()> table_cells;

// The widths of a table's columns: the first one's with its two blanks, the
// others' without the two blanks before them.
struct ColumnWidths {
  std::size_t first = 0;
  std::array<std::size_t, machine_count> machines{};
};

ColumnWidths names_widths(std::string_view title) {
  ColumnWidths widths;
  widths.first = title.size();
  for (std::size_t m = 0; m < machine_count; ++m) {
    widths.machines[m] = machine_names[m].size();
  }
  return widths;
}

void put_first_cell(TextOutput& output, std::string_view text, const ColumnWidths& widths) {
  put(output, text);
  put_blanks(output, widths.first - text.size());
}

// A line's cells after its first: each right-aligned, the first of them at
// the first column's end, the others two blanks after the one before.
void put_cell(TextOutput& output, std::string_view text, const ColumnWidths& widths,
              std::size_t m) {
  put_right(output, text, widths.machines[m] + (m == 0 ? 0 : 2));
}

void put_header(TextOutput& output, std::string_view title, const ColumnWidths& widths) {
  put_first_cell(output, title, widths);
  for (std::size_t m = 0; m < machine_count; ++m) {
    put_cell(output, machine_names[m], widths, m);
  }
  put(output, '\n');
}

}  // namespace

void write_record_table(const Declaration& declaration, const Rows& rows, const Layouts& layouts,
                        TextWriter writer) {
  const std::size_t line_count = rows.count + summary_labels.size();
  static Holes holes;
  for (std::size_t m = 0; m < machine_count; ++m) {
    const MachineLayout& layout = layouts[m];
    for (std::size_t r = 0; r < rows.count; ++r) {
      table_cells[r][m] = cell_text(declaration, layout, rows.rows[r]);
    }
    find_holes(declaration, layout, rows, holes);
    table_cells[rows.count][m] = number_text(layout.records[0].size);
    table_cells[rows.count + 1][m] = number_text(layout.records[0].alignment);
    table_cells[rows.count + 2][m] = number_text(holes.padding);
  }

  const std::string_view title = text_of(declaration, declaration.records[0].title);
  ColumnWidths widths = names_widths(title);
  for (const std::string_view label : summary_labels) {
    widths.first = std::max(widths.first, label.size());
  }
  for (std::size_t r = 0; r < rows.count; ++r) {
    widths.first = std::max(widths.first, row_label(declaration, rows.rows[r], nullptr, 0));
  }
  widths.first += 2;
  for (std::size_t line = 0; line < line_count; ++line) {
    for (std::size_t m = 0; m < machine_count; ++m) {
      widths.machines[m] = std::max(widths.machines[m], table_cells[line][m].length);
    }
  }

  TextOutput output(writer);
  put_header(output, title, widths);
  for (std::size_t line = 0; line < line_count; ++line) {
    put_first_cell(output,
                   line < rows.count ? label_of(declaration, rows.rows[line])
                                     : summary_labels[line - rows.count],
                   widths);
    for (std::size_t m = 0; m < machine_count; ++m) {
      put_cell(output, table_cells[line][m].view(), widths, m);
    }
    put(output, '\n');
  }
  flush(output);
}

namespace {

// A detail line's size: a bit-field's "N bits @B" (or "1 bit @B"), else the
// bytes.
struct SizeText {
  std::array<char, 64> characters{};
  std::size_t length = 0;

  [[nodiscard]] std::string_view view() const { return {characters.data(), length}; }
};

void add(SizeText& text, std::string_view piece) {
  std::copy_n(piece.data(), piece.size(), text.characters.data() + text.length);
  text.length += piece.size();
}

SizeText size_text(const Cell& cell) {
  SizeText text;
  if (!cell.is_bit_field) {
    add(text, number_text(cell.size).view());
    return text;
  }
  add(text, number_text(cell.bit_width).view());
  add(text, cell.bit_width == 1 ? " bit " : " bits ");
  add(text, number_text(cell.least_bit, true).view());
  return text;
}

constexpr std::string_view offset_heading = "offset";
constexpr std::string_view size_heading = "size";
constexpr std::string_view padding_label = "(padding)";
constexpr std::string_view end_padding_label = "(padding at the end)";

// The widths of the detail lines' offset and size columns.
struct DetailWidths {
  std::size_t offset = offset_heading.size();
  std::size_t size = size_heading.size();
};

struct DetailLine {
  std::string_view offset;
  std::string_view size;
  std::string_view label;
};

// One detail line: its offset and size right-aligned under their headings,
// two blanks apart, then its label.
void put_detail_line(TextOutput& output, const DetailLine& line, const DetailWidths& widths) {
  put_right(output, line.offset, widths.offset);
  put_right(output, line.size, widths.size + 2);
  put_blanks(output, 2);
  put(output, line.label);
  put(output, '\n');
}

}  // namespace

void write_machine_detail(const Declaration& declaration, const Rows& rows,
                          const MachineLayout& layout, Machine machine, TextWriter writer) {
  static Holes holes;
  find_holes(declaration, layout, rows, holes);
  const RecordSize record = layout.records[0];

  DetailWidths widths;
  for (std::size_t r = 0; r < rows.count; ++r) {
    const Cell cell = row_cell(declaration, layout, rows.rows[r]);
    widths.offset = std::max(widths.offset, number_text(cell.offset).length);
    widths.size = std::max(widths.size, size_text(cell).length);
  }
  for (std::size_t h = 0; h < holes.count; ++h) {
    widths.offset = std::max(widths.offset, number_text(holes.holes[h].offset).length);
    widths.size = std::max(widths.size, number_text(holes.holes[h].size).length);
  }

  TextOutput output(writer);
  put(output, text_of(declaration, declaration.records[0].title));
  put(output, " on ");
  put(output, machine_names[static_cast<std::size_t>(machine)]);
  put(output, ": sizeof ");
  put_number(output, record.size);
  put(output, ", alignof ");
  put_number(output, record.alignment);
  put(output, ", padding ");
  put_number(output, holes.padding);
  put(output, '\n');
  put_detail_line(output, {offset_heading, size_heading, "member"}, widths);

  // The holes go between the rows by offset; a union's rows all start at 0,
  // so its holes follow them.
  std::size_t next_hole = 0;
  const auto put_holes_before = [&](std::uint64_t end) {
    while (next_hole < holes.count && holes.holes[next_hole].offset < end) {
      const Hole& hole = holes.holes[next_hole];
      const NumberText offset = number_text(hole.offset);
      const NumberText size = number_text(hole.size);
      put_detail_line(output,
                      {offset.view(), size.view(),
                       hole.offset + hole.size == record.size ? end_padding_label : padding_label},
                      widths);
      ++next_hole;
    }
  };
  for (std::size_t r = 0; r < rows.count; ++r) {
    const Cell cell = row_cell(declaration, layout, rows.rows[r]);
    put_holes_before(cell.offset);
    const NumberText offset = number_text(cell.offset);
    const SizeText size = size_text(cell);
    put_detail_line(output, {offset.view(), size.view(), label_of(declaration, rows.rows[r])},
                    widths);
  }
  put_holes_before(UINT64_MAX);
  flush(output);
}

namespace {

struct TypeRow {
  std::string_view name;
  TypeKind kind;
};

constexpr std::array<TypeRow, 12> type_rows = {{
    {"char", TypeKind::character},
    {"short", TypeKind::short_integer},
    {"int", TypeKind::integer},
    {"long", TypeKind::long_integer},
    {"long long", TypeKind::long_long_integer},
    {"float", TypeKind::float_type},
    {"double", TypeKind::double_type},
    {"long double", TypeKind::long_double_type},
    {"void*", TypeKind::pointer},
    {"size_t", TypeKind::size_type},
    {"wchar_t", TypeKind::wide_character},
    {"bool", TypeKind::boolean},
}};

constexpr std::string_view types_title = "type";
constexpr std::string_view char_row = "char is";
constexpr std::string_view model_row = "model";

// "size/alignment", alignof's alignment: at most two numbers of 20 digits.
struct TypeCell {
  std::array<char, 48> characters{};
  std::size_t length = 0;

  [[nodiscard]] std::string_view view() const { return {characters.data(), length}; }
};

TypeCell type_cell(Machine machine, TypeKind kind) {
  const TypeLayout type = type_layout(machine, kind);
  TypeCell cell;
  for (const NumberText& number : {number_text(type.size), number_text(type.type_alignment)}) {
    if (cell.length != 0) {
      cell.characters[cell.length] = '/';
      ++cell.length;
    }
    const std::string_view digits = number.view();
    std::copy_n(digits.data(), digits.size(), cell.characters.data() + cell.length);
    cell.length += digits.size();
  }
  return cell;
}

std::string_view char_signedness(Machine machine) {
  return char_is_signed(machine) ? "signed" : "unsigned";
}

}  // namespace

void write_types_table(TextWriter writer) {
  ColumnWidths widths = names_widths(types_title);
  for (const TypeRow& row : type_rows) {
    widths.first = std::max(widths.first, row.name.size());
  }
  widths.first = std::max({widths.first, char_row.size(), model_row.size()}) + 2;
  for (std::size_t m = 0; m < machine_count; ++m) {
    const auto machine = static_cast<Machine>(m);
    for (const TypeRow& row : type_rows) {
      widths.machines[m] = std::max(widths.machines[m], type_cell(machine, row.kind).length);
    }
    widths.machines[m] = std::max({widths.machines[m], char_signedness(machine).size(),
                                   std::string_view(data_model(machine)).size()});
  }

  TextOutput output(writer);
  put_header(output, types_title, widths);
  for (const TypeRow& row : type_rows) {
    put_first_cell(output, row.name, widths);
    for (std::size_t m = 0; m < machine_count; ++m) {
      put_cell(output, type_cell(static_cast<Machine>(m), row.kind).view(), widths, m);
    }
    put(output, '\n');
  }
  put_first_cell(output, char_row, widths);
  for (std::size_t m = 0; m < machine_count; ++m) {
    put_cell(output, char_signedness(static_cast<Machine>(m)), widths, m);
  }
  put(output, '\n');
  put_first_cell(output, model_row, widths);
  for (std::size_t m = 0; m < machine_count; ++m) {
    put_cell(output, data_model(static_cast<Machine>(m)), widths, m);
  }
  put(output, '\n');
  flush(output);
}
