// Reads one struct or union definition, or only its members, into a
// Declaration: a hand-written recursive descent over the few forms recordview
// lays out, which refuses everything else at the first token it cannot take.
//
// The grammar taken (C++20, each form checked with g++ 12 and clang++ 14
// -pedantic):
//   declaration  := record-head "{" member* "}" ";"*  |  member*
//   record-head  := ("struct" | "union") name?
//   member       := ";"
//                 | alignas* specifiers declarator ("," declarator)* ";"
//                 | record-head "{" member* "}" ";"   a named nested type only,
//                                                     or an anonymous union
//                 | ("struct" | "union") name ";"     a forward declaration
//   alignas      := "alignas" "(" integer-literal ")"
//   specifiers   := const, volatile and one type, in any order C++ allows:
//                   the fundamental types' words, std::-qualified or bare
//                   int8_t .. uint64_t, size_t, ptrdiff_t, intptr_t,
//                   uintptr_t, a record's name, "struct" or "union" with a
//                   name (a use or a forward declaration) or a definition
//   declarator   := ("*" cv*)* name ("[" integer-literal "]")*
//                 | ("*" cv*)* name? ":" integer-literal      a bit-field
// A definition followed by a declarator ("struct In { int x; } in;") is a
// member, so such a source is read as members only.
//
// Everything else is refused with a reason, what C++ takes too: functions,
// static members, typedef, using, enum, templates, references, parenthesised
// declarators, preprocessor lines, alignas with a type or after the name,
// default member initialisers, mutable, access specifiers, class,
// attributes, and a member named like a type ("unsigned size_t;"). An
// unnamed outer definition ("struct { int x; };", "union { ... };") is
// taken, as the record it defines.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <optional>
#include <string_view>

#include "declaration.hpp"
#include "declaration_tokens.hpp"
#include "machines.hpp"

namespace {

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_word_character(char c) { return is_letter(c) || is_digit(c); }

std::size_t identifier_length(std::string_view rest) {
  std::size_t length = 1;
  while (length < rest.size() && is_word_character(rest[length])) {
    ++length;
  }
  return length;
}

// C++'s pp-number: digits, letters, '.', a sign after an exponent's letter,
// and ' between them.
std::size_t number_length(std::string_view rest) {
  std::size_t length = 1;
  while (length < rest.size()) {
    const char c = rest[length];
    const char before = rest[length - 1];
    const bool exponent = before == 'e' || before == 'E' || before == 'p' || before == 'P';
    if (is_word_character(c) || c == '.' || ((c == '+' || c == '-') && exponent)) {
      ++length;
    } else if (c == '\'' && length + 1 < rest.size() && is_word_character(rest[length + 1])) {
      length += 2;
    } else {
      break;
    }
  }
  return length;
}

// 0 where rest starts with no punctuator.
std::size_t punctuator_length(std::string_view rest) {
  if (std::string_view("{};,*[]:()&<>=~#").find(rest[0]) == std::string_view::npos) {
    return 0;
  }
  const std::string_view pair = part_of(rest, 0, 2);
  return pair == "::" || pair == "&&" || pair == "[[" ? 2 : 1;
}

// A character outside ASCII is one token, all its bytes together.
std::size_t bad_length(std::string_view rest) {
  std::size_t length = 1;
  if (static_cast<unsigned char>(rest[0]) >= 0x80U) {
    while (length < rest.size() && (static_cast<unsigned char>(rest[length]) & 0xC0U) == 0x80U) {
      ++length;
    }
  }
  return length;
}

// Sorted, for a binary search.
constexpr std::array<std::string_view, 92> keywords = {
    "alignas",       "alignof",     "and",
    "and_eq",        "asm",         "auto",
    "bitand",        "bitor",       "bool",
    "break",         "case",        "catch",
    "char",          "char16_t",    "char32_t",
    "char8_t",       "class",       "co_await",
    "co_return",     "co_yield",    "compl",
    "concept",       "const",       "const_cast",
    "consteval",     "constexpr",   "constinit",
    "continue",      "decltype",    "default",
    "delete",        "do",          "double",
    "dynamic_cast",  "else",        "enum",
    "explicit",      "export",      "extern",
    "false",         "float",       "for",
    "friend",        "goto",        "if",
    "inline",        "int",         "long",
    "mutable",       "namespace",   "new",
    "noexcept",      "not",         "not_eq",
    "nullptr",       "operator",    "or",
    "or_eq",         "private",     "protected",
    "public",        "register",    "reinterpret_cast",
    "requires",      "return",      "short",
    "signed",        "sizeof",      "static",
    "static_assert", "static_cast", "struct",
    "switch",        "template",    "this",
    "thread_local",  "throw",       "true",
    "try",           "typedef",     "typeid",
    "typename",      "union",       "unsigned",
    "using",         "virtual",     "void",
    "volatile",      "wchar_t",     "while",
    "xor",           "xor_eq",
};
static_assert(std::is_sorted(keywords.begin(), keywords.end()));

bool is_keyword(std::string_view word) {
  return std::binary_search(keywords.begin(), keywords.end(), word);
}

}  // namespace

void Tokens::advance(std::size_t count) {
  for (std::size_t i = 0; i < count && index_ < source_.size(); ++i) {
    if (source_[index_] == '\n') {
      ++position_.line;
      position_.column = 1;
    } else {
      ++position_.column;
    }
    ++index_;
  }
}

void Tokens::skip_space_and_comments() {
  while (index_ < source_.size()) {
    const std::string_view rest = part_of(source_, index_);
    if (rest[0] == ' ' || rest[0] == '\t' || rest[0] == '\r' || rest[0] == '\n') {
      advance(1);
    } else if (part_of(rest, 0, 2) == "//") {
      advance(std::min(rest.find('\n'), rest.size()));
    } else if (part_of(rest, 0, 2) == "/*") {
      const std::size_t close = rest.find("*/", 2);
      if (close == std::string_view::npos) {
        open_comment_ = true;
        comment_start_ = index_;
        comment_position_ = position_;
        return;
      }
      advance(close + 2);
    } else {
      return;
    }
  }
}

Token Tokens::next() {
  skip_space_and_comments();
  Token token;
  token.position = position_;
  if (open_comment_) {
    token.kind = TokenKind::bad;
    token.text = part_of(source_, comment_start_, 2);
    token.position = comment_position_;
    advance(source_.size() - index_);
  } else if (index_ < source_.size()) {
    const std::string_view rest = part_of(source_, index_);
    std::size_t length = 0;
    if (is_letter(rest[0])) {
      token.kind = TokenKind::identifier;
      length = identifier_length(rest);
      token.is_keyword = is_keyword(part_of(rest, 0, length));
    } else if (is_digit(rest[0])) {
      token.kind = TokenKind::number;
      length = number_length(rest);
    } else if ((length = punctuator_length(rest)) > 0) {
      token.kind = TokenKind::punctuator;
    } else {
      token.kind = TokenKind::bad;
      length = bad_length(rest);
    }
    token.text = part_of(rest, 0, length);
    advance(length);
  }
  token.after = position_;
  return token;
}

