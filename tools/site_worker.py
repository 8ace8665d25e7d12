#!/usr/bin/env python3
"""Writes the site's service worker, SITE/sw.js, from src/web/ServiceWorker.js: the cache is
named after the build (a hash of every file the site serves) and lists those files, so that a
new build replaces the old files at the next visit.

    tools/site_worker.py SITE_DIR
"""

import hashlib
import json
import os
import sys

TEMPLATE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "web", "ServiceWorker.js")
WORKER = "sw.js"


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    site = sys.argv[1]
    files = sorted(f for f in os.listdir(site)
                   if f != WORKER and not f.startswith(".") and os.path.isfile(os.path.join(site, f)))
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0")
        with open(os.path.join(site, name), "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    with open(TEMPLATE, encoding="utf-8") as f:
        text = f.read()
    text = text.replace("@CACHE@", "dudeforge-" + digest.hexdigest()[:16])
    text = text.replace("@FILES@", json.dumps(["./"] + files))
    path = os.path.join(site, WORKER)
    old = None
    if os.path.isfile(path):
        with open(path, encoding="utf-8") as f:
            old = f.read()
    if old != text:  # an unchanged build leaves the worker as it was
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
