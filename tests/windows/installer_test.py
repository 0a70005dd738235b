#!/usr/bin/env python3
"""The installer of a Windows build, under Wine, as an administrator uses it.

usage: installer_test.py BUILD_FOLDER EFFECT...

Makes the installer with `cpack -G NSIS`, installs it silently (/S) into a
fresh Wine prefix on a private X server, and checks what it put where: the
programs and their Start-menu entries under Program Files, the screensavers
in the system folder of the build's architecture (System32 for 64-bit,
SysWOW64 for 32-bit on 64-bit Windows) and the Add/Remove Programs entry.
Each installed screensaver then runs from there with /s until a key ends
it. Last, the uninstaller, silent as well: once the prefix has restarted
(when Windows deletes what an uninstaller leaves in its temporary folder),
the files and the registry are as before the install, and a screensaver of
it the user had chosen is chosen no more.
"""

import glob
import os
import pwd
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from wine_e2e import (HANG, SETTLE, Failure, Processes, check, check_picture, geometry,  # noqa: E402
                      log, poll, release_scratch, root_size, session, shown, wait_status)

# Where each architecture's screensavers go, and where they must not, in a
# 64-bit prefix.
SYSTEM_FOLDERS = {"x86_64": ("windows/system32", "windows/syswow64"),
                  "i686": ("windows/syswow64", "windows/system32")}
BITS = {"x86_64": 64, "i686": 32}
START_MENU_FOLDERS = {"x86_64": "arms", "i686": "arms (32-bit)"}


def finished(program, what, timeout):
    """program's exit status 0 within timeout seconds."""
    status, took = program.wait_exit(timeout=timeout)
    log(f"{what}: {program.name} ended with status {status} {took:.3f} s later")
    check(status == 0, f"{what}: exit status {status}; stderr: {program.stderr()}")


def make_installer(build, scratch):
    folder = os.path.join(scratch, "package")
    made = subprocess.run(["cpack", "-G", "NSIS", "-B", folder], cwd=build, capture_output=True, text=True)
    check(made.returncode == 0, f"cpack -G NSIS failed: {made.stdout[-2000:]}{made.stderr[-2000:]}")
    found = glob.glob(os.path.join(folder, "arms-1.00-windows-*.exe"))
    check(len(found) == 1, f"cpack made {os.listdir(folder)}, not one arms-1.00-windows-ARCH.exe")
    return found[0]


def files(prefix):
    """Every file and folder under the prefix's drive C:, relative to it (links not followed), but the
    user's temporary folder: an uninstaller runs from a copy of itself there, in a folder of its own
    that Windows, asked to delete it at the next start, finds not yet empty then, as the copy is
    deleted after it (the temporary folder's own clean-up takes it)."""
    root = os.path.join(prefix, "drive_c")
    temporary = os.path.join("users", pwd.getpwuid(os.getuid()).pw_name, "Temp")
    out = set()
    for folder, folders, names in os.walk(root):
        for name in folders + names:
            path = os.path.relpath(os.path.join(folder, name), root)
            if not path.startswith(temporary + os.sep):
                out.add(path)
    return out


DESKTOP_KEY = "HKCU\\Control Panel\\Desktop"


def reg(wine, *args):
    return subprocess.run([os.environ["ARMS_WINE_RUN"], "reg", *args], env=wine.env, capture_output=True,
                          timeout=HANG * 6)


def registry_text(wine, key):
    """The key and everything below it, as reg export writes it (from the running server)."""
    out = os.path.join(wine.prefix, "drive_c", "export.reg")
    exported = subprocess.run([os.environ["ARMS_WINE_RUN"], "reg", "export", key, "C:\\export.reg", "/y"],
                              env=wine.env, capture_output=True, timeout=HANG * 6)
    check(exported.returncode == 0, f"reg export {key} failed: {exported.stderr}")
    with open(out, "rb") as file:
        text = file.read().decode("utf-16")
    os.unlink(out)
    return text


def registry(wine):
    """Every line of the registry that speaks of arms: the machine's software and the user's settings."""
    lines = set()
    for key in ("HKLM\\Software", "HKCU"):
        for line in registry_text(wine, key).splitlines():
            if re.search(r"\barms\b", line, re.IGNORECASE):
                lines.add(f"{key}: {line}")
    return lines


def uninstall_entry(wine, bits):
    """The values of the Add/Remove Programs entry."""
    # The installer is a 32-bit program: its entry is in the 32-bit view.
    key = f"HKLM\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\arms ({bits}-bit)"
    values = {}
    for line in registry_text(wine, key).splitlines():
        pair = re.match(r'"([^"]+)"="(.*)"$', line)
        if pair:
            values[pair.group(1)] = pair.group(2).replace('\\"', '"').replace("\\\\", "\\")
    check(values, f"no Add/Remove Programs entry {key}")
    return values


