#!/usr/bin/env python3
"""Ticks and frames a second of the browser pages in headless Chromium.

    bench/web_rate.py [SITE] [--size WxH] [--seconds S] [--gallery] [--wasm plain|simd] [--file]

Each program's page (SITE/NAME.html?stats=1, SITE defaulting to build-web)
runs for S seconds (default 6) at WxH (default 1920x1080) in a browser of
its own; with --gallery, the gallery (index.html?stats=1) runs the ten at
once instead. The pages come from a static server on 127.0.0.1, so every
program runs in a worker of its own (--file opens them from the file
system, where they share the page's thread). The table gives each
program's rate of the last full second its page reports, its frames a
second and mean present time (painting what the ticks drew, then
putImageData of the changed part), and the CPU time every process of the
browser took over the run, as a share of one core. A benchmark, not a test:
the figures depend on the machine and on what else runs on it.
"""

import argparse
import os
import re
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser  # noqa: E402

STATS = re.compile(r"(\w+): (\d+) ticks/s, (\d+) frames/s, present ([\d.]+) ms mean \(putImageData ([\d.]+) ms\)")


def measure(url, width, height, seconds):
    """The last statistics line of every program the page runs, and the browser's CPU share."""
    scratch = tempfile.mkdtemp()
    try:
        with browser.Browser(scratch) as b:
            page = b.open(url, width, height)
            page.wait_for_state(("running",))
            cpu0, t0 = b.renderer_cpu_seconds(), time.monotonic()
            time.sleep(seconds)
            cpu = (b.renderer_cpu_seconds() - cpu0) / (time.monotonic() - t0)
            build = page.evaluate("`${arms.build} build, programs on ${arms.threads === 'workers' ? "
                                  "'workers' : 'the page'}`")
            last = {}
            for m in map(STATS.match, page.console()):
                if m:
                    last[m.group(1)] = m
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return last, cpu, build


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("site", nargs="?", default="build-web")
    parser.add_argument("--size", default="1920x1080")
    parser.add_argument("--seconds", type=float, default=6)
    parser.add_argument("--gallery", action="store_true", help="the ten at once, on index.html")
    parser.add_argument("--wasm", choices=("plain", "simd"), help="this build of the module")
    parser.add_argument("--file", action="store_true", help="from the file system: no workers")
    args = parser.parse_args()
    width, height = (int(v) for v in args.size.split("x"))
    query = "?stats=1" + (f"&wasm={args.wasm}" if args.wasm else "")
    names = sorted(f[:-5] for f in os.listdir(args.site) if f.endswith(".html") and f != "index.html")
    server = None if args.file else browser.Server(args.site)
    base = f"file://{os.path.abspath(args.site)}/" if args.file else server.url
    rows, how = [], ""
    try:
        if args.gallery:
            last, cpu, how = measure(base + "index.html" + query, width, height, args.seconds)
            rows = [(name, last.get(name), None) for name in names]
            how += f", the gallery: browser CPU {100 * cpu:.0f} % of a core"
        else:
            for name in names:
                last, cpu, how = measure(base + f"{name}.html" + query, width, height, args.seconds)
                rows.append((name, last.get(name), cpu))
    finally:
        if server:
            server.__exit__()
    print(f"| program | ticks/s | frames/s | present ms | of which putImageData | CPU % of a core |  ({width}x{height}, "
          f"{how}, load {os.getloadavg()[0]:.1f})")
    print("|---|---|---|---|---|---|")
    for name, m, cpu in rows:
        share = "" if cpu is None else f"{100 * cpu:.0f}"
        if not m:
            print(f"| {name} | no statistics | | | | {share} |")
        else:
            print(f"| {name} | {m.group(2)} | {m.group(3)} | {m.group(4)} | {m.group(5)} | {share} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
