#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "command_line.hpp"
#include "output.hpp"

union IntOrDouble {
  std::int32_t int_value;
  double double_value;
};

// The readings show the machine's own layout: the integer covers the first
// four bytes, which hold the low half of the double's pattern where the least
// significant byte comes first, and the high half where the most significant
// one does.
static_assert(sizeof(IntOrDouble) == 8);
static_assert(sizeof(double) == 8 && std::numeric_limits<double>::is_iec559);

namespace {

// Reading the member that was not written last is undefined in C++, so both
// readings copy the storage's own leading bytes.
std::int32_t int_reading(const IntOrDouble& storage) {
  std::int32_t value = 0;
  std::memcpy(&value, &storage, sizeof value);
  return value;
}

double double_reading(const IntOrDouble& storage) {
  double value = 0;
  std::memcpy(&value, &storage, sizeof value);
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  const ProgramHelp help = {
      .name = "unionview",
      .description =
          "Store an integer, then a double, in one union and print both readings of the\n"
          "shared storage after each store: 11 lines. After the double is stored, the\n"
          "integer reads 0 where the least significant byte comes first (x86-64, arm64,\n"
          "i386), and 1079574528, the double's high half, where the most significant\n"
          "byte comes first (s390x).\n",
  };
  if (const int status = handle_command_line(argc, argv, help).status; status != run_program) {
    return status;
  }

  // Cleared whole (IEEE 754 +0.0 is eight zero bytes), so bytes 4 to 7 are
  // zero when the integer alone has been stored.
  IntOrDouble value{.double_value = 0.0};

  value.int_value = 100;
  std::printf("%s\n%s\n%s%d\n%s%f\n\n", "Put a value in the integer member",
              "and print both members.", "int:   ", int_reading(value), "double:\n",
              double_reading(value));

  value.double_value = 100.0;
  std::printf("%s\n%s\n%s%d\n%s%f\n", "Put a value in the floating member",
              "and print both members.", "int:   ", int_reading(value), "double:\n",
              double_reading(value));

  return finish_output("unionview");
}
