#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "playing_card.hpp"

constexpr std::size_t face_count = 13;
constexpr std::size_t suit_count = 4;
constexpr std::size_t deck_size = 52;

using FaceNames = std::array<const char*, face_count>;
using SuitNames = std::array<const char*, suit_count>;

// The names a deck is built from, in table order. Every card refers to these
// texts, never to copies.
inline constexpr FaceNames face_names = {"Ace",   "Deuce", "Three", "Four", "Five",  "Six", "Seven",
                                         "Eight", "Nine",  "Ten",   "Jack", "Queen", "King"};
inline constexpr SuitNames suit_names = {"Hearts", "Diamonds", "Clubs", "Spades"};

// The 52 cards themselves; the routines below work on a span of them.
using Deck = std::array<PlayingCard, deck_size>;

// Fills position i with face i mod 13 of suit i div 13: Ace to King of each
// suit in table order, suit after suit.
void build_deck(std::span<PlayingCard, deck_size> deck, const FaceNames& faces,
                const SuitNames& suits);

// One draw of the C library generator (std::rand), which must be seeded first.
int draw_from_c_library();

// One pass over positions 0 to 51: each swaps whole records with the partner
// draw() % 52, drawn from the whole deck every time, so exactly 52 draws are
// made. draw must return non-negative values, as std::rand does.
template <typename Draw>
void shuffle_deck(std::span<PlayingCard, deck_size> deck, Draw&& draw) {
  for (std::size_t position = 0; position < deck_size; ++position) {
    const auto partner = static_cast<std::size_t>(draw() % static_cast<int>(deck_size));
    const PlayingCard kept = deck[position];
    deck[position] = deck[partner];
    deck[partner] = kept;
  }
}

inline void shuffle_deck(std::span<PlayingCard, deck_size> deck) {
  shuffle_deck(deck, draw_from_c_library);
}

// Writes the deck two cards to a line, each as "%5s of %-8s" followed by a tab
// after an odd-numbered card and a newline after an even-numbered one.
void deal_deck(std::span<const PlayingCard, deck_size> deck);
