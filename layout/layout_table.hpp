#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "declaration.hpp"
#include "machines.hpp"
#include "record_layout.hpp"

// Where a view's text goes: standard output in the program (write_text), a
// string in the tests.
using TextWriter = void (*)(const char* text, std::size_t length);

// Text gathered in pieces and handed to the writer whenever the buffer fills
// and at the end, so that a line of any length (a label is never cut) costs
// a few calls.
struct TextOutput {
  explicit TextOutput(TextWriter text_writer) : writer(text_writer) {}

  TextWriter writer;
  // Not cleared: only what put wrote is ever handed on, and clearing it
  // would cost more than writing a whole table.
  std::array<char, 4096> buffer;
  std::size_t length = 0;
};

void put(TextOutput& output, char c);
void put(TextOutput& output, std::string_view text);
void put_number(TextOutput& output, std::uint64_t value);
// The text right-aligned in width columns.
void put_right(TextOutput& output, std::string_view text, std::size_t width);
void put_blanks(TextOutput& output, std::size_t count);
void flush(TextOutput& output);

// The table of the record on the ten machines: a first line with its title
// and the machines' names, a line for each row (the offsets, or @N for a
// bit-field's least significant bit), then sizeof, alignof and padding. The
// first column is as wide as its longest entry and two blanks; each other is
// right-aligned to its name or its widest cell, two blanks apart.
void write_record_table(const Declaration& declaration, const Rows& rows, const Layouts& layouts,
                        TextWriter writer);

// The record on one machine: a line with its sizeof, alignof and padding,
// then a line for each row and each hole, in the order of their offsets:
// the offset, the size (a bit-field's bits and least significant bit, "3 bits
// @4"), and the member's label, "(padding)" or "(padding at the end)".
void write_machine_detail(const Declaration& declaration, const Rows& rows,
                          const MachineLayout& layout, Machine machine, TextWriter writer);

// The fundamental types on the ten machines: each one's size/alignment, what
// plain char is, and the data model.
void write_types_table(TextWriter writer);
