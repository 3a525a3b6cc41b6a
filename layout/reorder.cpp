#include "reorder.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// What moves as one: a member, or a run of adjacent bit-fields, which may
// share a storage unit and so stay together. start and count index the outer
// record's slice of member_order.
struct Unit {
  std::size_t start = 0;
  std::size_t count = 0;
};

struct Units {
  std::array<Unit, max_members> units;
  std::size_t count = 0;
};

// The record's member at place i of its declared order.
const MemberDeclaration& member_at(const Declaration& declaration, const RecordDeclaration& record,
                                   std::size_t i) {
  return declaration.members[declaration.member_order[record.first + i]];
}

void list_units(const Declaration& declaration, Units& units) {
  const RecordDeclaration& outer = declaration.records[0];
  units.count = 0;
  for (std::size_t i = 0; i < outer.count; ++i) {
    // A bit-field joins the unit before where that ends in one.
    const bool joins = units.count != 0 && member_at(declaration, outer, i).bit_width >= 0 &&
                       member_at(declaration, outer, i - 1).bit_width >= 0;
    if (joins) {
      ++units.units[units.count - 1].count;
    } else {
      units.units[units.count] = {.start = i, .count = 1};
      ++units.count;
    }
  }
}

// Where the machine's records place the member: its type's alignment, or its
// nested record's, or its alignas where that is larger.
std::uint64_t member_alignment(const Layouts& layouts, const MemberDeclaration& member,
                               std::size_t machine) {
  const std::uint64_t natural =
      member.kind == TypeKind::record
          ? layouts[machine].records[member.record].alignment
          : type_layout(static_cast<Machine>(machine), member.kind).member_alignment;
  return std::max(natural, member.alignas_value);
}

std::uint64_t unit_alignment(const Declaration& declaration, const Layouts& layouts,
                             const Unit& unit, std::size_t machine) {
  const RecordDeclaration& outer = declaration.records[0];
  std::uint64_t alignment = 1;
  for (std::size_t i = 0; i < unit.count; ++i) {
    const MemberDeclaration& member = member_at(declaration, outer, unit.start + i);
    alignment = std::max(alignment, member_alignment(layouts, member, machine));
  }
  return alignment;
}

// The candidate's keys: one machine's alignments, or (machine_count) the
// largest over the ten.
void candidate_keys(const Declaration& declaration, const Layouts& layouts, const Units& units,
                    std::size_t candidate, std::array<std::uint64_t, max_members>& keys) {
  for (std::size_t u = 0; u < units.count; ++u) {
    if (candidate < machine_count) {
      keys[u] = unit_alignment(declaration, layouts, units.units[u], candidate);
    } else {
      keys[u] = 0;
      for (std::size_t m = 0; m < machine_count; ++m) {
        keys[u] = std::max(keys[u], unit_alignment(declaration, layouts, units.units[u], m));
      }
    }
  }
}

// The units by key, largest first; an insertion sort, which keeps equals in
// their declared order and needs no memory of the C++ library's.
void sort_units(const std::array<std::uint64_t, max_members>& keys, std::size_t count,
                std::array<std::uint16_t, max_members>& sorted) {
  for (std::size_t u = 0; u < count; ++u) {
    std::size_t place = u;
    while (place > 0 && keys[sorted[place - 1]] < keys[u]) {
      sorted[place] = sorted[place - 1];
      --place;
    }
    sorted[place] = static_cast<std::uint16_t>(u);
  }
}

// Sets the outer record's slice of into to the declared one's units in the
// sorted order.
void set_order(const Declaration& declared, const Units& units,
               const std::array<std::uint16_t, max_members>& sorted, Declaration& into) {
  const RecordDeclaration& outer = declared.records[0];
  std::size_t next = outer.first;
  for (std::size_t u = 0; u < units.count; ++u) {
    const Unit& unit = units.units[sorted[u]];
    for (std::size_t i = 0; i < unit.count; ++i) {
      into.member_order[next] = declared.member_order[outer.first + unit.start + i];
      ++next;
    }
  }
}

using Sizes = std::array<std::uint64_t, machine_count>;

Sizes sizes_of(const Layouts& layouts) {
  Sizes sizes{};
  for (std::size_t m = 0; m < machine_count; ++m) {
    sizes[m] = layouts[m].records[0].size;
  }
  return sizes;
}

