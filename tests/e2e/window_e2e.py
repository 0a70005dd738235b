#!/usr/bin/env python3
"""End-to-end tests of a window program on a real X server.

usage: window_e2e.py CASE PROGRAM | --list

Every run starts an Xvfb of its own on a free display number (and, where the
case needs one, a window manager), so runs can go in parallel.

window_e2e.py --list prints each case and what it runs against, one a line,
for CMake to make a test of each.
"""

import copy
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from x_fixtures import (HANG, SCREEN, SETTLE, Failure, Processes, Program, ScreenDump, Shot, XServer, root_size,
                        check, check_kept, check_quiet_end, check_window_settings, clean_env, double_click,
                        end_by_double_click, find_untitled_class_window, find_window, free_display_number, geometry,
                        launch, log, pass_window_over, phases, poll, properties, report_tick_rate, screen_colour,
                        start_window_manager, wait_shown)


# ---- Cases ------------------------------------------------------------------

def case_basic(processes, path):
    """Maps as Form1 over the whole screen, draws, reports its rate, ends on a double-click."""
    x, program, window = launch(processes, path, stats=True)
    check_window_settings(x, window, program.name)
    time.sleep(SETTLE)
    shot = Shot(x)
    painted = shot.lit(0, 0, shot.width, shot.height)
    log(f"{painted} painted pixels after {SETTLE} s")
    check(painted > 100, "the picture is black")
    program.wait_stats(2)
    report_tick_rate(program)
    end_by_double_click(x, program)
    check(all("ticks/s" in l for l in program.stderr()), f"unexpected stderr: {program.stderr()}")


