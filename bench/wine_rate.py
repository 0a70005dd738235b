#!/usr/bin/env python3
"""Tick rate of the Windows programs under Wine: a benchmark, not a test.

usage: wine_rate.py BUILD_FOLDER [SECONDS] [PROGRAM...]

Runs each program of a Windows build folder (build-windows-ARCH), or the
PROGRAMs named, full screen on a private 1920x1080 Xvfb with openbox, with
ARMS_STATS=1, for SECONDS (default 6), and prints one Markdown table row per program: the median of
its once-a-second reports (the first left out) of ticks/s, frames/s and the
CPU share of one core.
"""

import os
import re
import shutil
import statistics
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "windows"))
sys.path.insert(0, os.path.join(here, "..", "tests", "e2e"))

from wine_e2e import Processes, double_click, end_wineserver, session, shown  # noqa: E402

STATS = re.compile(r"(\d+) ticks/s, (\d+) frames/s, .* cpu (\d+)%")


def measure(build, name, seconds):
    processes = Processes()
    scratch = tempfile.mkdtemp(prefix="wine_rate.", dir=os.environ["TMPDIR"])
    try:
        x, wine = session(processes, scratch, screen=(1920, 1080))
        program = wine.start(os.path.join(build, "programs", name + ".exe"), stats=True)
        shown(x, program)
        time.sleep(seconds)
        rows = [tuple(int(v) for v in STATS.search(l).groups()) for l in program.stats()[1:]]
        double_click(x)
        status, _ = program.wait_exit()
        if status != 0:
            raise RuntimeError(f"{name} ended with status {status}: {program.stderr()}")
        wine.end()
    finally:
        end_wineserver(os.path.join(scratch, "prefix"))
        processes.end_all()
        shutil.rmtree(scratch, ignore_errors=True)
    return [statistics.median(column) for column in zip(*rows)]


def programs_of(build):
    """The programs of the build folder: every NAME.exe beside its NAME.scr."""
    folder = os.path.join(build, "programs")
    files = set(os.listdir(folder))
    return sorted(f[:-4] for f in files if f.endswith(".exe") and f[:-4] + ".scr" in files)


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    build = os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 6
    names = sys.argv[3:] or programs_of(build)
    os.environ.setdefault("ARMS_WINE_RUN", os.path.join(build, "wine_run"))
    os.environ.setdefault("ARMS_WINE_TEMPLATE", os.path.join(build, "wine-prefix"))
    os.environ.setdefault("TMPDIR", os.path.join(build, "tests", "windows", "scratch"))
    print("| program | ticks/s | frames/s | CPU (one core) |")
    print("|---|---:|---:|---:|")
    for name in names:
        ticks, frames, cpu = measure(build, name, seconds)
        print(f"| {name} | {ticks:.0f} | {frames:.0f} | {cpu:.0f}% |", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