namespace {

constexpr std::uint64_t largest_uint64 = std::numeric_limits<std::uint64_t>::max();

// The value of c as a digit of base 16, or 16 for none.
unsigned hex_digit(char c) {
  if (is_digit(c)) {
    return static_cast<unsigned>(c - '0');
  }
  if (c >= 'a' && c <= 'f') {
    return static_cast<unsigned>(c - 'a') + 10U;
  }
  if (c >= 'A' && c <= 'F') {
    return static_cast<unsigned>(c - 'A') + 10U;
  }
  return 16;
}

struct LiteralDigits {
  unsigned base = 10;
  // Where the digits start, after 0x or 0b.
  std::size_t start = 0;
  std::uint64_t value = 0;
  bool too_large = false;
  // Where the suffix starts.
  std::size_t end = 0;
};

// The digits from text[start] on, with their separators. Returns nullptr,
// else why they are refused.
const char* read_digits(std::string_view text, LiteralDigits& digits) {
  const unsigned base = digits.base;
  const std::size_t start = digits.start;
  bool after_digit = false;
  std::size_t i = start;
  for (; i < text.size(); ++i) {
    if (text[i] == '\'') {
      if (!after_digit) {
        return "a digit separator ' stands only between two digits";
      }
      after_digit = false;
      continue;
    }
    const unsigned digit = hex_digit(text[i]);
    if (digit >= base && (base == 16 || !is_digit(text[i]))) {
      break;  // the suffix
    }
    if (digit >= base) {
      return "not an integer literal";  // an 8 or 9 in an octal literal
    }
    digits.too_large = digits.too_large || digits.value > (largest_uint64 - digit) / base;
    digits.value = digits.value * base + digit;
    after_digit = true;
  }
  if (i == start) {
    return "not an integer literal";
  }
  if (!after_digit) {
    return "a digit separator ' stands only between two digits";
  }
  digits.end = i;
  return nullptr;
}

// Whether suffix is one of C++20's integer suffixes, and whether it has u.
bool read_suffix(std::string_view suffix, bool& is_unsigned) {
  static constexpr std::array<std::string_view, 23> suffixes = {
      "",    "u",   "U",   "l",  "L",  "ll", "LL", "ul",  "uL",  "Ul",  "UL",  "ull",
      "uLL", "Ull", "ULL", "lu", "lU", "Lu", "LU", "llu", "llU", "LLu", "LLU",
  };
  is_unsigned = suffix.find_first_of("uU") != std::string_view::npos;
  return std::find(suffixes.begin(), suffixes.end(), suffix) != suffixes.end();
}

// Reads an integer literal as C++20 does: decimal, 0x, octal and 0b, digit
// separators between digits, and the suffixes u, l, ll in either order.
// Returns nullptr and the value, else why it is refused.
const char* read_integer_literal(std::string_view text, std::uint64_t& value) {
  const std::string_view prefix = part_of(text, 0, 2);
  LiteralDigits digits;
  if (prefix == "0x" || prefix == "0X") {
    digits.base = 16;
    digits.start = 2;
  } else if (prefix == "0b" || prefix == "0B") {
    digits.base = 2;
    digits.start = 2;
  } else if (text[0] == '0') {
    digits.base = 8;
  }
  if (const char* reason = read_digits(text, digits)) {
    return reason;
  }
  const std::string_view suffix = part_of(text, digits.end);
  bool is_unsigned = false;
  if (!read_suffix(suffix, is_unsigned)) {
    return suffix.find_first_of(".+-") != std::string_view::npos
               ? "not an integer literal"
               : "not an integer literal of C++20 (its suffixes are u, l and ll)";
  }
  if (digits.too_large) {
    return "too large for any integer type";
  }
  value = digits.value;
  // A decimal literal without u is signed: past long long it has no type.
  if (digits.base == 10 && !is_unsigned &&
      value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return "too large for long long: a decimal literal this large needs the suffix u";
  }
  return nullptr;
}

// FNV-1a: members' names are compared by it first.
std::uint32_t name_hash(std::string_view name) {
  return std::accumulate(name.begin(), name.end(), std::uint32_t{2166136261U},
                         [](std::uint32_t hash, char c) {
                           return (hash ^ static_cast<unsigned char>(c)) * 16777619U;
                         });
}

// The <cstdint> and <cstddef> names that recordview lays out, bare or after
// std::.
struct NamedType {
  std::string_view name;
  TypeKind kind;
};

constexpr std::array<NamedType, 12> named_types = {{
    {"int8_t", TypeKind::character},
    {"uint8_t", TypeKind::character},
    {"int16_t", TypeKind::short_integer},
    {"uint16_t", TypeKind::short_integer},
    {"int32_t", TypeKind::integer},
    {"uint32_t", TypeKind::integer},
    {"int64_t", TypeKind::long_long_integer},
    {"uint64_t", TypeKind::long_long_integer},
    {"size_t", TypeKind::size_type},
    {"ptrdiff_t", TypeKind::size_type},
    {"intptr_t", TypeKind::size_type},
    {"uintptr_t", TypeKind::size_type},
}};

const NamedType* named_type(std::string_view name) {
  const auto* found = std::find_if(named_types.begin(), named_types.end(),
                                   [name](const NamedType& t) { return t.name == name; });
  return found == named_types.end() ? nullptr : found;
}

// Keywords that start something recordview does not read, and why.
struct Refusal {
  std::string_view word;
  const char* reason;
};

constexpr const char* function_reason =
    "a function: recordview lays out data members only, and functions take no room in a record";
constexpr const char* static_reason =
    "a static member takes no room in a record: recordview reads non-static data members only";

constexpr std::array<Refusal, 30> refusals = {{
    {"class", "recordview reads only struct and union, not class"},
    {"enum", "an enum: recordview reads only struct and union types and the fundamental types"},
    {"typedef", "a typedef declares no member: recordview reads data members only"},
    {"using", "a using declaration declares no member: recordview reads data members only"},
    {"template", "a template: recordview lays out one concrete struct or union, not a template"},
    {"static", static_reason},
    {"extern", static_reason},
    {"thread_local", static_reason},
    {"register", "a storage class: recordview reads non-static data members only"},
    {"mutable", "mutable is not read: it changes no layout, so leave it out"},
    {"public", "access specifiers are not read: recordview lays out plain structs and unions"},
    {"private", "access specifiers are not read: recordview lays out plain structs and unions"},
    {"protected", "access specifiers are not read: recordview lays out plain structs and unions"},
    {"virtual", function_reason},
    {"inline", function_reason},
    {"explicit", function_reason},
    {"operator", function_reason},
    {"constexpr", function_reason},
    {"consteval", function_reason},
    {"constinit", static_reason},
    {"friend", "a friend declaration declares no member: recordview reads data members only"},
    {"static_assert", "a static_assert declares no member: recordview reads data members only"},
    {"namespace", "a namespace: recordview reads one struct or union definition, or its members"},
    {"auto", "auto is no type recordview lays out: write the member's type"},
    {"decltype", "decltype is not read: write the member's type"},
    {"typename",
     "not a type recordview lays out: it reads the fundamental types, int8_t to "
     "uint64_t, size_t, ptrdiff_t, intptr_t, uintptr_t and structs and unions"},
    {"alignof", "not a type recordview lays out: write the member's type"},
    {"sizeof", "not a type recordview lays out: write the member's type"},
    {"concept", "a template: recordview lays out one concrete struct or union, not a template"},
    {"requires", "a template: recordview lays out one concrete struct or union, not a template"},
}};

const char* refusal_for(std::string_view word) {
  const auto* found = std::find_if(refusals.begin(), refusals.end(),
                                   [word](const Refusal& r) { return r.word == word; });
  if (found == refusals.end()) {
    return nullptr;
  }
  const Refusal& refusal = *found;
  return refusal.reason;
}

constexpr const char* not_a_type_reason =
    "not a type recordview lays out: it reads the fundamental types, int8_t to uint64_t, "
    "size_t, ptrdiff_t, intptr_t, uintptr_t, pointers, arrays and structs and unions";

// A struct or union name that a member may use: where it was declared (a
// record, or no_record for the enclosing namespace) and what it names
// (no_record while it is only declared, or being defined).
struct TypeName {
  std::string_view name;
  std::uint16_t record = no_record;
  std::uint16_t scope = no_record;
  bool is_union = false;
};

constexpr std::size_t max_type_names = max_records + max_members;

// A type's words as written, joined by single blanks into its label text
// once the specifiers end.
struct TypeWords {
  std::array<std::string_view, 8> words{};
  std::size_t count = 0;
};

enum class Base : unsigned char {
  none,
  int_type,
  char_type,
  bool_type,
  wchar_type,
  char8_type,
  char16_type,
  char32_type,
  float_type,
  double_type,
  void_type,
  named,   // int8_t .. uintptr_t
  record,  // a struct or union
};

enum class Size : unsigned char { none, short_size, long_size, long_long_size };
enum class Sign : unsigned char { none, signed_sign, unsigned_sign };

// The fundamental types' words other than signed, unsigned, short and long.
struct BaseWord {
  std::string_view word;
  Base base;
};

constexpr std::array<BaseWord, 10> base_words = {{
    {"int", Base::int_type},
    {"char", Base::char_type},
    {"bool", Base::bool_type},
    {"wchar_t", Base::wchar_type},
    {"char8_t", Base::char8_type},
    {"char16_t", Base::char16_type},
    {"char32_t", Base::char32_type},
    {"float", Base::float_type},
    {"double", Base::double_type},
    {"void", Base::void_type},
}};

const BaseWord* base_word(std::string_view word) {
  const auto* found = std::find_if(base_words.begin(), base_words.end(),
                                   [word](const BaseWord& b) { return b.word == word; });
  return found == base_words.end() ? nullptr : found;
}

bool is_fundamental_word(std::string_view word) {
  return word == "signed" || word == "unsigned" || word == "short" || word == "long" ||
         base_word(word) != nullptr;
}

// What the specifiers of one member declaration say.
struct Specifiers {
  Base base = Base::none;
  Size size = Size::none;
  Sign sign = Sign::none;
  bool is_const = false;
  bool is_volatile = false;
  TypeKind named_kind = TypeKind::integer;
  // For Base::record: the record (no_record while it is only declared).
  std::uint16_t record = no_record;
  bool is_union = false;
  // Written with its keyword ("struct In"), and whether it is defined here.
  bool elaborated = false;
  bool defines = false;
  bool defines_unnamed = false;
  // The record's keyword or name, for errors about it.
  Token type_token;
  TypeWords words;
  std::uint64_t alignas_value = 0;
  bool has_alignas = false;
  Token alignas_token;

