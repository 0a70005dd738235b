#!/usr/bin/env python3
"""End-to-end tests of the Windows programs under Wine, on a real X server.

usage: wine_e2e.py CASE FILE [corners-reached]

FILE is NAME.exe or NAME.scr of a Windows build; corners-reached: the
effect paints the screen's corners within a second, so only its centre is
checked. Every run has an Xvfb of
its own with openbox, and a Wine prefix of its own, linked from the
template ARMS_WINE_TEMPLATE (a wineserver keeps the display it started on,
so runs on different displays cannot share one); ARMS_WINE_RUN runs a
program under Wine. Timings are reported, never asserted.
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from x_fixtures import (HANG, SETTLE, Failure, Processes, Program, Shot, check, check_kept,  # noqa: E402
                        double_click, find_window, geometry, log, poll, properties, root_size,
                        start_window_manager, XServer)
from window_e2e import MONITORS, two_monitor_server  # noqa: E402


class Wine:
    """A Wine prefix of the run's own on the X server x, and what runs in it."""

    def __init__(self, processes, x, scratch):
        self.processes = processes
        self.prefix = os.path.join(scratch, "prefix")
        # Hard links: a prefix is over a gigabyte, and Wine replaces the
        # files it changes rather than writing into them.
        subprocess.run(["cp", "-al", os.environ["ARMS_WINE_TEMPLATE"], self.prefix], check=True)
        # Except the registry, which Wine may write in place: a run's own
        # copy, so that what a program writes there never reaches the template.
        for hive in ("system.reg", "user.reg", "userdef.reg"):
            path = os.path.join(self.prefix, hive)
            with open(path, "rb") as file:
                content = file.read()
            os.unlink(path)
            with open(path, "wb") as file:
                file.write(content)
        tmp = os.path.join(scratch, "tmp")
        os.mkdir(tmp)
        self.env = dict(x.env, WINEPREFIX=self.prefix, TMPDIR=tmp)
        # Wine's own processes start with the prefix's first program and
        # outlive it for seconds: they must not hold a tested program's
        # stderr, nor add their start-up to its time.
        # On a busy machine that first start has been seen to fail once (status 90) where the next
        # one in the same prefix succeeds: one more try, said in the log.
        for attempt in (1, 2):
            started = subprocess.run([os.environ["ARMS_WINE_RUN"], "cmd", "/c", "exit"], env=self.env,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                     text=True, timeout=HANG * 4)
            if started.returncode == 0:
                break
            log(f"the prefix's first program ended with status {started.returncode}: {started.stderr.strip()}")
            check(attempt == 1, "Wine would not start in the prefix")

    def start(self, path, *args, stats=False):
        env = dict(self.env, ARMS_STATS="1") if stats else self.env
        program = Program(self.processes, os.environ["ARMS_WINE_RUN"], env, (path, *args))
        program.name = os.path.basename(path)
        return program

    def end(self):
        end_wineserver(self.prefix)


def end_wineserver(prefix):
    """Everything running in the prefix ended, and its server gone."""
    env = dict(os.environ, WINEPREFIX=prefix)
    for how in ("-k", "-w"):
        subprocess.run(["wineserver", how], env=env, capture_output=True, timeout=HANG * 2)


def release_scratch(processes, scratch):
    """Every prefix's server ended, every process ended, the scratch folder gone."""
    # Never a recursive walk: a prefix links its drive Z: to /.
    for prefix in glob.glob(os.path.join(scratch, "prefix")) + glob.glob(os.path.join(scratch, "*", "prefix")):
        end_wineserver(prefix)
    processes.end_all()
    shutil.rmtree(scratch, ignore_errors=True)


def shown(x, program, name="^Form1$"):
    def visible():
        check(program.running(), f"{program.name} ended before its window showed: {program.stderr()}")
        return find_window(x, name, timeout=0)

    # Wine may replace a new window's X window once the window manager has
    # taken it: the one that is still there a moment later.
    def settled():
        found = visible()
        if not found:
            return None
        time.sleep(0.3)
        return found if find_window(x, name, timeout=0) == found else None

    return poll(f"a window named {name}", settled, timeout=HANG * 2)


