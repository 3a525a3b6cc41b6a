#include <stdlib.h>
#include <time.h>

#include "common.h"

struct playing_card {
  const char* face;
  const char* suit;
};

int main(void) {
  static const char* const faces[13] = {"Ace",   "Deuce", "Three", "Four", "Five",  "Six", "Seven",
                                        "Eight", "Nine",  "Ten",   "Jack", "Queen", "King"};
  static const char* const suits[4] = {"Hearts", "Diamonds", "Clubs", "Spades"};
  struct playing_card deck[52];

  srand((unsigned)time(NULL));
  for (int i = 0; i < 52; ++i) {
    deck[i].face = faces[i % 13];
    deck[i].suit = suits[i / 13];
  }
  for (int i = 0; i < 52; ++i) {
    const int j = rand() % 52;
    const struct playing_card kept = deck[i];
    deck[i] = deck[j];
    deck[j] = kept;
  }
  for (int i = 0; i < 52; ++i) {
    printf("%5s of %-8s%c", deck[i].face, deck[i].suit, (i + 1) % 2 != 0 ? '\t' : '\n');
  }
  return finish_output("deckdeal");
}
