"""Headless Chromium for the web tests and benchmarks, driven over the
DevTools protocol on a pipe (fd 3 in, fd 4 out, one JSON message per NUL),
with the standard library only; PNG reading (ImageMagick) and a static server on
127.0.0.1 for the pages."""

import base64
import functools
import http.server
import json
import os
import shutil
import struct
import threading
import subprocess
import time

FLAGS = [
    "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    # The screen's colours are the canvas's bytes, untouched.
    "--force-color-profile=srgb",
]


class BrowserError(Exception):
    pass


class Browser:
    """One Chromium with a fresh profile in scratch; pages are opened with open()."""

    def __init__(self, scratch, chromium=None):
        exe = chromium or os.environ.get("ARMS_CHROMIUM") or shutil.which("chromium")
        if not exe:
            raise BrowserError("no chromium on PATH")
        profile = os.path.join(scratch, "profile")
        os.makedirs(profile, exist_ok=True)
        args = [exe, *FLAGS, f"--user-data-dir={profile}", "--remote-debugging-pipe", "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()
        self.log = os.path.join(scratch, "chromium.log")
        self.pid = os.posix_spawn(exe, args, os.environ, file_actions=[
            (os.POSIX_SPAWN_DUP2, to_browser_r, 3),
            (os.POSIX_SPAWN_DUP2, from_browser_w, 4),
            (os.POSIX_SPAWN_OPEN, 1, self.log, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
            (os.POSIX_SPAWN_DUP2, 1, 2),
        ], setsid=True)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._next_id = 0
        self._replies = {}
        self._events = []
        self._cond = threading.Condition()
        self._closed = False
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        pending = b""
        while True:
            chunk = os.read(self._from_browser, 1 << 16)
            if not chunk:
                break
            pending += chunk
            *messages, pending = pending.split(b"\0")
            with self._cond:
                for m in messages:
                    message = json.loads(m)
                    if "id" in message:
                        self._replies[message["id"]] = message
                    else:
                        self._events.append(message)
                self._cond.notify_all()
        with self._cond:
            self._closed = True
            self._cond.notify_all()

    def call(self, method, params=None, session=None, timeout=60):
        with self._cond:
            self._next_id += 1
            ident = self._next_id
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        with self._cond:
            while ident not in self._replies:
                left = deadline - time.monotonic()
                if self._closed or left <= 0:
                    raise BrowserError(f"{method}: no answer from chromium (see {self.log})")
                self._cond.wait(left)
            reply = self._replies.pop(ident)
        if "error" in reply:
            raise BrowserError(f"{method}: {reply['error'].get('message')}")
        return reply.get("result", {})

    def events(self, method, session):
        with self._cond:
            return [e["params"] for e in self._events if e.get("method") == method and e.get("sessionId") == session]

    def open(self, url, width, height, scale=1, media=None):
        """A new tab showing url in a viewport of width x height CSS pixels,
        scale device pixels to the CSS pixel; media, a dictionary of media
        features such as {"prefers-reduced-motion": "reduce"}, as the page
        is to see them."""
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, session)
        page.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": False})
        if media:
            page.call("Emulation.setEmulatedMedia",
                      {"features": [{"name": k, "value": v} for k, v in media.items()]})
        page.call("Runtime.enable")
        page.call("Page.enable")
        page.call("Page.navigate", {"url": url})
        return page

    def renderer_cpu_seconds(self):
        """CPU time of every process of this browser so far (they share its session)."""
        total = 0.0
        tick = os.sysconf("SC_CLK_TCK")
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[3]) == self.pid:  # fields[3]: the session id
                total += (int(fields[11]) + int(fields[12])) / tick
        return total

    def close(self):
        try:
            self.call("Browser.close", timeout=10)
        except BrowserError:
            pass
        for _ in range(100):
            if os.waitpid(self.pid, os.WNOHANG)[0]:
                break
            time.sleep(0.05)
        else:
            os.killpg(self.pid, 9)
            os.waitpid(self.pid, 0)
        os.close(self._to_browser)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Page:
    def __init__(self, browser, session):
        self.browser = browser
        self.session = session

    def call(self, method, params=None, timeout=60):
        return self.browser.call(method, params, self.session, timeout)

    def evaluate(self, expression, timeout=60):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout)
        if "exceptionDetails" in result:
            raise BrowserError(f"{expression}: {result['exceptionDetails'].get('text')}")
        return result["result"].get("value")

    def wait_for_state(self, wanted, timeout=60):
        """Waits until window.arms.state is one of wanted; returns it."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            state = self.evaluate("window.arms ? arms.state : 'no page script'")
            if state in wanted or state == "failed":
                return state
            time.sleep(0.1)
        raise BrowserError(f"the page never reached {wanted} (last {state}); console: {self.console()}")

    def console(self):
        lines = []
        for e in self.browser.events("Runtime.consoleAPICalled", self.session):
            lines.append(" ".join(str(a.get("value", a.get("description", ""))) for a in e["args"]))
        return lines

    def resize(self, width, height):
        """A new viewport size; returns once the page has drawn two frames at it."""
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        self.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))")

    def double_click(self, x, y):
        for clicks in (1, 2):
            for kind in ("mousePressed", "mouseReleased"):
                self.call("Input.dispatchMouseEvent",
                          {"type": kind, "x": x, "y": y, "button": "left", "clickCount": clicks})

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})

    def move(self, x, y):
        self.call("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y})

    def double_tap(self, x, y):
        """Two taps of one finger on a touch screen."""
        for _ in range(2):
            self.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
            self.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def press(self, key, key_code, code=None):
        for kind in ("rawKeyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", {"type": kind, "key": key, "code": code or key,
                                                 "windowsVirtualKeyCode": key_code})

    def wait_for(self, expression, timeout=30):
        """Waits until expression is true in the page; whether it became so."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.evaluate(expression):
                return True
            time.sleep(0.05)
        return False

    def screenshot(self):
        data = self.call("Page.captureScreenshot", {"format": "png"})["data"]
        return read_png(base64.b64decode(data))


class Image:
    """Rows of (r, g, b) bytes."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def crop(self, left, top, width, height):
        rows = [self.rgb[((top + y) * self.width + left) * 3:((top + y) * self.width + left + width) * 3]
                for y in range(height)]
        return Image(width, height, b"".join(rows))


def read_png(data):
    """A PNG as an Image, its pixels read by ImageMagick."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    width, height = struct.unpack(">II", data[16:24])
    rgb = subprocess.run(["convert", "png:-", "-depth", "8", "rgb:-"], input=data,
                         capture_output=True, check=True).stdout
    return Image(width, height, rgb)


def differing_pixels(a, b):
    """How many pixels of two images of one size differ, and the first of them."""
    if (a.width, a.height) != (b.width, b.height):
        raise ValueError(f"sizes differ: {a.width}x{a.height} and {b.width}x{b.height}")
    count, first = 0, None
    for i in range(0, len(a.rgb), 3):
        if a.rgb[i:i + 3] != b.rgb[i:i + 3]:
            count += 1
            if first is None:
                first = ((i // 3) % a.width, (i // 3) // a.width)
    return count, first


class Server:
    """A plain static server for folder on 127.0.0.1, on a free port; hold,
    a pair (prefix, threading.Event), keeps every file whose name begins
    with prefix back until the event is set."""

    def __init__(self, folder, hold=None):
        class Quiet(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                if hold and self.path.lstrip("/").startswith(hold[0]):
                    hold[1].wait(60)
                super().do_GET()

        handler = functools.partial(Quiet, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.httpd.shutdown()
        self.httpd.server_close()
