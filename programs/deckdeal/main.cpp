#include <array>
#include <cstdlib>
#include <ctime>

#include "deck.hpp"
#include "output_check.hpp"

int main() {
  const FaceNames face_names = {"Ace",   "Deuce", "Three", "Four", "Five",  "Six", "Seven",
                                "Eight", "Nine",  "Ten",   "Jack", "Queen", "King"};
  const SuitNames suit_names = {"Hearts", "Diamonds", "Clubs", "Spades"};

  // The only clock read and the only seeding; nothing is drawn before it.
  std::srand(static_cast<unsigned>(std::time(nullptr)));

  std::array<PlayingCard, deck_size> deck;  // every position is filled by build_deck
  build_deck(deck, face_names, suit_names);
  shuffle_deck(deck);
  deal_deck(deck);

  return finish_output("deckdeal");
}
