"""showbits --bit-functions: the line of the word's <bit> functions after each
bit line, against counts worked out here from Python's integers."""

import random
import subprocess
import unittest

from end_to_end.common import (NO_NUMBER, NOT_A_LITERAL, PROMPT, WRAPPER, lined_up, run,
                               run_each, word_row)

WIDTHS = (8, 16, 32, 64)

# Random words per width: every one natively; a few under an emulator or
# valgrind, where each run is slow to start.
RANDOM_WORDS = 3 if WRAPPER else 60


def bit_lines(values, width):
    """The bit lines of the values with no columns, lined up as one block."""
    return lined_up([word_row(value, width) for value in values], width).splitlines(True)


def functions_line(value, width):
    """What std::popcount and the rest return for value as a word of width
    bits, counted from its binary digits, as the line writes them."""
    largest = (1 << width) - 1
    inverted = ~value & largest

    def trailing_zeros(word):
        return width if word == 0 else (word & -word).bit_length() - 1

    ones = bin(value).count("1")
    # The smallest power of two at least value; past the word's top bit it
    # would not fit, and std::bit_ceil is undefined.
    ceiling = 1 if value <= 1 else 1 << (value - 1).bit_length()
    swapped = int.from_bytes(value.to_bytes(width // 8, "little"), "big")
    items = [f"popcount {ones}", f"countl_zero {width - value.bit_length()}",
             f"countl_one {width - inverted.bit_length()}",
             f"countr_zero {trailing_zeros(value)}", f"countr_one {trailing_zeros(inverted)}",
             f"bit_width {value.bit_length()}",
             f"has_single_bit {'true' if ones == 1 else 'false'}",
             f"bit_floor {(1 << value.bit_length()) >> 1}",
             f"bit_ceil {ceiling}" if ceiling <= largest else "bit_ceil undefined",
             f"byteswap 0x{swapped:0{width // 4}X}"]
    # Cut after a comma where the next item, with its own comma, would pass
    # 80 columns; each line indented by two blanks.
    lines = [[]]
    for item in items:
        candidate = "  " + ", ".join(lines[-1] + [item]) + ("" if item is items[-1] else ",")
        if lines[-1] and len(candidate) > 80:
            lines.append([])
        lines[-1].append(item)
    return ",\n".join("  " + ", ".join(line) for line in lines) + "\n"


def words(width):
    """0, 1, the top bit (the largest word whose bit_ceil fits), the one above
    it and all ones (the first and last whose bit_ceil does not), then random
    words of a fixed seed."""
    top = 1 << (width - 1)
    chosen = random.Random(2026 + width)
    return [0, 1, top, top + 1, (1 << width) - 1] + [
        chosen.getrandbits(width) for _ in range(RANDOM_WORDS)]


class ShowbitsBitFunctions(unittest.TestCase):
    """Each bit line of showbits --bit-functions is followed by its word's
    functions line; refused numbers get neither."""

    maxDiff = None

    def test_each_word_is_followed_by_its_functions_at_every_width(self):
        # One run per width with all its words; 32 bits as the default width.
        argument_lists = [["--bit-functions"] + ([] if width == 32 else [f"--width={width}"])
                          + [str(value) for value in words(width)] for width in WIDTHS]
        for width, result in zip(WIDTHS, run_each("showbits", argument_lists)):
            with self.subTest(width=width):
                expected = "".join(line + functions_line(value, width) for value, line in
                                   zip(words(width), bit_lines(words(width), width)))
                self.assertEqual(result.stdout, expected.encode())
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)
                # Whatever the model says, the functions' lines fit a terminal.
                function_lines = [line for line in result.stdout.decode().splitlines()
                                  if line.startswith("  ") and line[2].isalpha()]
                self.assertLessEqual(max(len(line) for line in function_lines), 80)

    def test_number_from_standard_input(self):
        cases = [
            # (arguments, standard input, the value shown, its width)
            (["--bit"], b"40\n", 40, 32),
            (["--width=8", "--bit-functions"], b"-127\n", 129, 8),
            (["--bit-functions", "--width=64"], b"  18446744073709551615", (1 << 64) - 1, 64),
        ]
        for arguments, stdin, value, width in cases:
            with self.subTest(arguments=arguments, stdin=stdin):
                result = run("showbits", arguments, stdin=stdin)
                self.assertEqual(result.stdout,
                                 PROMPT + (bit_lines([value], width)[0]
                                           + functions_line(value, width)).encode())
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)

    def test_refused_input_gets_no_functions_line(self):
        for arguments, stdin, message in (
                (["--bit-functions"], b"abc\n", NO_NUMBER),
                (["--bit-functions", "--width=8"], b"256\n",
                 b"showbits: number out of range (0 to 255)\n")):
            with self.subTest(arguments=arguments, stdin=stdin):
                result = run("showbits", arguments, stdin=stdin)
                self.assertEqual(result.stdout, PROMPT)
                self.assertEqual(result.stderr, message)
                self.assertEqual(result.returncode, 1)

    def test_columns_stay_on_the_bit_line(self):
        cases = [
            # The option after the operand, as getopt_long takes it.
            (["--width=16", "--signed", "--octal", "--hex", "0x8001", "--bit-functions"],
             "  32769 = 10000000 00000001 0x8001 0100001 -32767\n", 0x8001, 16),
            (["--bit-functions", "--width=64", "--hex", "--", "-0x100"],
             "18446744073709551360 = " + "11111111 " * 7 + "00000000 0xFFFFFFFFFFFFFF00\n",
             (1 << 64) - 0x100, 64),
        ]
        for arguments, line, value, width in cases:
            with self.subTest(arguments=arguments):
                result = run("showbits", arguments)
                self.assertEqual(result.stdout, (line + functions_line(value, width)).encode())
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)

    def test_refused_operand_gets_only_its_message(self):
        # One stream for both, as on a terminal: each line stands where it
        # was written.
        result = run("showbits", ["--bit-functions", "--width=8", "1", "12x", "256", "0x80"],
                     stderr=subprocess.STDOUT)
        one, top_bit = bit_lines([1, 0x80], 8)
        expected = (one + functions_line(1, 8) + f"showbits: '12x' {NOT_A_LITERAL}\n"
                    + "showbits: '256' is out of range (0 to 255)\n"
                    + top_bit + functions_line(0x80, 8))
        self.assertEqual(result.stdout, expected.encode())
        self.assertEqual(result.returncode, 1)
