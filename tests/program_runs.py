#!/usr/bin/env python3
"""End-to-end runs of the built programs.

Usage: program_runs.py BIN_DIR TEST_CLASS...

Every check compares standard output and standard error byte for byte, never
trimmed, and checks the exit status. PROGRAM_WRAPPER, when set, is a command
prefix (valgrind, say) put in front of every program run.
"""

import errno
import os
import pathlib
import pty
import select
import shlex
import subprocess
import sys
import time
import unittest

BIN_DIR = pathlib.Path()
GOLDEN_DIR = pathlib.Path(__file__).resolve().parent / "golden"
WRAPPER = shlex.split(os.environ.get("PROGRAM_WRAPPER", ""))
TIMEOUT = 60  # seconds; generous so that runs under valgrind fit too

PROGRAMS = ("showbits", "bitops", "bitshift", "cardaccess", "deckdeal", "unionview")
GOLDEN_PROGRAMS = ("bitops", "bitshift", "cardaccess", "unionview")
PROMPT = b"Enter an unsigned integer: "


def command(program):
    return WRAPPER + [str(BIN_DIR / program)]


def run(program, stdin=b"", **options):
    options.setdefault("stdout", subprocess.PIPE)
    return subprocess.run(command(program), input=stdin, stderr=subprocess.PIPE,
                          timeout=TIMEOUT, check=False, **options)


class GoldenOutput(unittest.TestCase):
    """Programs whose whole output is fixed: each matches its golden file."""

    def test_output_matches_golden_file(self):
        for program in GOLDEN_PROGRAMS:
            with self.subTest(program=program):
                result = run(program)
                expected = (GOLDEN_DIR / f"{program}.txt").read_bytes()
                self.assertEqual(result.stdout, expected)
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)


# (what the case shows, standard input, expected bit line without its newline)
SHOWBITS_NUMBERS = [
    ("1 digit, zero", b"0\n", "      0 = 00000000 00000000 00000000 00000000 "),
    ("1 digit", b"1\n", "      1 = 00000000 00000000 00000000 00000001 "),
    ("2 digits", b"42\n", "     42 = 00000000 00000000 00000000 00101010 "),
    ("3 digits", b"255\n", "    255 = 00000000 00000000 00000000 11111111 "),
    ("4 digits", b"4096\n", "   4096 = 00000000 00000000 00010000 00000000 "),
    ("5 digits", b"65535\n", "  65535 = 00000000 00000000 11111111 11111111 "),
    ("6 digits", b"123456\n", " 123456 = 00000000 00000001 11100010 01000000 "),
    ("7 digits, largest", b"9999999\n", "9999999 = 00000000 10011000 10010110 01111111 "),
    ("8 digits, field widens", b"10000000\n", "10000000 = 00000000 10011000 10010110 10000000 "),
    ("9 digits", b"123456789\n", "123456789 = 00000111 01011011 11001101 00010101 "),
    ("10 digits, only bit 31", b"2147483648\n", "2147483648 = 10000000 00000000 00000000 00000000 "),
    ("10 digits, largest", b"4294967295\n", "4294967295 = 11111111 11111111 11111111 11111111 "),
    ("blanks, tabs and empty lines first", b" \t\n\n  \n\t42\n", "     42 = 00000000 00000000 00000000 00101010 "),
    ("plus sign", b"+42\n", "     42 = 00000000 00000000 00000000 00101010 "),
    ("minus one wraps", b"-1\n", "4294967295 = 11111111 11111111 11111111 11111111 "),
    ("minus five wraps", b"-5\n", "4294967291 = 11111111 11111111 11111111 11111011 "),
    ("minus zero", b"-0\n", "      0 = 00000000 00000000 00000000 00000000 "),
    ("largest magnitude negated", b"-4294967295\n", "      1 = 00000000 00000000 00000000 00000001 "),
    ("leading zeros stay decimal", b"0004294967295\n", "4294967295 = 11111111 11111111 11111111 11111111 "),
    ("letters after the digits", b"42abc\n", "     42 = 00000000 00000000 00000000 00101010 "),
    ("zero then x reads as 0", b"0x1F\n", "      0 = 00000000 00000000 00000000 00000000 "),
    ("no line end after the number", b"255", "    255 = 00000000 00000000 00000000 11111111 "),
]

NO_NUMBER = b"showbits: expected an unsigned integer\n"
OUT_OF_RANGE = b"showbits: number out of range (0 to 4294967295)\n"

# (what the case shows, standard input, expected standard error)
SHOWBITS_REFUSALS = [
    ("input ends at once", b"", NO_NUMBER),
    ("only white space", b" \n\n\t\n", NO_NUMBER),
    ("a letter first", b"abc\n", NO_NUMBER),
    ("a sign alone", b"+\n", NO_NUMBER),
    ("blank between sign and digits", b"- 5\n", NO_NUMBER),
    ("two signs", b"+-5\n", NO_NUMBER),
    ("one past the largest", b"4294967296\n", OUT_OF_RANGE),
    ("one past the largest, negated", b"-4294967296\n", OUT_OF_RANGE),
    ("many digits", b"18446744073709551617\n", OUT_OF_RANGE),
]


