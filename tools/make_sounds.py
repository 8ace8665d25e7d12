#!/usr/bin/env python3
"""Writes the game's sound effects and music loops into assets/sounds/.

Every sound is synthesised here from sine, square, triangle and noise voices with simple
envelopes (Python's standard library only), written as a 16-bit mono WAV at 22050 Hz and
compressed to Ogg Vorbis with sox. Noise comes from a seeded generator and sox runs in its
repeatable mode, so running the script again writes the same files.

Usage: python3 tools/make_sounds.py   (no arguments; --help prints this)
Needs sox (Debian's `sox`, whose `libsox-fmt-base` writes Ogg Vorbis): installed when missing.
"""

import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sounds")
RATE = 22050
# Vorbis quality per kind: effects are short, so a higher quality costs little.
EFFECT_QUALITY = 3
MUSIC_QUALITY = 1

rng = random.Random(20261225)


def note(n):
    """Frequency of MIDI note n (69 = A4 = 440 Hz)."""
    return 440.0 * 2.0 ** ((n - 69) / 12.0)


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def osc(kind, phase):
    p = phase % 1.0
    if kind == "sine":
        return math.sin(2 * math.pi * p)
    if kind == "square":
        return 1.0 if p < 0.5 else -1.0
    if kind == "triangle":
        return 4.0 * abs(p - 0.5) - 1.0
    if kind == "saw":
        return 2.0 * p - 1.0
    raise ValueError(kind)


def tone(f0, seconds, kind="sine", f1=None, attack=0.005, decay=None, gain=1.0, vibrato=0.0):
    """One voice sweeping from f0 to f1 (exponentially), with an attack and an exponential
    decay (time constant `decay`, default a third of the length)."""
    f1 = f0 if f1 is None else f1
    n = int(seconds * RATE)
    decay = seconds / 3.0 if decay is None else decay
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        k = i / max(1, n - 1)
        f = f0 * (f1 / f0) ** k
        if vibrato:
            f *= 1.0 + vibrato * math.sin(2 * math.pi * 6.0 * t)
        phase += f / RATE
        env = min(1.0, t / attack) if attack > 0 else 1.0
        env *= math.exp(-t / decay)
        # A short fade at the very end so no sound ends in a click.
        env *= min(1.0, (n - i) / (0.004 * RATE))
        out.append(gain * env * osc(kind, phase))
    return out


def noise(seconds, gain=1.0, decay=None, attack=0.002, lowpass=0.5):
    """Filtered white noise; lowpass 0..1 (1 = unfiltered)."""
    n = int(seconds * RATE)
    decay = seconds / 3.0 if decay is None else decay
    out = []
    y = 0.0
    for i in range(n):
        t = i / RATE
        y += lowpass * (rng.uniform(-1.0, 1.0) - y)
        env = min(1.0, t / attack) * math.exp(-t / decay) * min(1.0, (n - i) / (0.004 * RATE))
        out.append(gain * env * y)
    return out


def mix(*parts, at=None):
    """Sums the parts; `at` gives each part's start in seconds (default all at 0)."""
    at = at or [0.0] * len(parts)
    length = max(int(a * RATE) + len(p) for p, a in zip(parts, at))
    out = [0.0] * length
    for p, a in zip(parts, at):
        s = int(a * RATE)
        for i, v in enumerate(p):
            out[s + i] += v
    return out