  [[nodiscard]] bool has_type() const {
    return base != Base::none || size != Size::none || sign != Sign::none;
  }
};

constexpr const char* second_type_reason = "a second type in one declaration";
constexpr const char* twice_reason = "written twice in one declaration";
constexpr const char* not_signed_reason = "only char and the integer types are signed or unsigned";

// Why word cannot join the specifiers so far, or nullptr.
const char* sign_error(const Specifiers& s, std::string_view word) {
  const Sign sign = word == "signed" ? Sign::signed_sign : Sign::unsigned_sign;
  if (s.sign != Sign::none) {
    return s.sign == sign ? twice_reason : "a type is either signed or unsigned, not both";
  }
  if (s.base == Base::float_type) {
    return "float is neither signed, unsigned, short nor long";
  }
  if (s.base != Base::none && s.base != Base::int_type && s.base != Base::char_type) {
    return not_signed_reason;
  }
  return nullptr;
}

const char* short_error(const Specifiers& s) {
  if (s.size != Size::none) {
    return s.size == Size::short_size ? twice_reason : "a type is either short or long, not both";
  }
  if (s.base == Base::char_type) {
    return "char is neither short nor long";
  }
  if (s.base == Base::float_type) {
    return "float is neither signed, unsigned, short nor long";
  }
  if (s.base == Base::double_type) {
    return "double is neither short nor long long: long double is";
  }
  return s.base != Base::none && s.base != Base::int_type ? "only int is short" : nullptr;
}

const char* long_error(const Specifiers& s) {
  if (s.size == Size::short_size) {
    return "a type is either short or long, not both";
  }
  if (s.size == Size::long_long_size) {
    return "long long long is no type: long is written at most twice";
  }
  if (s.base == Base::char_type) {
    return "char is neither short nor long";
  }
  if (s.base == Base::float_type) {
    return "float is neither signed, unsigned, short nor long";
  }
  if (s.base == Base::double_type && s.size == Size::long_size) {
    return "double is neither short nor long long: long double is";
  }
  if (s.base != Base::none && s.base != Base::int_type && s.base != Base::double_type) {
    return "only int and double are long";
  }
  return nullptr;
}

const char* base_error(const Specifiers& s, Base base) {
  if (s.base != Base::none) {
    return second_type_reason;
  }
  const bool sized = s.size != Size::none;
  const bool signed_or_unsigned = s.sign != Sign::none;
  switch (base) {
    case Base::int_type:
      return nullptr;
    case Base::char_type:
      return sized ? "char is neither short nor long" : nullptr;
    case Base::double_type:
      if (signed_or_unsigned) {
        return not_signed_reason;
      }
      return s.size == Size::short_size || s.size == Size::long_long_size
                 ? "double is neither short nor long long: long double is"
                 : nullptr;
    case Base::float_type:
      return sized || signed_or_unsigned ? "float is neither signed, unsigned, short nor long"
                                         : nullptr;
    default:
      if (signed_or_unsigned) {
        return not_signed_reason;
      }
      return sized ? "only int, char and double take short or long" : nullptr;
  }
}

// Adds one of the fundamental types' words, or says why C++ refuses it.
const char* add_fundamental_word(Specifiers& s, std::string_view word) {
  if (s.base == Base::named || s.base == Base::record) {
    return second_type_reason;
  }
  if (word == "signed" || word == "unsigned") {
    if (const char* reason = sign_error(s, word)) {
      return reason;
    }
    s.sign = word == "signed" ? Sign::signed_sign : Sign::unsigned_sign;
  } else if (word == "short") {
    if (const char* reason = short_error(s)) {
      return reason;
    }
    s.size = Size::short_size;
  } else if (word == "long") {
    if (const char* reason = long_error(s)) {
      return reason;
    }
    s.size = s.size == Size::long_size ? Size::long_long_size : Size::long_size;
  } else {
    const Base base = base_word(word)->base;
    if (const char* reason = base_error(s, base)) {
      return reason;
    }
    s.base = base;
  }
  return nullptr;
}

TypeKind kind_of(const Specifiers& s) {
  switch (s.base) {
    case Base::char_type:
    case Base::char8_type:
      return TypeKind::character;
    case Base::bool_type:
      return TypeKind::boolean;
    case Base::wchar_type:
      return TypeKind::wide_character;
    case Base::char16_type:
      return TypeKind::char16;
    case Base::char32_type:
      return TypeKind::char32;
    case Base::float_type:
      return TypeKind::float_type;
    case Base::double_type:
      return s.size == Size::long_size ? TypeKind::long_double_type : TypeKind::double_type;
    case Base::named:
      return s.named_kind;
    case Base::record:
      return TypeKind::record;
    case Base::void_type:
      return TypeKind::pointer;  // only as a pointer's target
    case Base::none:
    case Base::int_type:
      break;
  }
  switch (s.size) {
    case Size::short_size:
      return TypeKind::short_integer;
    case Size::long_size:
      return TypeKind::long_integer;
    case Size::long_long_size:
      return TypeKind::long_long_integer;
    case Size::none:
      break;
  }
  return TypeKind::integer;
}

bool is_integral(const Specifiers& s) {
  return s.base != Base::record && s.base != Base::void_type && s.base != Base::float_type &&
         s.base != Base::double_type;
}

// A declarator's stars: how many, and its type's text, the specifiers'
// words followed by each star and the const or volatile after it.
struct Stars {
  std::size_t depth = 0;
  TextSpan type;
};

constexpr const char* alignas_place_reason =
    "alignas is read only before a member's type: alignas(8) int x;";
constexpr const char* attribute_reason = "attributes are not read: leave them out";
constexpr const char* only_members_reason =
    "an anonymous union holds data members only: C++ declares no type inside it";

const char* bad_token_reason(const Token& token) {
  return token.text == "/*" ? "a comment that is never closed"
                            : "not a character of a C++ declaration";
}

class Parser {
 public:
  Parser(std::string_view source, Declaration& declaration)
      : tokens_(source), declaration_(declaration) {}

