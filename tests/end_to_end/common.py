"""What the end-to-end groups share: how a program is run, where its golden
files are, and what is known of the target it was built for.

PROGRAM_WRAPPER, when set, is a command prefix (valgrind, or qemu or node for
another architecture) put in front of every program run. TARGET_BYTE_ORDER
(big or little) and TARGET_POINTER_BITS (32 or 64) are those of the machine
the programs were built for, by default this one's. TARGET_C_LIBRARY is glibc
unless it says wasi-libc (the WebAssembly build) or mingw-w64 (Windows), whose
getopt_long words its messages otherwise. TARGET_EXECUTABLE_SUFFIX ends each
program's file name (.exe on Windows).

On Windows standard output and standard error are text streams that end each
line in CR LF: every run checks that each line does, then reads CR LF as LF,
so that the expected output is the same everywhere.
"""

import concurrent.futures
import ctypes
import errno
import itertools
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
SOURCE_DIR = pathlib.Path(__file__).resolve().parent.parent.parent
GOLDEN_DIR = SOURCE_DIR / "tests" / "golden"
WRAPPER = shlex.split(os.environ.get("PROGRAM_WRAPPER", ""))
TIMEOUT = 60  # seconds; generous so that runs under valgrind or qemu fit too
BYTE_ORDER = os.environ.get("TARGET_BYTE_ORDER", sys.byteorder)
C_LIBRARY = os.environ.get("TARGET_C_LIBRARY", "glibc")
POINTER_BITS = int(os.environ.get("TARGET_POINTER_BITS", struct.calcsize("P") * 8))
EXECUTABLE_SUFFIX = os.environ.get("TARGET_EXECUTABLE_SUFFIX", "")

PROGRAMS = ("showbits", "bitops", "bitshift", "cardaccess", "deckdeal", "unionview",
            "recordview")
BIT_PROGRAMS = ("showbits", "bitops", "bitshift")
CARD_AND_UNION_PROGRAMS = ("cardaccess", "deckdeal", "unionview")
NO_OPERAND_PROGRAMS = ("cardaccess", "deckdeal")
GOLDEN_PROGRAMS = ("bitops", "bitshift", "cardaccess", "unionview", "recordview")
PROMPT = b"Enter an unsigned integer: "

# Cases that need a POSIX feature say so when it is missing.
# Under WASI, node stands between the program and the process's streams: it
# reports their failures in its own way, and the program cannot see a
# terminal, a full device or a closed descriptor as such. A Windows program
# has consoles, not terminals, no /dev/full, and the C runtime's own
# descriptors, which wine makes from the Unix ones it is given.
WASI = C_LIBRARY == "wasi-libc"
WINDOWS = C_LIBRARY == "mingw-w64"
NOT_SEEN = (", not through node's WASI" if WASI
            else ", which a Windows program has not" if WINDOWS else "")
needs_terminals = unittest.skipIf(pty is None or WASI or WINDOWS,
                                  "needs pseudo-terminals (POSIX pty) seen by the program"
                                  + NOT_SEEN)
needs_dev_full = unittest.skipUnless(os.path.exists("/dev/full") and not (WASI or WINDOWS),
                                     "needs /dev/full, a device that is always full, seen by "
                                     "the program" + NOT_SEEN)
needs_posix = unittest.skipUnless(os.name == "posix" and not (WASI or WINDOWS),
                                  "needs POSIX file descriptors closed in the child, seen by "
                                  "the program" + NOT_SEEN)


def getopt_said(kind, option):
    """What getopt_long writes after the program's name, in the wording of the
    target's C library: glibc's, wasi-libc's (musl's) or mingw-w64's (BSD's)."""
    name = option.lstrip("-")
    glibc, wasi_libc, mingw_w64 = {
        "unrecognized": (f"unrecognized option '{option}'", f"unrecognized option: {name}",
                         f"unknown option -- {name}"),
        "invalid": (f"invalid option -- '{name}'", f"unrecognized option: {name}",
                    f"unknown option -- {name}"),
        "no argument": (f"option '{option}' doesn't allow an argument",
                        f"option does not take an argument: {name}",
                        f"option doesn't take an argument -- {name}"),
        "needs argument": (f"option '{option}' requires an argument",
                           f"option requires an argument: {name}",
                           f"option requires an argument -- {name}"),
    }[kind]
    return wasi_libc if WASI else mingw_w64 if WINDOWS else glibc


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


# Under valgrind, which makes each run some fifty times slower to start, one
# run in VALGRIND_SHARE goes under it, the first of each process included;
# the others run the same program directly. So every case is still checked,
# and memcheck sees a sample of every table's runs.
UNDER_VALGRIND = bool(WRAPPER) and pathlib.Path(WRAPPER[0]).name == "valgrind"
VALGRIND_SHARE = 6
RUNS_MADE = itertools.count()


