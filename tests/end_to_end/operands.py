"""The bit programs on the user's own values, in other views and widths."""

import random
import subprocess
import unittest

from end_to_end.common import (GOLDEN_DIR, NOT_A_LITERAL, PROMPT, WRAPPER, bit_line, bits,
                               int_row, lined_up, run, run_all, run_each, word_row)


# (arguments, standard output)
SHOWBITS_OPERANDS = [
    (["42"], "     42 = " + bits("00000000", "00000000", "00000000", "00101010")),
    (["0X2a"], "     42 = " + bits("00000000", "00000000", "00000000", "00101010")),
    (["+0b0010'1010"], "     42 = " + bits("00000000", "00000000", "00000000", "00101010")),
    (["1'000'000"], "1000000 = " + bits("00000000", "00001111", "01000010", "01000000")),
    (["0"], "      0 = " + bits("00000000", "00000000", "00000000", "00000000")),
    (["-0x10"], "4294967280 = " + bits("11111111", "11111111", "11111111", "11110000")),
    # Any digit after a minus sign makes an operand, the last one too.
    (["-9"], "4294967287 = " + bits("11111111", "11111111", "11111111", "11110111")),
    (["--", "-1"], "4294967295 = " + bits("11111111", "11111111", "11111111", "11111111")),
    (["42", "--hex"], "     42 = " + bits("00000000", "00000000", "00000000", "00101010")
     + "0x0000002A"),
    # The columns keep their order, whatever the options' order.
    (["--signed", "--octal", "--hex", "42"],
     "     42 = " + bits("00000000", "00000000", "00000000", "00101010") + "0x0000002A 052 42"),
    (["--octal", "0"], "      0 = " + bits("00000000", "00000000", "00000000", "00000000") + "0"),
    (["--signed", "2147483648"],
     "2147483648 = " + bits("10000000", "00000000", "00000000", "00000000") + "-2147483648"),
    (["--width=8", "--hex", "--signed", "--", "255"], "    255 = 11111111 0xFF -1"),
    (["--width=8", "--signed", "-128", "127"],
     "    128 = 10000000 -128\n    127 = 01111111  127"),
    (["--width=16", "--hex", "--signed", "0x8000"], "  32768 = 10000000 00000000 0x8000 -32768"),
    (["--width=64", "--signed", "-1"], "18446744073709551615 = " + bits(*["11111111"] * 8) + "-1"),
    (["--width=64", "--hex", "--octal", "0x8000'0000'0000'0000"],
     "9223372036854775808 = " + bits("10000000", *["00000000"] * 7)
     + "0x8000000000000000 01000000000000000000000"),
    (["--width=32", "7"], "      7 = " + bits("00000000", "00000000", "00000000", "00000111")),
    # A suffix narrows the literal's types and sets no width: that stays --width's.
    (["42u", "0xFFu", "1'000ULL"],
     "     42 = " + bits("00000000", "00000000", "00000000", "00101010") + "\n"
     "    255 = " + bits("00000000", "00000000", "00000000", "11111111") + "\n"
     "   1000 = " + bits("00000000", "00000000", "00000011", "11101000")),
    (["--width=8", "0xFFull", "-1Z"], "    255 = 11111111 \n    255 = 11111111 "),
]


# (arguments, the messages after "showbits: ", one per line)
SHOWBITS_OPERAND_REFUSALS = [
    (["12x"], [f"'12x' {NOT_A_LITERAL}"]),
    ([""], [f"'' {NOT_A_LITERAL}"]),
    (["-"], [f"'-' {NOT_A_LITERAL}"]),
    (["08"], [f"'08' {NOT_A_LITERAL}"]),
    (["0x"], [f"'0x' {NOT_A_LITERAL}"]),
    (["42uu"], [f"'42uu' {NOT_A_LITERAL}"]),
    (["42lL"], [f"'42lL' {NOT_A_LITERAL}"]),
    (["--width=8", "256u"], ["'256u' is out of range (0 to 255)"]),
    ([" 42"], [f"' 42' {NOT_A_LITERAL}"]),
    (["1'"], [f"'1'' {NOT_A_LITERAL}"]),
    (["0x'1"], [f"'0x'1' {NOT_A_LITERAL}"]),
    (["--", "--hex"], [f"'--hex' {NOT_A_LITERAL}"]),
    # Only the first -- ends the options; a second one is an operand.
    (["--", "--"], [f"'--' {NOT_A_LITERAL}"]),
    (["0x1FFFFFFFF"], ["'0x1FFFFFFFF' is out of range (0 to 4294967295)"]),
    (["4294967296"], ["'4294967296' is out of range (0 to 4294967295)"]),
    (["--width=8", "256", "-256"],
     ["'256' is out of range (0 to 255)", "'-256' is out of range (0 to 255)"]),
    (["--width=16", "65536"], ["'65536' is out of range (0 to 65535)"]),
    (["--width=64", "18446744073709551616"],
     ["'18446744073709551616' is out of range (0 to 18446744073709551615)"]),
]

