#!/usr/bin/env python3
"""Generated levels are the same bytes in the browser build: the node program (the same
objects, linked for node) writes the same level files as the native program for a spread of
seeds, difficulties and bonus levels, and a run of a day's level of the day gives the same trace.

    tests/web/node_levels_test.py NATIVE_PROGRAM NODE_PROGRAM_JS

Exit code 0 when everything matches, 1 when something differs, 77 when the node program or
node itself is missing (the browser build was not made).
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
REQUESTS = [(seed, d, bonus) for seed in (1, 77, 4096, 2147483647, 4294967295)
            for d in ("0", "0.37", "1") for bonus in (False, True) if not (bonus and d == "1")]
DAYS = ["2027-01-04", "2031-07-20"]


def level(command, seed, difficulty, bonus):
    args = ["--generate-level", str(seed), "--difficulty", difficulty] + (["--bonus"] if bonus else [])
    result = subprocess.run(command + args, stdout=subprocess.PIPE, timeout=120)
    if result.returncode != 0:
        raise SystemExit(f"{' '.join(command + args)} exited with {result.returncode}")
    return result.stdout


def daily_trace(command, day, folder, name):
    data = os.path.join(folder, name)
    os.makedirs(data)
    result = subprocess.run(command + ["--headless", "--autoplay", "--levels", "1", "--seed", "3",
                                       "--daily", day, "--data-dir", data, "--trace", "-"],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=600)
    if result.returncode != 0:
        raise SystemExit(f"{name} exited with {result.returncode}:\n{result.stderr[-2000:]}")
    return [line for line in result.stdout.splitlines() if json.loads(line).get("ev") != "log"]


def main():
    native, node_js = sys.argv[1], sys.argv[2]
    node = shutil.which("node")
    if not node or not os.path.isfile(node_js):
        print(f"skipped: no node program at {node_js} (tools/web-build makes it)")
        return SKIP
    on_node = [node, "--no-experimental-fetch", node_js]
    failed = False
    for seed, difficulty, bonus in REQUESTS:
        a, b = level([native], seed, difficulty, bonus), level(on_node, seed, difficulty, bonus)
        if a != b:
            failed = True
            print(f"seed {seed}, difficulty {difficulty}{', bonus' if bonus else ''}: the files differ")
    print(f"{len(REQUESTS)} generated levels compared")
    with tempfile.TemporaryDirectory(prefix="df-node-levels-") as folder:
        for day in DAYS:
            a = daily_trace([native], day, folder, f"native-{day}")
            b = daily_trace(on_node, day, folder, f"node-{day}")
            if a != b:
                failed = True
                first = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
                print(f"{day}: traces differ at event {first}")
            else:
                print(f"{day}: {len(a)} events, the same")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