def command(program, arguments=()):
    wrapper = WRAPPER
    if UNDER_VALGRIND and next(RUNS_MADE) % VALGRIND_SHARE != 0:
        wrapper = []
    return wrapper + [str(BIN_DIR / (program + EXECUTABLE_SUFFIX)), *arguments]


def from_text_stream(written):
    """What a program wrote to a text stream, with Windows' CR LF read as LF;
    fails unless every line there ends in CR LF."""
    if not WINDOWS:
        return written
    *lines, rest = written.split(b"\n")
    for number, line in enumerate(lines, 1):
        if not line.endswith(b"\r"):
            raise AssertionError(f"line {number} does not end in CR LF: {line!r}")
    return b"".join(line[:-1] + b"\n" for line in lines) + rest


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
    result = subprocess.run(command(program, arguments), input=stdin, timeout=TIMEOUT,
                            check=False, **options)
    if isinstance(result.stdout, bytes):
        result.stdout = from_text_stream(result.stdout)
    if isinstance(result.stderr, bytes):
        result.stderr = from_text_stream(result.stderr)
    return result


def run_all(runs, **options):
    """run() of each (program, arguments), the results in that order. The
    runs go several at a time: each waits on its own process, which an
    emulator or valgrind makes slow to start."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 1) as pool:
        return list(pool.map(lambda program_run: run(*program_run, **options), runs))


def run_each(program, argument_lists, **options):
    """run() of the program with each list of arguments, in that order, as
    run_all runs them."""
    return run_all([(program, arguments) for arguments in argument_lists], **options)


NO_NUMBER = b"showbits: expected an unsigned integer\n"
OUT_OF_RANGE = b"showbits: number out of range (0 to 4294967295)\n"


def bits(*groups):
    """A bit line's bits: the groups given, each followed by one blank."""
    return "".join(group + " " for group in groups)


def groups(pattern, width):
    """The width lowest bits of pattern in groups of eight, each followed by a
    blank."""
    text = format(pattern % 2 ** width, f"0{width}b")
    return "".join(text[i:i + 8] + " " for i in range(0, width, 8))


def signed_reading(value, width):
    return value - (1 << width) if value >> (width - 1) else value


def word_row(value, width, signed=False, arithmetic=False):
    """One word's bit line in a block, as (kind, decimal, bits, columns): with
    --arithmetic the decimal is the signed type's value, and --signed adds no
    column to it."""
    reading = str(signed_reading(value, width))
    return ("word", reading if arithmetic else str(value), groups(value, width),
            [reading] if signed and not arithmetic else [])


def int_row(value):
    """The bit line of an int's 32-bit pattern: its decimal is signed, so
    --signed adds no column."""
    return ("int", str(value), groups(value, 32), [])


def lined_up(parts, width):
    """The text of parts, each a text or a row (word_row, int_row), with the
    rows lined up as one block: every decimal right-aligned to the widest, at
    least 7 wide (5 at 64 bits); every later column right-aligned to the
    widest of that column among the rows of its kind."""
    rows = [part for part in parts if isinstance(part, tuple)]
    decimal = max([5 if width == 64 else 7] + [len(row[1]) for row in rows])
    column_widths = {}
    for kind, _, _, columns in rows:
        widths = column_widths.setdefault(kind, [0] * len(columns))
        for i, column in enumerate(columns):
            widths[i] = max(widths[i], len(column))
    text = ""
    for part in parts:
        if isinstance(part, str):
            text += part
            continue
        kind, number, bit_groups, columns = part
        text += (number.rjust(decimal) + " = " + bit_groups
                 + " ".join(column.rjust(w) for column, w in zip(columns, column_widths[kind]))
                 + "\n")
    return text


def bit_line(value, width, signed=False):
    """A bit line alone, as the programs write it: the decimal, " = ", the bits
    in groups of eight, each followed by a blank, then any signed reading."""
    return lined_up([word_row(value, width, signed)], width)


NOT_A_LITERAL = "is not an integer literal"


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
    return from_text_stream(sample.stdout)


def every_card():
    """The 52 cards as deckdeal writes them, taken from the golden file of the
    deck in filling order, where each stands once."""
    text = (GOLDEN_DIR / "deckdeal_unshuffled.txt").read_text("ascii")
    return [card for line in text.splitlines() for card in line.split("\t")]


def project_version():
    """The version that project() in CMakeLists.txt gives, its one source."""
    text = (SOURCE_DIR / "CMakeLists.txt").read_text()
    return re.search(r"project\(bitcraft VERSION (\S+)", text).group(1)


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
