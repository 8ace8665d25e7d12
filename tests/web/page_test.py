#!/usr/bin/env python3
"""The phone page under the conditions a player meets in the first days, in headless Chromium
with a phone's viewport and touch only (and one desktop window):

  links         parameters the game does not know (fbclid, utm_source) or with a malformed
                escape start the game with one warning; ?autoplay=0 is off
  clean-load    a normal load throws no script error and logs no console error
  load-failure  a site copy missing its .js, .wasm or .data says on the page which file failed
  autoplay      ?autoplay plays on a store in memory: the player's saved progress is unchanged
  run-end       a run that ends as its first copy of the store is under way (the store closes
                and removes its log mid-copy) reports no failure, and what it stored is kept
  quota         with the site's storage quota tiny, the failed copy is said on the page and the
                game plays on and leaving the page asks first; the copy is made again once
                there is room; the page asked the browser to keep its storage
                (navigator.storage.persist)
  notices       without IndexedDB the notice covers no button, takes no touch (a tap on the
                button under it works) and a tap on it puts it away; on a phone and in a wide
                desktop window
  sound         hidden, the page's audio context is suspended at once; shown, it runs again; a
                context the browser stopped by itself runs again at the next touch
  hidden-time   game time after a hide goes on from where it stood (no step for the time away)
  offline       after a visit the page starts with the server gone (its service worker keeps
                the site's files); a new build served again is used from the visit after the
                one that found it
  shapes        a tall phone is filled (no bars), a tablet has side bars, the HUD keeps out of a
                notch (emulated safe-area insets), a phone held sideways
                shows the game paused under a "turn your phone upright" sign, and goes on upright
  targets       on a 360 px wide phone every button shown is at least 44 CSS px each way (the
                home panel's, the pause button); a press on a tablet's side bar starts the run

    tests/web/page_test.py SITE_DIR [--timeout S] [--only NAME,...]

Exit code 0 when every check passes, 1 when one fails, 77 when Chromium is not installed or the
site is not built.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test  # noqa: E402
import cdp  # noqa: E402
from browser_test import CheckFailed, require, wait_event, load, dump_prefs, page_state  # noqa: E402

PHONE = (390, 844, 3)
SKIP = 77

# Records every AudioContext the page makes, and counts the page's calls of
# navigator.storage.persist(); run before the page's own scripts.
RECORDER = """(() => {
  window.__df = {contexts: [], persistCalls: 0, gameTimes: []};
  for (const name of ['AudioContext', 'webkitAudioContext']) {
    const Base = window[name];
    if (!Base) continue;
    window[name] = class extends Base {
      constructor(...args) { super(...args); window.__df.contexts.push(this); }
    };
  }
  if (navigator.storage && navigator.storage.persist) {
    const persist = navigator.storage.persist.bind(navigator.storage);
    navigator.storage.persist = () => { window.__df.persistCalls++; return persist(); };
  }
  // Every game time the page publishes, in order.
  let gameTime;
  const state = window.dudeforge = {};
  Object.defineProperty(state, 'gameTime', {configurable: true, enumerable: true,
    get() { return gameTime; },
    set(v) { gameTime = v; const t = window.__df.gameTimes; if (t.length < 100000) t.push(v); }});
})()"""

NO_INDEXEDDB = "Object.defineProperty(window, 'indexedDB', {value: undefined, configurable: true});"

NOTICE_RECTS = """Array.from(document.querySelectorAll('#message p')).filter((p) =>
    p.checkVisibility()).map((p) => { const r = p.getBoundingClientRect();
    return {x: r.x, y: r.y, w: r.width, h: r.height, text: p.textContent}; })"""


def overlap(a, b):
    return (max(0, min(a["x"] + a["w"], b["x"] + b["w"]) - max(a["x"], b["x"])) *
            max(0, min(a["y"] + a["h"], b["y"] + b["h"]) - max(a["y"], b["y"])))


def centre(rect):
    return rect["x"] + rect["w"] / 2, rect["y"] + rect["h"] / 2


def phone_page(browser, size=PHONE):
    page = browser.new_page()
    page.set_phone(*size)
    page.add_init_script(RECORDER)
    return page


def tap_play(page, tap):
    """Presses the home panel's PlayButton with `tap(x, y)`; returns the HUDPanel event."""
    rect = page.wait_for("window.dudeforge.widgetRect('PlayButton')", 20)
    require(rect, "the home panel never showed its PlayButton")
    mark = len(page.console)
    tap(*centre(rect))
    _, hud = wait_event(page, lambda e: e["ev"] == "panel" and e.get("panel") == "HUDPanel" and
                        e.get("active") is True, 15, mark)
    return hud


