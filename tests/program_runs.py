#!/usr/bin/env python3
"""End-to-end runs of the built programs.

Usage: program_runs.py BIN_DIR [GROUP...]
       program_runs.py --list

A group is one TestCase class below; --list names them all, one per line, so
that CTest registers every group there is. Every check compares standard
output and standard error byte for byte, never trimmed, and checks the exit
status. PROGRAM_WRAPPER, when set, is a command prefix (valgrind, or qemu or
node for another architecture) put in front of every program run.
TARGET_BYTE_ORDER (big or little) and TARGET_POINTER_BITS (32 or
64) are those of the machine the programs were built for, by default this
one's. TARGET_C_LIBRARY is glibc unless it says wasi-libc: the WebAssembly
build, whose getopt_long words its messages otherwise.
"""

import ctypes
import errno
import os
import pathlib
import re
import select
import shlex
import struct
import subprocess
import sys
import time
import unittest

try:
    import pty
except ImportError:  # not a POSIX system
    pty = None

BIN_DIR = pathlib.Path()
SOURCE_DIR = pathlib.Path(__file__).resolve().parent.parent
GOLDEN_DIR = SOURCE_DIR / "tests" / "golden"
WRAPPER = shlex.split(os.environ.get("PROGRAM_WRAPPER", ""))
TIMEOUT = 60  # seconds; generous so that runs under valgrind or qemu fit too
BYTE_ORDER = os.environ.get("TARGET_BYTE_ORDER", sys.byteorder)
C_LIBRARY = os.environ.get("TARGET_C_LIBRARY", "glibc")
POINTER_BITS = int(os.environ.get("TARGET_POINTER_BITS", struct.calcsize("P") * 8))

PROGRAMS = ("showbits", "bitops", "bitshift", "cardaccess", "deckdeal", "unionview")
BIT_PROGRAMS = ("showbits", "bitops", "bitshift")
CARD_AND_UNION_PROGRAMS = ("cardaccess", "deckdeal", "unionview")
NO_OPERAND_PROGRAMS = ("cardaccess", "deckdeal")
GOLDEN_PROGRAMS = ("bitops", "bitshift", "cardaccess", "unionview")
PROMPT = b"Enter an unsigned integer: "

# Cases that need a POSIX feature say so when it is missing.
# Under WASI, node stands between the program and the process's streams: it
# reports their failures in its own way, and the program cannot see a
# terminal, a full device or a closed descriptor as such.
WASI = C_LIBRARY == "wasi-libc"
needs_terminals = unittest.skipIf(pty is None or WASI,
                                  "needs pseudo-terminals (POSIX pty) seen by the program, "
                                  "not through node's WASI")
needs_dev_full = unittest.skipUnless(os.path.exists("/dev/full") and not WASI,
                                     "needs /dev/full, a device that is always full, seen by "
                                     "the program, not through node's WASI")
needs_posix = unittest.skipUnless(os.name == "posix" and not WASI,
                                  "needs POSIX file descriptors closed in the child, seen by "
                                  "the program, not through node's WASI")


def getopt_said(kind, option):
    """What getopt_long writes after the program's name, in the wording of the
    target's C library: glibc's, or wasi-libc's (musl's)."""
    name = option.lstrip("-")
    glibc, wasi_libc = {
        "unrecognized": (f"unrecognized option '{option}'", f"unrecognized option: {name}"),
        "invalid": (f"invalid option -- '{name}'", f"unrecognized option: {name}"),
        "no argument": (f"option '{option}' doesn't allow an argument",
                        f"option does not take an argument: {name}"),
        "needs argument": (f"option '{option}' requires an argument",
                           f"option requires an argument: {name}"),
    }[kind]
    return wasi_libc if WASI else glibc


def blocked_reading(pid):
    """Whether the process sleeps in a read of a pipe, as Linux tells; None
    where the system does not say."""
    try:
        with open(f"/proc/{pid}/wchan", encoding="ascii") as wchan:
            where = wchan.read()
    except OSError:
        return None
    return "pipe_read" in where or "pipe_wait" in where


