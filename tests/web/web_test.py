#!/usr/bin/env python3
"""The site in headless Chromium, judged by its screenshots and its console.

    web_test.py CASE SITE ARMS

CASE is one of:
  still    yelvin.html?ticks=500 from the file system (the programs on the
           page's thread) shows, pixel for pixel, what `arms render` makes at
           the page's size in device pixels, at one and at two device pixels
           a CSS pixel, with the plain build and with the SIMD one;
           ?ticks=-5 is refused
  index    index.html from a static server on 127.0.0.1 (every program in a
           worker): after a couple of seconds every canvas is lit and,
           stopped there, each shows exactly what `arms render` makes at its
           size after the ticks it ran, with either build; the SIMD one is
           taken by default
  resize   a still whose viewport grows and shrinks starts afresh at each
           settled size, as `arms render` at that size; a running page
           turned from upright to across starts again at the new size
  full     a double-click takes a program's page full screen, another brings
           it back; F and Esc do too, and so does a double tap
  controls a program's page shows its controls when the pointer moves and
           hides them a few seconds after; Space and the pause button hold
           the program and let it go on; the arrows lead to the next and
           previous programs; a still shows no controls
  reduced  with reduced motion asked for, a program's page and the gallery
           hold the gallery's moment of each effect still, say so, and play
           when asked
  offline  the gallery visited once from a server opens and runs with the
           server gone; it names a manifest with the icon in every size and
           a favicon
  loading  while the module is on its way, every canvas of the gallery says
           it is loading; the word goes with the first frame; every canvas
           names its effect, every page's title what it shows; a tile opens
           its page by a click and by Tab and Enter
  bands    a program's page from a static server at a size large enough
           that it is painted in bands of rows, a worker each: a still
           (?ticks=N) and a running page stopped at some tick each show
           exactly what `arms render` makes, with either build; a still
           that grows past that size is painted in bands from its restart
           on, and in one worker again once it shrinks back, each still
           as `arms render`
  stall    a page whose thread is stalled for 3 s makes up at most 100 of
           the missed ticks, then goes on at about 16 a frame
  rate     yelvin.html?stats=1 reports at least 900 ticks a second after
           five seconds, and no share of the surface past all of it once
           the page is made much smaller
SITE is the built site (build-web), ARMS the native arms tool.
"""

import os
import re
import shutil
import subprocess
import sys
import threading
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


BUILDS = ("plain", "simd")


def site_url(site, page):
    return f"file://{os.path.abspath(site)}/{page}"


