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

namespace {

// Large: one for all the tests, as the program keeps one.
Declaration declaration;

std::string labels(const Declaration& d) {
  Rows rows;
  list_rows(d, rows);
  std::string all;
  for (std::size_t i = 0; i < rows.count; ++i) {
    std::array<char, 256> label{};
    const std::size_t length = row_label(d, rows.rows[i], label.data(), label.size());
    all.append(label.data(), length);
    all += '\n';
  }
  return all;
}

// A source on one line, as CTest names the case: "\n" for a line break,
// \xNN for a byte outside printable ASCII.
void print_source(std::string_view source, std::ostream* os) {
  *os << '"';
  for (const char c : source) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      *os << "\\n";
    } else if (c == '\r') {
      *os << "\\r";
    } else if (c == '\t') {
      *os << "\\t";
    } else if (byte < 0x20U || byte >= 0x7FU) {
      constexpr std::string_view digits = "0123456789ABCDEF";
      *os << "\\x" << digits[byte >> 4U] << digits[byte & 0xFU];
    } else {
      *os << c;
    }
  }
  *os << '"';
}

struct RowsCase {
  std::string_view source;
  std::string_view title;
  // The rows' labels, each ended by a newline.
  std::string_view labels;
};

void PrintTo(const RowsCase& c, std::ostream* os) { print_source(c.source, os); }

class LayoutParseRows : public testing::TestWithParam<RowsCase> {};

TEST_P(LayoutParseRows, ListsEachRowWithItsLabel) {
  const RowsCase& c = GetParam();
  const std::optional<DeclarationError> error = parse_declaration(c.source, declaration);
  ASSERT_FALSE(error) << describe(error);
  EXPECT_EQ(text_of(declaration, declaration.records[0].title), c.title);
  EXPECT_EQ(labels(declaration), c.labels);
}

INSTANTIATE_TEST_SUITE_P(
    MainForms, LayoutParseRows,
    testing::Values(RowsCase{"struct Padded { char c; double d; short s; };", "struct Padded",
                             "char c\ndouble d\nshort s\n"},
                    RowsCase{"struct Padded { char c; }", "struct Padded", "char c\n"},
                    RowsCase{"union Bits { unsigned u; float f; };;", "union Bits",
                             "unsigned u\nfloat f\n"},
                    RowsCase{"char c; double d;", "struct", "char c\ndouble d\n"},
                    RowsCase{"struct { int x; };", "struct", "int x\n"},
                    RowsCase{"union { int i; float f; }", "union", "int i\nfloat f\n"},
                    RowsCase{"struct Empty {};", "struct Empty", ""},
                    RowsCase{"int x;; ;", "struct", "int x\n"},
                    // A definition with a declarator is a member: the source is members.
                    RowsCase{"struct In { int x; } in; char c;", "struct", "int in.x\nchar c\n"}));

INSTANTIATE_TEST_SUITE_P(
    Declarators, LayoutParseRows,
    testing::Values(RowsCase{"int a, b[2], *p;", "struct", "int a\nint b[2]\nint* p\n"},
                    RowsCase{"int **p; char * const q; int const * volatile * r;", "struct",
                             "int** p\nchar* const q\nint const* volatile* r\n"},
                    RowsCase{"const char** names; const char *a[3];", "struct",
                             "const char** names\nconst char* a[3]\n"},
                    RowsCase{"int a[3][4]; char b[0x10][010][0b11][1'0u][2ULL];", "struct",
                             "int a[3][4]\nchar b[0x10][010][0b11][1'0u][2ULL]\n"},
                    RowsCase{"unsigned rank : 4, : 0, suit : 2u; int : 3;", "struct",
                             "unsigned rank : 4\nunsigned suit : 2u\n"},
                    RowsCase{"void* p; const void* q; struct Node* next;", "struct",
                             "void* p\nconst void* q\nstruct Node* next\n"},
                    RowsCase{"alignas(16) char buf[16]; alignas(0) int x;", "struct",
                             "char buf[16]\nint x\n"}));

