#include "record_layout.hpp"

#include <algorithm>
#include <string_view>

// The rules below were each found by compiling records with the ten
// compilers and reading back sizeof, alignof, offsetof and the bits that a
// bit-field set to 1 occupies; docs/design.md, "The ABI model", gives the
// experiments.

namespace {

// What sets one machine's record layout apart from the generic System V
// (Itanium C++) one.
struct Rules {
  // mingw-w64 lays bit-fields out as Microsoft's compiler does: in units of
  // their type's size, shared only by adjacent bit-fields of the same size.
  bool microsoft_bit_fields = false;
  // The ARM ABIs let an unnamed bit-field's type, zero-width ones included,
  // raise the record's alignment; the others count named ones only.
  bool unnamed_bit_fields_align = false;
  // s390x allocates bit-fields from the most significant bit of each byte.
  bool big_endian = false;
};

Rules rules_of(Machine machine) {
  Rules rules;
  rules.microsoft_bit_fields = machine == Machine::windows;
  rules.unnamed_bit_fields_align = machine == Machine::arm64 || machine == Machine::armhf;
  rules.big_endian = machine == Machine::s390x;
  return rules;
}

// The largest alignas that each compiler takes: g++ for ELF refuses more
// than 2^28; mingw-w64's g++ takes a type up to 2^28 but refuses an object of
// static storage aligned past 8192, PE's limit; clang++ for wasm32 takes up
// to 2^32.
std::uint64_t largest_alignment(Machine machine) {
  switch (machine) {
    case Machine::windows:
      return 8192;
    case Machine::wasm32:
      return std::uint64_t{1} << 32U;
    case Machine::x86_64:
    case Machine::i386:
    case Machine::arm64:
    case Machine::armhf:
    case Machine::ppc64el:
    case Machine::s390x:
    case Machine::riscv64:
    case Machine::mips64el:
      break;
  }
  return std::uint64_t{1} << 28U;
}

bool add(std::uint64_t a, std::uint64_t b, std::uint64_t& sum) {
  return !__builtin_add_overflow(a, b, &sum);
}

bool multiply(std::uint64_t a, std::uint64_t b, std::uint64_t& product) {
  return !__builtin_mul_overflow(a, b, &product);
}

// Rounds value up to a multiple of alignment, a power of two.
bool round_up(std::uint64_t value, std::uint64_t alignment, std::uint64_t& rounded) {
  std::uint64_t sum = 0;
  if (!add(value, alignment - 1U, sum)) {
    return false;
  }
  rounded = sum & ~(alignment - 1U);
  return true;
}

// Why a machine refuses a declaration; checked in this order for a member.
enum class Failure : std::uint8_t {
  none,
  bit_field_too_wide,
  alignas_too_weak,
  alignas_too_strong,
  array_too_large,
  record_too_large,
  bit_number_too_large,
  nested_too_deep,
};

struct MachineFailure {
  Failure failure = Failure::none;
  std::uint16_t member = 0;
};

// A place in a record as the compilers allocate bit-fields: a byte and the
// bits of it already taken, in allocation order (from the least significant
// bit, or the most significant on a big-endian machine).
struct BitPosition {
  std::uint64_t byte = 0;
  std::uint32_t bit = 0;
};

// The first byte that nothing at or after the position has taken.
bool next_byte(const BitPosition& position, std::uint64_t& byte) {
  return add(position.byte, position.bit != 0 ? 1U : 0U, byte);
}

bool advance(BitPosition& position, std::uint32_t bits) {
  const std::uint32_t taken = position.bit + bits;
  if (!add(position.byte, taken / 8U, position.byte)) {
    return false;
  }
  position.bit = taken % 8U;
  return true;
}

// A bit-field of width bits allocated at the position: the bytes it spans
// and its least significant bit in the record's numbering (bit 0 the least
// significant bit of byte 0).
bool place_bits(const BitPosition& position, std::uint32_t width, bool big_endian,
                MemberPlacement& placement) {
  const std::uint32_t last = position.bit + width - 1U;
  placement.offset = position.byte;
  placement.size = last / 8U + 1U;
  std::uint64_t byte = position.byte;
  std::uint32_t bit = position.bit;
  if (big_endian) {
    // Its least significant bit is the last one allocated, counted from
    // the most significant bit of its byte.
    if (!add(position.byte, last / 8U, byte)) {
      return false;
    }
    bit = 7U - last % 8U;
  }
  std::uint64_t bits = 0;
  return multiply(byte, 8U, bits) && add(bits, bit, placement.least_bit);
}

struct Work {
  const Declaration& declaration;
  MachineLayout& layout;
  Machine machine;
  Rules rules;
  std::uint64_t largest_object;
  std::array<bool, max_records> done{};
  MachineFailure failure;
};

bool fail(Work& work, Failure failure, std::uint16_t member) {
  work.failure = {failure, member};
  return false;
}

// The size and the alignments of one element of a member's type.
struct ElementLayout {
  std::uint64_t size = 0;
  std::uint64_t member_alignment = 1;
  std::uint64_t type_alignment = 1;
};

bool lay_out_record(Work& work, std::uint16_t record, std::size_t depth);

bool element_layout(Work& work, const MemberDeclaration& member, std::size_t depth,
                    ElementLayout& element) {
  if (member.kind == TypeKind::record) {
    if (!lay_out_record(work, member.record, depth + 1U)) {
      return false;
    }
    const RecordSize& size = work.layout.records[member.record];
    element = {size.size, size.alignment, size.alignment};
    return true;
  }
  const TypeLayout type = type_layout(work.machine, member.kind);
  element = {type.size, type.member_alignment, type.type_alignment};
  return true;
}

// The checks of a bit-field that need no layout, in Failure's order. What
// C++ refuses of any bit-field on every machine (a type that is not
// integral, a name on one of width 0, alignas), parse_declaration refuses.
Failure bit_field_failure(const Work& work, const MemberDeclaration& member) {
  const TypeLayout type = type_layout(work.machine, member.kind);
  if (static_cast<std::uint64_t>(member.bit_width) > type.size * 8U) {
    return Failure::bit_field_too_wide;
  }
  return Failure::none;
}

// What a member adds to its record: the alignment it asks for (1 for none)
// and the bytes it takes.
struct MemberExtent {
  std::uint64_t alignment = 1;
  std::uint64_t size = 0;
};

// A member that is no bit-field: its alignment in the record, raised by
// alignas, and its bytes, all its elements.
bool ordinary_member(Work& work, std::uint16_t index, MemberExtent& extent, std::size_t depth) {
  const MemberDeclaration& member = work.declaration.members[index];
  ElementLayout element;
  if (!element_layout(work, member, depth, element)) {
    return false;
  }
  extent.alignment = element.member_alignment;
  if (member.alignas_value != 0) {
    if (member.alignas_value < element.type_alignment) {
      return fail(work, Failure::alignas_too_weak, index);
    }
    if (member.alignas_value > largest_alignment(work.machine)) {
      return fail(work, Failure::alignas_too_strong, index);
    }
    extent.alignment = std::max(extent.alignment, member.alignas_value);
  }
  if (!multiply(element.size, member.element_count, extent.size) ||
      extent.size > work.largest_object) {
    return fail(work, member.is_array ? Failure::array_too_large : Failure::record_too_large,
                index);
  }
  return true;
}

// The state of Microsoft's bit-field allocation: the unit that the last
// bit-field opened, while no other member has closed it.
struct MicrosoftUnit {
  bool open = false;
  std::uint64_t start = 0;
  std::uint64_t size = 0;
  std::uint32_t used = 0;
  // Whether the member before was a bit-field of some width: only then does
  // a zero-width one close the unit and align what follows.
  bool after_bit_field = false;
};

bool close_unit(MicrosoftUnit& unit, BitPosition& position) {
  if (unit.open) {
    unit.open = false;
    position.bit = 0;
    return add(unit.start, unit.size, position.byte);
  }
  return true;
}

// A bit-field of a struct by Microsoft's rules; alignment is set to what it
// adds to the record's (1 for none).
bool microsoft_bit_field(Work& work, std::uint16_t index, MicrosoftUnit& unit,
                         BitPosition& position, std::uint64_t& alignment) {
  const MemberDeclaration& member = work.declaration.members[index];
  MemberPlacement& placement = work.layout.members[index];
  const TypeLayout type = type_layout(work.machine, member.kind);
  const auto width = static_cast<std::uint32_t>(member.bit_width);
  alignment = 1;
  if (width == 0) {
    if (unit.after_bit_field) {
      std::uint64_t byte = 0;
      if (!close_unit(unit, position) || !next_byte(position, byte) ||
          !round_up(byte, type.member_alignment, position.byte)) {
        return fail(work, Failure::record_too_large, index);
      }
      position.bit = 0;
      alignment = type.member_alignment;
    }
    unit.after_bit_field = false;
    placement = {position.byte, 0, 0};
    return true;
  }
  if (!unit.open || unit.size != type.size || unit.used + width > type.size * 8U) {
    std::uint64_t byte = 0;
    if (!close_unit(unit, position) || !next_byte(position, byte) ||
        !round_up(byte, type.member_alignment, byte)) {
      return fail(work, Failure::record_too_large, index);
    }
    unit = {true, byte, type.size, 0, true};
    position = {byte, 0};
  }
  const BitPosition at = {unit.start + unit.used / 8U, unit.used % 8U};
  if (!place_bits(at, width, work.rules.big_endian, placement)) {
    return fail(work, Failure::bit_number_too_large, index);
  }
  unit.used += width;
  unit.after_bit_field = true;
  alignment = type.member_alignment;
  // The unit's bytes are taken whole.
  position = {unit.start, 0};
  if (!add(unit.start, unit.size, position.byte)) {
    return fail(work, Failure::record_too_large, index);
  }
  return true;
}

// A bit-field of a struct by the generic rules: it goes at the next free bit
// unless it would cross a boundary of a unit of its type's size placed at its
// alignment in a record; then it starts at the next such boundary. A
// zero-width one moves to that boundary.
bool generic_bit_field(Work& work, std::uint16_t index, BitPosition& position,
                       std::uint64_t& alignment) {
  const MemberDeclaration& member = work.declaration.members[index];
  MemberPlacement& placement = work.layout.members[index];
  const TypeLayout type = type_layout(work.machine, member.kind);
  const auto width = static_cast<std::uint32_t>(member.bit_width);
  const std::uint64_t in_unit = (position.byte % type.member_alignment) * 8U + position.bit;
  if (width == 0 || in_unit + width > type.size * 8U) {
    std::uint64_t byte = 0;
    if (!next_byte(position, byte) || !round_up(byte, type.member_alignment, position.byte)) {
      return fail(work, Failure::record_too_large, index);
    }
    position.bit = 0;
  }
  const bool aligns = member.name.length != 0 || work.rules.unnamed_bit_fields_align;
  alignment = aligns ? type.member_alignment : 1U;
  if (width == 0) {
    placement = {position.byte, 0, 0};
    return true;
  }
  if (!place_bits(position, width, work.rules.big_endian, placement)) {
    return fail(work, Failure::bit_number_too_large, index);
  }
  if (!advance(position, width)) {
    return fail(work, Failure::record_too_large, index);
  }
  return true;
}

// A bit-field of a union: at bit 0. It spans the bytes its width needs, or
// by Microsoft's rules its whole unit.
bool union_bit_field(Work& work, std::uint16_t index, MemberExtent& extent) {
  const MemberDeclaration& member = work.declaration.members[index];
  MemberPlacement& placement = work.layout.members[index];
  const TypeLayout type = type_layout(work.machine, member.kind);
  const auto width = static_cast<std::uint32_t>(member.bit_width);
  placement = {0, 0, 0};
  extent = {1, 0};
  if (width == 0) {
    // Microsoft's rules ignore it there; the ARM ABIs take its alignment.
    if (!work.rules.microsoft_bit_fields && work.rules.unnamed_bit_fields_align) {
      extent.alignment = type.member_alignment;
    }
    return true;
  }
  if (!place_bits({0, 0}, width, work.rules.big_endian, placement)) {
    return fail(work, Failure::bit_number_too_large, index);
  }
  if (work.rules.microsoft_bit_fields) {
    extent = {type.member_alignment, type.size};
  } else {
    if (member.name.length != 0 || work.rules.unnamed_bit_fields_align) {
      extent.alignment = type.member_alignment;
    }
    extent.size = placement.size;
  }
  return true;
}

// Where a record's layout has got to: its alignment so far, the next free
// bit of a struct (with Microsoft's open unit) or a union's size so far.
struct RecordState {
  bool is_union = false;
  std::uint64_t alignment = 1;
  BitPosition position;
  MicrosoftUnit unit;
  std::uint64_t union_size = 0;
};

// A member of a struct that is no bit-field, after the members before it.
bool place_struct_member(Work& work, std::uint16_t index, const MemberExtent& extent,
                         RecordState& state) {
  state.unit.after_bit_field = false;
  std::uint64_t byte = 0;
  std::uint64_t end = 0;
  if (!close_unit(state.unit, state.position) || !next_byte(state.position, byte) ||
      !round_up(byte, extent.alignment, byte) || !add(byte, extent.size, end)) {
    return fail(work, Failure::record_too_large, index);
  }
  work.layout.members[index] = {byte, extent.size, 0};
  state.position = {end, 0};
  return true;
}

// One member, placed after those before it; the record's alignment and its
// bytes so far grow with it.
bool place_member(Work& work, std::uint16_t index, std::size_t depth, RecordState& state) {
  const MemberDeclaration& member = work.declaration.members[index];
  MemberExtent extent;
  if (member.bit_width >= 0) {
    const Failure failure = bit_field_failure(work, member);
    if (failure != Failure::none) {
      return fail(work, failure, index);
    }
    if (state.is_union) {
      if (!union_bit_field(work, index, extent)) {
        return false;
      }
    } else if (work.rules.microsoft_bit_fields) {
      if (!microsoft_bit_field(work, index, state.unit, state.position, extent.alignment)) {
        return false;
      }
    } else if (!generic_bit_field(work, index, state.position, extent.alignment)) {
      return false;
    }
  } else {
    if (!ordinary_member(work, index, extent, depth)) {
      return false;
    }
    if (state.is_union) {
      work.layout.members[index] = {0, extent.size, 0};
    } else if (!place_struct_member(work, index, extent, state)) {
      return false;
    }
  }
  state.alignment = std::max(state.alignment, extent.alignment);
  std::uint64_t taken = 0;
  if (state.is_union) {
    state.union_size = std::max(state.union_size, extent.size);
    taken = state.union_size;
  } else if (!next_byte(state.position, taken)) {
    return fail(work, Failure::record_too_large, index);
  }
  if (taken > work.largest_object) {
    return fail(work, Failure::record_too_large, index);
  }
  return true;
}

bool lay_out_record(Work& work, std::uint16_t record, std::size_t depth) {
  if (record >= work.declaration.record_count || depth > max_nesting) {
    return fail(work, Failure::nested_too_deep, work.failure.member);
  }
  if (work.done[record]) {
    return true;
  }
  const Declaration& declaration = work.declaration;
  const RecordDeclaration& definition = declaration.records[record];
  RecordState state;
  state.is_union = definition.is_union;
  std::uint16_t last = 0;
  for (std::size_t slot = definition.first;
       slot < std::size_t{definition.first} + definition.count && slot < max_members; ++slot) {
    const std::uint16_t index = declaration.member_order[slot];
    if (index >= declaration.member_count) {
      continue;
    }
    last = index;
    work.failure.member = index;
    if (!place_member(work, index, depth, state)) {
      return false;
    }
  }
  std::uint64_t data_size = state.union_size;
  if (!state.is_union &&
      (!close_unit(state.unit, state.position) || !next_byte(state.position, data_size))) {
    return fail(work, Failure::record_too_large, last);
  }
  // A C++ object takes a byte at least, even with no member.
  data_size = std::max<std::uint64_t>(data_size, 1U);
  std::uint64_t size = 0;
  if (!round_up(data_size, state.alignment, size) || size > work.largest_object) {
    return fail(work, Failure::record_too_large, last);
  }
  work.layout.records[record] = {size, state.alignment};
  work.done[record] = true;
  return true;
}

// Every bit-field that is a row has a bit number, counted from the outer
// record's start, that fits in 64 bits: only a record of more than 2^61
// bytes can break that. Counts the members it visits against a budget, since
// a nested record's members are rows once for each member of its type; the
// walk ends at the nesting's depth too.
struct BitNumberWalk {
  std::size_t budget = max_rows * 4U;
  std::size_t depth = 0;
};

bool check_bit_numbers(Work& work, std::uint16_t record, BitNumberWalk& walk, std::uint64_t base) {
  const Declaration& declaration = work.declaration;
  const RecordDeclaration& definition = declaration.records[record];
  for (std::size_t slot = definition.first;
       slot < std::size_t{definition.first} + definition.count && slot < max_members; ++slot) {
    const std::uint16_t index = declaration.member_order[slot];
    if (index >= declaration.member_count || walk.budget == 0) {
      return true;
    }
    --walk.budget;
    const MemberDeclaration& member = declaration.members[index];
    const MemberPlacement& placement = work.layout.members[index];
    std::uint64_t offset = 0;
    if (!add(base, placement.offset, offset)) {
      return fail(work, Failure::record_too_large, index);
    }
    if (member.bit_width > 0) {
      std::uint64_t bits = 0;
      std::uint64_t least_bit = 0;
      if (!multiply(base, 8U, bits) || !add(bits, placement.least_bit, least_bit)) {
        return fail(work, Failure::bit_number_too_large, index);
      }
    } else if (member.kind == TypeKind::record && !member.is_array && walk.depth < max_nesting &&
               member.record < declaration.record_count) {
      ++walk.depth;
      const bool fits = check_bit_numbers(work, member.record, walk, offset);
      --walk.depth;
      if (!fits) {
        return false;
      }
    }
  }
  return true;
}

std::optional<MachineFailure> lay_out_machine(const Declaration& declaration, Machine machine,
                                              MachineLayout& layout) {
  Work work{declaration, layout, machine, rules_of(machine), largest_object_size(machine), {}, {}};
  if (declaration.record_count == 0) {
    return std::nullopt;
  }
  if (!lay_out_record(work, 0, 1)) {
    return work.failure;
  }
  BitNumberWalk walk;
  if (layout.records[0].size > (~std::uint64_t{0}) / 8U && !check_bit_numbers(work, 0, walk, 0)) {
    return work.failure;
  }
  return std::nullopt;
}

// The error's words, built in DeclarationError::reason.
struct Reason {
  std::array<char, 192>& characters;
  std::size_t length = 0;
};

void append(Reason& reason, std::string_view text) {
  for (const char c : text) {
    if (reason.length + 1U >= reason.characters.size()) {
      break;
    }
    reason.characters[reason.length++] = c;
  }
  reason.characters[reason.length] = '\0';
}

void append_number(Reason& reason, std::uint64_t value) {
  std::array<char, 24> digits{};
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10U);
    value /= 10U;
  } while (value != 0);
  while (count > 0) {
    append(reason, std::string_view(&digits[--count], 1));
  }
}