def seq(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def normalise(samples, peak=0.85):
    top = max(1e-9, max(abs(v) for v in samples))
    return [v * peak / top for v in samples]


def arpeggio(notes, step, kind="square", gain=0.5, length=None):
    length = length or step * 1.6
    return mix(*[tone(note(n), length, kind, gain=gain, decay=length / 2.5) for n in notes],
               at=[i * step for i in range(len(notes))])


# The effects, by cue name. Short, bright and distinct from one another.
def effects():
    return {
        "button": mix(tone(note(84), 0.07, "square", gain=0.35, decay=0.025),
                      tone(note(91), 0.06, "sine", gain=0.5, decay=0.03), at=[0, 0.015]),
        "gate_fit": arpeggio([76, 80, 83, 88], 0.045, "triangle", gain=0.7),
        "gate_miss": mix(tone(note(52), 0.28, "square", f1=note(45), gain=0.35, decay=0.12),
                         tone(note(53), 0.28, "square", f1=note(46), gain=0.25, decay=0.12)),
        "coin": mix(tone(note(88), 0.05, "square", gain=0.3, decay=0.04),
                    tone(note(93), 0.22, "square", gain=0.3, decay=0.07), at=[0, 0.05]),
        "saw_cut": mix(noise(0.35, gain=0.8, decay=0.12, lowpass=0.9),
                       tone(1400, 0.35, "saw", f1=500, gain=0.35, decay=0.15),
                       tone(90, 0.2, "sine", f1=45, gain=0.8, decay=0.08)),
        "death": seq(tone(note(67), 0.16, "square", gain=0.35, decay=0.2),
                     tone(note(63), 0.16, "square", gain=0.35, decay=0.2),
                     tone(note(58), 0.5, "square", f1=note(46), gain=0.35, decay=0.3)),
        "jump": tone(220, 0.32, "triangle", f1=880, gain=0.8, decay=0.2),
        "hang": mix(tone(note(60), 0.12, "sine", gain=0.8, decay=0.05),
                    noise(0.06, gain=0.4, decay=0.02, lowpass=0.3),
                    tone(note(72), 0.2, "triangle", gain=0.4, decay=0.08), at=[0, 0, 0.03]),
        "magnet": tone(180, 0.45, "saw", f1=540, gain=0.45, decay=0.3, vibrato=0.04),
        "machine": mix(tone(70, 0.18, "sine", f1=50, gain=0.9, decay=0.07),
                       noise(0.1, gain=0.5, decay=0.03, lowpass=0.25),
                       tone(note(79), 0.05, "square", gain=0.15, decay=0.02), at=[0, 0, 0.1]),
        "icon_happy": arpeggio([79, 84], 0.07, "triangle", gain=0.7),
        "icon_sad": arpeggio([67, 63], 0.09, "triangle", gain=0.6, length=0.2),
        "win": mix(arpeggio([72, 76, 79, 84], 0.11, "square", gain=0.3, length=0.2),
                   tone(note(84), 0.9, "triangle", gain=0.5, decay=0.45),
                   tone(note(88), 0.9, "triangle", gain=0.4, decay=0.45),
                   tone(note(91), 0.9, "triangle", gain=0.35, decay=0.45), at=[0, 0.44, 0.44, 0.44]),
        "lose": seq(tone(note(64), 0.22, "triangle", gain=0.6, decay=0.2),
                    tone(note(63), 0.22, "triangle", gain=0.6, decay=0.2),
                    tone(note(62), 0.22, "triangle", gain=0.6, decay=0.2),
                    tone(note(61), 0.7, "triangle", gain=0.6, decay=0.35, vibrato=0.01)),
        "coin_land": tone(note(96), 0.08, "sine", gain=0.6, decay=0.03),
        "chest_open": mix(noise(0.25, gain=0.4, decay=0.08, lowpass=0.15),
                          tone(110, 0.3, "saw", f1=160, gain=0.3, decay=0.1),
                          arpeggio([79, 83, 86], 0.05, "triangle", gain=0.5), at=[0, 0, 0.15]),
        "prize": arpeggio([84, 88, 91, 96, 91, 96], 0.06, "square", gain=0.3, length=0.12),
    }


def drum_kick():
    return tone(120, 0.16, "sine", f1=45, gain=0.9, decay=0.06)


def drum_hat():
    return noise(0.05, gain=0.25, decay=0.015, lowpass=1.0)


def music(chords, bpm, lead, bass_kind, lead_kind):
    """A loop: one bar per chord (four beats), bass on the beats, a light arpeggio, kick and
    hats; `lead` gives one note (or None) per eighth over the whole loop."""
    beat = 60.0 / bpm
    bars = len(chords)
    total = int(bars * 4 * beat * RATE)
    out = [0.0] * total

    def add(part, start):
        s = int(start * RATE)
        for i, v in enumerate(part):
            out[(s + i) % total] += v  # the tail wraps round, so the loop is seamless

    for b, chord in enumerate(chords):
        for k in range(4):
            t = (b * 4 + k) * beat
            add(tone(note(chord[0] - 12), beat * 0.9, bass_kind, gain=0.35, decay=beat * 0.5), t)
            add(drum_kick() if k % 2 == 0 else drum_hat(), t)
            add(drum_hat(), t + beat / 2)
            for j, n in enumerate(chord):
                add(tone(note(n + 12), beat / 4, "triangle", gain=0.08, decay=beat / 6), t + j * beat / 4)
    for i, n in enumerate(lead):
        if n is not None:
            add(tone(note(n), beat * 0.45, lead_kind, gain=0.16, decay=beat * 0.3), i * beat / 2)
    return normalise(out, 0.8)


def loops():
    # Menus: calm, I-vi-IV-V in C at 96 beats a minute.
    menu_chords = [[60, 64, 67], [57, 60, 64], [53, 57, 60], [55, 59, 62]] * 2
    menu_lead = [72, None, 76, None, 79, None, 76, None, 69, None, 72, None, 76, None, 72, None,
                 65, None, 69, None, 72, None, 69, None, 67, None, 71, None, 74, 72, 71, None] * 2
    # The run: brighter and faster, in G at 128 beats a minute.
    run_chords = [[55, 59, 62], [52, 55, 59], [48, 52, 55], [50, 54, 57]] * 2
    run_lead = [79, 79, 83, None, 86, None, 83, 81, 76, None, 79, 83, 79, None, 76, None,
                72, 76, 79, None, 76, 72, 76, None, 74, None, 78, 81, 78, None, 74, None]
    run_lead = run_lead + [79, 83, 86, None, 88, None, 86, 83, 79, None, 83, 86, 83, None, 79, None,
                           76, 79, 84, None, 79, 76, 79, None, 78, 81, 86, None, 81, None, 78, None]
    return {
        "music_menu": music(menu_chords, 96, menu_lead, "triangle", "sine"),
        "music_run": music(run_chords, 128, run_lead, "square", "triangle"),
    }


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v)) * 32767)) for v in samples))


