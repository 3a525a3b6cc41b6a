// The table's rows and their labels, from a parsed declaration.

#include <algorithm>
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

// Writes what fits of text at out[length] and counts all of it.
void add(char* out, std::size_t capacity, std::size_t& length, std::string_view text) {
  if (length < capacity) {
    std::memcpy(out + length, text.data(), std::min(text.size(), capacity - length));
  }
  length += text.size();
}

}  // namespace

std::size_t row_label(const Declaration& declaration, const Row& row, char* out,
                      std::size_t capacity) {
  std::size_t length = 0;
  const MemberDeclaration& member = declaration.members[row.member];
  add(out, capacity, length, text_of(declaration, member.type));
  add(out, capacity, length, " ");
  // An anonymous union's name is empty: its members' labels leave it out.
  for (std::size_t i = 0; i < row.depth; ++i) {
    const std::string_view name = text_of(declaration, declaration.members[row.path[i]].name);
    if (!name.empty()) {
      add(out, capacity, length, name);
      add(out, capacity, length, ".");
    }
  }
  add(out, capacity, length, text_of(declaration, member.name));
  add(out, capacity, length, text_of(declaration, member.suffix));
  return length;
}
