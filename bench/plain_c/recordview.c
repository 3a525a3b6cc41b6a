#include "common.h"

/* The demonstration's table, its cells written in: what recordview computes
   for struct Padded { char c; double d; short s; } on its ten machines. */
enum { machine_count = 10, row_count = 6 };

static const char* const machines[machine_count] = {"x86-64",  "i386",  "arm64",   "armhf",
                                                    "ppc64el", "s390x", "riscv64", "mips64el",
                                                    "windows", "wasm32"};

struct row {
  const char* label;
  unsigned cells[machine_count];
};

static const struct row rows[row_count] = {
    {"char c", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"double d", {8, 4, 8, 8, 8, 8, 8, 8, 8, 8}},
    {"short s", {16, 12, 16, 16, 16, 16, 16, 16, 16, 16}},
    {"sizeof", {24, 16, 24, 24, 24, 24, 24, 24, 24, 24}},
    {"alignof", {8, 4, 8, 8, 8, 8, 8, 8, 8, 8}},
    {"padding", {13, 5, 13, 13, 13, 13, 13, 13, 13, 13}},
};

static int digits(unsigned value) {
  int count = 1;
  for (; value >= 10; value /= 10) {
    ++count;
  }
  return count;
}

int main(void) {
  const char* const title = "struct Padded";
  int first = (int)strlen(title);
  for (int row = 0; row < row_count; ++row) {
    const int length = (int)strlen(rows[row].label);
    first = length > first ? length : first;
  }
  first += 2;
  int widths[machine_count];
  for (int machine = 0; machine < machine_count; ++machine) {
    widths[machine] = (int)strlen(machines[machine]);
    for (int row = 0; row < row_count; ++row) {
      const int width = digits(rows[row].cells[machine]);
      widths[machine] = width > widths[machine] ? width : widths[machine];
    }
  }
  printf("%-*s", first, title);
  for (int machine = 0; machine < machine_count; ++machine) {
    printf(machine == 0 ? "%*s" : "  %*s", widths[machine], machines[machine]);
  }
  putchar('\n');
  for (int row = 0; row < row_count; ++row) {
    printf("%-*s", first, rows[row].label);
    for (int machine = 0; machine < machine_count; ++machine) {
      printf(machine == 0 ? "%*u" : "  %*u", widths[machine], rows[row].cells[machine]);
    }
    putchar('\n');
  }
  return finish_output("recordview");
}