INSTANTIATE_TEST_SUITE_P(
    Nesting, LayoutParseRows,
    testing::Values(
        RowsCase{"struct S { struct In { int x; char y : 3; } in, pair[2]; int z; };", "struct S",
                 "int in.x\nchar in.y : 3\nstruct In pair[2]\nint z\n"},
        RowsCase{"struct S { struct In { int x; }; In a; struct In b; In* p; };", "struct S",
                 "int a.x\nint b.x\nIn* p\n"},
        RowsCase{"struct S { struct { short h; union { int i; float f; } u; } o; };", "struct S",
                 "short o.h\nint o.u.i\nfloat o.u.f\n"},
        RowsCase{"struct S { char c; union { int i; float f; }; union { short h; } u; };",
                 "struct S", "char c\nint i\nfloat f\nshort u.h\n"},
        RowsCase{"struct List { int v; struct List* next; List* prev; };", "struct List",
                 "int v\nstruct List* next\nList* prev\n"},
        RowsCase{"struct S { struct F; F* f; struct F { int x; } g; };", "struct S",
                 "F* f\nint g.x\n"},
        // A pointer's struct named first there is declared by that use.
        RowsCase{"struct S { struct F* p; F* q; union G* g; G* h; };", "struct S",
                 "struct F* p\nF* q\nunion G* g\nG* h\n"},
        RowsCase{"union U { struct In { int x; } a; int b; };", "union U", "int a.x\nint b\n"},
        RowsCase{"struct S { union { int : 3; }; char c; };", "struct S", "char c\n"}));

// White space, comments and a CR before each LF, as pasted code has them.
INSTANTIATE_TEST_SUITE_P(
    Layout, LayoutParseRows,
    testing::Values(RowsCase{"// a record\r\nstruct\tP /* named */ {\r\n  long  unsigned\n  int x ;"
                             "  // x\r\n  char\tc[ 2 ] ;\n}",
                             "struct P", "long unsigned int x\nchar c[2]\n"},
                    RowsCase{"int\nx\n:\n3\n;", "struct", "int x : 3\n"},
                    RowsCase{"\xEF\xBB\xBFunion U { char c; };", "union U", "char c\n"}));

struct TypeCase {
  std::string_view source;
  TypeKind kind;
};

void PrintTo(const TypeCase& c, std::ostream* os) { print_source(c.source, os); }

class LayoutParseType : public testing::TestWithParam<TypeCase> {};

TEST_P(LayoutParseType, MapsEachSpellingToItsKind) {
  const TypeCase& c = GetParam();
  const std::optional<DeclarationError> error = parse_declaration(c.source, declaration);
  ASSERT_FALSE(error) << describe(error);
  // The last: a nested record's members come first.
  EXPECT_EQ(declaration.members[declaration.member_count - 1].kind, c.kind);
}

constexpr TypeKind boolean = TypeKind::boolean;
constexpr TypeKind character = TypeKind::character;
constexpr TypeKind integer = TypeKind::integer;
constexpr TypeKind long_integer = TypeKind::long_integer;
constexpr TypeKind long_long = TypeKind::long_long_integer;
constexpr TypeKind short_integer = TypeKind::short_integer;
constexpr TypeKind size_type = TypeKind::size_type;

INSTANTIATE_TEST_SUITE_P(
    Spellings, LayoutParseType,
    testing::Values(
        TypeCase{"bool a;", boolean}, TypeCase{"char a;", character},
        TypeCase{"signed char a;", character}, TypeCase{"char unsigned a;", character},
        TypeCase{"char8_t a;", character}, TypeCase{"wchar_t a;", TypeKind::wide_character},
        TypeCase{"char16_t a;", TypeKind::char16}, TypeCase{"char32_t a;", TypeKind::char32},
        TypeCase{"short a;", short_integer}, TypeCase{"int short unsigned a;", short_integer},
        TypeCase{"signed short int a;", short_integer}, TypeCase{"int a;", integer},
        TypeCase{"unsigned a;", integer}, TypeCase{"signed a;", integer},
        TypeCase{"int signed a;", integer}, TypeCase{"long a;", long_integer},
        TypeCase{"long unsigned int a;", long_integer}, TypeCase{"signed long a;", long_integer},
        TypeCase{"long long a;", long_long}, TypeCase{"long int long a;", long_long},
        TypeCase{"int long unsigned long a;", long_long},
        TypeCase{"unsigned long long int a;", long_long},
        TypeCase{"float a;", TypeKind::float_type}, TypeCase{"double a;", TypeKind::double_type},
        TypeCase{"long double a;", TypeKind::long_double_type},
        TypeCase{"double long a;", TypeKind::long_double_type}));

