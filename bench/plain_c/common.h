/* What the plain C programs share with the programs they stand beside: the
   bit line and the final check of standard output, as those programs make
   them. Each plain program is one file that includes this one. */
#include <errno.h>
#include <stdio.h>
#include <string.h>

static inline void print_bit_pattern(unsigned value) {
  printf("%7u = ", value);
  for (unsigned bit = 1; bit <= 32; ++bit) {
    putchar((value & 0x80000000U) != 0 ? '1' : '0');
    value <<= 1U;
    if (bit % 8 == 0) {
      putchar(' ');
    }
  }
  putchar('\n');
}

static inline int finish_output(const char* program) {
  const int flagged = ferror(stdout) != 0;
  errno = 0;
  if (fclose(stdout) == 0 && !flagged) {
    return 0;
  }
  if (errno != 0) {
    fprintf(stderr, "%s: write error: %s\n", program, strerror(errno));
  } else {
    fprintf(stderr, "%s: write error\n", program);
  }
  return 1;
}
