#!/usr/bin/env python3
"""Plays the built web site in headless Chromium with a scripted gamepad and a Spanish browser.

    tests/web/gamepad_test.py SITE_DIR [--timeout S]

navigator.getGamepads is replaced before the page loads by one standard-mapping pad that the
test moves, and navigator.languages says Spanish. It checks that:
  language  the game starts in the browser's language (the log names it)
  pad-a     A on the home panel presses its main button: the HUD shows
  pad-run   the stick pushed up holds the finger down (state Play), pushed right it steers the
            dude into gates or coins

Exit code 0 when every check passes, 1 when one fails, 77 when Chromium is not installed or the
site is not built.
"""

import argparse
import os
import signal
import sys
import tempfile
import shutil
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test as bt  # noqa: E402
import cdp  # noqa: E402

# One pad of the standard mapping: 17 buttons, 4 axes; window.__pad is what the test moves.
SCRIPTED_PAD = """
(() => {
  const pad = {id: 'scripted pad', index: 0, connected: true, mapping: 'standard',
               timestamp: 0, axes: [0, 0, 0, 0],
               buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
  window.__pad = pad;
  window.__setButton = (i, down) => { pad.buttons[i] = {pressed: down, touched: down, value: down ? 1 : 0}; };
  Object.defineProperty(navigator, 'getGamepads',
                        {value: () => { pad.timestamp = performance.now(); return [pad]; }});
  Object.defineProperty(navigator, 'languages', {get: () => ['es-ES', 'es']});
  Object.defineProperty(navigator, 'language', {get: () => 'es-ES'});
})();
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("site")
    parser.add_argument("--timeout", type=float, default=300)
    args = parser.parse_args()
    if not bt.can_run(args.site, args.timeout):
        return bt.SKIP
    server, base = bt.serve(os.path.abspath(args.site))
    work = tempfile.mkdtemp(prefix="df-gamepad-test-")
    run = bt.Run(base, work, work)
    try:
        with cdp.Browser(os.path.join(work, "pad")) as browser:
            page = bt.open_phone_page(browser)
            page.call("Page.addScriptToEvaluateOnNewDocument", {"source": SCRIPTED_PAD})

            def language():
                bt.load(page, base + "?trace", 90)
                _, said = bt.wait_event(page, lambda e: e["ev"] == "log" and
                                        str(e.get("message", "")).startswith("language: "), 10)
                bt.require(said, f"no language was logged; console:\n    {bt.last_console(page)}")
                bt.require(said["message"] == "language: es", f"the game chose {said['message']!r}")
                return said["message"]

            def pad_a():
                bt.require(page.wait_for("window.dudeforge.widgetRect('PlayButton')", 20),
                           "the home panel never showed its PlayButton")
                time.sleep(1.0)  # the button is revealed 0.8 s after the panel
                mark = len(page.console)
                page.evaluate("__setButton(0, true)")
                time.sleep(0.3)
                page.evaluate("__setButton(0, false)")
                _, hud = bt.wait_event(page, lambda e: e["ev"] == "panel" and e.get("panel") == "HUDPanel"
                                       and e.get("active") is True, 15, mark)
                bt.require(hud, f"A showed no HUD; trace:\n    {bt.last_console(page)}")
                return f"HUD at game time {hud.get('t')}"

            def pad_run():
                mark = len(page.console)
                deadline = time.monotonic() + 40
                at = play = None
                while play is None and time.monotonic() < deadline:
                    # The run starts on a press once the machine has opened: push, hold, let go.
                    page.evaluate("__pad.axes[1] = -1")
                    at, play = bt.wait_event(page, lambda e: e["ev"] == "state" and e.get("state") == "Play",
                                             2, mark)
                    if play is None:
                        page.evaluate("__pad.axes[1] = 0")
                        time.sleep(0.3)
                bt.require(play, f"the stick gave no state Play in 40 s; trace:\n    {bt.last_console(page)}")
                found, side = None, 1
                end = time.monotonic() + 30
                while found is None and time.monotonic() < end:
                    page.evaluate(f"__pad.axes[0] = {side}")
                    side = -side
                    _, found = bt.wait_event(page, lambda e: e["ev"] in ("gate", "coin"), 0.6, at)
                page.evaluate("__pad.axes[0] = 0; __pad.axes[1] = 0")
                bt.require(found, f"the steered run met no gate or coin in 30 s; trace:\n    "
                                  f"{bt.last_console(page)}")
                return f"state Play at {play.get('t')}, then {found['ev']} at {found.get('t')}"

            run.check("language", language)
            run.check("pad-a", pad_a)
            run.check("pad-run", pad_run)
    except bt.RunTimeout:
        print(f"FAIL: the run took longer than {args.timeout:.0f} s", flush=True)
        run.results.append(("timeout", False))
    finally:
        signal.alarm(0)
        server.shutdown()
    failed = [name for name, ok in run.results if not ok]
    if failed:
        print(f"FAILED: {', '.join(failed)} (profile in {work})")
        return 1
    print("all checks passed")
    shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