def check_installed(wine, architecture, effects):
    prefix = wine.prefix
    bits = BITS[architecture]
    program_folder = "Program Files/arms" if bits == 64 else "Program Files (x86)/arms"
    system_folder, other_folder = SYSTEM_FOLDERS[architecture]
    drive = os.path.join(prefix, "drive_c")
    wanted = {f"{e}.exe" for e in effects} | {"README.txt", "LICENSE.txt", "Uninstall.exe"}
    got = set(os.listdir(os.path.join(drive, program_folder)))
    check(got == wanted, f"{program_folder} holds {sorted(got)}")
    for e in effects:
        check(os.path.isfile(os.path.join(drive, system_folder, f"{e}.scr")), f"no {e}.scr in {system_folder}")
        check(not os.path.exists(os.path.join(drive, other_folder, f"{e}.scr")), f"{e}.scr also in {other_folder}")
    menu = os.path.join(drive, "ProgramData/Microsoft/Windows/Start Menu/Programs", START_MENU_FOLDERS[architecture])
    links = set(os.listdir(menu))
    wanted_links = {f"{e.capitalize()}.lnk" for e in effects} | {"Read me.lnk", "Screen saver settings.lnk",
                                                                  "Uninstall.lnk"}
    check(links == wanted_links, f"the Start menu's folder holds {sorted(links)}")
    with open(os.path.join(drive, program_folder, "README.txt"), "rb") as file:
        readme = file.read()
    check(readme.count(b"\n") > 10 and readme.count(b"\r\n") == readme.count(b"\n"), "README.txt is not in CRLF lines")
    for path, original in ((os.path.join(drive, program_folder, "yelvin.exe"), "yelvin.Exe"),
                           (os.path.join(drive, system_folder, "water.scr"), "water.scr")):
        name = os.path.splitext(os.path.basename(path))[0]
        resources = subprocess.run([sys.executable, os.path.join(os.path.dirname(__file__), "version_test.py"), path,
                                    name, original], capture_output=True, text=True)
        check(resources.returncode == 0, f"installed {os.path.basename(path)}: {resources.stdout}")

    entry = uninstall_entry(wine, bits)
    windows_folder = "C:\\" + program_folder.replace("/", "\\")
    wanted_entry = {"DisplayName": f"arms 1.00 ({bits}-bit)", "DisplayVersion": "1.00", "Publisher": "arms developers",
                    "DisplayIcon": f"{windows_folder}\\yelvin.exe",
                    "UninstallString": f'"{windows_folder}\\Uninstall.exe"'}
    for key, value in wanted_entry.items():
        check(entry.get(key) == value, f"the Add/Remove entry's {key} is {entry.get(key)!r}, not {value!r}")
    log(f"installed: {len(got)} files in {program_folder}, {len(effects)} screensavers in {system_folder}, "
        f"{len(links)} Start-menu entries, the Add/Remove entry {entry}")
    return windows_folder, system_folder


def run_screensavers(x, wine, system_folder, effects):
    """Each installed screensaver with /s, from the system folder: over the screen, drawing, ended by a key."""
    for e in effects:
        path = "C:\\" + system_folder.replace("/", "\\") + f"\\{e}.scr"
        saver = wine.start(os.environ["ARMS_START_PROGRAM"], path, "/s")
        saver.name = f"{e}.scr"
        window = shown(x, saver)
        check(geometry(x, window) == (0, 0, *root_size(x)), f"{e}.scr /s is at {geometry(x, window)}")
        time.sleep(SETTLE)
        check_picture(x, f"{e}.scr /s", corners=False)
        x.run("xdotool", "key", "space")
        wait_status(saver, f"{e}.scr ended by a key")


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    build, effects = sys.argv[1], sys.argv[2:]
    architecture = "x86_64" if "x86_64" in os.path.basename(os.path.abspath(build)) else "i686"
    processes = Processes()
    scratch = tempfile.mkdtemp(prefix="installer_test.")
    try:
        installer = make_installer(build, scratch)
        log(f"{os.path.basename(installer)}: {os.path.getsize(installer)} bytes")
        x, wine = session(processes, scratch)
        before_files, before_registry = files(wine.prefix), registry(wine)

        setup = wine.start(installer, "/S")
        finished(setup, "the silent install", HANG * 12)
        windows_folder, system_folder = check_installed(wine, architecture, effects)
        installed_registry = registry(wine)
        check(installed_registry - before_registry, f"the install wrote nothing about arms in the registry: {sorted(before_registry)}")

        run_screensavers(x, wine, system_folder, effects)

        # The user chooses one of them in the Screen Saver settings.
        chosen = "C:\\" + system_folder.replace("/", "\\") + "\\water.scr"
        check(reg(wine, "add", DESKTOP_KEY, "/v", "SCRNSAVE.EXE", "/d", chosen, "/f").returncode == 0,
              "cannot choose water.scr as the screensaver")

        # The uninstaller hands over to a copy of itself in the temporary
        # folder at once; that copy does the work.
        uninstall = wine.start(f"{windows_folder}\\Uninstall.exe", "/S")
        finished(uninstall, "the silent uninstall", HANG * 12)
        program_folder = os.path.join(wine.prefix, "drive_c", windows_folder[3:].replace("\\", "/"))
        poll("the program folder gone", lambda: not os.path.exists(program_folder), timeout=HANG * 6)
        restart = subprocess.run([os.environ["ARMS_WINE_RUN"], "wineboot", "--restart"], env=wine.env,
                                 capture_output=True, timeout=HANG * 12)
        check(restart.returncode == 0, f"wineboot --restart failed: {restart.stderr}")
        check(reg(wine, "query", DESKTOP_KEY, "/v", "SCRNSAVE.EXE").returncode != 0,
              "the uninstalled water.scr is still the chosen screensaver")
        left_files = files(wine.prefix) ^ before_files
        check(not left_files, f"files changed by installing and uninstalling: {sorted(left_files)}")
        left_registry = registry(wine) ^ before_registry
        check(not left_registry, f"registry changed by installing and uninstalling: {sorted(left_registry)}")
        wine.end()
    except Failure as failure:
        print(f"FAIL: {failure}", flush=True)
        return 1
    finally:
        release_scratch(processes, scratch)
    print(f"PASS: the installer of {architecture}: installed, run and uninstalled without a trace")
    return 0


if __name__ == "__main__":
    sys.exit(main())