INSTANTIATE_TEST_SUITE_P(
    NamedTypes, LayoutParseType,
    testing::Values(TypeCase{"int8_t a;", character}, TypeCase{"std::uint8_t a;", character},
                    TypeCase{"int16_t a;", short_integer},
                    TypeCase{"std :: uint16_t a;", short_integer}, TypeCase{"int32_t a;", integer},
                    TypeCase{"std::uint32_t a;", integer}, TypeCase{"std::int64_t a;", long_long},
                    TypeCase{"uint64_t a;", long_long}, TypeCase{"size_t a;", size_type},
                    TypeCase{"std::ptrdiff_t a;", size_type}, TypeCase{"intptr_t a;", size_type},
                    TypeCase{"std::uintptr_t a;", size_type},
                    // A type's name after a type is the member's name, as in C++.
                    TypeCase{"const std::size_t volatile a;", size_type},
                    TypeCase{"unsigned const long volatile a;", long_integer},
                    TypeCase{"int* const* a;", TypeKind::pointer},
                    TypeCase{"struct In { int x; } const a;", TypeKind::record}));

struct ErrorCase {
  std::string_view source;
  std::uint32_t line;
  std::uint32_t column;
  std::string_view token;
  std::string_view reason;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { print_source(c.source, os); }

class LayoutParseRefusal : public testing::TestWithParam<ErrorCase> {};

TEST_P(LayoutParseRefusal, NamesThePositionTokenAndReason) {
  const ErrorCase& c = GetParam();
  const std::optional<DeclarationError> error = parse_declaration(c.source, declaration);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->position.line, c.line);
  EXPECT_EQ(error->position.column, c.column);
  EXPECT_EQ(std::string_view(error->token.data()), c.token);
  EXPECT_EQ(std::string_view(error->reason.data()), c.reason);
}

constexpr std::string_view not_a_type =
    "not a type recordview lays out: it reads the fundamental types, int8_t to uint64_t, "
    "size_t, ptrdiff_t, intptr_t, uintptr_t, pointers, arrays and structs and unions";
constexpr std::string_view a_function =
    "a function: recordview lays out data members only, and functions take no room in a record";
constexpr std::string_view not_signed = "only char and the integer types are signed or unsigned";
constexpr std::string_view second_type = "a second type in one declaration";
constexpr std::string_view twice = "written twice in one declaration";
constexpr std::string_view only_members =
    "an anonymous union holds data members only: C++ declares no type inside it";

