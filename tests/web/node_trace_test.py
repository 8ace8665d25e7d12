#!/usr/bin/env python3
"""The browser build is the native game: the node program (the same objects, linked for node)
plays headless autopilot runs and writes the same trace as the native program, event for event
(log lines aside, whose wording may name the platform). The node program is run as the
README says, with plain node: `node build-web/node/dudeforge.js ARGS` from the source folder
(the path relative to it when the program lies below it).

    tests/web/node_trace_test.py NATIVE_PROGRAM NODE_PROGRAM_JS [SEED ...]

Exit code 0 when every seed's traces match, 1 when one differs, 77 when the node program or
node itself is missing (the browser build was not made).
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
ARGS = ["--headless", "--autoplay", "--levels", "3"]


SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def run(command, seed, folder, name, cwd=None):
    """The run's trace events, written to standard output (`--trace -`)."""
    data = os.path.join(folder, name + "-data")
    os.makedirs(data)
    result = subprocess.run(command + ARGS + ["--seed", str(seed), "--data-dir", data, "--trace", "-"],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=600,
                            cwd=cwd)
    if result.returncode != 0:
        raise SystemExit(f"{name} seed {seed} exited with {result.returncode}:\n{result.stderr[-2000:]}")
    return [line for line in result.stdout.splitlines() if json.loads(line).get("ev") != "log"]


def main():
    native, node_js = sys.argv[1], sys.argv[2]
    seeds = [int(s) for s in sys.argv[3:]] or [1, 7]
    node = shutil.which("node")
    if not node or not os.path.isfile(node_js):
        print(f"skipped: no node program at {node_js} (tools/web-build makes it)")
        return SKIP
    node_js = os.path.abspath(node_js)
    if node_js.startswith(SOURCE_DIR + os.sep):
        node_js = os.path.relpath(node_js, SOURCE_DIR)
    failed = False
    with tempfile.TemporaryDirectory(prefix="df-node-trace-") as folder:
        for seed in seeds:
            a = run([native], seed, folder, f"native-{seed}")
            b = run(["node", node_js], seed, folder, f"node-{seed}", cwd=SOURCE_DIR)
            if a == b:
                print(f"seed {seed}: {len(a)} events, the same")
                continue
            failed = True
            first = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
            print(f"seed {seed}: traces differ at event {first} ({len(a)} native, {len(b)} node)")
            print("  native:", a[first].strip() if first < len(a) else "(ended)")
            print("  node:  ", b[first].strip() if first < len(b) else "(ended)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