def wait_until_blocked_reading(pid, seconds=TIMEOUT):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if blocked_reading(pid):
            return True
        time.sleep(0.01)
    return False


def system_tells_blocked_reads():
    """Whether a process blocked on an empty pipe can be seen to be so."""
    with subprocess.Popen([sys.executable, "-c", "import sys; sys.stdin.read()"],
                          stdin=subprocess.PIPE) as process:
        seen = wait_until_blocked_reading(process.pid, seconds=5)
        process.stdin.close()
    return seen


def command(program, arguments=()):
    return WRAPPER + [str(BIN_DIR / program), *arguments]


def groups():
    """The TestCase classes of this file, in the order they are written."""
    return [name for name, value in globals().items()
            if isinstance(value, type) and issubclass(value, unittest.TestCase)
            and value.__module__ == __name__]


def golden_file(program, name=None):
    """The golden file of the program (or of the name given) on the target:
    the union's integer covers the double's high half where the most
    significant byte comes first, and the card record's layout follows the
    pointer size."""
    name = name or program
    if program == "unionview" and BYTE_ORDER == "big":
        return GOLDEN_DIR / f"{name}_big_endian.txt"
    if name == "cardaccess_layout":
        return GOLDEN_DIR / f"{name}_{POINTER_BITS}_bit.txt"
    return GOLDEN_DIR / f"{name}.txt"


def run(program, arguments=(), stdin=b"", **options):
    options.setdefault("stdout", subprocess.PIPE)
    options.setdefault("stderr", subprocess.PIPE)
    return subprocess.run(command(program, arguments), input=stdin, timeout=TIMEOUT,
                          check=False, **options)


class GoldenOutput(unittest.TestCase):
    """Programs whose whole output is fixed: each matches its golden file."""

    def test_output_matches_golden_file(self):
        for program in GOLDEN_PROGRAMS:
            with self.subTest(program=program):
                result = run(program)
                expected = golden_file(program).read_bytes()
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


class WriteFailure(unittest.TestCase):
    """Output that cannot be written is reported, never passed off as success."""

    def check_failure(self, message, arguments=(), **options):
        for program in PROGRAMS:
            with self.subTest(program=program, arguments=arguments):
                result = run(program, arguments, stdin=b"42\n", **options)
                self.assertEqual(result.stderr, f"{program}: {message}\n".encode())
                self.assertEqual(result.returncode, 1)

    @needs_dev_full
    def test_full_device(self):
        with open("/dev/full", "wb") as full:
            self.check_failure(f"write error: {os.strerror(errno.ENOSPC)}", stdout=full)

    @needs_posix
    def test_closed_standard_output(self):
        self.check_failure(f"write error: {os.strerror(errno.EBADF)}", stdout=None,
                           preexec_fn=lambda: os.close(1))

    @needs_terminals
    def test_hung_up_terminal(self):
        # Every write to it fails; the message must name why, for the help and
        # the version too.
        master, slave = pty.openpty()
        os.close(master)
        try:
            for arguments in ((), ["--help"], ["--version"]):
                self.check_failure(f"write error: {os.strerror(errno.EIO)}", arguments,
                                   stdout=slave)
            # More lines than the output buffer holds: the C library flushes
            # some of them on its own.
            result = run("showbits", ["--width=64", "--hex"] + ["-1"] * 500, stdout=slave)
            self.assertEqual(result.stderr,
                             f"showbits: write error: {os.strerror(errno.EIO)}\n".encode())
            self.assertEqual(result.returncode, 1)
        finally:
            os.close(slave)

    @needs_posix
    def test_first_failure_names_the_error(self):
        # The prompt meets a full non-blocking pipe (EAGAIN); once the reader
        # has gone, the bit line meets a broken pipe (EPIPE, SIGPIPE ignored).
        if not system_tells_blocked_reads():
            self.skipTest("needs /proc/PID/wchan to tell when a program waits for input")
        read_end, write_end = os.pipe()
        os.set_blocking(write_end, False)
        try:
            while True:
                os.write(write_end, b"x" * 65536)
        except BlockingIOError:
            pass
        try:
            process = subprocess.Popen(command("showbits"), stdin=subprocess.PIPE,
                                       stdout=write_end, stderr=subprocess.PIPE,
                                       restore_signals=False)
        finally:
            os.close(write_end)
        try:
            waits_for_input = wait_until_blocked_reading(process.pid)
        finally:
            os.close(read_end)
        try:
            self.assertTrue(waits_for_input, "showbits never came to read its input")
            _, stderr = process.communicate(b"42\n", timeout=TIMEOUT)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        self.assertEqual(stderr, f"showbits: write error: {os.strerror(errno.EAGAIN)}\n".encode())
        self.assertEqual(process.returncode, 1)

    @needs_dev_full
    @needs_posix
    def test_showbits_reports_both_its_input_and_its_output(self):
        # The prompt's flush fails first; its reason, not the input's, names
        # the write error.
        directory = os.open("/", os.O_RDONLY)
        cases = [
            ("no number", {"input": b"abc\n"}, NO_NUMBER),
            ("input is a directory", {"stdin": directory},
             f"showbits: read error: {os.strerror(errno.EISDIR)}\n".encode()),
            ("input is closed", {"stdin": None, "preexec_fn": lambda: os.close(0)},
             f"showbits: read error: {os.strerror(errno.EBADF)}\n".encode()),
        ]
        write_error = f"showbits: write error: {os.strerror(errno.ENOSPC)}\n".encode()
        try:
            with open("/dev/full", "wb") as full:
                for label, stdin, message in cases:
                    with self.subTest(label):
                        result = subprocess.run(command("showbits"), stdout=full,
                                                stderr=subprocess.PIPE, timeout=TIMEOUT,
                                                check=False, **stdin)
                        self.assertEqual(result.stderr, message + write_error)
                        self.assertEqual(result.returncode, 1)
        finally:
            os.close(directory)


