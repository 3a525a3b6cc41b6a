#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "declaration.hpp"

// What text.substr(start, length) gives, with start past the end taken as
// the end: substr's range check throws, and a throw links the C++ runtime
// into a program that otherwise needs the C library alone.
constexpr std::string_view part_of(std::string_view text, std::size_t start,
                                   std::size_t length = std::string_view::npos) {
  const std::size_t from = std::min(start, text.size());
  return {text.data() + from, std::min(length, text.size() - from)};
}

// The tokens of a declaration, for parse_declaration only. White space is
// blanks, tabs, CR and LF (a CR is no line break of its own, so CR LF counts
// one); "//" and "/* */" comments are skipped, since a learner pastes real
// code.
enum class TokenKind : unsigned char {
  end,
  identifier,
  // A preprocessing number: a digit and what may follow it in C++ ("0x1F",
  // "1'000u", "1.5"), checked as an integer literal where one is read.
  number,
  // One of { } ; , * [ ] : ( ) & < > = ~ # or the pairs :: && [[.
  punctuator,
  // A comment never closed, or a byte that starts no token of a declaration.
  bad,
};

struct Token {
  TokenKind kind = TokenKind::end;
  std::string_view text;
  SourcePosition position;
  // Where the token's last character ends: an error at the end of the input
  // is placed just past the last token.
  SourcePosition after;
  // An identifier that is a C++ keyword: found once, as it is read, though
  // the parser asks at several places.
  bool is_keyword = false;
};

class Tokens {
 public:
  // A UTF-8 byte order mark that an editor put first is skipped, as the
  // compilers skip it; columns count from after it.
  explicit Tokens(std::string_view source)
      : source_(source), index_(part_of(source, 0, 3) == "\xEF\xBB\xBF" ? 3 : 0) {}
  Token next();

 private:
  void skip_space_and_comments();
  void advance(std::size_t count);

  std::string_view source_;
  std::size_t index_ = 0;
  SourcePosition position_{1, 1};
  // Set when a "/*" is never closed: the next token is that comment.
  bool open_comment_ = false;
  std::size_t comment_start_ = 0;
  SourcePosition comment_position_;
};
