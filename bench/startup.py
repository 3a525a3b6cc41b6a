#!/usr/bin/env python3
"""Start-up cost of each program, relative to an empty program.

Usage: bench/startup.py [BIN_DIR] [--runs N]

BIN_DIR defaults to build/release/bin. For each program it reports the whole
process's instruction count under callgrind (repeatable on one machine), the
median wall time and the median peak resident memory over N runs, each beside
its ratio to an empty C program (int main() { return 0; }) that the script
builds with the system's C compiler, the floor of any process here. It also
says whether the program loads libstdc++. The runs of all programs are
interleaved, so that a slow moment of the machine falls on all of them alike.
"""

import argparse
import os
import pathlib
import re
import statistics
import subprocess
import sys
import tempfile
import time

PROGRAMS = ("showbits", "bitops", "bitshift", "cardaccess", "deckdeal", "unionview")


def instructions(command, stdin_path):
    with tempfile.TemporaryDirectory() as scratch, open(stdin_path, "rb") as stdin:
        result = subprocess.run(
            ["valgrind", "--tool=callgrind", f"--callgrind-out-file={scratch}/out", *command],
            stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
    match = re.search(rb"Collected : (\d+)", result.stderr)
    if match is None:
        sys.exit(f"no instruction count from callgrind for {command[0]}")
    return int(match.group(1))


def wall_time(command, stdin, devnull):
    """Wall time of one run in microseconds."""
    stdin.seek(0)
    start = time.perf_counter_ns()
    pid = os.posix_spawn(command[0], command, os.environ,
                         file_actions=[(os.POSIX_SPAWN_DUP2, stdin.fileno(), 0),
                                       (os.POSIX_SPAWN_DUP2, devnull.fileno(), 1)])
    _, status = os.waitpid(pid, 0)
    elapsed = (time.perf_counter_ns() - start) / 1000
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{command[0]} failed")
    return elapsed


def peak_memory(launcher, command, stdin, devnull):
    """Peak resident memory of one run in KiB, as the static launcher reports it."""
    stdin.seek(0)
    result = subprocess.run([str(launcher), *command], stdin=stdin, stdout=devnull,
                            stderr=subprocess.PIPE, check=True)
    return int(result.stderr)


def loads_libstdcxx(program):
    listing = subprocess.run(["ldd", program], capture_output=True, text=True, check=True)
    return "libstdc++" in listing.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("bin_dir", nargs="?", default="build/release/bin")
    parser.add_argument("--runs", type=int, default=200)
    args = parser.parse_args()
    bin_dir = pathlib.Path(args.bin_dir).resolve()

    here = pathlib.Path(__file__).resolve().parent
    with tempfile.TemporaryDirectory() as scratch:
        scratch = pathlib.Path(scratch)
        (scratch / "empty.c").write_text("int main() { return 0; }\n")
        subprocess.run(["cc", "-O2", "-o", scratch / "empty", scratch / "empty.c"], check=True)
        launcher = scratch / "peak_memory"
        subprocess.run(["cc", "-O2", "-static", "-o", launcher, here / "peak_memory.c"], check=True)
        stdin_path = scratch / "number"
        stdin_path.write_bytes(b"42\n")

        names = ["empty", *PROGRAMS]
        paths = {"empty": scratch / "empty", **{p: bin_dir / p for p in PROGRAMS}}
        counts = {name: instructions([str(paths[name])], stdin_path) for name in names}
        walls = {name: [] for name in names}
        memories = {name: [] for name in names}
        with open(stdin_path, "rb") as stdin, open(os.devnull, "wb") as devnull:
            for _ in range(args.runs):
                for name in names:
                    command = [str(paths[name])]
                    walls[name].append(wall_time(command, stdin, devnull))
                    memories[name].append(peak_memory(launcher, command, stdin, devnull))

    wall = {name: statistics.median(walls[name]) for name in names}
    memory = {name: statistics.median(memories[name]) for name in names}
    print(f"empty program: {counts['empty']} instructions, {wall['empty']:.0f} µs median wall "
          f"time, {memory['empty']:.0f} KiB median peak memory ({args.runs} runs each)\n")
    print("| program | instructions | ratio | wall time (µs) | ratio "
          "| peak memory (KiB) | ratio | loads libstdc++ |")
    print("|---|---:|---:|---:|---:|---:|---:|---|")
    for name in PROGRAMS:
        print(f"| {name} | {counts[name]} | {counts[name] / counts['empty']:.2f} "
              f"| {wall[name]:.0f} | {wall[name] / wall['empty']:.2f} "
              f"| {memory[name]:.0f} | {memory[name] / memory['empty']:.2f} "
              f"| {'yes' if loads_libstdcxx(paths[name]) else 'no'} |")


if __name__ == "__main__":
    main()
