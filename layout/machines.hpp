#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The ten machines whose record layouts recordview models, in the order of
// its table's columns.
enum class Machine : std::uint8_t {
  x86_64,    // Debian's g++, System V
  i386,      // i686 g++
  arm64,     // aarch64 g++
  armhf,     // arm-linux-gnueabihf g++
  ppc64el,   // powerpc64le g++
  s390x,     // s390x g++
  riscv64,   // riscv64 g++
  mips64el,  // mips64el g++, n64
  windows,   // x86_64-w64-mingw32 g++, Microsoft's bit-field rules
  wasm32,    // clang++-14 --target=wasm32-wasi
};

inline constexpr std::size_t machine_count = 10;

// The names of the table's columns and of --target; their lengths are known
// without counting.
inline constexpr std::array<std::string_view, machine_count> machine_names = {
    "x86-64", "i386",    "arm64",    "armhf",   "ppc64el",
    "s390x",  "riscv64", "mips64el", "windows", "wasm32",
};

// A set of machines: bit i stands for Machine(i).
using MachineSet = std::uint16_t;
inline constexpr MachineSet every_machine = (1U << machine_count) - 1U;

constexpr MachineSet machine_bit(Machine machine) {
  return static_cast<MachineSet>(1U << static_cast<unsigned>(machine));
}

// What a member's type is to a layout: all the spellings of one kind have the
// same size and alignment on every machine (int32_t is int, int64_t is long
// long, size_t, ptrdiff_t, intptr_t and uintptr_t are pointer-sized). A nested
// record is kind record; its layout is computed, not looked up.
enum class TypeKind : std::uint8_t {
  boolean,            // bool
  character,          // char, signed char, unsigned char, char8_t, (u)int8_t
  wide_character,     // wchar_t
  char16,             // char16_t
  char32,             // char32_t
  short_integer,      // short, unsigned short, (u)int16_t
  integer,            // int, unsigned, (u)int32_t
  long_integer,       // long, unsigned long
  long_long_integer,  // long long, unsigned long long, (u)int64_t
  float_type,         // float
  double_type,        // double
  long_double_type,   // long double
  pointer,            // T*, at any depth
  size_type,          // size_t, ptrdiff_t, intptr_t, uintptr_t
  record,             // a nested struct or union
};

// A fundamental type's size and alignments on one machine. member_alignment is
// where a record places it (4 for i386's double, long long and long double);
// type_alignment is what alignof gives for the type itself.
struct TypeLayout {
  std::uint64_t size;
  std::uint64_t member_alignment;
  std::uint64_t type_alignment;
};

// Not for TypeKind::record.
TypeLayout type_layout(Machine machine, TypeKind kind);

// Whether plain char is signed there.
bool char_is_signed(Machine machine);

// "ILP32", "LP64" or "LLP64".
const char* data_model(Machine machine);

// The largest size of an object there: a record or an array past it is
// refused, as that machine's compiler refuses it.
std::uint64_t largest_object_size(Machine machine);

// The machine named (as in machine_names); false when none is.
bool machine_named(const char* name, Machine& machine);
