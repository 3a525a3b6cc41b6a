#include "layout_table.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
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
struct MemberSpec {
  TypeKind kind;
  std::string_view type;
  std::string_view name;
  std::string_view suffix = "";
  std::int32_t bit_width = -1;
  std::uint16_t record = no_record;
};

TextSpan add_text(Declaration& declaration, std::string_view text) {
  const TextSpan span = {static_cast<std::uint16_t>(declaration.text_length),
                         static_cast<std::uint16_t>(text.size())};
  std::memcpy(declaration.text.data() + declaration.text_length, text.data(), text.size());
  declaration.text_length += text.size();
  return span;
}

// Adds the record at index with its members, after those added before.
void add_record(Declaration& declaration, std::uint16_t index, bool is_union,
                std::string_view title, std::initializer_list<MemberSpec> members) {
  RecordDeclaration& record = declaration.records[index];
  record.is_union = is_union;
  record.title = add_text(declaration, title);
  record.first = static_cast<std::uint16_t>(declaration.member_count);
  record.count = static_cast<std::uint16_t>(members.size());
  for (const MemberSpec& spec : members) {
    MemberDeclaration& member = declaration.members[declaration.member_count];
    member.kind = spec.kind;
    member.record = spec.record;
    member.owner = index;
    member.type = add_text(declaration, spec.type);
    member.name = add_text(declaration, spec.name);
    member.suffix = add_text(declaration, spec.suffix);
    member.bit_width = spec.bit_width;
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
// double at 8 (at 4 on i386) and, on Windows, made to stand far off so that
// its column is as wide as its widest number.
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
  views.layouts[8].members[1] = {.offset = 4, .size = 1, .least_bit = 32};
  views.layouts[8].members[2].offset = 12345680;
  views.layouts[8].records[0] = {.size = 12345688, .alignment = 8};
  return views;
}

TEST(RecordTable, EachColumnFitsItsNameOrItsWidestCellAndTheFirstItsLongestLabel) {
  EXPECT_EQ(table_of(card_views()),
            "struct Card        x86-64  i386  arm64  armhf  ppc64el  s390x  riscv64  mips64el   "
            "windows  wasm32\n"
            "char name[3]            0     0      0      0        0      0        0         0      "
            "   0       0\n"
            "unsigned rank : 4     @24   @24    @24    @24      @24    @24      @24       @24      "
            " @32     @24\n"
            "double value            8     4      8      8        8      8        8         8  "
            "12345680       8\n"
            "sizeof                 16    12     16     16       16     16       16        16  "
            "12345688      16\n"
            "alignof                 8     4      8      8        8      8        8         8      "
            "   8       8\n"
            "padding                 4     0      4      4        4      4        4         4  "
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
            "  offset        size  member\n"
            "       0           3  char name[3]\n"
            "       3           1  (padding)\n"
            "       4  4 bits @32  unsigned rank : 4\n"
            "       5    12345675  (padding)\n"
            "12345680           8  double value\n");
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

}  // namespace
