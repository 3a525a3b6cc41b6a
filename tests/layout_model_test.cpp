#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "declaration.hpp"
#include "declaration_error_text.hpp"
#include "machines.hpp"
#include "record_layout.hpp"

// The model's rules on the records that tell the ten ABIs apart. Every
// expectation here was compiled with that machine's compiler first (the
// test layout.TablesAreWhatTheCompilersLayOut does so for random records).

namespace {

// Large: one of each for all the tests.
Declaration declaration;
Layouts layouts;
Rows rows;

// One machine's layout as the table shows it: each row's cell (its offset,
// or @N for a bit-field), then sizeof, alignof and padding: "0 @3 | 8 4 3".
std::string cells(Machine machine) {
  const MachineLayout& layout = layouts[static_cast<std::size_t>(machine)];
  std::string text;
  for (std::size_t i = 0; i < rows.count; ++i) {
    const Cell cell = row_cell(declaration, layout, rows.rows[i]);
    // Appended in pieces: g++ 12 at -O3 (the windows preset) takes "@" +
    // std::to_string for an overlapping memcpy (-Wrestrict), wrongly.
    if (cell.is_bit_field) {
      text += '@';
    }
    text += std::to_string(cell.is_bit_field ? cell.least_bit : cell.offset);
    text += ' ';
  }
  Holes holes;
  find_holes(declaration, layout, rows, holes);
  return text + "| " + std::to_string(layout.records[0].size) + ' ' +
         std::to_string(layout.records[0].alignment) + ' ' + std::to_string(holes.padding);
}

std::optional<DeclarationError> lay_out_source(std::string_view source) {
  std::optional<DeclarationError> error = parse_declaration(source, declaration);
  if (!error) {
    error = lay_out(declaration, layouts);
    list_rows(declaration, rows);
  }
  return error;
}

struct Other {
  Machine machine = Machine::x86_64;
  std::string_view layout;
};

struct LayoutCase {
  std::string_view source;
  // What most machines lay out, and where the others differ (an empty
  // layout ends the list).
  std::string_view usual;
  std::array<Other, 6> others;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << std::string(c.source); }

class LayoutModel : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutModel, LaysOutAsEachMachinesCompiler) {
  const LayoutCase& c = GetParam();
  const std::optional<DeclarationError> error = lay_out_source(c.source);
  ASSERT_FALSE(error) << describe(error);
  for (std::size_t i = 0; i < machine_count; ++i) {
    const auto machine = static_cast<Machine>(i);
    std::string_view expected = c.usual;
    for (const Other& other : c.others) {
      if (other.machine == machine && !other.layout.empty()) {
        expected = other.layout;
      }
    }
    EXPECT_EQ(cells(machine), expected) << machine_names[i];
  }
}

// i386's System V ABI aligns double, long long and long double to 4 inside
// a record; long double differs in size and alignment on five machines.
INSTANTIATE_TEST_SUITE_P(FundamentalTypes, LayoutModel,
                         testing::Values(LayoutCase{"char c; double d; long long l; short s;",
                                                    "0 8 16 24 | 32 8 13",
                                                    {{{Machine::i386, "0 4 12 20 | 24 4 5"}}}},
                                         LayoutCase{"char c; long double x;",
                                                    "0 16 | 32 16 15",
                                                    {{{Machine::i386, "0 4 | 16 4 3"},
                                                      {Machine::armhf, "0 8 | 16 8 7"},
                                                      {Machine::s390x, "0 8 | 24 8 7"}}}},
                                         LayoutCase{"char c; long l; wchar_t w; void* p;",
                                                    "0 8 16 24 | 32 8 11",
                                                    {{{Machine::i386, "0 4 8 12 | 16 4 3"},
                                                      {Machine::armhf, "0 4 8 12 | 16 4 3"},
                                                      {Machine::wasm32, "0 4 8 12 | 16 4 3"},
                                                      {Machine::windows, "0 4 8 16 | 24 8 9"}}}}));

