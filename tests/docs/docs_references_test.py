#!/usr/bin/env python3
"""The docs name files and functions of the tree; each must still be there.

Reads README.md, HACKING.md and every page under docs/. A path in backticks that
starts at one of the tree's top folders must exist; a name in backticks given with its
file, as "`Name` (`file`)" or "(`Name`, `file`)", must appear in that file.

  tests/docs/docs_references_test.py ROOT
"""

import glob
import os
import re
import sys

TOP_FOLDERS = ("bench", "cmake", "display", "docs", "driver", "effects", "music", "packaging",
               "pictures", "platform", "scripts", "soundkit", "tests", "tools", "web", ".ci")
CODE = re.compile(r"`([^`\n]+)`")
# "`Name` (`file`" and "(`Name`, `file`": the name, then the file that holds it.
NAME_THEN_FILE = re.compile(r"`([A-Za-z_][\w:~]*)(?:\(\))?`,? \(?`([\w./-]+\.\w+)`")


def pages(root):
    found = [os.path.join(root, "README.md"), os.path.join(root, "HACKING.md")]
    found += sorted(glob.glob(os.path.join(root, "docs", "**", "*.md"), recursive=True))
    return [p for p in found if os.path.isfile(p)]


def is_tree_path(text):
    if any(c in text for c in " <>*$={}|") or "/" not in text:
        return False
    return text.split("/", 1)[0] in TOP_FOLDERS


def problems(root):
    for page in pages(root):
        name = os.path.relpath(page, root)
        with open(page, encoding="utf-8") as f:
            lines = f.read().split("\n")
        for number, line in enumerate(lines, 1):
            for text in CODE.findall(line):
                path = text.split(":", 1)[0].rstrip(".,")
                if is_tree_path(path) and not os.path.exists(os.path.join(root, path)):
                    yield f"{name}:{number}: {path} does not exist"
        # A pair may break across two lines of the page.
        for number, line in enumerate(lines, 1):
            joined = line + " " + (lines[number] if number < len(lines) else "")
            for symbol, path in NAME_THEN_FILE.findall(joined):
                if not is_tree_path(path) or not os.path.isfile(os.path.join(root, path)):
                    continue
                if joined.find(f"`{symbol}") >= len(line):
                    continue  # the next line's own pair: seen there
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    source = f.read()
                word = symbol.split("::")[-1]
                if not re.search(r"\b" + re.escape(word) + r"\b", source):
                    yield f"{name}:{number}: {symbol} is not in {path}"


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    found = list(problems(os.path.abspath(root)))
    for problem in found:
        print(problem)
    print(f"docs: {len(found)} stale references" if found else "docs: every file and name they give holds")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