INSTANTIATE_TEST_SUITE_P(
    Types, LayoutParseRefusal,
    testing::Values(
        ErrorCase{"string name;", 1, 1, "string", not_a_type},
        ErrorCase{"std::string name;", 1, 1, "std::string", not_a_type},
        ErrorCase{"int a; vector<int> v;", 1, 8, "vector", not_a_type},
        ErrorCase{"long char c;", 1, 6, "char", "char is neither short nor long"},
        ErrorCase{"signed float f;", 1, 8, "float",
                  "float is neither signed, unsigned, short nor long"},
        ErrorCase{"short long s;", 1, 7, "long", "a type is either short or long, not both"},
        ErrorCase{"signed unsigned s;", 1, 8, "unsigned",
                  "a type is either signed or unsigned, not both"},
        ErrorCase{"long long long x;", 1, 11, "long",
                  "long long long is no type: long is written at most twice"},
        ErrorCase{"long long double x;", 1, 11, "double",
                  "double is neither short nor long long: long double is"},
        ErrorCase{"unsigned bool b;", 1, 10, "bool", not_signed},
        ErrorCase{"wchar_t signed w;", 1, 9, "signed", not_signed},
        ErrorCase{"short char c;", 1, 7, "char", "char is neither short nor long"},
        ErrorCase{"long float f;", 1, 6, "float",
                  "float is neither signed, unsigned, short nor long"},
        ErrorCase{"int char c;", 1, 5, "char", second_type},
        ErrorCase{"int8_t long x;", 1, 8, "long", second_type},
        ErrorCase{"unsigned std::size_t a;", 1, 10, "std", second_type},
        ErrorCase{"const const int x;", 1, 7, "const", twice},
        ErrorCase{"int* const const p;", 1, 12, "const", twice},
        ErrorCase{"void v;", 1, 6, "v", "void is no member's type: only a pointer to it is"},
        ErrorCase{"const x;", 1, 7, "x", not_a_type},
        ErrorCase{"unsigned size_t;", 1, 10, "size_t",
                  "this names a type: recordview takes no member of a type's name"}));

INSTANTIATE_TEST_SUITE_P(
    Forms, LayoutParseRefusal,
    testing::Values(
        ErrorCase{"int f();", 1, 6, "(", a_function},
        ErrorCase{"struct S { S(); };", 1, 13, "(", a_function},
        ErrorCase{"struct S { ~S(); };", 1, 12, "~", a_function},
        ErrorCase{"virtual void f();", 1, 1, "virtual", a_function},
        ErrorCase{"template <class T> struct S { T x; };", 1, 1, "template",
                  "a template: recordview lays out one concrete struct or union, not a template"},
        ErrorCase{"static int count;", 1, 1, "static",
                  "a static member takes no room in a record: recordview reads non-static data "
                  "members only"},
        ErrorCase{"int x; int& r;", 1, 11, "&",
                  "a reference: recordview lays out no reference members"},
        ErrorCase{"typedef int T;", 1, 1, "typedef",
                  "a typedef declares no member: recordview reads data members only"},
        ErrorCase{"using T = int;", 1, 1, "using",
                  "a using declaration declares no member: recordview reads data members only"},
        ErrorCase{"enum E { a };", 1, 1, "enum",
                  "an enum: recordview reads only struct and union types and the fundamental "
                  "types"},
        ErrorCase{"struct S {\n  public:\n  int x;\n};", 2, 3, "public",
                  "access specifiers are not read: recordview lays out plain structs and unions"},
        ErrorCase{"class C { int x; };", 1, 1, "class",
                  "recordview reads only struct and union, not class"},
        ErrorCase{"#pragma pack(1)\nstruct S { char c; int i; };", 1, 1, "#",
                  "a preprocessor line is not read: recordview lays out what the declaration "
                  "says, with each machine's default rules"},
        ErrorCase{"int (*f)(int);", 1, 5, "(",
                  "a parenthesised declarator (a pointer to a function or to an array) is not "
                  "read: recordview reads names, stars and [N] bounds"},
        ErrorCase{"int x = 3;", 1, 7, "=",
                  "a default member initialiser is not read: leave it out"},
        ErrorCase{"[[no_unique_address]] int x;", 1, 1, "[[",
                  "attributes are not read: leave them out"},
        ErrorCase{"struct S : B { int x; };", 1, 10, ":",
                  "a base class is not read: recordview lays out records without bases"},
        ErrorCase{"int x", 1, 6, "", "a ';' is missing at the end of the member"},
        ErrorCase{"int x double y;", 1, 7, "double",
                  "a ';' is missing before this: each member ends with ';'"},
        ErrorCase{"struct S { int x;\n", 1, 18, "",
                  "a '}' is missing: the struct or union opened here is never closed"},
        ErrorCase{"int x; }", 1, 8, "}", "a '}' that closes no '{'"},
        ErrorCase{"struct A { int x; };\nstruct B { int y; };", 2, 1, "struct",
                  "a second definition: recordview reads one struct or union, or only its "
                  "members"},
        ErrorCase{"struct A { int x; }; int y;", 1, 22, "int",
                  "this follows the end of the definition: recordview reads one struct or union, "
                  "or only its members"},
        ErrorCase{"", 1, 1, "",
                  "nothing to lay out: give a struct or union definition, or its members"},
        ErrorCase{";;", 1, 3, "",
                  "nothing to lay out: give a struct or union definition, or its members"},
        ErrorCase{"struct S;", 1, 10, "",
                  "nothing to lay out: give a struct or union definition, or its members"},
        ErrorCase{" /* a comment\n */ ", 2, 5, "",
                  "nothing to lay out: give a struct or union definition, or its members"},
        ErrorCase{"int x; /* open", 1, 8, "/*", "a comment that is never closed"},
        ErrorCase{"\xEF\xBB\xBFlong char c;", 1, 6, "char", "char is neither short nor long"},
        ErrorCase{"int x;\xEF\xBB\xBF", 1, 7, "\xEF\xBB\xBF",
                  "not a character of a C++ declaration"},
        // CR LF is one line break; a tab is one column.
        ErrorCase{"int x; /* a\r\n */\r\n\tlong char c;", 3, 7, "char",
                  "char is neither short nor long"},
        ErrorCase{"int x;\n\tdouble \xC3\xA9;", 2, 9, "\xC3\xA9",
                  "not a character of a C++ declaration"},
        ErrorCase{"int int;", 1, 5, "int", second_type},
        ErrorCase{"int x; char x;", 1, 13, "x", "a member of this name is declared already"},
        ErrorCase{"int;", 1, 4, ";", "expected a member's name"}));