def still(site, arms, scratch):
    width, height = 640, 480
    wanted = render(arms, scratch, "yelvin", width, height, 500)
    # At two device pixels to the CSS pixel the canvas is still a pixel a pixel.
    for build in BUILDS:
        for scale in (1, 2):
            with browser.Browser(scratch) as b:
                page = b.open(site_url(site, f"yelvin.html?ticks=500&wasm={build}"), width // scale,
                              height // scale, scale)
                state = page.wait_for_state(("still",))
                if state != "still":
                    fail(f"yelvin.html?ticks=500 ({build}) ended {state}: {page.console()}")
                    return
                ran = page.evaluate("[arms.build, arms.threads]")
                if ran != [build, "page"]:
                    fail(f"yelvin.html?ticks=500&wasm={build} from the file system ran {ran}, not {[build, 'page']}")
                shown = page.screenshot()
            compare(shown, wanted, f"yelvin.html?ticks=500, the {build} build, at {scale} device pixels a CSS pixel",
                    scratch)
    with browser.Browser(scratch) as b:
        page = b.open(site_url(site, "yelvin.html?ticks=-5"), width, height)
        if page.wait_for_state(("still", "running")) != "failed" or not any("-5" in line for line in page.console()):
            fail(f"yelvin.html?ticks=-5 is not refused with a message: {page.console()}")


def activated_at(page, width, height):
    """Whether the page's program starts afresh at width x height and holds still there."""
    return page.wait_for(f"arms.views[0].activeSize && arms.views[0].activeSize.width === {width} && "
                         f"arms.views[0].activeSize.height === {height} && arms.state === 'still'")


def resize(site, arms, scratch):
    with browser.Browser(scratch) as b:
        page = b.open(site_url(site, "yelvin.html?ticks=500"), 640, 480)
        if page.wait_for_state(("still",)) != "still":
            fail(f"yelvin.html?ticks=500 did not finish: {page.console()}")
            return
        for width, height in ((800, 600), (320, 240), (320, 500)):
            page.resize(width, height)
            if not activated_at(page, width, height):
                fail(f"resized to {width}x{height}, the still did not start afresh: {page.console()}")
                return
            compare(page.screenshot(), render(arms, scratch, "yelvin", width, height, 500),
                    f"yelvin.html?ticks=500 resized to {width}x{height}", scratch)
    # A phone turned on its side: the figure of the new activation, centred.
    with browser.Browser(scratch) as b:
        page = b.open(site_url(site, "plessing.html"), 390, 844)
        if not started(page, "plessing.html"):
            return
        time.sleep(0.5)
        page.resize(844, 390)
        if not page.wait_for("arms.views[0].activeSize.width === 844 && arms.views[0].activeSize.height === 390"):
            fail("plessing.html turned to 844x390 did not start afresh")
            return
        time.sleep(0.5)
        views = page.evaluate("arms.pause()")
        shot = page.screenshot()
    v = views[0]
    if (v["width"], v["height"]) != (844, 390):
        fail(f"plessing.html turned to 844x390 shows a canvas of {v['width']}x{v['height']}")
        return
    compare(shot, render(arms, scratch, "plessing", 844, 390, int(v["ticks"])),
            f"plessing.html turned to 844x390, after {v['ticks']} ticks", scratch)


def full(site, arms, scratch):
    with browser.Browser(scratch) as b:
        page = b.open(site_url(site, "water.html"), 640, 480)
        if not started(page, "water.html"):
            return
        # Every click and tap above the controls, which show at the bottom
        # once the pointer moves.

        def full_screen_becomes(wanted):
            return page.wait_for(f"!!document.fullscreenElement === {'true' if wanted else 'false'}", 10)

        steps = [("a double-click", lambda: page.double_click(320, 240), True),
                 ("a second double-click", lambda: page.double_click(100, 100), False),
                 ("a double-click again", lambda: page.double_click(500, 150), True),
                 ("Esc", lambda: page.press("Escape", 27), False),
                 ("F", lambda: page.press("f", 70, "KeyF"), True),
                 ("F again", lambda: page.press("f", 70, "KeyF"), False),
                 ("a double tap", lambda: page.double_tap(300, 200), True),
                 ("a second double tap", lambda: page.double_tap(200, 250), False)]
        for what, act, wanted in steps:
            act()
            if not full_screen_becomes(wanted):
                fail(f"after {what} the page is {'not ' if wanted else ''}full screen")
        if page.evaluate("arms.state") != "running":
            fail(f"water.html stopped: {page.console()}")


def controls(site, arms, scratch):
    visible = "getComputedStyle(document.getElementById('controls')).visibility === 'visible'"
    ticks = "arms.views[0].side.view ? arms.views[0].side.view.ticks() : -1"
    with browser.Browser(scratch) as b:
        page = b.open(site_url(site, "gribley.html"), 640, 480)
        if not started(page, "gribley.html"):
            return
        if page.evaluate(visible):
            fail("gribley.html shows its controls before the pointer moved")
        page.move(300, 200)
        if not page.wait_for(visible, 5):
            fail("gribley.html shows no controls after the pointer moved")
        links = page.evaluate("[...document.querySelectorAll('#controls a')].map(a => a.getAttribute('href'))")
        if links != ["index.html", "sarnow.html", "hembric.html"]:
            fail(f"gribley.html's controls lead to {links}, not the gallery, sarnow and hembric")
        # The controls go with the pointer after three seconds without a move.
        if not page.wait_for(f"!({visible}) && document.body.classList.contains('resting')", 8):
            fail("gribley.html's controls stay after the pointer rested")

        def holds(held):
            before = page.evaluate(ticks)
            time.sleep(0.3)
            after = page.evaluate(ticks)
            return (after == before) == held

        page.press(" ", 32, "Space")
        if not page.wait_for("arms.held === true", 5) or not holds(True):
            fail("Space does not hold gribley.html")
        page.press(" ", 32, "Space")
        if not page.wait_for("arms.held === false", 5) or not holds(False):
            fail("a second Space does not let gribley.html go on")
        page.move(310, 210)
        page.wait_for(visible, 5)
        box = page.evaluate("(() => { const r = document.getElementById('pause').getBoundingClientRect(); "
                            "return [r.left + r.width / 2, r.top + r.height / 2]; })()")
        page.click(*box)
        if not page.wait_for("arms.held === true", 5) or page.evaluate("document.getElementById('pause').textContent")\
                != "Resume":
            fail("the pause button does not hold gribley.html")
        page.click(*box)
        if not page.wait_for("arms.held === false", 5):
            fail("the resume button does not let gribley.html go on")
        for key, code, wanted in (("ArrowRight", 39, "hembric.html"), ("ArrowLeft", 37, "gribley.html")):
            page.press(key, code)
            if not page.wait_for(f"location.pathname.endsWith('/{wanted}') && window.arms && "
                                 f"arms.state === 'running'", 10):
                fail(f"{key} did not lead to {wanted}: {page.evaluate('location.href')}")
    with browser.Browser(scratch) as b:
        page = b.open(site_url(site, "gribley.html?ticks=50"), 640, 480)
        page.wait_for_state(("still",))
        page.move(300, 200)
        time.sleep(0.5)
        if page.evaluate(visible):
            fail("gribley.html?ticks=50 shows controls over the still")


def reduced(site, arms, scratch):
    moments = {}
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "effects", "effects.cmake")) as f:
        for line in f:
            m = re.match(r'\s*"(\w+)\s+\d+x\d+\s+(\d+)"', line)
            if m:
                moments[m.group(1)] = int(m.group(2))
    reduce = {"prefers-reduced-motion": "reduce"}
    note = "document.getElementById('reduced-motion')"
    with browser.Browser(scratch) as b:
        page = b.open(site_url(site, "tolvane.html"), 640, 480, media=reduce)
        if page.wait_for_state(("still",)) != "still":
            fail(f"tolvane.html with reduced motion does not hold still: {page.console()}")
            return
        time.sleep(0.5)
        ran = page.evaluate("arms.views[0].side.view.ticks()")
        if ran != moments["tolvane"]:
            fail(f"tolvane.html with reduced motion ran {ran} ticks, not its gallery moment's {moments['tolvane']}")
        said = page.evaluate(f"{note}.hidden ? '' : {note}.textContent")
        if "reduced motion" not in said:
            fail(f"tolvane.html with reduced motion does not say so: '{said}'")
        # The picture above the note is the moment's.
        top = int(page.evaluate(f"{note}.getBoundingClientRect().bottom")) + 1
        shown = page.screenshot()
        wanted = render(arms, scratch, "tolvane", 640, 480, moments["tolvane"])
        compare(shown.crop(0, top, 640, 480 - top), wanted.crop(0, top, 640, 480 - top),
                "tolvane.html held still with reduced motion", scratch)
        box = page.evaluate("(() => { const r = document.getElementById('play').getBoundingClientRect(); "
                            "return [r.left + r.width / 2, r.top + r.height / 2]; })()")
        page.click(*box)
        if not page.wait_for(f"arms.state === 'running' && arms.views[0].side.view.ticks() > {ran + 100}", 10):
            fail(f"tolvane.html with reduced motion does not play when asked: {page.console()}")
        if not page.evaluate(f"{note}.hidden"):
            fail("tolvane.html still says it holds still while it plays")
    with browser.Server(site) as server, browser.Browser(scratch) as b:
        page = b.open(server.url + "index.html", 1280, 720, media=reduce)
        if page.wait_for_state(("still",)) != "still":
            fail(f"index.html with reduced motion does not hold still: {page.console()}")
            return
        views = page.evaluate("arms.pause()")
        for v in views:
            if v["ticks"] != moments[v["effect"]]:
                fail(f"{v['effect']} on index.html with reduced motion ran {v['ticks']} ticks, "
                     f"not {moments[v['effect']]}")
        page.evaluate("arms.resume()")
        page.evaluate("document.getElementById('play').click()")
        if not page.wait_for("arms.state === 'running'", 10):
            fail("index.html with reduced motion does not play when asked")