// "every machine", or the machines' names, joined by ", ".
void append_machines(Reason& reason, MachineSet machines) {
  if (machines == every_machine) {
    append(reason, "every machine");
    return;
  }
  bool first = true;
  for (std::size_t i = 0; i < machine_count; ++i) {
    if ((machines & machine_bit(static_cast<Machine>(i))) != 0) {
      append(reason, first ? "" : ", ");
      append(reason, machine_names[i]);
      first = false;
    }
  }
}

void copy_token(DeclarationError& error, std::string_view text) {
  const std::size_t length = std::min(text.size(), error.token.size() - 1U);
  std::copy_n(text.begin(), length, error.token.begin());
  error.token[length] = '\0';
  error.token_length = length;
}

// Whether the failure is written at the member's name (else at its width
// or first bound).
bool at_name(Failure failure, const MemberDeclaration& member) {
  switch (failure) {
    case Failure::alignas_too_weak:
    case Failure::alignas_too_strong:
    case Failure::record_too_large:
    case Failure::nested_too_deep:
      return member.name.length != 0;
    case Failure::none:
    case Failure::bit_field_too_wide:
    case Failure::array_too_large:
    case Failure::bit_number_too_large:
      break;
  }
  return false;
}

// The type's alignment (or, for a bit-field, its bits) on the machines: the
// one figure they share, or 0 where they differ.
std::uint64_t shared_figure(const Declaration& declaration, const Layouts& layouts,
                            const MemberDeclaration& member, MachineSet machines, bool bits) {
  std::uint64_t figure = 0;
  for (std::size_t i = 0; i < machine_count; ++i) {
    const auto machine = static_cast<Machine>(i);
    if ((machines & machine_bit(machine)) == 0) {
      continue;
    }
    std::uint64_t value = 0;
    if (member.kind == TypeKind::record) {
      value = member.record < declaration.record_count ? layouts[i].records[member.record].alignment
                                                       : 0;
    } else {
      const TypeLayout type = type_layout(machine, member.kind);
      value = bits ? type.size * 8U : type.type_alignment;
    }
    if (figure != 0 && figure != value) {
      return 0;
    }
    figure = value;
  }
  return figure;
}

