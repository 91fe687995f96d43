#!/usr/bin/env python3
"""Copies a text file with Windows' line ends (CR LF), which every Notepad shows.

usage: with_crlf.py FROM TO
"""

import sys

with open(sys.argv[1], "rb") as source:
    text = source.read().replace(b"\r\n", b"\n")
with open(sys.argv[2], "wb") as target:
    target.write(text.replace(b"\n", b"\r\n"))
