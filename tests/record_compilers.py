"""recordview's tables against the ten compilers it models.

Generates records from a seed (printed first, so that `--seed N` replays a
run), each mixing the member forms recordview takes, and runs recordview on
each. Its table becomes, for each machine, static_assert lines on sizeof,
alignof and every member's offsetof, in one translation unit per machine,
which that machine's compiler compiles (-S only, nothing is run): the compile
succeeds only where every cell is right. The bit-fields' cells (@N) and the
padding row are checked by asking the compiler too: a constinit object with
one bit-field set to 1, whose bytes the assembly's data directives give, shows
that field's least significant bit; sizeof of each other member gives the
bytes it covers.

Usage: record_compilers.py RECORDVIEW [--seed N] [--count N] [--jobs N]

A missing compiler skips its machine, saying so; under CI (CI=true) it fails
the run.
"""

import argparse
import concurrent.futures
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

# The machines in recordview's column order: the compiler, its byte order,
# and what its assembler's .word means (2 bytes on x86, ppc64 and s390x, 4
# elsewhere).
MACHINES = (
    ("x86-64", ["g++"], "little", 2),
    ("i386", ["i686-linux-gnu-g++"], "little", 2),
    ("arm64", ["aarch64-linux-gnu-g++"], "little", 4),
    ("armhf", ["arm-linux-gnueabihf-g++"], "little", 4),
    ("ppc64el", ["powerpc64le-linux-gnu-g++"], "little", 2),
    ("s390x", ["s390x-linux-gnu-g++"], "big", 2),
    ("riscv64", ["riscv64-linux-gnu-g++"], "little", 4),
    ("mips64el", ["mips64el-linux-gnuabi64-g++"], "little", 4),
    ("windows", ["x86_64-w64-mingw32-g++"], "little", 2),
    ("wasm32", ["clang++-14", "--target=wasm32-wasi"], "little", 4),
)
MACHINE_NAMES = [machine[0] for machine in MACHINES]

# The type kinds: their spellings, the most bits a bit-field of the kind may
# have on every machine (0: no bit-field), and the largest alignment of the
# kind over the ten (so that an alignas chosen at least that is nowhere
# weaker than the type).
KINDS = (
    (("bool",), 8, 1),
    (("char", "signed char", "unsigned char", "char8_t", "int8_t", "std::int8_t", "uint8_t",
      "std::uint8_t"), 8, 1),
    (("wchar_t",), 16, 4),
    (("char16_t",), 16, 2),
    (("char32_t",), 32, 4),
    (("short", "short int", "signed short", "signed short int", "unsigned short",
      "unsigned short int", "int16_t", "std::int16_t", "uint16_t", "std::uint16_t"), 16, 2),
    (("int", "signed", "unsigned", "signed int", "unsigned int", "int32_t", "std::int32_t",
      "uint32_t", "std::uint32_t"), 32, 4),
    (("long", "long int", "signed long", "signed long int", "unsigned long",
      "unsigned long int"), 32, 8),
    (("long long", "long long int", "signed long long", "signed long long int",
      "unsigned long long", "unsigned long long int", "int64_t", "std::int64_t", "uint64_t",
      "std::uint64_t"), 64, 8),
    (("float",), 0, 4),
    (("double",), 0, 8),
    (("long double",), 0, 16),
    (("size_t", "std::size_t", "ptrdiff_t", "std::ptrdiff_t", "intptr_t", "std::intptr_t",
      "uintptr_t", "std::uintptr_t"), 32, 8),
)
POINTER_ALIGNMENT = 8
QUALIFIERS = ("", "", "", "", "", "const ", "volatile ", "const volatile ")


