#!/usr/bin/env python3
"""Measures every level the game scene lists and prints the README's difficulty table.

For each level (regular ones in play order, then the bonus ones) it reads the level file for
its length and hazards, and plays it headless with the autopilot:
  - once with an exact autopilot, for the time from the first step to the verdict;
  - once per seed and steering error, for the share of seeds won ("win rate under error");
  - once per still seed with a finger that presses Play, then holds still in the centre from
    the release on: such a finger must never win ("still wins", which should read 0).

    python3 tools/level_table.py [--program build/dudeforge] [--seeds 20] [--errors 1,2]
                                 [--still-seeds 100] [--jobs 6] [--only level_07]

Runs are independent processes with their own data folder, run side by side (--jobs).
"""

import argparse
import concurrent.futures
import json
import math
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
ASSETS = os.path.join(ROOT, "assets")

# How each template shows in the hazards column; templates not named here are scenery.
HAZARDS = {
    "saw": "saws",
    "jump_pad": "jump pads",
    "magnet_head": "head magnet",
    "magnet_hands": "hand magnet",
    "climb": "hang bar",
    "sens": "hand tearer",
    "gravity_start": "heavy gravity",
}


def listed_levels():
    """(asset path, bonus) for every level of the game scene, in list order."""
    with open(os.path.join(ASSETS, "scenes", "game.json")) as f:
        scene = json.load(f)
    for obj in scene["objects"]:
        for comp in obj.get("components", []):
            if comp.get("class") == "LevelManager":
                fields = comp["fields"]
                return ([(e["template"], False) for e in fields["levels"]] +
                        [(e["template"], True) for e in fields.get("bonusLevels", [])])
    raise SystemExit("no LevelManager in assets/scenes/game.json")


def path_length(points):
    """Length of the centripetal Catmull-Rom curve the game lays through `points` (open)."""
    n = len(points)

    def at(i):
        if i < 0:
            return [2 * a - b for a, b in zip(points[0], points[1])]
        if i >= n:
            return [2 * a - b for a, b in zip(points[-1], points[-2])]
        return points[i]

    def dist(a, b):
        return math.sqrt(sum((x - y) ** 2 for x, y in zip(a, b)))

    total = 0.0
    for i in range(n - 1):
        p0, p1, p2, p3 = at(i - 1), at(i), at(i + 1), at(i + 2)
        d01, d12, d23 = (max(math.sqrt(dist(a, b)), 1e-6) for a, b in ((p0, p1), (p1, p2), (p2, p3)))
        m1 = [d12 * ((b - a) / d01 - (c - a) / (d01 + d12) + (c - b) / d12) for a, b, c in zip(p0, p1, p2)]
        m2 = [d12 * ((c - b) / d12 - (d - b) / (d12 + d23) + (d - c) / d23) for b, c, d in zip(p1, p2, p3)]
        prev = p1
        steps = 400
        for k in range(1, steps + 1):
            u = k / steps
            h00, h10, h01, h11 = 2 * u**3 - 3 * u**2 + 1, u**3 - 2 * u**2 + u, -2 * u**3 + 3 * u**2, u**3 - u**2
            p = [h00 * a + h10 * ma + h01 * b + h11 * mb for a, ma, b, mb in zip(p1, m1, p2, m2)]
            total += dist(prev, p)
            prev = p
    return total


def describe(level_path):
    with open(os.path.join(ASSETS, level_path)) as f:
        level = json.load(f)
    counts = {}
    for item in level["items"]:
        kind = os.path.splitext(os.path.basename(item["template"]))[0]
        if kind in HAZARDS:
            counts[HAZARDS[kind]] = counts.get(HAZARDS[kind], 0) + 1
    parts = []
    for name in ("saws", "jump pads", "heavy gravity", "hang bar", "hand tearer", "head magnet",
                 "hand magnet"):
        if name in counts:
            c = counts[name]
            if name in ("saws", "jump pads"):
                parts.append(f"{c} {name if c > 1 else name[:-1]}")
            else:
                parts.append(name if c == 1 else f"{name} ×{c}")
    rows = sum(1 for i in level["items"] if i["template"].startswith("templates/gates/"))
    return level.get("name", level_path), path_length(level["path"]["points"]), rows, parts


