#include "read_bit_word.hpp"

#if __has_include(<unistd.h>)
#include <unistd.h>
#endif

namespace {

// POSIX lets a reader take the stream's lock once for the whole number and
// then read each character without it; elsewhere every getc locks on its own.
// wasi-libc announces these functions but has no flockfile: a WASI program
// has one thread.
#if defined(_POSIX_THREAD_SAFE_FUNCTIONS) && _POSIX_THREAD_SAFE_FUNCTIONS > 0 && !defined(__wasi__)
void lock_stream(std::FILE* input) { flockfile(input); }
void unlock_stream(std::FILE* input) { funlockfile(input); }
int next_character(std::FILE* input) { return getc_unlocked(input); }
#else
void lock_stream(std::FILE* /*input*/) {}
void unlock_stream(std::FILE* /*input*/) {}
int next_character(std::FILE* input) { return std::getc(input); }
#endif

// The six white-space characters of the C locale, which the programs never
// leave: blank, \t, \n, \v, \f and \r.
bool is_white_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool is_decimal_digit(int c) { return c >= '0' && c <= '9'; }

void push_back_unread(int c, std::FILE* input) {
  if (c != EOF) {
    std::ungetc(c, input);
  }
}

BitWordReading read_locked(std::FILE* input, WideWord largest) {
  int c = next_character(input);
  while (is_white_space(c)) {
    c = next_character(input);
  }

  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = next_character(input);
  }
  if (!is_decimal_digit(c)) {
    push_back_unread(c, input);
    return {std::ferror(input) != 0 ? ReadStatus::read_error : ReadStatus::no_number, 0};
  }

  // Every digit belongs to the number, so all of them are read even once the
  // magnitude is known to be too large; accumulation stops there, though,
  // before it could overflow: it goes on only while magnitude * 10 + digit
  // stays at or below largest.
  const WideWord largest_tenth = largest / 10U;
  const auto largest_last_digit = static_cast<unsigned>(largest % 10U);
  WideWord magnitude = 0;
  bool too_large = false;
  while (is_decimal_digit(c)) {
    const auto digit = static_cast<unsigned>(c - '0');
    if (too_large || magnitude > largest_tenth ||
        (magnitude == largest_tenth && digit > largest_last_digit)) {
      too_large = true;
    } else {
      magnitude = magnitude * 10U + digit;
    }
    c = next_character(input);
  }
  push_back_unread(c, input);

  if (std::ferror(input) != 0) {
    return {ReadStatus::read_error, 0};
  }
  if (too_large) {
    return {ReadStatus::out_of_range, 0};
  }
  return {ReadStatus::ok, negative ? (0U - magnitude) & largest : magnitude};
}

}  // namespace

BitWordReading read_bit_word(std::FILE* input, WideWord largest) {
  lock_stream(input);
  const BitWordReading reading = read_locked(input, largest);
  unlock_stream(input);
  return reading;
}
