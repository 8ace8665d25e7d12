#!/usr/bin/env python3
"""Checks generated levels in bulk and prints the win rate under a steering error by difficulty.

For each difficulty and each of N seeds it writes the level (dudeforge --generate-level) and
plays it headless:
  - with the exact autopilot at 30, 60 and 144 frames a second: it must win, with no saw's cut,
    and the loader must say nothing about the file;
  - with a finger held still in the centre from the release on: it must not win;
  - with the autopilot under a steering error (one run per level): the share won.
It prints a table by difficulty, the rank correlation between difficulty and win rate over
all levels, and every level that failed a check (with the command that shows it).

    python3 tools/generated_table.py [--program build/dudeforge] [--seeds 40]
        [--difficulties 0,0.25,0.5,0.75,1] [--error 1.0] [--jobs 6] [--first-seed 1]
        [--bonus] [--no-checks] [--correlation-levels 40 --error-seeds 20]

With --correlation-levels N it also plays N more levels (their difficulties spread evenly over
the list given) with --error-seeds runs each under the error, and prints the rank correlation
between a level's difficulty and its own win rate.
"""

import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def run(program, args, data):
    trace = os.path.join(data, "trace.jsonl")
    if os.path.exists(trace):
        os.remove(trace)
    shutil.rmtree(os.path.join(data, "store"), ignore_errors=True)  # every run starts afresh
    p = subprocess.run([program, "--headless", "--data-dir", os.path.join(data, "store"),
                        "--trace", trace] + args, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    events = []
    if os.path.exists(trace):
        with open(trace) as f:
            events = [json.loads(line) for line in f]
    return p.returncode, events


def first_attempt(events):
    """Whether the first attempt was won (a death ends it as a loss)."""
    for e in events:
        if e["ev"] == "verdict":
            return e["win"]
        if e["ev"] == "state" and e["state"] == "GameOver":
            return False
    return False


def outcome(events, name):
    won = cut = judged = False
    about = []
    for e in events:
        if e["ev"] == "verdict":
            judged, won = True, won or e["win"]
        elif e["ev"] == "hazard" and e["tag"] == "Saw":
            cut = True
        elif e["ev"] == "state" and e["state"] == "GameOver":
            judged = True
        elif e["ev"] == "log" and name in e["message"]:
            about.append(e["message"])
    return won, cut, judged, about


def still_finger(program, level, data):
    """A finger held still from the release on: the autopilot's first two presses, replayed."""
    rec = os.path.join(data, "rec.jsonl")
    run(program, ["--autoplay", "--seconds", "9", "--seed", "1", "--level", level,
                  "--record", rec], data)
    downs = []
    with open(rec) as f:
        for line in f:
            j = json.loads(line)
            if "down" in j:
                downs.append(j)
    script = os.path.join(data, "still.jsonl")
    with open(script, "w") as f:
        f.write(json.dumps({"t": downs[0]["t"], "down": downs[0]["down"]}) + "\n")
        f.write(json.dumps({"t": downs[0]["t"] + 0.05, "up": downs[0]["down"]}) + "\n")
        f.write(json.dumps({"t": downs[1]["t"], "down": downs[1]["down"]}) + "\n")
    _, events = run(program, ["--seconds", "80", "--seed", "1", "--input", script, "--level", level], data)
    return outcome(events, os.path.basename(level))[0]


def check(program, seed, difficulty, error, checks, bonus):
    with tempfile.TemporaryDirectory() as data:
        level = os.path.join(data, f"gen_{seed}.json")
        gen = [program, "--generate-level", str(seed), "--difficulty", str(difficulty), "-o", level]
        if bonus:
            gen += ["--bonus"]
        subprocess.run(gen, check=True)
        faults = []
        if checks:
            for fps, s in ((30, 1), (60, 2), (144, 3)):
                code, events = run(program, ["--autoplay", "--levels", "1", "--fps", str(fps),
                                             "--seed", str(s), "--level", level], data)
                won, cut, _, about = outcome(events, os.path.basename(level))
                if code != 0 or not won or cut or about:
                    faults.append(f"autopilot at {fps} fps: " +
                                  ("exit %d" % code if code else "lost" if not won else
                                   "cut" if cut else about[0]))
            if still_finger(program, level, data):
                faults.append("a still finger wins")
        _, events = run(program, ["--autoplay", "--levels", "1", "--steer-error", str(error),
                                  "--seed", str(seed), "--level", level], data)
        won = outcome(events, os.path.basename(level))[0]
        return won, faults, first_attempt(events)


def level_rate(program, seed, difficulty, error, runs, bonus):
    """The shares of `runs` runs under the steering error (seeds 1..runs) that win the level, and
    that win it at the first attempt."""
    with tempfile.TemporaryDirectory() as data:
        level = os.path.join(data, f"gen_{seed}.json")
        gen = [program, "--generate-level", str(seed), "--difficulty", str(difficulty), "-o", level]
        subprocess.run(gen + (["--bonus"] if bonus else []), check=True)
        won = first = 0
        for s in range(1, runs + 1):
            _, events = run(program, ["--autoplay", "--levels", "1", "--steer-error", str(error),
                                      "--seed", str(s), "--level", level], data)
            won += 1 if outcome(events, os.path.basename(level))[0] else 0
            first += 1 if first_attempt(events) else 0
        return won / runs, first / runs


def ranks(values):
    out = []
    for v in values:
        below = sum(1 for x in values if x < v)
        equal = sum(1 for x in values if x == v)
        out.append(below + (equal + 1) / 2)
    return out


def spearman(a, b):
    ra, rb = ranks(a), ranks(b)
    ma, mb = sum(ra) / len(ra), sum(rb) / len(rb)
    sab = sum((x - ma) * (y - mb) for x, y in zip(ra, rb))
    saa = sum((x - ma) ** 2 for x in ra)
    sbb = sum((y - mb) ** 2 for y in rb)
    return sab / (saa * sbb) ** 0.5 if saa > 0 and sbb > 0 else 0.0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program", default=os.path.join(ROOT, "build", "dudeforge"))
    ap.add_argument("--seeds", type=int, default=40)
    ap.add_argument("--first-seed", type=int, default=1)
    ap.add_argument("--difficulties", default="0,0.25,0.5,0.75,1")
    ap.add_argument("--error", type=float, default=1.0)
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--bonus", action="store_true", help="bonus levels")
    ap.add_argument("--no-checks", action="store_true", help="only the runs under error")
    ap.add_argument("--correlation-levels", type=int, default=0)
    ap.add_argument("--error-seeds", type=int, default=20)
    a = ap.parse_args()

    diffs = [float(x) for x in a.difficulties.split(",")]
    seeds = range(a.first_seed, a.first_seed + a.seeds)
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        jobs = {(d, s): pool.submit(check, a.program, s, d, a.error, not a.no_checks, a.bonus)
                for d in diffs for s in seeds}
        results = {k: f.result() for k, f in jobs.items()}

    print(f"| difficulty | levels | win rate under error (±{a.error:g}) | first attempts won | failed checks |")
    print("|---|---|---|---|---|")
    xs, ys = [], []
    for d in diffs:
        wins = sum(1 for s in seeds if results[(d, s)][0])
        failed = sum(1 for s in seeds if results[(d, s)][1])
        first = sum(1 for s in seeds if results[(d, s)][2])
        print(f"| {d:g} | {len(seeds)} | {100 * wins / len(seeds):.0f} % | "
              f"{100 * first / len(seeds):.0f} % | {failed} |")
    # The correlation over levels: one point per level, its difficulty against won or not,
    # and over the difficulties' rates.
    rates = [sum(1 for s in seeds if results[(d, s)][0]) / len(seeds) for d in diffs]
    if len(diffs) > 1:
        print(f"\nrank correlation of difficulty and win rate: {spearman(diffs, rates):.2f}")
    if a.correlation_levels:
        levels = [(a.first_seed + 100000 + i, diffs[i % len(diffs)]) for i in range(a.correlation_levels)]
        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            rates = list(pool.map(lambda x: level_rate(a.program, x[0], x[1], a.error,
                                                       a.error_seeds, a.bonus), levels))
        ds = [d for _, d in levels]
        print(f"over {len(levels)} levels, {a.error_seeds} runs each: rank correlation of a "
              f"level's difficulty and its win rate: {spearman(ds, [r[0] for r in rates]):.2f}, "
              f"and its first attempts won: {spearman(ds, [r[1] for r in rates]):.2f}")
    for (d, s), (_, faults, _) in sorted(results.items()):
        for fault in faults:
            print(f"seed {s}, difficulty {d:g}: {fault}   "
                  f"({a.program} --generate-level {s} --difficulty {d:g}{' --bonus' if a.bonus else ''})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