class Generator:
    """Random records, as the C++ text recordview reads and as the rows its
    table has: (path of member names, is a bit-field, bit width)."""

    def __init__(self, seed):
        self.random = random.Random(seed)
        self.names = 0

    def name(self, prefix="m"):
        self.names += 1
        return f"{prefix}{self.names}"

    def scalar(self):
        """A member type that is no record: its text, its largest alignment,
        and whether stars end the text (they make only the first declarator
        a pointer)."""
        kind = self.random.randrange(len(KINDS))
        spellings, _, alignment = KINDS[kind]
        text = self.random.choice(QUALIFIERS) + self.random.choice(spellings)
        stars = self.random.random() < 0.15
        if stars:
            text += "*" * self.random.randint(1, 3)
        return text, alignment, stars

    def alignas(self, alignment):
        """alignas, now and then, at least the alignment: up to 8192, the
        most that every compiler takes."""
        if self.random.random() < 0.12:
            chosen = min(alignment << self.random.choice((0, 0, 1, 2, 3, 10)), 8192)
            return f"alignas({chosen}) ", chosen
        return "", alignment

    def bounds(self):
        if self.random.random() < 0.2:
            return "".join(f"[{self.random.choice((1, 2, 3, 4, 4, 4, 4, 16))}]"
                           for _ in range(self.random.choice((1, 1, 2))))
        return ""

    def record(self, depth, anonymous=False):
        """Members' text, their rows and the record's largest alignment over
        the machines. An anonymous union may define members only, no type."""
        lines, rows, alignment = [], [], 1
        for _ in range(self.random.randint(1, 6 if depth == 0 else 4)):
            text, member_rows, member_alignment = self.member(depth, anonymous)
            lines.append(text)
            rows += member_rows
            alignment = max(alignment, member_alignment)
        return " ".join(lines), rows, alignment

    def member(self, depth, anonymous):
        choice = self.random.random()
        if choice < 0.15 and depth < 3 and not anonymous:
            return self.nested(depth)
        if choice < 0.45:
            return self.bit_fields()
        text, type_alignment, pointer = self.scalar()
        declarators, rows, alignment = [], [], 1
        for _ in range(self.random.choice((1, 1, 1, 2, 3))):
            name = self.name()
            stars = "*" * self.random.choice((0, 0, 0, 0, 1))
            declarators.append(stars + name + self.bounds())
            rows.append(((name,), False, 0))
            pointer = pointer or stars
            alignment = max(alignment, POINTER_ALIGNMENT if pointer else type_alignment)
            pointer = False
        prefix, alignment = self.alignas(alignment)
        return f"{prefix}{text} {', '.join(declarators)};", rows, alignment

    def bit_fields(self):
        """Bit-fields of one integral type: named, unnamed and zero-width."""
        while True:
            kind = self.random.randrange(len(KINDS))
            spellings, bits, alignment = KINDS[kind]
            if bits:
                break
        text = self.random.choice(spellings)
        declarators, rows = [], []
        for _ in range(self.random.choice((1, 1, 2, 3))):
            form = self.random.random()
            if form < 0.12:
                declarators.append(": 0")
            elif form < 0.25:
                declarators.append(f": {self.random.randint(1, bits)}")
            else:
                name = self.name()
                width = self.random.randint(1, bits)
                declarators.append(f"{name} : {width}")
                rows.append(((name,), True, width))
        if len(rows) == len(declarators):
            # Only a named bit-field may be const or volatile (CWG 2229).
            text = self.random.choice(QUALIFIERS) + text
        return f"{text} {', '.join(declarators)};", rows, alignment

    def nested(self, depth):
        """A nested struct or union with one or more declarators, or an
        anonymous union."""
        is_union = self.random.random() < 0.4
        keyword = "union" if is_union else "struct"
        anonymous = is_union and self.random.random() < 0.3
        tag = "" if anonymous or self.random.random() < 0.5 else " " + self.name("N")
        body, inner_rows, alignment = self.record(depth + 1, anonymous)
        if anonymous:
            return f"{keyword} {{ {body} }};", inner_rows, alignment
        prefix = ""
        if self.random.random() < 0.3:
            prefix, alignment = self.alignas(alignment)
        declarators, rows = [], []
        for _ in range(self.random.choice((1, 1, 2))):
            name = self.name()
            bounds = self.bounds() if self.random.random() < 0.3 else ""
            declarators.append(name + bounds)
            if bounds:
                rows.append(((name,), False, 0))
            else:
                rows += [((name,) + path, bit_field, width)
                         for path, bit_field, width in inner_rows]
        return (f"{prefix}{keyword}{tag} {{ {body} }} {', '.join(declarators)};", rows,
                alignment)

    def top(self, index):
        """The record's keyword, its definition, what recordview is given
        (the definition, now and then without its last ";", or only the
        members of a struct), and its rows."""
        is_union = self.random.random() < 0.15
        keyword = "union" if is_union else "struct"
        body, rows, _ = self.record(0)
        source = f"{keyword} R{index} {{ {body} }};"
        form = self.random.random()
        # Members that start with a definition would read as that
        # definition: "union { int i; };" is an unnamed union.
        members = not is_union and not body.startswith(("struct", "union"))
        given = body if form < 0.2 and members else source[:-1] if form < 0.3 else source
        return keyword, source, given, rows


