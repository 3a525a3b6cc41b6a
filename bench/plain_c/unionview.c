#include "common.h"

union int_or_double {
  int int_value;
  double double_value;
};

int main(void) {
  union int_or_double value = {.double_value = 0.0};
  value.int_value = 100;
  printf("%s\n%s\n%s%d\n%s%f\n\n", "Put a value in the integer member", "and print both members.",
         "int:   ", value.int_value, "double:\n", value.double_value);
  value.double_value = 100.0;
  printf("%s\n%s\n%s%d\n%s%f\n", "Put a value in the floating member", "and print both members.",
         "int:   ", value.int_value, "double:\n", value.double_value);
  return finish_output("unionview");
}
