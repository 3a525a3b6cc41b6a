// Deals a deck the way deckdeal does, but from a given start: with no argument
// the deck as build_deck leaves it, with a seed the deck shuffled after
// std::srand(seed). The tests compare deckdeal's output with these deals.
#include <cstdlib>

#include "deck.hpp"

int main(int argc, char** argv) {
  Deck deck{};
  build_deck(deck, face_names, suit_names);
  if (argc > 1) {
    std::srand(static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)));
    shuffle_deck(deck);
  }
  deal_deck(deck);
  return 0;
}