# The assembler's data directives and the bytes of each.
DIRECTIVE_SIZES = {
    ".byte": 1, ".int8": 1, ".value": 2, ".short": 2, ".hword": 2, ".half": 2, ".int16": 2,
    ".2byte": 2, ".long": 4, ".int32": 4, ".4byte": 4, ".quad": 8, ".xword": 8, ".dword": 8,
    ".int64": 8, ".8byte": 8,
}


def string_bytes(text):
    """The bytes of an assembler string's body, its escapes read."""
    out = bytearray()
    i = 0
    while i < len(text):
        if text[i] != "\\":
            out.append(ord(text[i]))
            i += 1
            continue
        octal = re.match(r"[0-7]{1,3}", text[i + 1:])
        if octal:
            out.append(int(octal.group(0), 8) & 0xFF)
            i += 1 + len(octal.group(0))
            continue
        escaped = text[i + 1]
        out += {"n": b"\n", "t": b"\t", "r": b"\r", "b": b"\b", "f": b"\f"}.get(
            escaped, escaped.encode())
        i += 2
    return bytes(out)


def data_symbols(assembly, word, order, wanted):
    """The bytes that the data directives after each label in wanted give."""
    symbols, current = {}, None
    for line in assembly.splitlines():
        label = re.match(r"^([A-Za-z_.$][\w.$]*):", line)
        if label:
            current = label.group(1) if label.group(1) in wanted else None
            if current:
                symbols[current] = bytearray()
            continue
        if current is None:
            continue
        parts = line.strip().split(None, 1)
        if not parts or parts[0].startswith("#"):
            continue
        directive = parts[0]
        argument = re.sub(r"\s+#.*$", "", parts[1]).strip() if len(parts) > 1 else ""
        size = word if directive == ".word" else DIRECTIVE_SIZES.get(directive)
        if size:
            for value in argument.split(","):
                symbols[current] += (int(value, 0) % (1 << (8 * size))).to_bytes(size, order)
        elif directive in (".zero", ".space", ".skip"):
            symbols[current] += bytes(int(argument.split(",")[0], 0))
        elif directive in (".ascii", ".string", ".asciz"):
            symbols[current] += string_bytes(argument[1:-1])
            if directive != ".ascii":
                symbols[current].append(0)
        elif directive.startswith(".") and symbols[current]:
            current = None
    return symbols


def read_table(text):
    """recordview's table: its title, the column names, and each row's label
    and cells."""
    lines = text.rstrip("\n").split("\n")
    header = lines[0].split()
    rows = []
    for line in lines[1:]:
        fields = line.split()
        rows.append((" ".join(fields[:-len(MACHINES)]), fields[-len(MACHINES):]))
    return " ".join(header[:-len(MACHINES)]), header[-len(MACHINES):], rows