INSTANTIATE_TEST_SUITE_P(
    Records, LayoutParseRefusal,
    testing::Values(
        ErrorCase{"struct S { struct { int x; }; };", 1, 12, "struct",
                  "an anonymous struct is a compiler extension, not C++: give it a member name, "
                  "as in struct { ... } name;"},
        ErrorCase{"struct S { union { struct In { int x; } a; }; };", 1, 20, "struct",
                  only_members},
        ErrorCase{"struct S { union { union { int x; }; int y; }; };", 1, 20, "union",
                  only_members},
        ErrorCase{"struct S { union {}; };", 1, 12, "union",
                  "an empty anonymous union declares nothing"},
        ErrorCase{"struct S { int x; union { int x; }; };", 1, 31, "x",
                  "a member of this name is declared already"},
        ErrorCase{"struct S { S s; };", 1, 14, "s",
                  "a record cannot hold itself, only a pointer to it"},
        ErrorCase{"struct S { struct F* p; struct F f; };", 1, 34, "f",
                  "its struct or union is not defined before it: a record can hold only a "
                  "pointer to it"},
        ErrorCase{"struct S { struct In { int a; }; union In b; };", 1, 40, "In",
                  "this names a struct, not a union"},
        ErrorCase{"struct S { struct In { int a; }; struct In { int b; }; };", 1, 41, "In",
                  "a struct or union of this name is declared already here"},
        ErrorCase{"struct S { struct S { int a; } s; };", 1, 19, "S",
                  "a nested struct or union cannot take the name of the record that holds it"},
        ErrorCase{"struct S { struct M { struct In { int x; } a; } m; In b; };", 1, 52, "In",
                  not_a_type},
        ErrorCase{"alignas(8) struct In { int x; };", 1, 32, ";",
                  "this declares a type only: alignas, const or volatile have no member here"}));

