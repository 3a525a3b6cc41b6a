"""recordview: its tables and views, standard input, and every refusal.

Its output models all ten machines, so it is the same whichever the program
runs on: one golden file for every target.
"""

import errno
import os
import subprocess
import unittest

from end_to_end.common import (GOLDEN_DIR, TIMEOUT, command, getopt_said, needs_posix, run,
                               run_all)

# The issue's two records that tell the machines apart: i386's 4-byte long
# long alignment in a record, and Microsoft's bit-field units (12 bytes on
# windows, 8 elsewhere), then s390x's bit order.
MIXED = "struct { char c; double d; long long l; short s; }"
BIT_FIELDS = "struct { char a : 4; int b : 4; int c; }"
# Every member form at once: a nested record, an array of records, several
# declarators, a pointer, an anonymous union, alignas, bit-fields with an
# unnamed and a zero-width one, const and a <cstdint> name.
EVERY_FORM = ("struct Sample { const char tag; struct Point { short x, y; } at, path[2]; "
              "union { float f; std::uint32_t bits; }; int* next; alignas(16) char line[3]; "
              "unsigned kind : 3, : 2, flag : 1; int : 0; unsigned long id; };")

# (arguments, golden file)
VIEWS = [
    (["--types"], "recordview_types"),
    (["--target=i386"], "recordview_target_i386"),
    (["--reorder"], "recordview_reorder"),
    # Options after the operand, abbreviated, and --target with --reorder:
    # both layouts as that machine's lines.
    (["--reo", "--target=windows", "--", BIT_FIELDS], "recordview_reorder_target_windows"),
    ([MIXED], "recordview_mixed"),
    ([BIT_FIELDS], "recordview_bit_fields"),
    (["--target=s390x", BIT_FIELDS], "recordview_bit_fields_s390x"),
    ([EVERY_FORM], "recordview_every_form"),
    (["--target=x86-64", EVERY_FORM], "recordview_every_form_x86_64"),
    # Nothing saves a byte.
    (["--reorder", "double d; char c;"], "recordview_already_small"),
]

# (arguments, standard error after "recordview: ", exit status): a sample of
# the declarations refused, each at its token, and the usage errors.
REFUSALS = [
    (["struct S { foo x; };"],
     "line 1, column 12: 'foo': not a type recordview lays out: it reads the fundamental types, "
     "int8_t to uint64_t, size_t, ptrdiff_t, intptr_t, uintptr_t, pointers, arrays and structs "
     "and unions\n", 1),
    (["struct S {\n  int f();\n};"],
     "line 2, column 8: '(': a function: recordview lays out data members only, and functions "
     "take no room in a record\n", 1),
    (["template <class T> struct S { T x; };"],
     "line 1, column 1: 'template': a template: recordview lays out one concrete struct or "
     "union, not a template\n", 1),
    (["#pragma pack(1)\nstruct S { char c; };"],
     "line 1, column 1: '#': a preprocessor line is not read: recordview lays out what the "
     "declaration says, with each machine's default rules\n", 1),
    (["char c : 9;"],
     "line 1, column 10: '9': wider than char's 8 bits on every machine (C++ takes it, but the "
     "compilers lay it out differently)\n", 1),
    # Found by the layout, named with the machines where it is too wide.
    (["long x : 40;"], "line 1, column 10: '40': wider than long's 32 bits on i386, armhf, "
     "windows, wasm32\n", 1),
    (["char a[4294967296];"], "line 1, column 8: '4294967296': the array is larger than an "
     "object can be on i386, armhf, wasm32\n", 1),
    (["struct S { int x; "], "line 1, column 18: at the end of the declaration: a '}' is "
     "missing: the struct or union opened here is never closed\n", 1),
    ([""], "line 1, column 1: at the end of the declaration: nothing to lay out: give a struct "
     "or union definition, or its members\n", 1),
    # The quote as \xNN, as any byte that is no printable ASCII (see below).
    (["char c; 'x'"], "line 1, column 9: '\\x27': not a character of a C++ declaration\n", 1),
    (["--target=sparc"], "unknown machine 'sparc': it must be x86-64, i386, arm64, armhf, "
     "ppc64el, s390x, riscv64, mips64el, windows or wasm32\n", 2),
    (["--target=", "int i;"], "unknown machine '': it must be x86-64, i386, arm64, armhf, "
     "ppc64el, s390x, riscv64, mips64el, windows or wasm32\n", 2),
    (["--target"], getopt_said("needs argument", "--target") + "\n", 2),
    (["--reorder=1"], getopt_said("no argument", "--reorder") + "\n", 2),
    (["int i;", "int j;"], "extra operand 'int j;'\n", 2),
    *[(arguments, "--types takes no DECLARATION, --target or --reorder\n", 2)
      for arguments in (["--types", "int i;"], ["--types", "--target=i386"],
                        ["--reorder", "--types"], ["--types", "-"])],
]


def golden(name):
    return (GOLDEN_DIR / f"{name}.txt").read_bytes()


