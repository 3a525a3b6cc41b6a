#include "machines.hpp"

#include <string_view>

// Every figure here was measured from the machine's own compiler, compile
// only: sizeof, alignof and the offset after a char of each type, read from
// the data directives of an array of them compiled with -S (docs/design.md,
// "The ABI model", gives the commands and docs/platforms.md the compilers).

namespace {

constexpr std::size_t kind_count = static_cast<std::size_t>(TypeKind::record);

// A type's figures as the tables hold them: each fits in a byte, which
// keeps the tables an eighth of the size of TypeLayout's.
struct TypeBytes {
  std::uint8_t size;
  std::uint8_t member_alignment;
  std::uint8_t type_alignment;
};

// One machine's fundamental types, in TypeKind's order.
using TypeTable = std::array<TypeBytes, kind_count>;

// The figures that most machines share: LP64, 16-byte long double.
constexpr TypeTable lp64_types = {{
    {1, 1, 1},     // bool
    {1, 1, 1},     // character
    {4, 4, 4},     // wide_character
    {2, 2, 2},     // char16
    {4, 4, 4},     // char32
    {2, 2, 2},     // short_integer
    {4, 4, 4},     // integer
    {8, 8, 8},     // long_integer
    {8, 8, 8},     // long_long_integer
    {4, 4, 4},     // float_type
    {8, 8, 8},     // double_type
    {16, 16, 16},  // long_double_type
    {8, 8, 8},     // pointer
    {8, 8, 8},     // size_type
}};

// i386's System V ABI aligns double, long long and long double to 4 in a
// record, and g++'s C++ alignof gives that 4 too (its __alignof__ says 8
// for double and long long: the alignment it prefers for a variable).
// long double is the x87's 80 bits in 12 bytes.
constexpr TypeTable i386_types = {{
    {1, 1, 1},
    {1, 1, 1},
    {4, 4, 4},
    {2, 2, 2},
    {4, 4, 4},
    {2, 2, 2},
    {4, 4, 4},
    {4, 4, 4},
    {8, 4, 4},
    {4, 4, 4},
    {8, 4, 4},
    {12, 4, 4},
    {4, 4, 4},
    {4, 4, 4},
}};

// The ARM EABI: ILP32 with 8-byte double and long long aligned to 8; long
// double is double.
constexpr TypeTable armhf_types = {{
    {1, 1, 1},
    {1, 1, 1},
    {4, 4, 4},
    {2, 2, 2},
    {4, 4, 4},
    {2, 2, 2},
    {4, 4, 4},
    {4, 4, 4},
    {8, 8, 8},
    {4, 4, 4},
    {8, 8, 8},
    {8, 8, 8},
    {4, 4, 4},
    {4, 4, 4},
}};

// s390x: LP64, but its 16-byte long double is aligned to 8 only.
constexpr TypeTable s390x_types = {{
    {1, 1, 1},
    {1, 1, 1},
    {4, 4, 4},
    {2, 2, 2},
    {4, 4, 4},
    {2, 2, 2},
    {4, 4, 4},
    {8, 8, 8},
    {8, 8, 8},
    {4, 4, 4},
    {8, 8, 8},
    {16, 8, 8},
    {8, 8, 8},
    {8, 8, 8},
}};

// mingw-w64: LLP64, so long has 4 bytes and wchar_t 2; long double is the
// x87's 80 bits in 16 bytes, as on x86-64.
constexpr TypeTable windows_types = {{
    {1, 1, 1},
    {1, 1, 1},
    {2, 2, 2},
    {2, 2, 2},
    {4, 4, 4},
    {2, 2, 2},
    {4, 4, 4},
    {4, 4, 4},
    {8, 8, 8},
    {4, 4, 4},
    {8, 8, 8},
    {16, 16, 16},
    {8, 8, 8},
    {8, 8, 8},
}};

// wasm32: ILP32 with 8-byte double and long long aligned to 8, and a 16-byte
// long double (binary128) aligned to 16.
constexpr TypeTable wasm32_types = {{
    {1, 1, 1},
    {1, 1, 1},
    {4, 4, 4},
    {2, 2, 2},
    {4, 4, 4},
    {2, 2, 2},
    {4, 4, 4},
    {4, 4, 4},
    {8, 8, 8},
    {4, 4, 4},
    {8, 8, 8},
    {16, 16, 16},
    {4, 4, 4},
    {4, 4, 4},
}};

const TypeTable& types_of(Machine machine) {
  switch (machine) {
    case Machine::i386:
      return i386_types;
    case Machine::armhf:
      return armhf_types;
    case Machine::s390x:
      return s390x_types;
    case Machine::windows:
      return windows_types;
    case Machine::wasm32:
      return wasm32_types;
    case Machine::x86_64:
    case Machine::arm64:
    case Machine::ppc64el:
    case Machine::riscv64:
    case Machine::mips64el:
      break;
  }
  return lp64_types;
}

}  // namespace

TypeLayout type_layout(Machine machine, TypeKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  if (index >= kind_count) {
    return {0, 1, 1};
  }
  const TypeBytes& type = types_of(machine)[index];
  return {type.size, type.member_alignment, type.type_alignment};
}

bool char_is_signed(Machine machine) {
  switch (machine) {
    case Machine::arm64:
    case Machine::armhf:
    case Machine::ppc64el:
    case Machine::s390x:
    case Machine::riscv64:
      return false;
    case Machine::x86_64:
    case Machine::i386:
    case Machine::mips64el:
    case Machine::windows:
    case Machine::wasm32:
      break;
  }
  return true;
}

const char* data_model(Machine machine) {
  switch (machine) {
    case Machine::i386:
    case Machine::armhf:
    case Machine::wasm32:
      return "ILP32";
    case Machine::windows:
      return "LLP64";
    case Machine::x86_64:
    case Machine::arm64:
    case Machine::ppc64el:
    case Machine::s390x:
    case Machine::riscv64:
    case Machine::mips64el:
      break;
  }
  return "LP64";
}

// g++ refuses an array or a record past PTRDIFF_MAX ("exceeds maximum object
// size", "size of type is too large"). clang++-14 for wasm32 refuses an array
// past SIZE_MAX, 2^32 - 1, but lets a record's size wrap round past it
// unsaid; the model refuses that record, as it would show a size that is not
// the one the compiler computed.
std::uint64_t largest_object_size(Machine machine) {
  switch (machine) {
    case Machine::i386:
    case Machine::armhf:
      return 0x7FFFFFFFU;
    case Machine::wasm32:
      return 0xFFFFFFFFU;
    case Machine::x86_64:
    case Machine::arm64:
    case Machine::ppc64el:
    case Machine::s390x:
    case Machine::riscv64:
    case Machine::mips64el:
    case Machine::windows:
      break;
  }
  return 0x7FFFFFFFFFFFFFFFU;
}

bool machine_named(const char* name, Machine& machine) {
  const std::string_view wanted = name;
  for (std::size_t i = 0; i < machine_count; ++i) {
    if (wanted == machine_names[i]) {
      machine = static_cast<Machine>(i);
      return true;
    }
  }
  return false;
}
