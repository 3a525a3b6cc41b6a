#!/usr/bin/env python3
"""Checks the bash completion of the installed programs: sourced in bash with
bash-completion loaded, it must offer each program's options as its --help
lists them, complete --width= with the widths, and be found under each
program's name as bash-completion looks completions up.

Usage: completion_test.py BASH_COMPLETION PREFIX
       completion_test.py BASH_COMPLETION --install CMAKE BUILD_DIR

BASH_COMPLETION is bash-completion's main script
(/usr/share/bash-completion/bash_completion). PREFIX holds bin/ and
share/bash-completion/completions/ (an unpacked package's usr/); with
--install, the build is first installed into a temporary prefix.
"""

import os
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

from program_runs import PROGRAMS

# Replies to a command line, as bash hands it to a completion function: the
# words split at its word breaks ("--width=" is "--width" and "="), the cursor
# at the end. compopt works only under a real completion, so it is recorded.
REPLIES = r'''
source "$BASH_COMPLETION"
compopt() { printf 'compopt %s\n' "$*"; }
replies() {
    COMP_LINE=$1
    COMP_POINT=${#COMP_LINE}
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    local function
    function=$(complete -p "$1" | sed -n 's/.* -F \([^ ]*\) .*/\1/p')
    "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}
'''

PREFIX = None
BASH_COMPLETION = None


def bash(script):
    """Standard output of the script, run by bash with the programs on PATH."""
    environment = dict(os.environ, BASH_COMPLETION=BASH_COMPLETION, LC_ALL="C",
                       PATH=f"{PREFIX / 'bin'}{os.pathsep}{os.environ.get('PATH', '')}",
                       XDG_DATA_DIRS=str(PREFIX / "share"),
                       BASH_COMPLETION_USER_DIR=str(PREFIX / "no_user_completions"))
    environment.pop("BASH_ENV", None)
    result = subprocess.run(["bash", "--norc", "--noprofile", "-c", REPLIES + script],
                            capture_output=True, text=True, env=environment, check=False)
    if result.returncode != 0 or result.stderr:
        raise AssertionError(f"bash exited with {result.returncode}:\n{result.stderr}")
    return result.stdout


def sourced(*command_line):
    """The replies to a command line, with the showbits file sourced."""
    completions = PREFIX / "share/bash-completion/completions"
    line, words = command_line[0], command_line[1:]
    quoted = " ".join("'" + word + "'" for word in words)
    return bash(f'source "{completions}/showbits"\nreplies \'{line}\' {quoted}\n')


def options_in_help(program):
    """The options that a help lists, as a reply writes them: --width=, --hex."""
    help_text = subprocess.run([PREFIX / "bin" / program, "--help"], capture_output=True,
                               text=True, check=True).stdout
    found = {match.group(1) + (match.group(2) and "=")
             for match in re.finditer(r"^\s+(--[a-z-]+)(=?)", help_text, re.MULTILINE)}
    return sorted(found)


class Completion(unittest.TestCase):
    def test_an_option_with_an_argument_gets_no_blank_after_its_equals_sign(self):
        self.assertEqual(sourced("showbits --wi", "showbits", "--wi"),
                         "compopt -o nospace\n--width=\n")

    def test_the_width_completes_with_the_four_widths(self):
        self.assertEqual(sourced("showbits --width=", "showbits", "--width", "="),
                         "16\n32\n64\n8\n")
        self.assertEqual(sourced("bitops --width=1", "bitops", "--width", "=", "1"), "16\n")
        self.assertEqual(sourced("bitshift --width 6", "bitshift", "--width", "6"), "64\n")

    def test_the_target_completes_with_the_machines_that_recordview_knows(self):
        # The names that recordview's own refusal of an unknown one lists.
        refusal = subprocess.run([PREFIX / "bin" / "recordview", "--target=?"],
                                 capture_output=True, text=True, check=False).stderr
        listed = re.search(r"it must be (.*)\n", refusal).group(1).replace(" or ", ", ")
        machines = "".join(f"{name}\n" for name in sorted(listed.split(", ")))
        self.assertEqual(sourced("recordview --target=", "recordview", "--target", "="),
                         machines)
        self.assertEqual(sourced("recordview --target w", "recordview", "--target", "w"),
                         "wasm32\nwindows\n")
        self.assertEqual(sourced("recordview --target=x", "recordview", "--target", "=", "x"),
                         "x86-64\n")

    def test_deckdeal_offers_its_options(self):
        self.assertEqual(sourced("deckdeal --", "deckdeal", "--"),
                         "--bias\n--help\n--seed=\n--version\n")

    def test_every_program_offers_the_options_its_help_lists(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                self.assertEqual(sourced(f"{program} --", program, "--").split(),
                                 options_in_help(program))

    def test_a_seed_an_operand_or_a_word_after_double_dash_gets_no_reply(self):
        for words in (["deckdeal", "--seed", "=", ""], ["showbits", ""],
                      ["showbits", "--", "-"]):
            with self.subTest(words=words):
                self.assertEqual(sourced(" ".join(words), *words), "\n")

    def test_bash_completion_finds_it_under_each_program_name(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                # A fresh bash for each, so that no other name has loaded it.
                self.assertEqual(
                    bash(f"__load_completion {program} && complete -p {program}\n"),
                    f"complete -F _bitcraft {program}\n")


def main(arguments):
    global BASH_COMPLETION, PREFIX
    if len(arguments) not in (2, 4) or (len(arguments) == 4 and arguments[1] != "--install"):
        sys.exit(__doc__)
    BASH_COMPLETION = arguments[0]
    if not pathlib.Path(BASH_COMPLETION).is_file():
        sys.exit(f"completion_test.py: no bash-completion at {BASH_COMPLETION}: install the "
                 "package bash-completion")
    with tempfile.TemporaryDirectory() as temporary:
        if len(arguments) == 4:
            # An inherited DESTDIR (a package build sets one) would move the files.
            environment = {k: v for k, v in os.environ.items() if k != "DESTDIR"}
            subprocess.run([arguments[2], "--install", arguments[3], "--prefix", temporary],
                           env=environment, stdout=subprocess.DEVNULL, check=True)
            PREFIX = pathlib.Path(temporary)
        else:
            PREFIX = pathlib.Path(arguments[1]).resolve()
        result = unittest.main(argv=[sys.argv[0], "-v"], exit=False).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
