#include "common.h"

struct playing_card {
  const char* face;
  const char* suit;
};

int main(void) {
  struct playing_card card;
  card.face = "Ace";
  card.suit = "Spades";
  const struct playing_card* const card_pointer = &card;
  printf("%s%s%s\n%s%s%s\n%s%s%s\n", card.face, " of ", card.suit, card_pointer->face, " of ",
         card_pointer->suit, (*card_pointer).face, " of ", (*card_pointer).suit);
  return finish_output("cardaccess");
}
