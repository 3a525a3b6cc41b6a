#!/usr/bin/env python3
"""Runs every example of the documents given and compares what it writes with
what the document shows beneath it, byte for byte.

Usage: document_examples.py BIN_DIR DOCUMENT...

A DOCUMENT is a Markdown file (README.md, docs/guide.md), a manual page (*.1,
as the build fills it in), or a folder, which stands for the manual pages in
it. Each document must show at least one example, so that a document named
by mistake, or one whose examples have all gone, fails instead of passing
unseen.

How a document shows an example:
- In Markdown, a fenced block (```) whose first line begins with "$ " holds
  examples. Each line that begins with "$ " is one command, the rest of the
  line. The lines after it, up to the next "$ " line or the end of the block,
  are what it writes to standard output and standard error together, each
  ending in a line end.
- In a manual page, the same holds for each .EX/.EE block, once roff's
  escapes of an example's lines are read (\\- \\(aq \\(dq \\(rs \\e \\&);
  a request line (one that begins with . or ') writes nothing, but for a
  bare .sp, which stands for one empty line. Any other
  escape in an example is an error (\\t, for one, shows nothing there: a tab
  is written as itself).
- A "$ " line anywhere else (outside a block, or in a block that does not
  begin with one) is an error: it would never run.

Each command runs as `bash -c COMMAND`, with BIN_DIR first on PATH, LC_ALL=C and /dev/null as standard input; its standard
output and standard error go to one pipe, in the order written. The examples of one block run in turn in one folder,
empty at first, so that one may read a file that another wrote. An example
that shows no output must write nothing and exit with 0; one that shows
output may exit otherwise, as a refused operand does.

A program that asks on a terminal, given alone as the command ("$ showbits"),
runs on a pseudo-terminal, its line ends left as written: its first line of
output must begin with its prompt, and the rest of that line is typed, with
a line end, once the prompt is shown. The terminal echoes it, as it would
for a reader typing. Where no pseudo-terminal can be had, such an example is
skipped, and the test says so.
"""

import difflib
import errno
import os
import pathlib
import re
import select
import subprocess
import sys
import tempfile
import termios
import time

# The programs that ask for input when run alone, and what they ask.
PROMPTS = {"showbits": "Enter an unsigned integer: "}

TIMEOUT_SECONDS = 30

ROFF_ESCAPES = {"-": "-", "(aq": "'", "(dq": '"', "(rs": "\\", "e": "\\", "&": ""}
ROFF_ESCAPE = re.compile(r"\\(\(..|.)")


class DocumentError(Exception):
    """A document that breaks the format: it names the place."""


class Example:
    def __init__(self, place, command, expected):
        self.place = place  # "README.md:123"
        self.command = command
        self.expected = expected  # the lines shown, each ending in "\n"


def markdown_examples(path):
    """The examples of a Markdown file, block by block."""
    blocks, block, opened = [], None, 0
    for number, line in enumerate(path.read_text(encoding="utf-8").split("\n"), 1):
        if line.startswith("```"):
            if block is None:
                block, opened = [], number
            else:
                blocks.append(examples_in_block(path, block))
                block = None
        elif block is not None:
            block.append((number, line))
        elif line.lstrip().startswith("$ "):
            raise DocumentError(f"{path}:{number}: an example outside a fenced block")
    if block is not None:
        raise DocumentError(f"{path}:{opened}: a fenced block that never ends")
    return [examples for examples in blocks if examples]


def read_roff(path, number, line):
    def escape(match):
        name = match.group(1)
        if name not in ROFF_ESCAPES:
            raise DocumentError(f"{path}:{number}: the escape \\{name} in an example")
        return ROFF_ESCAPES[name]

    return ROFF_ESCAPE.sub(escape, line)


def manual_page_examples(path):
    """The examples of a manual page, block by block."""
    blocks, block = [], None
    for number, line in enumerate(path.read_text(encoding="utf-8").split("\n"), 1):
        if line.startswith(".EX"):
            block = []
        elif line.startswith(".EE"):
            # Only an example's lines are read: an excerpt may use any escape.
            if block and block[0][1].startswith("$ "):
                block = [(number, read_roff(path, number, text)) for number, text in block]
            if block is not None:
                blocks.append(examples_in_block(path, block))
            block = None
        elif block is not None:
            if line.rstrip() == ".sp":  # in an example, one empty line
                block.append((number, ""))
            elif not line.startswith((".", "'")):  # other requests write no text
                block.append((number, line))
        elif line.startswith(("$ ", "\\&$ ")):
            raise DocumentError(f"{path}:{number}: an example outside .EX and .EE")
    return [examples for examples in blocks if examples]