def offline(site, arms, scratch):
    with browser.Browser(scratch) as b:
        with browser.Server(site) as server:
            page = b.open(server.url + "index.html", 1280, 720)
            if not started(page, "index.html"):
                return
            if not page.wait_for("navigator.serviceWorker.controller !== null || "
                                 "navigator.serviceWorker.ready.then(r => !!r.active)", 20):
                fail("index.html has no service worker")
                return
            # Every file of the site kept, the manifest's icons among them.
            kept = page.evaluate("caches.keys().then(k => Promise.all(k.map(n => caches.open(n).then(c => c.keys()))))"
                                 ".then(all => all.flat().map(r => new URL(r.url).pathname))", 30)
            manifest = page.evaluate("fetch(document.querySelector('link[rel=manifest]').href).then(r => r.json())")
            sizes = [icon["sizes"] for icon in manifest["icons"]]
            for side in (16, 32, 48, 64, 128, 256):
                if f"{side}x{side}" not in sizes:
                    fail(f"the manifest has no icon of {side}x{side}: {sizes}")
            for icon in manifest["icons"]:
                got = page.evaluate(f"new Promise(r => {{ const i = new Image(); i.onload = () => "
                                    f"r(i.naturalWidth + 'x' + i.naturalHeight); i.onerror = () => r('none'); "
                                    f"i.src = '{icon['src']}'; }})")
                if got != icon["sizes"]:
                    fail(f"{icon['src']} is {got}, not {icon['sizes']}")
            favicon = page.evaluate("fetch('favicon.ico').then(r => r.ok && r.headers.get('content-length') > 0)")
            if not favicon:
                fail("no favicon.ico")
            for wanted in ("/index.html", "/arms_web.js", "/arms_web_simd.js", "/yelvin.html", "/arms_worker.js"):
                if wanted not in kept:
                    fail(f"the offline copy has no {wanted}: {kept}")
            url = server.url
        # The server is gone: the gallery comes from the copy.
        page = b.open(url + "index.html", 1280, 720)
        if not started(page, "index.html with the server gone"):
            return
        time.sleep(1)
        views = page.evaluate("arms.pause()")
        shot = page.screenshot()
        for v in views:
            if not lit(shot.crop(v["left"], v["top"], v["width"], v["height"])):
                fail(f"{v['effect']}: nothing lit on index.html with the server gone")


