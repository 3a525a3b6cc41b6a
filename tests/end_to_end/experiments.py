"""The card and union programs' options."""

import decimal
import fractions
import unittest

from end_to_end.common import (
    NOT_A_LITERAL, c_library_time, deal_sample, getopt_said, golden_file, run, run_all, run_each)


# (program, arguments, golden file's name; see golden_file)
EXPERIMENT_LAYOUTS = [
    ("cardaccess", ["--explain"], "cardaccess_explain"),
    ("cardaccess", ["--layout"], "cardaccess_layout"),
    ("unionview", ["--bytes"], "unionview_bytes"),
    ("unionview", ["--bytes", "-1", "0x1p-3"], "unionview_bytes_minus_1_eighth"),
    # 0.1 read as a double, not a float (9A 99 99 99 99 99 B9 3F), and the
    # integer member read back signed.
    ("unionview", ["--bytes", "1", "0.1"], "unionview_bytes_1_one_tenth"),
    ("unionview", ["--fields"], "unionview_fields"),
    # The bytes come before the fields, whatever the options' order.
    ("unionview", ["--fields", "--bytes", "-1", "0x1p-3"], "unionview_bytes_fields_minus_1_eighth"),
    # The integer covers the whole float: 1120403456 after 100.0f's store.
    ("unionview", ["--float"], "unionview_float"),
    ("unionview", ["--exact"], "unionview_exact"),
    # Each store's bytes, fields and exact value, in that order.
    ("unionview", ["--exact", "--float", "--fields", "--bytes"],
     "unionview_float_bytes_fields_exact"),
]

# (program, arguments, standard error after the program's name, exit status)
EXPERIMENT_REFUSALS = [
    ("deckdeal", ["--seed=x"], f"'x' {NOT_A_LITERAL}\n", 1),
    ("deckdeal", ["--seed=4294967296"], "'4294967296' is out of range (0 to 4294967295)\n", 1),
    # A seed is not negated modulo 2^32: -1 is no seed.
    ("deckdeal", ["--seed=-1"], "'-1' is out of range (0 to 4294967295)\n", 1),
    ("deckdeal", ["--seed=-4294967295", "--bias"],
     "'-4294967295' is out of range (0 to 4294967295)\n", 1),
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
    ("unionview", ["--float", "1", "1e39"], "'1e39' is out of range for a float\n", 1),
    # Just above the largest float's rounding boundary, with either sign.
    ("unionview", ["--float", "1", "-3.40282357e38"],
     "'-3.40282357e38' is out of range for a float\n", 1),
    # strtof reads no C++ suffix.
    ("unionview", ["--float", "1", "0.5f"], "'0.5f' is not a floating-point number\n", 1),
    # A refused INTEGER with --float too, whether FLOAT is given or not.
    ("unionview", ["--float", "0x80000000", "1.5"],
     "'0x80000000' is out of range (-2147483648 to 2147483647)\n", 1),
    ("unionview", ["--float", "1.5"], f"'1.5' {NOT_A_LITERAL}\n", 1),
    ("unionview", ["--float", "x", "1e39"],
     f"'x' {NOT_A_LITERAL}\nunionview: '1e39' is out of range for a float\n", 1),
    # -inf is an operand: INTEGER refuses it.
    ("unionview", ["-inf"], f"'-inf' {NOT_A_LITERAL}\n", 1),
    ("unionview", ["x", "y"],
     f"'x' {NOT_A_LITERAL}\nunionview: 'y' is not a floating-point number\n", 1),
    ("unionview", ["1", "2", "3"],
     "extra operand '3'\nTry 'unionview --help' for more information.\n", 2),
]


def exact_bias_table():
    """deckdeal --bias as it must be: the shuffle's pass over rationals, each
    chance correctly rounded to 12 significant digits (ties to even) and
    written as %.12g writes a number of that size, trailing zeros dropped."""
    one_in = fractions.Fraction(1, 52)
    lines = []
    for card in range(52):
        where = [fractions.Fraction(int(position == card)) for position in range(52)]
        for step in range(52):
            at_step = where[step]
            where = [one_in if position == step else (1 - one_in) * chance + one_in * at_step
                     for position, chance in enumerate(where)]
        texts = []
        for chance in where:
            with decimal.localcontext() as context:
                context.prec = 12
                rounded = decimal.Decimal(chance.numerator) / decimal.Decimal(chance.denominator)
            # Every chance lies above 0.0001, where %g writes fixed notation.
            assert rounded >= decimal.Decimal("0.0001")
            texts.append(format(rounded.normalize(), "f"))
        lines.append(",".join(texts) + "\n")
    return "".join(lines)