class Checks:
    def __init__(self, base, site, work):
        self.base = base
        self.site = site
        self.work = work
        self.profiles = 0

    def browser(self, extra_args=()):
        self.profiles += 1
        return cdp.Browser(os.path.join(self.work, f"profile-{self.profiles}"), extra_args=extra_args)

    def links(self):
        with self.browser() as browser:
            page = phone_page(browser)
            seen = []
            for query in ("?fbclid=IwAR2x_Yz&utm_source=news&utm_medium=social&trace",
                          "?%ZZ&trace", "?autoplay=0&trace"):
                load(page, self.base + query, 90)
                time.sleep(1.0)
                mine = [w for w in page.warnings if w.startswith("dudeforge:")]
                require(len(mine) == 1 or (query.startswith("?autoplay") and not mine),
                        f"{query}: wanted one warning from the game, got {mine}")
                require(not page.errors and not page.exceptions,
                        f"{query}: errors {page.errors + page.exceptions}")
                seen.append(f"{query} -> {mine[0] if mine else 'no warning'}")
            # ?autoplay=0: nobody presses PLAY, so the HUD never shows by itself.
            _, hud = wait_event(page, lambda e: e["ev"] == "panel" and e.get("panel") == "HUDPanel"
                                and e.get("active") is True, 6)
            require(hud is None, "?autoplay=0 played by itself (the HUD came up unasked)")
            return "; ".join(seen)

    def clean_load(self):
        with self.browser() as browser:
            page = phone_page(browser)
            load(page, self.base + "?trace", 90)
            time.sleep(2.0)
            require(not page.exceptions, f"script errors on a normal load: {page.exceptions}")
            require(not page.errors, f"console errors on a normal load: {page.errors}")
            return "no script error, no console error"

    def load_failure(self):
        out = []
        with self.browser() as browser:
            page = phone_page(browser)
            for missing in ("dudeforge.data", "dudeforge.wasm", "dudeforge.js"):
                copy = os.path.join(self.work, "site-without-" + missing)
                shutil.copytree(self.site, copy)
                os.remove(os.path.join(copy, missing))
                server, base = browser_test.serve(copy)
                try:
                    page.navigate(base, timeout=30)
                    said = page.wait_for(
                        f"(document.getElementById('loading').innerText || '').includes('{missing}')", 30)
                    text = page.evaluate("document.getElementById('loading').innerText")
                    require(said, f"without {missing} the page shows {text!r} after 30 s")
                    require("Loading" not in text and "Starting" not in text,
                            f"without {missing} the page still says {text!r}")
                    out.append(text.split("\n")[-1])
                finally:
                    server.shutdown()
        return " | ".join(out)

    def autoplay(self):
        with self.browser() as browser:
            page = phone_page(browser)
            before = dump_prefs(page, self.base + "?dump-prefs", 90)
            load(page, self.base + "?autoplay&levels=1&trace", 90)
            done = page.wait_for("window.dudeforge.done === true", 240, interval=0.5)
            require(done, f"?autoplay&levels=1 did not finish; page: {page_state(page)}")
            require(page.evaluate("window.dudeforge.code") == 0, "?autoplay&levels=1 failed")
            time.sleep(1.5)
            after = dump_prefs(page, self.base + "?dump-prefs", 90)
            require(after.get("Level") == before.get("Level"),
                    f"the bot's run changed the stored Level: {before} -> {after}")
            return f"stored before {before}, after {after}"

    def run_end(self):
        with self.browser() as browser:
            page = phone_page(browser)
            page.navigate(self.base + "?frames=2&trace", timeout=30)
            done = page.wait_for("window.dudeforge && window.dudeforge.done === true", 90)
            require(done, f"?frames=2 did not end; page: {page_state(page)}")
            time.sleep(2.0)
            said = [e for e in page.errors + page.exceptions]
            require(not said, f"a run ending during a copy reported {said}")
            stored = dump_prefs(page, self.base + "?dump-prefs", 90)
            require("SkinIndex" in stored, f"what the short run stored is not kept: {stored}")
            return f"no failure reported; kept {stored}"

    def quota(self):
        with self.browser() as browser:
            page = phone_page(browser)
            origin = self.base.rstrip("/")
            # The quota is set for an origin the browser has met (a look at the store writes
            # nothing).
            dump_prefs(page, self.base + "?dump-prefs", 90)
            page.call("Storage.overrideQuotaForOrigin", {"origin": origin, "quotaSize": 20000})
            load(page, self.base + "?trace", 90)
            said = page.wait_for("Array.from(document.querySelectorAll('#message p')).map("
                                 "(p) => p.textContent).join(' | ')", 20)
            require(said and "progress cannot be saved" in said and "storage is full" in said,
                    f"with a 20,000-byte quota the page says {said!r}")
            persisted = page.evaluate("window.__df.persistCalls")
            require(persisted >= 1, "the page never asked for persistent storage")
            hud = tap_play(page, page.tap)
            require(hud, "with the storage full a tap on PLAY did not start the level")
            leaving = ("(() => { const e = new Event('beforeunload', {cancelable: true}); "
                       "window.dispatchEvent(e); return e.defaultPrevented; })()")
            require(page.evaluate(leaving), "with progress not saved, leaving the page does not ask first")
            # Room again: the next save (hiding the page is one) makes the copy.
            page.call("Storage.overrideQuotaForOrigin", {"origin": origin})
            page.set_hidden(True)
            time.sleep(1.0)
            page.set_hidden(False)
            gone = page.wait_for("!document.querySelector('#message p[data-key=\"storage\"]')", 10)
            require(gone, "the storage notice stayed after a copy had room")
            require(not page.evaluate(leaving), "with progress saved again, leaving the page still asks")
            stored = dump_prefs(page, self.base + "?dump-prefs", 90)
            require("SkinIndex" in stored, f"the copy made once there was room is not kept: {stored}")
            return f"said {said!r}; persist() asked {persisted}x; kept after: {stored}"

    def notices(self):
        out = []
        shapes = (("phone 390x844", lambda p: p.set_phone(*PHONE), "tap"),
                  ("desktop 844x390", lambda p: p.set_desktop(844, 390), "click"))
        for name, shape, how in shapes:
            with self.browser() as browser:
                page = browser.new_page()
                shape(page)
                page.add_init_script(NO_INDEXEDDB)
                load(page, self.base + "?trace", 90)
                notes = page.wait_for(NOTICE_RECTS, 15)
                require(notes, f"{name}: without IndexedDB no notice shows")
                time.sleep(1.0)  # the notice settles where the buttons are not
                notes = page.evaluate(NOTICE_RECTS)
                buttons = page.evaluate("dudeforge.buttonRects()")
                require(buttons, f"{name}: the page lists no buttons")
                covered = [b for b in buttons for n in notes if overlap(b, n) > 0]
                require(not covered, f"{name}: the notice {notes} covers buttons {covered}")
                press = page.tap if how == "tap" else page.click
                hud = tap_play(page, press)
                require(hud, f"{name}: a {how} on PLAY did not start the level")
                note = page.evaluate(NOTICE_RECTS)
                if note:
                    press(*centre(note[0]))
                    gone = page.wait_for(f"({NOTICE_RECTS}).length < {len(note)}", 5)
                    require(gone, f"{name}: a {how} on the notice did not put it away")
                out.append(f"{name}: notice at {[(round(n['x']), round(n['y'])) for n in notes]}")
        return "; ".join(out)

    def sound(self):
        with self.browser() as browser:
            page = phone_page(browser)
            load(page, self.base + "?trace", 90)
            require(tap_play(page, page.tap), "a tap on PLAY did not start the level")
            states = "window.__df.contexts.map((c) => c.state)"
            running = page.wait_for(f"{states}.length > 0 && {states}.every((s) => s === 'running')", 10)
            require(running, f"no running audio context after the tap: {page.evaluate(states)}")
            page.set_hidden(True)
            time.sleep(0.5)
            hidden = page.evaluate(states)
            require(all(s == "suspended" for s in hidden), f"hidden, the audio contexts are {hidden}")
            page.set_hidden(False)
            back = page.wait_for(f"{states}.every((s) => s === 'running')", 5)
            require(back, f"shown again, the audio contexts are {page.evaluate(states)}")
            # The browser stops the output by itself (a call, the phone locked): a touch wakes it.
            page.evaluate("Promise.all(window.__df.contexts.map((c) => c.suspend())).then(() => true)")
            page.tap(PHONE[0] / 2, PHONE[1] / 2)
            woke = page.wait_for(f"{states}.every((s) => s === 'running')", 5)
            require(woke, f"after a touch the stopped audio contexts are {page.evaluate(states)}")
            return f"running -> hidden {hidden} -> shown running -> stopped by the browser -> touch: running"

    def hidden_time(self):
        with self.browser() as browser:
            page = phone_page(browser)
            load(page, self.base + "?trace", 90)
            time.sleep(1.0)
            page.set_hidden(True)
            time.sleep(0.3)
            mark = page.evaluate("window.__df.gameTimes.length")
            stood = page.evaluate("dudeforge.gameTime")
            time.sleep(1.5)
            page.set_hidden(False)
            time.sleep(1.0)
            times = page.evaluate(f"window.__df.gameTimes.slice({mark})")
            later = [t for t in times if t != stood]
            require(later, f"game time did not go on after the page was shown ({stood})")
            step = later[0] - stood
            require(step <= 1 / 60 + 1e-4,
                    f"the first frame after the page came back moved game time {stood:.3f} -> "
                    f"{later[0]:.3f} ({step * 1000:.1f} ms, more than one 60 Hz frame)")
            return f"hidden at {stood:.3f}; first frame after: +{step * 1000:.1f} ms"


    def offline(self):
        copy = os.path.join(self.work, "site-offline")
        shutil.copytree(self.site, copy)
        server, base = browser_test.serve(copy)
        port = server.server_address[1]
        cached = """(async () => { const names = (await caches.keys()).filter((n) => n.startsWith('dudeforge-'));
            const counts = await Promise.all(names.map(async (n) => (await (await caches.open(n)).keys()).length));
            return JSON.stringify([names, counts]); })()"""
        marker = "document.querySelector('meta[name=df-test-build]') ? 'new' : 'old'"
        try:
            with self.browser() as browser:
                page = phone_page(browser)
                load(page, base + "?trace", 90)
                ready = page.wait_for("navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller || 'ready')", 30)
                require(ready, "no service worker became ready")
                files = len([f for f in os.listdir(copy) if f != "sw.js"]) + 1  # and "./"
                full = page.wait_for(f"({cached}).then((t) => {{ const [n, c] = JSON.parse(t); "
                                     f"return n.length === 1 && c[0] >= {files} ? t : null; }})", 60)
                require(full, f"the site's files were not cached: {page.evaluate(cached)}")
                first = page.evaluate(cached)
                server.shutdown()
                server.server_close()
                server = None
                load(page, base + "?trace", 90)  # no server: the first frame still comes
                # A new build: a changed page and its worker, served again on the same address.
                with open(os.path.join(copy, "index.html"), encoding="utf-8") as f:
                    html = f.read()
                with open(os.path.join(copy, "index.html"), "w", encoding="utf-8") as f:
                    f.write(html.replace("<head>", '<head>\n<meta name="df-test-build" content="2">', 1))
                tool = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "site_worker.py")
                subprocess.run([sys.executable, tool, copy], check=True)
                server = browser_test.serve_on(copy, port)
                load(page, base + "?trace", 90)
                swapped = page.wait_for(f"({cached}).then((t) => t !== {first!r} && JSON.parse(t)[0].length === 1 ? t : null)", 60)
                require(swapped, f"the new build's cache never replaced the old one: {page.evaluate(cached)}")
                load(page, base + "?trace", 90)
                seen = page.evaluate(marker)
                require(seen == "new", "the visit after the new build was found still shows the old page")
                return f"offline reload drew; cache {first} -> {swapped}"
        finally:
            if server:
                server.shutdown()
                server.server_close()

    def shapes(self):
        out = []
        with self.browser() as browser:
            page = phone_page(browser)
            for w, h, d, bars in ((390, 844, 3, False), (412, 915, 2.625, False), (768, 1024, 2, True)):
                page.set_phone(w, h, d)
                load(page, self.base + "?trace", 90)
                area = page.evaluate("dudeforge.gameArea()")
                filled = abs(area["x"]) < 1 and abs(area["w"] - w) < 1 and abs(area["h"] - h) < 1
                require(filled != bars, f"{w}x{h}: game area {area}, wanted {'side bars' if bars else 'the whole page'}")
                out.append(f"{w}x{h}: {round(area['x'])},{round(area['y'])} {round(area['w'])}x{round(area['h'])}")
            # A notch and a home bar: the HUD keeps inside the safe area.
            page.set_phone(*PHONE)
            try:
                page.call("Emulation.setSafeAreaInsetsOverride", {"insets": {"top": 47, "bottom": 34}})
                insets = True
            except cdp.CdpError:
                insets = False  # a browser without the override: nothing to see
            load(page, self.base + "?trace", 90)
            if insets:
                require(tap_play(page, page.tap), "a tap on PLAY did not start the level")
                bar = page.wait_for("window.dudeforge.widgetRect('LevelBar')", 10)
                require(bar and bar["y"] >= 47, f"under a 47 px notch the HUD's level bar is at {bar}")
                out.append(f"notch 47 px: level bar at y={bar['y']:.0f}")
                page.call("Emulation.setSafeAreaInsetsOverride", {"insets": {}})
            # Sideways: the sign, and game time stands still; upright again, it goes on.
            load(page, self.base + "?trace", 90)
            sign = "!document.getElementById('upright').hidden"
            require(not page.evaluate(sign), "upright, the page shows the sign")
            page.call("Emulation.setDeviceMetricsOverride", {
                "width": PHONE[1], "height": PHONE[0], "deviceScaleFactor": PHONE[2], "mobile": True,
                "screenWidth": PHONE[1], "screenHeight": PHONE[0],
                "screenOrientation": {"type": "landscapePrimary", "angle": 90}})
            require(page.wait_for(sign, 5), "held sideways, the page shows no sign")
            time.sleep(0.5)
            t0 = page.evaluate("dudeforge.gameTime")
            time.sleep(1.0)
            t1 = page.evaluate("dudeforge.gameTime")
            require(t1 == t0, f"held sideways, game time ran on: {t0} -> {t1}")
            page.set_phone(*PHONE)
            require(page.wait_for("!(" + sign + ")", 5), "upright again, the sign stays")
            time.sleep(1.0)
            t2 = page.evaluate("dudeforge.gameTime")
            require(t2 > t1, f"upright again, game time stands still ({t1} -> {t2})")
            out.append(f"sideways: sign, time {t0:.2f} -> {t1:.2f}; upright: -> {t2:.2f}")
        return "; ".join(out)

    def targets(self):
        with self.browser() as browser:
            page = phone_page(browser, (360, 800, 2))
            load(page, self.base + "?trace", 90)
            small = []
            buttons = page.wait_for("dudeforge.buttonRects().length >= 2 && dudeforge.buttonRects()", 20)
            small += [b for b in buttons if min(b["w"], b["h"]) < 44 - 0.01]
            require(tap_play(page, page.tap), "a tap on PLAY did not start the level")
            pause = page.wait_for("window.dudeforge.widgetRect('PauseButton')", 20)
            require(pause, "the HUD shows no PauseButton")
            if min(pause["w"], pause["h"]) < 44 - 0.01:
                small.append(pause)
            require(not small, f"buttons under 44 CSS px on a 360 px wide phone: {small}")
        with self.browser() as browser:
            page = phone_page(browser, (768, 1024, 2))
            load(page, self.base + "?trace", 90)
            require(tap_play(page, page.tap), "a tap on PLAY did not start the level")
            area = page.evaluate("dudeforge.gameArea()")
            x, y = area["x"] / 2, 512  # on the left bar
            mark, play = len(page.console), None
            deadline = time.monotonic() + 40
            while play is None and time.monotonic() < deadline:
                page.touch("start", x, y)
                _, play = wait_event(page, lambda e: e["ev"] == "state" and e.get("state") == "Play", 2, mark)
                page.touch("end")
            require(play, "a press on the tablet's side bar never started the run")
        return (f"home {[(round(b['w']), round(b['h'])) for b in buttons]}, pause "
                f"{round(pause['w'])}x{round(pause['h'])}; a press at x={x:.0f} on the bar started the run")


