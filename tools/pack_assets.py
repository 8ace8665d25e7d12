#!/usr/bin/env python3
"""Copies the asset folder for the browser's download (the site's .data): every file as it is,
but JSON files without the whitespace between their tokens (a third of their size; the
documents read the same). Files that did not change are left alone, and files gone from the
source go from the copy.

    tools/pack_assets.py SOURCE_DIR OUT_DIR [--exclude DIR_NAME]... [--png-only]

With --png-only an image in any other format (by its name's ending) is an error (exit 2): the
browser's image reader reads PNG alone.
"""

import argparse
import os
import shutil
import sys


def strip_json(text):
    """`text` without whitespace outside its strings."""
    out, start, i, n = [], 0, 0, len(text)
    in_string = False
    while i < n:
        c = text[i]
        if in_string:
            if c == "\\":
                i += 1
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
        elif c in " \t\r\n":
            out.append(text[start:i])
            while i < n and text[i] in " \t\r\n":
                i += 1
            start = i
            continue
        i += 1
    out.append(text[start:])
    return "".join(out)


# The endings of the image formats an image reader may know besides PNG.
OTHER_IMAGES = (".jpg", ".jpeg", ".bmp", ".tga", ".gif", ".psd", ".hdr", ".pic", ".pnm", ".ppm",
                ".pgm", ".webp")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("source")
    parser.add_argument("out")
    parser.add_argument("--exclude", action="append", default=[], help="a folder name to leave out")
    parser.add_argument("--png-only", action="store_true", help="refuse images other than PNG")
    args = parser.parse_args()
    wanted = set()
    for folder, dirs, files in os.walk(args.source):
        dirs[:] = sorted(d for d in dirs if d not in args.exclude)
        for name in files:
            src = os.path.join(folder, name)
            rel = os.path.relpath(src, args.source)
            dst = os.path.join(args.out, rel)
            if args.png_only and name.lower().endswith(OTHER_IMAGES):
                print(f"pack_assets: error: {rel}: the browser build reads PNG images only",
                      file=sys.stderr)
                return 2
            wanted.add(rel)
            with open(src, "rb") as f:
                data = f.read()
            if name.endswith(".json"):
                data = strip_json(data.decode("utf-8")).encode("utf-8")
            try:
                with open(dst, "rb") as f:
                    if f.read() == data:
                        continue
            except OSError:
                pass
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            with open(dst, "wb") as f:
                f.write(data)
    for folder, _, files in os.walk(args.out, topdown=False):
        for name in files:
            path = os.path.join(folder, name)
            if os.path.relpath(path, args.out) not in wanted:
                os.remove(path)
        if folder != args.out and not os.listdir(folder):
            os.rmdir(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