INSTANTIATE_TEST_SUITE_P(
    Literals, LayoutParseRefusal,
    testing::Values(
        ErrorCase{"int a[0];", 1, 7, "0", "an array of no elements: C++ needs a bound above 0"},
        ErrorCase{"int a[];", 1, 7, "]", "an array needs its bound, an integer literal"},
        ErrorCase{"int a[N];", 1, 7, "N",
                  "recordview reads an array's bound as an integer literal only"},
        ErrorCase{"int a[2][9223372036854775807][2];", 1, 31, "2",
                  "the array has more than 18446744073709551615 elements"},
        ErrorCase{"int a[18446744073709551616u];", 1, 7, "18446744073709551616u",
                  "too large for any integer type"},
        ErrorCase{"int a[9223372036854775808];", 1, 7, "9223372036854775808",
                  "too large for long long: a decimal literal this large needs the suffix u"},
        ErrorCase{"int a[0x'10];", 1, 7, "0x'10",
                  "a digit separator ' stands only between two digits"},
        ErrorCase{"int a[08];", 1, 7, "08", "not an integer literal"},
        ErrorCase{"int a[1.5];", 1, 7, "1.5", "not an integer literal"},
        ErrorCase{"int a[5lL];", 1, 7, "5lL",
                  "not an integer literal of C++20 (its suffixes are u, l and ll)"},
        ErrorCase{"int a[5uz];", 1, 7, "5uz",
                  "not an integer literal of C++20 (its suffixes are u, l and ll)"},
        ErrorCase{"int a[2;", 1, 8, ";", "a ']' is missing after the array's bound"},
        ErrorCase{"int x : 0;", 1, 9, "0",
                  "a bit-field of width 0 has no name: only an unnamed one may be 0 wide"},
        ErrorCase{"int x : 2147483648;", 1, 9, "2147483648", "wider than any type's bits"},
        ErrorCase{"float f : 3;", 1, 9, ":",
                  "a bit-field needs an integral type: bool, a character type or an integer "
                  "type"},
        ErrorCase{"int* p : 3;", 1, 8, ":",
                  "a bit-field needs an integral type: bool, a character type or an integer "
                  "type"},
        ErrorCase{"int a[2] : 3;", 1, 10, ":", "an array cannot be a bit-field"},
        ErrorCase{"int x : w;", 1, 9, "w",
                  "recordview reads a bit-field's width as an integer literal only"},
        ErrorCase{"alignas(8) int x : 3;", 1, 1, "alignas", "alignas cannot apply to a bit-field"},
        ErrorCase{"const int : 3;", 1, 11, ":", "an unnamed bit-field cannot be const or volatile"},
        ErrorCase{"alignas(3) int x;", 1, 9, "3", "an alignment is a power of two"},
        ErrorCase{"alignas(double) int x;", 1, 9, "double",
                  "recordview reads alignas with an integer literal only: alignas(8)"},
        ErrorCase{"int alignas(8) x;", 1, 5, "alignas",
                  "alignas is read only before a member's type: alignas(8) int x;"},
        ErrorCase{"int x alignas(8);", 1, 7, "alignas",
                  "alignas is read only before a member's type: alignas(8) int x;"}));

// One declaration with every kind of member, read once for the tests below.
class LayoutParseFields : public testing::Test {
 protected:
  void SetUp() override {
    const std::string_view source =
        "struct S {\n"
        "  char c;\n"
        "  struct In { int x; unsigned y : 3; } in, pair[2][3];\n"
        "  union { int i; float f; };\n"
        "  long : 0; alignas(16) long *p;\n"
        "};";
    ASSERT_FALSE(parse_declaration(source, declaration));
    ASSERT_EQ(declaration.record_count, 3U);
    ASSERT_EQ(declaration.member_count, 10U);
  }

  // The outer record's members, in declaration order.
  static const MemberDeclaration& outer(std::size_t i) {
    return declaration.members[declaration.member_order[declaration.records[0].first + i]];
  }

  // A record's members' names, each followed by a comma.
  static std::string names(std::size_t record) {
    std::string all;
    const RecordDeclaration& r = declaration.records[record];
    for (std::size_t i = r.first; i < r.first + r.count; ++i) {
      const MemberDeclaration& m = declaration.members[declaration.member_order[i]];
      EXPECT_EQ(m.owner, record);
      all += std::string(text_of(declaration, m.name)) + ",";
    }
    return all;
  }
};