def bits(*groups):
    """A bit line's bits: the groups given, each followed by one blank."""
    return "".join(group + " " for group in groups)


# (arguments, standard output)
SHOWBITS_OPERANDS = [
    (["42"], "     42 = " + bits("00000000", "00000000", "00000000", "00101010")),
    (["0X2a"], "     42 = " + bits("00000000", "00000000", "00000000", "00101010")),
    (["+0b0010'1010"], "     42 = " + bits("00000000", "00000000", "00000000", "00101010")),
    (["1'000'000"], "1000000 = " + bits("00000000", "00001111", "01000010", "01000000")),
    (["0"], "      0 = " + bits("00000000", "00000000", "00000000", "00000000")),
    (["-0x10"], "4294967280 = " + bits("11111111", "11111111", "11111111", "11110000")),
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
     "    128 = 10000000 -128\n    127 = 01111111 127"),
    (["--width=16", "--hex", "--signed", "0x8000"], "  32768 = 10000000 00000000 0x8000 -32768"),
    (["--width=64", "--signed", "-1"], "18446744073709551615 = " + bits(*["11111111"] * 8) + "-1"),
    (["--width=64", "--hex", "--octal", "0x8000'0000'0000'0000"],
     "9223372036854775808 = " + bits("10000000", *["00000000"] * 7)
     + "0x8000000000000000 01000000000000000000000"),
    (["--width=32", "7"], "      7 = " + bits("00000000", "00000000", "00000000", "00000111")),
]

NOT_A_LITERAL = "is not an integer literal"

# (arguments, the messages after "showbits: ", one per line)
SHOWBITS_OPERAND_REFUSALS = [
    (["12x"], [f"'12x' {NOT_A_LITERAL}"]),
    ([""], [f"'' {NOT_A_LITERAL}"]),
    (["-"], [f"'-' {NOT_A_LITERAL}"]),
    (["08"], [f"'08' {NOT_A_LITERAL}"]),
    (["0x"], [f"'0x' {NOT_A_LITERAL}"]),
    (["42u"], [f"'42u' {NOT_A_LITERAL}"]),
    ([" 42"], [f"' 42' {NOT_A_LITERAL}"]),
    (["1'"], [f"'1'' {NOT_A_LITERAL}"]),
    (["0x'1"], [f"'0x'1' {NOT_A_LITERAL}"]),
    (["--", "--hex"], [f"'--hex' {NOT_A_LITERAL}"]),
    (["0x1FFFFFFFF"], ["'0x1FFFFFFFF' is out of range (0 to 4294967295)"]),
    (["4294967296"], ["'4294967296' is out of range (0 to 4294967295)"]),
    (["--width=8", "256", "-256"],
     ["'256' is out of range (0 to 255)", "'-256' is out of range (0 to 255)"]),
    (["--width=16", "65536"], ["'65536' is out of range (0 to 65535)"]),
    (["--width=64", "18446744073709551616"],
     ["'18446744073709551616' is out of range (0 to 18446744073709551615)"]),
]