NEGATIVE_COUNT = "a negative shift count is undefined in C++"
SHIFT_UNDEFINED = {width: f"shifting a std::uint{width}_t by {width} bits or more is undefined "
                   "in C++" for width in (32, 64)}
PROMOTED_SHIFT_UNDEFINED = ("a {} is promoted to int, and shifting a 32-bit int by 32 bits or "
                            "more is undefined in C++")
INT_RANGE = "(-2147483648 to 2147483647)"

# (program, arguments, standard error after the program's name)
DEMONSTRATION_REFUSALS = [
    ("bitops", ["1", "x"], f"'x' {NOT_A_LITERAL}\n"),
    ("bitops", ["x", "0x1FFFFFFFF"],
     f"'x' {NOT_A_LITERAL}\nbitops: '0x1FFFFFFFF' is out of range (0 to 4294967295)\n"),
    ("bitops", ["--width=8", "1", "256"], "'256' is out of range (0 to 255)\n"),
    ("bitshift", ["x"], f"'x' {NOT_A_LITERAL}\n"),
    ("bitshift", ["1", "2x"], f"'2x' {NOT_A_LITERAL}\n"),
    ("bitshift", ["1", "32"], f"'32' is out of range (0 to 31): {SHIFT_UNDEFINED[32]}\n"),
    # A negative count is undefined for a reason of its own.
    ("bitshift", ["1", "-1"], f"'-1' is out of range (0 to 31): {NEGATIVE_COUNT}\n"),
    ("bitshift", ["--width=64", "1", "-99999999999999999999999"],
     f"'-99999999999999999999999' is out of range (0 to 63): {NEGATIVE_COUNT}\n"),
    ("bitshift", ["--width=64", "1", "64"], f"'64' is out of range (0 to 63): "
     f"{SHIFT_UNDEFINED[64]}\n"),
    # A narrow word is promoted to int, so the count's bound is the int's.
    ("bitshift", ["--width=8", "1", "32"], f"'32' is out of range (0 to 31): "
     f"{PROMOTED_SHIFT_UNDEFINED.format('std::uint8_t')}\n"),
    ("bitshift", ["--width=8", "1", "256"], f"'256' is out of range (0 to 31): "
     f"{PROMOTED_SHIFT_UNDEFINED.format('std::uint8_t')}\n"),
    ("bitshift", ["--arithmetic", "--width=16", "1", "0x20"], f"'0x20' is out of range "
     f"(0 to 31): {PROMOTED_SHIFT_UNDEFINED.format('std::int16_t')}\n"),
    ("bitshift", ["--arithmetic", "1", "32"], "'32' is out of range (0 to 31): shifting a "
     "std::int32_t by 32 bits or more is undefined in C++\n"),
    # Each refused operand is reported, the count too when the value is refused.
    ("bitshift", ["x", "99"], f"'x' {NOT_A_LITERAL}\nbitshift: '99' is out of range (0 to 31): "
     f"{SHIFT_UNDEFINED[32]}\n"),
    ("bitshift", ["12x", "3x"], f"'12x' {NOT_A_LITERAL}\nbitshift: '3x' {NOT_A_LITERAL}\n"),
    # The default count, 8, is defined at every width.
    ("bitshift", ["--width=8", "300"], "'300' is out of range (0 to 255)\n"),
    # A count beyond 64 bits names the count's range, not the reading's.
    ("bitshift", ["1", "99999999999999999999999"], "'99999999999999999999999' is out of range "
     f"(0 to 31): {SHIFT_UNDEFINED[32]}\n"),
    # A rotation's count is any int, the type that std::rotl takes.
    ("bitshift", ["--rotate", "1", "2147483648"], f"'2147483648' is out of range {INT_RANGE}: "
     "std::rotl and std::rotr take an int count\n"),
    ("bitshift", ["--rotate", "--width=64", "1", "-2147483649"], f"'-2147483649' is out of "
     f"range {INT_RANGE}: std::rotl and std::rotr take an int count\n"),
    ("bitshift", ["--rotate", "x", "99999999999999999999999"], f"'x' {NOT_A_LITERAL}\n"
     f"bitshift: '99999999999999999999999' is out of range {INT_RANGE}: std::rotl and "
     "std::rotr take an int count\n"),
    ("bitshift", ["--rotate", "--width=8", "300"], "'300' is out of range (0 to 255)\n"),
]