DeclarationError describe(const Declaration& declaration, const Layouts& layouts,
                          const MachineFailure& failure, MachineSet machines) {
  DeclarationError error;
  const MemberDeclaration& member = declaration.members[failure.member];
  if (at_name(failure.failure, member)) {
    error.position = member.name_position;
    copy_token(error, text_of(declaration, member.name));
  } else {
    error.position = member.position;
    copy_token(error, text_of(declaration, member.size_token));
  }
  Reason reason{error.reason};
  const std::string_view type = text_of(declaration, member.type);
  switch (failure.failure) {
    case Failure::bit_field_too_wide: {
      append(reason, "wider than ");
      append(reason, type);
      const std::uint64_t bits = shared_figure(declaration, layouts, member, machines, true);
      if (bits != 0) {
        append(reason, "'s ");
        append_number(reason, bits);
        append(reason, " bits");
      }
      append(reason, " on ");
      append_machines(reason, machines);
      if (machines == every_machine) {
        // C++ lets a bit-field be wider than its type, the extra bits
        // padding, but the compilers do not place those bits alike.
        append(reason, " (C++ takes it, but the compilers lay it out differently)");
      }
      break;
    }
    case Failure::alignas_too_weak: {
      append(reason, "alignas(");
      append_number(reason, member.alignas_value);
      append(reason, ") is weaker than ");
      append(reason, type);
      append(reason, "'s alignment");
      const std::uint64_t alignment = shared_figure(declaration, layouts, member, machines, false);
      if (alignment != 0) {
        append(reason, " of ");
        append_number(reason, alignment);
      }
      append(reason, " on ");
      append_machines(reason, machines);
      break;
    }
    case Failure::alignas_too_strong:
      append(reason, "alignas(");
      append_number(reason, member.alignas_value);
      append(reason, ") is more than the compiler takes on ");
      append_machines(reason, machines);
      break;
    case Failure::array_too_large:
      append(reason, "the array is larger than an object can be on ");
      append_machines(reason, machines);
      break;
    case Failure::record_too_large:
      append(reason, "the record grows larger than an object can be on ");
      append_machines(reason, machines);
      break;
    case Failure::bit_number_too_large:
      append(reason, "the bit-field's bit number is past 2^64 - 1 on ");
      append_machines(reason, machines);
      break;
    case Failure::nested_too_deep:
      append(reason, "records nest deeper than recordview takes");
      break;
    case Failure::none:
      break;
  }
  return error;
}