# (program, arguments, standard error after the program's name)
DEMONSTRATION_REFUSALS = [
    ("bitops", ["1", "x"], f"'x' {NOT_A_LITERAL}\n"),
    ("bitops", ["x", "0x1FFFFFFFF"],
     f"'x' {NOT_A_LITERAL}\nbitops: '0x1FFFFFFFF' is out of range (0 to 4294967295)\n"),
    ("bitops", ["--width=8", "1", "256"], "'256' is out of range (0 to 255)\n"),
    ("bitshift", ["x"], f"'x' {NOT_A_LITERAL}\n"),
    ("bitshift", ["1", "2x"], f"'2x' {NOT_A_LITERAL}\n"),
    ("bitshift", ["1", "32"], "'32' is out of range (0 to 31): shifting by the word width "
     "or more is undefined in C++\n"),
    ("bitshift", ["1", "-1"], "'-1' is out of range (0 to 31): shifting by the word width "
     "or more is undefined in C++\n"),
    ("bitshift", ["--width=64", "1", "64"], "'64' is out of range (0 to 63): shifting by the "
     "word width or more is undefined in C++\n"),
    ("bitshift", ["--width=8", "1"], "the default count 8 is out of range (0 to 7): shifting "
     "by the word width or more is undefined in C++; give a COUNT\n"),
]

# (program, arguments, golden file)
OPERAND_LAYOUTS = [
    ("showbits", ["42", "0x2A", "052", "0b101010", "-1"], "showbits_operands.txt"),
    ("bitops", ["12", "10"], "bitops_12_10.txt"),
    ("bitops", ["--width=8", "--hex", "--octal", "--signed", "0b1100", "0b1010"],
     "bitops_8_bits_every_column.txt"),
    ("bitshift", ["960", "3"], "bitshift_960_3.txt"),
    ("bitshift", ["--width=64", "--hex", "--signed", "1", "63"], "bitshift_64_bits_by_63.txt"),
    # Bits moved past either end of the word are lost.
    ("bitshift", ["--width=8", "--hex", "0xC3", "4"], "bitshift_8_bits_by_4.txt"),
]


class Operands(unittest.TestCase):
    """The bit programs on the user's own values, in other views and widths."""

    def test_layouts_match_golden_files(self):
        for program, arguments, golden in OPERAND_LAYOUTS:
            with self.subTest(program=program, arguments=arguments):
                result = run(program, arguments, stdin=b"7\n")
                self.assertEqual(result.stdout, (GOLDEN_DIR / golden).read_bytes())
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)

    def test_each_showbits_operand_is_one_line(self):
        for arguments, lines in SHOWBITS_OPERANDS:
            with self.subTest(arguments=arguments):
                result = run("showbits", arguments, stdin=b"7\n")
                self.assertEqual(result.stdout, lines.encode() + b"\n")
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)

    def test_refused_showbits_operands(self):
        for arguments, messages in SHOWBITS_OPERAND_REFUSALS:
            with self.subTest(arguments=arguments):
                result = run("showbits", arguments, stdin=b"7\n")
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
        for program, arguments, message in DEMONSTRATION_REFUSALS:
            with self.subTest(program=program, arguments=arguments):
                result = run(program, arguments)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr, f"{program}: {message}".encode())
                self.assertEqual(result.returncode, 1)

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