// Microsoft's bit-fields: a unit of the declared type's size, shared only by
// adjacent bit-fields of the same size (int and long share on Windows); a
// member that is no bit-field closes the unit.
INSTANTIATE_TEST_SUITE_P(MicrosoftUnits, LayoutModel,
                         testing::Values(LayoutCase{"char a : 4; int b : 4; int c;",
                                                    "@0 @4 4 | 8 4 3",
                                                    {{{Machine::s390x, "@4 @0 4 | 8 4 3"},
                                                      {Machine::windows, "@0 @32 8 | 12 4 6"}}}},
                                         LayoutCase{"char a : 3; short b : 3; char d : 2;",
                                                    "@0 @3 @6 | 2 2 1",
                                                    {{{Machine::s390x, "@5 @2 @0 | 2 2 1"},
                                                      {Machine::windows, "@0 @16 @32 | 6 2 3"}}}},
                                         LayoutCase{"int a : 3; long b : 3;",
                                                    "@0 @3 | 8 8 7",
                                                    {{{Machine::i386, "@0 @3 | 4 4 3"},
                                                      {Machine::armhf, "@0 @3 | 4 4 3"},
                                                      {Machine::s390x, "@5 @2 | 8 8 7"},
                                                      {Machine::windows, "@0 @3 | 4 4 3"},
                                                      {Machine::wasm32, "@0 @3 | 4 4 3"}}}},
                                         LayoutCase{"int a : 3; char c;",
                                                    "@0 1 | 4 4 2",
                                                    {{{Machine::s390x, "@5 1 | 4 4 2"},
                                                      {Machine::windows, "@0 4 | 8 4 6"}}}}));

// A bit-field crosses no boundary of a unit of its type's size placed at
// its alignment inside a record: 4 for i386's long long.
INSTANTIATE_TEST_SUITE_P(BitFieldUnits, LayoutModel,
                         testing::Values(LayoutCase{"short s; long long x : 60;",
                                                    "0 @64 | 16 8 6",
                                                    {{{Machine::i386, "0 @32 | 12 4 2"},
                                                      {Machine::s390x, "0 @124 | 16 8 6"}}}},
                                         LayoutCase{"char c[5]; long long x : 40;",
                                                    "0 @64 | 16 8 6",
                                                    {{{Machine::i386, "0 @40 | 12 4 2"},
                                                      {Machine::s390x, "0 @96 | 16 8 6"}}}}));

// s390x allocates bit-fields from the most significant bit: a field's least
// significant bit is the last one it takes.
INSTANTIATE_TEST_SUITE_P(
    BigEndianBits, LayoutModel,
    testing::Values(LayoutCase{"unsigned a : 3; unsigned b : 10; short c : 9; char d;",
                               "@0 @3 @16 4 | 8 4 3",
                               {{{Machine::s390x, "@5 @11 @31 4 | 8 4 3"},
                                 {Machine::windows, "@0 @3 @32 6 | 8 4 3"}}}},
                    LayoutCase{
                        "union { char c; long long x : 33; }",
                        "0 @0 | 8 8 3",
                        {{{Machine::i386, "0 @0 | 8 4 3"}, {Machine::s390x, "0 @39 | 8 8 3"}}}}));

// A zero-width bit-field moves what follows to its type's next boundary.
// Neither it nor an unnamed bit-field counts in the record's alignment,
// except on the ARM ABIs; Microsoft's rules heed a zero-width one only
// right after a bit-field, and count every unit.
INSTANTIATE_TEST_SUITE_P(ZeroWidthAndUnnamed, LayoutModel,
                         testing::Values(LayoutCase{"char c; int : 0; char d;",
                                                    "0 4 | 5 1 3",
                                                    {{{Machine::arm64, "0 4 | 8 4 6"},
                                                      {Machine::armhf, "0 4 | 8 4 6"},
                                                      {Machine::windows, "0 1 | 2 1 0"}}}},
                                         LayoutCase{"char a : 3; long long : 0; char b;",
                                                    "@0 8 | 9 1 7",
                                                    {{{Machine::i386, "@0 4 | 5 1 3"},
                                                      {Machine::arm64, "@0 8 | 16 8 14"},
                                                      {Machine::armhf, "@0 8 | 16 8 14"},
                                                      {Machine::s390x, "@5 8 | 9 1 7"},
                                                      {Machine::windows, "@0 8 | 16 8 14"}}}},
                                         LayoutCase{"int a : 3; int : 0; long long : 0; char c;",
                                                    "@0 8 | 12 4 10",
                                                    {{{Machine::i386, "@0 4 | 8 4 6"},
                                                      {Machine::arm64, "@0 8 | 16 8 14"},
                                                      {Machine::armhf, "@0 8 | 16 8 14"},
                                                      {Machine::s390x, "@5 8 | 12 4 10"},
                                                      {Machine::windows, "@0 4 | 8 4 6"}}}},
                                         LayoutCase{"char c; int : 4; char d;",
                                                    "0 2 | 3 1 1",
                                                    {{{Machine::arm64, "0 2 | 4 4 2"},
                                                      {Machine::armhf, "0 2 | 4 4 2"},
                                                      {Machine::windows, "0 8 | 12 4 10"}}}},
                                         LayoutCase{"union { char c; int : 20; }",
                                                    "0 | 3 1 2",
                                                    {{{Machine::arm64, "0 | 4 4 3"},
                                                      {Machine::armhf, "0 | 4 4 3"},
                                                      {Machine::windows, "0 | 4 4 3"}}}}));