CHECKS = ("links", "clean-load", "load-failure", "autoplay", "run-end", "quota", "notices", "sound",
          "hidden-time", "offline", "shapes", "targets")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("site")
    parser.add_argument("--timeout", type=float, default=900)
    parser.add_argument("--only", help="comma-separated checks to run (default: all)")
    args = parser.parse_args()
    if not browser_test.can_run(args.site, args.timeout):
        return SKIP
    site = os.path.abspath(args.site)
    server, base = browser_test.serve(site)
    work = tempfile.mkdtemp(prefix="df-page-test-")
    checks = Checks(base, site, work)
    wanted = args.only.split(",") if args.only else CHECKS
    failed = []
    try:
        for name in wanted:
            start = time.monotonic()
            try:
                detail = getattr(checks, name.replace("-", "_"))()
                print(f"PASS {name} ({time.monotonic() - start:.1f} s) {detail}", flush=True)
            except (CheckFailed, cdp.CdpError) as e:
                failed.append(name)
                print(f"FAIL {name}: {e}", flush=True)
    except browser_test.RunTimeout:
        failed.append("timeout")
        print(f"FAIL: the whole run took longer than {args.timeout:.0f} s", flush=True)
    except OSError:
        failed.append("browser")
        traceback.print_exc()
    finally:
        signal.alarm(0)
        server.shutdown()
    if failed:
        print(f"FAILED: {', '.join(failed)} (browser profiles in {work})")
        return 1
    shutil.rmtree(work, ignore_errors=True)
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