// The bytes that the candidate saves over the ten machines together, or
// nothing where it is larger on any. A sum past 2^64 stops there.
bool saving(const Sizes& declared, const Layouts& candidate, std::uint64_t& saved) {
  saved = 0;
  for (std::size_t m = 0; m < machine_count; ++m) {
    const std::uint64_t before = declared[m];
    const std::uint64_t after = candidate[m].records[0].size;
    if (after > before) {
      return false;
    }
    saved = before - after > UINT64_MAX - saved ? UINT64_MAX : saved + (before - after);
  }
  return true;
}

}  // namespace

bool reorder_members(const Declaration& declared, const Layouts& declared_layouts,
                     Declaration& reordered, Layouts& reordered_layouts) {
  static Units units;
  static std::array<std::uint64_t, max_members> keys;
  static std::array<std::uint16_t, max_members> sorted;
  static std::array<std::uint16_t, max_members> best;
  list_units(declared, units);
  reordered = declared;
  const Sizes declared_sizes = sizes_of(declared_layouts);

  // The declared order saves nothing: a candidate must save a byte to be
  // taken, and of equals the first is, the largest alignments' order, then
  // the machines' in the table's order.
  std::uint64_t best_saving = 0;
  bool found = false;
  for (std::size_t k = 0; k <= machine_count; ++k) {
    const std::size_t candidate = k == 0 ? machine_count : k - 1;
    candidate_keys(declared, declared_layouts, units, candidate, keys);
    sort_units(keys, units.count, sorted);
    set_order(declared, units, sorted, reordered);
    std::uint64_t saved = 0;
    if (!lay_out(reordered, reordered_layouts) &&
        saving(declared_sizes, reordered_layouts, saved) && saved > best_saving) {
      best_saving = saved;
      best = sorted;
      found = true;
    }
  }
  if (!found) {
    reordered = declared;
    reordered_layouts = declared_layouts;
    return false;
  }
  set_order(declared, units, best, reordered);
  static_cast<void>(lay_out(reordered, reordered_layouts));
  return true;
}

namespace {

bool has_name(const Declaration& declaration, const RecordDeclaration& record) {
  return text_of(declaration, record.title).find(' ') != std::string_view::npos;
}

void put_members(TextOutput& output, const Declaration& declaration,
                 const RecordDeclaration& record, std::array<bool, max_records>& defined);

void put_member(TextOutput& output, const Declaration& declaration, const MemberDeclaration& member,
                std::array<bool, max_records>& defined) {
  if (member.alignas_value != 0) {
    put(output, "alignas(");
    put_number(output, member.alignas_value);
    put(output, ") ");
  }
  put(output, text_of(declaration, member.type));
  if (member.kind == TypeKind::record && !defined[member.record]) {
    const RecordDeclaration& record = declaration.records[member.record];
    // An unnamed one is defined each time: each definition is a type of its
    // own, with the same layout.
    defined[member.record] = has_name(declaration, record);
    put(output, " {");
    put_members(output, declaration, record, defined);
    put(output, " }");
  }
  const std::string_view name = text_of(declaration, member.name);
  if (!name.empty()) {
    put(output, ' ');
    put(output, name);
  }
  put(output, text_of(declaration, member.suffix));
  put(output, ';');
}

void put_members(TextOutput& output, const Declaration& declaration,
                 const RecordDeclaration& record, std::array<bool, max_records>& defined) {
  for (std::size_t i = 0; i < record.count; ++i) {
    put(output, ' ');
    put_member(output, declaration, member_at(declaration, record, i), defined);
  }
}

}  // namespace

void write_declaration_line(const Declaration& declaration, TextWriter writer) {
  static std::array<bool, max_records> defined;
  defined.fill(false);
  TextOutput output(writer);
  const RecordDeclaration& outer = declaration.records[0];
  if (has_name(declaration, outer)) {
    put(output, text_of(declaration, outer.title));
    put(output, " {");
    put_members(output, declaration, outer, defined);
    put(output, " };\n");
  } else {
    // Only the members: they make an unnamed struct, where an unnamed
    // definition alone would declare nothing.
    for (std::size_t i = 0; i < outer.count; ++i) {
      if (i != 0) {
        put(output, ' ');
      }
      put_member(output, declaration, member_at(declaration, outer, i), defined);
    }
    put(output, '\n');
  }
  flush(output);
}