def case_picture(processes, path):
    """After a second, colour around the centre and black corners."""
    x, program, _ = launch(processes, path)
    time.sleep(SETTLE)
    shot = Shot(x)
    w, h = shot.width, shot.height
    centre = shot.lit(w // 2 - 100, h // 2 - 100, w // 2 + 100, h // 2 + 100)
    log(f"{centre} painted pixels within 100 of the centre")
    check(centre > 1000, "little or nothing painted around the centre")
    corner = 16
    for left, top in ((0, 0), (w - corner, 0), (0, h - corner), (w - corner, h - corner)):
        check(shot.lit(left, top, left + corner, top + corner) == 0, f"corner at {left},{top} is not black")
    end_by_double_click(x, program)


def case_window_manager(processes, path):
    """Under a window manager: still the whole screen, full-screen state, no decorations."""
    x, program, window = launch(processes, path, window_manager=True)

    def managed_full_screen():
        props = properties(x, window)
        return props if "_NET_WM_STATE_FULLSCREEN" in props and "_NET_FRAME_EXTENTS" in props else None

    props = poll("the full-screen state", managed_full_screen)
    check_window_settings(x, window, program.name)
    extents = next(l for l in props.splitlines() if l.startswith("_NET_FRAME_EXTENTS"))
    check(extents.endswith("= 0, 0, 0, 0"), f"decorated: {extents}")
    # The first click also gives the focus; it still counts.
    end_by_double_click(x, program)


def case_close(processes, path):
    """The window manager's close (openbox's Alt+F4) ends the program, status 0."""
    x, program, window = launch(processes, path, window_manager=True)
    # openbox closes the window it holds active, which it names only once it
    # manages the window: on a busy machine, some time after it shows.
    poll("openbox to make the window active",
         lambda: x.run("xdotool", "getactivewindow", check_status=False).strip() == window)
    x.run("xdotool", "key", "alt+F4")
    status, took = program.wait_exit()
    log(f"close: status {status} after {took:.3f} s")
    check(status == 0, f"close: exit status {status}")


def case_sigterm(processes, path):
    """SIGTERM and SIGINT end the program as a close does, and then by the signal itself."""
    for sent in (signal.SIGTERM, signal.SIGINT):
        x, program, _ = launch(processes, path)
        time.sleep(0.3)
        program.process.send_signal(sent)
        check_quiet_end(program, sent.name, sent)


def end_on_frozen_server(server, program, what):
    """The display server stopped (SIGSTOP) under a drawing program: SIGTERM still ends it, by that signal, however
    the server keeps its requests waiting; the server resumed afterwards."""
    # A frame's worth of requests in flight, so that some wait on the server.
    time.sleep(SETTLE)
    server.send_signal(signal.SIGSTOP)
    try:
        time.sleep(0.3)
        check(program.running(), f"{what}: ended when the server stopped: {program.stderr()}")
        program.process.send_signal(signal.SIGTERM)
        status, took = program.wait_exit(HANG * 2)
        log(f"{what}: SIGTERM with the server stopped: status {status} after {took:.3f} s")
        check(status == -signal.SIGTERM, f"{what}: exit status {status}, not killed by SIGTERM")
    finally:
        server.send_signal(signal.SIGCONT)


def case_frozen_server(processes, path):
    """SIGTERM ends the program in bounded time while its X server, or its Wayland compositor, is stopped."""
    x, program, _ = launch(processes, path)
    end_on_frozen_server(x.process, program, "X")
    x = XServer(processes)
    weston = Weston(processes, x)
    program = Program(processes, path, weston.env)
    poll("the picture on the compositor's output",
         lambda: check(program.running(), f"ended on Wayland: {program.stderr()}") or
         Shot(x, weston.output).lit(0, 0, *WESTON_OUTPUT) > 100)
    end_on_frozen_server(weston.process, program, "Wayland")


def case_closed_stderr(processes, path):
    """Started with stderr closed and ARMS_STATS=1: the stats lines go nowhere,
    never into the display connection, and SIGTERM still ends the program."""
    x = XServer(processes)
    process = processes.start([path], env=dict(x.env, ARMS_STATS="1"), stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, preexec_fn=lambda: os.close(2))

    def shown():
        check(process.poll() is None, f"ended with status {process.returncode} before its window showed")
        return find_window(x, timeout=0)

    poll("the window to show", shown)
    time.sleep(2 * SETTLE)  # two stats lines' worth
    check(process.poll() is None, f"ended by itself with status {process.returncode}")
    process.send_signal(signal.SIGTERM)
    start = time.monotonic()
    try:
        status = process.wait(HANG)
    except subprocess.TimeoutExpired:
        raise Failure("SIGTERM did not end it: its stats went into the display connection")
    log(f"SIGTERM: status {status} after {time.monotonic() - start:.3f} s")
    check(status == -signal.SIGTERM, f"exit status {status}, not killed by SIGTERM")


def case_refusals(processes, path):
    """No display to be had: one line on stderr naming it, status 1, at once."""
    x = XServer(processes)
    unused = free_display_number()
    no_runtime_folder = {k: v for k, v in clean_env(SDL_VIDEODRIVER="wayland").items() if k != "XDG_RUNTIME_DIR"}
    empty_folder = tempfile.TemporaryDirectory()
    table = [
        ("no DISPLAY", clean_env(), "DISPLAY is not set"),
        ("a DISPLAY without a server", clean_env(DISPLAY=f":{unused}"), f'":{unused}"'),
        ("the offscreen driver", dict(x.env, SDL_VIDEODRIVER="offscreen"), "offscreen"),
        ("the dummy driver", dict(x.env, SDL_VIDEODRIVER="dummy"), "dummy"),
        # libwayland has a line of its own to say about the missing folder.
        ("Wayland asked for, no XDG_RUNTIME_DIR", no_runtime_folder, 'Wayland display "wayland-0"'),
        ("Wayland asked for, no compositor", clean_env(SDL_VIDEODRIVER="wayland", XDG_RUNTIME_DIR=empty_folder.name,
                                                      WAYLAND_DISPLAY="wayland-5"), 'Wayland display "wayland-5"'),
    ]
    # Too few file descriptors for the display connection: said so, not that
    # SDL's driver is not available.
    table = [(what, env, named, None) for what, env, named in table]
    table.append(("five file descriptors at most", x.env, "too few file descriptors (the limit is 5)", 5))
    for what, env, named, files in table:
        program = Program(processes, path, env, files=files)
        status, took = program.wait_exit()
        lines = program.stderr()
        log(f"{what}: status {status} after {took:.3f} s: {lines}")
        check(status == 1, f"{what}: exit status {status}")
        check(len(lines) == 1, f"{what}: stderr is not one line: {lines}")
        check(lines[0].startswith(program.name + ": ") and named in lines[0], f"{what}: {lines[0]!r} lacks {named!r}")


def case_server_killed(processes, path):
    """The X server dies under the program: it ends by itself, status 1, no core."""
    x, program, _ = launch(processes, path)
    time.sleep(0.3)
    x.end()
    status, took = program.wait_exit()
    lines = program.stderr()
    log(f"server killed: status {status} after {took:.3f} s: {lines}")
    check(status == 1, f"exit status {status} (negative: killed by that signal)")
    check(len(lines) == 1 and "lost the connection" in lines[0], f"stderr: {lines}")


def own_number_server(processes):
    """An Xvfb on a number from 10100 on, where no other test's server goes; the next one when another run of
    this test took it first."""
    for _ in range(20):
        try:
            return XServer(processes, number=free_display_number(10100))
        except Failure:
            continue
    raise Failure("no Xvfb started on a number of its own")


def case_server_lost_starting(processes, path):
    """The X server ends at some moment of the program's start: one line, status 1, no hang."""
    # Connecting, setting up the window and showing it take some 5-40 ms.
    for delay in (0.0, 0.005, 0.01, 0.015, 0.02, 0.025, 0.03, 0.04, 0.06):
        # A number the other tests' servers never take (they take the lowest
        # free, or look for one without a server from 10000): the program,
        # still starting, must find no server there once this one is gone.
        x = own_number_server(processes)
        program = Program(processes, path, x.env)
        time.sleep(delay)
        x.end()
        status, took = program.wait_exit()
        lines = program.stderr()
        log(f"server killed {delay * 1000:.0f} ms after the start: status {status} after {took:.3f} s: {lines}")
        check(status == 1, f"{delay * 1000:.0f} ms: exit status {status}")
        check(len(lines) == 1 and lines[0].startswith(program.name + ": "),
              f"{delay * 1000:.0f} ms: stderr is not one line of the program's: {lines}")


# The steady probe's colour.
PROBE_COLOUR = (255, 200, 100)


def check_steady_bar(processes, path, depth, slack, server_options, what):
    """The steady probe on a screen of DEPTH bits: its bar within SLACK of its colour, the corner
    black, and a double-click ending it quietly."""
    w, h = SCREEN
    # Right of the centre, on the bar; and a corner, off it.
    on_bar, off_bar = (w // 2 + w // 10, h // 2), (8, 8)
    x = XServer(processes, ("Xvfb", "-screen", "0", f"{w}x{h}x{depth}", *server_options))
    program = Program(processes, path, x.env, ["steady"])
    wait_shown(x, program)
    poll(f"the bar at {what}", lambda: screen_colour(x, on_bar) != (0, 0, 0))
    colour, corner = screen_colour(x, on_bar), screen_colour(x, off_bar)
    log(f"{what}: {colour} on the bar, {corner} in the corner")
    check(all(abs(a - b) <= slack for a, b in zip(colour, PROBE_COLOUR)),
          f"{what}: the bar is {colour}, not {PROBE_COLOUR}")
    check(corner == (0, 0, 0), f"{what}: the corner is {corner}")
    double_click(x)
    check_quiet_end(program, f"{what}: double-click")
    x.end()


def case_depths(processes, path):
    """Screens of 15, 16, 24 and 30 bits show the probe's bar in its colour; an 8-bit one is refused in one line."""
    w, h = SCREEN
    # A channel of 5 or 6 bits is within 255 / 31 / 2 of the level.
    for depth, slack in ((15, 5), (16, 5), (24, 0), (30, 1)):
        check_steady_bar(processes, path, depth, slack, [], f"{depth} bits")
    # A lent window of 10 bits a channel, which SDL has no surface for either.
    x = XServer(processes, ("Xvfb", "-screen", "0", f"{w}x{h}x30"))
    lent = HostWindow(processes, x)
    program = Program(processes, path, dict(x.env, XSCREENSAVER_WINDOW=lent.id), ["steady"])
    lw, lh = HOST_SIZE

    def lent_bar_shown():
        check(program.running(), f"ended on a lent window of 30 bits: {program.stderr()}")
        return screen_colour(x, (lw // 2 + lw // 10, lh // 2)) == PROBE_COLOUR

    poll("the bar in the lent window at 30 bits", lent_bar_shown)
    program.process.send_signal(signal.SIGTERM)
    check_quiet_end(program, "30 bits, lent window: SIGTERM", signal.SIGTERM)
    x.end()
    x = XServer(processes, ("Xvfb", "-screen", "0", f"{w}x{h}x8"))
    program = Program(processes, path, x.env, ["steady"])
    status, took = program.wait_exit()
    lines = program.stderr()
    log(f"8 bits: status {status} after {took:.3f} s: {lines}")
    check(status == 1, f"8 bits: exit status {status}")
    check(len(lines) == 1 and lines[0].startswith(program.name + ": ") and "8-bit" in lines[0],
          f"8 bits: stderr is not one line naming the depth: {lines}")


def sweep_shown_whole(processes, path, depth, server_options, what):
    """The sweep probe on a screen of DEPTH bits, once its arms stand still: the screen, which must show the
    same as after the whole picture is sent again."""
    w, h = SCREEN
    x = XServer(processes, ("Xvfb", "-screen", "0", f"{w}x{h}x{depth}", *server_options))
    program = Program(processes, path, dict(x.env, ARMS_STATS="1"), ["sweep"])
    wait_shown(x, program)
    # Its arms stop at phase 1500; a tenth of a second later every frame is the same.
    poll(f"{what}: the arms to stop", lambda: program.stats() and phases(program)[-1] > 1600, timeout=HANG * 2)
    sent = ScreenDump(x)
    lit = sent.lit()
    log(f"{what}: {lit} of {w * h} pixels lit")
    check(500 < lit < w * h // 4, f"{what}: {lit} pixels lit, not the thin arms")
    # A window over the whole screen, then gone: the program sends all of it.
    pass_window_over(processes, x, f"{w}x{h}+0+0")
    differing = []

    def resent_same():
        differing.append(ScreenDump(x).differing(sent))
        return differing[-1] == 0

    try:
        poll(f"{what}: the picture sent again", resent_same)
    except Failure:
        raise Failure(f"{what}: {differing[-1]} pixels differ from the picture sent whole")
    end_by_double_click(x, program)
    x.end()
    return sent


def case_sweep(processes, path):
    """Thin arms that turn and change colour reach the screen whole, every changed pixel sent: in 24 and 16
    bits, in shared memory under a clip and without shared memory a rectangle at a time, the same picture
    either way (it depends on the phase alone once the arms stop)."""
    for depth in (24, 16):
        clipped = sweep_shown_whole(processes, path, depth, [], f"{depth} bits")
        each = sweep_shown_whole(processes, path, depth, ["-extension", "MIT-SHM"],
                                 f"{depth} bits without shared memory")
        differing = clipped.differing(each)
        check(differing == 0, f"{depth} bits: {differing} pixels differ with shared memory and without")


def case_focus(processes, path):
    """Focus to another program and back: the picture and the phase go on."""
    x, program, window = launch(processes, path, window_manager=True, stats=True)
    time.sleep(SETTLE)
    before = Shot(x)
    processes.start(["xclock", "-geometry", "200x200+100+100"], env=x.env,
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    clock = find_window(x, "^xclock$")
    # The focus and the top of the stack, as a click on the other window would
    # give them (a full-screen window is above it, so the test hands them over).
    for target in (clock, window):
        x.run("xdotool", "windowraise", target, "windowfocus", "--sync", target)
        check(x.run("xdotool", "getwindowfocus").strip() == target, f"focus did not go to {target}")
        time.sleep(0.4)
    check(program.running(), "ended on the focus switch")
    after = Shot(x)
    check_kept(before, after, "focus away and back")
    program.wait_stats(3)
    seen = phases(program)
    log(f"phases once a second: {seen}")
    check(all(a < b for a, b in zip(seen, seen[1:])), "the phase went back")
    end_by_double_click(x, program)


def case_no_shared_memory(processes, path):
    """A server without shared memory, as a remote display is: the picture comes all the same, in 24 and 16 bits, and nothing is said about it."""
    for depth, slack in ((24, 0), (16, 5)):
        check_steady_bar(processes, path, depth, slack, ["-extension", "MIT-SHM"],
                         f"{depth} bits without shared memory")


def case_expose(processes, path):
    """A window passing over the picture: once gone, the picture is back whole."""
    x, program, _ = launch(processes, path)
    time.sleep(SETTLE)
    before = Shot(x)
    w, h = SCREEN
    pass_window_over(processes, x, f"400x300+{w // 2 - 200}+{h // 2 - 150}")
    time.sleep(0.3)
    after = Shot(x)
    check_kept(before, after, "covered and uncovered")
    end_by_double_click(x, program)


def case_motion_flood(processes, path):
    """Seconds of mouse motion and single clicks: still running, ticking; ends on a real double-click."""
    x, program, _ = launch(processes, path, stats=True)
    moves = []
    for i in range(200):
        moves += ["mousemove", str(100 + (i * 37) % 1000), str(100 + (i * 53) % 500)]
    end = time.monotonic() + 4
    clicks = 0
    last_click = 0.0
    while time.monotonic() < end:
        x.run("xdotool", *moves)
        # Single clicks, far apart in time and place: never a double-click.
        if time.monotonic() - last_click > 0.8:
            x.run("xdotool", "mousemove", str(200 + 400 * (clicks % 2)), "300", "click", "1")
            last_click = time.monotonic()
            clicks += 1
        check(program.running(), f"ended during the flood, after {clicks} single clicks")
    log(f"{clicks} single clicks during the flood")
    report_tick_rate(program)
    end_by_double_click(x, program)


def case_resize(processes, path):
    """The screen shrinks and grows back: the window follows, keeping the picture where it overlaps."""
    x, program, window = launch(processes, path, window_manager=True)
    time.sleep(SETTLE)
    before = Shot(x)
    small = (1024, 600)
    # Xvfb has a single mode: the output goes off while the screen changes size.
    x.run("xrandr", "--output", "screen", "--off", check_status=False)
    x.run("xrandr", "--fb", f"{small[0]}x{small[1]}", check_status=False)
    poll("the window at the smaller size", lambda: geometry(x, window)[2:] == small)
    time.sleep(0.3)
    check(program.running(), "ended when the screen shrank")
    shrunk = Shot(x)
    check_kept(before, shrunk, "shrunk")
    x.run("xrandr", "--fb", f"{SCREEN[0]}x{SCREEN[1]}", check_status=False)
    x.run("xrandr", "--output", "screen", "--auto", check_status=False)
    poll("the window at the full size again", lambda: geometry(x, window)[2:] == SCREEN)
    time.sleep(0.3)
    check(program.running(), "ended when the screen grew")
    check_kept(shrunk, Shot(x), "grown back")
    end_by_double_click(x, program)


def case_long_tick(processes, path):
    """A double-click during a long tick ends the program after that tick, with no further tick."""
    x, program, _ = launch(processes, path, args=["slow"])
    program.wait_line(lambda l: l == "tick 2", "the second tick", timeout=HANG * 2)
    double_click(x)
    status, took = program.wait_exit()
    lines = program.stderr()
    log(f"double-click in a long tick: status {status} after {took:.3f} s: {lines}")
    check(status == 0, f"exit status {status}")
    check(lines == ["tick 1", "tick 2"], f"ticks: {lines}")


def pause_reports(program):
    """(pause in ms, ticks in the 100 ms after it) for each pause arms_probe count reported."""
    reports = []
    for line in program.stderr():
        if line.startswith("pause "):
            words = line.split()
            reports.append((int(words[1]), int(words[4])))
    return reports


def case_no_burst(processes, path):
    """After a tick of 300 ms and after 300 ms stopped (SIGSTOP), ticks go on at the timer's rate: none made up."""
    x, program, _ = launch(processes, path, args=["count"])
    poll("the report after the long tick", lambda: len(pause_reports(program)) >= 1, timeout=HANG * 2)
    program.process.send_signal(signal.SIGSTOP)
    time.sleep(0.3)
    program.process.send_signal(signal.SIGCONT)
    poll("the report after the stop", lambda: len(pause_reports(program)) >= 2)
    reports = pause_reports(program)
    log(f"pauses and the ticks of the 100 ms after each: {reports}")
    for pause, ticks in reports:
        check(pause >= 250, f"a pause of {pause} ms reported, shorter than any made")
        # A 1 ms timer gives at most 100 in 100 ms, and the one due at once.
        check(ticks <= 105, f"{ticks} ticks in the 100 ms after a pause of {pause} ms: missed ticks made up")
    end_by_double_click(x, program)


def case_focus_activations(processes, path):
    """Focus to another program and back, again and again: one activation only, and ticking on."""
    x, program, window = launch(processes, path, window_manager=True, args=["count"])
    program.wait_line(lambda l: l == "activation 1", "the activation")
    processes.start(["xclock", "-geometry", "200x200+100+100"], env=x.env,
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    clock = find_window(x, "^xclock$")
    for _ in range(3):
        for target in (clock, window):
            x.run("xdotool", "windowraise", target, "windowfocus", "--sync", target)
            check(x.run("xdotool", "getwindowfocus").strip() == target, f"focus did not go to {target}")
            time.sleep(0.2)
    check(program.running(), "ended on the focus switches")
    activations = [l for l in program.stderr() if l.startswith("activation")]
    log(f"after three switches away and back: {activations}")
    check(activations == ["activation 1"], f"activations: {activations}")
    end_by_double_click(x, program)


def case_fatal(processes, path):
    """A fatal error in a tick: the message on stderr and in a box; status 1 once the box goes."""
    def dismiss(x, box, program):
        x.run("xdotool", "windowfocus", "--sync", box)
        x.run("xdotool", "key", "Return")

    def terminate(x, box, program):
        program.process.send_signal(signal.SIGTERM)

    for what, end_box in (("box dismissed", dismiss), ("SIGTERM while the box shows", terminate)):
        x, program, _ = launch(processes, path, args=["fatal"])
        message = program.name + ": invalid pen width 0"
        program.wait_line(lambda l: l == message, "the fatal message", timeout=HANG * 2)
        box = find_untitled_class_window(x, program.name)
        check(program.running(), "ended without waiting for the message box")
        end_box(x, box, program)
        status, took = program.wait_exit()
        lines = program.stderr()
        log(f"fatal error, {what}: status {status} {took:.3f} s later: {lines}")
        check(status == 1, f"{what}: exit status {status}")
        check(lines == [message], f"{what}: stderr {lines}")
        x.end()


def start_helper(processes, x, variable, *args):
    """The test program the environment variable names, started on x, and the first line it prints."""
    helper = os.environ.get(variable)
    check(helper and os.access(helper, os.X_OK), f"{variable} does not name a program")
    process = processes.start([helper, *args], env=x.env, stdout=subprocess.PIPE, text=True)
    ready, _, _ = select.select([process.stdout], [], [], HANG)
    check(ready, f"{os.path.basename(helper)} said nothing")
    return process, process.stdout.readline().strip()


def case_window_manager_deaf(processes, path):
    """A window manager that never shows the window: SIGTERM still ends the wait; else one line, status 1."""
    x = XServer(processes)
    _, said = start_helper(processes, x, "ARMS_DEAF_WINDOW_MANAGER")
    check(said == "ready", f"the deaf window manager said {said!r}")
    program = Program(processes, path, x.env)
    time.sleep(SETTLE)
    check(program.running(), f"ended before being told: {program.stderr()}")
    program.process.send_signal(signal.SIGTERM)
    check_quiet_end(program, "SIGTERM while waiting for the window to show", signal.SIGTERM)
    program = Program(processes, path, x.env)
    status, took = program.wait_exit(HANG * 2)
    lines = program.stderr()
    log(f"never shown: status {status} after {took:.3f} s: {lines}")
    check(status == 1, f"exit status {status}")
    check(len(lines) == 1 and "does not show the window" in lines[0], f"stderr: {lines}")


def case_window_manager_starting(processes, path):
    """Started while openbox starts, which may lose the first map request: still shown, managed and ticking."""
    # Openbox loses requests made some 20 ms into its start; the delays
    # bracket that moment.
    for delay in (0.0, 0.02, 0.02, 0.05):
        x = XServer(processes)
        round_processes = Processes()
        round_processes.start(["openbox"], env=x.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(delay)
        start = time.monotonic()
        program = Program(round_processes, path, dict(x.env, ARMS_STATS="1"))
        try:
            window = wait_shown(x, program)
            shown_after = time.monotonic() - start
            # Ticking: the first report comes after a second of them.
            program.wait_stats(1, timeout=HANG)
            poll("openbox to manage the window",
                 lambda: "window state: Normal" in x.run("xprop", "-id", window, "WM_STATE", check_status=False))
            log(f"openbox started {delay:.2f} s before: shown after {shown_after:.3f} s, "
                f"ticking after {time.monotonic() - start:.3f} s")
            check(geometry(x, window) == (0, 0, *SCREEN), f"window is at {geometry(x, window)}")
        finally:
            round_processes.end_all()
        x.end()


# ---- Wayland ------------------------------------------------------------------

# The compositor's output, a window on the Xvfb of a size of its own.
WESTON_OUTPUT = (1024, 640)


class Weston:
    """Weston nested in an X server (its x11 backend) as the only display the program gets: no DISPLAY, no
    XWayland. Its headless backend has no seat, which SDL's Wayland driver does not survive."""

    def __init__(self, processes, x=None):
        """On x; headless (no output, no seat) without."""
        check(shutil.which("weston"), "missing weston (./build.sh test installs it)")
        self.runtime = tempfile.TemporaryDirectory()
        os.chmod(self.runtime.name, 0o700)
        socket = "arms-wayland"
        backend = "x11" if x else "headless"
        self.process = processes.start(
            ["weston", f"--backend={backend}-backend.so", "--use-pixman", "--no-config", "--idle-time=0",
             f"--socket={socket}", f"--width={WESTON_OUTPUT[0]}", f"--height={WESTON_OUTPUT[1]}"],
            env=dict(x.env if x else clean_env(), XDG_RUNTIME_DIR=self.runtime.name),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def output_window():
            for line in x.run("xwininfo", "-root", "-children").splitlines():
                if '"Weston Compositor' in line:
                    return line.split()[0]
            return None

        def up():
            check(self.process.poll() is None, "weston ended as it started")
            return os.path.exists(os.path.join(self.runtime.name, socket)) and (output_window() if x else "none")

        self.output = poll("weston's output", up, timeout=HANG * 2)
        # The libraries SDL loads for Wayland keep allocations of theirs to the
        # end and are unloaded before the leak check, which can then name no
        # library to pass them by: no leak check there.
        sanitizer = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))
        self.env = clean_env(XDG_RUNTIME_DIR=self.runtime.name, WAYLAND_DISPLAY=socket, ASAN_OPTIONS=sanitizer)


def case_wayland(processes, path):
    """On Wayland alone: full screen on the output, drawing frame after frame, no notes of the libraries; the
    double-click ends it, status 0; the compositor ending ends it with one line, status 1."""
    x = XServer(processes)
    weston = Weston(processes, x)
    w, h = WESTON_OUTPUT
    # Only an X display can lend a window: here the variable is nothing.
    env = dict(weston.env, ARMS_STATS="1", XSCREENSAVER_WINDOW="0x1234")
    # The compositor draws the pointer into its output: away from the corners
    # (it follows only motion that starts inside its window).
    x.run("xdotool", "mousemove", "100", "100", "sleep", "0.2", "mousemove", str(w // 2), str(h * 3 // 4))
    program = Program(processes, path, env)

    def drawn():
        """The picture about the centre, and the desktop (its panel along the top, its grey background) gone."""
        check(program.running(), f"{program.name} ended on Wayland: {program.stderr()}")
        shot = Shot(x, weston.output)
        return shot.lit(0, 0, w, 32) == 0 and shot.lit(w // 2 - 100, h // 2 - 100, w // 2 + 100, h // 2 + 100) > 1000

    poll("the picture on the compositor's output", drawn)
    time.sleep(SETTLE)
    shot = Shot(x, weston.output)
    check((shot.width, shot.height) == WESTON_OUTPUT, f"weston's output is {shot.width}x{shot.height}")
    # Over the desktop's panel along the top and its background: full screen.
    panel = shot.lit(0, 0, w, 32)
    corners = [shot.lit(left, top, left + 16, top + 16) for left, top in ((0, 0), (w - 16, 0), (0, h - 16),
                                                                          (w - 16, h - 16))]
    log(f"nested output: {shot.lit(0, 0, w, h)} painted pixels, {panel} along the top, corners {corners}")
    check(panel == 0 and corners == [0, 0, 0, 0], "the desktop shows around the window: not full screen")
    # Frames go on reaching the output: the compositor gives every buffer
    # back, and the program hears of it. More changes than the pointer, which
    # the program hides after a rest.
    def moved_on():
        now = Shot(x, weston.output).mask
        return sum(a != b for a, b in zip(now, shot.mask)) > 32 * 32

    poll("the picture on the output to move on", moved_on)
    program.wait_stats(2)
    report_tick_rate(program)
    check(all("ticks/s" in l for l in program.stderr()), f"unexpected stderr: {program.stderr()}")
    double_click(x, (w // 3, h // 3))
    status, took = program.wait_exit()
    log(f"double-click: status {status} after {took:.3f} s")
    check(status == 0, f"double-click: exit status {status}")

    program = Program(processes, path, weston.env)
    poll("the picture again", drawn)
    weston.process.terminate()
    status, took = program.wait_exit()
    lines = program.stderr()
    log(f"compositor ended: status {status} after {took:.3f} s: {lines}")
    check(status == 1, f"compositor ended: exit status {status}")
    check(lines == [f'{program.name}: lost the connection to the Wayland display "arms-wayland"'],
          f"compositor ended: stderr {lines}")


def case_wayland_refusals(processes, path):
    """A compositor SDL's Wayland driver cannot start on (no seat), or one that stops answering and ends as the
    program starts: one line naming it, status 1, no crash."""
    headless = Weston(processes)
    frozen = Weston(processes)
    frozen.process.send_signal(signal.SIGSTOP)

    def end_frozen(program):
        time.sleep(0.3)
        check(program.running(), f"ended while the compositor was stopped: {program.stderr()}")
        frozen.process.kill()

    table = [
        ("headless, no seat", headless.env, None, "no seat"),
        ("stopped, then ended", frozen.env, end_frozen, 'Wayland display "arms-wayland"'),
    ]
    for what, env, meanwhile, named in table:
        program = Program(processes, path, env)
        if meanwhile:
            meanwhile(program)
        status, took = program.wait_exit()
        lines = program.stderr()
        log(f"{what}: status {status} after {took:.3f} s: {lines}")
        check(status == 1, f"{what}: exit status {status} (negative: killed by that signal)")
        check(len(lines) == 1 and lines[0].startswith(program.name + ": ") and named in lines[0],
              f"{what}: stderr is not one line naming {named!r}: {lines}")


def case_wayland_damage(processes, path):
    """On Wayland, each commit names all that changed: once the sweep probe's arms stop, the last frame that
    changes anything recolours every pixel of them, and the damage of that commit (read off the protocol,
    WAYLAND_DEBUG=1) covers every pixel the output then shows lit. The compositor repaints more than the damage,
    so no screenshot alone would tell."""
    x = XServer(processes)
    weston = Weston(processes, x)
    w, h = WESTON_OUTPUT
    # The pointer off the compositor's output, which would draw it in.
    x.run("xdotool", "mousemove", str(SCREEN[0] - 1), str(SCREEN[1] - 1))
    program = Program(processes, path, dict(weston.env, ARMS_STATS="1", WAYLAND_DEBUG="1"), ["sweep"])
    started = time.monotonic()
    poll("the arms to stop", lambda: check(program.running(), f"ended: {program.stderr()[-3:]}") or
         (program.stats() and phases(program)[-1] > 1600), timeout=HANG * 4)
    # The program's pointer, which the compositor draws where it last saw the
    # mouse, is hidden after 3 s at rest.
    time.sleep(max(0.5, started + 4 - time.monotonic()))
    shot = Shot(x, weston.output)
    commits, damage = {}, {}
    for line in program.stderr():
        if " -> wl_surface@" not in line:
            continue
        surface, request = line.split(" -> wl_surface@", 1)[1].split(".", 1)
        if request.startswith(("damage_buffer(", "damage(")):
            damage.setdefault(surface, []).append(tuple(int(v) for v in request.split("(", 1)[1].rstrip(")").split(",")))
        elif request.startswith("commit("):
            if damage.get(surface):
                commits.setdefault(surface, []).append(damage[surface])
            damage[surface] = []
    check(commits, "no commit with damage in the protocol log")
    # The program's surface is the one that commits most; the pointer's has a few.
    frames = max(commits.values(), key=len)
    last = frames[-1]
    covered = bytearray(w * h)
    for left, top, width, height in last:
        for y in range(max(top, 0), min(top + height, h)):
            covered[y * w + max(left, 0):y * w + min(left + width, w)] = b"\1" * (min(left + width, w) - max(left, 0))
    lit = [i for i, v in enumerate(shot.mask) if v]
    missed = [i for i in lit if not covered[i]]
    log(f"{len(frames)} commits with damage; the last names {len(last)} rectangles; {len(lit)} pixels lit, "
        f"{len(missed)} of them outside its damage")
    check(len(lit) > 500, f"only {len(lit)} pixels lit: not the sweep's arms")
    check(not missed, f"{len(missed)} lit pixels outside the last commit's damage, the first at "
                      f"{missed[0] % w},{missed[0] // w}" if missed else "")
    double_click(x, (w // 3, h // 3))
    program.wait_exit()


def case_wayland_colour(processes, path):
    """On Wayland alone the probe's bar shows in its colour, where the raster has it."""
    x = XServer(processes)
    weston = Weston(processes, x)
    w, h = WESTON_OUTPUT
    program = Program(processes, path, weston.env, ["steady"])
    on_bar = (w // 2 + w // 10, h // 2)

    def shown():
        check(program.running(), f"{program.name} ended on Wayland: {program.stderr()}")
        return screen_colour(x, on_bar) == PROBE_COLOUR

    poll(f"the bar in {PROBE_COLOUR} on the compositor's output", shown)
    above = screen_colour(x, (on_bar[0], on_bar[1] - 20))
    log(f"on the bar {screen_colour(x, on_bar)}, above it {above}")
    check(above == (0, 0, 0), f"above the bar: {above}")
    double_click(x, (w // 3, h // 3))
    check_quiet_end(program, "double-click")


# ---- Two monitors -------------------------------------------------------------

DUMMY_DRIVER = "/usr/lib/xorg/modules/drivers/dummy_drv.so"
# Fenced in: no input devices from udev (the machine's real keyboard and
# mouse), no GPUs besides the dummy.
DUMMY_CONFIG = """
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "AutoAddGPU" "false"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 65536
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  DefaultDepth 24
EndSection
"""
# The outputs side by side, of different sizes: (x, y, width, height).
MONITORS = [("DUMMY0", (0, 0, 1024, 768)), ("DUMMY1", (1024, 0, 800, 600))]


def two_monitor_server(processes):
    """An Xorg on the dummy video driver with the outputs of MONITORS; Xvfb has only one."""
    check(os.geteuid() == 0, "the two-monitor server (Xorg) needs root")
    check(shutil.which("Xorg") and os.path.exists(DUMMY_DRIVER),
          "missing Xorg or its dummy driver (./build.sh test installs them)")
    folder = tempfile.TemporaryDirectory()
    config = os.path.join(folder.name, "dummy.conf")
    with open(config, "w") as file:
        file.write(DUMMY_CONFIG)
    # Its own configuration folder (empty), not the machine's xorg.conf.d.
    config_folder = os.path.join(folder.name, "xorg.conf.d")
    os.mkdir(config_folder)
    log_file = os.path.join(folder.name, "Xorg.log")
    # A seat other than seat0 has no virtual terminals: the server opens no
    # console and takes none; it keeps the test's terminal too (-keeptty).
    x = XServer(processes, ("Xorg", "-config", config, "-configdir", config_folder, "-logfile", log_file,
                            "-seat", "seat1", "-keeptty", "-novtswitch"))
    x.folder = folder
    with open(log_file) as file:
        server_log = file.read()
    check("using VT" not in server_log, "Xorg took a virtual terminal")
    check('Option "AutoAddDevices" "false"' in server_log, "Xorg did not take its own configuration")
    for name, (left, top, width, height) in MONITORS:
        mode = f"{width}x{height}"
        x.run("xrandr", "--addmode", name, mode, check_status=False)
        x.run("xrandr", "--output", name, "--mode", mode, "--pos", f"{left}x{top}")
    listed = x.run("xrandr", "--listmonitors")
    check(listed.startswith(f"Monitors: {len(MONITORS)}"), f"the outputs did not come up: {listed}")
    return x


def case_monitors(processes, path):
    """Two monitors: the window covers the one holding the pointer, the other stays black; also under openbox."""
    x = two_monitor_server(processes)
    for managed in (False, True):
        if managed:
            start_window_manager(processes, x)
        for name, (left, top, width, height) in MONITORS:
            pointer = (left + width // 2, top + height // 3)
            x.run("xdotool", "mousemove", str(pointer[0]), str(pointer[1]))
            program = Program(processes, path, x.env)
            window = wait_shown(x, program)
            rect = (left, top, width, height)
            poll(f"the window over {name} {rect}", lambda: geometry(x, window) == rect)
            time.sleep(SETTLE)
            shot = Shot(x)
            inside = shot.lit(left, top, left + width, top + height)
            centre = shot.lit(left + width // 2 - 100, top + height // 2 - 100,
                              left + width // 2 + 100, top + height // 2 + 100)
            outside = shot.lit(0, 0, shot.width, shot.height) - inside
            log(f"pointer on {name}{' under openbox' if managed else ''}: window {geometry(x, window)}, "
                f"{inside} painted pixels on it ({centre} about its centre), {outside} elsewhere")
            check(centre > 500, f"little or nothing painted about the centre of {name}")
            check(outside == 0, f"{outside} pixels painted off {name}")
            double_click(x, pointer)
            check_quiet_end(program, "double-click")


# ---- A window lent by a screensaver host ------------------------------------

# The colour arms_host_window shows where nothing has been drawn.
HOST_BACKGROUND = "#010203"
HOST_SIZE = (640, 400)


class HostWindow:
    """A plain X window of arms_host_window's, as a screensaver host lends one."""

    def __init__(self, processes, x, size=HOST_SIZE, hold_buttons=False, virtual_root=False):
        self.process, self.id = start_helper(processes, x, "ARMS_HOST_WINDOW", str(size[0]), str(size[1]),
                                             *(["hold-buttons"] if hold_buttons else []),
                                             *(["virtual-root"] if virtual_root else []))
        check(self.id.startswith("0x"), f"arms_host_window said {self.id!r}")


def host(processes, path, hold_buttons=False, stats=False, args=()):
    """An X server, a window lent to the program, the program on it once it draws."""
    x = XServer(processes)
    lent = HostWindow(processes, x, hold_buttons=hold_buttons)
    env = dict(x.env, XSCREENSAVER_WINDOW=lent.id)
    program = Program(processes, path, dict(env, ARMS_STATS="1") if stats else env, args)
    wait_drawn(x, lent, program)
    return x, lent, program


def wait_drawn(x, lent, program):
    """Once the program has drawn over the whole of the lent window."""
    def drawn():
        check(program.running(), f"{program.name} ended on a lent window: {program.stderr()}")
        return Shot(x, lent.id, HOST_BACKGROUND).unlit() == 0

    # The first frame covers the whole window, background and all.
    poll("the program to draw over the whole lent window", drawn)


def case_host(processes, path):
    """Draws into a lent window at its size, follows its size, never touches its settings, ends on SIGTERM."""
    x, lent, program = host(processes, path, stats=True)
    settings = properties(x, lent.id)
    check(find_window(x, timeout=0) is None, "opened a window of its own besides the lent one")
    time.sleep(SETTLE)
    before = Shot(x, lent.id)
    w, h = HOST_SIZE
    centre = before.lit(w // 2 - 100, h // 2 - 100, w // 2 + 100, h // 2 + 100)
    log(f"{centre} painted pixels within 100 of the lent window's centre")
    check(centre > 500, "little or nothing painted around the lent window's centre")
    last_size = HOST_SIZE
    for size in ((400, 250), (800, 500)):
        x.run("xdotool", "windowsize", lent.id, str(size[0]), str(size[1]))
        check(geometry(x, lent.id)[2:] == size, f"the lent window is not {size} after xdotool windowsize")

        def followed():
            check(program.running(), f"ended when the lent window became {size}")
            return Shot(x, lent.id, HOST_BACKGROUND).unlit() == 0

        # The server shows the background where the window grew until the
        # program draws there: a raster that did not follow leaves it.
        poll(f"the picture to cover the lent window at {size}", followed)
        after = Shot(x, lent.id)
        check_kept(before, after, f"lent window at {size[0]}x{size[1]}")
        before, last_size = after, size
    program.wait_stats(2)
    report_tick_rate(program)
    program.process.send_signal(signal.SIGTERM)
    status, took = program.wait_exit()
    log(f"SIGTERM: status {status} after {took:.3f} s")
    check(status == -signal.SIGTERM, f"SIGTERM: exit status {status}, not killed by it")
    check(all("ticks/s" in l for l in program.stderr()), f"unexpected stderr: {program.stderr()}")
    check(properties(x, lent.id) == settings, "the lent window's properties changed")
    check(geometry(x, lent.id) == (0, 0, *last_size), f"the lent window moved or changed size: {geometry(x, lent.id)}")
    check("IsViewable" in x.run("xwininfo", "-id", lent.id), "the lent window is no longer shown")


def lit_centre(shot):
    """The mean place of the painted pixels, None when there are none."""
    xs = ys = count = 0
    for y in range(shot.height):
        row = shot.mask[y * shot.width:(y + 1) * shot.width]
        lit = [i for i, v in enumerate(row) if v]
        xs += sum(lit)
        ys += y * len(lit)
        count += len(lit)
    return (xs / count, ys / count) if count else None


def case_host_resize(processes, path):
    """A figure centred on its window (plessing's) follows the lent window's size, grown and shrunk: it is drawn
    about the new centre, not left where the first size put it."""
    x = XServer(processes)
    lent = HostWindow(processes, x, size=(320, 240))
    program = Program(processes, path, dict(x.env, XSCREENSAVER_WINDOW=lent.id))
    wait_drawn(x, lent, program)
    for size in ((800, 600), (200, 150)):
        x.run("xdotool", "windowsize", lent.id, str(size[0]), str(size[1]))

        def centred():
            check(program.running(), f"ended when the lent window became {size}: {program.stderr()}")
            shot = Shot(x, lent.id)
            if (shot.width, shot.height) != size:
                return None
            centre = lit_centre(shot)
            return centre if centre and all(abs(c - s / 2) < s / 10 for c, s in zip(centre, size)) else None

        centre = poll(f"the figure about the centre of the lent window at {size}", centred)
        log(f"lent window at {size[0]}x{size[1]}: the painted pixels' centre at {centre[0]:.0f},{centre[1]:.0f}")
    program.process.send_signal(signal.SIGTERM)
    check_quiet_end(program, "SIGTERM", signal.SIGTERM)


def case_host_clicks(processes, path):
    """A double-click on a lent window ends the program, unless the host holds the button presses."""
    for hold_buttons in (False, True):
        x, lent, program = host(processes, path, hold_buttons=hold_buttons)
        double_click(x)
        if hold_buttons:
            time.sleep(SETTLE)
            check(program.running(), "ended on a double-click whose presses the host holds")
            # Without the presses the rest is still asked for: it sees the window go.
            lent.process.kill()
        check_quiet_end(program, "double-click, presses " + ("held by the host" if hold_buttons else "free"))
        lent.process.kill()
        x.end()


def case_host_gone(processes, path):
    """The host destroys its window: the program ends as on a close, status 0."""
    x, lent, program = host(processes, path)
    lent.process.kill()
    check_quiet_end(program, "lent window destroyed")


def case_host_fatal(processes, path):
    """A fatal error in a lent window: the message on stderr only (a box would wait unseen behind the host), status 1."""
    x, lent, program = host(processes, path, args=["fatal"])
    status, took = program.wait_exit(HANG * 2)
    lines = program.stderr()
    log(f"fatal error in a lent window: status {status}: {lines}")
    check(status == 1, f"exit status {status}")
    check(lines == [program.name + ": invalid pen width 0"], f"stderr {lines}")


def case_host_refusals(processes, path):
    """XSCREENSAVER_WINDOW that names no window to draw on: one line naming it, status 1, at once."""
    x = XServer(processes)
    lent = HostWindow(processes, x)
    gone = HostWindow(processes, x)
    gone.process.kill()
    gone.process.wait(HANG)
    table = [
        ("not a number", "abc", '"abc" is not a window id'),
        ("hex without digits", "0x", '"0x" is not a window id'),
        ("trailing letters", "12x", '"12x" is not a window id'),
        ("a sign", "-5", '"-5" is not a window id'),
        ("zero", "0", '"0" is not a window id'),
        ("wider than an id", "0x1ffffffff", '"0x1ffffffff" is not a window id'),
        ("a window that went", gone.id, f"{gone.id} ({int(gone.id, 16)}), which is not on"),
        ("decimal, no such window", str(int(lent.id, 16) + 999), "which is not on"),
    ]
    for what, value, named in table:
        program = Program(processes, path, dict(x.env, XSCREENSAVER_WINDOW=value))
        status, took = program.wait_exit()
        lines = program.stderr()
        log(f"{what}: status {status} after {took:.3f} s: {lines}")
        check(status == 1, f"{what}: exit status {status}")
        check(len(lines) == 1, f"{what}: stderr is not one line: {lines}")
        check(lines[0].startswith(program.name + ": XSCREENSAVER_WINDOW") and named in lines[0],
              f"{what}: {lines[0]!r} lacks {named!r}")


def case_window_id(processes, path):
    """--window-id ID (and -window-id, and =ID) draws into that window as XSCREENSAVER_WINDOW does, before
    the variable and -root; a window that is not there: one line naming the option, status 1."""
    x = XServer(processes)
    forms = (lambda id: ["--window-id", id], lambda id: ["-window-id", id],
             lambda id: [f"--window-id={int(id, 16)}"], lambda id: ["-root", "--window-id", id])
    for form in forms:
        lent = HostWindow(processes, x)
        other = HostWindow(processes, x, size=(200, 100))
        value = form(lent.id)
        # The variable names another window: the option wins, and that one is left alone.
        program = Program(processes, path, dict(x.env, XSCREENSAVER_WINDOW=other.id), value)
        wait_drawn(x, lent, program)
        check(find_window(x, timeout=0) is None, f"{value}: opened a window of its own")
        check(Shot(x, other.id, HOST_BACKGROUND).lit(0, 0, 200, 100) == 0, f"{value}: drew in XSCREENSAVER_WINDOW's")
        program.process.send_signal(signal.SIGTERM)
        check_quiet_end(program, f"{value}: SIGTERM", signal.SIGTERM)
        lent.process.kill()
        other.process.kill()
    gone = HostWindow(processes, x)
    gone.process.kill()
    gone.process.wait(HANG)
    program = Program(processes, path, x.env, ["--window-id", gone.id])
    status, took = program.wait_exit()
    lines = program.stderr()
    log(f"--window-id of a window that went: status {status}: {lines}")
    check(status == 1 and len(lines) == 1 and lines[0].startswith(program.name + ": --window-id names the window")
          and "which is not on" in lines[0], f"a window that went: status {status}: {lines}")


def case_root(processes, path):
    """-root draws on the root window, or on the desktop's virtual root where one is marked, and opens no
    window of its own; SIGTERM ends it by the signal."""
    x = XServer(processes)
    w, h = root_size(x)
    program = Program(processes, path, x.env, ["-root"])

    def drawn():
        check(program.running(), f"-root: ended: {program.stderr()}")
        return Shot(x).lit(w // 2 - 100, h // 2 - 100, w // 2 + 100, h // 2 + 100) > 500

    poll("the program to draw around the root window's centre", drawn)
    check(find_window(x, timeout=0) is None, "-root: opened a window of its own")
    program.process.send_signal(signal.SIGTERM)
    check_quiet_end(program, "-root: SIGTERM", signal.SIGTERM)

    desktop = HostWindow(processes, x, virtual_root=True)
    program = Program(processes, path, x.env, ["-root"])
    wait_drawn(x, desktop, program)
    program.process.send_signal(signal.SIGINT)
    check_quiet_end(program, "-root on a virtual root: SIGINT", signal.SIGINT)


def case_screen(processes, path):
    """DISPLAY naming the second screen of a server: the window covers that screen, not the first."""
    x = XServer(processes, ("Xvfb", "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24", "-screen", "1", "800x600x24"))
    second = copy.copy(x)
    second.env = dict(x.env, DISPLAY=x.display + ".1")
    program = Program(processes, path, second.env)
    window = wait_shown(second, program)
    check(geometry(second, window) == (0, 0, 800, 600), f"not covering screen 1: {geometry(second, window)}")
    on_first = x.run("xdotool", "search", "--screen", "0", "--onlyvisible", "--name", "^Form1$", check_status=False)
    check(not on_first.split(), "a window on screen 0 too")
    poll("the figure drawn on screen 1", lambda: Shot(second, window).lit(380, 280, 420, 320) > 0)
    # The pointer starts on screen 0: the clicks are made on screen 1.
    x.run("xdotool", "mousemove", "--screen", "1", "200", "150", "click", "--repeat", "2", "--delay", "80", "1")
    status, took = program.wait_exit()
    check(status == 0, f"double-click on screen 1: exit status {status}, stderr: {program.stderr()}")


# Every case and what CMake runs it against (a test e2e_PROGRAM_CASE each):
# every effect's program, yelvin's, or arms_probe, whose effect misbehaves
# on purpose.
EVERY_EFFECT = "every-effect"
CASES = {
    "basic": (case_basic, EVERY_EFFECT),
    "picture": (case_picture, "yelvin"),
    "window_manager": (case_window_manager, "yelvin"),
    "close": (case_close, "yelvin"),
    "sigterm": (case_sigterm, "yelvin"),
    "frozen_server": (case_frozen_server, "tolvane"),
    "closed_stderr": (case_closed_stderr, "yelvin"),
    "refusals": (case_refusals, "yelvin"),
    "server_killed": (case_server_killed, "yelvin"),
    "server_lost_starting": (case_server_lost_starting, "yelvin"),
    "focus": (case_focus, "yelvin"),
    "depths": (case_depths, "arms_probe"),
    "no_shared_memory": (case_no_shared_memory, "arms_probe"),
    "sweep": (case_sweep, "arms_probe"),
    "expose": (case_expose, "yelvin"),
    "motion_flood": (case_motion_flood, "yelvin"),
    "resize": (case_resize, "yelvin"),
    "long_tick": (case_long_tick, "arms_probe"),
    "fatal": (case_fatal, "arms_probe"),
    "no_burst": (case_no_burst, "arms_probe"),
    "focus_activations": (case_focus_activations, "arms_probe"),
    "window_manager_starting": (case_window_manager_starting, "yelvin"),
    "window_manager_deaf": (case_window_manager_deaf, "yelvin"),
    "monitors": (case_monitors, "yelvin"),
    "wayland": (case_wayland, "yelvin"),
    "wayland_colour": (case_wayland_colour, "arms_probe"),
    "wayland_damage": (case_wayland_damage, "arms_probe"),
    "wayland_refusals": (case_wayland_refusals, "yelvin"),
    "host": (case_host, "yelvin"),
    "host_resize": (case_host_resize, "plessing"),
    "host_clicks": (case_host_clicks, "yelvin"),
    "host_gone": (case_host_gone, "yelvin"),
    "host_fatal": (case_host_fatal, "arms_probe"),
    "host_refusals": (case_host_refusals, "yelvin"),
    "window_id": (case_window_id, "yelvin"),
    "root": (case_root, "yelvin"),
    "screen": (case_screen, "yelvin"),
}

TOOLS = ["Xvfb", "xdotool", "xprop", "xwininfo", "xdpyinfo", "xwd", "convert", "openbox", "xclock", "xrandr"]


def main():
    if sys.argv[1:] == ["--list"]:
        for case, (_, program) in CASES.items():
            print(case, program)
        return 0
    if len(sys.argv) != 3 or sys.argv[1] not in CASES:
        print(f"usage: {sys.argv[0]} {{{'|'.join(CASES)}}} PROGRAM | --list", file=sys.stderr)
        return 2
    missing = [t for t in TOOLS if not shutil.which(t)]
    if missing:
        print(f"FAIL: missing {' '.join(missing)} (./build.sh test installs them)")
        return 1
    processes = Processes()
    try:
        CASES[sys.argv[1]][0](processes, sys.argv[2])
    except Failure as failure:
        print(f"FAIL: {failure}", flush=True)
        return 1
    finally:
        processes.end_all()
    print("PASS", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
