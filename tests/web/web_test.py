#!/usr/bin/env python3
"""The site in headless Chromium, judged by its screenshots and its console.

    web_test.py CASE SITE ARMS

CASE is one of:
  still  yelvin.html?ticks=500 from the file system shows, pixel for pixel,
         what `arms render` makes at the page's size in device pixels, at one
         and at two device pixels a CSS pixel; ?ticks=-5 is refused
  index  index.html from a static server on 127.0.0.1: after a couple of
         seconds every canvas is lit and, stopped there, each shows exactly
         what `arms render` makes at its size after the ticks it ran
  resize yelvin.html?ticks=500, its viewport grown and then shrunk: the
         picture keeps what overlaps, the rest black
  full   a double-click takes a program's page full screen, another brings
         it back, and Esc leaves it too
  rate   yelvin.html?stats=1 reports at least 900 ticks a second after
         five seconds
SITE is the built site (build-web), ARMS the native arms tool.
"""

import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

failures = []


def fail(message):
    print(f"FAIL: {message}")
    failures.append(message)


def render(arms, scratch, effect, width, height, ticks):
    out = os.path.join(scratch, f"{effect}-{width}x{height}-{ticks}.png")
    subprocess.run([arms, "render", effect, "--size", f"{width}x{height}", "--ticks", str(ticks), "--out", out],
                   check=True)
    with open(out, "rb") as f:
        return browser.read_png(f.read())


def save(image, path):
    subprocess.run(["convert", "-size", f"{image.width}x{image.height}", "-depth", "8", "rgb:-", path],
                   input=image.rgb, check=True)


def compare(shown, wanted, what, scratch):
    count, first = browser.differing_pixels(shown, wanted)
    if count:
        save(shown, os.path.join(scratch, "shown.png"))
        fail(f"{what}: {count} pixels differ from arms render, the first at {first}: "
             f"{shown.pixel(*first)} against {wanted.pixel(*first)}")


def started(page, name):
    """Whether the page runs; a failure naming it, with its console, when not."""
    if page.wait_for_state(("running",)) == "running":
        return True
    fail(f"{name} did not start: {page.console()}")
    return False