# (program, arguments, golden file)
OPERAND_LAYOUTS = [
    ("showbits", ["42", "0x2A", "052", "0b101010", "-1"], "showbits_operands.txt"),
    ("bitops", ["12", "10"], "bitops_12_10.txt"),
    # The built-in values' largest, 65535, fits in 16 bits.
    ("bitops", ["--width=16"], "bitops_16_bits.txt"),
    # So do the built-in demonstrations with --promote.
    ("bitops", ["--width=16", "--promote", "--hex"], "bitops_16_bits_promote.txt"),
    ("bitshift", ["--width=16", "--promote"], "bitshift_16_bits_promote.txt"),
    ("bitops", ["--width=8", "--hex", "--octal", "--signed", "0b1100", "0b1010"],
     "bitops_8_bits_every_column.txt"),
    ("bitshift", ["960", "3"], "bitshift_960_3.txt"),
    ("bitshift", ["--width=64", "--hex", "--signed", "1", "63"], "bitshift_64_bits_by_63.txt"),
    # Bits moved past either end of the word are lost.
    ("bitshift", ["--width=8", "--hex", "0xC3", "4"], "bitshift_8_bits_by_4.txt"),
    # A number wider than the field widens its whole block.
    ("bitshift", ["1", "31"], "bitshift_1_31.txt"),
    # The signed type's values, its int's shift named, --signed taken quietly.
    ("bitshift", ["--arithmetic", "--width=8", "--promote", "--signed", "--hex", "150", "3"],
     "bitshift_arithmetic_8_bits_promote.txt"),
    ("showbits", ["--bit-functions", "40", "0x80000001"], "showbits_bit_functions.txt"),
]


def bitops_output(a, b, width, promote=False, signed=False):
    """bitops' output for A and B, each operation one block lined up: with
    --promote each result is followed by the int of the operator applied to
    the two promoted to int."""
    def word(number):
        return word_row(number % 2 ** width, width, signed)

    def result(number):
        promoted = ([f"as int, before the conversion to {width} bits:\n", int_row(number)]
                    if promote else [])
        return [word(number), *promoted]

    def combined(caption, name, number):
        return lined_up([caption, word(a), word(b), f"using the bitwise {name} is\n",
                         *result(number)], width)

    caption = "The result of combining the following\n"
    return (combined(caption, "AND operator &", a & b)
            + combined("\n" + caption, "inclusive OR operator |", a | b)
            + combined("\n" + caption, "exclusive OR operator ^", a ^ b)
            + lined_up(["\nThe one's complement of\n", word(a), "is\n", *result(~a)],
                       width)).encode()


