/* Reads its number with the same calls as showbits: the stream locked once,
   each character read without the lock, and the one after the digits pushed
   back. */
#include <stdint.h>

#include "common.h"

enum reading { reading_ok, no_number, out_of_range, read_error };

static int is_white_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

static int is_decimal_digit(int c) { return c >= '0' && c <= '9'; }

static enum reading read_number(FILE* input, unsigned* value) {
  int c = getc_unlocked(input);
  while (is_white_space(c)) {
    c = getc_unlocked(input);
  }
  const int negative = c == '-';
  if (c == '+' || c == '-') {
    c = getc_unlocked(input);
  }
  if (!is_decimal_digit(c)) {
    if (c != EOF) {
      ungetc(c, input);
    }
    return ferror(input) ? read_error : no_number;
  }
  uint64_t magnitude = 0;
  int too_large = 0;
  while (is_decimal_digit(c)) {
    if (!too_large) {
      magnitude = magnitude * 10U + (uint64_t)(c - '0');
      too_large = magnitude > 4294967295U;
    }
    c = getc_unlocked(input);
  }
  if (c != EOF) {
    ungetc(c, input);
  }
  if (ferror(input)) {
    return read_error;
  }
  if (too_large) {
    return out_of_range;
  }
  *value = negative ? 0U - (unsigned)magnitude : (unsigned)magnitude;
  return reading_ok;
}

int main(void) {
  printf("Enter an unsigned integer: ");
  fflush(stdout);
  unsigned value = 0;
  flockfile(stdin);
  const enum reading reading = read_number(stdin, &value);
  funlockfile(stdin);
  switch (reading) {
    case reading_ok:
      print_bit_pattern(value);
      break;
    case no_number:
      fprintf(stderr, "showbits: expected an unsigned integer\n");
      break;
    case out_of_range:
      fprintf(stderr, "showbits: number out of range (0 to 4294967295)\n");
      break;
    case read_error:
      fprintf(stderr, "showbits: read error: %s\n", strerror(errno));
      break;
  }
  const int status = finish_output("showbits");
  return reading == reading_ok ? status : 1;
}
