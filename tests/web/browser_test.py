#!/usr/bin/env python3
"""Plays the built web site in headless Chromium the way a phone user would, through touch only.

    tests/web/browser_test.py SITE_DIR [--timeout S] [--shots DIR]

SITE_DIR is served on 127.0.0.1 (a free port). At 390 x 844 CSS px, device pixel ratio 3, with
touch emulation, it checks that:
  first-frame  the page draws its first frame (window.dudeforge.ready)
  play-tap     a tap on the home panel's PlayButton shows the HUD (trace)
  steer        a held, dragged finger starts the run (state Play) and meets gates or coins
  visibility   game time stands still while the page is hidden and runs again once shown
  screenshot   a screenshot is portrait and not blank
  saves        coins picked up in a level played by touch are stored, seen by ?dump-prefs after
               a reload and after the browser was closed and started again on the same profile

Exit code 0 when every check passes, 1 when one fails, 77 when Chromium is not installed or the
site is not built.
"""

import argparse
import functools
import http.server
import json
import os
import shutil
import signal
import sys
import tempfile
import threading
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

WIDTH, HEIGHT, DPR = 390, 844, 3
SKIP = 77


class CheckFailed(Exception):
    pass


def require(condition, message):
    if not condition:
        raise CheckFailed(message)


# ---- serving the site --------------------------------------------------------------------------

class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".js": "text/javascript", ".json": "application/json",
                      ".webmanifest": "application/manifest+json"}

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")  # every load sees the site as built
        super().end_headers()

    def log_message(self, *args):
        pass

    def copyfile(self, source, outputfile):
        try:
            super().copyfile(source, outputfile)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the page went elsewhere during the download


def serve(site_dir):
    """Serves site_dir on 127.0.0.1 in a thread; returns (server, base URL)."""
    server = serve_on(site_dir, 0)
    return server, f"http://127.0.0.1:{server.server_address[1]}/"


def serve_on(site_dir, port):
    """Serves site_dir on 127.0.0.1:port (0: a free one) in a thread; returns the server."""
    handler = functools.partial(SiteHandler, directory=site_dir)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


# ---- trace lines -------------------------------------------------------------------------------

def parse_json_lines(text):
    """The JSON objects in one console text (trace lines are one per log call, or per line)."""
    out = []
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("{"):
            try:
                value = json.loads(line)
            except ValueError:
                continue
            if isinstance(value, dict):
                out.append(value)
    return out


def trace_events(page, start=0):
    return [e for text in page.console[start:] for e in parse_json_lines(text) if "ev" in e]


def wait_event(page, match, timeout, start=0):
    """(console index, event) of the first trace event from console index start on for which
    match(event) holds, waiting up to timeout seconds; (None, None) if none came."""
    def predicate(text):
        return any("ev" in e and match(e) for e in parse_json_lines(text))
    index = page.wait_console(predicate, timeout, start)
    if index is None:
        return None, None
    return index, next(e for e in parse_json_lines(page.console[index]) if "ev" in e and match(e))


def page_state(page):
    """What the page shows, for failure messages."""
    try:
        return page.evaluate("""JSON.stringify({
            message: (document.getElementById('message') || {}).textContent || '',
            dudeforge: window.dudeforge ? {ready: dudeforge.ready, frames: dudeforge.frames,
                gameTime: dudeforge.gameTime, done: dudeforge.done, code: dudeforge.code} : null})""")
    except cdp.CdpError as e:
        return f"(page state unreadable: {e})"


def last_console(page, n=8):
    lines = page.console[-n:] + [f"exception: {e}" for e in page.exceptions[-4:]]
    return "\n    ".join(line[:300] for line in lines) or "(nothing)"


def open_phone_page(browser):
    page = browser.new_page()
    page.set_phone(WIDTH, HEIGHT, DPR)
    return page


def load(page, url, timeout):
    """Navigates and waits for the first drawn frame; returns the page's firstFrameMs."""
    page.navigate(url, timeout=timeout)
    ready = page.wait_for("window.dudeforge && window.dudeforge.ready === true", timeout)
    require(ready, f"{url}: no first frame within {timeout:.0f} s; page: {page_state(page)}; "
                   f"console:\n    {last_console(page)}")
    return page.evaluate("window.dudeforge.firstFrameMs")


