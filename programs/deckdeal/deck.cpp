#include "deck.hpp"

#include <cstdio>
#include <cstdlib>

void build_deck(Deck deck, const FaceNames& face_names, const SuitNames& suit_names) {
  for (std::size_t position = 0; position < deck_size; ++position) {
    deck[position].face = face_names[position % face_count];
    deck[position].suit = suit_names[position / face_count];
  }
}

int draw_from_c_library() { return std::rand(); }

void deal_deck(std::span<const PlayingCard, deck_size> deck) {
  for (std::size_t position = 0; position < deck_size; ++position) {
    const char separator = (position + 1) % 2 != 0 ? '\t' : '\n';
    std::printf("%5s of %-8s%c", deck[position].face, deck[position].suit, separator);
  }
}
