"""What the end-to-end cases run on: an X server of the case's own, the
processes a case starts and ends, the program under test with its stderr,
screenshots, a window manager, and the checks the cases share.

Timings are reported, never asserted: the limits below only tell a hang
from an answer.
"""

import os
import resource
import select
import struct
import subprocess
import tempfile
import threading
import time

SCREEN = (1280, 720)
# Time allowed before waiting for something counts as a hang.
HANG = 5.0
# Long enough for a tick rate and a first picture.
SETTLE = 1.0


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def log(message):
    print(message, flush=True)


def poll(what, condition, timeout=HANG, interval=0.05):
    """The first truthy condition() within timeout, else a failure naming what."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(interval)


class Processes:
    """Everything a case starts, ended when the case ends whatever happens."""

    def __init__(self):
        self.started = []

    def start(self, args, **kwargs):
        process = subprocess.Popen(args, **kwargs)
        self.started.append(process)
        return process

    def end_all(self):
        # SIGTERM first: an X server killed outright leaves its lock file and
        # socket behind, and servers starting in parallel then race for them.
        for process in reversed(self.started):
            if process.poll() is None:
                process.terminate()
        for process in self.started:
            try:
                process.wait(HANG)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


class XServer:
    """An X server on the first free display number (or the one given): an
    Xvfb of one screen unless told another command."""

    def __init__(self, processes, command=("Xvfb", "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24"), number=None):
        read_end, write_end = os.pipe()
        # -noreset: by default the server resets whenever its last client
        # leaves, and a client connecting meanwhile is turned away; the
        # tests' own short-lived clients would set that off.
        self.process = processes.start(
            [*command, *([f":{number}"] if number is not None else []), "-displayfd", str(write_end),
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + HANG * 2
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
            check(ready, f"{command[0]} did not announce a display number")
            chunk = os.read(read_end, 16)
            check(chunk, f"{command[0]} ended before announcing a display number")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        self.env = clean_env(DISPLAY=self.display)

    def run(self, *args, check_status=True):
        try:
            result = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=HANG * 2)
        except subprocess.TimeoutExpired:
            raise Failure(f"{' '.join(args)} hung")
        if check_status:
            check(result.returncode == 0, f"{' '.join(args)} failed: {result.stderr.strip()}")
        return result.stdout

    def end(self):
        self.process.terminate()
        self.process.wait(HANG)


def clean_env(**extra):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "ARMS_STATS")}
    env.update(extra)
    return env


def free_display_number(start=10000):
    """A display number no server uses, from start on (Xvfb's scan takes the lowest free ones)."""
    for number in range(start, start + 100):
        if not os.path.exists(f"/tmp/.X{number}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{number}"):
            return number
    raise Failure("no free display number")


class Program:
    """The program under test, its stderr collected line by line."""

    def __init__(self, processes, path, env, args=(), files=None):
        """files: the most file descriptors the program may have open, when given."""
        self.name = os.path.basename(path)
        self.lines = []
        self.lock = threading.Lock()
        limit = (lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (files, files))) if files else None
        self.process = processes.start([path, *args], env=env, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                       preexec_fn=limit)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stderr:
            with self.lock:
                self.lines.append(line.rstrip("\n"))

    def stderr(self):
        with self.lock:
            return list(self.lines)

    def wait_line(self, predicate, what, timeout=HANG):
        return poll(what, lambda: next((l for l in self.stderr() if predicate(l)), None), timeout)

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout=HANG):
        """Exit status and seconds taken; the reader has seen all of stderr."""
        start = time.monotonic()
        try:
            status = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"{self.name} did not end within {timeout} s")
        self.reader.join(HANG)
        check(not self.reader.is_alive(), f"{self.name} ended but something it started still holds its stderr")
        return status, time.monotonic() - start

    def stats(self):
        return [l for l in self.stderr() if "ticks/s" in l]

    def wait_stats(self, count, timeout=HANG):
        poll(f"{count} stats lines", lambda: len(self.stats()) >= count, timeout)


def find_window(x, name="^Form1$", timeout=HANG):
    """The id of a visible window named name; None when timeout is 0 and there is none yet."""
    def listed():
        return x.run("xdotool", "search", "--onlyvisible", "--name", name, check_status=False).split()
    if timeout == 0:
        found = listed()
        return found[0] if found else None
    return poll(f"a visible window named {name}", listed, timeout)[0]


def find_untitled_class_window(x, name):
    """A window named name that has no class (SDL's message box); xdotool cannot read its UTF-8 name."""
    def listed():
        for line in x.run("xwininfo", "-root", "-children").splitlines():
            if f'"{name}": ()' in line:
                return line.split()[0]
        return None
    return poll(f"a window named {name}", listed)


