#!/usr/bin/env python3
"""Renders the bias of deckdeal's shuffle as a picture.

Usage: docs/shuffle_bias.py [DECKDEAL] [OUTPUT]

DECKDEAL (build/release/bin/deckdeal by default) writes the exact table of
P(card from position i ends at position j) for its swap-with-any pass
(deckdeal --bias). Beside it stands the same table for the shrinking-range
shuffle, whose partner is drawn only from the positions not yet visited,
worked out here the same way. Each map shows the chance as a ratio to 1/52,
so that a fair shuffle is one flat colour. OUTPUT is docs/shuffle_bias.png by
default. Needs matplotlib (Debian: python3-matplotlib).
"""

import pathlib
import subprocess
import sys

import matplotlib

matplotlib.use("Agg")  # no display needed
import matplotlib.pyplot as plt  # noqa: E402 (after the backend is chosen)

HERE = pathlib.Path(__file__).resolve().parent
CARDS = 52


def swap_with_any_table(deckdeal):
    text = subprocess.run([str(deckdeal), "--bias"], capture_output=True, text=True,
                          check=True).stdout
    table = [[float(value) for value in line.split(",")] for line in text.splitlines()]
    if len(table) != CARDS or any(len(row) != CARDS for row in table):
        sys.exit(f"{deckdeal} --bias did not write 52 rows of 52 values")
    return table


def shrinking_range_table():
    """At step i the partner is uniform over positions i to 51."""
    table = []
    for card in range(CARDS):
        where = [0.0] * CARDS
        where[card] = 1.0
        for step in range(CARDS):
            choices = CARDS - step
            at_step = where[step]
            moved = [where[partner] / choices for partner in range(step, CARDS)]
            where[step] = sum(moved)
            for partner in range(step + 1, CARDS):
                where[partner] = where[partner] * (choices - 1) / choices + at_step / choices
        table.append(where)
    return table


def main():
    deckdeal = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else (
        HERE.parent / "build" / "release" / "bin" / "deckdeal")
    output = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else HERE / "shuffle_bias.png"
    tables = [("deckdeal: partner from the whole deck", swap_with_any_table(deckdeal)),
              ("shrinking range: partner from positions i to 51", shrinking_range_table())]
    ratios = [[[value * CARDS for value in row] for row in table] for _, table in tables]
    low = min(value for table in ratios for row in table for value in row)
    high = max(value for table in ratios for row in table for value in row)

    figure, axes = plt.subplots(1, 2, figsize=(11, 5.5), constrained_layout=True)
    for axis, (title, _), ratio in zip(axes, tables, ratios):
        image = axis.imshow(ratio, cmap="viridis", vmin=low, vmax=high, origin="upper")
        axis.set_title(title, fontsize=11)
        axis.set_xlabel("position after the shuffle (j)")
        axis.set_ylabel("position before the shuffle (i)")
    colour_bar = figure.colorbar(image, ax=axes, shrink=0.85)
    colour_bar.set_label("P(i ends at j) ÷ 1/52")
    figure.suptitle("Where each card ends: 1 is fair", fontsize=13)
    figure.savefig(output, dpi=80)
    print(f"wrote {output} (ratios from {low:.3f} to {high:.3f})")


if __name__ == "__main__":
    main()
