"""unionview's NaN classes, quiet and signalling, against what the target's
own arithmetic does with each NaN, as nan_behaviour (a program built for the
target, one NaN per run) finds it: IEEE 754-2008 only recommends that a quiet
NaN has its fraction's top bit set, and MIPS's legacy encoding has it the
other way round, for its software binary128 too."""

import concurrent.futures
import os
import subprocess
import unittest

from end_to_end.common import TIMEOUT, WRAPPER, from_text_stream, run_all

# NaNs with the fraction's top bit set, then with it clear, each with and
# without a payload below it and of either sign. The top-bit-clear ones have
# a fraction other than zero, or they would be infinities.
FLOAT_NANS = (32, [0x7FC0_0000, 0xFFC0_0001, 0x7FBF_FFFF, 0xFF80_0001])
DOUBLE_NANS = (64, [0x7FF8_0000_0000_0000, 0xFFF8_0000_0000_0001, 0x7FF7_FFFF_FFFF_FFFF,
                    0xFFF0_0000_0000_0001])
# long double's, by std::numeric_limits<long double>::digits: (value bits,
# NaNs as above). The x87's keep the integer bit set: the top fraction bit is
# the one below it. A double-double's class is its high double's.
LONG_DOUBLE_NANS = {
    64: (80, [0x7FFF_C000_0000_0000_0000, 0xFFFF_C000_0000_0000_0001,
              0x7FFF_BFFF_FFFF_FFFF_FFFF, 0xFFFF_8000_0000_0000_0001]),
    113: (128, [0x7FFF_8000_0000_0000_0000_0000_0000_0000, 0xFFFF_8000_0000_0000_0000_0000_0000_0001,
                0x7FFF_7FFF_FFFF_FFFF_FFFF_FFFF_FFFF_FFFF, 0xFFFF_0000_0000_0000_0000_0000_0000_0001]),
    106: (128, [0x7FF8_0000_0000_0000_0000_0000_0000_0000, 0xFFF8_0000_0000_0001_0000_0000_0000_0000,
                0x7FF7_FFFF_FFFF_FFFF_0000_0000_0000_0000, 0xFFF0_0000_0000_0001_0000_0000_0000_0000]),
    53: DOUBLE_NANS,
}


def nan_behaviour(*arguments):
    """What nan_behaviour writes, run for the target: one line."""
    result = subprocess.run(WRAPPER + [os.environ["NAN_BEHAVIOUR"], *arguments],
                            capture_output=True, timeout=TIMEOUT, check=False)
    if result.returncode != 0 or result.stderr:
        raise AssertionError(f"nan_behaviour {' '.join(arguments)}: status {result.returncode}, "
                             f"{result.stderr!r}")
    return from_text_stream(result.stdout).decode("ascii")


def nan_behaviours(argument_lists):
    """nan_behaviour of each argument list, each in its own process, several
    at a time (an emulator is slow to start), in order."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 1) as pool:
        return list(pool.map(lambda arguments: nan_behaviour(*arguments), argument_lists))


def hex_pattern(pattern, value_bits):
    """The pattern as unionview's hex: line writes it, one digit per four bits."""
    return f"0x{pattern:0{value_bits // 4}X}"


class NanClasses(unittest.TestCase):
    """The NaN class on the value line follows the machine's own encoding."""

    def machine_classes(self, type_name, value_bits, patterns):
        """The class of each pattern as the target's arithmetic finds it, after
        checking that the top bit's two settings make two classes: a helper
        that could not tell them apart would agree with anything."""
        written = nan_behaviours([(type_name, hex_pattern(pattern, value_bits))
                                  for pattern in patterns])
        classes = [line.removesuffix("\n") for line in written]
        half = len(patterns) // 2
        self.assertEqual(len(set(classes[:half])), 1, classes)
        self.assertEqual(len(set(classes[half:])), 1, classes)
        self.assertEqual({classes[0], classes[half]}, {"quiet", "signalling"})
        return classes

    def check_value_lines(self, options, value_bits, patterns, classes):
        results = run_all([("unionview", [*options, "--pattern", "--fields", "0",
                                          hex_pattern(pattern, value_bits)])
                           for pattern in patterns])
        for pattern, machine_class, result in zip(patterns, classes, results):
            with self.subTest(options=options, pattern=hex_pattern(pattern, value_bits)):
                # The floating store's block ends the output, its value line
                # last.
                self.assertEqual(result.stdout.split(b"\n")[-2:],
                                 [f"value: NaN, {machine_class}".encode("ascii"), b""])
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)

    def test_float_nans(self):
        value_bits, patterns = FLOAT_NANS
        classes = self.machine_classes("float", value_bits, patterns)
        self.check_value_lines(["--float"], value_bits, patterns, classes)

    def test_double_nans(self):
        value_bits, patterns = DOUBLE_NANS
        classes = self.machine_classes("double", value_bits, patterns)
        self.check_value_lines([], value_bits, patterns, classes)

    def test_long_double_nans(self):
        value_bits, patterns = LONG_DOUBLE_NANS[int(nan_behaviour("--long-double-digits"))]
        classes = self.machine_classes("long-double", value_bits, patterns)
        self.check_value_lines(["--long-double"], value_bits, patterns, classes)

    def test_float_nans_stored_through_the_integer(self):
        # The integer covers the whole float: its store shows the NaN in the
        # first block, whose value line ends it.
        value_bits, patterns = FLOAT_NANS
        classes = self.machine_classes("float", value_bits, patterns)
        integers = [pattern - 2 ** 32 if pattern >> 31 else pattern for pattern in patterns]
        results = run_all([("unionview", ["--float", "--fields", str(integer)])
                           for integer in integers])
        for integer, machine_class, result in zip(integers, classes, results):
            with self.subTest(integer=integer):
                first_block = result.stdout.split(b"\n\n")[0].split(b"\n")
                self.assertEqual(first_block[-1], f"value: NaN, {machine_class}".encode("ascii"))
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)