def play(program, level, seed, error):
    """(won, seconds from the first step to the verdict or None, cut) of one run."""
    with tempfile.TemporaryDirectory() as data:
        trace = os.path.join(data, "trace.jsonl")
        args = [program, "--headless", "--autoplay", "--levels", "1", "--seed", str(seed),
                "--level", level, "--data-dir", data, "--trace", trace]
        if error > 0:
            args += ["--steer-error", str(error)]
        subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        start = verdict = None
        won = cut = False
        with open(trace) as f:
            for line in f:
                e = json.loads(line)
                if e["ev"] == "state" and e["state"] == "Play" and start is None:
                    start = e["t"]
                elif e["ev"] == "hazard" and e["tag"] == "Saw":
                    cut = True
                elif e["ev"] == "verdict":
                    verdict, won = e["t"], e["win"]
        return won, (verdict - start) if (verdict and start is not None) else None, cut


def still_script(program, level, folder):
    """A pointer timeline that taps Play and then holds still in the centre from the release on:
    the autopilot's first two presses on this level (its tap and its start of the run)."""
    record = os.path.join(folder, "autopilot.jsonl")
    with tempfile.TemporaryDirectory() as data:
        subprocess.run([program, "--headless", "--autoplay", "--seconds", "9", "--seed", "1",
                        "--level", level, "--data-dir", data, "--record", record],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    downs = []
    with open(record) as f:
        for line in f:
            e = json.loads(line)
            if "down" in e:
                downs.append(e)
    tap, start = downs[0], downs[1]
    script = os.path.join(folder, "still.jsonl")
    with open(script, "w") as f:
        f.write(json.dumps({"t": tap["t"], "down": tap["down"]}) + "\n")
        f.write(json.dumps({"t": tap["t"] + 0.05, "up": tap["down"]}) + "\n")
        f.write(json.dumps({"t": start["t"], "down": start["down"]}) + "\n")
    return script


def play_still(program, level, script, seed):
    """Whether a finger held still (the script) wins the level with this seed."""
    with tempfile.TemporaryDirectory() as data:
        trace = os.path.join(data, "trace.jsonl")
        subprocess.run([program, "--headless", "--seconds", "80", "--seed", str(seed), "--level",
                        level, "--input", script, "--data-dir", data, "--trace", trace],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(trace) as f:
            return any(json.loads(line).get("win") is True for line in f if '"verdict"' in line)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program", default=os.path.join(ROOT, "build", "dudeforge"))
    ap.add_argument("--seeds", type=int, default=20)
    ap.add_argument("--errors", default="1,2", help="steering errors, one column each")
    ap.add_argument("--still-seeds", type=int, default=100)
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--only", default="")
    a = ap.parse_args()
    errors = [float(e) for e in a.errors.split(",") if e]

    levels = [(p, b) for p, b in listed_levels() if a.only in p]
    with tempfile.TemporaryDirectory() as scripts, \
            concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        exact = {p: pool.submit(play, a.program, p, 1, 0.0) for p, _ in levels}
        noisy = {(p, e, s): pool.submit(play, a.program, p, s, e)
                 for p, _ in levels for e in errors for s in range(1, a.seeds + 1)}
        still = {}
        for p, _ in levels:
            folder = os.path.join(scripts, os.path.basename(p))
            os.makedirs(folder)
            script = still_script(a.program, p, folder)
            for s in range(1, a.still_seeds + 1):
                still[(p, s)] = pool.submit(play_still, a.program, p, script, s)
        columns = "".join(f" win rate under error (±{e:g}, {a.seeds} seeds) |" for e in errors)
        print(f"| # | level | file | length | gate rows | hazards | autopilot time |{columns} "
              f"still wins ({a.still_seeds} seeds) |")
        print("|---|---|---|---|---|---|---|" + "---|" * len(errors) + "---|")
        number = 0
        for p, bonus in levels:
            name, length, rows, hazards = describe(p)
            won, seconds, cut = exact[p].result()
            rates = ""
            for e in errors:
                wins = sum(1 for s in range(1, a.seeds + 1) if noisy[(p, e, s)].result()[0])
                rates += f" {100 * wins // a.seeds} % |"
            stills = sum(1 for s in range(1, a.still_seeds + 1) if still[(p, s)].result())
            number += 0 if bonus else 1
            label = "bonus" if bonus else str(number)
            time = f"{seconds:.1f} s" if seconds else "no verdict"
            if not won or cut:
                time += " (lost)" if not won else " (cut)"
            print(f"| {label} | {name} | `{os.path.basename(p)}` | {length:.0f} | {rows} | "
                  f"{', '.join(hazards) or 'none'} | {time} |{rates} {stills} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