// alignas raises a member's alignment and its record's; an array of records
// is one row that covers its elements' padding; a nested record's members
// are rows of the outer one, their holes its holes.
INSTANTIATE_TEST_SUITE_P(
    AlignasNestedArrays, LayoutModel,
    testing::Values(LayoutCase{"struct In { char c; double d; } in[2]; alignas(16) char t; int x;",
                               "0 32 36 | 48 16 11",
                               {{{Machine::i386, "0 32 36 | 48 16 19"}}}},
                    LayoutCase{"char a; struct In { short s; unsigned char b : 2; } in;",
                               "0 2 @32 | 6 2 2",
                               {{{Machine::s390x, "0 2 @38 | 6 2 2"}}}},
                    LayoutCase{
                        "union U { char c[5]; int i : 3; long long l; };",
                        "0 @0 0 | 8 8 0",
                        {{{Machine::i386, "0 @0 0 | 8 4 0"}, {Machine::s390x, "0 @5 0 | 8 8 0"}}}},
                    LayoutCase{"struct { int : 0; } e; char c;",
                               "1 | 2 1 1",
                               {{{Machine::arm64, "4 | 8 4 7"}, {Machine::armhf, "4 | 8 4 7"}}}}));

struct ErrorCase {
  std::string_view source;
  std::string_view error;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << std::string(c.source); }

class LayoutModelRefusal : public testing::TestWithParam<ErrorCase> {};