class Operands(unittest.TestCase):
    """The bit programs on the user's own values, in other views and widths."""

    def test_layouts_match_golden_files(self):
        results = run_all([(program, arguments) for program, arguments, _ in OPERAND_LAYOUTS],
                          stdin=b"7\n")
        for (program, arguments, golden), result in zip(OPERAND_LAYOUTS, results):
            with self.subTest(program=program, arguments=arguments):
                self.assertEqual(result.stdout, (GOLDEN_DIR / golden).read_bytes())
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)

    def test_each_showbits_operand_is_one_line(self):
        results = run_each("showbits", [arguments for arguments, _ in SHOWBITS_OPERANDS],
                           stdin=b"7\n")
        for (arguments, lines), result in zip(SHOWBITS_OPERANDS, results):
            with self.subTest(arguments=arguments):
                self.assertEqual(result.stdout, lines.encode() + b"\n")
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)

    def test_refused_showbits_operands(self):
        results = run_each("showbits", [arguments for arguments, _ in SHOWBITS_OPERAND_REFUSALS],
                           stdin=b"7\n")
        for (arguments, messages), result in zip(SHOWBITS_OPERAND_REFUSALS, results):
            with self.subTest(arguments=arguments):
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr,
                                 "".join(f"showbits: {m}\n" for m in messages).encode())
                self.assertEqual(result.returncode, 1)

    def test_showbits_shows_the_rest_in_order(self):
        # One stream for both, as on a terminal: the message stands between
        # the lines that it came between.
        result = run("showbits", ["1", "12x", "2"], stderr=subprocess.STDOUT)
        self.assertEqual(result.stdout,
                         b"      1 = " + bits("00000000", "00000000", "00000000",
                                              "00000001").encode() + b"\n"
                         b"showbits: '12x' is not an integer literal\n"
                         b"      2 = " + bits("00000000", "00000000", "00000000",
                                              "00000010").encode() + b"\n")
        self.assertEqual(result.returncode, 1)

    def test_refused_operands_show_nothing(self):
        results = run_all([(program, arguments)
                           for program, arguments, _ in DEMONSTRATION_REFUSALS])
        for (program, arguments, message), result in zip(DEMONSTRATION_REFUSALS, results):
            with self.subTest(program=program, arguments=arguments):
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr, f"{program}: {message}".encode())
                self.assertEqual(result.returncode, 1)

    def test_bitops_promotes_narrow_words_to_int(self):
        # The ends of the word, and random pairs; ~ of every one is negative.
        chosen = random.Random(26)
        cases = []
        for width in (8, 16):
            pairs = [(0, 0), (2 ** width - 1, 2 ** width - 1), (15, 1)]
            pairs += [(chosen.randrange(2 ** width), chosen.randrange(2 ** width))
                      for _ in range(4 if WRAPPER else 30)]
            for a, b in pairs:
                signed = chosen.random() < 0.5
                arguments = ["--promote", f"--width={width}", *(["--signed"] if signed else []),
                             str(a), str(b)]
                cases.append((arguments, bitops_output(a, b, width, True, signed)))
        for (arguments, expected), result in zip(cases, run_each("bitops", [c[0] for c in cases])):
            with self.subTest(arguments=arguments):
                self.assertEqual(result.stdout, expected)
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)

    def test_operator_lines_name_the_count(self):
        for count, words in (("0", "0 bit positions"), ("1", "1 bit position"),
                             ("0b10", "2 bit positions")):
            with self.subTest(count=count):
                result = run("bitshift", ["5", count])
                lines = result.stdout.decode("ascii").split("\n")
                self.assertEqual(lines[3], f"{words} using the left shift operator << is")
                self.assertEqual(lines[8], f"{words} using the right shift operator >> is")
                self.assertEqual(result.returncode, 0)

    def test_standard_input_at_other_widths(self):
        cases = [
            (["--width=64"], b"18446744073709551615\n",
             b"18446744073709551615 = " + bits(*["11111111"] * 8).encode() + b"\n", b"", 0),
            (["--width=64", "--hex"], b"-1",
             b"18446744073709551615 = " + bits(*["11111111"] * 8).encode()
             + b"0xFFFFFFFFFFFFFFFF\n", b"", 0),
            (["--width=64"], b"18446744073709551616\n", b"",
             b"showbits: number out of range (0 to 18446744073709551615)\n", 1),
            (["--width=8", "--signed"], b"  -1\n", b"    255 = 11111111 -1\n", b"", 0),
            (["--width=8"], b"256\n", b"", b"showbits: number out of range (0 to 255)\n", 1),
            # Standard input keeps its own rules: no hexadecimal there.
            (["--width=16"], b"0x1F\n", b"      0 = 00000000 00000000 \n", b"", 0),
        ]
        for arguments, stdin, bit_line, message, status in cases:
            with self.subTest(arguments=arguments, stdin=stdin):
                result = run("showbits", arguments, stdin=stdin)
                self.assertEqual(result.stdout, PROMPT + bit_line)
                self.assertEqual(result.stderr, message)
                self.assertEqual(result.returncode, status)