def wait_status(program, what, wanted=0):
    status, took = program.wait_exit()
    log(f"{what}: {program.name} ended with status {status} {took:.3f} s later")
    check(status == wanted, f"{what}: exit status {status}, not {wanted}; stderr: {program.stderr()}")


def check_covers_screen(x, window):
    """Over the whole screen, no frame, no task-bar entry."""
    props = properties(x, window)
    check(geometry(x, window) == (0, 0, *root_size(x)), f"window is at {geometry(x, window)}, not the whole screen")
    extents = next((l for l in props.splitlines() if l.startswith("_NET_FRAME_EXTENTS")), "")
    check(extents.endswith("= 0, 0, 0, 0"), f"decorated: {extents!r}")
    check("_NET_WM_STATE_SKIP_TASKBAR" in props, "no skip-taskbar state")


def check_picture(x, what, corners=True):
    """Colour around the centre, black corners."""
    shot = Shot(x)
    w, h = shot.width, shot.height
    centre = shot.lit(w // 2 - 100, h // 2 - 100, w // 2 + 100, h // 2 + 100)
    log(f"{what}: {centre} painted pixels within 100 of the centre")
    check(centre > 1000, f"{what}: little or nothing painted around the centre")
    corner = 16
    for left, top in ((0, 0), (w - corner, 0), (0, h - corner), (w - corner, h - corner)) if corners else ():
        check(shot.lit(left, top, left + corner, top + corner) == 0, f"{what}: corner at {left},{top} is not black")


def session(processes, scratch, screen=None):
    """An X server (of that width and height, if given) with openbox, and a Wine prefix on it."""
    x = XServer(processes, ("Xvfb", "-screen", "0", f"{screen[0]}x{screen[1]}x24")) if screen else XServer(processes)
    start_window_manager(processes, x)
    return x, Wine(processes, x, scratch)


# ---- Cases ------------------------------------------------------------------

def case_window(processes, scratch, path, corners_reached=False):
    """Form1 covers the screen without decoration, draws from the centre, ends on a double-click."""
    x, wine = session(processes, scratch)
    program = wine.start(path, stats=True)
    window = shown(x, program)
    check_covers_screen(x, window)
    time.sleep(SETTLE)
    check_picture(x, "after a second", corners=not corners_reached)
    program.wait_stats(1)
    for line in program.stats():
        log("stats: " + line)
    double_click(x)
    wait_status(program, "double-click")
    check(all("ticks/s" in l for l in program.stderr()), f"unexpected stderr: {program.stderr()}")
    wine.end()


def case_expose(processes, scratch, path):
    """A window passing over the picture: once gone, the picture is back whole."""
    x, wine = session(processes, scratch)
    program = wine.start(path)
    shown(x, program)
    time.sleep(SETTLE)
    before = Shot(x)
    w, h = root_size(x)
    cover = processes.start(["xclock", "-geometry", f"400x300+{w // 2 - 200}+{h // 2 - 150}"], env=x.env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    find_window(x, "^xclock$")
    time.sleep(0.3)
    # The clock's white face is over the picture: the case is not empty.
    during = Shot(x, unpainted="white")
    white = 400 * 300 - during.lit(w // 2 - 200, h // 2 - 150, w // 2 + 200, h // 2 + 150)
    log(f"covered: {white} white pixels where the clock is")
    check(white > 10000, "the clock did not come over the picture")
    cover.kill()
    cover.wait()
    time.sleep(0.3)
    check_kept(before, Shot(x), "covered and uncovered")
    double_click(x)
    wait_status(program, "double-click")
    wine.end()


def case_close(processes, scratch, path):
    """Alt+F4, and a close from the window manager, end the program with 0."""
    # Alt+F4 sent to the window reaches Wine; pressed on the keyboard, openbox
    # takes it and asks the window to close. The window may be gone before
    # xdotool has sent the keys' release: the exit status tells.
    closes = (("Alt+F4", lambda x, w: x.run("xdotool", "key", "--window", w, "alt+F4", check_status=False)),
              ("openbox's close", lambda x, w: x.run("xdotool", "key", "alt+F4", check_status=False)))
    for number, (what, close) in enumerate(closes):
        # Each on a fresh desktop, so that one close cannot disturb the next.
        folder = os.path.join(scratch, str(number))
        os.mkdir(folder)
        x, wine = session(processes, folder)
        program = wine.start(path)
        window = shown(x, program)
        # The window takes the keyboard focus as it shows.
        poll("the focus on the window", lambda: x.run("xdotool", "getwindowfocus").strip() == window)
        close(x, window)
        wait_status(program, what)
        wine.end()


def case_pointer(processes, scratch, path):
    """The pointer over Form1 goes once the mouse rests for 3 s and comes back when it moves."""
    x, wine = session(processes, scratch)

    def pointer():
        result = subprocess.run([os.environ["ARMS_WINE_RUN"], os.environ["ARMS_POINTER_STATE"]], env=wine.env,
                                stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=HANG * 2)
        check(result.returncode == 0, f"pointer_state failed: {result.stderr}")
        return result.stdout.strip()

    program = wine.start(path)
    shown(x, program)
    x.run("xdotool", "mousemove", "400", "300")
    time.sleep(0.5)
    check(pointer() == "shown", "the pointer is hidden at once")
    # Small moves, each a new position, keep it there past the rest time.
    for step in range(8):
        x.run("xdotool", "mousemove", str(402 + step), "300")
        time.sleep(0.5)
    check(pointer() == "shown", "the pointer went while the mouse moved")
    poll("the pointer hidden after the mouse rested", lambda: pointer() == "hidden", timeout=5)
    x.run("xdotool", "mousemove", "500", "400")
    poll("the pointer back after a move", lambda: pointer() == "shown", timeout=2)
    double_click(x)
    wait_status(program, "double-click")
    wine.end()


def case_display_change(processes, scratch, path):
    """The monitor changes its mode, smaller and back: Form1 follows, keeping the picture where it overlaps."""
    x, wine = session(processes, scratch)
    program = wine.start(path)
    window = shown(x, program)
    full = root_size(x)
    time.sleep(SETTLE)
    before = Shot(x)
    small = (1024, 600)
    x.run("xrandr", "--newmode", "small", "50", "1024", "1032", "1040", "1048", "600", "602", "604", "606")
    x.run("xrandr", "--addmode", "screen", "small")
    x.run("xrandr", "--output", "screen", "--mode", "small", "--fb", f"{small[0]}x{small[1]}")
    poll("the window at the smaller size", lambda: geometry(x, window)[2:] == small)
    time.sleep(0.3)
    check(program.running(), "ended when the monitor shrank")
    shrunk = Shot(x)
    check_kept(before, shrunk, "shrunk")
    x.run("xrandr", "--output", "screen", "--mode", f"{full[0]}x{full[1]}", "--fb", f"{full[0]}x{full[1]}")
    poll("the window at the full size again", lambda: geometry(x, window)[2:] == full)
    time.sleep(0.3)
    check(program.running(), "ended when the monitor grew")
    check_kept(shrunk, Shot(x), "grown back")
    double_click(x)
    wait_status(program, "double-click")
    wine.end()


def case_preview(processes, scratch, path):
    """/p HWND draws into the window it is given, at its size, and ends with that window."""
    x, wine = session(processes, scratch)
    # preview_host prints its window on stdout and closes it on "close".
    host = processes.start([os.environ["ARMS_WINE_RUN"], os.environ["ARMS_PREVIEW_HOST"]], env=wine.env,
                           stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    line = host.stdout.readline().split()
    check(len(line) == 5, f"preview_host said {line!r}")
    hwnd, left, top, width, height = (int(v) for v in line)
    log(f"host window {hwnd} at {left},{top}, {width} x {height}")
    saver = wine.start(path, "/p", str(hwnd))
    time.sleep(SETTLE)
    check(saver.running(), f"/p ended early: {saver.stderr()}")

    def painted():
        shot = Shot(x)
        inside = shot.lit(left, top, left + width, top + height)
        return (shot, inside) if inside > 500 else None

    # Not the centre: at this size quendle's arms swing off it within seconds. On a busy machine
    # Wine may take more than the settling second to show the first frame.
    shot, inside = poll("something painted in the host's window", painted)
    outside = shot.lit(0, 0, shot.width, shot.height) - inside
    log(f"preview: {inside} painted pixels in the host's window, {outside} outside")
    check(outside == 0, "painted outside the host's window")
    host.stdin.write("close\n")
    host.stdin.close()
    check(host.wait(HANG) == 0, "preview_host failed")
    wait_status(saver, "the host's window destroyed")
    wine.end()


def case_screensaver(processes, scratch, path):
    """/s covers the screen; a nudge of the mouse leaves it, a clear move, a key or a click ends it."""
    x, wine = session(processes, scratch)
    x.run("xdotool", "mousemove", "400", "300")
    ends = (("a clear mouse move", lambda: x.run("xdotool", "mousemove", "600", "450")),
            ("a key", lambda: x.run("xdotool", "key", "space")),
            ("a click", lambda: x.run("xdotool", "click", "1")),
            ("a turn of the wheel", lambda: x.run("xdotool", "click", "5")))
    for what, end in ends:
        saver = wine.start(path, "/s")
        window = shown(x, saver)
        check(geometry(x, window) == (0, 0, *root_size(x)), f"/s window is at {geometry(x, window)}")
        time.sleep(SETTLE)
        x.run("xdotool", "mousemove", "402", "301")
        time.sleep(SETTLE / 2)
        check(saver.running(), f"a nudge of the mouse ended the screensaver: {saver.stderr()}")
        check_picture(x, f"/s before {what}")
        end()
        wait_status(saver, what)
        x.run("xdotool", "mousemove", "400", "300")
    wine.end()


def form_windows(x):
    return x.run("xdotool", "search", "--onlyvisible", "--name", "^Form1$", check_status=False).split()


def case_monitors(processes, scratch, path):
    """Two monitors of different sizes: /s covers each with a window and an animation of its own, centred
    on it, and the user coming back ends both; the program NAME.exe keeps its one window, on the monitor
    holding the pointer. Once with the primary monitor on the left, once on the right (where Windows
    puts the other at negative coordinates)."""
    x = two_monitor_server(processes)
    start_window_manager(processes, x)
    wine = Wine(processes, x, scratch)
    (first, first_area), (second, second_area) = MONITORS
    layouts = (("the primary on the left", [first_area, second_area]),
               ("the primary on the right", [(second_area[2], 0, *first_area[2:]), (0, 0, *second_area[2:])]))
    for (what, areas), (end, press) in zip(layouts, (("a key", ("key", "space")), ("the wheel", ("click", "4")))):
        # Wine reads the layout as its server starts.
        wine.end()
        # In one go: one output at a time may not fit the screen beside the other.
        x.run("xrandr", *(word for (name, _), (left, top, *_) in zip(MONITORS, areas)
                          for word in ("--output", name, "--pos", f"{left}x{top}")))

        def laid_out():
            listed = x.run("xrandr", "--listmonitors")
            return all(re.search(rf"{width}/\d+x{height}/\d+\+{left}\+{top} +{name}$", listed, re.MULTILINE)
                       for (name, _), (left, top, width, height) in zip(MONITORS, areas))

        poll(f"the monitors laid out with {what}", laid_out)
        x.run("xdotool", "mousemove", str(areas[0][0] + 100), str(areas[0][1] + 100))
        saver = wine.start(path, "/s")
        wanted = sorted(tuple(area) for area in areas)
        poll(f"/s windows over both monitors ({what})",
             lambda: sorted(geometry(x, w) for w in form_windows(x)) == wanted, timeout=HANG * 2)
        def painted(area):
            left, top, width, height = area
            return Shot(x).lit(left + width // 2 - 100, top + height // 2 - 100, left + width // 2 + 100,
                               top + height // 2 + 100)

        # Each monitor's window starts its animation on a thread of its own: on a busy machine one may
        # show its first frame seconds after the other.
        for area in areas:
            poll(f"the animation about the centre of the monitor at {area[0]},{area[1]} ({what})",
                 lambda: painted(area) > 500, timeout=HANG * 2)
        shot = Shot(x)
        for (left, top, width, height) in areas:
            corner = shot.lit(left, top, left + 16, top + 16)
            log(f"/s with {what}: {painted((left, top, width, height))} painted pixels about the centre of the "
                f"monitor at {left},{top}, {corner} in its corner")
            check(corner == 0, f"the corner of the monitor at {left},{top} is painted")
        x.run("xdotool", "mousemove", str(areas[0][0] + 102), str(areas[0][1] + 101))
        time.sleep(SETTLE / 2)
        check(saver.running(), f"a nudge of the mouse ended the screensaver: {saver.stderr()}")
        x.run("xdotool", *press)
        wait_status(saver, f"{end} with {what}")
        check(not form_windows(x), "a window of the screensaver is still there")

    program_path = os.path.splitext(path)[0] + ".exe"
    left, top, width, height = areas[1]
    x.run("xdotool", "mousemove", str(left + width // 2), str(top + height // 2))
    program = wine.start(program_path)
    window = shown(x, program)
    time.sleep(SETTLE)
    windows = form_windows(x)
    check(windows == [window] and geometry(x, window) == areas[1],
          f"the program's windows: {[geometry(x, w) for w in windows]}, not one over {areas[1]}")
    double_click(x, (left + width // 2, top + height // 2))
    wait_status(program, "double-click")
    wine.end()


def case_settings(processes, scratch, path):
    """/c, and no argument, show that there is nothing to set, and end with 0 once dismissed."""
    x, wine = session(processes, scratch)
    name = os.path.splitext(os.path.basename(path))[0]
    for args in (("/c",), ()):
        saver = wine.start(path, *args)
        box = shown(x, saver, f"^{name}$")
        x.run("xdotool", "windowfocus", "--sync", box, check_status=False)
        x.run("xdotool", "key", "Return")
        wait_status(saver, f"settings {' '.join(args) or '(no argument)'} dismissed")
    wine.end()


def case_fatal(processes, scratch, path):
    """A fatal error in a tick: the message on stderr and in a box titled with the name; status 1."""
    x, wine = session(processes, scratch)
    program = wine.start(path, "fatal")
    name = os.path.splitext(program.name)[0]
    message = f"{name}: invalid pen width 0"
    program.wait_line(lambda l: l == message, "the fatal message", timeout=HANG * 3)
    box = shown(x, program, f"^{name}$")
    check(program.running(), "ended without waiting for the message box")
    x.run("xdotool", "windowfocus", "--sync", box, check_status=False)
    x.run("xdotool", "key", "Return")
    wait_status(program, "message box dismissed", wanted=1)
    check(program.stderr() == [message], f"stderr {program.stderr()}")
    wine.end()


def main():
    if len(sys.argv) not in (3, 4) or sys.argv[3:] not in ([], ["corners-reached"]):
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    case, path = sys.argv[1:3]
    options = {"corners_reached": True} if sys.argv[3:] else {}
    run = globals().get(f"case_{case}")
    if not run:
        print(f"unknown case {case}", file=sys.stderr)
        return 2
    processes = Processes()
    scratch = tempfile.mkdtemp(prefix="wine_e2e.")
    try:
        run(processes, scratch, path, **options)
    except Failure as failure:
        print(f"FAIL: {failure}", flush=True)
        return 1
    finally:
        release_scratch(processes, scratch)
    print(f"PASS: {case} {os.path.basename(path)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
