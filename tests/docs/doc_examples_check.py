"""Checks that every example a page of docs/ shows in full is the file that CI runs: a fenced
block right after "<!-- example: PATH -->" must equal the file at PATH (from the top of the
repository). Usage: doc_examples_check.py REPOSITORY PAGE..."""

import pathlib
import re
import sys

MARKER = re.compile(r"<!-- example: (\S+) -->\n```[a-z+]*\n(.*?)```\n", re.S)


def main(root, pages):
    failures = []
    shown = 0
    for page in pages:
        for path, block in MARKER.findall(pathlib.Path(page).read_text()):
            shown += 1
            if (pathlib.Path(root) / path).read_text() != block:
                failures.append(f"{page}: the example of {path} differs from the file")
    if shown == 0:
        failures.append("no example marked in " + ", ".join(pages))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2:]))
