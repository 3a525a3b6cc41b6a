"""showbits reading its number from standard input: the bit line or a refusal,
and the prompt that shows before the read waits."""

import errno
import os
import subprocess
import time
import unittest

from end_to_end.common import (
    NO_NUMBER, OUT_OF_RANGE, PROMPT, TIMEOUT, command, needs_posix, needs_terminals,
    open_channel, pty, read_until, run)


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
                result = run("showbits", stdin=stdin)
                self.assertEqual(result.stdout, PROMPT + bit_line.encode() + b"\n")
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)

    def test_input_without_a_valid_number_is_refused(self):
        for label, stdin, message in SHOWBITS_REFUSALS:
            with self.subTest(label, stdin=stdin):
                result = run("showbits", stdin=stdin)
                self.assertEqual(result.stdout, PROMPT)
                self.assertEqual(result.stderr, message)
                self.assertEqual(result.returncode, 1)

    @needs_posix
    def test_unreadable_input_is_reported(self):
        result = run("showbits", stdin=None, preexec_fn=lambda: os.close(0))
        self.assertEqual(result.stdout, PROMPT)
        expected = f"showbits: read error: {os.strerror(errno.EBADF)}\n".encode()
        self.assertEqual(result.stderr, expected)
        self.assertEqual(result.returncode, 1)


class ShowbitsPrompt(unittest.TestCase):
    """The prompt can be read while showbits waits, whatever its streams are."""

    def run_interactively(self, stdin, stdout, stdin_end, stdout_end):
        """Starts showbits, reads the prompt before any input is written, then
        types 42; returns all that standard output showed. Closes the
        program's ends of the channels."""
        try:
            process = subprocess.Popen(command("showbits"), stdin=stdin, stdout=stdout,
                                       stderr=subprocess.DEVNULL, close_fds=True)
        finally:
            for channel in {stdin, stdout}:
                os.close(channel)
        try:
            deadline = time.monotonic() + TIMEOUT
            shown = read_until(stdout_end, deadline, PROMPT)
            self.assertEqual(shown, PROMPT)
            self.assertIsNone(process.poll(), "showbits ended instead of waiting for input")
            os.write(stdin_end, b"42\n")
            shown += read_until(stdout_end, deadline)
            self.assertEqual(process.wait(TIMEOUT), 0)
            return shown
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()

    @needs_terminals
    def test_prompt_comes_before_the_read_waits(self):
        bit_line = b"     42 = 00000000 00000000 00000000 00101010 "
        for stdin_kind in ("pipe", "terminal"):
            for stdout_kind in ("pipe", "terminal"):
                with self.subTest(stdin=stdin_kind, stdout=stdout_kind):
                    stdin, stdin_end = open_channel(stdin_kind, program_reads=True)
                    stdout, stdout_end = open_channel(stdout_kind, program_reads=False)
                    try:
                        shown = self.run_interactively(stdin, stdout, stdin_end, stdout_end)
                    finally:
                        os.close(stdin_end)
                        os.close(stdout_end)
                    line_end = b"\r\n" if stdout_kind == "terminal" else b"\n"
                    self.assertEqual(shown, PROMPT + bit_line + line_end)

    @needs_terminals
    def test_console_echoes_the_number_on_the_prompt_line(self):
        # One terminal for both streams, as on a console: the bit line stands
        # below the echoed number.
        test_end, program_end = pty.openpty()
        try:
            shown = self.run_interactively(program_end, program_end, test_end, test_end)
        finally:
            os.close(test_end)
        self.assertEqual(shown, PROMPT + b"42\r\n"
                         b"     42 = 00000000 00000000 00000000 00101010 \r\n")