# (program, arguments, golden file's name; see golden_file)
EXPERIMENT_LAYOUTS = [
    ("cardaccess", ["--explain"], "cardaccess_explain"),
    ("cardaccess", ["--layout"], "cardaccess_layout"),
    ("unionview", ["--bytes"], "unionview_bytes"),
    ("unionview", ["--bytes", "-1", "0x1p-3"], "unionview_bytes_minus_1_eighth"),
]

# (program, arguments, standard error after the program's name, exit status)
EXPERIMENT_REFUSALS = [
    ("deckdeal", ["--seed=x"], f"'x' {NOT_A_LITERAL}\n", 1),
    ("deckdeal", ["--seed=4294967296"], "'4294967296' is out of range (0 to 4294967295)\n", 1),
    ("deckdeal", ["--seed=x", "--bias"], f"'x' {NOT_A_LITERAL}\n", 1),
    ("deckdeal", ["--seed"], getopt_said("needs argument", "--seed")
     + "\nTry 'deckdeal --help' for more information.\n", 2),
    ("unionview", ["2147483648"], "'2147483648' is out of range (-2147483648 to 2147483647)\n", 1),
    ("unionview", ["-2147483649"],
     "'-2147483649' is out of range (-2147483648 to 2147483647)\n", 1),
    ("unionview", ["1.5"], f"'1.5' {NOT_A_LITERAL}\n", 1),
    ("unionview", ["1", "1.5x"], "'1.5x' is not a floating-point number\n", 1),
    ("unionview", ["1", ""], "'' is not a floating-point number\n", 1),
    ("unionview", ["1", " 1"], "' 1' is not a floating-point number\n", 1),
    ("unionview", ["1", "1e999"], "'1e999' is out of range for a double\n", 1),
    ("unionview", ["x", "y"],
     f"'x' {NOT_A_LITERAL}\nunionview: 'y' is not a floating-point number\n", 1),
    ("unionview", ["1", "2", "3"],
     "extra operand '3'\nTry 'unionview --help' for more information.\n", 2),
]


class Experiments(unittest.TestCase):
    """The card and union programs' options: a chosen seed, the shuffle's
    chances, the union's bytes, the record's layout."""

    def test_layouts_match_golden_files(self):
        for program, arguments, name in EXPERIMENT_LAYOUTS:
            with self.subTest(program=program, arguments=arguments):
                result = run(program, arguments)
                self.assertEqual(result.stdout, golden_file(program, name).read_bytes())
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)

    def test_refusals(self):
        for program, arguments, message, status in EXPERIMENT_REFUSALS:
            with self.subTest(program=program, arguments=arguments):
                result = run(program, arguments)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr, f"{program}: {message}".encode())
                self.assertEqual(result.returncode, status)

    def test_union_takes_what_strtod_reads(self):
        # (arguments, the last line: the double read back)
        cases = [(["7", "2.5"], "2.500000"), (["7", "inf"], "inf"), (["7", "-.5"], "-0.500000"),
                 (["7", "1e-310"], "0.000000"), (["--", "7", "-inf"], "-inf"),
                 (["0x7FFFFFFF", "0X1P4"], "16.000000")]
        for arguments, last_line in cases:
            with self.subTest(arguments=arguments):
                result = run("unionview", arguments)
                lines = result.stdout.decode("ascii").split("\n")
                self.assertEqual(lines[10], last_line)
                self.assertEqual(result.returncode, 0)
        result = run("unionview", ["-2147483648"])
        self.assertEqual(result.stdout.decode("ascii").split("\n")[2], "int:   -2147483648")

    def test_bias_table_is_a_table_of_chances(self):
        result = run("deckdeal", ["--bias"])
        self.assertEqual(result.stderr, b"")
        self.assertEqual(result.returncode, 0)
        text = result.stdout.decode("ascii")
        self.assertTrue(text.endswith("\n"))
        rows = [line.split(",") for line in text.splitlines()]
        self.assertEqual([len(row) for row in rows], [52] * 52)
        for value in (value for row in rows for value in row):
            # At least 9 significant digits, or an exact value written shorter.
            self.assertRegex(value, r"^0\.0*[1-9][0-9]{8,}$|^0\.[0-9]{1,8}$")
        table = [[float(value) for value in row] for row in rows]
        for i in range(52):
            self.assertAlmostEqual(sum(table[i]), 1.0, places=9)
            self.assertAlmostEqual(sum(row[i] for row in table), 1.0, places=9)
            self.assertAlmostEqual(table[i][51], 1 / 52, places=11)

    def test_seed_deals_as_the_clock_does_in_that_second(self):
        for _ in range(5):  # a run that spans a second's end tells nothing
            before = c_library_time()
            clock_deal = run("deckdeal")
            after = c_library_time()
            if before == after:
                break
        else:
            self.skipTest("every clock run spanned the end of a second")
        seeded = run("deckdeal", [f"--seed={before}"])
        self.assertEqual(seeded.stdout, clock_deal.stdout)
        self.assertEqual(seeded.returncode, 0)

    def test_seed_deals_the_shuffle_of_that_seed(self):
        for seed in ("0", "2026", "0xFFFFFFFF"):
            with self.subTest(seed=seed):
                result = run("deckdeal", [f"--seed={seed}"])
                self.assertEqual(result.stdout, deal_sample(str(int(seed, 0))))
                self.assertEqual(result.returncode, 0)