def strip_qualifiers(text):
    return re.sub(r"\b(const|volatile)\s+", "", text)


class Record:
    def __init__(self, index, keyword, source, given, rows):
        self.index = index
        self.keyword = keyword
        self.source = source
        self.given = given
        self.rows = rows  # (path, is bit-field, width)
        self.table = None  # {row label or sizeof/alignof/padding: [cell per machine]}
        self.labels = []


# What each data model makes of int, long and a pointer.
DATA_MODELS = {"ILP32": (4, 4, 4), "LP64": (4, 8, 8), "LLP64": (4, 4, 8)}


def types_checks(types, column):
    """static_asserts of recordview --types' cells on one machine."""
    lines = []
    for label, cells in types:
        cell = cells[column]
        if label == "char is":
            signed = "true" if cell == "signed" else "false"
            lines.append(f"static_assert((static_cast<char>(-1) < 0) == {signed}, "
                         '"types char is");')
        elif label == "model":
            sizes = DATA_MODELS.get(cell, (0, 0, 0))
            lines.append(f"static_assert(sizeof(int) == {sizes[0]} && "
                         f"sizeof(long) == {sizes[1]} && sizeof(void*) == {sizes[2]}, "
                         '"types model");')
        else:
            size, alignment = cell.split("/")
            lines.append(f"static_assert(sizeof({label}) == {size} && alignof({label}) == "
                         f'{alignment}, "types {label}");')
    return lines


def translation_unit(records, types, machine):
    """The static_asserts of every record's cells on one machine and of the
    types table, and the data that the bit-field and padding checks read:
    one line per check, so that an error's message names its record and
    cell."""
    column = MACHINE_NAMES.index(machine)
    lines = ["#include <cstddef>", "#include <cstdint>", "using std::size_t;",
             "using std::ptrdiff_t;", "using std::intptr_t;", "using std::uintptr_t;",
             "using std::int8_t; using std::uint8_t; using std::int16_t; using std::uint16_t;",
             "using std::int32_t; using std::uint32_t; using std::int64_t; using std::uint64_t;"]
    lines += types_checks(types, column)
    for record in records:
        name = f"R{record.index}"
        lines.append(record.source)
        for cell in ("sizeof", "alignof"):
            lines.append(f'static_assert({cell}({name}) == {record.table[cell][column]}, '
                         f'"R{record.index} {cell}");')
        sizes = []
        for row, (path, bit_field, _) in enumerate(record.rows):
            if bit_field:
                continue
            member = ".".join(path)
            lines.append(f"static_assert(offsetof({name}, {member}) == "
                         f'{record.table[row][column]}, "R{record.index} row {row}");')
            sizes.append(f"sizeof(static_cast<{name}*>(nullptr)->{member})")
        lines.append(f"extern constexpr unsigned long long sizes{record.index}[] = "
                     f"{{0, {', '.join(sizes)}}};")
        if any(bit_field for _, bit_field, _ in record.rows):
            # A copy without const and volatile, whose bit-fields a constant
            # expression may set; they change no layout.
            lines.append(strip_qualifiers(record.source).replace(
                f"{record.keyword} {name} ", f"{record.keyword} P{record.index} ", 1))
            for row, (path, bit_field, _) in enumerate(record.rows):
                if bit_field:
                    probe = f"{record.index}_{row}"
                    # Each record on the way is made whole first: a union's
                    # member becomes the active one only by an assignment to
                    # it, and clang wants every part of it initialised.
                    steps = "".join(f"r.{'.'.join(path[:depth])} = {{}}; "
                                    for depth in range(1, len(path)))
                    lines.append(f"constexpr P{record.index} make{probe}() {{ "
                                 f"P{record.index} r{{}}; {steps}r.{'.'.join(path)} = 1; "
                                 "return r; }")
                    lines.append(f"extern constinit const P{record.index} bits{probe} = "
                                 f"make{probe}();")
    return "\n".join(lines) + "\n"