def properties(x, window):
    return x.run("xprop", "-id", window)


def geometry(x, window):
    info = x.run("xwininfo", "-id", window)
    fields = {}
    for line in info.splitlines():
        key, _, value = line.strip().partition(":")
        fields[key] = value.strip()
    return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
            int(fields["Width"]), int(fields["Height"]))


def root_size(x):
    for line in x.run("xdpyinfo").splitlines():
        if line.strip().startswith("dimensions:"):
            w, h = line.split()[1].split("x")
            return int(w), int(h)
    raise Failure("xdpyinfo shows no dimensions")


class Shot:
    """A screenshot of the screen, or of one window, as one byte a pixel: 0
    where it shows the colour unpainted (black unless told), 255 elsewhere."""

    def __init__(self, x, window=None, unpainted="black"):
        if window:
            self.width, self.height = geometry(x, window)[2:]
        else:
            self.width, self.height = root_size(x)
        dump = subprocess.run(["xwd", "-silent", *(["-id", window] if window else ["-root"])], env=x.env,
                              capture_output=True, timeout=HANG * 2)
        check(dump.returncode == 0, "xwd failed")
        mask = subprocess.run(["convert", "xwd:-", "-fill", "white", "+opaque", unpainted, "-fill", "black",
                               "-opaque", unpainted, "-colorspace", "gray", "-depth", "8", "gray:-"],
                              input=dump.stdout, capture_output=True, timeout=HANG * 2)
        check(mask.returncode == 0, "convert failed: " + mask.stderr.decode(errors="replace"))
        self.mask = mask.stdout
        check(len(self.mask) == self.width * self.height, "screenshot has the wrong size")

    def lit(self, left, top, right, bottom):
        """Painted pixels in columns left..right-1, rows top..bottom-1."""
        return sum(self.mask[y * self.width + left:y * self.width + right].count(255) for y in range(top, bottom))

    def unlit(self):
        """Pixels of the colour unpainted in the whole shot."""
        return self.mask.count(0)

    def lit_bits(self, width, height):
        """The painted pixels of the top-left width x height as one integer, a bit each."""
        rows = b"".join(self.mask[y * self.width:y * self.width + width] for y in range(height))
        return int.from_bytes(rows, "big")


class ScreenDump:
    """The screen's pixels as xwd dumps them, in the server's own layout (ImageMagick reads no 30-bit
    dump)."""

    def __init__(self, x):
        dump = subprocess.run(["xwd", "-silent", "-root"], env=x.env, capture_output=True, timeout=HANG * 2)
        check(dump.returncode == 0, "xwd failed")
        data = dump.stdout
        header = struct.unpack(">25I", data[:100])
        (header_size, _, _, _, self.width, self.height, _, byte_order, _, _, _, bits_per_pixel,
         self.bytes_per_line, _, self.red_mask, self.green_mask, self.blue_mask, _, _, colours) = header[:20]
        check(bits_per_pixel in (16, 24, 32), f"xwd dumped {bits_per_pixel} bits a pixel")
        self.size = bits_per_pixel // 8
        self.order = "little" if byte_order == 0 else "big"
        self.pixels = data[header_size + colours * 12:]

    def value(self, at):
        start = at[1] * self.bytes_per_line + at[0] * self.size
        return int.from_bytes(self.pixels[start:start + self.size], self.order)

    def rows(self):
        """Each row's pixels as bytes, without the padding after them."""
        return [self.pixels[y * self.bytes_per_line:y * self.bytes_per_line + self.width * self.size]
                for y in range(self.height)]

    def lit(self):
        """Pixels that are not black."""
        zero = bytes(self.size)
        return sum(sum(1 for i in range(0, len(row), self.size) if row[i:i + self.size] != zero)
                   for row in self.rows())

    def differing(self, other):
        """Pixels that differ from the other dump's."""
        count = 0
        for mine, theirs in zip(self.rows(), other.rows()):
            if mine != theirs:
                count += sum(1 for i in range(0, len(mine), self.size) if mine[i:i + self.size] != theirs[i:i + self.size])
        return count


def screen_colour(x, at):
    """The colour the screen shows at a point, each channel scaled to 0..255."""
    dump = ScreenDump(x)
    value = dump.value(at)

    def channel(mask):
        shift = (mask & -mask).bit_length() - 1
        top = mask >> shift
        return round(((value & mask) >> shift) * 255 / top)

    return channel(dump.red_mask), channel(dump.green_mask), channel(dump.blue_mask)


