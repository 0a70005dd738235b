#!/usr/bin/env python3
"""Debian's own xscreensaver with the package installed, for a user who has
never opened its settings: the package's files are put in place over /usr in
a private mount namespace (nothing outside the test's scratch folder
changes), `arms xscreensaver` makes the user's list, the ten are in it,
`xscreensaver-command -select` runs one in xscreensaver's window (the picture
changes), xscreensaver ends it and sees it killed by SIGTERM, and the
settings read its description and run it in their preview.

xscreensaver runs no display mode for root: the user is nobody.

usage: xscreensaver_e2e.py BUILD_DIR NAME...  (exit 77: skipped, not root or no
mount namespace to be had)"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from x_fixtures import HANG, SETTLE, Failure, Processes, Shot, XServer, check, log, poll  # noqa: E402

NOBODY = 65534
INSIDE = "ARMS_PRIVATE_USR"  # set once the package is in place over /usr
CONFIG = "/usr/share/xscreensaver/config"
# xscreensaver fades the screen out before it starts a mode, and back in.
STARTING = 20


def as_user(args):
    return ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups", "--", *args]


def listed(preferences):
    """The commands of the programs: list of a ~/.xscreensaver, in order."""
    lines = open(preferences).read().split("\n")
    start = next(i for i, l in enumerate(lines) if re.match(r"\s*programs\s*:", l))
    text = lines[start].split(":", 1)[1]
    i = start
    while text.endswith("\\") and i + 1 < len(lines):
        i += 1
        text = text[:-1] + "\n" + lines[i]
    commands = []
    for entry in text.replace("\\n", "\n").split("\n"):
        entry = re.sub(r'^\s*-?\s*([A-Za-z0-9-]+:\s*)?("[^"]*"\s*)?', "", entry).strip()
        if entry:
            commands.append(entry)
    return commands


def inside(scratch, programs):
    subprocess.run(["mount", "-t", "overlay", "overlay", "-o", f"lowerdir={scratch}/tree/usr:/usr", "/usr"],
                   check=True)
    home = os.path.join(scratch, "home")
    os.makedirs(home)
    os.chown(home, NOBODY, NOBODY)
    processes = Processes()
    try:
        x = XServer(processes)
        env = dict(x.env, HOME=home, PATH="/usr/bin:/bin")

        def user(*args):
            result = subprocess.run(as_user(args), env=env, capture_output=True, text=True, timeout=HANG * 2)
            return result.returncode, result.stdout + result.stderr

        status, said = user("arms", "xscreensaver")
        log(f"arms xscreensaver: {said.strip()}")
        check(status == 0, f"arms xscreensaver: exit {status}: {said}")
        commands = listed(os.path.join(home, ".xscreensaver"))
        names = [c.split()[0] for c in commands]
        log(f"{len(commands)} modes listed, the last: {commands[-len(programs):]}")
        for p in programs:
            check(f"{p} --root" in commands, f"{p} is not in the list")
            check(os.path.exists(f"/usr/libexec/xscreensaver/{p}"), f"{p} is not in xscreensaver's hack folder")
        check(len(commands) > len(programs), "the defaults' own modes are not in the list")

        daemon_log = open(os.path.join(scratch, "xscreensaver.log"), "w+")
        processes.start(as_user(["xscreensaver", "--no-splash", "--verbose"]), env=env, stdout=daemon_log,
                        stderr=subprocess.STDOUT)
        poll("xscreensaver to answer", lambda: user("xscreensaver-command", "-version")[0] == 0, STARTING)

        def logged(pattern):
            daemon_log.flush()
            return re.search(pattern, open(daemon_log.name).read())

        chosen = programs[0]
        number = names.index(chosen) + 1
        status, said = user("xscreensaver-command", "-select", str(number))
        check(status == 0, f"xscreensaver-command -select {number}: {said}")
        poll(f"xscreensaver to start {chosen}", lambda: logged(rf'forked "{chosen} --root" in pid \d+'), STARTING)
        time.sleep(SETTLE)
        first = Shot(x)
        time.sleep(1)
        second = Shot(x)
        centre = second.lit(second.width // 2 - 100, second.height // 2 - 100, second.width // 2 + 100,
                            second.height // 2 + 100)
        changed = sum(a != b for a, b in zip(first.mask, second.mask))
        log(f"{chosen} in xscreensaver's window: {centre} lit pixels about the centre, {changed} changed in a second")
        check(centre > 500, f"{chosen} drew little or nothing in xscreensaver's window")
        check(changed > 0, "the picture did not change")

        status, said = user("xscreensaver-command", "-deactivate")
        check(status == 0, f"xscreensaver-command -deactivate: {said}")
        ended = poll(f"xscreensaver to end {chosen}", lambda: logged(rf"\({chosen}\) (exited|terminated)[^\n]*"), STARTING)
        log(f"xscreensaver: {ended.group(0)}")
        check("SIGTERM" in ended.group(0) and "abnormally" not in ended.group(0),
              f"xscreensaver saw {chosen} end otherwise than by its SIGTERM: {ended.group(0)}")

        # The user picks it in the settings: they read its description and
        # run it in their preview.
        preferences = os.path.join(home, ".xscreensaver")
        text = open(preferences).read()
        text = re.sub(r"(?m)^mode:.*$", "mode:\t\tone", text)
        text = re.sub(r"(?m)^selected:.*$", f"selected:\t{number - 1}", text)
        open(preferences, "w").write(text)
        settings_log = open(os.path.join(scratch, "settings.log"), "w+")
        settings = processes.start(as_user(["xscreensaver-settings", "--debug"]), env=env, stdout=settings_log,
                                   stderr=subprocess.STDOUT)

        def settings_said(pattern):
            check(settings.poll() is None, f"xscreensaver-settings ended: {open(settings_log.name).read()}")
            return re.search(pattern, open(settings_log.name).read())

        poll(f"the settings to read {chosen}.xml", lambda: settings_said(rf"reading {CONFIG}/{chosen}\.xml"), STARTING)
        poll(f"the settings' preview to run {chosen}", lambda: settings_said(rf"forked \d+ \({chosen}\)"), STARTING)
        time.sleep(SETTLE)
        check(not settings_said(rf"\({chosen}\) died"), f"{chosen} died in the settings' preview")
        description = open(f"{CONFIG}/{chosen}.xml").read()
        check("<_description>" in description, f"{chosen}.xml has no description")
    finally:
        processes.end_all()


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    build, programs = sys.argv[1], sys.argv[2:]
    if os.environ.get(INSIDE):
        try:
            inside(os.environ[INSIDE], programs)
        except Failure as failure:
            print(f"FAIL: {failure}")
            return 1
        return 0
    if os.geteuid() != 0:
        print("skipped: a private mount namespace and a user of its own need root")
        return 77
    for tool in ("unshare", "setpriv", "xscreensaver", "xscreensaver-command", "xscreensaver-settings", "cpack"):
        if not shutil.which(tool):
            print(f"FAIL: {tool} is missing")
            return 1
    scratch = tempfile.mkdtemp()
    try:
        os.chmod(scratch, 0o755)
        made = subprocess.run(["cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"), "-B",
                               os.path.join(scratch, "deb")], capture_output=True, text=True)
        if made.returncode != 0:
            print(f"FAIL: cpack: {made.stdout}{made.stderr}")
            return 1
        deb = next(f for f in os.listdir(os.path.join(scratch, "deb")) if f.endswith(".deb"))
        subprocess.run(["dpkg-deb", "-x", os.path.join(scratch, "deb", deb), os.path.join(scratch, "tree")], check=True)
        # A machine (a container) may deny mount namespaces or overlays even to root.
        probe = subprocess.run(["unshare", "--mount", "--propagation", "private", "mount", "-t", "overlay", "overlay",
                                "-o", f"lowerdir={scratch}/tree/usr:/usr", "/usr"], capture_output=True, text=True)
        if probe.returncode != 0:
            print(f"skipped: no private mount namespace with an overlay here: {probe.stderr.strip()}")
            return 77
        status = subprocess.run(["unshare", "--mount", "--propagation", "private", sys.executable,
                                 os.path.abspath(__file__), build, *programs],
                                env=dict(os.environ, **{INSIDE: scratch})).returncode
        if status == 0:
            print("xscreensaver with the package: all checks passed")
        return status
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