def compile_machine(machine, records, types, directory):
    """The machine's compiler run on its translation unit, -S only: every
    error reported, none of its warnings (a wide bool bit-field, say)."""
    name, command = machine[:2]
    source = os.path.join(directory, f"{name}.cpp")
    with open(source, "w", encoding="utf-8") as file:
        file.write(translation_unit(records, types, name))
    no_limit = "-ferror-limit=0" if command[0].startswith("clang") else "-fmax-errors=0"
    return subprocess.run(command + ["-std=c++20", "-S", "-w", no_limit, "-o", "-", source],
                          capture_output=True, text=True, check=False)


def check_machine(machine, records, result):
    """The failures on one machine: (record, cell, what was wrong)."""
    name, _, order, word = machine
    column = MACHINE_NAMES.index(name)
    failures = []
    if result.returncode != 0:
        said = re.findall(r'"(R(\d+) (sizeof|alignof|row \d+)|types ([\w *]+))"', result.stderr)
        for _, index, cell, type_row in dict.fromkeys(said):
            if type_row:
                failures.append((None, type_row, "recordview --types says otherwise than the "
                                 "compiler's static_assert"))
            else:
                failures.append((int(index), cell, "the compiler's static_assert refutes it"))
        if not said:
            failures.append((None, None, result.stderr.strip()[:4000]))
        return failures
    wanted = set()
    for record in records:
        wanted.add(f"sizes{record.index}")
        wanted.update(f"bits{record.index}_{row}" for row, row_info in enumerate(record.rows)
                      if row_info[1])
    symbols = data_symbols(result.stdout, word, order, wanted)
    for record in records:
        size = int(record.table["sizeof"][column])
        sizes = symbols.get(f"sizes{record.index}", b"")
        sizes = [int.from_bytes(sizes[i:i + 8], order) for i in range(8, len(sizes), 8)]
        covered = []  # the rows' byte ranges, [start, end)
        for row, (path, bit_field, width) in enumerate(record.rows):
            cell = record.table[row][column]
            if not bit_field:
                offset = int(cell)
                covered.append((offset, offset + sizes.pop(0)))
                continue
            data = bytes(symbols.get(f"bits{record.index}_{row}", b""))
            # Only the bytes from the first to the last that is not 0 (the
            # object may be large, all its other bytes 0).
            first = len(data) - len(data.lstrip(b"\0"))
            bits = [8 * i + bit for i in range(first, len(data.rstrip(b"\0")))
                    for bit in range(8) if data[i] >> bit & 1]
            if len(bits) != 1:
                failures.append((record.index, f"row {row}",
                                 f"the compiler's object for it has bits {bits}"))
                continue
            if cell != f"@{bits[0]}":
                failures.append((record.index, f"row {row}",
                                 f"the compiler's object has it at @{bits[0]}"))
            covered.append(bit_field_bytes(bits[0], width, order))
        padding = size - covered_bytes(covered, size)
        if record.table["padding"][column] != str(padding):
            failures.append((record.index, "padding",
                             f"recordview says {record.table['padding'][column]}, the "
                             f"compiler's offsets and sizes leave {padding}"))
    return failures


def bit_field_bytes(least_bit, width, order):
    """The bytes [start, end) that a bit-field of width bits spans, from its
    least significant bit's number (bit 0 the least significant bit of byte
    0)."""
    byte = least_bit // 8
    if order == "little":
        return byte, (least_bit + width - 1) // 8 + 1
    # Allocated from the most significant bit: its least significant bit is
    # its last one, so its first is width - 1 bits before, in that order.
    last = 8 * byte + 7 - least_bit % 8
    return (last - width + 1) // 8, byte + 1


def covered_bytes(ranges, size):
    """How many of the record's size bytes the ranges cover together."""
    count, end = 0, 0
    for start, stop in sorted(ranges):
        start, stop = max(start, end), min(stop, size)
        if stop > start:
            count += stop - start
            end = stop
    return count


