// The table's rows and their labels, from a parsed declaration.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "declaration.hpp"

std::string_view text_of(const Declaration& declaration, TextSpan span) {
  return {declaration.text.data() + span.start, span.length};
}

namespace {

// parse_declaration refuses a declaration past max_rows rows or max_nesting
// records deep, so neither check below cuts a row it took.
void add_rows(const Declaration& declaration, std::uint16_t record, Row& prefix, Rows& rows) {
  const RecordDeclaration& r = declaration.records[record];
  for (std::size_t i = r.first; i < r.first + r.count; ++i) {
    const std::uint16_t index = declaration.member_order[i];
    const MemberDeclaration& m = declaration.members[index];
    if (m.kind == TypeKind::record && !m.is_array) {
      if (prefix.depth >= max_nesting) {
        continue;
      }
      prefix.path[prefix.depth++] = index;
      add_rows(declaration, m.record, prefix, rows);
      --prefix.depth;
    } else if (m.name.length > 0 && rows.count < max_rows) {
      Row& row = rows.rows[rows.count++];
      row = prefix;
      row.member = index;
    }
  }
}

}  // namespace

void list_rows(const Declaration& declaration, Rows& rows) {
  rows.count = 0;
  if (declaration.record_count == 0) {
    return;
  }
  Row prefix;
  add_rows(declaration, 0, prefix, rows);
}

namespace {

struct Writer {
  char* out;
  std::size_t capacity;
  std::size_t length = 0;

  void add(std::string_view text) {
    if (length < capacity) {
      const std::size_t room = capacity - length;
      std::memcpy(out + length, text.data(), text.size() < room ? text.size() : room);
    }
    length += text.size();
  }
};

}  // namespace

std::size_t row_label(const Declaration& declaration, const Row& row, char* out,
                      std::size_t capacity) {
  Writer writer{out, capacity};
  const MemberDeclaration& member = declaration.members[row.member];
  writer.add(text_of(declaration, member.type));
  writer.add(" ");
  // An anonymous union's name is empty: its members' labels leave it out.
  for (std::size_t i = 0; i < row.depth; ++i) {
    const std::string_view name = text_of(declaration, declaration.members[row.path[i]].name);
    if (!name.empty()) {
      writer.add(name);
      writer.add(".");
    }
  }
  writer.add(text_of(declaration, member.name));
  writer.add(text_of(declaration, member.suffix));
  return writer.length;
}