def examples_in_block(path, block):
    """The examples of one block of (line number, text) pairs; checks the format."""
    if not block or not block[0][1].startswith("$ "):
        for number, line in block:
            if line.startswith("$ "):
                raise DocumentError(f"{path}:{number}: an example in a block that does not "
                                    "begin with one")
        return []
    examples = []
    for number, line in block:
        if line.startswith("$ "):
            examples.append(Example(f"{path}:{number}", line[2:], []))
        else:
            examples[-1].expected.append(line + "\n")
    return examples


def run_in_pipe(command, environment, folder):
    result = subprocess.run(["bash", "-c", command], stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=environment,
                            cwd=folder, timeout=TIMEOUT_SECONDS, check=False)
    return result.stdout, result.returncode


def run_on_terminal(pseudo_terminal, command, prompt, typed, environment, folder):
    """Runs the command on a pseudo-terminal and types once the prompt shows."""
    controller, terminal = pseudo_terminal
    attributes = termios.tcgetattr(terminal)
    attributes[1] &= ~termios.OPOST  # line ends as the program writes them
    attributes[3] |= termios.ECHO | termios.ICANON
    termios.tcsetattr(terminal, termios.TCSANOW, attributes)
    process = subprocess.Popen(["bash", "-c", command], stdin=terminal, stdout=terminal,
                               stderr=terminal, env=environment, cwd=folder,
                               start_new_session=True)
    os.close(terminal)
    output, typed_yet = b"", False
    deadline = time.monotonic() + TIMEOUT_SECONDS
    try:
        while time.monotonic() < deadline:
            ready, _, _ = select.select([controller], [], [], deadline - time.monotonic())
            if not ready:
                break
            try:
                chunk = os.read(controller, 4096)
            except OSError as error:
                if error.errno != errno.EIO:  # EIO: the terminal's last holder is gone
                    raise
                break
            if not chunk:
                break
            output += chunk
            if not typed_yet and output.startswith(prompt):
                os.write(controller, typed + b"\n")
                typed_yet = True
    finally:
        os.close(controller)
        if process.poll() is None:
            process.kill()
        process.wait()
    return output, process.returncode


def run(example, environment, folder):
    """None if the example writes what is shown, else what went wrong."""
    expected = "".join(example.expected).encode()
    prompt = PROMPTS.get(example.command)
    if prompt is not None:
        if not example.expected or not example.expected[0].startswith(prompt):
            return f"{example.place}: '{example.command}' asks first: '{prompt}'"
        typed = example.expected[0][len(prompt):-1].encode()
        try:
            pseudo_terminal = os.openpty()
        except OSError as error:
            print(f"{example.place}: skipped, since it needs a pseudo-terminal: {error}")
            return None
        output, status = run_on_terminal(pseudo_terminal, example.command, prompt.encode(),
                                         typed, environment, folder)
    else:
        output, status = run_in_pipe(example.command, environment, folder)
    if output != expected:
        difference = difflib.unified_diff(
            [repr(line) + "\n" for line in expected.decode(errors="replace").splitlines(True)],
            [repr(line) + "\n" for line in output.decode(errors="replace").splitlines(True)],
            "as shown", "as run")
        return (f"{example.place}: '{example.command}' does not write what is shown "
                f"(exit status {status}); each line as a Python string:\n"
                + "".join(difference))
    if not expected and status != 0:
        return (f"{example.place}: '{example.command}' shows no output but exits with "
                f"{status}")
    return None


def documents(arguments):
    for argument in arguments:
        path = pathlib.Path(argument)
        if path.is_dir():
            yield from sorted(path.glob("*.1"))
        else:
            yield path


def main(arguments):
    if len(arguments) < 2:
        sys.exit(__doc__)
    bin_dir = pathlib.Path(arguments[0]).resolve()
    blocks = []
    try:
        for path in documents(arguments[1:]):
            found = markdown_examples(path) if path.suffix == ".md" else \
                manual_page_examples(path)
            if not found:
                raise DocumentError(f"{path}: no example")
            blocks += found
    except DocumentError as error:
        sys.exit(str(error))
    if not blocks:
        sys.exit("no example found in " + " ".join(arguments[1:]))
    environment = {k: v for k, v in os.environ.items() if k not in ("BASH_ENV", "ENV")}
    environment["PATH"] = f"{bin_dir}{os.pathsep}{environment.get('PATH', '')}"
    environment["LC_ALL"] = "C"
    count, failures = 0, []
    for examples in blocks:
        with tempfile.TemporaryDirectory() as folder:
            for example in examples:
                count += 1
                failure = run(example, environment, folder)
                if failure:
                    failures.append(failure)
    for failure in failures:
        print(failure, file=sys.stderr)
    print(f"{count - len(failures)} of {count} examples write what is shown")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