def every_card():
    """The 52 cards as deckdeal writes them, taken from the golden file of the
    deck in filling order, where each stands once."""
    text = (GOLDEN_DIR / "deckdeal_unshuffled.txt").read_text("ascii")
    return [card for line in text.splitlines() for card in line.split("\t")]


def project_version():
    """The version that project() in CMakeLists.txt gives, its one source."""
    text = (SOURCE_DIR / "CMakeLists.txt").read_text()
    return re.search(r"project\(bitcraft VERSION (\S+)", text).group(1)


# (arguments, the first line on standard error after the program's name)
# (programs, arguments, the first line on standard error after the program's
# name)
USAGE_ERRORS = [
    (PROGRAMS, ["--x"], getopt_said("unrecognized", "--x")),
    (PROGRAMS, ["--x=1"], getopt_said("unrecognized", "--x=1")),
    (PROGRAMS, ["-x"], getopt_said("invalid", "-x")),
    (PROGRAMS, ["--help=1"], getopt_said("no argument", "--help")),
    (PROGRAMS, ["--version=1"], getopt_said("no argument", "--version")),
    (NO_OPERAND_PROGRAMS, ["x"], "extra operand 'x'"),
    (NO_OPERAND_PROGRAMS, ["-"], "extra operand '-'"),
    (NO_OPERAND_PROGRAMS, ["-1"], "extra operand '-1'"),
    (NO_OPERAND_PROGRAMS, ["--", "--help"], "extra operand '--help'"),
    (CARD_AND_UNION_PROGRAMS, ["--hex"], getopt_said("unrecognized", "--hex")),
    (BIT_PROGRAMS, ["--bytes"], getopt_said("unrecognized", "--bytes")),
    (BIT_PROGRAMS, ["--width=12"], "invalid width '12': it must be 8, 16, 32 or 64"),
    (BIT_PROGRAMS, ["--width=08"], "invalid width '08': it must be 8, 16, 32 or 64"),
    (BIT_PROGRAMS, ["--width="], "invalid width '': it must be 8, 16, 32 or 64"),
    (BIT_PROGRAMS, ["--width"], getopt_said("needs argument", "--width")),
    (("bitops",), ["1"], "missing operand after '1'"),
    (("bitops",), ["1", "2", "3"], "extra operand '3'"),
    (("bitops",), ["--width=8"],
     "the built-in value 65535 does not fit in 8 bits; give A and B"),
    (("bitshift",), ["1", "2", "3"], "extra operand '3'"),
    (("bitshift",), ["--width=8"],
     "the built-in value 960 does not fit in 8 bits; give a VALUE"),
]


