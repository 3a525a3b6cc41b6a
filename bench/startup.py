#!/usr/bin/env python3
"""Start-up cost of each program, beside an empty C program and a plain C version of it.

Usage: bench/startup.py [BIN_DIR] [--runs N]

BIN_DIR defaults to build/release/bin. See bench/README.md for what is
measured and how.
"""

import argparse
import os
import pathlib
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PROGRAMS = ("showbits", "bitops", "bitshift", "cardaccess", "deckdeal", "unionview", "recordview")
HERE = pathlib.Path(__file__).resolve().parent
BUILD_FIRST = "cmake --preset release && cmake --build --preset release"


def require_tools(bin_dir):
    """Says what to install or build first, rather than failing later."""
    for tool, package in (("cc", "gcc"), ("valgrind", "valgrind"), ("readelf", "binutils")):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is missing: apt-get install {package}")
    missing = [p for p in PROGRAMS if not (bin_dir / p).is_file()]
    if missing:
        sys.exit(f"{bin_dir} has no {', '.join(missing)}: build the programs first:\n"
                 f"    {BUILD_FIRST}")


def compile_c(source, output, *flags):
    subprocess.run(["cc", "-O2", *flags, "-o", str(output), str(source)], check=True)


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


def loads_cxx_runtime(program):
    listing = subprocess.run(["readelf", "-d", str(program)], capture_output=True, text=True,
                             check=True).stdout
    return "libstdc++" in listing or "libc++" in listing


def same_output(first, second, stdin_path):
    outputs = []
    for program in (first, second):
        with open(stdin_path, "rb") as stdin:
            outputs.append(subprocess.run([str(program)], stdin=stdin, capture_output=True,
                                          check=False).stdout)
    return outputs[0] == outputs[1]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("bin_dir", nargs="?", default="build/release/bin")
    parser.add_argument("--runs", type=int, default=200)
    args = parser.parse_args()
    bin_dir = pathlib.Path(args.bin_dir).resolve()
    require_tools(bin_dir)

    with tempfile.TemporaryDirectory() as scratch:
        scratch = pathlib.Path(scratch)
        (scratch / "empty.c").write_text("int main(void) { return 0; }\n")
        compile_c(scratch / "empty.c", scratch / "empty")
        launcher = scratch / "peak_memory"
        compile_c(HERE / "peak_memory.c", launcher, "-static")
        paths = {"empty": scratch / "empty"}
        for program in PROGRAMS:
            paths[program] = bin_dir / program
            paths[f"plain {program}"] = scratch / f"plain_{program}"
            compile_c(HERE / "plain_c" / f"{program}.c", paths[f"plain {program}"])
        stdin_path = scratch / "number"
        stdin_path.write_bytes(b"42\n")
        for program in PROGRAMS:
            if program != "deckdeal" and not same_output(paths[program],
                                                         paths[f"plain {program}"], stdin_path):
                sys.exit(f"the plain C {program} writes other output than {program}")

        names = list(paths)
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
    print("| program | instructions | × empty | × plain C | wall time (µs) | × empty | × plain C "
          "| peak memory (KiB) | × empty | × plain C | loads a C++ runtime |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|")
    for name in PROGRAMS:
        plain = f"plain {name}"
        print(f"| {name} | {counts[name]} | {counts[name] / counts['empty']:.3f} "
              f"| {counts[name] / counts[plain]:.3f} "
              f"| {wall[name]:.0f} | {wall[name] / wall['empty']:.2f} "
              f"| {wall[name] / wall[plain]:.2f} "
              f"| {memory[name]:.0f} | {memory[name] / memory['empty']:.2f} "
              f"| {memory[name] / memory[plain]:.2f} "
              f"| {'yes' if loads_cxx_runtime(paths[name]) else 'no'} |")


if __name__ == "__main__":
    main()
