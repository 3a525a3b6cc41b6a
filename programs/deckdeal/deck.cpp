#include "deck.hpp"

#include <cstdio>
#include <cstdlib>

void build_deck(std::span<PlayingCard, deck_size> deck, const FaceNames& faces,
                const SuitNames& suits) {
  for (std::size_t position = 0; position < deck_size; ++position) {
    deck[position].face = faces[position % face_count];
    deck[position].suit = suits[position / face_count];
  }
}

int draw_from_c_library() { return std::rand(); }

PositionTable shuffle_position_probabilities() {
  constexpr double uniform = 1.0 / static_cast<double>(deck_size);
  PositionTable table{};
  for (std::size_t card = 0; card < deck_size; ++card) {
    std::array<double, deck_size>& where = table[card];
    where[card] = 1.0;
    // At step i, position i takes the card from a partner drawn from all
    // 52, so whatever stood anywhere comes there with 1/52 of its chance;
    // any other position j keeps its card unless j is the partner, when it
    // takes the card that stood at i.
    for (std::size_t step = 0; step < deck_size; ++step) {
      const double at_step = where[step];
      for (std::size_t position = 0; position < deck_size; ++position) {
        where[position] =
            position == step ? uniform : (1.0 - uniform) * where[position] + uniform * at_step;
      }
    }
  }
  return table;
}

void write_position_table(const PositionTable& table) {
  for (const auto& row : table) {
    for (std::size_t position = 0; position < deck_size; ++position) {
      std::printf(position == 0 ? "%.12g" : ",%.12g", row[position]);
    }
    std::putchar('\n');
  }
}

void deal_deck(std::span<const PlayingCard, deck_size> deck) {
  for (std::size_t position = 0; position < deck_size; ++position) {
    const char separator = (position + 1) % 2 != 0 ? '\t' : '\n';
    std::printf("%5s of %-8s%c", deck[position].face, deck[position].suit, separator);
  }
}
