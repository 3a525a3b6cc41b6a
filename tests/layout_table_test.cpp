#include "layout_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "declaration.hpp"
#include "machines.hpp"
#include "record_layout.hpp"
#include "reorder.hpp"

namespace {

// What the views wrote: a TextWriter has no context, so it is kept here.
std::string written;

void keep_text(const char* text, std::size_t length) { written.append(text, length); }

// A member as the parser would record it; the builder below fills in the
// spans and the slices.
struct MemberShape {
  TypeKind kind;
  std::string_view type;
  std::string_view name;
  std::string_view suffix{};
  std::int32_t bit_width = -1;
  std::uint16_t record = no_record;
};

TextSpan add_text(Declaration& declaration, std::string_view text) {
  const TextSpan span = {static_cast<std::uint16_t>(declaration.text_length),
                         static_cast<std::uint16_t>(text.size())};
  std::copy_n(text.data(), text.size(), declaration.text.data() + declaration.text_length);
  declaration.text_length += text.size();
  return span;
}

// Adds the record at index with its members, after those added before.
void add_record(Declaration& declaration, std::uint16_t index, bool is_union,
                std::string_view title, std::initializer_list<MemberShape> members) {
  RecordDeclaration& record = declaration.records[index];
  record.is_union = is_union;
  record.title = add_text(declaration, title);
  record.first = static_cast<std::uint16_t>(declaration.member_count);
  record.count = static_cast<std::uint16_t>(members.size());
  for (const MemberShape& shape : members) {
    MemberDeclaration& member = declaration.members[declaration.member_count];
    member = new_member;
    member.kind = shape.kind;
    member.record = shape.record;
    member.owner = index;
    member.type = add_text(declaration, shape.type);
    member.name = add_text(declaration, shape.name);
    member.suffix = add_text(declaration, shape.suffix);
    member.bit_width = shape.bit_width;
    declaration.member_order[declaration.member_count] =
        static_cast<std::uint16_t>(declaration.member_count);
    ++declaration.member_count;
  }
  declaration.record_count = std::max<std::size_t>(declaration.record_count, index + 1U);
}

// The declaration, its rows and layouts, too large for a test's stack.
struct Views {
  Declaration declaration;
  Rows rows;
  Layouts layouts;
};

Views& fresh_views() {
  static Views views;
  views = Views{};
  return views;
}

// Places a member at the same offset on every machine.
void place(Layouts& layouts, std::size_t member, MemberPlacement placement) {
  for (MachineLayout& layout : layouts) {
    layout.members[member] = placement;
  }
}

void size_records(Layouts& layouts, std::size_t record, RecordSize size) {
  for (MachineLayout& layout : layouts) {
    layout.records[record] = size;
  }
}

std::string table_of(const Views& views) {
  written.clear();
  write_record_table(views.declaration, views.rows, views.layouts, keep_text);
  return written;
}

std::string detail_of(const Views& views, Machine machine) {
  written.clear();
  write_machine_detail(views.declaration, views.rows,
                       views.layouts[static_cast<std::size_t>(machine)], machine, keep_text);
  return written;
}

// struct Card { char name[3]; unsigned rank : 4; double value; }, with the
// double at 8 (at 4 on i386) and, on Windows, made to stand far off: its
// column is as wide as its widest cell, the bit-field's, which is wider than
// the sizes below it.
Views& card_views() {
  Views& views = fresh_views();
  add_record(views.declaration, 0, false, "struct Card",
             {{TypeKind::character, "char", "name", "[3]"},
              {TypeKind::integer, "unsigned", "rank", " : 4", 4},
              {TypeKind::double_type, "double", "value"}});
  list_rows(views.declaration, views.rows);
  place(views.layouts, 0, {.offset = 0, .size = 3});
  place(views.layouts, 1, {.offset = 3, .size = 1, .least_bit = 24});
  place(views.layouts, 2, {.offset = 8, .size = 8});
  size_records(views.layouts, 0, {.size = 16, .alignment = 8});
  views.layouts[1].members[2].offset = 4;
  views.layouts[1].records[0] = {.size = 12, .alignment = 4};
  views.layouts[8].members[1] = {.offset = 12345679, .size = 1, .least_bit = 98765432};
  views.layouts[8].members[2].offset = 12345680;
  views.layouts[8].records[0] = {.size = 12345688, .alignment = 8};
  return views;
}

TEST(RecordTable, EachColumnFitsItsNameOrItsWidestCellAndTheFirstItsLongestLabel) {
  EXPECT_EQ(table_of(card_views()),
            "struct Card        x86-64  i386  arm64  armhf  ppc64el  s390x  riscv64  mips64el    "
            "windows  wasm32\n"
            "char name[3]            0     0      0      0        0      0        0         0      "
            "    0       0\n"
            "unsigned rank : 4     @24   @24    @24    @24      @24    @24      @24       @24  "
            "@98765432     @24\n"
            "double value            8     4      8      8        8      8        8         8   "
            "12345680       8\n"
            "sizeof                 16    12     16     16       16     16       16        16   "
            "12345688      16\n"
            "alignof                 8     4      8      8        8      8        8         8      "
            "    8       8\n"
            "padding                 4     0      4      4        4      4        4         4   "
            "12345676       4\n");
}

TEST(RecordTable, ALabelLongerThanAnyLineBufferIsWrittenWhole) {
  Views& views = fresh_views();
  const std::string name(5000, 'n');
  add_record(views.declaration, 0, false, "struct", {{TypeKind::character, "char", name}});
  list_rows(views.declaration, views.rows);
  place(views.layouts, 0, {.offset = 0, .size = 1});
  size_records(views.layouts, 0, {.size = 1, .alignment = 1});
  const std::string blanks(5000 + 5 + 2 - 6, ' ');
  const std::string first_line = "struct" + blanks +
                                 "x86-64  i386  arm64  armhf  ppc64el  s390x  riscv64  mips64el  "
                                 "windows  wasm32\n";
  const std::string table = table_of(views);
  ASSERT_GT(table.size(), first_line.size());
  EXPECT_EQ(table.substr(0, first_line.size()), first_line);
  const std::string second_line = "char " + name +
                                  "       0     0      0      0        0      "
                                  "0        0         0        0       0\n";
  EXPECT_EQ(table.substr(first_line.size(), second_line.size()), second_line);
}

TEST(RecordTable, AnUnnamedRecordIsTitledStructAndItsFirstColumnFitsPadding) {
  Views& views = fresh_views();
  add_record(
      views.declaration, 0, false, "struct",
      {{TypeKind::record, "struct In", "in", "", -1, 1}, {TypeKind::character, "char", "c"}});
  add_record(views.declaration, 1, false, "struct In", {{TypeKind::short_integer, "short", "x"}});
  list_rows(views.declaration, views.rows);
  place(views.layouts, 0, {.offset = 0, .size = 2});
  place(views.layouts, 1, {.offset = 2, .size = 1});
  place(views.layouts, 2, {.offset = 0, .size = 2});
  size_records(views.layouts, 0, {.size = 4, .alignment = 2});
  size_records(views.layouts, 1, {.size = 2, .alignment = 2});
  EXPECT_EQ(table_of(views),
            "struct      x86-64  i386  arm64  armhf  ppc64el  s390x  riscv64  mips64el  windows  "
            "wasm32\n"
            "short in.x       0     0      0      0        0      0        0         0        0 "
            "      0\n"
            "char c           2     2      2      2        2      2        2         2        2 "
            "      2\n"
            "sizeof           4     4      4      4        4      4        4         4        4 "
            "      4\n"
            "alignof          2     2      2      2        2      2        2         2        2 "
            "      2\n"
            "padding          1     1      1      1        1      1        1         1        1 "
            "      1\n");
}

TEST(MachineDetail, HolesStandBetweenTheMembersByOffsetAndTheLastIsAtTheEnd) {
  const Views& views = card_views();
  EXPECT_EQ(detail_of(views, Machine::x86_64),
            "struct Card on x86-64: sizeof 16, alignof 8, padding 4\n"
            "offset        size  member\n"
            "     0           3  char name[3]\n"
            "     3  4 bits @24  unsigned rank : 4\n"
            "     4           4  (padding)\n"
            "     8           8  double value\n");
  EXPECT_EQ(detail_of(views, Machine::windows),
            "struct Card on windows: sizeof 12345688, alignof 8, padding 12345676\n"
            "  offset              size  member\n"
            "       0                 3  char name[3]\n"
            "       3          12345676  (padding)\n"
            "12345679  4 bits @98765432  unsigned rank : 4\n"
            "12345680                 8  double value\n");
}

TEST(MachineDetail, AUnionsMembersAllStartAtZeroAndItsPaddingFollowsThem) {
  Views& views = fresh_views();
  add_record(views.declaration, 0, true, "union U",
             {{TypeKind::character, "char", "bytes", "[5]"},
              {TypeKind::integer, "unsigned", "flag", " : 1", 1},
              {TypeKind::integer, "int", "i"}});
  list_rows(views.declaration, views.rows);
  place(views.layouts, 0, {.offset = 0, .size = 5});
  place(views.layouts, 1, {.offset = 0, .size = 1});
  place(views.layouts, 2, {.offset = 0, .size = 4});
  size_records(views.layouts, 0, {.size = 8, .alignment = 4});
  EXPECT_EQ(detail_of(views, Machine::s390x),
            "union U on s390x: sizeof 8, alignof 4, padding 3\n"
            "offset      size  member\n"
            "     0         5  char bytes[5]\n"
            "     0  1 bit @0  unsigned flag : 1\n"
            "     0         4  int i\n"
            "     5         3  (padding at the end)\n");
}

// What --reorder makes of a declaration: its line, or "" where it keeps the
// declared order, and the sizes of both orders on the ten machines.
struct Reordering {
  std::string line;
  std::array<std::uint64_t, machine_count> declared_sizes{};
  std::array<std::uint64_t, machine_count> sizes{};
};

Reordering reordering_of(std::string_view source) {
  static Views declared;
  static Views reordered;
  declared = Views{};
  reordered = Views{};
  Reordering result;
  EXPECT_FALSE(parse_declaration(source, declared.declaration)) << source;
  EXPECT_FALSE(lay_out(declared.declaration, declared.layouts)) << source;
  const bool saves = reorder_members(declared.declaration, declared.layouts, reordered.declaration,
                                     reordered.layouts);
  for (std::size_t m = 0; m < machine_count; ++m) {
    result.declared_sizes[m] = declared.layouts[m].records[0].size;
    result.sizes[m] = reordered.layouts[m].records[0].size;
  }
  if (saves) {
    written.clear();
    write_declaration_line(reordered.declaration, keep_text);
    result.line = written;
  }
  return result;
}

using Sizes = std::array<std::uint64_t, machine_count>;

TEST(Reorder, TheLargestAlignmentsFirstSavesWherePaddingWas) {
  const Reordering padded = reordering_of("struct Padded { char c; double d; short s; };");
  EXPECT_EQ(padded.line, "struct Padded { double d; short s; char c; };\n");
  EXPECT_EQ(padded.sizes, (Sizes{16, 12, 16, 16, 16, 16, 16, 16, 16, 16}));
}

// Sorted by the largest alignment over the ten, the size_t members come first
// beside the double, which armhf and wasm32 align to 8 but their size_t to 4:
// 32 bytes there, not 24. Sorted by armhf's alignments, the double alone
// leads, and that order is nowhere larger (the compilers give 24 on i386,
// armhf and wasm32 and 32 elsewhere, from 40).
TEST(Reorder, AMachinesOwnOrderIsTakenWhereTheLargestAlignmentsOrderIsLargerSomewhere) {
  const Reordering sizes = reordering_of(
      "struct Sizes { std::size_t size; int count; double mean; int flags; std::size_t capacity; "
      "};");
  EXPECT_EQ(sizes.line,
            "struct Sizes { double mean; std::size_t size; int count; int flags; std::size_t "
            "capacity; };\n");
  EXPECT_EQ(sizes.declared_sizes, (Sizes{40, 24, 40, 24, 40, 40, 40, 40, 40, 24}));
  EXPECT_EQ(sizes.sizes, (Sizes{32, 24, 32, 24, 32, 32, 32, 32, 32, 24}));
}

// The bit-fields move as one: apart, the sort would put the int bit-field
// before the double's neighbours and the char one after them (20 bytes on
// i386 where the compilers give 16 for both orders below).
TEST(Reorder, ARunOfBitFieldsMovesAsOne) {
  const Reordering flags =
      reordering_of("struct Flags { char kind : 4; int count : 20; double weight; int id; };");
  EXPECT_EQ(flags.line,
            "struct Flags { double weight; char kind : 4; int count : 20; int id; };\n");
  EXPECT_EQ(flags.declared_sizes, (Sizes{24, 16, 24, 24, 24, 24, 24, 24, 24, 24}));
  EXPECT_EQ(flags.sizes, (Sizes{16, 16, 16, 16, 16, 16, 16, 16, 24, 16}));
}

TEST(Reorder, TheDeclaredOrderStaysWhereEverySortedOrderIsLargerSomewhere) {
  for (const std::string_view source : {
           // alignas(16) first, then the double: 32 bytes, from 16.
           "struct Tagged { alignas(16) char tag; char c; double d; };",
           // The bit-field shares the int unit that the short and the char
           // begin: 4 bytes; first, it makes 8.
           "struct Packed { short s; char c; int b : 8; };",
           "double d; char c;",
           "union U { char c; double d; short s; };",
       }) {
    const Reordering kept = reordering_of(source);
    EXPECT_EQ(kept.line, "") << source;
    EXPECT_EQ(kept.sizes, kept.declared_sizes) << source;
  }
}

// The line is a declaration that reads back to the same layout: each
// declarator a member of its own, a named nested record defined once, an
// unnamed one written again, an anonymous union kept whole.
TEST(Reorder, TheDeclarationLineReadsBackToTheSameLayout) {
  const std::string_view source =
      "struct Outer { char c; struct In { char a; double d; } in, in2[2]; struct { int x; } u, v; "
      "union { char b; long l; }; int a, *p, q[3]; alignas(16) char t; unsigned f : 3, g : 5; "
      "short s; };";
  const Reordering outer = reordering_of(source);
  EXPECT_EQ(outer.line,
            "struct Outer { alignas(16) char t; struct In { char a; double d; } in; struct In "
            "in2[2]; union { char b; long l; }; int* p; struct { int x; } u; struct { int x; } v; "
            "int a; int q[3]; unsigned f : 3; unsigned g : 5; short s; char c; };\n");
  static Views again;
  again = Views{};
  ASSERT_FALSE(parse_declaration(outer.line, again.declaration));
  ASSERT_FALSE(lay_out(again.declaration, again.layouts));
  for (std::size_t m = 0; m < machine_count; ++m) {
    EXPECT_EQ(again.layouts[m].records[0].size, outer.sizes[m]) << machine_names[m];
  }
  // Only members, where the outer record has no name.
  EXPECT_EQ(reordering_of("char c; union U { char x; double y; } u; short s;").line,
            "union U { char x; double y; } u; short s; char c;\n");
}

}  // namespace
