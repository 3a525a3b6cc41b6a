"""--help and --version, and the usage errors."""

import errno
import os
import unittest

from end_to_end.common import (
    BIT_PROGRAMS, CARD_AND_UNION_PROGRAMS, GOLDEN_DIR, GOLDEN_PROGRAMS, NO_OPERAND_PROGRAMS,
    PROGRAMS, PROMPT, getopt_said, golden_file, needs_dev_full, project_version, run, run_all)


PROMOTE_NEEDS_NARROW_WORDS = ("--promote needs --width=8 or --width=16: std::uint8_t and "
                              "std::uint16_t are promoted to int, std::uint{}_t is not")
PROMOTE_AND_ROTATE = ("--promote and --rotate cannot be combined: std::rotl and std::rotr take "
                      "the word's own type, which is not promoted")

# (programs, arguments, the first line on standard error after the program's
# name)
USAGE_ERRORS = [
    (PROGRAMS, ["--x"], getopt_said("unrecognized", "--x")),
    (PROGRAMS, ["--x=1"], getopt_said("unrecognized", "--x=1")),
    (PROGRAMS, ["-x"], getopt_said("invalid", "-x")),
    (PROGRAMS, ["--help=1"], getopt_said("no argument", "--help")),
    (PROGRAMS, ["--version=1"], getopt_said("no argument", "--version")),
    (NO_OPERAND_PROGRAMS, ["x"], "extra operand 'x'"),
    # The first operand too many is named, not the last.
    (NO_OPERAND_PROGRAMS, ["x", "y"], "extra operand 'x'"),
    (NO_OPERAND_PROGRAMS, ["-"], "extra operand '-'"),
    (NO_OPERAND_PROGRAMS, ["-1"], "extra operand '-1'"),
    (NO_OPERAND_PROGRAMS, ["--", "--help"], "extra operand '--help'"),
    (CARD_AND_UNION_PROGRAMS + ("recordview",), ["--hex"], getopt_said("unrecognized", "--hex")),
    (BIT_PROGRAMS, ["--bytes"], getopt_said("unrecognized", "--bytes")),
    (BIT_PROGRAMS, ["--width=12"], "invalid width '12': it must be 8, 16, 32 or 64"),
    (BIT_PROGRAMS, ["--width=08"], "invalid width '08': it must be 8, 16, 32 or 64"),
    (BIT_PROGRAMS, ["--width="], "invalid width '': it must be 8, 16, 32 or 64"),
    # A width is matched whole, never by its first digits.
    (BIT_PROGRAMS, ["--width=320", "1"], "invalid width '320': it must be 8, 16, 32 or 64"),
    (BIT_PROGRAMS, ["--width=8x", "1"], "invalid width '8x': it must be 8, 16, 32 or 64"),
    (BIT_PROGRAMS, ["--width"], getopt_said("needs argument", "--width")),
    (("bitops",), ["1"], "missing operand after '1'"),
    (("bitops",), ["1", "2", "3"], "extra operand '3'"),
    (("bitops",), ["--width=8"],
     "the built-in value 65535 does not fit in 8 bits; give A and B"),
    (("bitshift",), ["1", "2", "3"], "extra operand '3'"),
    (("bitshift",), ["--width=8"],
     "the built-in value 960 does not fit in 8 bits; give a VALUE"),
    (("bitshift",), ["--rotate", "--width=8"],
     "the built-in value 960 does not fit in 8 bits; give a VALUE"),
    # Checked before the operands, as a usage error is.
    (("bitshift",), ["--arithmetic", "--rotate"], "--arithmetic and --rotate cannot be combined"),
    (("bitshift",), ["x", "--rot", "--arith", "99"],
     "--arithmetic and --rotate cannot be combined"),
    (("showbits", "bitops", "unionview", "recordview"), ["--rotate"],
     getopt_said("unrecognized", "--rotate")),
    # Only the words narrower than int are promoted.
    (("bitops", "bitshift"), ["--promote"], PROMOTE_NEEDS_NARROW_WORDS.format(32)),
    (("bitops", "bitshift"), ["--prom", "--width=64", "1", "1"],
     PROMOTE_NEEDS_NARROW_WORDS.format(64)),
    (("bitshift",), ["--promote", "--rotate", "--width=8", "1"], PROMOTE_AND_ROTATE),
    # At 32 and 64 bits --promote is refused for the width as well: the
    # combination, which no width allows, is the refusal given.
    *[(("bitshift",), [f"--width={width}", "--promote", "--rotate", "1", "1"],
       PROMOTE_AND_ROTATE) for width in (32, 64)],
    (("showbits", "unionview", "recordview"), ["--promote"],
     getopt_said("unrecognized", "--promote")),
    (("showbits", "bitops", "bitshift", "cardaccess", "deckdeal", "recordview"), ["--fields"],
     getopt_said("unrecognized", "--fields")),
    (("showbits", "bitops", "bitshift", "cardaccess", "deckdeal", "recordview"), ["--float"],
     getopt_said("unrecognized", "--float")),
    # Only unionview takes -inf and -nan as operands.
    (("showbits", "bitops", "bitshift", "cardaccess", "deckdeal", "recordview"), ["-inf"],
     getopt_said("invalid", "-i")),
    (("showbits", "bitops", "bitshift", "cardaccess", "deckdeal", "recordview"), ["-nan"],
     getopt_said("invalid", "-n")),
    # Nor is every word after a minus sign that begins like them.
    (("unionview",), ["7", "-infinit"], getopt_said("invalid", "-i")),
    (("unionview",), ["7", "-info"], getopt_said("invalid", "-i")),
    (("unionview",), ["0", "-infinityx"], getopt_said("invalid", "-i")),
    (("unionview",), ["7", "-nanx"], getopt_said("invalid", "-n")),
    (("unionview",), ["7", "-nan(1"], getopt_said("invalid", "-n")),
    (("unionview",), ["7", "-nan(a-b)"], getopt_said("invalid", "-n")),
]


class CommandLine(unittest.TestCase):
    """--help and --version, and every other argument refused with status 2."""

    def test_help_matches_golden_file_and_runs_nothing(self):
        # Options are found after an operand too (getopt_long permutes), and a
        # unique abbreviation stands for the whole option, as in GNU programs.
        runs = [(program, arguments) for program in PROGRAMS
                for arguments in (["--help"], ["x", "--help"], ["--hel"])]
        for (program, arguments), result in zip(runs, run_all(runs, stdin=b"42\n")):
            with self.subTest(program=program, arguments=arguments):
                expected = (GOLDEN_DIR / "help" / f"{program}.txt").read_bytes()
                self.assertEqual(result.stdout, expected)
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)

    def test_version_names_program_package_and_licence(self):
        for program, result in zip(PROGRAMS, run_all([(p, ["--version"]) for p in PROGRAMS])):
            with self.subTest(program=program):
                self.assertEqual(result.stdout, f"{program} (bitcraft) {project_version()}\n"
                                 "Copyright (C) 2026 The bitcraft developers\n"
                                 "License: MIT <https://opensource.org/licenses/MIT>\n"
                                 "This is free software: you are free to change and "
                                 "redistribute it.\n"
                                 "There is NO WARRANTY, to the extent permitted by law.\n".encode())
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)

    def test_other_arguments_are_usage_errors(self):
        cases = [(program, arguments, message) for programs, arguments, message in USAGE_ERRORS
                 for program in programs]
        results = run_all([(program, arguments) for program, arguments, _ in cases],
                          stdin=b"42\n")
        for (program, arguments, message), result in zip(cases, results):
            with self.subTest(program=program, arguments=arguments):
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
