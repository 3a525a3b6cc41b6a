#!/usr/bin/env python3
"""The size of each WebAssembly module, as docs/performance.md gives it,
against the module built.

Usage: module_sizes.py SITE_DIR DOCUMENT

The document's table has one row for each module, | `NAME.wasm` | BYTES |;
every module of the site must have a row, and every row its module, of
exactly that size.
"""

import pathlib
import re
import sys

ROW = re.compile(r"^\| `([a-z_]+\.wasm)` \| ([0-9]+) \|$", re.MULTILINE)


def main(site_dir, document):
    documented = {name: int(size) for name, size in ROW.findall(document.read_text("utf-8"))}
    built = {module.name: module.stat().st_size for module in site_dir.glob("*.wasm")}
    if not built:
        print(f"no module in {site_dir}", file=sys.stderr)
        return 1
    wrong = [f"{name}: the document says {documented.get(name, 'nothing')}, the build "
             f"{built.get(name, 'has no such module')}"
             for name in sorted(documented.keys() | built.keys())
             if documented.get(name) != built.get(name)]
    for line in wrong:
        print(line, file=sys.stderr)
    if not wrong:
        print(f"{len(built)} module sizes are as {document.name} gives them")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])))