bool earlier(const SourcePosition& a, const SourcePosition& b) {
  return a.line != b.line ? a.line < b.line : a.column < b.column;
}

}  // namespace

std::optional<DeclarationError> lay_out(const Declaration& declaration, Layouts& layouts) {
  std::array<std::optional<MachineFailure>, machine_count> failures;
  std::optional<std::size_t> first;
  SourcePosition first_position;
  for (std::size_t i = 0; i < machine_count; ++i) {
    failures[i] = lay_out_machine(declaration, static_cast<Machine>(i), layouts[i]);
    if (!failures[i]) {
      continue;
    }
    const MemberDeclaration& member = declaration.members[failures[i]->member];
    const SourcePosition position =
        at_name(failures[i]->failure, member) ? member.name_position : member.position;
    if (!first || earlier(position, first_position)) {
      first = i;
      first_position = position;
    }
  }
  if (!first) {
    return std::nullopt;
  }
  const MachineFailure failure = *failures[*first];
  MachineSet machines = 0;
  for (std::size_t i = 0; i < machine_count; ++i) {
    if (failures[i] && failures[i]->failure == failure.failure &&
        failures[i]->member == failure.member) {
      machines = static_cast<MachineSet>(machines | machine_bit(static_cast<Machine>(i)));
    }
  }
  return describe(declaration, layouts, failure, machines);
}

