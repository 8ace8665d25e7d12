#!/usr/bin/env python3
"""Draws the game's icon, assets/icons/dudeforge.png (256 x 256): the dude's round head and
body on a warm tile, in the game's own flat colours. Run it again after changing it."""
import math
import os
import struct
import zlib

SIZE = 256


def blend(dst, src, a):
    return tuple(round(d * (1 - a) + s * a) for d, s in zip(dst, src))


def coverage(d):
    """How much of a pixel a shape covers, from the signed distance to its edge (pixels)."""
    return max(0.0, min(1.0, 0.5 - d))


def rounded_box(x, y, cx, cy, hw, hh, r):
    qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - r


def circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def shade(x, y):
    px = (0, 0, 0, 0)
    shapes = [
        (rounded_box(x, y, 128, 128, 120, 120, 44), (255, 176, 48, 255)),   # tile
        (rounded_box(x, y, 128, 136, 112, 112, 40), (247, 140, 32, 255)),   # its lower glow
        (rounded_box(x, y, 128, 186, 46, 50, 22), (58, 112, 214, 255)),     # body
        (rounded_box(x, y, 100, 238, 12, 18, 8), (40, 44, 60, 255)),        # legs
        (rounded_box(x, y, 156, 238, 12, 18, 8), (40, 44, 60, 255)),
        (circle(x, y, 72, 178, 16), (255, 214, 170, 255)),                   # hands
        (circle(x, y, 184, 178, 16), (255, 214, 170, 255)),
        (circle(x, y, 128, 98, 50), (255, 214, 170, 255)),                   # head
        (circle(x, y, 110, 92, 8), (40, 44, 60, 255)),                       # eyes
        (circle(x, y, 146, 92, 8), (40, 44, 60, 255)),
        (rounded_box(x, y, 128, 120, 18, 5, 5), (200, 70, 60, 255)),        # smile
    ]
    for d, colour in shapes:
        a = coverage(d)
        if a <= 0:
            continue
        if px[3] == 0:
            px = colour[:3] + (round(255 * a),)
        else:
            px = blend(px[:3], colour[:3], a) + (max(px[3], round(255 * a)),)
    # The tile's edge cuts everything drawn on it.
    edge = coverage(rounded_box(x, y, 128, 128, 120, 120, 44))
    return px[:3] + (round(px[3] * edge),)


def png(width, height, rows):
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "assets", "icons", "dudeforge.png")
    rows = [[shade(x + 0.5, y + 0.5) for x in range(SIZE)] for y in range(SIZE)]
    with open(out, "wb") as f:
        f.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