TEST_P(LayoutModelRefusal, NamesTheMachinesThatRefuse) {
  EXPECT_EQ(describe(lay_out_source(GetParam().source)), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    BitFields, LayoutModelRefusal,
    testing::Values(
        ErrorCase{"long x : 40;",
                  "line 1, column 10: '40': wider than long's 32 bits on i386, armhf, windows, "
                  "wasm32"},
        ErrorCase{"char c : 9;",
                  "line 1, column 10: '9': wider than char's 8 bits on every machine (C++ takes "
                  "it, but the compilers lay it out differently)"},
        ErrorCase{"int ok : 3;\n  wchar_t w : 17;",
                  "line 2, column 15: '17': wider than wchar_t's 16 bits on windows"},
        ErrorCase{"unsigned long long x : 65;",
                  "line 1, column 24: '65': wider than unsigned long long's 64 bits on every "
                  "machine (C++ takes it, but the compilers lay it out differently)"},
        ErrorCase{"std::size_t n : 33;",
                  "line 1, column 17: '33': wider than std::size_t's 32 bits on i386, armhf, "
                  "wasm32"}));

INSTANTIATE_TEST_SUITE_P(
    Alignas, LayoutModelRefusal,
    testing::Values(
        ErrorCase{"alignas(4) double d;",
                  "line 1, column 19: 'd': alignas(4) is weaker than double's alignment of 8 on "
                  "x86-64, arm64, armhf, ppc64el, s390x, riscv64, mips64el, windows, wasm32"},
        ErrorCase{"alignas(2) double d;",
                  "line 1, column 19: 'd': alignas(2) is weaker than double's alignment on every "
                  "machine"},
        ErrorCase{"alignas(16) struct In { long double x; } in;", "no error"},
        ErrorCase{"alignas(8) struct In { long double x; } in;",
                  "line 1, column 41: 'in': alignas(8) is weaker than struct In's alignment of 16 "
                  "on x86-64, arm64, ppc64el, riscv64, mips64el, windows, wasm32"},
        ErrorCase{"alignas(8192) char c;", "no error"},
        ErrorCase{"alignas(16384) char c;",
                  "line 1, column 21: 'c': alignas(16384) is more than the compiler takes on "
                  "windows"},
        ErrorCase{"alignas(536870912) char c;",
                  "line 1, column 25: 'c': alignas(536870912) is more than the compiler takes on "
                  "x86-64, i386, arm64, armhf, ppc64el, s390x, riscv64, mips64el, windows"}));

INSTANTIATE_TEST_SUITE_P(
    LargestObjects, LayoutModelRefusal,
    testing::Values(
        ErrorCase{"char a[2147483647];", "no error"},
        ErrorCase{"char a[2147483648];",
                  "line 1, column 8: '2147483648': the array is larger than an object can be on "
                  "i386, armhf"},
        ErrorCase{"int a[1073741824];",
                  "line 1, column 7: '1073741824': the array is larger than an object can be on "
                  "i386, armhf, wasm32"},
        ErrorCase{"long long a[2305843009213693952];",
                  "line 1, column 13: '2305843009213693952': the array is larger than an object "
                  "can be on every machine"},
        ErrorCase{"char a[2147483645]; int b;",
                  "line 1, column 25: 'b': the record grows larger than an object can be on "
                  "i386, armhf"},
        ErrorCase{"struct In { char a[1073741824]; } x, y;",
                  "line 1, column 38: 'y': the record grows larger than an object can be on "
                  "i386, armhf"},
        ErrorCase{"char a[9223372036854775807]; char b;",
                  "line 1, column 8: '9223372036854775807': the array is larger than an object "
                  "can be on i386, armhf, wasm32"}));

// The holes of a record on one machine, in address order, and the
// padding row: a nested record's own holes are holes of the outer one.
TEST(LayoutModelHoles, ListsEachHoleInAddressOrder) {
  ASSERT_FALSE(lay_out_source("char c; struct { char a; double d; } in; short s;"));
  const MachineLayout& layout = layouts[static_cast<std::size_t>(Machine::x86_64)];
  Holes holes;
  find_holes(declaration, layout, rows, holes);
  ASSERT_EQ(holes.count, 3U);
  EXPECT_EQ(holes.holes[0].offset, 1U);
  EXPECT_EQ(holes.holes[0].size, 7U);
  EXPECT_EQ(holes.holes[1].offset, 9U);
  EXPECT_EQ(holes.holes[1].size, 7U);
  EXPECT_EQ(holes.holes[2].offset, 26U);
  EXPECT_EQ(holes.holes[2].size, 6U);
  EXPECT_EQ(holes.padding, 20U);
}

// Each machine's figures, and its name read back (machine_named) as the
// machine itself.
std::string machine_line(Machine machine) {
  const std::string name(machine_names[static_cast<std::size_t>(machine)]);
  Machine named = Machine::x86_64;
  const bool read_back = machine_named(name.c_str(), named) && named == machine;
  return name + (char_is_signed(machine) ? " signed " : " unsigned ") + data_model(machine) + ' ' +
         std::to_string(largest_object_size(machine)) +
         (read_back ? "" : " (its name is not read back)") + '\n';
}

TEST(LayoutModelMachines, KnowsCharsSignednessTheDataModelAndTheLargestObject) {
  std::string actual;
  for (std::size_t i = 0; i < machine_count; ++i) {
    actual += machine_line(static_cast<Machine>(i));
  }
  EXPECT_EQ(actual,
            "x86-64 signed LP64 9223372036854775807\n"
            "i386 signed ILP32 2147483647\n"
            "arm64 unsigned LP64 9223372036854775807\n"
            "armhf unsigned ILP32 2147483647\n"
            "ppc64el unsigned LP64 9223372036854775807\n"
            "s390x unsigned LP64 9223372036854775807\n"
            "riscv64 unsigned LP64 9223372036854775807\n"
            "mips64el signed LP64 9223372036854775807\n"
            "windows signed LLP64 9223372036854775807\n"
            "wasm32 signed ILP32 4294967295\n");
  Machine unchanged = Machine::s390x;
  EXPECT_FALSE(machine_named("x86_64", unchanged));
  EXPECT_EQ(unchanged, Machine::s390x);
}

}  // namespace
