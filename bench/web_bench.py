#!/usr/bin/env python3
"""Download size, start-up time and frame times of the built web site in headless Chromium.

    bench/web_bench.py SITE_DIR [--seconds 10] [--cpus 0,1] [--runs 1]

Reports the raw and gzip-compressed sizes of every file the site serves (and their total), the
time from navigation to the first drawn frame on localhost, the median and 99th percentile of the
frame time over a stretch of autoplayed game, at 390 x 844 CSS px with device pixel ratio 3
(software GL), and the page thread's own CPU time per frame (the renderer's main thread, from
the DevTools Performance domain's TaskDuration: not the GPU process, whose software drawing a
phone's GPU does). The browser runs on the given CPUs (taskset), as a small phone-class machine
would.
"""

import argparse
import gzip
import os
import shutil
import statistics
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "web"))
import browser_test  # noqa: E402  (serving the site)
import cdp  # noqa: E402

WIDTH, HEIGHT, DPR = 390, 844, 3

# Collects requestAnimationFrame intervals in the page itself, so the figures are the browser's
# frame pacing and not the polling of this script.
SAMPLER = """(() => {
  const s = window.__dfFrameSampler = {times: [], last: null, on: true};
  const tick = (t) => {
    if (!s.on) return;
    if (s.last !== null) s.times.push(t - s.last);
    s.last = t;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  return true;
})()"""


def gzip_sizes(site):
    sizes = {}
    for name in sorted(os.listdir(site)):
        path = os.path.join(site, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                raw = f.read()
            sizes[name] = (len(raw), len(gzip.compress(raw, 9)))
    return sizes


def metric(page, name):
    """A value of the page's DevTools Performance metrics (seconds for durations)."""
    for m in page.call("Performance.getMetrics")["metrics"]:
        if m["name"] == name:
            return m["value"]
    return 0.0


def percentile(values, p):
    ordered = sorted(values)
    k = (len(ordered) - 1) * p
    lo = int(k)
    hi = min(lo + 1, len(ordered) - 1)
    return ordered[lo] + (ordered[hi] - ordered[lo]) * (k - lo)


def measure(base, seconds, wrapper):
    profile = tempfile.mkdtemp(prefix="df-web-bench-")
    try:
        with cdp.Browser(profile, wrapper=wrapper) as browser:
            page = browser.new_page()
            page.set_phone(WIDTH, HEIGHT, DPR)
            page.navigate(base + "?autoplay", timeout=60)
            if not page.wait_for("window.dudeforge && window.dudeforge.ready === true", 120):
                raise SystemExit(f"no first frame within 120 s; console:\n  "
                                 + "\n  ".join(page.console[-10:]))
            first = page.evaluate("window.dudeforge.firstFrameMs")
            page.wait_for("window.dudeforge.frames > 30", 30)
            frames0, game0 = page.evaluate("[dudeforge.frames, dudeforge.gameTime]")
            page.call("Performance.enable")
            task0 = metric(page, "TaskDuration")
            page.evaluate(SAMPLER)
            start = time.monotonic()
            time.sleep(seconds)
            times = page.evaluate("(() => { const s = window.__dfFrameSampler; s.on = false; "
                                  "return s.times; })()")
            wall = time.monotonic() - start
            frames1, game1 = page.evaluate("[dudeforge.frames, dudeforge.gameTime]")
            task1 = metric(page, "TaskDuration")
            return {"first": first, "times": times, "game_frames": frames1 - frames0,
                    "game_time": game1 - game0, "wall": wall,
                    "cpu_per_frame": (task1 - task0) / max(1, frames1 - frames0)}
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("site", help="the built site folder")
    parser.add_argument("--seconds", type=float, default=10, help="play sampled (default 10)")
    parser.add_argument("--cpus", default="0,1",
                        help="CPUs for the browser, as taskset takes them, or 'all' (default 0,1)")
    parser.add_argument("--runs", type=int, default=1, help="browser runs (default 1)")
    args = parser.parse_args()

    try:
        cdp.find_chromium()
    except cdp.BrowserNotFound as e:
        print(f"SKIP: {e}")
        return browser_test.SKIP
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        print(f"error: {args.site} has no index.html (build the web site first)")
        return 1
    wrapper = ()
    if args.cpus != "all":
        if not shutil.which("taskset"):
            print("error: taskset is missing (util-linux); use --cpus all")
            return 1
        wrapper = ("taskset", "-c", args.cpus)

    sizes = gzip_sizes(args.site)
    print("download (gzip -9)")
    print(f"  {'file':<22}{'raw':>12}{'gzip':>12}")
    for name, (raw, packed) in sizes.items():
        print(f"  {name:<22}{raw / 1e6:>9.3f} MB{packed / 1e6:>9.3f} MB")
    total_raw = sum(r for r, _ in sizes.values())
    total = sum(p for _, p in sizes.values())
    print(f"  {'total':<22}{total_raw / 1e6:>9.3f} MB{total / 1e6:>9.3f} MB")
    missing = [e for e in ("wasm", "data", "js") if "dudeforge." + e not in sizes]
    if missing:
        print(f"  (missing: {', '.join('dudeforge.' + e for e in missing)})")

    server, base = browser_test.serve(os.path.abspath(args.site))
    try:
        cpus = "all CPUs" if args.cpus == "all" else f"CPUs {args.cpus}"
        print(f"\nheadless Chromium, {WIDTH} x {HEIGHT} @{DPR}x, ?autoplay, {cpus}")
        print(f"  {'run':<5}{'first frame':>13}{'median':>10}{'p99':>10}{'fps':>8}"
              f"{'frames':>8}{'game s/s':>10}{'page CPU/frame':>16}")
        for run in range(args.runs):
            m = measure(base, args.seconds, wrapper)
            times = m["times"]
            if len(times) < 2:
                print(f"  {run + 1:<5}{m['first']:>10.0f} ms   (too few frames sampled)")
                continue
            median = statistics.median(times)
            p99 = percentile(times, 0.99)
            print(f"  {run + 1:<5}{m['first']:>10.0f} ms{median:>7.1f} ms{p99:>7.1f} ms"
                  f"{1000 / median:>8.1f}{len(times):>8}{m['game_time'] / m['wall']:>10.2f}"
                  f"{m['cpu_per_frame'] * 1000:>13.2f} ms")
    finally:
        server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
