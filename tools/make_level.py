#!/usr/bin/env python3
"""Lays out a level file from a short plan, so a new level starts from a few lines.

    python3 tools/make_level.py PLAN.json [OUT.json]     (default OUT: assets/levels/<file>)

The result is a plain level file (see the README's "Levels"); edit it by hand from then on, or
change the plan and run this again. A plan:

  {"file": "level_06.json", "name": "Level_06",
   "path": [[0, 0, 0], [0, 0, 40], [10, 0, 80]],      control points, as in a level file
   "ground": "templates/level/ground.json",           optional; the strip template
   "width": 8,                                        optional; the strip width
   "gaps": [[62, 66]],                                optional; stretches without ground
                                                      (a crawling dude falls into them)
   "scenery": {"props": ["tree", "pillar"], "every": 12, "from": 6, "side": 6.5},
   "coins": [[10, 5, 0]],                             runs of coins 2 apart: first at, count,
                                                      offset (and extra keys: {"height": 2})
   "items": [["leg_row", 20], ["saw", 28, -2.5], ["jump_pad", 60],
             ["magnet_head", 90, -2.2], ["climb", 120, 0, {"fields": {...}}], ...],
   "finish": 150}                                     optional; default 5.8 before the path's end

Each item is [template, at, offset, extra keys]: a gate row (head_row, hand_row, leg_row,
body_row) or a template of templates/level/; a jump pad spans the path, a magnet on the left is
turned so its post stands outside. Scenery alternates sides along the path. A gravity stop
stands just before the finish place, so heavy gravity never reaches the judging.
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from level_table import path_length  # noqa: E402

ROOT = os.path.dirname(HERE)
ROWS = ("head_row", "hand_row", "leg_row", "body_row")


def template(kind):
    return f"templates/gates/{kind}.json" if kind in ROWS else f"templates/level/{kind}.json"


def lay_out(plan):
    length = path_length(plan["path"])
    # The autopilot (and a player) lifts the finger 5 units before the path's end; the finish
    # place stands a little before that, so the dude is sure to cross its line.
    finish = plan.get("finish", round(length - 5.8, 1))
    if finish > length - 4.5:
        raise SystemExit(f"finish at {finish} is too close to the path's end ({length:.1f})")
    ground = plan.get("ground", "templates/level/ground.json")
    width = plan.get("width", 8)
    end = int(length) - 1
    strips, start = [], 0
    for a, b in sorted(plan.get("gaps", [])):
        strips.append({"template": ground, "from": start, "to": a, "width": width})
        start = b
    strips.append({"template": ground, "from": start, "to": end, "width": width})

    items = []
    for entry in plan.get("items", []):
        kind, at = entry[0], entry[1]
        item = {"template": template(kind), "at": at}
        offset = entry[2] if len(entry) > 2 else 0
        if offset:
            item["offset"] = offset
        if kind == "jump_pad":
            item["scale"] = [3, 1, 1]
        if kind.startswith("magnet") and offset < 0:
            item["rotation"] = [0, 180, 0]
        if len(entry) > 3:
            item.update(entry[3])
        items.append(item)
    scenery = plan.get("scenery")
    if scenery:
        props, every, side = scenery["props"], scenery.get("every", 12), scenery.get("side", 6.5)
        at, k = scenery.get("from", 6), 0
        while at < finish - 4:
            items.append({"template": template(props[k % len(props)]), "at": at,
                          "offset": side if k % 2 == 0 else -side})
            at += every
            k += 1
    for run in plan.get("coins", []):
        first, count, offset = run[:3]
        for i in range(count):
            coin = {"template": template("coin"), "at": first + 2 * i, "offset": offset}
            coin.update(run[3] if len(run) > 3 else {})
            items.append(coin)
    items.append({"template": template("gravity_stop"), "at": finish - 4})
    items.append({"template": template("finish_place"), "at": finish, "name": "Finish"})
    items.sort(key=lambda i: i["at"])
    return {"name": plan["name"], "path": {"points": plan["path"]},
            "components": [{"class": "Level_Dude", "fields": {"path_dude": {"ref": 1}}}],
            "strips": strips, "items": items}


def write(level, out):
    def line(x):
        return json.dumps(x, separators=(", ", ": "))
    text = "{\n"
    text += f'  "name": {json.dumps(level["name"])},\n'
    text += f'  "path": {line(level["path"])},\n'
    text += f'  "components": {line(level["components"])},\n'
    text += '  "strips": [\n    ' + ",\n    ".join(line(s) for s in level["strips"]) + "\n  ],\n"
    text += '  "items": [\n    ' + ",\n    ".join(line(i) for i in level["items"]) + "\n  ]\n}\n"
    with open(out, "w") as f:
        f.write(text)


USAGE = "usage: python3 tools/make_level.py PLAN.json [OUT.json]   (--help: the plan's format)"


def fail(message):
    print(f"make_level: {message}", file=sys.stderr)
    print(USAGE, file=sys.stderr)
    return 2


def main(argv):
    args = argv[1:]
    if args and args[0] in ("-h", "--help"):
        print(__doc__)
        return 0
    if not 1 <= len(args) <= 2 or any(a.startswith("-") for a in args):
        return fail("expected a plan file and, optionally, the level file to write")
    plan_file = args[0]
    try:
        with open(plan_file) as f:
            plan = json.load(f)
    except OSError as e:
        return fail(f"cannot read the plan {plan_file}: {e.strerror}")
    except json.JSONDecodeError as e:
        return fail(f"{plan_file}: not JSON: {e.msg} at line {e.lineno}, column {e.colno}")
    if not isinstance(plan, dict):
        return fail(f"{plan_file}: a plan is a JSON object")
    try:
        out = args[1] if len(args) > 1 else os.path.join(ROOT, "assets", "levels", plan["file"])
        level = lay_out(plan)
    except KeyError as e:
        return fail(f"{plan_file}: the plan has no {json.dumps(e.args[0])}")
    except (TypeError, ValueError, IndexError) as e:
        return fail(f"{plan_file}: a malformed entry ({e})")
    try:
        write(level, out)
    except OSError as e:
        return fail(f"cannot write {out}: {e.strerror}")
    print(f"{out}: {path_length(plan['path']):.1f} units of path")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
