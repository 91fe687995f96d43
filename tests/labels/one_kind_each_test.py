"""Every test carries exactly one of the labels that choose a loop (unit, end-to-end,
timing, browser, install): a test without one would silently drop out of every loop,
and one with two would run in a loop it does not belong to.

usage: one_kind_each_test.py CTEST BUILD_DIR
"""

import json
import subprocess
import sys

KINDS = {"unit", "end-to-end", "timing", "browser", "install"}


def main(ctest, build):
    listing = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"],
                             capture_output=True, text=True, check=True)
    wrong = []
    for test in json.loads(listing.stdout)["tests"]:
        labels = next((p["value"] for p in test.get("properties", []) if p["name"] == "LABELS"), [])
        kinds = sorted(KINDS.intersection(labels))
        if len(kinds) != 1:
            wrong.append(f"{test['name']}: {', '.join(kinds) or 'none'}")
    if wrong:
        sys.exit("tests without exactly one kind of label:\n  " + "\n  ".join(wrong))
    print("passed")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