def loading(site, arms, scratch):
    gate = threading.Event()
    with browser.Server(site, hold=("arms_web", gate)) as server, browser.Browser(scratch) as b:
        page = b.open(server.url + "index.html", 1280, 720)
        if not page.wait_for("window.arms && arms.views.length === 10", 20):
            fail("index.html has no ten views")
            return
        time.sleep(0.5)
        said = page.evaluate("[...document.querySelectorAll('.view')].map(v => "
                             "getComputedStyle(v.querySelector('.loading')).display !== 'none')")
        if page.evaluate("arms.state") != "loading" or not all(said):
            fail(f"index.html waiting for its module: state {page.evaluate('arms.state')}, loading shown {said}")
        gate.set()
        if not started(page, "index.html"):
            return
        said = page.evaluate("[...document.querySelectorAll('.view')].map(v => "
                             "getComputedStyle(v.querySelector('.loading')).display !== 'none')")
        if any(said):
            fail(f"index.html running still says it is loading: {said}")
        labels = page.evaluate("[...document.querySelectorAll('canvas')].map(c => [c.dataset.effect, "
                               "c.getAttribute('role'), c.getAttribute('aria-label')])")
        for name, role, label in labels:
            if role != "img" or not label or not label.startswith(f"{name}: ") or len(label) < len(name) + 20:
                fail(f"the canvas of {name} has role {role} and label {label!r}")
        if "gallery" not in page.evaluate("document.title"):
            fail(f"index.html's title does not say it is a gallery: {page.evaluate('document.title')}")
        # Each program's page says in its title what it shows, in the words of its canvas's label.
        for name, role, label in labels:
            page.evaluate(f"fetch('{name}.html').then(r => r.text()).then(t => "
                          f"window.parsed = new DOMParser().parseFromString(t, 'text/html'))")
            title = page.evaluate("parsed.title")
            summary = label.split(": ", 1)[1] if label else ""
            if not title.startswith(f"{name}: ") or summary[1:] not in title:
                fail(f"{name}.html's title {title!r} does not name it and what it shows ({summary!r})")
            if not page.evaluate("!!parsed.querySelector('noscript') && !!parsed.querySelector('link[rel=icon]')"):
                fail(f"{name}.html has no noscript text or no icon")
        # A tile opens its program's page, by the pointer and by the keyboard.
        box = page.evaluate("(() => { const r = document.querySelector('canvas[data-effect=hembric]')"
                            ".getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()")
        page.click(*box)
        if not page.wait_for("location.pathname.endsWith('/hembric.html')", 10):
            fail(f"a click on hembric's tile led to {page.evaluate('location.href')}")
        page.evaluate("history.back()")
        if page.wait_for("location.pathname.endsWith('/index.html') && document.readyState === 'complete'", 10):
            page.press("Tab", 9)
            focused = page.evaluate("document.activeElement.classList.contains('tile') ? "
                                    "document.activeElement.getAttribute('href') : document.activeElement.tagName")
            if not focused.endswith(".html"):
                fail(f"Tab on the gallery focuses {focused}, not a tile")
            else:
                page.press("Enter", 13)
                if not page.wait_for(f"location.pathname.endsWith('/{focused}')", 10):
                    fail(f"Enter on the tile of {focused} led to {page.evaluate('location.href')}")


