#!/usr/bin/env python3
"""Writes a seed corpus for fuzz_data_files from the shipped data files: each file becomes one
input, prefixed with the byte that picks its reader (see fuzz/data_files.cpp).

usage: fuzz/seed_corpus.py CORPUS_DIR
"""
import hashlib
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
# (reader byte, glob under the repository)
READERS = [
    (0, "assets/scenes/*.json"),
    (0, "assets/showcase/scenes/*.json"),
    (0, "tests/fixtures/scene/**/*.json"),
    (1, "assets/anim/*.json"),
    (1, "tests/fixtures/anim/**/*.json"),
    (2, "tests/fixtures/path/**/*.json"),
    (3, "assets/levels/*.json"),
    (3, "assets/templates/**/*.json"),
    (4, "tests/fixtures/**/*.jsonl"),
    (5, "assets/skins/*.json"),
]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    count = 0
    for reader, pattern in READERS:
        for path in sorted(ROOT.glob(pattern)):
            data = bytes([reader]) + path.read_bytes()
            (out / hashlib.sha1(data).hexdigest()).write_bytes(data)
            count += 1
    print(f"{count} seeds in {out}")


if __name__ == "__main__":
    main()
