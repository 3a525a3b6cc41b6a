#!/usr/bin/env python3
"""Installs a build into a temporary prefix and compares the files installed,
all of them, with the list expected: each program in the programs' folder and
its manual page, filled in with the version, in section 1, and the bash
completion under each program's name. On Windows (--windows), what the zip
holds: the seven .exe files, LICENSE and README.txt side by side, both texts in
CR LF lines, and no manual pages.

Usage: installed_files.py CMAKE BUILD_DIR BINDIR MANDIR COMPLETIONSDIR VERSION
       installed_files.py --windows CMAKE BUILD_DIR VERSION

BINDIR, MANDIR and COMPLETIONSDIR are the build's install folders relative to
the prefix; COMPLETIONSDIR is - where the build installs no completion.
"""

import os
import pathlib
import re
import subprocess
import sys
import tempfile

from program_runs import PROGRAMS

# What configure_file leaves of a variable it did not fill in, @NAME@: a bare
# @ is text (recordview's page writes a bit-field's cell @4).
UNFILLED = re.compile(r"@[A-Za-z_][A-Za-z0-9_]*@")


def install(cmake, build_dir, prefix):
    """Installs the build into prefix; returns the files' relative paths."""
    # An inherited DESTDIR (a package build sets one) would move the files.
    environment = {k: v for k, v in os.environ.items() if k != "DESTDIR"}
    subprocess.run([cmake, "--install", build_dir, "--prefix", prefix], env=environment,
                   stdout=subprocess.DEVNULL, check=True)
    root = pathlib.Path(prefix)
    return sorted(str(path.relative_to(root)) for path in root.rglob("*") if not path.is_dir())


def main_windows(cmake, build_dir, version):
    expected = sorted([f"{program}.exe" for program in PROGRAMS] + ["LICENSE", "README.txt"])
    with tempfile.TemporaryDirectory() as prefix:
        installed = install(cmake, build_dir, prefix)
        problems = []
        if installed != expected:
            problems.append(f"installed: {installed}\nexpected:  {expected}")
        root = pathlib.Path(prefix)
        for name in installed:
            content = (root / name).read_bytes()
            if name.endswith(".exe"):
                if not content.startswith(b"MZ"):
                    problems.append(f"{name} is not a Windows program")
            elif b"\n" in content.replace(b"\r\n", b"") or not content.endswith(b"\r\n"):
                problems.append(f"{name} has a line that does not end in CR LF")
        readme = (root / "README.txt").read_bytes()
        if UNFILLED.search(readme.decode()) or f"bitcraft {version} ".encode() not in readme:
            problems.append(f"README.txt is not filled in with version {version}")
    if problems:
        sys.exit("\n".join(problems))
    print(f"{len(installed)} files installed, as expected")


def main(cmake, build_dir, bindir, mandir, completionsdir, version):
    expected = sorted([f"{bindir}/{program}" for program in PROGRAMS]
                      + [f"{mandir}/man1/{program}.1" for program in PROGRAMS]
                      + ([f"{completionsdir}/{program}" for program in PROGRAMS]
                         if completionsdir != "-" else []))
    with tempfile.TemporaryDirectory() as prefix:
        installed = install(cmake, build_dir, prefix)
        root = pathlib.Path(prefix)
        problems = []
        if installed != expected:
            problems.append(f"installed: {installed}\nexpected:  {expected}")
        for name in installed:
            path = root / name
            if name.startswith(f"{bindir}/") and not os.access(path, os.X_OK):
                problems.append(f"{name} is not executable")
            if name.startswith(f"{mandir}/"):
                page = path.read_text(encoding="utf-8")
                if UNFILLED.search(page) or f'"bitcraft {version}"' not in page:
                    problems.append(f"{name} is not filled in with version {version}")
    if problems:
        sys.exit("\n".join(problems))
    print(f"{len(installed)} files installed, as expected")


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "--windows":
        main_windows(*sys.argv[2:])
    elif len(sys.argv) == 7:
        main(*sys.argv[1:])
    else:
        sys.exit(__doc__)