class Experiments(unittest.TestCase):
    """The card and union programs' options: a chosen seed, the shuffle's
    chances, the union's bytes, the record's layout."""

    def test_layouts_match_golden_files(self):
        results = run_all([(program, arguments) for program, arguments, _ in EXPERIMENT_LAYOUTS])
        for (program, arguments, name), result in zip(EXPERIMENT_LAYOUTS, results):
            with self.subTest(program=program, arguments=arguments):
                self.assertEqual(result.stdout, golden_file(program, name).read_bytes())
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)

    def test_refusals(self):
        results = run_all([(program, arguments)
                           for program, arguments, _, _ in EXPERIMENT_REFUSALS])
        for (program, arguments, message, status), result in zip(EXPERIMENT_REFUSALS, results):
            with self.subTest(program=program, arguments=arguments):
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr, f"{program}: {message}".encode())
                self.assertEqual(result.returncode, status)

    def test_union_takes_what_strtod_reads(self):
        # (arguments, the last line: the double read back)
        # A minus sign before inf, infinity or nan makes an operand, in any
        # case, with or without --float; a NaN's sign depends on the C library.
        cases = [(["7", "2.5"], "2.500000"), (["7", "inf"], "inf"), (["7", "-.5"], "-0.500000"),
                 (["7", "1e-310"], "0.000000"), (["--", "7", "-inf"], "-inf"),
                 (["0x7FFFFFFF", "0X1P4"], "16.000000"), (["7", "-inf"], "-inf"),
                 (["7", "-INFINITY"], "-inf"), (["--float", "7", "-Inf"], "-inf"),
                 (["--float", "7", "2.5"], "2.500000")]
        cases += [([*options, "7", nan], "nan") for options in ([], ["--float"])
                  for nan in ("-nan", "-NaN(0x1F)", "-nan()", "-nan(a_1)")]
        results = run_each("unionview", [arguments for arguments, _ in cases])
        for (arguments, last_line), result in zip(cases, results):
            with self.subTest(arguments=arguments):
                lines = result.stdout.decode("ascii").split("\n")
                self.assertEqual(lines[10].lstrip("-") if last_line == "nan" else lines[10],
                                 last_line)
                self.assertEqual(result.returncode, 0)
        result = run("unionview", ["-2147483648"])
        self.assertEqual(result.stdout.decode("ascii").split("\n")[2], "int:   -2147483648")

    def test_bias_table_is_the_exact_chances_rounded(self):
        result = run("deckdeal", ["--bias"])
        self.assertEqual(result.stderr, b"")
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout.decode("ascii"), exact_bias_table())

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
        # (arguments, the seed dealt): of two seeds, the last one given counts.
        cases = [(["--seed=0"], 0), (["--seed=2026"], 2026), (["--seed=0xFFFFFFFF"], 4294967295),
                 (["--seed=1", "--seed=2"], 2)]
        for arguments, seed in cases:
            with self.subTest(arguments=arguments):
                result = run("deckdeal", arguments)
                self.assertEqual(result.stdout, deal_sample(str(seed)))
                self.assertEqual(result.returncode, 0)

    def test_explanation_and_layout_together(self):
        # The labelled lines, then the empty line and the layout as --layout
        # writes them after the plain cards.
        explained = golden_file("cardaccess", "cardaccess_explain").read_bytes()
        layout = golden_file("cardaccess", "cardaccess_layout").read_bytes()
        result = run("cardaccess", ["--explain", "--layout"])
        self.assertEqual(result.stdout, explained + layout[layout.index(b"\n\n") + 1:])
        self.assertEqual(result.stderr, b"")
        self.assertEqual(result.returncode, 0)