def dump_prefs(page, url, timeout):
    """Loads url (with ?dump-prefs) and returns the one JSON object of stored keys it prints."""
    page.navigate(url, timeout=timeout)

    def is_prefs(text):
        return any("ev" not in e for e in parse_json_lines(text))
    index = page.wait_console(is_prefs, timeout)
    require(index is not None, f"{url} printed no JSON object of stored keys within "
                              f"{timeout:.0f} s; page: {page_state(page)}; console:\n    "
                              f"{last_console(page)}")
    return next(e for e in parse_json_lines(page.console[index]) if "ev" not in e)


# ---- the checks --------------------------------------------------------------------------------

class Run:
    def __init__(self, base, shots_dir, profile_root):
        self.base = base
        self.shots_dir = shots_dir
        self.profile_root = profile_root
        self.results = []

    def check(self, name, fn):
        start = time.monotonic()
        try:
            detail = fn() or ""
            self.results.append((name, True))
            print(f"PASS {name} ({time.monotonic() - start:.1f} s) {detail}", flush=True)
            return True
        except (CheckFailed, cdp.CdpError) as e:
            self.results.append((name, False))
            print(f"FAIL {name}: {e}", flush=True)
            return False

    def play_session(self):
        """first-frame, play-tap, steer, visibility and screenshot in one page, in play order."""
        profile = os.path.join(self.profile_root, "play")
        with cdp.Browser(profile) as browser:
            page = open_phone_page(browser)
            state = {}

            def first_frame():
                ms = load(page, self.base + "?trace", 90)
                size = page.evaluate("[innerWidth, innerHeight, devicePixelRatio]")
                require(size == [WIDTH, HEIGHT, DPR],
                        f"viewport is {size}, wanted {[WIDTH, HEIGHT, DPR]}")
                return f"first frame at {ms:.0f} ms"

            def play_tap():
                rect = page.wait_for("window.dudeforge.widgetRect('PlayButton')", 20)
                require(rect, "dudeforge.widgetRect('PlayButton') stayed null for 20 s "
                              "(the home panel never showed its PlayButton)")
                require(all(k in rect for k in "xywh") and rect["w"] > 0 and rect["h"] > 0,
                        f"widgetRect('PlayButton') is {rect}, wanted {{x, y, w, h}} with a size")
                x, y = rect["x"] + rect["w"] / 2, rect["y"] + rect["h"] / 2
                require(0 <= x <= WIDTH and 0 <= y <= HEIGHT,
                        f"the PlayButton's centre ({x:.0f}, {y:.0f}) is outside the page")
                mark = len(page.console)
                page.tap(x, y)
                _, hud = wait_event(page, lambda e: e["ev"] == "panel" and
                                 e.get("panel") == "HUDPanel" and e.get("active") is True,
                                 15, mark)
                require(hud, f"a tap at the PlayButton ({x:.0f}, {y:.0f}) showed no HUDPanel "
                             f"within 15 s; trace since the tap:\n    {last_console(page)}")
                return f"tap at ({x:.0f}, {y:.0f}); HUD at game time {hud.get('t')}"

            def steer():
                mark = len(page.console)
                cx, cy = WIDTH / 2, HEIGHT / 2
                deadline = time.monotonic() + 40
                play = None
                while play is None and time.monotonic() < deadline:
                    # Press, drag from side to side over about 2 s, then hold a while: the run
                    # starts once the machine has opened; until then, lift and press again.
                    page.touch("start", cx, cy)
                    for i in range(8):
                        time.sleep(0.25)
                        page.touch("move", cx + (-60 if i % 2 else 60), cy)
                    page.touch("move", cx, cy)
                    at, play = wait_event(page, lambda e: e["ev"] == "state" and
                                          e.get("state") == "Play", 4, mark)
                    if play is None:
                        page.touch("end")
                        time.sleep(0.3)
                require(play, f"a held, dragged touch gave no state Play within 40 s; "
                              f"trace:\n    {last_console(page)}")
                found, sway = None, 1
                end = time.monotonic() + 30
                while found is None and time.monotonic() < end:
                    page.touch("move", cx + 20 * sway, cy)  # keep holding, a small steer
                    sway = -sway
                    _, found = wait_event(page, lambda e: e["ev"] in ("gate", "coin"), 0.5, at)
                state["holding"] = True
                require(found, f"after state Play the held touch met no gate or coin in 30 s; "
                               f"trace:\n    {last_console(page)}")
                return f"state Play at {play.get('t')}, then {found['ev']} at {found.get('t')}"

            def visibility():
                if state.pop("holding", False):
                    page.touch("end")

                def set_hidden(hidden):
                    page.evaluate(f"""(() => {{
                        Object.defineProperty(document, 'visibilityState',
                            {{value: '{'hidden' if hidden else 'visible'}', configurable: true}});
                        Object.defineProperty(document, 'hidden',
                            {{value: {'true' if hidden else 'false'}, configurable: true}});
                        document.dispatchEvent(new Event('visibilitychange'));
                        return true; }})()""")
                t0 = page.evaluate("dudeforge.gameTime")
                time.sleep(0.5)
                t1 = page.evaluate("dudeforge.gameTime")
                require(t1 > t0, f"game time does not advance while shown ({t0} -> {t1})")
                set_hidden(True)
                time.sleep(0.3)  # the frame in flight may still count
                h0 = page.evaluate("dudeforge.gameTime")
                f0 = page.evaluate("dudeforge.frames")
                time.sleep(1.0)
                h1 = page.evaluate("dudeforge.gameTime")
                set_hidden(False)
                require(h1 == h0, f"game time advanced while hidden: {h0} -> {h1} in 1 s")
                time.sleep(1.0)
                s1 = page.evaluate("dudeforge.gameTime")
                require(s1 > h1, f"game time did not advance after shown again ({h1} -> {s1} in 1 s)")
                return (f"hidden: {h0:.3f} -> {h1:.3f} (frames from {f0}); "
                        f"shown: -> {s1:.3f}")

            def screenshot():
                png = page.screenshot()
                w, h = cdp.png_size(png)
                path = os.path.join(self.shots_dir, "browser_test.png")
                with open(path, "wb") as f:
                    f.write(png)
                require(h > w, f"the screenshot is {w} x {h}, not portrait ({path})")
                require((w, h) == (WIDTH * DPR, HEIGHT * DPR),
                        f"the screenshot is {w} x {h}, wanted {WIDTH * DPR} x {HEIGHT * DPR}")
                colours, top_share = colour_stats(page.screenshot(scale=1 / DPR))
                require(colours >= 64 and top_share < 0.9,
                        f"the screenshot looks blank: {colours} colours, the commonest covering "
                        f"{top_share:.0%} of it ({path})")
                covering = page.evaluate(COVERING_ELEMENTS)
                require(not covering, "page elements are drawn over the game during play: "
                                      f"{'; '.join(covering)} ({path})")
                return f"{w} x {h}, {colours} colours, commonest {top_share:.0%}; {path}"

            ok = self.check("first-frame", first_frame)
            for name, fn in (("play-tap", play_tap), ("steer", steer),
                             ("visibility", visibility)):
                if ok:
                    ok = self.check(name, fn)
                else:
                    self.skip(name, "an earlier step of the same play failed")
            if state.get("holding"):
                page.touch("end")
            if self.results[0][1]:
                self.check("screenshot", screenshot)
            else:
                self.skip("screenshot", "the page never drew")

    def saves(self):
        """Coins picked up in a level played by touch are kept, across a reload and a browser
        restart (a bot's run would play on a store in memory, so the player plays here)."""
        profile = os.path.join(self.profile_root, "saves")
        with cdp.Browser(profile) as browser:
            page = open_phone_page(browser)
            load(page, self.base + "?trace", 90)
            rect = page.wait_for("window.dudeforge.widgetRect('PlayButton')", 20)
            require(rect, "the home panel never showed its PlayButton")
            page.tap(rect["x"] + rect["w"] / 2, rect["y"] + rect["h"] / 2)
            mark = len(page.console)
            cx, cy = WIDTH / 2, HEIGHT / 2
            play, deadline = None, time.monotonic() + 40
            while play is None and time.monotonic() < deadline:
                # The run starts once the machine has opened; until then, lift and press again.
                page.touch("start", cx, cy)
                _, play = wait_event(page, lambda e: e["ev"] == "state" and e.get("state") == "Play",
                                     2, mark)
                if play is None:
                    page.touch("end")
            require(play, f"a held touch gave no state Play within 40 s; trace:\n    "
                          f"{last_console(page)}")
            coin, sway, deadline = None, 1, time.monotonic() + 60
            while coin is None and time.monotonic() < deadline:
                page.touch("move", cx + 20 * sway, cy)  # keep holding, a small steer
                sway = -sway
                _, coin = wait_event(page, lambda e: e["ev"] == "prefs" and e.get("key") == "Coin",
                                     0.5, mark)
            page.touch("end")
            require(coin, f"a held touch picked up no coin (no stored Coin) in 60 s; trace:\n    "
                          f"{last_console(page)}")
            stored = coin.get("value")
            page.set_hidden(True)  # as the player leaves: the store is written out and copied
            time.sleep(1.0)
            page.set_hidden(False)
            reloaded = dump_prefs(page, self.base + "?dump-prefs", 90)
            require(reloaded.get("Coin") == stored,
                    f"after a reload ?dump-prefs shows Coin {reloaded.get('Coin')}, the run "
                    f"stored {stored}: {reloaded}")
        with cdp.Browser(profile) as browser:
            page = open_phone_page(browser)
            again = dump_prefs(page, self.base + "?dump-prefs", 90)
            require(again.get("Coin") == stored,
                    f"after the browser was restarted ?dump-prefs shows Coin {again.get('Coin')}, "
                    f"the run stored {stored}: {again}")
        return f"Coin {stored} kept by a reload and a restart"

    def skip(self, name, why):
        self.results.append((name, False))
        print(f"FAIL {name}: not run: {why}", flush=True)