Cell row_cell(const Declaration& declaration, const MachineLayout& layout, const Row& row) {
  std::uint64_t base = 0;
  for (std::size_t level = 0; level < row.depth && level < max_nesting; ++level) {
    base += layout.members[row.path[level]].offset;
  }
  const MemberDeclaration& member = declaration.members[row.member];
  const MemberPlacement& placement = layout.members[row.member];
  Cell cell;
  cell.offset = base + placement.offset;
  cell.size = placement.size;
  if (member.bit_width > 0) {
    cell.is_bit_field = true;
    cell.bit_width = static_cast<std::uint32_t>(member.bit_width);
    cell.least_bit = base * 8U + placement.least_bit;
  }
  return cell;
}

void find_holes(const Declaration& declaration, const MachineLayout& layout, const Rows& rows,
                Holes& holes) {
  // The rows' byte ranges, by their first byte. The rows come nearly in that
  // order already (a union's all start at 0), so each is put in its place as
  // it comes; only the first count are ever written or read.
  struct Range {
    std::uint64_t start;
    std::uint64_t end;
  };
  std::array<Range, max_rows> ranges;
  std::size_t count = 0;
  for (std::size_t i = 0; i < rows.count && i < max_rows; ++i) {
    const Cell cell = row_cell(declaration, layout, rows.rows[i]);
    if (cell.size == 0) {
      continue;
    }
    std::size_t place = count;
    while (place > 0 && ranges[place - 1].start > cell.offset) {
      ranges[place] = ranges[place - 1];
      --place;
    }
    ranges[place] = {cell.offset, cell.offset + cell.size};
    ++count;
  }
  holes.count = 0;
  holes.padding = 0;
  const std::uint64_t size = layout.records[0].size;
  std::uint64_t covered = 0;
  const auto add_hole = [&holes](std::uint64_t start, std::uint64_t end) {
    if (holes.count < max_holes) {
      holes.holes[holes.count++] = {start, end - start};
    }
    holes.padding += end - start;
  };
  for (std::size_t i = 0; i < count; ++i) {
    if (ranges[i].start > covered) {
      add_hole(covered, std::min(ranges[i].start, size));
    }
    covered = std::max(covered, ranges[i].end);
    if (covered >= size) {
      break;
    }
  }
  if (covered < size) {
    add_hole(covered, size);
  }
}
