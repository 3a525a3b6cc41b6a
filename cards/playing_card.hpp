#pragma once

// One card. It owns neither text: both refer to constants that live for the
// whole run, so a card is copied and swapped whole, both fields together.
struct PlayingCard {
  const char* face;
  const char* suit;
};