def run_recordview(recordview, record):
    result = subprocess.run([recordview, record.given], capture_output=True, text=True,
                            check=False)
    if result.returncode != 0 or result.stderr:
        return f"recordview refused it (status {result.returncode}): {result.stderr.strip()}"
    title, header, rows = read_table(result.stdout)
    if header != MACHINE_NAMES:
        return f"recordview's columns are {header}"
    expected = "struct" if record.given != record.source and record.given[-1] != "}" else \
        f"{record.keyword} R{record.index}"
    if title != expected:
        return f"recordview's title is {title!r}, not {expected!r}"
    if len(rows) != len(record.rows) + 3:
        return f"recordview wrote {len(rows) - 3} member rows, not {len(record.rows)}"
    table = {}
    for row, ((label, cells), (path, _, _)) in enumerate(zip(rows, record.rows)):
        if not re.search(r"\b" + re.escape(".".join(path)) + r"\b", label):
            return f"recordview's row {row} is {label!r}, not {'.'.join(path)}'s"
        table[row] = cells
    for (label, cells), cell in zip(rows[-3:], ("sizeof", "alignof", "padding")):
        if label != cell:
            return f"recordview's row {label!r} stands where {cell} should"
        table[cell] = cells
    record.labels = [label for label, _ in rows]
    record.table = table
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("recordview")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--count", type=int, default=300)
    parser.add_argument("--jobs", type=int, default=4)
    arguments = parser.parse_args()
    seed = arguments.seed if arguments.seed is not None else random.SystemRandom().randrange(
        1 << 32)
    print(f"seed {seed} ({arguments.count} records); replay with --seed {seed}", flush=True)

    generator = Generator(seed)
    records = []
    for index in range(arguments.count):
        records.append(Record(index, *generator.top(index)))

    failed = False
    result = subprocess.run([arguments.recordview, "--types"], capture_output=True, text=True,
                            check=False)
    _, header, types = read_table(result.stdout) if result.returncode == 0 else ("", [], [])
    if header != MACHINE_NAMES:
        print(f"recordview --types: status {result.returncode}, columns {header}")
        return 1
    with concurrent.futures.ThreadPoolExecutor(arguments.jobs) as pool:
        refusals = list(pool.map(lambda record: run_recordview(arguments.recordview, record),
                                 records))
    for record, refusal in zip(records, refusals):
        if refusal:
            print(f"seed {seed}, record R{record.index}: {record.given}\n  {refusal}")
            failed = True
    if failed:
        return 1

    in_ci = os.environ.get("CI") == "true"
    present = []
    for machine in MACHINES:
        if shutil.which(machine[1][0]):
            present.append(machine)
        elif in_ci:
            print(f"{machine[0]}: {machine[1][0]} is missing, and CI needs every machine")
            failed = True
        else:
            print(f"{machine[0]}: skipped, {machine[1][0]} is missing")

    with tempfile.TemporaryDirectory() as directory, \
            concurrent.futures.ThreadPoolExecutor(arguments.jobs) as pool:
        results = list(pool.map(
            lambda machine: compile_machine(machine, records, types, directory), present))
        for machine, result in zip(present, results):
            for index, cell, what in check_machine(machine, records, result):
                failed = True
                if index is None and cell:
                    print(f"{machine[0]}, --types' row {cell}: {what}")
                    continue
                if index is None:
                    print(f"seed {seed}, {machine[0]}: the compile failed:\n{what}")
                    continue
                record = records[index]
                label = record.labels[int(cell[4:])] if cell.startswith("row ") else cell
                column = MACHINE_NAMES.index(machine[0])
                shown = record.table[int(cell[4:]) if cell.startswith("row ") else cell][column]
                print(f"seed {seed}, record R{index}: {record.given}\n"
                      f"  {machine[0]}, {label}: recordview says {shown}; {what}")
    if failed:
        print(f"replay with --seed {seed}")
        return 1
    print(f"{len(records)} records agree with {len(present)} compilers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
