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
//                 | ("struct" | "union") name ";"          a nested type only
//                 | "union" "{" member* "}" ";"            an anonymous union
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

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "declaration.hpp"
#include "declaration_tokens.hpp"
#include "machines.hpp"

namespace {

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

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
    const char c = source_[index_];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      advance(1);
    } else if (c == '/' && index_ + 1 < source_.size() && source_[index_ + 1] == '/') {
      while (index_ < source_.size() && source_[index_] != '\n') {
        advance(1);
      }
    } else if (c == '/' && index_ + 1 < source_.size() && source_[index_ + 1] == '*') {
      const std::size_t close = source_.find("*/", index_ + 2);
      if (close == std::string_view::npos) {
        open_comment_ = true;
        comment_start_ = index_;
        comment_position_ = position_;
        return;
      }
      advance(close + 2 - index_);
    } else {
      return;
    }
  }
}

Token Tokens::next() {
  skip_space_and_comments();
  Token token;
  token.position = position_;
  const std::size_t start = index_;
  if (open_comment_) {
    token.kind = TokenKind::bad;
    token.text = source_.substr(comment_start_, 2);
    token.position = comment_position_;
    advance(source_.size() - index_);
    token.after = position_;
    return token;
  }
  if (index_ >= source_.size()) {
    token.after = position_;
    return token;
  }
  const char c = source_[index_];
  std::size_t length = 1;
  if (is_letter(c)) {
    token.kind = TokenKind::identifier;
    while (start + length < source_.size() &&
           (is_letter(source_[start + length]) || is_digit(source_[start + length]))) {
      ++length;
    }
  } else if (is_digit(c)) {
    // C++'s pp-number: digits, letters, '.', a sign after an exponent's
    // letter, and ' between them.
    token.kind = TokenKind::number;
    while (start + length < source_.size()) {
      const char d = source_[start + length];
      const char before = source_[start + length - 1];
      if (is_letter(d) || is_digit(d) || d == '.') {
        ++length;
      } else if ((d == '+' || d == '-') &&
                 (before == 'e' || before == 'E' || before == 'p' || before == 'P')) {
        ++length;
      } else if (d == '\'' && start + length + 1 < source_.size() &&
                 (is_letter(source_[start + length + 1]) ||
                  is_digit(source_[start + length + 1]))) {
        length += 2;
      } else {
        break;
      }
    }
  } else if (std::string_view("{};,*[]:()&<>=~#").find(c) != std::string_view::npos) {
    token.kind = TokenKind::punctuator;
    const char d = start + 1 < source_.size() ? source_[start + 1] : '\0';
    if ((c == ':' && d == ':') || (c == '&' && d == '&') || (c == '[' && d == '[')) {
      length = 2;
    }
  } else {
    token.kind = TokenKind::bad;
    // A character outside ASCII is one token, all its bytes together.
    if (static_cast<unsigned char>(c) >= 0x80) {
      while (start + length < source_.size() &&
             (static_cast<unsigned char>(source_[start + length]) & 0xC0U) == 0x80U) {
        ++length;
      }
    }
  }
  token.text = source_.substr(start, length);
  advance(length);
  token.after = position_;
  return token;
}

namespace {

constexpr std::uint64_t largest_uint64 = std::numeric_limits<std::uint64_t>::max();

// Reads an integer literal as C++20 does: decimal, 0x, octal and 0b, digit
// separators between digits, and the suffixes u, l, ll in either order.
// Returns nullptr and the value, else why it is refused.
const char* read_integer_literal(std::string_view text, std::uint64_t& value) {
  unsigned base = 10;
  std::size_t i = 0;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    i = 2;
  } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) {
    base = 2;
    i = 2;
  } else if (text[0] == '0') {
    base = 8;
  }
  value = 0;
  bool too_large = false;
  bool any_digit = false;
  bool after_digit = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\'') {
      if (!after_digit || i + 1 >= text.size()) {
        return "a digit separator ' stands only between two digits";
      }
      after_digit = false;
      continue;
    }
    unsigned digit = 0;
    if (is_digit(c)) {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a') + 10U;
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A') + 10U;
    } else {
      break;
    }
    if (digit >= base) {
      if (base == 16 || is_digit(c)) {
        return "not an integer literal";
      }
      break;  // a suffix such as the b of a decimal is refused below
    }
    if (value > (largest_uint64 - digit) / base) {
      too_large = true;
    }
    value = value * base + digit;
    any_digit = true;
    after_digit = true;
  }
  if (!any_digit || !after_digit) {
    return after_digit || !any_digit ? "not an integer literal"
                                     : "a digit separator ' stands only between two digits";
  }
  const std::string_view suffix = text.substr(i);
  bool is_unsigned = false;
  static constexpr std::array<std::string_view, 23> suffixes = {
      "",    "u",   "U",   "l",  "L",  "ll", "LL", "ul",  "uL",  "Ul",  "UL",  "ull",
      "uLL", "Ull", "ULL", "lu", "lU", "Lu", "LU", "llu", "llU", "LLu", "LLU",
  };
  bool known = false;
  for (const std::string_view s : suffixes) {
    if (suffix == s) {
      known = true;
      is_unsigned = s.find_first_of("uU") != std::string_view::npos;
    }
  }
  if (!known) {
    return suffix.find_first_of(".+-") != std::string_view::npos
               ? "not an integer literal"
               : "not an integer literal of C++20 (its suffixes are u, l and ll)";
  }
  if (too_large) {
    return "too large for any integer type";
  }
  // A decimal literal without u is signed: past long long it has no type.
  if (base == 10 && !is_unsigned &&
      value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return "too large for long long: a decimal literal this large needs the suffix u";
  }
  return nullptr;
}