# The page's elements that are visible over the canvas (a loading screen left standing, say):
# during play the game should have the screen to itself, an error message aside.
COVERING_ELEMENTS = """(() => {
  const canvas = document.getElementById('canvas');
  const message = document.getElementById('message');
  const out = [], listed = [];
  for (const el of document.body.querySelectorAll('*')) {
    if (el === canvas || el.contains(canvas) || (message && message.contains(el))) continue;
    if (listed.some((parent) => parent.contains(el))) continue;
    if (['SCRIPT', 'STYLE', 'NOSCRIPT', 'TEMPLATE'].includes(el.tagName)) continue;
    if (!el.checkVisibility({checkOpacity: true, checkVisibilityCSS: true})) continue;
    const r = el.getBoundingClientRect();
    if (r.width < 1 || r.height < 1 || r.right <= 0 || r.bottom <= 0 ||
        r.left >= innerWidth || r.top >= innerHeight) continue;
    const text = (el.innerText || '').trim().replace(/\\s+/g, ' ').slice(0, 40);
    listed.push(el);
    out.push('<' + el.tagName.toLowerCase() + (el.id ? ' id=' + el.id : '') +
             (el.className ? ' class=' + el.className : '') + '>' + (text ? ' "' + text + '"' : ''));
  }
  return out;
})()"""


