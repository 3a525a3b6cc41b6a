#!/usr/bin/env python3
"""The version and the date that a release carries, each written in one place.

Usage: release_names.py SOURCE_DIR VERSION MAN_DIR

VERSION is project()'s, the one place it is set. The checks:
- debian/changelog's latest entry gives that version;
- no other file of the source names it, in any form (X.Y.Z, vX.Y.Z, X_Y_Z,
  X-Y-Z): documents write VERSION, and the build fills it in;
- the manual pages' sources leave their date to the build, and the pages
  built carry the date of the release: SOURCE_DATE_EPOCH's where it is set,
  otherwise that of debian/changelog's latest entry.
"""

import datetime
import email.utils
import os
import pathlib
import re
import sys

# Where the version belongs: project() and the package's changelog.
HOMES = {"CMakeLists.txt", "debian/changelog"}
# Not the project's writing: other packages' versions, pictures, builds.
SKIPPED_NAMES = {"package-lock.json", "package.json"}
SKIPPED_FOLDERS = {".git", "node_modules", "build"}
SKIPPED_SUFFIXES = {".png", ".wasm"}
# What a package build writes into debian/, which names the version.
PACKAGE_BUILD_FILES = {"files", "debhelper-build-stamp"}

CHANGELOG_HEADING = re.compile(r"^bitcraft \(([^)]+)\) ")
CHANGELOG_TRAILER = re.compile(r"^ -- .*>  (.+)$", re.MULTILINE)
TH_DATE = re.compile(r"^\.TH [A-Z]+ 1 (\S+) ", re.MULTILINE)


def sources(root):
    """The source's own files, relative to root: no build tree (one has a
    CMakeCache.txt, debhelper's is obj-*), no package staged in debian/."""
    for folder, folders, files in os.walk(root):
        here = pathlib.Path(folder)
        relative = here.relative_to(root)
        folders[:] = sorted(
            name for name in folders
            if name not in SKIPPED_FOLDERS and not name.startswith("obj-")
            and not (here / name / "CMakeCache.txt").exists()
            and relative.parts[:1] != ("debian",))
        for name in sorted(files):
            path = relative / name
            if name in SKIPPED_NAMES or path.suffix in SKIPPED_SUFFIXES:
                continue
            if relative.parts[:1] == ("debian",) and (name in PACKAGE_BUILD_FILES or
                                                      path.suffix in {".substvars", ".log"}):
                continue
            yield path


def version_pattern(version):
    """The version in any of the forms a file name or a text gives it."""
    parts = [re.escape(part) for part in version.split(".")]
    return re.compile(r"(?<![0-9.])" + r"[._-]".join(parts) + r"(?![0-9])")


def release_date(changelog_text):
    """The date of the release: SOURCE_DATE_EPOCH's, else the changelog's."""
    if "SOURCE_DATE_EPOCH" in os.environ:
        seconds = int(os.environ["SOURCE_DATE_EPOCH"])
        return datetime.datetime.fromtimestamp(seconds, datetime.timezone.utc).date()
    trailer = CHANGELOG_TRAILER.search(changelog_text)
    return email.utils.parsedate_to_datetime(trailer.group(1)).astimezone(
        datetime.timezone.utc).date()


def main(root, version, man_dir):
    problems = []
    changelog = (root / "debian/changelog").read_text("utf-8")
    heading = CHANGELOG_HEADING.match(changelog)
    if not heading or heading.group(1) != version:
        found = heading.group(1) if heading else "no version"
        problems.append(f"debian/changelog's latest entry gives {found}, not {version}, "
                        "the version of CMakeLists.txt")

    pattern = version_pattern(version)
    for path in sources(root):
        if str(path) in HOMES:
            continue
        try:
            text = (root / path).read_text("utf-8")
        except (UnicodeDecodeError, OSError):
            continue
        for number, line in enumerate(text.splitlines(), 1):
            if pattern.search(line):
                problems.append(f"{path}:{number}: names the version {version} by hand "
                                f"(write VERSION, or let the build fill it in): {line.strip()}")

    expected_date = release_date(changelog).isoformat()
    pages = sorted(man_dir.glob("*.1"))
    if not pages:
        problems.append(f"no manual page built in {man_dir}")
    for page in pages:
        source = (root / "man" / (page.name + ".in")).read_text("utf-8")
        written = TH_DATE.search(source)
        if not written or written.group(1) != "@MAN_DATE@":
            problems.append(f"man/{page.name}.in: its .TH line must leave the date to the build "
                            "(@MAN_DATE@)")
        built = TH_DATE.search(page.read_text("utf-8"))
        if not built or built.group(1) != expected_date:
            problems.append(f"{page}: dated {built.group(1) if built else 'nowhere'}, "
                            f"not {expected_date}, the date of the release")

    for problem in problems:
        print(problem, file=sys.stderr)
    if not problems:
        print(f"version {version} is written in CMakeLists.txt and debian/changelog alone, "
              f"and {len(pages)} manual pages are dated {expected_date}")
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(pathlib.Path(sys.argv[1]), sys.argv[2], pathlib.Path(sys.argv[3])))
