#!/usr/bin/env python3
"""The game beside the general-engine peer, measured the same way in one run.

    bench/peer_compare.py [--program build/dudeforge ...] [--peer DIR] [--cpus 2,3] [--runs 5]
                          [--frames 1800] [--scales 1] [--engines bullet]

`--program` may be given more than once (an older build beside a newer one, in the same rounds).
For both, every run goes through `/usr/bin/time -v` and the whole driver (so every run) is held
on the given CPUs. Rounds interleave the two; medians of `--runs` rounds are printed, one JSON
line per program and scale:
  - launch to first frame: from just before the process is started to the moment its first
    frame is done. The peer prints its first frame's clock time; the game's one-frame run
    (`--headless --frames 1 --trace -`) is timed to the arrival of its trace's last line, which
    it writes when that frame is over and its world taken down, before the process exits.
  - whole process per frame: (wall time of an N-frame run - that of a one-frame run) / (N - 1);
    the game plays its level with the autopilot, the peer runs its scripted level.
  - peak memory (maximum resident set) of the N-frame run.
The peer's runs are checked with its own checks (DIR/bench.py). `--scales` lays the peer's
level that many times; the game's longer levels are in bench_level_run.
"""

import argparse
import json
import os
import re
import runpy
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import types

HERE = os.path.dirname(os.path.abspath(__file__))


def load_peer(folder):
    """The peer's own driver (DIR/bench.py), run as a module: its DIRS, run() and check()."""
    return types.SimpleNamespace(**runpy.run_path(os.path.join(folder, "bench.py"), run_name="peer_bench"))


def game_run(program, data, frames):
    """One run of the game: wall seconds, launch to first frame (ms, one-frame runs), peak MB."""
    args = ["/usr/bin/time", "-v", program, "--headless", "--data-dir", data, "--frames", str(frames)]
    if frames > 1:
        args += ["--autoplay", "--seed", "1"]
    else:
        args += ["--trace", "-"]
    launch = time.perf_counter()
    p = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    last_line = None
    for line in p.stdout:
        last_line = time.perf_counter()
    err = p.stderr.read()
    code = p.wait()
    wall = time.perf_counter() - launch
    if code != 0:
        raise RuntimeError("the game exited %d\n%s" % (code, err[-2000:]))
    rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", err).group(1)) / 1024.0
    first = (last_line - launch) * 1e3 if frames == 1 else None
    return {"wall_s": wall, "startup_ms": first, "rss_mb": rss}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", action="append")
    ap.add_argument("--peer", default=os.path.join(HERE, "..", "..", "shared", "peers", "godot-runner"),
                    help="the peer's folder (default: ../shared/peers/godot-runner beside the checkout)")
    ap.add_argument("--cpus", default="2,3")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--frames", type=int, default=1800)
    ap.add_argument("--scales", default="1")
    ap.add_argument("--engines", default="bullet")
    a = ap.parse_args()
    os.sched_setaffinity(0, {int(c) for c in a.cpus.split(",")})
    peer = load_peer(os.path.abspath(a.peer))
    programs = [os.path.abspath(p) for p in (a.program or [os.path.join(HERE, "..", "build", "dudeforge")])]
    data = tempfile.mkdtemp(prefix="df-peer-compare-")
    med = statistics.median
    try:
        for program in programs:  # warm-up: the file cache, the store's folder
            game_run(program, data, 1)
            game_run(program, data, a.frames)
        for eng in a.engines.split(","):
            for scale in [int(s) for s in a.scales.split(",")]:
                pdir = peer.DIRS[eng]
                peer.run(pdir, a.frames, scale)  # warm-up
                rows = {name: {"full": [], "one": []} for name in ["peer"] + programs}
                for _ in range(a.runs):
                    r = peer.run(pdir, a.frames, scale)
                    peer.check(r, a.frames)
                    rows["peer"]["full"].append(r)
                    rows["peer"]["one"].append(peer.run(pdir, 1, scale))
                    for program in programs:
                        rows[program]["full"].append(game_run(program, data, a.frames))
                        rows[program]["one"].append(game_run(program, data, 1))
                for name in rows:
                    label = "peer %s x%d" % (eng, scale) if name == "peer" else name
                    full, one = rows[name]["full"], rows[name]["one"]
                    print(json.dumps({
                        "program": label,
                        "cpus": a.cpus,
                        "launch_to_first_frame_ms": round(med(r["startup_ms"] for r in one), 2),
                        "whole_process_us_per_frame": round(
                            (med(r["wall_s"] for r in full) - med(r["wall_s"] for r in one))
                            * 1e6 / (a.frames - 1), 2),
                        "peak_rss_mb": round(med(r["rss_mb"] for r in full), 2),
                    }), flush=True)
    finally:
        shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