TEST_F(LayoutParseFields, GivesEachRecordItsSliceInDeclarationOrder) {
  const Declaration& d = declaration;
  EXPECT_FALSE(d.records[0].is_union);
  EXPECT_EQ(text_of(d, d.records[1].title), "struct In");
  EXPECT_TRUE(d.records[2].is_union);
  EXPECT_EQ(text_of(d, d.records[2].title), "union");
  EXPECT_EQ(names(0), "c,in,pair,,,p,");
  EXPECT_EQ(names(1), "x,y,");
  EXPECT_EQ(names(2), "i,f,");
  EXPECT_EQ(labels(d),
            "char c\nint in.x\nunsigned in.y : 3\nstruct In pair[2][3]\nint i\nfloat f\n"
            "long* p\n");
}

TEST_F(LayoutParseFields, PlacesABitFieldAtItsWidth) {
  const MemberDeclaration& y =
      declaration.members[declaration.member_order[declaration.records[1].first + 1]];
  EXPECT_EQ(y.bit_width, 3);
  EXPECT_EQ(y.kind, TypeKind::integer);
  EXPECT_EQ(text_of(declaration, y.size_token), "3");
  EXPECT_EQ(y.position.line, 3U);
  EXPECT_EQ(y.position.column, 35U);
  EXPECT_EQ(y.name_position.column, 31U);
  EXPECT_EQ(outer(0).bit_width, -1);
  // A member with no width and no bound is placed at its name.
  EXPECT_EQ(outer(0).position.column, 8U);
  EXPECT_EQ(outer(0).size_token.length, 0U);
}

TEST_F(LayoutParseFields, PlacesAnArrayAtItsFirstBound) {
  const MemberDeclaration& pair = outer(2);
  EXPECT_EQ(pair.kind, TypeKind::record);
  EXPECT_EQ(pair.record, 1U);
  EXPECT_TRUE(pair.is_array);
  EXPECT_EQ(pair.element_count, 6U);
  EXPECT_EQ(pair.bit_width, -1);
  EXPECT_EQ(text_of(declaration, pair.size_token), "2");
  EXPECT_EQ(pair.position.column, 49U);
  EXPECT_EQ(pair.name_position.column, 44U);
  EXPECT_FALSE(outer(1).is_array);
  EXPECT_EQ(outer(1).element_count, 1U);
}

TEST_F(LayoutParseFields, GivesAnonymousMembersNoName) {
  const MemberDeclaration& anonymous = outer(3);
  EXPECT_EQ(anonymous.kind, TypeKind::record);
  EXPECT_EQ(anonymous.record, 2U);
  EXPECT_EQ(anonymous.name.length, 0U);
  EXPECT_EQ(anonymous.name_position.line, 4U);
  EXPECT_EQ(anonymous.name_position.column, 3U);
  const MemberDeclaration& zero = outer(4);
  EXPECT_EQ(zero.kind, TypeKind::long_integer);
  EXPECT_EQ(zero.bit_width, 0);
  EXPECT_EQ(zero.name.length, 0U);
  EXPECT_EQ(zero.name_position.column, 8U);
  EXPECT_EQ(zero.alignas_value, 0U);
}

TEST_F(LayoutParseFields, KeepsAlignasAndThePointersType) {
  const MemberDeclaration& p = outer(5);
  EXPECT_EQ(p.kind, TypeKind::pointer);
  EXPECT_EQ(p.alignas_value, 16U);
  EXPECT_EQ(text_of(declaration, p.type), "long*");
  EXPECT_EQ(outer(0).alignas_value, 0U);
}

TEST(LayoutParse, TakesTheStrongestAlignas) {
  ASSERT_FALSE(parse_declaration("alignas(4) alignas(0x10) alignas(0) int x;", declaration));
  EXPECT_EQ(declaration.members[0].alignas_value, 16U);
}