def colour_stats(png):
    """(distinct colours, share of the commonest colour) of a PNG."""
    w, h, channels, rows = cdp.png_pixels(png)
    counts = {}
    for row in rows:
        for i in range(0, len(row), channels):
            px = row[i:i + 3]
            counts[px] = counts.get(px, 0) + 1
    return len(counts), max(counts.values()) / (w * h)


class RunTimeout(Exception):
    pass


def can_run(site, timeout):
    """Whether a browser test of `site` can run here: Debian's Chromium is found and the site is
    built (else it says why, and the test returns SKIP). Arms the whole run's time limit, after
    which RunTimeout is raised."""
    try:
        cdp.find_chromium()
    except cdp.BrowserNotFound as e:
        print(f"SKIP: {e}")
        return False
    if not os.path.isfile(os.path.join(site, "index.html")):
        print(f"SKIP: {site} has no index.html (tools/web-build makes the site; ./test does)")
        return False

    def on_alarm(*_):
        raise RunTimeout()
    signal.signal(signal.SIGALRM, on_alarm)
    signal.alarm(max(1, int(timeout)))
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("site", help="the built site folder (index.html, dudeforge.js, ...)")
    parser.add_argument("--timeout", type=float, default=900,
                        help="limit for the whole run, seconds (default 900)")
    parser.add_argument("--shots", help="folder for the screenshot (default: a temporary one)")
    args = parser.parse_args()

    if not can_run(args.site, args.timeout):
        return SKIP

    server, base = serve(os.path.abspath(args.site))
    work = tempfile.mkdtemp(prefix="df-browser-test-")
    shots = args.shots or work
    os.makedirs(shots, exist_ok=True)
    run = Run(base, shots, work)
    print(f"serving {args.site} at {base}", flush=True)
    try:
        run.play_session()
        run.check("saves", run.saves)
    except RunTimeout:
        print(f"FAIL: the whole run took longer than {args.timeout:.0f} s", flush=True)
        run.results.append(("timeout", False))
    except (cdp.CdpError, OSError):
        print("FAIL: the browser session broke:", flush=True)
        traceback.print_exc()
        run.results.append(("browser", False))
    finally:
        signal.alarm(0)
        server.shutdown()
    failed = [name for name, ok in run.results if not ok]
    if failed:
        print(f"FAILED: {', '.join(failed)} (browser profiles and screenshot in {work})")
        return 1
    print("all checks passed")
    if not args.shots:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