class ShowbitsCases(unittest.TestCase):
    """showbits on fixed input: the prompt, then one bit line, or a refusal."""

    def test_number_is_shown_as_one_bit_line(self):
        for label, stdin, bit_line in SHOWBITS_NUMBERS:
            with self.subTest(label, stdin=stdin):
                result = run("showbits", stdin)
                self.assertEqual(result.stdout, PROMPT + bit_line.encode() + b"\n")
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)

    def test_input_without_a_valid_number_is_refused(self):
        for label, stdin, message in SHOWBITS_REFUSALS:
            with self.subTest(label, stdin=stdin):
                result = run("showbits", stdin)
                self.assertEqual(result.stdout, PROMPT)
                self.assertEqual(result.stderr, message)
                self.assertEqual(result.returncode, 1)

    def test_unreadable_input_is_reported(self):
        result = run("showbits", stdin=None, preexec_fn=lambda: os.close(0))
        self.assertEqual(result.stdout, PROMPT)
        expected = f"showbits: read error: {os.strerror(errno.EBADF)}\n".encode()
        self.assertEqual(result.stderr, expected)
        self.assertEqual(result.returncode, 1)


class WriteFailure(unittest.TestCase):
    """Output that cannot be written is reported, never passed off as success."""

    def check_failure(self, reason, **options):
        for program in PROGRAMS:
            with self.subTest(program=program):
                result = run(program, stdin=b"42\n", **options)
                expected = f"{program}: write error: {os.strerror(reason)}\n".encode()
                self.assertEqual(result.stderr, expected)
                self.assertEqual(result.returncode, 1)

    def test_full_device(self):
        with open("/dev/full", "wb") as full:
            self.check_failure(errno.ENOSPC, stdout=full)

    def test_closed_standard_output(self):
        self.check_failure(errno.EBADF, stdout=None, preexec_fn=lambda: os.close(1))


FACES = ("Ace", "Deuce", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten",
         "Jack", "Queen", "King")
SUITS = ("Hearts", "Diamonds", "Clubs", "Spades")


class Deckdeal(unittest.TestCase):
    """deckdeal deals each card once, in the order of its clock-seeded shuffle."""

    def deal_sample(self, *args):
        sample = subprocess.run([os.environ["DEAL_SAMPLE"], *args], capture_output=True,
                                timeout=TIMEOUT, check=True)
        return sample.stdout

    def test_unshuffled_deck_deals_in_filling_order(self):
        expected = (GOLDEN_DIR / "deckdeal_unshuffled.txt").read_bytes()
        self.assertEqual(self.deal_sample(), expected)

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
        every_card = [f"{face:>5} of {suit:<8}" for suit in SUITS for face in FACES]
        self.assertCountEqual(dealt, every_card)

    def test_deal_is_the_shuffle_seeded_by_the_clock(self):
        before = int(time.time())
        result = run("deckdeal")
        after = int(time.time())
        self.assertEqual(result.returncode, 0)
        seeds = range(before, after + 1)
        self.assertIn(result.stdout, [self.deal_sample(str(seed)) for seed in seeds])


class ShowbitsTerminal(unittest.TestCase):
    """On a terminal the prompt is on the screen while showbits waits."""

    def read_screen(self, master, until, deadline):
        screen = b""
        while until not in screen and time.monotonic() < deadline:
            ready, _, _ = select.select([master], [], [], 0.1)
            if ready:
                try:
                    chunk = os.read(master, 4096)
                except OSError:  # the terminal closed: the program has ended
                    break
                if not chunk:
                    break
                screen += chunk
        return screen

    def test_prompt_is_shown_before_the_read_waits(self):
        master, slave = pty.openpty()
        process = subprocess.Popen(command("showbits"), stdin=slave, stdout=slave,
                                   stderr=slave, close_fds=True)
        os.close(slave)
        try:
            deadline = time.monotonic() + TIMEOUT
            screen = self.read_screen(master, PROMPT, deadline)
            self.assertEqual(screen, PROMPT)
            self.assertIsNone(process.poll(), "showbits ended instead of waiting for input")

            os.write(master, b"42\n")
            screen += self.read_screen(master, b" \r\n", deadline)
            self.assertEqual(process.wait(TIMEOUT), 0)
            # The terminal echoes the typed line; the bit line stands below it.
            self.assertEqual(screen, PROMPT + b"42\r\n"
                             b"     42 = 00000000 00000000 00000000 00101010 \r\n")
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
            os.close(master)


if __name__ == "__main__":
    BIN_DIR = pathlib.Path(sys.argv[1])
    unittest.main(argv=[sys.argv[0], "-v", *sys.argv[2:]])
