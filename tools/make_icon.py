#!/usr/bin/env python3
"""Draws the game's icon (the dude's head on the machine's orange) as PNG files.

Usage: tools/make_icon.py OUT_DIR   writes icon-192.png and icon-512.png into OUT_DIR.
Pure Python (zlib only); re-run after changing the drawing. Shapes are anti-aliased by
sampling each pixel 4 times.
"""
import math
import struct
import sys
import zlib
from pathlib import Path

BACKGROUND_TOP = (255, 176, 59)
BACKGROUND_BOTTOM = (233, 110, 22)
SKIN = (240, 196, 160)
HAIR = (92, 58, 38)
EYE = (30, 30, 40)
SHIRT = (214, 226, 240)
PLATE = (44, 48, 98)


def inside_ellipse(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def colour_at(x, y):
    """The icon's colour at (x, y) in unit coordinates, y down."""
    t = y
    c = tuple(int(a + (b - a) * t) for a, b in zip(BACKGROUND_TOP, BACKGROUND_BOTTOM))
    if inside_ellipse(x, y, 0.5, 0.93, 0.42, 0.1):
        c = PLATE
    if inside_ellipse(x, y, 0.5, 0.86, 0.26, 0.2) and y < 0.9:
        c = SHIRT
    if inside_ellipse(x, y, 0.5, 0.46, 0.27, 0.3):
        c = SKIN
    # Hair: the top of the head and a bun.
    if inside_ellipse(x, y, 0.5, 0.34, 0.285, 0.2) and y < 0.36:
        c = HAIR
    if inside_ellipse(x, y, 0.5, 0.14, 0.11, 0.09):
        c = HAIR
    for ex in (0.41, 0.59):
        if inside_ellipse(x, y, ex, 0.5, 0.035, 0.05):
            c = EYE
    # A smile: a thin arc under the eyes.
    r = math.hypot(x - 0.5, y - 0.55)
    if 0.1 <= r <= 0.125 and y > 0.6 and abs(x - 0.5) < 0.08:
        c = EYE
    return c


def draw(size):
    rows = []
    offsets = ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75))
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            acc = [0, 0, 0]
            for ox, oy in offsets:
                c = colour_at((px + ox) / size, (py + oy) / size)
                for i in range(3):
                    acc[i] += c[i]
            row += bytes(v // 4 for v in acc) + b"\xff"
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    out.mkdir(parents=True, exist_ok=True)
    for size in (192, 512):
        (out / f"icon-{size}.png").write_bytes(png(size, draw(size)))


if __name__ == "__main__":
    main()
