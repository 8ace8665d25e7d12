#!/usr/bin/env python3
"""The web page's icons: the manifest offers the ordinary icon for "any" and a separate one for
"maskable", each file there at the size it claims; the maskable icon keeps its figure inside the
safe circle (80 % of the width) that every mask keeps, with only the background outside it,
while the ordinary icon uses the whole square.

    tests/web/icons_test.py SITE_SOURCE_DIR      (src/web/site)
"""

import json
import os
import struct
import sys
import zlib

SITE = sys.argv[1]
TOP, BOTTOM = (0xFF, 0xB0, 0x3B), (0xE9, 0x6E, 0x16)  # the background's gradient


def fail(message):
    sys.exit(f"icons_test: {message}")


def read_png(path):
    """(width, height, rows of RGBA tuples) of an 8-bit RGBA or RGB, non-interlaced PNG."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(f"{path} is not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        fail(f"{path}: an unexpected PNG kind (depth {depth}, colour type {colour})")
    channels = 4 if colour == 6 else 3
    raw, stride, rows, prev = zlib.decompress(idat), width * channels, [], bytearray(width * channels)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        prev = line
    return width, height, rows


def outside_pixels_off_background(path):
    """How many pixels outside the safe circle differ from the background's gradient."""
    width, height, rows = read_png(path)
    radius = 0.4 * width + 1.0  # a pixel of anti-aliasing at the edge
    off = 0
    for y, row in enumerate(rows):
        t = (y + 0.5) / height
        expected = [a + (b - a) * t for a, b in zip(TOP, BOTTOM)]
        for x, pixel in enumerate(row):
            if (x + 0.5 - width / 2) ** 2 + (y + 0.5 - height / 2) ** 2 <= radius * radius:
                continue
            if any(abs(p - e) > 4 for p, e in zip(pixel, expected)):
                off += 1
    return off


def main():
    manifest = json.load(open(os.path.join(SITE, "manifest.webmanifest")))
    by_purpose = {}
    for icon in manifest["icons"]:
        path = os.path.join(SITE, icon["src"])
        if not os.path.isfile(path):
            fail(f"the manifest names {icon['src']}, which the site does not have")
        width, height, _ = read_png(path)
        if icon["sizes"] != f"{width}x{height}":
            fail(f"{icon['src']} is {width}x{height}, the manifest says {icon['sizes']}")
        for purpose in icon.get("purpose", "any").split():
            by_purpose.setdefault(purpose, []).append(path)
    if not by_purpose.get("any") or not by_purpose.get("maskable"):
        fail(f"the manifest needs icons for both 'any' and 'maskable': {sorted(by_purpose)}")
    if set(by_purpose["any"]) & set(by_purpose["maskable"]):
        fail("an icon serves both 'any' and 'maskable'; a mask would cut the ordinary one's figure")
    for path in by_purpose["maskable"]:
        off = outside_pixels_off_background(path)
        if off:
            fail(f"{os.path.basename(path)}: {off} pixels of the figure lie outside the safe circle")
    for path in by_purpose["any"]:
        if outside_pixels_off_background(path) == 0:
            fail(f"{os.path.basename(path)}: the ordinary icon's figure should fill the square")
    return 0


if __name__ == "__main__":
    sys.exit(main())
