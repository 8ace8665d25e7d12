#!/usr/bin/env python3
"""Writes the game's fonts, assets/fonts/DejaVuSans.ttf and DejaVuSans-Bold.ttf, as subsets of
Debian's DejaVu Sans (fonts-dejavu-core) holding only the characters the game's text draws:
the ones its glyph atlases bake (src/engine/ui/Font.cpp, BakedCodepoints: Basic Latin,
Latin-1 and Latin Extended-A for English, Spanish and the other Latin-script languages, Greek,
basic Cyrillic, general punctuation, the euro sign, arrows, a few symbols and U+FFFD). Hinting
is dropped (the game rasterises without it); outlines, metrics and kerning of the kept
characters are as in the whole font, so every atlas bakes the same, in a twentieth of the size.
Needs pyftsubset (fontTools.subset, from Debian's python3-fonttools, run by the system's
python3), which it installs when missing.

    tools/subset_fonts.py [OUT_DIR]     (default: the source tree's assets/fonts)
"""

import os
import subprocess
import sys

SOURCE_DIR = "/usr/share/fonts/truetype/dejavu"
FONTS = ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf")

# Keep in step with BakedCodepoints in src/engine/ui/Font.cpp (a test compares the atlases).
RANGES = [(0x20, 0x7E), (0xA0, 0x17F), (0x391, 0x3C9), (0x401, 0x401), (0x410, 0x44F),
          (0x451, 0x451), (0x2010, 0x2027)]
SINGLES = [0x2030, 0x2039, 0x203A, 0x20AC, 0x2122, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605,
           0x2606, 0x2665, 0x2713, 0x2714, 0x2715, 0x2716, 0x25CF, 0x25CB, 0xFFFD]


# Debian's own interpreter: its python3-fonttools is not on another interpreter's path.
PYTHON = "/usr/bin/python3"
SUBSET = [PYTHON, "-m", "fontTools.subset"]


def has_fonttools():
    return subprocess.run([PYTHON, "-c", "import fontTools.subset"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def install(package):
    print(f"subset_fonts: installing {package}", file=sys.stderr)
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "--no-install-recommends", package],
                   check=True, env=env)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "fonts")
    if not has_fonttools():
        install("python3-fonttools")
    if not all(os.path.isfile(os.path.join(SOURCE_DIR, f)) for f in FONTS):
        install("fonts-dejavu-core")
    unicodes = ",".join([f"{a:04X}-{b:04X}" for a, b in RANGES] + [f"{c:04X}" for c in SINGLES])
    os.makedirs(out, exist_ok=True)
    for name in FONTS:
        target = os.path.join(out, name)
        subprocess.run(SUBSET + [os.path.join(SOURCE_DIR, name), f"--unicodes={unicodes}",
                        "--no-hinting", "--layout-features=kern", "--name-IDs=*",
                        "--name-legacy", "--name-languages=*", "--notdef-outline",
                        f"--output-file={target}"], check=True)
        print(f"{target}: {os.path.getsize(target)} bytes "
              f"(from {os.path.getsize(os.path.join(SOURCE_DIR, name))})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
