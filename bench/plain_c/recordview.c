#include "common.h"

/* The demonstration's table, its cells written in: what recordview computes
   for struct Padded { char c; double d; short s; } on its ten machines. Each
   line is one printf, the columns' widths in its format. */
struct row {
  const char* label;
  unsigned cells[10];
};

static const struct row rows[] = {
    {"char c", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"double d", {8, 4, 8, 8, 8, 8, 8, 8, 8, 8}},
    {"short s", {16, 12, 16, 16, 16, 16, 16, 16, 16, 16}},
    {"sizeof", {24, 16, 24, 24, 24, 24, 24, 24, 24, 24}},
    {"alignof", {8, 4, 8, 8, 8, 8, 8, 8, 8, 8}},
    {"padding", {13, 5, 13, 13, 13, 13, 13, 13, 13, 13}},
};

int main(void) {
  printf("%-15s%s\n", "struct Padded",
         "x86-64  i386  arm64  armhf  ppc64el  s390x  riscv64  mips64el  windows  wasm32");
  for (size_t row = 0; row < sizeof rows / sizeof rows[0]; ++row) {
    const unsigned* const cell = rows[row].cells;
    printf("%-15s%6u%6u%7u%7u%9u%7u%9u%10u%9u%8u\n", rows[row].label, cell[0], cell[1], cell[2],
           cell[3], cell[4], cell[5], cell[6], cell[7], cell[8], cell[9]);
  }
  return finish_output("recordview");
}