def check_kept(before, after, what):
    """Everything painted in before is painted in after (within both)."""
    width = min(before.width, after.width)
    height = min(before.height, after.height)
    was = before.lit_bits(width, height)
    now = after.lit_bits(width, height)
    lost = bin(was & ~now).count("1") // 8
    painted = bin(was).count("1") // 8
    log(f"{what}: {painted} painted pixels before, {lost} of them black after")
    check(painted > 0, f"{what}: nothing painted before")
    check(lost == 0, f"{what}: {lost} painted pixels went black")


def pass_window_over(processes, x, geometry):
    """Another window shown at geometry for a moment, then gone."""
    cover = processes.start(["xclock", "-geometry", geometry], env=x.env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    find_window(x, "^xclock$")
    time.sleep(0.3)
    cover.kill()
    cover.wait()


def check_quiet_end(program, what, by_signal=None):
    """The program ends by itself, nothing on stderr: status 0, or killed by
    by_signal, the SIGTERM or SIGINT that asked it to end (the status a host
    that sent it waits to see)."""
    status, took = program.wait_exit()
    log(f"{what}: status {status} after {took:.3f} s")
    wanted = -by_signal if by_signal else 0
    check(status == wanted, f"{what}: exit status {status}, wanted {wanted}, stderr: {program.stderr()}")
    check(program.stderr() == [], f"{what}: stderr {program.stderr()}")


def double_click(x, at=(200, 150)):
    x.run("xdotool", "mousemove", str(at[0]), str(at[1]), "click", "--repeat", "2", "--delay", "80", "1")


def end_by_double_click(x, program):
    double_click(x)
    status, took = program.wait_exit()
    log(f"double-click: {program.name} ended with status {status} {took:.3f} s after the second click")
    check(status == 0, f"double-click: exit status {status}, stderr: {program.stderr()}")


def start_window_manager(processes, x):
    """openbox, once it manages new windows. It announces itself before that,
    and a window mapped meanwhile may never be managed (then SDL, waiting
    for its window to be mapped, would wait for ever): a probe window is
    mapped, again and again, until openbox takes it."""
    log_file = tempfile.TemporaryFile(mode="w+")
    openbox = processes.start(["openbox"], env=x.env, stdout=log_file, stderr=subprocess.STDOUT)
    probe = processes.start(["xclock", "-title", "openbox-probe", "-geometry", "20x20+0+0"], env=x.env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def managed():
        found = x.run("xdotool", "search", "--name", "^openbox-probe$", check_status=False).split()
        if not found:
            return False
        if "window state: Normal" in x.run("xprop", "-id", found[0], "WM_STATE", check_status=False):
            return True
        x.run("xdotool", "windowmap", found[0], check_status=False)
        return False

    try:
        poll("openbox to manage a window", managed, timeout=HANG * 3, interval=0.3)
    except Failure:
        log_file.seek(0)
        log(f"openbox {'running' if openbox.poll() is None else f'ended with {openbox.returncode}'}, "
            f"said: {log_file.read()!r}")
        raise
    probe.terminate()
    probe.wait(HANG)


def report_tick_rate(program):
    stats = program.stats()
    for line in stats:
        log("stats: " + line)
    check(stats, "no stats line with ARMS_STATS=1")


def phases(program):
    return [float(line.rsplit("phase ", 1)[1]) for line in program.stats()]


def check_window_settings(x, window, name):
    props = properties(x, window)
    check('WM_NAME(STRING) = "Form1"' in props, "title is not Form1")
    check(f'WM_CLASS(STRING) = "{name}", "{name}"' in props, f"class and instance are not {name}")
    check("_NET_WM_STATE_SKIP_TASKBAR" in props, "no skip-taskbar state")
    check("Icon (64 x 64)" in props, "no application icon")
    motif = next((l for l in props.splitlines() if l.startswith("_MOTIF_WM_HINTS")), "")
    values = [int(v, 16) for v in motif.split("=")[1].split(",")] if motif else []
    check(len(values) >= 3 and values[0] & 2 and values[2] == 0, f"decorations not refused: {motif!r}")
    check(geometry(x, window) == (0, 0, *SCREEN), f"window is at {geometry(x, window)}, not the whole screen")


def launch(processes, path, window_manager=False, stats=False, args=()):
    """An X server (with openbox, if asked), the program on it, and its window once shown."""
    x = XServer(processes)
    if window_manager:
        start_window_manager(processes, x)
    program = Program(processes, path, dict(x.env, ARMS_STATS="1") if stats else x.env, args)
    return x, program, wait_shown(x, program)


def wait_shown(x, program):
    """The id of the program's window once visible; a failure if the program ends first."""
    def shown():
        check(program.running(), f"{program.name} ended before its window showed: {program.stderr()}")
        return find_window(x, timeout=0)

    return poll("the window to show", shown)