class CommandLine(unittest.TestCase):
    """--help and --version, and every other argument refused with status 2."""

    def test_help_matches_golden_file_and_runs_nothing(self):
        # Options are found after an operand too (getopt_long permutes), and a
        # unique abbreviation stands for the whole option, as in GNU programs.
        for program in PROGRAMS:
            expected = (GOLDEN_DIR / "help" / f"{program}.txt").read_bytes()
            for arguments in (["--help"], ["x", "--help"], ["--hel"]):
                with self.subTest(program=program, arguments=arguments):
                    result = run(program, arguments, stdin=b"42\n")
                    self.assertEqual(result.stdout, expected)
                    self.assertEqual(result.stderr, b"")
                    self.assertEqual(result.returncode, 0)

    def test_version_names_program_package_and_licence(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                result = run(program, ["--version"])
                self.assertEqual(result.stdout, f"{program} (bitcraft) {project_version()}\n"
                                 "Copyright (C) 2026 The bitcraft developers\n"
                                 "License: MIT <https://opensource.org/licenses/MIT>\n"
                                 "This is free software: you are free to change and "
                                 "redistribute it.\n"
                                 "There is NO WARRANTY, to the extent permitted by law.\n".encode())
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)

    def test_other_arguments_are_usage_errors(self):
        for programs, arguments, message in USAGE_ERRORS:
            for program in programs:
                with self.subTest(program=program, arguments=arguments):
                    result = run(program, arguments, stdin=b"42\n")
                    self.assertEqual(result.stdout, b"")
                    self.assertEqual(result.stderr, f"{program}: {message}\n"
                                     f"Try '{program} --help' for more information.\n".encode())
                    self.assertEqual(result.returncode, 2)

    def test_double_dash_alone_runs_the_program(self):
        for program in GOLDEN_PROGRAMS:
            with self.subTest(program=program):
                result = run(program, ["--"])
                self.assertEqual(result.stdout, golden_file(program).read_bytes())
                self.assertEqual(result.returncode, 0)
        result = run("showbits", ["--"], stdin=b"42\n")
        self.assertEqual(result.stdout,
                         PROMPT + b"     42 = 00000000 00000000 00000000 00101010 \n")
        self.assertEqual(result.returncode, 0)

    @needs_dev_full
    def test_help_and_version_check_their_writes(self):
        message = f"write error: {os.strerror(errno.ENOSPC)}"
        with open("/dev/full", "wb") as full:
            for program in PROGRAMS:
                for option in ("--help", "--version"):
                    with self.subTest(program=program, option=option):
                        result = run(program, [option], stdout=full)
                        self.assertEqual(result.stderr, f"{program}: {message}\n".encode())
                        self.assertEqual(result.returncode, 1)


def c_library_time():
    """The calendar clock as the C library's time() reads it, which is what
    deckdeal seeds from: it lags time.time() by up to a few milliseconds."""
    libc = ctypes.CDLL(None)
    libc.time.restype = ctypes.c_long  # time_t on the Linux C libraries here
    libc.time.argtypes = [ctypes.c_void_p]
    return libc.time(None)


def deal_sample(*args):
    """A deal from the tests' own deck builder; see deal_sample.cpp."""
    sample = subprocess.run(WRAPPER + [os.environ["DEAL_SAMPLE"], *args], capture_output=True,
                            timeout=TIMEOUT, check=True)
    return sample.stdout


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


def read_until(channel, deadline, until=None):
    """What arrives on channel until it holds until, it closes, or deadline."""
    received = b""
    while (until is None or until not in received) and time.monotonic() < deadline:
        ready, _, _ = select.select([channel], [], [], 0.1)
        if ready:
            try:
                chunk = os.read(channel, 4096)
            except OSError:  # a terminal whose program has ended
                break
            if not chunk:
                break
            received += chunk
    return received


def open_channel(kind, program_reads):
    """(the program's end, the test's end) of a pipe or a terminal."""
    if kind == "terminal":
        test_end, program_end = pty.openpty()
        return program_end, test_end
    read_end, write_end = os.pipe()
    return (read_end, write_end) if program_reads else (write_end, read_end)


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


if __name__ == "__main__":
    if sys.argv[1:] == ["--list"]:
        print("\n".join(groups()))
        sys.exit(0)
    BIN_DIR = pathlib.Path(sys.argv[1])
    unittest.main(argv=[sys.argv[0], "-v", *sys.argv[2:]])
