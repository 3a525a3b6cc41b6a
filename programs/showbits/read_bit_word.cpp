#include "read_bit_word.hpp"

#include <cstdint>

#if __has_include(<unistd.h>)
#include <unistd.h>
#endif

namespace {

// POSIX lets a reader take the stream's lock once for the whole number and
// then read each character without it; elsewhere every getc locks on its own.
#if defined(_POSIX_THREAD_SAFE_FUNCTIONS) && _POSIX_THREAD_SAFE_FUNCTIONS > 0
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

BitWordReading read_locked(std::FILE* input) {
  constexpr std::uint64_t largest_magnitude = 4294967295U;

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
  // magnitude is known to be too large; accumulation stops there, though.
  std::uint64_t magnitude = 0;
  bool too_large = false;
  while (is_decimal_digit(c)) {
    if (!too_large) {
      magnitude = magnitude * 10U + static_cast<std::uint64_t>(c - '0');
      too_large = magnitude > largest_magnitude;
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
  const auto value = static_cast<BitWord>(magnitude);
  return {ReadStatus::ok, negative ? 0U - value : value};
}

}  // namespace

BitWordReading read_bit_word(std::FILE* input) {
  lock_stream(input);
  const BitWordReading reading = read_locked(input);
  unlock_stream(input);
  return reading;
}
