"""deckdeal's deal: its shape, and the shuffle it comes from."""

import unittest

from end_to_end.common import (GOLDEN_DIR, c_library_time, deal_sample, every_card, run)


class DeckdealShape(unittest.TestCase):
    """deckdeal deals each card once, two to a line."""

    def test_deal_has_every_card_once_two_to_a_line(self):
        result = run("deckdeal")
        self.assertEqual(result.stderr, b"")
        self.assertEqual(result.returncode, 0)
        text = result.stdout.decode("ascii")
        self.assertEqual(text.count("\t"), 26)
        lines = text.split("\n")
        self.assertEqual(lines.pop(), "", "the deal must end with a newline")
        self.assertEqual(len(lines), 26)
        dealt = []
        for line in lines:
            self.assertEqual(len(line), 35, repr(line))
            self.assertEqual(line[17], "\t", repr(line))
            dealt += [line[:17], line[18:]]
        self.assertCountEqual(dealt, every_card())


class DeckdealShuffle(unittest.TestCase):
    """deckdeal's deal is the filled deck shuffled after seeding from the clock."""

    def test_unshuffled_deck_deals_in_filling_order(self):
        expected = (GOLDEN_DIR / "deckdeal_unshuffled.txt").read_bytes()
        self.assertEqual(deal_sample(), expected)

    def test_deal_is_the_shuffle_seeded_by_the_clock(self):
        before = c_library_time()
        result = run("deckdeal")
        after = c_library_time()
        self.assertEqual(result.returncode, 0)
        seeds = range(before, after + 1)
        self.assertIn(result.stdout, [deal_sample(str(seed)) for seed in seeds])