class RecordviewViews(unittest.TestCase):
    """Each option's view against its golden file, and the declaration read
    from standard input."""

    def test_views_match_their_golden_files(self):
        results = run_all([("recordview", arguments) for arguments, _ in VIEWS])
        for (arguments, name), result in zip(VIEWS, results):
            with self.subTest(arguments=arguments):
                self.assertEqual(result.stdout, golden(name))
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)

    def test_standard_input_may_span_lines_in_either_line_ending(self):
        lines = ["struct Sample { const char tag;", "  struct Point { short x, y; } at, path[2];",
                 "  union { float f; std::uint32_t bits; }; // the same storage",
                 "  int* next; alignas(16) char line[3];",
                 "  unsigned kind : 3, : 2, flag : 1; /* none */ int : 0; unsigned long id;", "};"]
        self.assertEqual(" ".join(line.split(" //")[0].replace(" /* none */", "")
                                  .strip() for line in lines), EVERY_FORM)
        for ending in ("\n", "\r\n"):
            with self.subTest(ending=repr(ending)):
                result = run("recordview", ["-"], stdin=ending.join(lines).encode() + b"\n")
                self.assertEqual(result.stdout, golden("recordview_every_form"))
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)

    def test_a_hundred_members_make_a_table_of_even_lines(self):
        kinds = ["char", "short", "int", "long", "double", "long double", "void*", "bool",
                 "unsigned : 3", "std::int64_t"]
        members = []
        for i in range(100):
            kind = kinds[i * 7 % len(kinds)]
            members.append(kind.replace(" :", f" m{i} :") if " : " in kind else f"{kind} m{i}")
        declaration = "struct Hundred { " + "; ".join(members) + "; };"
        result = run("recordview", ["-"], stdin=declaration.encode())
        self.assertEqual(result.stderr, b"")
        self.assertEqual(result.returncode, 0)
        lines = result.stdout.decode("ascii").split("\n")
        self.assertEqual(lines.pop(), "")
        self.assertEqual(len(lines), 1 + 100 + 3)
        self.assertEqual([line.split("  ")[0] for line in lines[1:101]], members)
        # Each column has one width all the way down, so every line has the
        # same length, the header's.
        self.assertEqual({len(line) for line in lines}, {len(lines[0])})
        self.assertEqual(lines[0].split(), ["struct", "Hundred", "x86-64", "i386", "arm64",
                                            "armhf", "ppc64el", "s390x", "riscv64", "mips64el",
                                            "windows", "wasm32"])


class RecordviewRefusals(unittest.TestCase):
    """A refused declaration is one line, status 1; a wrong command line,
    status 2, with the pointer to --help; nothing on standard output."""

    def test_refusals_name_their_line_column_and_token(self):
        results = run_all([("recordview", arguments) for arguments, _, _ in REFUSALS])
        for (arguments, message, status), result in zip(REFUSALS, results):
            with self.subTest(arguments=arguments):
                usage = "Try 'recordview --help' for more information.\n" if status == 2 else ""
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr, f"recordview: {message}{usage}".encode())
                self.assertEqual(result.returncode, status)

    def test_bytes_past_ascii_are_written_in_hexadecimal(self):
        # Through standard input, whose bytes reach the program as they are
        # on every target (a Windows program gets its arguments in its code
        # page).
        # A NUL is a byte like another, not the end of the declaration.
        for stdin, token in ((b"int \xc3\xa9;", "\\xC3\\xA9"), (b"char c;\n\x01", "\\x01"),
                             (b"char c;\n\x00 int i;", "\\x00")):
            with self.subTest(stdin=stdin):
                result = run("recordview", ["-"], stdin=stdin)
                line = 2 if b"\n" in stdin else 1
                column = 1 if line == 2 else 5
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr,
                                 f"recordview: line {line}, column {column}: '{token}': not a "
                                 "character of a C++ declaration\n".encode())
                self.assertEqual(result.returncode, 1)

    def test_standard_input_past_its_limit_is_refused(self):
        # The limit counts bytes, blanks too; one more is refused.
        fits = b"int i;" + b" " * (65536 - 6)
        for stdin, message in ((fits, b""),
                               (fits + b" ", b"recordview: standard input holds more than 65536 "
                                b"bytes\n")):
            with self.subTest(length=len(stdin)):
                result = run("recordview", ["-"], stdin=stdin)
                self.assertEqual(result.stderr, message)
                self.assertEqual(result.returncode, 1 if message else 0)
                if message:
                    self.assertEqual(result.stdout, b"")

    @needs_posix
    def test_standard_input_that_cannot_be_read_is_refused(self):
        directory = os.open("/", os.O_RDONLY)
        try:
            result = subprocess.run(command("recordview", ["-"]), stdin=directory,
                                    capture_output=True, timeout=TIMEOUT, check=False)
        finally:
            os.close(directory)
        self.assertEqual(result.stdout, b"")
        self.assertEqual(result.stderr,
                         f"recordview: read error: {os.strerror(errno.EISDIR)}\n".encode())
        self.assertEqual(result.returncode, 1)