def still(site, arms, scratch):
    width, height = 640, 480
    wanted = render(arms, scratch, "yelvin", width, height, 500)
    # At two device pixels to the CSS pixel the canvas is still a pixel a pixel.
    for scale in (1, 2):
        with browser.Browser(scratch) as b:
            page = b.open(f"file://{os.path.abspath(site)}/yelvin.html?ticks=500", width // scale,
                          height // scale, scale)
            state = page.wait_for_state(("still",))
            if state != "still":
                fail(f"yelvin.html?ticks=500 ended {state}: {page.console()}")
                return
            shown = page.screenshot()
        compare(shown, wanted, f"yelvin.html?ticks=500 at {scale} device pixels a CSS pixel", scratch)
    with browser.Browser(scratch) as b:
        page = b.open(f"file://{os.path.abspath(site)}/yelvin.html?ticks=-5", width, height)
        if page.wait_for_state(("still", "running")) != "failed" or not any("-5" in line for line in page.console()):
            fail(f"yelvin.html?ticks=-5 is not refused with a message: {page.console()}")


def resize(site, arms, scratch):
    wanted = render(arms, scratch, "yelvin", 640, 480, 500)
    with browser.Browser(scratch) as b:
        page = b.open(f"file://{os.path.abspath(site)}/yelvin.html?ticks=500", 640, 480)
        if page.wait_for_state(("still",)) != "still":
            fail(f"yelvin.html?ticks=500 did not finish: {page.console()}")
            return
        page.resize(800, 600)
        grown = page.screenshot()
        page.resize(320, 240)
        shrunk = page.screenshot()
    compare(grown.crop(0, 0, 640, 480), wanted, "grown to 800x600, the old part", scratch)
    if lit(grown.crop(640, 0, 160, 600)) or lit(grown.crop(0, 480, 640, 120)):
        save(grown, os.path.join(scratch, "shown.png"))
        fail("grown to 800x600: the new part is not black")
    compare(shrunk, wanted.crop(0, 0, 320, 240), "shrunk to 320x240", scratch)


def full(site, arms, scratch):
    with browser.Browser(scratch) as b:
        page = b.open(f"file://{os.path.abspath(site)}/water.html", 640, 480)
        if not started(page, "water.html"):
            return
        def full_screen_becomes(wanted):
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline:
                if page.evaluate("!!document.fullscreenElement") == wanted:
                    return True
                time.sleep(0.05)
            return False

        steps = [("a double-click", lambda: page.double_click(320, 240), True),
                 ("a second double-click", lambda: page.double_click(100, 100), False),
                 ("a double-click again", lambda: page.double_click(500, 400), True),
                 ("Esc", lambda: page.press("Escape", 27), False)]
        for what, act, wanted in steps:
            act()
            if not full_screen_becomes(wanted):
                fail(f"after {what} the page is {'not ' if wanted else ''}full screen")
        if page.evaluate("arms.state") != "running":
            fail(f"water.html stopped: {page.console()}")


def lit(image):
    return any(image.rgb)


def index(site, arms, scratch):
    width, height = 1280, 720
    with browser.Server(site) as server, browser.Browser(scratch) as b:
        page = b.open(server.url + "index.html", width, height)
        if not started(page, "index.html"):
            return
        time.sleep(2)
        views = page.evaluate("arms.pause()")
        shot = page.screenshot()
    save(shot, os.path.join(scratch, "index.png"))
    effects = subprocess.run([arms, "list"], capture_output=True, text=True, check=True).stdout.split()
    if [v["effect"] for v in views] != effects:
        fail(f"index.html shows {[v['effect'] for v in views]}, not {effects}")
    for v in views:
        name, w, h = v["effect"], v["width"], v["height"]
        if v["ticks"] < 100:
            fail(f"{name}: only {v['ticks']} ticks in two seconds")
        shown = shot.crop(v["left"], v["top"], w, h)
        # Lit somewhere, not at a given place: quendle's arms rise out of the
        # middle after two thousand ticks, and the ribbons of tolvane,
        # varrick and water reach the corners by then. Where it is lit is
        # what the comparison with arms render checks.
        if not lit(shown):
            fail(f"{name}: nothing lit on its canvas after {v['ticks']} ticks")
        compare(shown, render(arms, scratch, name, w, h, int(v["ticks"])), f"{name} on index.html", scratch)


def rate(site, arms, scratch):
    with browser.Browser(scratch) as b:
        page = b.open(f"file://{os.path.abspath(site)}/yelvin.html?stats=1", 800, 600)
        if not started(page, "yelvin.html"):
            return
        time.sleep(6)
        lines = [line for line in page.console() if re.match(r"yelvin: \d+ ticks/s", line)]
    if len(lines) < 5:
        fail(f"fewer than five lines of statistics in six seconds: {lines}")
        return
    print(lines[-1])
    ticks = int(re.match(r"yelvin: (\d+) ticks/s", lines[-1]).group(1))
    if ticks < 900:
        fail(f"yelvin.html ran {ticks} ticks a second after five seconds: {lines}")


CASES = {"still": still, "index": index, "resize": resize, "full": full, "rate": rate}


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in CASES:
        print(__doc__, file=sys.stderr)
        return 2
    case, site, arms = sys.argv[1:]
    # The scratch folder is in the working folder, kept for a look when a check fails.
    scratch = os.path.abspath(f"web_{case}.scratch")
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    try:
        CASES[case](site, arms, scratch)
    except browser.BrowserError as e:
        fail(str(e))
    if failures:
        print(f"pictures and the browser's log are in {scratch}")
    else:
        shutil.rmtree(scratch, ignore_errors=True)
    if not failures:
        print(f"web {case}: all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