TEST(LayoutRowLabel, ReturnsTheWholeLengthPastItsCapacity) {
  ASSERT_FALSE(parse_declaration("struct In { unsigned rank : 4; } card;", declaration));
  Rows rows;
  list_rows(declaration, rows);
  ASSERT_EQ(rows.count, 1U);
  std::array<char, 8> label{'#', '#', '#', '#', '#', '#', '#', '#'};
  EXPECT_EQ(row_label(declaration, rows.rows[0], label.data(), 5), 22U);
  EXPECT_EQ(std::string_view(label.data(), label.size()), "unsig###");
}

// "line 1, column N" for the first character of text in a one-line source.
std::string column_of(std::string_view source, std::string_view text) {
  return "line 1, column " + std::to_string(source.find(text) + 1);
}

// count copies of text, numbered where it holds '#'.
std::string repeated(std::string_view text, std::size_t count) {
  std::string all;
  for (std::size_t i = 0; i < count; ++i) {
    for (const char c : text) {
      if (c == '#') {
        all += std::to_string(i);
      } else {
        all += c;
      }
    }
  }
  return all;
}

TEST(LayoutParse, WritesEveryStarOfADeepPointer) {
  ASSERT_FALSE(parse_declaration("int " + repeated("* const volatile ", 40) + "p;", declaration));
  const MemberDeclaration& p = declaration.members[0];
  EXPECT_EQ(p.kind, TypeKind::pointer);
  std::string type = "int";
  for (int i = 0; i < 40; ++i) {
    type += "* const volatile";
  }
  EXPECT_EQ(text_of(declaration, p.type), type);
}

TEST(LayoutParseCapacity, TakesTheMostAndRefusesOneMore) {
  EXPECT_FALSE(parse_declaration(repeated("int m#;", max_members), declaration));
  std::string source = repeated("int m#;", max_members + 1);
  std::optional<DeclarationError> error = parse_declaration(source, declaration);
  EXPECT_EQ(describe(error), column_of(source, "m256") +
                                 ": 'm256': more than 256 members, the most recordview reads");

  // The outer record and 63 nested ones.
  EXPECT_FALSE(parse_declaration(
      std::string("struct S {") + repeated("struct { char c; } s#;", max_records - 1) + "};",
      declaration));
  source = std::string("struct S {") + repeated("struct { char c; } s#;", max_records) + "};";
  error = parse_declaration(source, declaration);
  EXPECT_EQ(describe(error),
            column_of(source, "{ char c; } s63") +
                ": '{': more than 64 struct and union definitions, the most recordview reads");

  EXPECT_FALSE(parse_declaration(
      repeated("struct {", max_nesting - 1) + "int x;" + repeated("} s#;", max_nesting - 1),
      declaration));
  source = repeated("struct {", max_nesting) + "int x;" + repeated("} s#;", max_nesting);
  error = parse_declaration(source, declaration);
  EXPECT_EQ(describe(error), column_of(source, "{int x;") +
                                 ": '{': records nested more than 16 deep, the most recordview "
                                 "reads");

  // 2 to the 9th rows from 18 members: a record is a row for each member
  // of its type.
  source = repeated("struct {", 8) + "int x, y;" + repeated("} a#, b#;", 8);
  error = parse_declaration(source, declaration);
  EXPECT_EQ(describe(error),
            column_of(source, "b7") + ": 'b7': more than 256 rows, the most recordview writes");
  EXPECT_FALSE(parse_declaration(repeated("struct {", 7) + "int x, y;" + repeated("} a#, b#;", 7),
                                 declaration));
  EXPECT_EQ(declaration.member_count, 16U);

  // Members "int nnn...n0" to "int nnn...n80": 80 of their texts, 202 and
  // 203 characters long, fit in the text, the 81st does not.
  const std::string name(199, 'n');
  source = repeated("int " + name + "#;", 90);
  error = parse_declaration(source, declaration);
  // A long token is cut to fit.
  EXPECT_EQ(describe(error), column_of(source, name + "80;") + ": '" + name.substr(0, 60) +
                                 "...': the declaration's names and types pass 16384 "
                                 "characters, the most recordview holds");
}

}  // namespace
