#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "machines.hpp"

// A record definition as recordview reads it: the records (the outer one and
// every nested one) and their members, each with the text that its row's
// label is built from. Fixed capacities, no heap: a declaration past one is
// refused with its position, like any other error.
inline constexpr std::size_t max_members = 256;
inline constexpr std::size_t max_records = 64;
// Records nested in records, the outer one counted.
inline constexpr std::size_t max_nesting = 16;
// The characters of all the members' texts together.
inline constexpr std::size_t max_text = 16384;
// What standard input may hold ("-").
inline constexpr std::size_t max_source = 65536;

inline constexpr std::uint16_t no_record = 0xFFFF;

// A run of characters in Declaration::text.
struct TextSpan {
  std::uint16_t start = 0;
  std::uint16_t length = 0;
};

// Where a token begins in the source: line and column count from 1, a tab is
// one column. Zero is no place yet (every default here is zero: see
// new_member).
struct SourcePosition {
  std::uint32_t line = 0;
  std::uint32_t column = 0;
};

// A member: one declarator of a member declaration ("int a, *p;" is two).
// An anonymous union is a member of kind record with an empty name: its
// members' rows pass through it, and their labels leave it out. A nested
// definition with a name and no declarator ("struct In { int x; };") is a
// record with no member of its type. An unnamed bit-field is a member with an
// empty name and no row.
//
// Every default is zero, so that a Declaration in static storage is zero
// bytes, which cost a program nothing until it writes them; a member is
// written whole, from new_member, which holds the defaults that mean
// something.
struct MemberDeclaration {
  TypeKind kind{};
  // For kind record: the index of its definition in Declaration::records;
  // else no_record.
  std::uint16_t record = 0;
  // The record that holds this member.
  std::uint16_t owner = 0;
  // The type as the label shows it, with one blank between words and its
  // pointer stars: "unsigned", "const char*", "std::size_t", "struct Inner",
  // "union" (an unnamed nested union). The words keep their written order
  // ("long unsigned int", "int const"); each star is written on the type,
  // with the const or volatile after it: "char* const", "int* const*".
  TextSpan type;
  // The declarator's name; empty for an unnamed bit-field.
  TextSpan name;
  // What follows the name: "[3][4]", " : 4", or nothing; each bound and
  // width as written ("[0x10]", " : 4u").
  TextSpan suffix;
  // alignas(N)'s N, or 0 where none is written. What the parser takes is a
  // power of two (or 0, which C++ ignores); of several, the largest. It is
  // taken before the type only, and never on a bit-field.
  std::uint64_t alignas_value = 0;
  // The product of the array's bounds; 1 for no array. (0 never: a bound of 0
  // is refused.)
  std::uint64_t element_count = 0;
  bool is_array = false;
  // A bit-field's width (0 for a zero-width one); -1 for a member that is no
  // bit-field.
  std::int32_t bit_width = 0;
  // Where its bit-field width, else its first array bound, was written, and
  // that token's text (else its name's position, and no text); where its
  // name was written (an unnamed bit-field's ":", an anonymous union's
  // "union"). For the errors that the layout finds: a bit-field too wide on
  // some machine (at the width), an array past a machine's largest object (at
  // the first bound), a record that grows past it (at the name of the member
  // that makes it so).
  SourcePosition position;
  TextSpan size_token;
  SourcePosition name_position;
};

// A member before its declaration is read: an int, no nested record, no
// array, no bit-field.
inline constexpr MemberDeclaration new_member = [] {
  MemberDeclaration member;
  member.kind = TypeKind::integer;
  member.record = no_record;
  member.element_count = 1;
  member.bit_width = -1;
  return member;
}();

struct RecordDeclaration {
  bool is_union = false;
  // "struct Padded", "union Bits", or "struct" / "union" where it has no name:
  // the table's first cell.
  TextSpan title;
  // Its members, in declaration order: member_order[first] onwards.
  std::uint16_t first = 0;
  std::uint16_t count = 0;
};

struct Declaration {
  // records[0] is the outer record.
  std::array<RecordDeclaration, max_records> records;
  std::size_t record_count = 0;
  std::array<MemberDeclaration, max_members> members;
  std::size_t member_count = 0;
  // Each record's members are a slice of this, in declaration order; a
  // reordering permutes the outer record's slice.
  std::array<std::uint16_t, max_members> member_order{};
  std::array<char, max_text> text{};
  std::size_t text_length = 0;
};

// Why a declaration is refused: the position and the token it is at (empty at
// the end of the input), and the reason, in whole words without a full stop.
struct DeclarationError {
  SourcePosition position;
  // The token's first token_length bytes, which may hold a NUL read from
  // standard input; token_length is 0 at the end of the input.
  std::array<char, 64> token{};
  std::size_t token_length = 0;
  std::array<char, 192> reason{};
};

std::string_view text_of(const Declaration& declaration, TextSpan span);

// Reads one struct or union definition ("struct Name { ... };", the last ";"
// optional), or only its members ("char c; double d;", an unnamed struct).
// A source that opens with a definition followed by a declarator
// ("struct In { int x; } in; char c;") is members only. Returns nothing on
// success, else the first error. The grammar it takes and what it refuses
// are written in parse_declaration.cpp.
std::optional<DeclarationError> parse_declaration(std::string_view source,
                                                  Declaration& declaration);

// One row of the table: a named member that is no nested record, or an array
// of records (one row). path[0..depth) are the members of record type that
// lead to it from the outer record, outermost first (in.x: path {in}).
struct Row {
  std::uint16_t member = 0;
  std::uint16_t depth = 0;
  std::array<std::uint16_t, max_nesting> path{};
};

inline constexpr std::size_t max_rows = max_members;

struct Rows {
  std::array<Row, max_rows> rows;
  std::size_t count = 0;
};

// The rows, depth first in declaration order; a nested record's members are
// rows of their own, once for each member of that record type.
void list_rows(const Declaration& declaration, Rows& rows);

// The row's label, as the table writes it: its type, a blank, the names of
// path joined by '.', and its suffix: "double d", "int in.x", "char name[3]",
// "unsigned rank : 4". Writes at most capacity characters and returns the
// label's whole length: with capacity 0 (out may then be null), its length
// alone.
std::size_t row_label(const Declaration& declaration, const Row& row, char* out,
                      std::size_t capacity);
