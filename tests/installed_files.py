#!/usr/bin/env python3
"""Installs a build into a temporary prefix and compares the files installed,
all of them, with the list expected: each program in the programs' folder and
its manual page, filled in with the version, in section 1, and the bash
completion under each program's name.

Usage: installed_files.py CMAKE BUILD_DIR BINDIR MANDIR COMPLETIONSDIR VERSION

BINDIR, MANDIR and COMPLETIONSDIR are the build's install folders relative to
the prefix; COMPLETIONSDIR is - where the build installs no completion.
"""

import os
import pathlib
import subprocess
import sys
import tempfile

from program_runs import PROGRAMS


def main(cmake, build_dir, bindir, mandir, completionsdir, version):
    expected = sorted([f"{bindir}/{program}" for program in PROGRAMS]
                      + [f"{mandir}/man1/{program}.1" for program in PROGRAMS]
                      + ([f"{completionsdir}/{program}" for program in PROGRAMS]
                         if completionsdir != "-" else []))
    with tempfile.TemporaryDirectory() as prefix:
        # An inherited DESTDIR (a package build sets one) would move the files.
        environment = {k: v for k, v in os.environ.items() if k != "DESTDIR"}
        subprocess.run([cmake, "--install", build_dir, "--prefix", prefix], env=environment,
                       stdout=subprocess.DEVNULL, check=True)
        root = pathlib.Path(prefix)
        installed = sorted(str(path.relative_to(root)) for path in root.rglob("*")
                           if not path.is_dir())
        problems = []
        if installed != expected:
            problems.append(f"installed: {installed}\nexpected:  {expected}")
        for name in installed:
            path = root / name
            if name.startswith(f"{bindir}/") and not os.access(path, os.X_OK):
                problems.append(f"{name} is not executable")
            if name.startswith(f"{mandir}/"):
                page = path.read_text(encoding="utf-8")
                if "@" in page or f'"bitcraft {version}"' not in page:
                    problems.append(f"{name} is not filled in with version {version}")
    if problems:
        sys.exit("\n".join(problems))
    print(f"{len(installed)} files installed, as expected")


if __name__ == "__main__":
    if len(sys.argv) != 7:
        sys.exit(__doc__)
    main(*sys.argv[1:])