  bool parse_definition(bool& is_definition);
  bool parse_members_only();
  void finish();
  [[nodiscard]] const DeclarationError& error() const { return error_; }

 private:
  void take() {
    previous_ = token_;
    if (has_peeked_) {
      token_ = peeked_;
      has_peeked_ = false;
    } else {
      token_ = tokens_.next();
    }
  }
  const Token& peek() {
    if (!has_peeked_) {
      peeked_ = tokens_.next();
      has_peeked_ = true;
    }
    return peeked_;
  }
  [[nodiscard]] bool is(std::string_view text) const {
    return (token_.kind == TokenKind::identifier || token_.kind == TokenKind::punctuator) &&
           token_.text == text;
  }
  bool fail(const Token& at, const char* reason);
  bool fail_here(const char* reason) { return fail(token_, reason); }

  // Where it is refused when the text is full: at the token whose text it
  // is, else at the current one.
  bool append_text(std::string_view text, const Token* at = nullptr);
  bool write_type(const TypeWords& words, TextSpan& span);
  [[nodiscard]] std::uint16_t name_scope(std::uint16_t record) const;
  [[nodiscard]] const TypeName* find_type(std::string_view name) const;
  void declare_type(std::string_view name, std::uint16_t scope, bool is_union);

  bool open_record(bool is_union, std::string_view name, const Token& at, std::uint16_t& record);
  bool parse_body(std::uint16_t record);
  bool parse_member(std::uint16_t record);
  bool parse_no_declarator(std::uint16_t record, const Specifiers& s);
  bool add_anonymous_union(std::uint16_t record, const Specifiers& s);
  bool parse_declarators(std::uint16_t record, const Specifiers& s);

  bool parse_specifiers(std::uint16_t record, Specifiers& s);
  bool parse_specifier(std::uint16_t record, Specifiers& s, bool& done);
  bool parse_word_specifier(std::uint16_t record, Specifiers& s, bool& done);
  bool parse_name_specifier(Specifiers& s, bool& done);
  bool parse_type_name(Specifiers& s);
  bool parse_std_name(Specifiers& s);
  bool parse_alignas(Specifiers& s);
  bool add_word(Specifiers& s, std::string_view word);
  bool parse_record_specifier(std::uint16_t record, Specifiers& s);
  bool use_record(Specifiers& s, std::string_view name, const Token& name_token);
  bool define_record(std::uint16_t record, Specifiers& s, const Token& keyword,
                     std::string_view name, const Token& name_token);

  bool parse_declarator(std::uint16_t record, const Specifiers& s, TextSpan base_type);
  bool parse_stars(TextSpan base_type, Stars& stars);
  bool check_declarator_start();
  bool parse_bounds(MemberDeclaration& m);
  bool parse_bit_field(MemberDeclaration& m, const Specifiers& s, const Stars& stars, bool named);
  bool write_member_type(MemberDeclaration& m, const Specifiers& s, TextSpan base_type,
                         const Stars& stars, const Token& at);
  bool check_member_name(std::uint16_t record, const Token& name);
  bool add_member(std::uint16_t record, const MemberDeclaration& member, const Token& at);

  Tokens tokens_;
  Token token_;
  Token previous_;
  Token peeked_;
  bool has_peeked_ = false;
  Declaration& declaration_;
  DeclarationError error_;

  // Per record: its rows so far (for max_rows), whether its body is open,
  // whether it is an anonymous union, what holds it, its name and keyword.
  std::array<std::uint32_t, max_records> rows_{};
  std::array<bool, max_records> open_{};
  std::array<bool, max_records> anonymous_{};
  std::array<std::uint16_t, max_records> parent_{};
  std::array<std::string_view, max_records> names_{};
  std::array<Token, max_records> keywords_{};
  std::size_t depth_ = 0;

