#include <cstdio>

#include "command_line.hpp"
#include "output.hpp"
#include "playing_card.hpp"

int main(int argc, char** argv) {
  const ProgramHelp help = {
      .name = "cardaccess",
      .description =
          "Set up one playing-card record, the Ace of Spades, and print it three times:\n"
          "through the record itself, through a pointer to it, and through the\n"
          "dereferenced pointer.\n",
  };
  if (const int status = handle_command_line(argc, argv, help).status; status != run_program) {
    return status;
  }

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
