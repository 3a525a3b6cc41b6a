#include <cstdio>

#include "output_check.hpp"
#include "playing_card.hpp"

int main() {
  PlayingCard card{};
  card.face = "Ace";
  card.suit = "Spades";
  const PlayingCard* const card_pointer = &card;

  // One record reached three ways: by name, through the pointer, and through
  // the dereferenced pointer.
  std::printf("%s%s%s\n%s%s%s\n%s%s%s\n", card.face, " of ", card.suit, card_pointer->face, " of ",
              card_pointer->suit, (*card_pointer).face, " of ", (*card_pointer).suit);

  return finish_output("cardaccess");
}
