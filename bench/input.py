#!/usr/bin/env python3
"""How showbits' reading grows with its input, beside the C library's scanf("%u").

Usage: bench/input.py [BIN_DIR] [--megabytes N] [--runs N]

BIN_DIR defaults to build/release/bin. See bench/README.md for what is
measured and how.
"""

import argparse
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
BUILD_FIRST = "cmake --preset release && cmake --build --preset release"

# (shape, the byte repeated, what follows it): each input is the repeated
# byte, then a number where one is wanted.
SHAPES = [
    ("blanks", b" ", b"42\n"),
    ("empty lines", b"\n", b"42\n"),
    ("leading zeros", b"0", b"42\n"),
    ("a long run of digits", b"1", b"\n"),
]


def run(launcher, command, input_path):
    """(seconds, peak resident KiB, exit status) of one run."""
    with open(input_path, "rb") as stdin:
        start = time.perf_counter()
        result = subprocess.run([str(launcher), *command], stdin=stdin,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=False)
        elapsed = time.perf_counter() - start
    return elapsed, int(result.stderr.splitlines()[-1]), result.returncode


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("bin_dir", nargs="?", default="build/release/bin")
    parser.add_argument("--megabytes", type=int, default=100)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    showbits = pathlib.Path(args.bin_dir).resolve() / "showbits"
    if not showbits.is_file():
        sys.exit(f"no {showbits}: build the programs first:\n    {BUILD_FIRST}")
    if shutil.which("cc") is None:
        sys.exit("cc is missing: apt-get install gcc")

    print(f"{args.megabytes} MB of each shape, median of {args.runs} runs\n")
    print("| input | showbits (s) | scanf (s) | showbits ÷ scanf "
          "| peak memory, showbits (KiB) | peak memory, scanf (KiB) |")
    print("|---|---:|---:|---:|---:|---:|")
    with tempfile.TemporaryDirectory() as scratch:
        scratch = pathlib.Path(scratch)
        scanf_reader = scratch / "scanf_reader"
        subprocess.run(["cc", "-O2", "-o", str(scanf_reader), str(HERE / "scanf_reader.c")],
                       check=True)
        launcher = scratch / "peak_memory"
        subprocess.run(["cc", "-O2", "-static", "-o", str(launcher), str(HERE / "peak_memory.c")],
                       check=True)
        input_path = scratch / "input"
        for shape, filler, tail in SHAPES:
            with open(input_path, "wb") as out:
                chunk = filler * (1 << 20)
                for _ in range(args.megabytes):
                    out.write(chunk)
                out.write(tail)
            results = {}
            for name, command in (("showbits", [str(showbits)]), ("scanf", [str(scanf_reader)])):
                runs = [run(launcher, command, input_path) for _ in range(args.runs)]
                results[name] = (statistics.median(r[0] for r in runs),
                                 max(r[1] for r in runs))
            ratio = results["showbits"][0] / results["scanf"][0]
            print(f"| {shape} | {results['showbits'][0]:.3f} | {results['scanf'][0]:.3f} "
                  f"| {ratio:.2f} | {results['showbits'][1]} | {results['scanf'][1]} |",
                  flush=True)


if __name__ == "__main__":
    main()
