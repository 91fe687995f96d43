"""Each program's --help lists the same options as its manual page, both ways, and
--version prints the version the page carries: the page is the reference for the
options, and --help is generated from the table the program reads them by.

usage: options_match_test.py VERSION PROGRAM PAGE [PROGRAM PAGE ...]
"""

import os
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])(--?[a-z][a-z0-9-]*)")


def help_options(program):
    """The options in the left column of --help: lines that begin with two spaces and a
    dash, up to the gap before the help text."""
    text = subprocess.run([program, "--help"], capture_output=True, text=True, check=True,
                          stdin=subprocess.DEVNULL, timeout=60).stdout
    options = set()
    for line in text.splitlines():
        if line.startswith("  -"):
            options.update(OPTION.findall(re.split(r"\s{2,}", line.strip())[0]))
    return options


def page_options(page):
    """The options tagged in the page's OPTIONS section: the line after each .TP."""
    with open(page, encoding="utf-8") as file:
        lines = file.read().replace("\\-", "-").splitlines()
    options, section = set(), None
    for previous, line in zip([""] + lines, lines):
        if line.startswith(".SH"):
            section = line[3:].strip()
        elif section == "OPTIONS" and previous == ".TP":
            options.update(OPTION.findall(line))
    return options


def main(version, pairs):
    failures = []
    for program, page in pairs:
        name = os.path.basename(program)
        shown, documented = help_options(program), page_options(page)
        if not shown:
            failures.append(f"{name}: --help lists no options")
        for option in sorted(shown - documented):
            failures.append(f"{name}: {option} is in --help but not in {os.path.basename(page)}")
        for option in sorted(documented - shown):
            failures.append(f"{name}: {option} is in {os.path.basename(page)} but not in --help")
        said = subprocess.run([program, "--version"], capture_output=True, text=True,
                              stdin=subprocess.DEVNULL, timeout=60).stdout
        if said != f"{name} {version}\n":
            failures.append(f"{name}: --version says {said!r}")
    if failures:
        sys.exit("\n".join(failures))
    print("passed")


if __name__ == "__main__":
    arguments = sys.argv[2:]
    main(sys.argv[1], list(zip(arguments[0::2], arguments[1::2])))
