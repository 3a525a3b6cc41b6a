#include "deck.hpp"

#include <cstdlib>

#include "output.hpp"

void build_deck(std::span<PlayingCard, deck_size> deck, const FaceNames& faces,
                const SuitNames& suits) {
  for (std::size_t position = 0; position < deck_size; ++position) {
    deck[position].face = faces[position % face_count];
    deck[position].suit = suits[position / face_count];
  }
}

int draw_from_c_library() { return std::rand(); }

void deal_deck(std::span<const PlayingCard, deck_size> deck) {
  for (std::size_t position = 0; position < deck_size; ++position) {
    const char separator = (position + 1) % 2 != 0 ? '\t' : '\n';
    write_formatted("%5s of %-8s%c", deck[position].face, deck[position].suit, separator);
  }
}
