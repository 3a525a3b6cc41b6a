#pragma once

#include <cstdint>

#include "declaration.hpp"
#include "layout_table.hpp"
#include "machines.hpp"
#include "record_layout.hpp"

// The outer record's members in the order that --reorder proposes: of the
// candidates (the members sorted by the largest alignment over the ten
// machines, then by each machine's own alignments: largest first, the
// declared order kept among equals, a run of adjacent bit-fields moved as one)
// the one whose sizes over the ten add up to the least, of those that are on
// no machine larger than the declared order. The declared order is one of
// them, so there always is one. reordered gets the declaration in that order
// and reordered_layouts its layouts. Returns whether it is smaller than the
// declared order on some machine.
bool reorder_members(const Declaration& declared, const Layouts& declared_layouts,
                     Declaration& reordered, Layouts& reordered_layouts);

// The declaration, in the order of its members, as one line that recordview
// reads back: "struct Name { ...; };", or only the members where the outer
// record has no name. Each declarator is a member declaration of its own
// ("int a, *p;" is written "int a; int* p;"), and a named nested record is
// defined where it is first used, then only named.
void write_declaration_line(const Declaration& declaration, TextWriter writer);