def ensure_sox():
    """Installs Debian's sox and its Ogg Vorbis writer when missing, as the other set-up scripts
    install what they need (through tools/deps-common.sh: apt-get, as root or through sudo)."""
    here = os.path.dirname(os.path.abspath(__file__))
    script = ('tool=make_sounds; out="$1"; source "$2/deps-common.sh"; '
              "install_missing sox libsox-fmt-base")
    out = os.path.join(here, "..", "build", "sounds")
    result = subprocess.run(["bash", "-c", script, "make_sounds", out, here])
    if result.returncode != 0 or not shutil.which("sox"):
        sys.exit("make_sounds: sox is needed: apt-get install sox libsox-fmt-base")


def main(argv):
    if len(argv) > 1:
        print(__doc__, file=sys.stdout if argv[1] in ("-h", "--help") else sys.stderr)
        return 0 if argv[1] in ("-h", "--help") else 2
    ensure_sox()
    os.makedirs(ROOT, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        jobs = [(k, normalise(v), EFFECT_QUALITY) for k, v in effects().items()]
        jobs += [(k, v, MUSIC_QUALITY) for k, v in loops().items()]
        for name, samples, quality in jobs:
            wav = os.path.join(tmp, name + ".wav")
            write_wav(wav, samples)
            out = os.path.join(ROOT, name + ".ogg")
            subprocess.run(["sox", "-R", "-q", wav, "-C", str(quality), out], check=True)
    total = sum(os.path.getsize(os.path.join(ROOT, f)) for f in os.listdir(ROOT))
    print(f"make_sounds: {len(jobs)} files, {total // 1024} KB in {os.path.normpath(ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
