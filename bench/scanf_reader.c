/* The yardstick for reading showbits' number: the C library's own scanf("%u"),
   with the same prompt and flush before it. */
#include <stdio.h>

int main(void) {
  unsigned value = 0;
  printf("Enter an unsigned integer: ");
  fflush(stdout);
  if (scanf("%u", &value) != 1) {
    return 1;
  }
  printf("%u\n", value);
  return 0;
}
