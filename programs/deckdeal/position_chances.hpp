#pragma once

#include <array>
#include <cstddef>

#include "deck.hpp"

// One chance as text, as printf's "%.12g" writes a number, with its
// terminating zero: at most "0.0" and 12 digits here.
using ChanceText = std::array<char, 20>;

// For the card at position card before shuffle_deck, the probability that it
// stands at each position after it, each partner taken as uniform over the
// whole deck. Each is the exact value correctly rounded to 12 significant
// digits (ties to even), written as "%.12g" writes a number: no trailing
// zeros, and fixed notation, since every chance of the pass lies above 0.01.
std::array<ChanceText, deck_size> position_chances(std::size_t card);

// Writes the whole table as CSV: 52 lines, one for each position before the
// shuffle, of 52 values, one for each position after it.
void write_position_table();
