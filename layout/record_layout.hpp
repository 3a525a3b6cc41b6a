#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "declaration.hpp"
#include "machines.hpp"

// Where one member lies in the record that holds it, on one machine.
struct MemberPlacement {
  // Its first byte, from the record's start.
  std::uint64_t offset = 0;
  // The bytes it spans: a bit-field's, from its lowest-addressed byte to its
  // highest; an array's, all its elements.
  std::uint64_t size = 0;
  // A bit-field's least significant bit, numbered over the record's storage
  // in address order: bit 0 is the least significant bit of byte 0, bit 8
  // that of byte 1. Unused for other members.
  std::uint64_t least_bit = 0;
};

// Zero until laid out, so that layouts in static storage cost nothing until
// written.
struct RecordSize {
  std::uint64_t size = 0;
  std::uint64_t alignment = 0;
};

// Every record of one declaration laid out on one machine.
struct MachineLayout {
  std::array<MemberPlacement, max_members> members;
  std::array<RecordSize, max_records> records;
};

using Layouts = std::array<MachineLayout, machine_count>;

// Lays out every record on every machine, as each machine's compiler does.
// Returns nothing on success, else the error: a record or an array past some
// machine's largest object, naming those machines; a bit-field wider than its
// type there.
std::optional<DeclarationError> lay_out(const Declaration& declaration, Layouts& layouts);

// One row's cell on one machine, from the outer record's start: the offset
// (the first byte), the bytes spanned, and, for a bit-field, its least
// significant bit in the numbering above (counted from the outer record's
// byte 0).
struct Cell {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  bool is_bit_field = false;
  std::uint32_t bit_width = 0;
  std::uint64_t least_bit = 0;
};

Cell row_cell(const Declaration& declaration, const MachineLayout& layout, const Row& row);

// A run of bytes of the outer record that no row covers.
struct Hole {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

inline constexpr std::size_t max_holes = max_rows + 1;

struct Holes {
  std::array<Hole, max_holes> holes;
  std::size_t count = 0;
  // Their bytes together: the table's padding row.
  std::uint64_t padding = 0;
};

// The outer record's holes on one machine, in address order: the bytes that
// belong to no row's member (a byte that holds any bit of a bit-field belongs
// to it). A nested record's own holes are holes of the outer one; an array of
// records covers all its bytes.
void find_holes(const Declaration& declaration, const MachineLayout& layout, const Rows& rows,
                Holes& holes);
