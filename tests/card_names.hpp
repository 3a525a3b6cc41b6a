#pragma once

#include "deck.hpp"

// The same name tables as deckdeal's, for tests that build decks of their own.
inline constexpr FaceNames test_face_names = {"Ace",  "Deuce", "Three", "Four", "Five",
                                              "Six",  "Seven", "Eight", "Nine", "Ten",
                                              "Jack", "Queen", "King"};
inline constexpr SuitNames test_suit_names = {"Hearts", "Diamonds", "Clubs", "Spades"};
