"""Output that cannot be written is reported, never passed off as success."""

import errno
import os
import subprocess
import tempfile
import unittest

from end_to_end.common import (
    NO_NUMBER, PROGRAMS, TIMEOUT, WRAPPER, command, golden_file, needs_dev_full, needs_posix,
    needs_terminals, pty, run, system_tells_blocked_reads, wait_until_blocked_reading)

# The test build's fault injector (write_fault.cpp), where it was built.
WRITE_FAULT = os.environ.get("WRITE_FAULT")

# (what fails, errno of the k-th write to standard output, errno of every
# later one or 0 where they succeed). The reason named is always the first.
INJECTED_FAULTS = [
    ("EIO, then ENOSPC from every later write", errno.EIO, errno.ENOSPC),
    ("one EPIPE", errno.EPIPE, 0),
    # A transient failure: the buffer it held is lost though later writes work.
    ("one EAGAIN, then success", errno.EAGAIN, 0),
]

# (program, arguments): outputs that reach the system in one write, and the
# long ones that the C library writes from inside printf as the buffer fills.
FAULTED_OUTPUTS = (
    [(program, arguments) for arguments in ([], ["--help"], ["--version"])
     for program in PROGRAMS]
    + [("deckdeal", ["--bias"]),
       ("showbits", [str(n) for n in range(2000)]),
       ("showbits", ["--width=64", "--hex", "--octal", "--signed"]
        + [str(-n * 0x0123456789ABCDEF % 2**64) for n in range(500)])])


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
        message = f"write error: {os.strerror(errno.ENOSPC)}"
        with open("/dev/full", "wb") as full:
            self.check_failure(message, stdout=full)
            # Longer than the output buffer, so written from inside printf too.
            for program, arguments in (("deckdeal", ["--bias"]),
                                       ("showbits", ["--width=64", "--hex"] + ["-1"] * 500)):
                with self.subTest(program=program, arguments=arguments[:2]):
                    result = run(program, arguments, stdout=full)
                    self.assertEqual(result.stderr, f"{program}: {message}\n".encode())
                    self.assertEqual(result.returncode, 1)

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


class TracedRuns:
    """Runs under the fault injector, which also tells what each write to
    standard output returned."""

    def setUp(self):
        if not WRITE_FAULT:
            self.skipTest("no fault injector in this build: it needs Linux")
        if WRAPPER:
            self.skipTest(f"the programs run under {WRAPPER[0]}: the fault injector would trace "
                          "it, not the program")
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        self.count_file = os.path.join(directory.name, "writes")
        probe = self.traced("cardaccess", [], 0, 0, 0)[0]
        if probe.returncode == 77:
            self.skipTest(probe.stderr.decode(errors="replace").strip())

    def traced(self, program, arguments, k, first, later, stdout=subprocess.PIPE):
        """The run with the k-th write failing with first and every later one
        with later, and what each write that it tried returned."""
        environment = dict(os.environ)
        # LeakSanitizer stops the world through ptrace, which a traced program
        # cannot; the untraced runs check for leaks.
        environment["ASAN_OPTIONS"] = ":".join(
            filter(None, [environment.get("ASAN_OPTIONS"), "detect_leaks=0"]))
        result = subprocess.run(
            [WRITE_FAULT, self.count_file, str(k), str(first), str(later),
             *command(program, arguments)],
            input=b"42\n", stdout=stdout, stderr=subprocess.PIPE, env=environment,
            timeout=TIMEOUT, check=False)
        with open(self.count_file, encoding="ascii") as count:
            tried = int(count.readline())
            results = [int(line) for line in count]
        self.assertEqual(len(results), tried)
        return result, results


class InjectedWriteFailure(TracedRuns, unittest.TestCase):
    """Whichever write to standard output fails, the program ends with the
    reason of the first failure and exit status 1."""

    def injected(self, program, arguments, k, first, later):
        """The run with the k-th write failing, and the number of writes that
        it tried."""
        result, results = self.traced(program, arguments, k, first, later)
        return result, len(results)

    def test_every_write_that_fails_is_reported_with_its_reason(self):
        for program, arguments in FAULTED_OUTPUTS:
            shown = arguments[:4] + ["..."] * (len(arguments) > 4)
            clean, writes = self.injected(program, arguments, 0, 0, 0)
            with self.subTest(program=program, arguments=shown, k=0):
                self.assertEqual(clean.stderr, b"")
                self.assertEqual(clean.returncode, 0)
                self.assertGreater(writes, 0)
            for label, first, later in INJECTED_FAULTS:
                for k in range(1, writes + 1):
                    with self.subTest(program=program, arguments=shown, fault=label, k=k):
                        result, tried = self.injected(program, arguments, k, first, later)
                        self.assertGreaterEqual(tried, k)
                        self.assertEqual(result.stderr,
                                         f"{program}: write error: {os.strerror(first)}\n".encode())
                        self.assertEqual(result.returncode, 1)


# The bytes of a bit line of a number below 1000000 at 32 bits.
SHORT_LINE = len("     42 = 00000000 00000000 00000000 00101010 \n")
BUFFER = 8192


class WriteSizes(TracedRuns, unittest.TestCase):
    """Standard output leaves through the program's own buffer of 8 KiB,
    whatever it is: a text of up to 8 KiB in one write, a longer one in
    pieces of 8 KiB."""

    def written(self, program, arguments, stdout=subprocess.PIPE):
        result, results = self.traced(program, arguments, 0, 0, 0, stdout=stdout)
        self.assertEqual(result.stderr, b"")
        self.assertEqual(result.returncode, 0)
        return results

    @needs_terminals
    def test_a_demonstration_leaves_in_one_write_on_a_terminal_too(self):
        # The C library would write a terminal's output line by line.
        for program in ("bitops", "bitshift", "unionview"):
            with self.subTest(program=program):
                terminal, program_end = pty.openpty()
                try:
                    results = self.written(program, [], stdout=program_end)
                finally:
                    os.close(program_end)
                    os.close(terminal)
                self.assertEqual(results, [len(golden_file(program).read_bytes())])

    def test_operands_up_to_8_kib_leave_in_one_write(self):
        # Above 4 KiB, the C library's own buffer for a pipe would take two.
        count = BUFFER // SHORT_LINE
        self.assertEqual(self.written("showbits", [str(n) for n in range(count)]),
                         [count * SHORT_LINE])

    def test_longer_texts_leave_in_8_kib_pieces(self):
        for program, arguments, size in (("deckdeal", ["--bias"], 43001),
                                         ("showbits", [str(n) for n in range(2000)],
                                          2000 * SHORT_LINE)):
            with self.subTest(program=program):
                pieces, rest = divmod(size, BUFFER)
                self.assertEqual(self.written(program, arguments),
                                 [BUFFER] * pieces + [rest] * (rest > 0))