constexpr std::array<std::string_view, 92> keywords = {
    "alignas",       "alignof",     "and",
    "and_eq",        "asm",         "auto",
    "bitand",        "bitor",       "bool",
    "break",         "case",        "catch",
    "char",          "char8_t",     "char16_t",
    "char32_t",      "class",       "compl",
    "concept",       "const",       "consteval",
    "constexpr",     "constinit",   "const_cast",
    "continue",      "co_await",    "co_return",
    "co_yield",      "decltype",    "default",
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

bool is_keyword(std::string_view word) {
  for (const std::string_view k : keywords) {
    if (word == k) {
      return true;
    }
  }
  return false;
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
  for (const NamedType& t : named_types) {
    if (t.name == name) {
      return &t;
    }
  }
  return nullptr;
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
  for (const Refusal& r : refusals) {
    if (r.word == word) {
      return r.reason;
    }
  }
  return nullptr;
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

// What the specifiers of one member declaration say.
struct Specifiers {
  Base base = Base::none;
  Size size = Size::none;
  Sign sign = Sign::none;
  bool is_const = false;
  bool is_volatile = false;
  TypeKind named_kind = TypeKind::integer;
  // For Base::record: the record (no_record while incomplete) and its name.
  std::uint16_t record = no_record;
  bool is_union = false;
  // A definition written here, with no declarator yet.
  bool defines = false;
  bool defines_unnamed = false;
  // Written with its keyword: "struct In".
  bool elaborated = false;
  Token type_token;  // the record's keyword, for errors about it
  TypeWords words;
  std::uint64_t alignas_value = 0;
  bool has_alignas = false;
  Token alignas_token;
};

class Parser {
 public:
  Parser(std::string_view source, Declaration& declaration)
      : tokens_(source), declaration_(declaration) {}

  bool parse_definition(bool& is_definition);
  bool parse_members_only();
  void finish();
  const DeclarationError& error() const { return error_; }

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
  bool is(std::string_view text) const {
    return token_.kind != TokenKind::end && token_.kind != TokenKind::bad && token_.text == text;
  }
  bool fail(const Token& at, const char* reason);
  bool fail_here(const char* reason) { return fail(token_, reason); }

  bool open_record(bool is_union, std::string_view name, const Token& at, std::uint16_t& record);
  bool parse_body(std::uint16_t record);
  bool parse_member(std::uint16_t record);
  bool parse_specifiers(std::uint16_t record, Specifiers& specifiers);
  bool parse_record_specifier(std::uint16_t record, Specifiers& specifiers);
  bool parse_alignas(Specifiers& specifiers);
  bool parse_declarator(std::uint16_t record, const Specifiers& specifiers, TextSpan base_type);
  bool add_fundamental(Specifiers& specifiers);
  bool add_member(std::uint16_t record, const MemberDeclaration& member, const Token& at);
  bool check_member_name(std::uint16_t record, const Token& name);

  // Where it is refused when the text is full: at the token whose text it
  // is, else at the current one.
  bool append_text(std::string_view text, const Token* at = nullptr);
  bool write_type(const TypeWords& words, TextSpan& span);
  std::uint16_t name_scope(std::uint16_t record) const;
  const TypeName* find_type(std::string_view name) const;

  Tokens tokens_;
  Token token_;
  Token previous_;
  Token peeked_;
  bool has_peeked_ = false;
  Declaration& declaration_;
  DeclarationError error_;

  // Per record: its rows so far (for max_rows), whether its body is open,
  // whether it is an anonymous union, what holds it, how deep it is.
  std::array<std::uint32_t, max_records> rows_{};
  std::array<bool, max_records> open_{};
  std::array<bool, max_records> anonymous_{};
  std::array<std::uint16_t, max_records> parent_{};
  std::array<std::string_view, max_records> names_{};
  std::array<Token, max_records> keywords_{};
  std::size_t depth_ = 0;

  std::array<TypeName, max_type_names> type_names_{};
  std::size_t type_name_count_ = 0;
};

bool Parser::fail(const Token& at, const char* reason) {
  error_ = DeclarationError{};
  if (at.kind == TokenKind::end) {
    error_.position = previous_.kind == TokenKind::end ? at.position : previous_.after;
  } else {
    error_.position = at.position;
    const std::string_view text = at.text;
    const std::size_t room = error_.token.size() - 1;
    if (text.size() > room) {
      std::memcpy(error_.token.data(), text.data(), room - 3);
      std::memcpy(error_.token.data() + room - 3, "...", 3);
    } else {
      std::memcpy(error_.token.data(), text.data(), text.size());
    }
  }
  const std::size_t length = std::strlen(reason);
  std::memcpy(error_.reason.data(), reason,
              length < error_.reason.size() ? length : error_.reason.size() - 1);
  return false;
}

bool Parser::append_text(std::string_view text, const Token* at) {
  if (declaration_.text_length + text.size() > max_text) {
    return fail(
        at != nullptr ? *at : token_,
        "the declaration's names and types pass 16384 characters, the most recordview holds");
  }
  std::memcpy(declaration_.text.data() + declaration_.text_length, text.data(), text.size());
  declaration_.text_length += text.size();
  return true;
}

bool Parser::write_type(const TypeWords& words, TextSpan& span) {
  span.start = static_cast<std::uint16_t>(declaration_.text_length);
  for (std::size_t i = 0; i < words.count; ++i) {
    // "std::" joins the name that follows it.
    if (i > 0 && words.words[i - 1] != "std::" && !append_text(" ")) {
      return false;
    }
    if (!append_text(words.words[i])) {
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
  if (!append_text(is_union ? "union" : "struct")) {
    return false;
  }
  if (!name.empty() && (!append_text(" ") || !append_text(name))) {
    return false;
  }
  r.title.length = static_cast<std::uint16_t>(declaration_.text_length - r.title.start);
  rows_[record] = 0;
  open_[record] = true;
  anonymous_[record] = false;
  names_[record] = name;
  ++depth_;
  return true;
}

bool Parser::parse_body(std::uint16_t record) {
  // token_ is the "{".
  take();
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
  if (is_keyword(name.text)) {
    return fail(name, "a keyword cannot name a member");
  }
  if (named_type(name.text) != nullptr || find_type(name.text) != nullptr) {
    return fail(name, "this names a type: recordview takes no member of a type's name");
  }
  const std::uint16_t scope = name_scope(record);
  for (std::size_t i = 0; i < declaration_.member_count; ++i) {
    const MemberDeclaration& m = declaration_.members[i];
    if (name_scope(m.owner) == scope && text_of(declaration_, m.name) == name.text) {
      return fail(name, "a member of this name is declared already");
    }
  }
  return true;
}

bool Parser::add_member(std::uint16_t record, const MemberDeclaration& member, const Token& at) {
  if (declaration_.member_count >= max_members) {
    return fail(at, "more than 256 members, the most recordview reads");
  }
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
  declaration_.members[declaration_.member_count++] = member;
  return true;
}

bool Parser::parse_alignas(Specifiers& specifiers) {
  // token_ is "alignas".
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
  if (!specifiers.has_alignas) {
    specifiers.alignas_token = at;
  }
  specifiers.has_alignas = true;
  if (value > specifiers.alignas_value) {
    specifiers.alignas_value = value;
  }
  return true;
}

bool Parser::add_fundamental(Specifiers& s) {
  const std::string_view w = token_.text;
  const bool sized_or_signed = s.size != Size::none || s.sign != Sign::none;
  const bool bare = s.base == Base::none;
  if (s.base == Base::named || s.base == Base::record) {
    return fail_here("a second type in one declaration");
  }
  if (w == "signed" || w == "unsigned") {
    if (s.sign != Sign::none) {
      return fail_here(s.sign == (w == "signed" ? Sign::signed_sign : Sign::unsigned_sign)
                           ? "written twice in one declaration"
                           : "a type is either signed or unsigned, not both");
    }
    if (!bare && s.base != Base::int_type && s.base != Base::char_type) {
      return fail_here("only char and the integer types are signed or unsigned");
    }
    s.sign = w == "signed" ? Sign::signed_sign : Sign::unsigned_sign;
  } else if (w == "short") {
    if (s.size != Size::none) {
      return fail_here(s.size == Size::short_size ? "written twice in one declaration"
                                                  : "a type is either short or long, not both");
    }
    if (!bare && s.base != Base::int_type) {
      return fail_here("only int is short");
    }
    s.size = Size::short_size;
  } else if (w == "long") {
    if (s.size == Size::short_size) {
      return fail_here("a type is either short or long, not both");
    }
    if (s.size == Size::long_long_size) {
      return fail_here("long long long is no type: long is written at most twice");
    }
    if (s.size == Size::long_size) {
      if (!bare && s.base != Base::int_type) {
        return fail_here("only int is long long");
      }
      s.size = Size::long_long_size;
    } else {
      if (!bare && s.base != Base::int_type && s.base != Base::double_type) {
        return fail_here("only int and double are long");
      }
      s.size = Size::long_size;
    }
  } else if (!bare) {
    return fail_here("a second type in one declaration");
  } else if (w == "int") {
    s.base = Base::int_type;
  } else if (w == "char") {
    if (s.size != Size::none) {
      return fail_here("char is neither short nor long");
    }
    s.base = Base::char_type;
  } else if (w == "double") {
    if (s.sign != Sign::none) {
      return fail_here("only char and the integer types are signed or unsigned");
    }
    if (s.size == Size::short_size || s.size == Size::long_long_size) {
      return fail_here("double is neither short nor long long: long double is");
    }
    s.base = Base::double_type;
  } else {
    if (s.sign != Sign::none && w != "float") {
      return fail_here("only char and the integer types are signed or unsigned");
    }
    if (sized_or_signed) {
      return fail_here(w == "float"
                           ? "float is neither signed, unsigned, short nor long"
                           : "only int, char and double take signed, unsigned, short or long");
    }
    if (w == "bool") {
      s.base = Base::bool_type;
    } else if (w == "wchar_t") {
      s.base = Base::wchar_type;
    } else if (w == "char8_t") {
      s.base = Base::char8_type;
    } else if (w == "char16_t") {
      s.base = Base::char16_type;
    } else if (w == "char32_t") {
      s.base = Base::char32_type;
    } else if (w == "float") {
      s.base = Base::float_type;
    } else {
      s.base = Base::void_type;
    }
  }
  if (s.words.count >= s.words.words.size()) {
    return fail_here("a second type in one declaration");
  }
  s.words.words[s.words.count++] = w;
  take();
  return true;
}

bool is_fundamental_word(std::string_view w) {
  static constexpr std::array<std::string_view, 14> words = {
      "signed",  "unsigned", "short",    "long",     "int",   "char",   "bool",
      "wchar_t", "char8_t",  "char16_t", "char32_t", "float", "double", "void",
  };
  for (const std::string_view f : words) {
    if (w == f) {
      return true;
    }
  }
  return false;
}

bool Parser::parse_record_specifier(std::uint16_t record, Specifiers& s) {
  // token_ is "struct" or "union".
  const Token keyword = token_;
  const bool is_union = token_.text == "union";
  s.type_token = keyword;
  if (s.base != Base::none || s.size != Size::none || s.sign != Sign::none) {
    return fail_here("a second type in one declaration");
  }
  take();
  std::string_view name;
  Token name_token;
  if (token_.kind == TokenKind::identifier && !is_keyword(token_.text)) {
    name = token_.text;
    name_token = token_;
    take();
  }
  s.base = Base::record;
  s.is_union = is_union;
  s.elaborated = true;
  if (s.words.count + 2 > s.words.words.size()) {
    return fail(keyword, "a second type in one declaration");
  }
  s.words.words[s.words.count++] = keyword.text;
  if (!name.empty()) {
    s.words.words[s.words.count++] = name;
  }
  if (is(":")) {
    return fail_here("a base class is not read: recordview lays out records without bases");
  }
  if (!is("{")) {
    if (name.empty()) {
      return fail_here("a struct or union needs a name here, or its members in braces");
    }
    const TypeName* found = find_type(name);
    if (found != nullptr && found->is_union != is_union) {
      return fail(name_token, found->is_union ? "this names a union, not a struct"
                                              : "this names a struct, not a union");
    }
    if (found == nullptr) {
      // A use of a name not declared yet declares it, as C++ does: an
      // incomplete type that a pointer may point to.
      if (type_name_count_ < max_type_names) {
        type_names_[type_name_count_++] = TypeName{name, no_record, no_record, is_union};
      }
      s.record = no_record;
    } else {
      s.record = found->record;
    }
    s.type_token = name_token;
    return true;
  }
  // A definition.
  TypeName* entry = nullptr;
  if (!name.empty()) {
    const std::uint16_t scope = name_scope(record);
    if (names_[scope] == name) {
      return fail(name_token,
                  "a nested struct or union cannot take the name of the record that holds it");
    }
    for (std::size_t i = 0; i < type_name_count_; ++i) {
      TypeName& t = type_names_[i];
      if (t.name == name && t.scope == scope) {
        if (t.record != no_record || t.is_union != is_union) {
          return fail(name_token, "a struct or union of this name is declared already here");
        }
        entry = &t;
      }
    }
    if (entry == nullptr) {
      if (type_name_count_ >= max_type_names) {
        return fail(name_token,
                    "more than 64 struct and union definitions, the most recordview reads");
      }
      entry = &type_names_[type_name_count_++];
      *entry = TypeName{name, no_record, scope, is_union};
    }
  }
  std::uint16_t inner = 0;
  if (!open_record(is_union, name, token_, inner)) {
    return false;
  }
  parent_[inner] = record;
  keywords_[inner] = keyword;
  // Its name is declared from here: a pointer to it may be a member.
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

bool Parser::parse_specifiers(std::uint16_t record, Specifiers& s) {
  while (token_.kind == TokenKind::identifier && token_.text == "alignas") {
    if (!parse_alignas(s)) {
      return false;
    }
  }
  for (;;) {
    const bool has_type = s.base != Base::none || s.size != Size::none || s.sign != Sign::none;
    if (token_.kind == TokenKind::identifier) {
      const std::string_view w = token_.text;
      if (w == "const" || w == "volatile") {
        bool& flag = w == "const" ? s.is_const : s.is_volatile;
        if (flag) {
          return fail_here("written twice in one declaration");
        }
        flag = true;
        if (s.words.count >= s.words.words.size()) {
          return fail_here("a second type in one declaration");
        }
        s.words.words[s.words.count++] = w;
        take();
        continue;
      }
      if (is_fundamental_word(w)) {
        if (!add_fundamental(s)) {
          return false;
        }
        continue;
      }
      if (w == "struct" || w == "union") {
        if (has_type) {
          return fail_here("a second type in one declaration");
        }
        if (!parse_record_specifier(record, s)) {
          return false;
        }
        continue;
      }
      if (w == "alignas") {
        return fail_here("alignas is read only before a member's type: alignas(8) int x;");
      }
      if (const char* reason = refusal_for(w)) {
        return fail_here(reason);
      }
      if (has_type) {
        if (w == "std" && peek().text == "::") {
          return fail_here("a second type in one declaration");
        }
        return true;  // the declarator's name
      }
      if (is_keyword(w)) {
        return fail_here("expected a member's type");
      }
      if (w == "std" && peek().text == "::") {
        const Token std_token = token_;
        take();
        take();
        if (token_.kind != TokenKind::identifier) {
          return fail(std_token, not_a_type_reason);
        }
        const NamedType* t = named_type(token_.text);
        if (t == nullptr) {
          // Shown as one name: "std::string".
          Token whole = std_token;
          whole.text = std::string_view(
              std_token.text.data(),
              static_cast<std::size_t>(token_.text.data() - std_token.text.data()) +
                  token_.text.size());
          return fail(whole, not_a_type_reason);
        }
        s.base = Base::named;
        s.named_kind = t->kind;
        if (s.words.count + 2 > s.words.words.size()) {
          return fail_here("a second type in one declaration");
        }
        s.words.words[s.words.count++] = "std::";
        s.words.words[s.words.count++] = token_.text;
        take();
        continue;
      }
      if (const NamedType* t = named_type(w)) {
        s.base = Base::named;
        s.named_kind = t->kind;
        s.words.words[s.words.count++] = w;
        take();
        continue;
      }
      if (const TypeName* t = find_type(w)) {
        s.base = Base::record;
        s.record = t->record;
        s.is_union = t->is_union;
        s.type_token = token_;
        s.words.words[s.words.count++] = w;
        take();
        continue;
      }
      return fail_here(not_a_type_reason);
    }
    if (token_.kind == TokenKind::punctuator && token_.text == "#") {
      return fail_here(
          "a preprocessor line is not read: recordview lays out what the declaration says, with "
          "each machine's default rules");
    }
    if (token_.kind == TokenKind::punctuator && token_.text == "[[") {
      return fail_here("attributes are not read: leave them out");
    }
    if (token_.kind == TokenKind::punctuator && token_.text == "~") {
      return fail_here(function_reason);
    }
    if (!has_type) {
      if (token_.kind == TokenKind::end) {
        return fail_here("a member's type is missing");
      }
      if (token_.kind == TokenKind::bad) {
        return fail_here(token_.text == "/*" ? "a comment that is never closed"
                                             : "not a character of a C++ declaration");
      }
      return fail_here("expected a member's type");
    }
    return true;
  }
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

bool Parser::parse_declarator(std::uint16_t record, const Specifiers& s, TextSpan base_type) {
  MemberDeclaration m;
  m.owner = record;
  m.alignas_value = s.alignas_value;
  // Pointers: each star and the const or volatile after it.
  std::array<char, 512> stars{};
  std::size_t star_length = 0;
  std::size_t depth = 0;
  while (is("*")) {
    take();
    ++depth;
    bool is_const = false;
    bool is_volatile = false;
    if (star_length + 1 > stars.size()) {
      return fail_here("pointers more than 100 deep, the most recordview reads");
    }
    stars[star_length++] = '*';
    while (is("const") || is("volatile")) {
      bool& flag = is("const") ? is_const : is_volatile;
      if (flag) {
        return fail_here("written twice in one declaration");
      }
      flag = true;
      const std::string_view word = token_.text;
      if (star_length + word.size() + 1 > stars.size()) {
        return fail_here("pointers more than 100 deep, the most recordview reads");
      }
      stars[star_length++] = ' ';
      std::memcpy(stars.data() + star_length, word.data(), word.size());
      star_length += word.size();
      take();
    }
    if (depth > 100) {
      return fail_here("pointers more than 100 deep, the most recordview reads");
    }
  }
  if (is("&") || is("&&")) {
    return fail_here("a reference: recordview lays out no reference members");
  }
  if (is("(")) {
    const Token& after = peek();
    if (after.text == "*" || after.text == "&" || after.text == "&&" || after.text == "(") {
      return fail_here(
          "a parenthesised declarator (a pointer to a function or to an array) is not read: "
          "recordview reads names, stars and [N] bounds");
    }
    return fail_here(function_reason);
  }
  if (is("::")) {
    return fail_here("a qualified name cannot name a member");
  }
  Token name;
  if (token_.kind == TokenKind::identifier) {
    if (const char* reason = refusal_for(token_.text)) {
      return fail_here(reason);
    }
    if (token_.text == "alignas") {
      return fail_here("alignas is read only before a member's type: alignas(8) int x;");
    }
    if (!check_member_name(record, token_)) {
      return false;
    }
    name = token_;
    take();
  } else if (!is(":")) {
    if (token_.kind == TokenKind::end) {
      return fail_here("a member's name is missing");
    }
    if (token_.kind == TokenKind::bad) {
      return fail_here(token_.text == "/*" ? "a comment that is never closed"
                                           : "not a character of a C++ declaration");
    }
    return fail_here("expected a member's name");
  }
  const Token at = name.kind == TokenKind::end ? token_ : name;
  m.name_position = at.position;
  m.position = at.position;
  if (is("(")) {
    return fail_here(function_reason);
  }
  // The suffix's text: "[3][4]" or " : 4".
  if (!name.text.empty()) {
    m.name.start = static_cast<std::uint16_t>(declaration_.text_length);
    if (!append_text(name.text, &name)) {
      return false;
    }
    m.name.length = static_cast<std::uint16_t>(name.text.size());
  }
  m.suffix.start = static_cast<std::uint16_t>(declaration_.text_length);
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
    if (!m.is_array) {
      m.position = token_.position;
      m.size_token.start = static_cast<std::uint16_t>(declaration_.text_length + 1);
      m.size_token.length = static_cast<std::uint16_t>(token_.text.size());
    }
    m.element_count *= bound;
    m.is_array = true;
    const Token bound_token = token_;
    take();
    if (!is("]")) {
      return fail_here("a ']' is missing after the array's bound");
    }
    take();
    if (!append_text("[", &bound_token) || !append_text(bound_token.text, &bound_token) ||
        !append_text("]", &bound_token)) {
      return false;
    }
  }
  if (is(":")) {
    if (m.is_array) {
      return fail_here("an array cannot be a bit-field");
    }
    const bool integral = depth == 0 && s.base != Base::record && s.base != Base::void_type &&
                          s.base != Base::float_type && s.base != Base::double_type;
    if (!integral) {
      return fail_here(
          "a bit-field needs an integral type: bool, a character type or an integer type");
    }
    if (s.has_alignas) {
      return fail(s.alignas_token, "alignas cannot apply to a bit-field");
    }
    take();
    if (token_.kind != TokenKind::number) {
      return fail_here("recordview reads a bit-field's width as an integer literal only");
    }
    std::uint64_t width = 0;
    if (const char* reason = read_integer_literal(token_.text, width)) {
      return fail_here(reason);
    }
    if (width == 0 && !name.text.empty()) {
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
  } else if (name.text.empty()) {
    return fail_here("a member's name is missing");
  }
  m.suffix.length = static_cast<std::uint16_t>(declaration_.text_length - m.suffix.start);
  if (is("=") || is("{")) {
    return fail_here("a default member initialiser is not read: leave it out");
  }
  if (is("alignas")) {
    return fail_here("alignas is read only before a member's type: alignas(8) int x;");
  }
  if (is("[[")) {
    return fail_here("attributes are not read: leave them out");
  }
  // The type: the specifiers' words and this declarator's stars.
  if (depth == 0) {
    m.type = base_type;
    m.kind = kind_of(s);
    if (s.base == Base::void_type) {
      return fail(at, "void is no member's type: only a pointer to it is");
    }
    if (s.base == Base::record) {
      if (s.record == no_record || open_[s.record]) {
        return fail(at, s.record != no_record && names_[s.record].size() > 0 && open_[s.record]
                            ? "a record cannot hold itself, only a pointer to it"
                            : "its struct or union is not defined before it: a record can hold "
                              "only a pointer to it");
      }
      m.record = s.record;
    }
  } else {
    m.kind = TypeKind::pointer;
    m.type.start = static_cast<std::uint16_t>(declaration_.text_length);
    if (!append_text(text_of(declaration_, base_type), &at) ||
        !append_text(std::string_view(stars.data(), star_length), &at)) {
      return false;
    }
    m.type.length = static_cast<std::uint16_t>(declaration_.text_length - m.type.start);
  }
  return add_member(record, m, at);
}

bool Parser::parse_member(std::uint16_t record) {
  if (is(";")) {
    take();  // an empty declaration, as C++ allows
    return true;
  }
  if (token_.kind == TokenKind::bad) {
    return fail_here(token_.text == "/*" ? "a comment that is never closed"
                                         : "not a character of a C++ declaration");
  }
  Specifiers s;
  if (!parse_specifiers(record, s)) {
    return false;
  }
  if (is(";") && s.base == Base::record && s.elaborated) {
    // No declarator: a type only, a forward declaration or an anonymous
    // union.
    if (s.defines && s.defines_unnamed) {
      if (!s.is_union) {
        return fail(s.type_token,
                    "an anonymous struct is a compiler extension, not C++: give it a member "
                    "name, as in struct { ... } name;");
      }
      if (s.has_alignas || s.is_const || s.is_volatile) {
        return fail_here("alignas, const or volatile on an anonymous union is not read");
      }
      MemberDeclaration m;
      m.kind = TypeKind::record;
      m.record = s.record;
      m.owner = record;
      m.name_position = s.type_token.position;
      m.position = s.type_token.position;
      m.type = declaration_.records[s.record].title;
      m.suffix.start = static_cast<std::uint16_t>(declaration_.text_length);
      m.name.start = m.suffix.start;
      anonymous_[s.record] = true;
      parent_[s.record] = record;
      // Known only now that no declarator follows.
      for (std::size_t r = s.record + 1U; r < declaration_.record_count; ++r) {
        if (parent_[r] == s.record) {
          return fail(keywords_[r],
                      "an anonymous union holds data members only: C++ declares "
                      "no type inside it");
        }
      }
      // Its members share the names of the record that holds it.
      const std::uint16_t scope = name_scope(record);
      for (std::size_t i = 0; i < declaration_.member_count; ++i) {
        const MemberDeclaration& a = declaration_.members[i];
        if (a.owner != s.record || a.name.length == 0) {
          continue;
        }
        for (std::size_t j = 0; j < declaration_.member_count; ++j) {
          const MemberDeclaration& b = declaration_.members[j];
          if (j != i && b.owner != s.record && name_scope(b.owner) == scope &&
              text_of(declaration_, b.name) == text_of(declaration_, a.name)) {
            Token clash = s.type_token;
            clash.text = text_of(declaration_, a.name);
            clash.position = a.name_position;
            return fail(clash, "a member of this name is declared already");
          }
        }
      }
      if (!add_member(record, m, s.type_token)) {
        return false;
      }
      take();
      return true;
    }
    if (s.has_alignas || s.is_const || s.is_volatile) {
      return fail_here("this declares a type only: alignas, const or volatile have no member here");
    }
    if (!s.defines) {
      // A forward declaration: the name, declared in this record.
      const TypeName* found = find_type(s.words.words[s.words.count - 1]);
      if (found == nullptr || found->scope != name_scope(record)) {
        if (type_name_count_ < max_type_names) {
          type_names_[type_name_count_++] =
              TypeName{s.words.words[s.words.count - 1], no_record, name_scope(record), s.is_union};
        }
      }
    }
    take();
    return true;
  }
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
      continue;
    }
    if (is(";")) {
      take();
      return true;
    }
    if (token_.kind == TokenKind::end) {
      return fail_here("a ';' is missing at the end of the member");
    }
    if (token_.kind == TokenKind::bad) {
      return fail_here(token_.text == "/*" ? "a comment that is never closed"
                                           : "not a character of a C++ declaration");
    }
    return fail_here("a ';' is missing before this: each member ends with ';'");
  }
}

bool Parser::parse_definition(bool& is_definition) {
  is_definition = false;
  take();
  if (!is("struct") && !is("union")) {
    return true;
  }
  const Token keyword = token_;
  const Token& second = peek();
  std::string_view name;
  if (second.kind == TokenKind::identifier && !is_keyword(second.text)) {
    name = second.text;
    take();
    if (!(peek().kind == TokenKind::punctuator && peek().text == "{")) {
      if (peek().text == ":") {
        take();
        return fail_here("a base class is not read: recordview lays out records without bases");
      }
      return true;
    }
  } else if (!(second.kind == TokenKind::punctuator && second.text == "{")) {
    return true;
  }
  take();  // now at "{"
  std::uint16_t record = 0;
  if (!open_record(keyword.text == "union", name, token_, record)) {
    return false;
  }
  parent_[record] = record;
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
  if (token_.kind != TokenKind::end) {
    if (is("struct") || is("union") || is("class")) {
      return fail_here(
          "a second definition: recordview reads one struct or union, or only its members");
    }
    return fail_here(
        "this follows the end of the definition: recordview reads one struct or union, or only "
        "its members");
  }
  return true;
}

bool Parser::parse_members_only() {
  take();
  std::uint16_t record = 0;
  if (token_.kind == TokenKind::end) {
    return fail_here("nothing to lay out: give a struct or union definition, or its members");
  }
  if (!open_record(false, {}, token_, record)) {
    return false;
  }
  parent_[record] = record;
  while (token_.kind != TokenKind::end) {
    if (is("}")) {
      return fail_here("a '}' that closes no '{'");
    }
    if (!parse_member(record)) {
      return false;
    }
  }
  open_[record] = false;
  return true;
}

// Each record's members as one slice of member_order, in declaration order.
void Parser::finish() {
  Declaration& d = declaration_;
  std::array<std::uint16_t, max_records> counts{};
  for (std::size_t i = 0; i < d.member_count; ++i) {
    ++counts[d.members[i].owner];
  }
  std::uint16_t first = 0;
  for (std::size_t r = 0; r < d.record_count; ++r) {
    d.records[r].first = first;
    d.records[r].count = counts[r];
    first = static_cast<std::uint16_t>(first + counts[r]);
    counts[r] = d.records[r].first;
  }
  for (std::size_t i = 0; i < d.member_count; ++i) {
    d.member_order[counts[d.members[i].owner]++] = static_cast<std::uint16_t>(i);
  }
}

void reset(Declaration& declaration) {
  declaration.record_count = 0;
  declaration.member_count = 0;
  declaration.text_length = 0;
}

}  // namespace

std::optional<DeclarationError> parse_declaration(std::string_view source,
                                                  Declaration& declaration) {
  reset(declaration);
  bool is_definition = false;
  {
    Parser parser(source, declaration);
    if (!parser.parse_definition(is_definition)) {
      return parser.error();
    }
    if (is_definition) {
      parser.finish();
      return std::nullopt;
    }
  }
  // Not one definition: read it again as members.
  reset(declaration);
  Parser parser(source, declaration);
  if (!parser.parse_members_only()) {
    return parser.error();
  }
  parser.finish();
  return std::nullopt;
}