def lit(image):
    return any(image.rgb)


def index(site, arms, scratch):
    width, height = 1280, 720
    effects = subprocess.run([arms, "list"], capture_output=True, text=True, check=True).stdout.split()
    for build in (None, *BUILDS):
        with browser.Server(site) as server, browser.Browser(scratch) as b:
            page = b.open(server.url + "index.html" + (f"?wasm={build}" if build else ""), width, height)
            if not started(page, "index.html"):
                return
            ran = page.evaluate("[arms.build, arms.threads]")
            # Chromium runs WebAssembly SIMD: the page takes that build unless told.
            if ran != [build or "simd", "workers"]:
                fail(f"index.html{'?wasm=' + build if build else ''} ran {ran}, not {[build or 'simd', 'workers']}")
            if build is None:
                continue
            time.sleep(2)
            views = page.evaluate("arms.pause()")
            shot = page.screenshot()
        save(shot, os.path.join(scratch, f"index-{build}.png"))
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
            compare(shown, render(arms, scratch, name, w, h, int(v["ticks"])), f"{name} on index.html ({build})",
                    scratch)


def bands(site, arms, scratch):
    # Past 1920x1200 a page paints in bands; bands of uneven effects: a
    # fresh picture every tick, wide strokes that pile up, thin lines.
    width, height = 2000, 1300
    banded = "arms.views[0].bands"
    for build in BUILDS:
        for effect, ticks in (("tolvane", 3000), ("sarnow", 700), ("yelvin", 500)):
            with browser.Server(site) as server, browser.Browser(scratch) as b:
                page = b.open(server.url + f"{effect}.html?ticks={ticks}&wasm={build}", width, height)
                if page.wait_for_state(("still",)) != "still":
                    fail(f"{effect}.html?ticks={ticks} ({build}) did not finish: {page.console()}")
                    return
                count = page.evaluate(banded)
                shot = page.screenshot()
            if count < 2:
                fail(f"{effect}.html at {width}x{height} painted in {count} band, not in several")
            compare(shot, render(arms, scratch, effect, width, height, ticks),
                    f"{effect}.html?ticks={ticks} ({build}) in {count} bands", scratch)
        with browser.Server(site) as server, browser.Browser(scratch) as b:
            page = b.open(server.url + f"plessing.html?wasm={build}", width, height)
            if not started(page, "plessing.html"):
                return
            time.sleep(1.5)
            views = page.evaluate("arms.pause()")
            shot = page.screenshot()
        v = views[0]
        if v["ticks"] < 100:
            fail(f"plessing.html in bands ({build}): only {v['ticks']} ticks in a second and a half")
        compare(shot, render(arms, scratch, "plessing", width, height, int(v["ticks"])),
                f"plessing.html in bands ({build}), stopped after {v['ticks']} ticks", scratch)
        across_the_size_for_bands(site, arms, scratch, build, (width, height))