  std::array<std::uint32_t, max_members> name_hashes_{};
  std::array<TypeName, max_type_names> type_names_{};
  std::size_t type_name_count_ = 0;
};

bool Parser::fail(const Token& at, const char* reason) {
  error_ = DeclarationError{};
  if (at.kind == TokenKind::end) {
    // Just past the last token.
    error_.position = previous_.kind == TokenKind::end ? at.position : previous_.after;
  } else {
    error_.position = at.position;
    const std::size_t room = error_.token.size() - 1;
    if (at.text.size() > room) {
      std::memcpy(error_.token.data(), at.text.data(), room - 3);
      std::memcpy(error_.token.data() + room - 3, "...", 3);
      error_.token_length = room;
    } else {
      std::memcpy(error_.token.data(), at.text.data(), at.text.size());
      error_.token_length = at.text.size();
    }
  }
  const std::size_t length = std::strlen(reason);
  std::memcpy(error_.reason.data(), reason, std::min(length, error_.reason.size() - 1));
  return false;
}

bool Parser::append_text(std::string_view text, const Token* at) {
  if (declaration_.text_length + text.size() > max_text) {
    return fail(at != nullptr ? *at : token_,
                "the declaration's names and types pass 16384 characters, the most recordview "
                "holds");
  }
  std::memcpy(declaration_.text.data() + declaration_.text_length, text.data(), text.size());
  declaration_.text_length += text.size();
  return true;
}

bool Parser::write_type(const TypeWords& words, TextSpan& span) {
  span.start = static_cast<std::uint16_t>(declaration_.text_length);
  for (std::size_t i = 0; i < words.count; ++i) {
    // "std::" joins the name that follows it.
    const bool blank = i > 0 && words.words[i - 1] != "std::";
    if ((blank && !append_text(" ")) || !append_text(words.words[i])) {
      return false;
    }
  }
  span.length = static_cast<std::uint16_t>(declaration_.text_length - span.start);
  return true;
}

std::uint16_t Parser::name_scope(std::uint16_t record) const {
  while (anonymous_[record]) {
    record = parent_[record];
  }
  return record;
}

const TypeName* Parser::find_type(std::string_view name) const {
  for (std::size_t i = type_name_count_; i-- > 0;) {
    const TypeName& t = type_names_[i];
    if (t.name == name && (t.scope == no_record || open_[t.scope])) {
      return &t;
    }
  }
  return nullptr;
}

// A name used before its definition: an incomplete type that a pointer may
// point to. One more than the table holds is not kept, and is then not
// known at a later use.
void Parser::declare_type(std::string_view name, std::uint16_t scope, bool is_union) {
  if (type_name_count_ < max_type_names) {
    type_names_[type_name_count_++] = TypeName{name, no_record, scope, is_union};
  }
}

bool Parser::open_record(bool is_union, std::string_view name, const Token& at,
                         std::uint16_t& record) {
  if (declaration_.record_count >= max_records) {
    return fail(at, "more than 64 struct and union definitions, the most recordview reads");
  }
  if (depth_ >= max_nesting) {
    return fail(at, "records nested more than 16 deep, the most recordview reads");
  }
  record = static_cast<std::uint16_t>(declaration_.record_count++);
  RecordDeclaration& r = declaration_.records[record];
  r = RecordDeclaration{};
  r.is_union = is_union;
  r.title.start = static_cast<std::uint16_t>(declaration_.text_length);
  if (!append_text(is_union ? "union" : "struct") ||
      (!name.empty() && (!append_text(" ") || !append_text(name)))) {
    return false;
  }
  r.title.length = static_cast<std::uint16_t>(declaration_.text_length - r.title.start);
  rows_[record] = 0;
  open_[record] = true;
  anonymous_[record] = false;
  parent_[record] = record;
  names_[record] = name;
  ++depth_;
  return true;
}

bool Parser::parse_body(std::uint16_t record) {
  take();  // the "{"
  while (!is("}")) {
    if (token_.kind == TokenKind::end) {
      return fail_here("a '}' is missing: the struct or union opened here is never closed");
    }
    if (!parse_member(record)) {
      return false;
    }
  }
  open_[record] = false;
  --depth_;
  take();
  return true;
}

bool Parser::check_member_name(std::uint16_t record, const Token& name) {
  if (name.is_keyword) {
    return fail(name, "a keyword cannot name a member");
  }
  if (named_type(name.text) != nullptr || find_type(name.text) != nullptr) {
    return fail(name, "this names a type: recordview takes no member of a type's name");
  }
  const std::uint16_t scope = name_scope(record);
  const std::uint32_t hash = name_hash(name.text);
  for (std::size_t i = 0; i < declaration_.member_count; ++i) {
    const MemberDeclaration& m = declaration_.members[i];
    if (name_hashes_[i] == hash && name_scope(m.owner) == scope &&
        text_of(declaration_, m.name) == name.text) {
      return fail(name, "a member of this name is declared already");
    }
  }
  return true;
}

bool Parser::add_member(std::uint16_t record, const MemberDeclaration& member, const Token& at) {
  if (declaration_.member_count >= max_members) {
    return fail(at, "more than 256 members, the most recordview reads");
  }
  // A record's rows are a row for each row of each member of record type.
  std::uint32_t rows = 0;
  if (member.kind == TypeKind::record && !member.is_array) {
    rows = rows_[member.record];
  } else if (member.name.length > 0) {
    rows = 1;
  }
  rows_[record] += rows;
  if (rows_[record] > max_rows) {
    return fail(at, "more than 256 rows, the most recordview writes");
  }
  name_hashes_[declaration_.member_count] = name_hash(text_of(declaration_, member.name));
  declaration_.members[declaration_.member_count++] = member;
  return true;
}

bool Parser::parse_alignas(Specifiers& s) {
  const Token at = token_;
  take();
  if (!is("(")) {
    return fail_here("alignas takes an integer literal in parentheses: alignas(8)");
  }
  take();
  if (token_.kind != TokenKind::number) {
    return fail_here("recordview reads alignas with an integer literal only: alignas(8)");
  }
  std::uint64_t value = 0;
  if (const char* reason = read_integer_literal(token_.text, value)) {
    return fail_here(reason);
  }
  // alignas(0) has no effect, as C++ says.
  if (value != 0 && (value & (value - 1)) != 0) {
    return fail_here("an alignment is a power of two");
  }
  take();
  if (!is(")")) {
    return fail_here("a ')' is missing after alignas's alignment");
  }
  take();
  if (!s.has_alignas) {
    s.alignas_token = at;
  }
  s.has_alignas = true;
  s.alignas_value = std::max(s.alignas_value, value);
  return true;
}

bool Parser::add_word(Specifiers& s, std::string_view word) {
  if (s.words.count >= s.words.words.size()) {
    return fail_here(second_type_reason);
  }
  s.words.words[s.words.count++] = word;
  return true;
}

bool Parser::use_record(Specifiers& s, std::string_view name, const Token& name_token) {
  const TypeName* found = find_type(name);
  if (found != nullptr && found->is_union != s.is_union) {
    return fail(name_token, found->is_union ? "this names a union, not a struct"
                                            : "this names a struct, not a union");
  }
  if (found == nullptr) {
    // Declared by this use, as C++ does.
    declare_type(name, no_record, s.is_union);
  }
  s.record = found == nullptr ? no_record : found->record;
  s.type_token = name_token;
  return true;
}

bool Parser::define_record(std::uint16_t record, Specifiers& s, const Token& keyword,
                           std::string_view name, const Token& name_token) {
  TypeName* entry = nullptr;
  if (!name.empty()) {
    const std::uint16_t scope = name_scope(record);
    if (names_[scope] == name) {
      return fail(name_token,
                  "a nested struct or union cannot take the name of the record that holds it");
    }
    for (std::size_t i = 0; i < type_name_count_; ++i) {
      TypeName& t = type_names_[i];
      if (t.name != name || t.scope != scope) {
        continue;
      }
      if (t.record != no_record || t.is_union != s.is_union) {
        return fail(name_token, "a struct or union of this name is declared already here");
      }
      entry = &t;  // its forward declaration
    }
    if (entry == nullptr) {
      declare_type(name, scope, s.is_union);
      entry = &type_names_[type_name_count_ - 1];
    }
  }
  std::uint16_t inner = 0;
  if (!open_record(s.is_union, name, token_, inner)) {
    return false;
  }
  parent_[inner] = record;
  keywords_[inner] = keyword;
  // Declared from here: a pointer to it may be a member of it.
  if (entry != nullptr) {
    entry->record = inner;
  }
  if (!parse_body(inner)) {
    return false;
  }
  s.record = inner;
  s.defines = true;
  s.defines_unnamed = name.empty();
  return true;
}

bool Parser::parse_record_specifier(std::uint16_t record, Specifiers& s) {
  const Token keyword = token_;
  s.type_token = keyword;
  s.base = Base::record;
  s.is_union = keyword.text == "union";
  s.elaborated = true;
  take();
  std::string_view name;
  Token name_token;
  if (token_.kind == TokenKind::identifier && !token_.is_keyword) {
    name = token_.text;
    name_token = token_;
    take();
  }
  if (!add_word(s, keyword.text) || (!name.empty() && !add_word(s, name))) {
    return false;
  }
  if (is(":")) {
    return fail_here("a base class is not read: recordview lays out records without bases");
  }
  if (is("{")) {
    // The current type table has its entry only once it is declared: a
    // table that is full refuses the record as one past max_records.
    if (!name.empty() && type_name_count_ >= max_type_names) {
      return fail(name_token,
                  "more than 64 struct and union definitions, the most recordview reads");
    }
    return define_record(record, s, keyword, name, name_token);
  }
  if (name.empty()) {
    return fail_here("a struct or union needs a name here, or its members in braces");
  }
  return use_record(s, name, name_token);
}

bool Parser::parse_std_name(Specifiers& s) {
  const Token std_token = token_;
  take();  // std
  take();  // ::
  const NamedType* t = token_.kind == TokenKind::identifier ? named_type(token_.text) : nullptr;
  if (t == nullptr) {
    // Shown as one name: "std::string".
    Token whole = std_token;
    if (token_.kind == TokenKind::identifier) {
      whole.text =
          std::string_view(std_token.text.data(),
                           static_cast<std::size_t>(token_.text.data() - std_token.text.data()) +
                               token_.text.size());
    }
    return fail(whole, not_a_type_reason);
  }
  s.base = Base::named;
  s.named_kind = t->kind;
  if (!add_word(s, "std::") || !add_word(s, token_.text)) {
    return false;
  }
  take();
  return true;
}

// A name that is a type: one of <cstdint>'s or a record's.
bool Parser::parse_type_name(Specifiers& s) {
  const std::string_view word = token_.text;
  if (const NamedType* t = named_type(word)) {
    s.base = Base::named;
    s.named_kind = t->kind;
  } else if (const TypeName* record = find_type(word)) {
    s.base = Base::record;
    s.record = record->record;
    s.is_union = record->is_union;
    s.type_token = token_;
  } else {
    return fail_here(not_a_type_reason);
  }
  if (!add_word(s, word)) {
    return false;
  }
  take();
  return true;
}

bool Parser::parse_word_specifier(std::uint16_t record, Specifiers& s, bool& done) {
  const std::string_view word = token_.text;
  if (!token_.is_keyword) {
    return parse_name_specifier(s, done);
  }
  if (word == "const" || word == "volatile") {
    bool& flag = word == "const" ? s.is_const : s.is_volatile;
    if (flag) {
      return fail_here(twice_reason);
    }
    flag = true;
  } else if (is_fundamental_word(word)) {
    if (const char* reason = add_fundamental_word(s, word)) {
      return fail_here(reason);
    }
  } else if (word == "struct" || word == "union") {
    return s.has_type() ? fail_here(second_type_reason) : parse_record_specifier(record, s);
  } else if (word == "alignas") {
    return fail_here(alignas_place_reason);
  } else if (const char* reason = refusal_for(word)) {
    return fail_here(reason);
  } else if (s.has_type()) {
    done = true;  // a keyword where the member's name belongs
    return true;
  } else {
    return fail_here("expected a member's type");
  }
  if (!add_word(s, word)) {
    return false;
  }
  take();
  return true;
}

// A word that is no keyword: std::, a type's name, or the member's.
bool Parser::parse_name_specifier(Specifiers& s, bool& done) {
  if (token_.text == "std" && peek().text == "::") {
    return s.has_type() ? fail_here(second_type_reason) : parse_std_name(s);
  }
  if (s.has_type()) {
    // A type's name after a type is the member's name, as in C++.
    done = true;
    return true;
  }
  return parse_type_name(s);
}

bool Parser::parse_specifier(std::uint16_t record, Specifiers& s, bool& done) {
  if (token_.kind == TokenKind::identifier) {
    return parse_word_specifier(record, s, done);
  }
  if (is("#")) {
    return fail_here(
        "a preprocessor line is not read: recordview lays out what the declaration says, with "
        "each machine's default rules");
  }
  if (is("[[")) {
    return fail_here(attribute_reason);
  }
  if (is("~")) {
    return fail_here(function_reason);
  }
  if (s.has_type()) {
    done = true;
    return true;
  }
  if (token_.kind == TokenKind::bad) {
    return fail_here(bad_token_reason(token_));
  }
  return fail_here(token_.kind == TokenKind::end ? "a member's type is missing"
                                                 : "expected a member's type");
}

bool Parser::parse_specifiers(std::uint16_t record, Specifiers& s) {
  while (is("alignas")) {
    if (!parse_alignas(s)) {
      return false;
    }
  }
  bool done = false;
  while (!done) {
    if (!parse_specifier(record, s, done)) {
      return false;
    }
  }
  return true;
}

bool Parser::parse_stars(TextSpan base_type, Stars& stars) {
  if (!is("*")) {
    return true;
  }
  stars.type.start = static_cast<std::uint16_t>(declaration_.text_length);
  if (!append_text(text_of(declaration_, base_type))) {
    return false;
  }
  while (is("*")) {
    ++stars.depth;
    if (!append_text("*")) {
      return false;
    }
    take();
    bool is_const = false;
    bool is_volatile = false;
    while (is("const") || is("volatile")) {
      bool& flag = is("const") ? is_const : is_volatile;
      if (flag) {
        return fail_here(twice_reason);
      }
      flag = true;
      if (!append_text(" ") || !append_text(token_.text)) {
        return false;
      }
      take();
    }
  }
  stars.type.length = static_cast<std::uint16_t>(declaration_.text_length - stars.type.start);
  return true;
}

// The forms of a declarator that recordview does not read.
bool Parser::check_declarator_start() {
  if (is("&") || is("&&")) {
    return fail_here("a reference: recordview lays out no reference members");
  }
  if (is("(")) {
    const std::string_view after = peek().text;
    if (after == "*" || after == "&" || after == "&&" || after == "(") {
      return fail_here(
          "a parenthesised declarator (a pointer to a function or to an array) is not read: "
          "recordview reads names, stars and [N] bounds");
    }
    return fail_here(function_reason);
  }
  if (is("::")) {
    return fail_here("a qualified name cannot name a member");
  }
  if (token_.kind == TokenKind::identifier) {
    if (!token_.is_keyword) {
      return true;
    }
    if (const char* reason = refusal_for(token_.text)) {
      return fail_here(reason);
    }
    return token_.text == "alignas" ? fail_here(alignas_place_reason) : true;
  }
  if (is(":")) {
    return true;  // an unnamed bit-field
  }
  if (token_.kind == TokenKind::bad) {
    return fail_here(bad_token_reason(token_));
  }
  return fail_here(token_.kind == TokenKind::end ? "a member's name is missing"
                                                 : "expected a member's name");
}

bool Parser::parse_bounds(MemberDeclaration& m) {
  while (is("[")) {
    take();
    if (is("]")) {
      return fail_here("an array needs its bound, an integer literal");
    }
    if (token_.kind != TokenKind::number) {
      return fail_here("recordview reads an array's bound as an integer literal only");
    }
    std::uint64_t bound = 0;
    if (const char* reason = read_integer_literal(token_.text, bound)) {
      return fail_here(reason);
    }
    if (bound == 0) {
      return fail_here("an array of no elements: C++ needs a bound above 0");
    }
    if (m.element_count > largest_uint64 / bound) {
      return fail_here("the array has more than 18446744073709551615 elements");
    }
    const Token bound_token = token_;
    if (!m.is_array) {
      m.position = bound_token.position;
      m.size_token.start = static_cast<std::uint16_t>(declaration_.text_length + 1);
      m.size_token.length = static_cast<std::uint16_t>(bound_token.text.size());
    }
    if (!append_text("[", &bound_token) || !append_text(bound_token.text, &bound_token) ||
        !append_text("]", &bound_token)) {
      return false;
    }
    m.element_count *= bound;
    m.is_array = true;
    take();
    if (!is("]")) {
      return fail_here("a ']' is missing after the array's bound");
    }
    take();
  }
  return true;
}

bool Parser::parse_bit_field(MemberDeclaration& m, const Specifiers& s, const Stars& stars,
                             bool named) {
  if (m.is_array) {
    return fail_here("an array cannot be a bit-field");
  }
  if (stars.depth > 0 || !is_integral(s)) {
    return fail_here(
        "a bit-field needs an integral type: bool, a character type or an integer type");
  }
  if (s.has_alignas) {
    return fail(s.alignas_token, "alignas cannot apply to a bit-field");
  }
  // C++20's [class.bit] (CWG 2229); g++ 12 takes it all the same.
  if (!named && (s.is_const || s.is_volatile)) {
    return fail_here("an unnamed bit-field cannot be const or volatile");
  }
  take();
  if (token_.kind != TokenKind::number) {
    return fail_here("recordview reads a bit-field's width as an integer literal only");
  }
  std::uint64_t width = 0;
  if (const char* reason = read_integer_literal(token_.text, width)) {
    return fail_here(reason);
  }
  if (width == 0 && named) {
    return fail_here("a bit-field of width 0 has no name: only an unnamed one may be 0 wide");
  }
  if (width > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
    return fail_here("wider than any type's bits");
  }
  m.bit_width = static_cast<std::int32_t>(width);
  m.position = token_.position;
  m.size_token.start = static_cast<std::uint16_t>(declaration_.text_length + 3);
  m.size_token.length = static_cast<std::uint16_t>(token_.text.size());
  if (!append_text(" : ") || !append_text(token_.text)) {
    return false;
  }
  take();
  return true;
}

// The member's type: the specifiers' words and this declarator's stars.
bool Parser::write_member_type(MemberDeclaration& m, const Specifiers& s, TextSpan base_type,
                               const Stars& stars, const Token& at) {
  if (stars.depth > 0) {
    m.kind = TypeKind::pointer;
    m.type = stars.type;
    return true;
  }
  m.type = base_type;
  m.kind = kind_of(s);
  if (s.base == Base::void_type) {
    return fail(at, "void is no member's type: only a pointer to it is");
  }
  if (s.base == Base::record) {
    if (s.record != no_record && open_[s.record]) {
      return fail(at, "a record cannot hold itself, only a pointer to it");
    }
    if (s.record == no_record) {
      return fail(at,
                  "its struct or union is not defined before it: a record can hold only a "
                  "pointer to it");
    }
    m.record = s.record;
  }
  return true;
}

bool Parser::parse_declarator(std::uint16_t record, const Specifiers& s, TextSpan base_type) {
  MemberDeclaration m = new_member;
  m.owner = record;
  m.alignas_value = s.alignas_value;
  Stars stars;
  if (!parse_stars(base_type, stars) || !check_declarator_start()) {
    return false;
  }
  const bool named = token_.kind == TokenKind::identifier;
  // An unnamed bit-field is placed at its ":".
  const Token at = token_;
  m.name_position = at.position;
  m.position = at.position;
  if (named) {
    if (!check_member_name(record, at) || !append_text(at.text, &at)) {
      return false;
    }
    m.name.start = static_cast<std::uint16_t>(declaration_.text_length - at.text.size());
    m.name.length = static_cast<std::uint16_t>(at.text.size());
    take();
    if (is("(")) {
      return fail_here(function_reason);
    }
  }
  // The suffix: "[3][4]" or " : 4".
  m.suffix.start = static_cast<std::uint16_t>(declaration_.text_length);
  if (!parse_bounds(m) || (is(":") && !parse_bit_field(m, s, stars, named))) {
    return false;
  }
  m.suffix.length = static_cast<std::uint16_t>(declaration_.text_length - m.suffix.start);
  if (is("=") || is("{")) {
    return fail_here("a default member initialiser is not read: leave it out");
  }
  if (is("alignas")) {
    return fail_here(alignas_place_reason);
  }
  if (is("[[")) {
    return fail_here(attribute_reason);
  }
  return write_member_type(m, s, base_type, stars, at) && add_member(record, m, at);
}

bool Parser::parse_declarators(std::uint16_t record, const Specifiers& s) {
  TextSpan base_type;
  if (!write_type(s.words, base_type)) {
    return false;
  }
  for (;;) {
    if (!parse_declarator(record, s, base_type)) {
      return false;
    }
    if (is(",")) {
      take();
    } else if (is(";")) {
      take();
      return true;
    } else if (token_.kind == TokenKind::end) {
      return fail_here("a ';' is missing at the end of the member");
    } else if (token_.kind == TokenKind::bad) {
      return fail_here(bad_token_reason(token_));
    } else {
      return fail_here("a ';' is missing before this: each member ends with ';'");
    }
  }
}

bool Parser::add_anonymous_union(std::uint16_t record, const Specifiers& s) {
  if (s.has_alignas || s.is_const || s.is_volatile) {
    return fail_here("alignas, const or volatile on an anonymous union is not read");
  }
  // Known to be anonymous only now that no declarator follows.
  for (std::size_t r = s.record + 1U; r < declaration_.record_count; ++r) {
    if (parent_[r] == s.record) {
      return fail(keywords_[r], only_members_reason);
    }
  }
  anonymous_[s.record] = true;
  // Its members' names are names of the record that holds it.
  const std::uint16_t scope = name_scope(record);
  // One of nothing at all is refused, as clang++ refuses it; one of
  // unnamed bit-fields only, which both compilers take, is taken.
  bool empty = true;
  for (std::size_t i = 0; i < declaration_.member_count; ++i) {
    const MemberDeclaration& a = declaration_.members[i];
    empty = empty && a.owner != s.record;
    if (a.owner != s.record || a.name.length == 0) {
      continue;
    }
    for (std::size_t j = 0; j < declaration_.member_count; ++j) {
      const MemberDeclaration& b = declaration_.members[j];
      if (name_hashes_[j] == name_hashes_[i] && b.owner != s.record &&
          name_scope(b.owner) == scope &&
          text_of(declaration_, b.name) == text_of(declaration_, a.name)) {
        Token clash;
        clash.kind = TokenKind::identifier;
        clash.text = text_of(declaration_, a.name);
        clash.position = a.name_position;
        return fail(clash, "a member of this name is declared already");
      }
    }
  }
  if (empty) {
    return fail(s.type_token, "an empty anonymous union declares nothing");
  }
  MemberDeclaration m = new_member;
  m.kind = TypeKind::record;
  m.record = s.record;
  m.owner = record;
  m.name_position = s.type_token.position;
  m.position = s.type_token.position;
  m.type = declaration_.records[s.record].title;
  m.name.start = static_cast<std::uint16_t>(declaration_.text_length);
  m.suffix.start = m.name.start;
  if (!add_member(record, m, s.type_token)) {
    return false;
  }
  take();
  return true;
}

// "struct In { ... };", "struct F;" or an anonymous union.
bool Parser::parse_no_declarator(std::uint16_t record, const Specifiers& s) {
  if (s.defines && s.defines_unnamed) {
    if (!s.is_union) {
      return fail(s.type_token,
                  "an anonymous struct is a compiler extension, not C++: give it a member name, "
                  "as in struct { ... } name;");
    }
    return add_anonymous_union(record, s);
  }
  if (s.has_alignas || s.is_const || s.is_volatile) {
    return fail_here("this declares a type only: alignas, const or volatile have no member here");
  }
  if (!s.defines) {
    // A forward declaration, in this record.
    const std::string_view name = s.type_token.text;
    const TypeName* found = find_type(name);
    if (found == nullptr || found->scope != name_scope(record)) {
      declare_type(name, name_scope(record), s.is_union);
    }
  }
  take();
  return true;
}

bool Parser::parse_member(std::uint16_t record) {
  if (is(";")) {
    // An empty declaration: C++ allows it in a class since C++14 (CWG 1693),
    // though g++ 12 still warns of it under -pedantic.
    take();
    return true;
  }
  Specifiers s;
  if (!parse_specifiers(record, s)) {
    return false;
  }
  if (is(";") && s.base == Base::record && s.elaborated) {
    return parse_no_declarator(record, s);
  }
  return parse_declarators(record, s);
}

bool Parser::parse_definition(bool& is_definition) {
  is_definition = false;
  take();
  if (!is("struct") && !is("union")) {
    return true;
  }
  const Token keyword = token_;
  std::string_view name;
  if (peek().kind == TokenKind::identifier && !peek().is_keyword) {
    take();
    name = token_.text;
  }
  if (peek().text == ":") {
    take();
    return fail_here("a base class is not read: recordview lays out records without bases");
  }
  if (peek().text != "{" || peek().kind != TokenKind::punctuator) {
    return true;
  }
  take();  // now at "{"
  std::uint16_t record = 0;
  if (!open_record(keyword.text == "union", name, token_, record)) {
    return false;
  }
  if (!name.empty()) {
    type_names_[type_name_count_++] = TypeName{name, 0, no_record, keyword.text == "union"};
  }
  if (!parse_body(record)) {
    return false;
  }
  if (!is(";") && token_.kind != TokenKind::end) {
    return true;  // a declarator follows: members only
  }
  is_definition = true;
  while (is(";")) {
    take();
  }
  if (token_.kind == TokenKind::end) {
    return true;
  }
  return fail_here(is("struct") || is("union") || is("class")
                       ? "a second definition: recordview reads one struct or union, or only its "
                         "members"
                       : "this follows the end of the definition: recordview reads one struct or "
                         "union, or only its members");
}

constexpr const char* nothing_reason =
    "nothing to lay out: give a struct or union definition, or its members";

bool Parser::parse_members_only() {
  take();
  if (token_.kind == TokenKind::end) {
    return fail_here(nothing_reason);
  }
  std::uint16_t record = 0;
  if (!open_record(false, {}, token_, record)) {
    return false;
  }
  while (token_.kind != TokenKind::end) {
    if (is("}")) {
      return fail_here("a '}' that closes no '{'");
    }
    if (!parse_member(record)) {
      return false;
    }
  }
  open_[record] = false;
  // Only ";" or forward declarations: no record to show.
  return declaration_.member_count > 0 || fail_here(nothing_reason);
}

// Each record's members as one slice of member_order, in declaration order.
void Parser::finish() {
  Declaration& d = declaration_;
  std::array<std::uint16_t, max_records> next{};
  for (std::size_t i = 0; i < d.member_count; ++i) {
    ++next[d.members[i].owner];
  }
  std::uint16_t first = 0;
  for (std::size_t r = 0; r < d.record_count; ++r) {
    d.records[r].first = first;
    d.records[r].count = next[r];
    first = static_cast<std::uint16_t>(first + next[r]);
    next[r] = d.records[r].first;
  }
  for (std::size_t i = 0; i < d.member_count; ++i) {
    d.member_order[next[d.members[i].owner]++] = static_cast<std::uint16_t>(i);
  }
}

void reset(Declaration& declaration) {
  declaration.record_count = 0;
  declaration.member_count = 0;
  declaration.text_length = 0;
}

// Reads the source as one definition; is_definition is false where it is
// not one.
bool read_definition(std::string_view source, Declaration& declaration, bool& is_definition,
                     DeclarationError& error) {
  reset(declaration);
  Parser parser(source, declaration);
  if (!parser.parse_definition(is_definition)) {
    error = parser.error();
    return false;
  }
  if (is_definition) {
    parser.finish();
  }
  return true;
}

bool read_members(std::string_view source, Declaration& declaration, DeclarationError& error) {
  reset(declaration);
  Parser parser(source, declaration);
  if (!parser.parse_members_only()) {
    error = parser.error();
    return false;
  }
  parser.finish();
  return true;
}

}  // namespace

std::optional<DeclarationError> parse_declaration(std::string_view source,
                                                  Declaration& declaration) {
  DeclarationError error;
  bool is_definition = false;
  if (!read_definition(source, declaration, is_definition, error) ||
      (!is_definition && !read_members(source, declaration, error))) {
    return error;
  }
  return std::nullopt;
}
