#!/usr/bin/env python3
"""Ticks a second and CPU share of every program's page in headless Chromium.

    bench/web_rate.py [SITE] [--size WxH] [--seconds S]

Each program's page (SITE/NAME.html?stats=1, SITE defaulting to build-web)
runs for S seconds (default 6) at WxH (default 1920x1080) in a browser of
its own; the table gives the rate of the last full second the page reports,
its frames a second and mean present time (painting what the ticks drew,
then putImageData of the changed part), and the CPU time every process
of the browser took over the run, as a share of one core. A benchmark, not a
test: the figures depend on the machine and on what else runs on it.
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("site", nargs="?", default="build-web")
    parser.add_argument("--size", default="1920x1080")
    parser.add_argument("--seconds", type=float, default=6)
    args = parser.parse_args()
    width, height = (int(v) for v in args.size.split("x"))
    names = sorted(f[:-5] for f in os.listdir(args.site) if f.endswith(".html") and f != "index.html")
    print(f"| program | ticks/s | frames/s | present ms | of which putImageData | CPU % of a core |  ({width}x{height}, "
          f"load {os.getloadavg()[0]:.1f})")
    print("|---|---|---|---|---|---|")
    for name in names:
        scratch = tempfile.mkdtemp()
        try:
            with browser.Browser(scratch) as b:
                page = b.open(f"file://{os.path.abspath(args.site)}/{name}.html?stats=1", width, height)
                page.wait_for_state(("running",))
                cpu0, t0 = b.renderer_cpu_seconds(), time.monotonic()
                time.sleep(args.seconds)
                cpu = (b.renderer_cpu_seconds() - cpu0) / (time.monotonic() - t0)
                lines = [m for m in map(STATS.match, page.console()) if m]
        finally:
            shutil.rmtree(scratch, ignore_errors=True)
        if not lines:
            print(f"| {name} | no statistics | | | | |")
            continue
        last = lines[-1]
        print(f"| {name} | {last.group(2)} | {last.group(3)} | {last.group(4)} | {last.group(5)} | {100 * cpu:.0f} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