def across_the_size_for_bands(site, arms, scratch, build, large):
    small, ticks = (640, 480), 1000
    url = f"tolvane.html?ticks={ticks}&wasm={build}"
    with browser.Server(site) as server, browser.Browser(scratch) as b:
        page = b.open(server.url + url, *small)
        if page.wait_for_state(("still",)) != "still":
            fail(f"{url} did not finish: {page.console()}")
            return
        for (width, height), banded in ((large, True), (small, False)):
            page.resize(width, height)
            if not activated_at(page, width, height):
                fail(f"{url} resized to {width}x{height} did not start afresh: {page.console()}")
                return
            count = page.evaluate("arms.views[0].bands")
            if (count > 1) != banded:
                fail(f"{url} resized to {width}x{height} is painted in {count} bands")
            compare(page.screenshot(), render(arms, scratch, "tolvane", width, height, ticks),
                    f"{url} ({build}) resized to {width}x{height}, in {count} bands", scratch)


def rate(site, arms, scratch):
    with browser.Browser(scratch) as b:
        page = b.open(f"file://{os.path.abspath(site)}/yelvin.html?stats=1", 800, 600)
        if not started(page, "yelvin.html"):
            return
        time.sleep(6)
        lines = [line for line in page.console() if re.match(r"yelvin: \d+ ticks/s", line)]
        # Made much smaller: a line's share of the surface is of the surface
        # each frame had, never past the whole of it.
        page.resize(40, 30)
        time.sleep(3)
        after = [line for line in page.console() if re.match(r"yelvin: \d+ ticks/s", line)][len(lines):]
    shares = [float(m.group(1)) for m in (re.search(r"([\d.]+)% of the surface", line) for line in after) if m]
    if not shares or max(shares) > 100:
        fail(f"the statistics after a resize to 40x30: {after}")
    if len(lines) < 5:
        fail(f"fewer than five lines of statistics in six seconds: {lines}")
        return
    print(lines[-1])
    ticks = int(re.match(r"yelvin: (\d+) ticks/s", lines[-1]).group(1))
    if ticks < 900:
        fail(f"yelvin.html ran {ticks} ticks a second after five seconds: {lines}")


# The ticks a stalled page may make up at once, as the tempo caps them.
MISSED_TICKS_CAP = 100


def stall(site, arms, scratch):
    with browser.Browser(scratch) as b:
        # From the file system the program runs on the page's own thread,
        # which a long script stalls.
        page = b.open(site_url(site, "yelvin.html"), 320, 240)
        if not started(page, "yelvin.html"):
            return
        ticks = page.evaluate("""new Promise((resolve) => {
            const view = arms.views[0].side.view;
            const frame = () => new Promise((next) => requestAnimationFrame(() => next(view.ticks())));
            frame().then((before) => {
                const start = performance.now();
                while (performance.now() - start < 3000) {}
                frame().then((first) => frame().then((second) => frame().then((third) =>
                    resolve([before, first, second, third]))));
            });
        })""")
    steps = [b - a for a, b in zip(ticks, ticks[1:])]
    print(f"ticks at frames around a stall of 3 s: {ticks}, steps {steps}")
    if not 0 < steps[0] <= MISSED_TICKS_CAP + 20:
        fail(f"after a stall of 3 s the page ran {steps[0]} ticks at once, not at most {MISSED_TICKS_CAP}: {ticks}")
    if not all(0 < step <= 60 for step in steps[1:]):
        fail(f"the frames after the stall did not go back to about 16 ticks each: {steps}")


CASES = {"bands": bands, "stall": stall, "still": still, "index": index, "resize": resize, "full": full, "controls": controls, "reduced": reduced,
         "offline": offline, "loading": loading, "rate": rate}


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
