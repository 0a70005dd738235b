#!/usr/bin/env python3
"""The resources of a Windows program, read from the file without running it.

usage: version_test.py FILE NAME ORIGINAL_FILENAME

The version record (wrestool from icoutils extracts it) must carry
FileVersion and ProductVersion "1.00", InternalName NAME, OriginalFilename
ORIGINAL_FILENAME, the product, its makers and the licence's copyright, and a
description that names the program; string 1, the name the Screen Saver list
shows, is NAME capitalised; the icon comes in every size Windows shows; the
manifest is for the file's own architecture, per-monitor DPI aware (v2),
asks for common controls 6 and names Windows 7 to 11.
"""

import re
import subprocess
import sys

ICON_SIDES = [16, 24, 32, 48, 64, 256]
# The supportedOS entries: Windows 7, 8, 8.1, and 10 and 11.
SUPPORTED_OS = ["35138b9a-5d96-4fbd-8e2d-a2440225f93a", "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38",
                "1f676c76-80e1-4239-95bb-83d0f6d0da78", "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"]
# A PE file's machine, as a manifest names it.
ARCHITECTURES = {0x8664: "amd64", 0x14C: "x86"}


def blocks(data, offset, end):
    """The (key, value, children) of each version block in data[offset:end]."""
    found = []
    while offset + 6 <= end:
        length, value_length, kind = (int.from_bytes(data[offset + i:offset + i + 2], "little") for i in (0, 2, 4))
        if length == 0:
            break
        key_end = offset + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[offset + 6:key_end].decode("utf-16-le")
        value_at = (key_end + 2 + 3) & ~3
        # Text values count their length in characters, binary ones in bytes.
        value_size = value_length * 2 if kind == 1 else value_length
        value = data[value_at:value_at + value_size]
        children_at = (value_at + value_size + 3) & ~3
        found.append((key, value, blocks(data, children_at, offset + length)))
        offset = (offset + length + 3) & ~3
    return found


def strings(record):
    """Every name and text of the record's StringFileInfo tables."""
    out = {}
    for key, _, children in blocks(record, 0, len(record)):
        for section, _, tables in children:
            if section != "StringFileInfo":
                continue
            for _, _, entries in tables:
                for name, value, _ in entries:
                    out[name] = value.decode("utf-16-le").rstrip("\0")
    return out


def resource(path, kind, name=None):
    return subprocess.run(["wrestool", "-x", "--raw", f"--type={kind}", *([f"--name={name}"] if name else []), path],
                          capture_output=True).stdout


def string_resource(path, number):
    """String number of the string table, or None."""
    block = resource(path, 6, number // 16 + 1)
    offset = 0
    for index in range(16):
        if offset + 2 > len(block):
            return None
        length = int.from_bytes(block[offset:offset + 2], "little")
        text = block[offset + 2:offset + 2 + 2 * length].decode("utf-16-le")
        if index == number % 16:
            return text
        offset += 2 + 2 * length
    return None


def icon_sides(path):
    """The sides of the images of the icon group."""
    group = resource(path, 14)
    if len(group) < 6:
        return []
    count = int.from_bytes(group[4:6], "little")
    return sorted(group[6 + 14 * i] or 256 for i in range(count))


def machine(path):
    with open(path, "rb") as file:
        data = file.read(4096)
    pe = int.from_bytes(data[0x3C:0x40], "little")
    return int.from_bytes(data[pe + 4:pe + 6], "little")


def manifest_failures(path):
    text = resource(path, 24, 1).decode("utf-8", "replace")
    if not text:
        return ["no manifest"]
    failures = []
    identity = re.search(r'<assemblyIdentity[^>]*processorArchitecture="([^"]+)"', text)
    architecture = ARCHITECTURES.get(machine(path))
    if not identity or identity.group(1) != architecture:
        failures.append(f"the manifest is for {identity and identity.group(1)!r}, the file for {architecture!r}")
    if not re.search(r"<dpiAwareness[^>]*>\s*PerMonitorV2\b", text):
        failures.append("the manifest does not ask for per-monitor DPI awareness v2")
    if not re.search(r'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"', text):
        failures.append("the manifest does not ask for common controls 6")
    failures += [f"the manifest does not name the system {{{guid}}}" for guid in SUPPORTED_OS
                 if f'<supportedOS Id="{{{guid}}}"/>' not in text]
    return failures


def main():
    path, name, original = sys.argv[1:4]
    listing = subprocess.run(["wrestool", "-l", path], capture_output=True, text=True)
    if listing.returncode != 0:
        print(f"FAIL: wrestool cannot read {path}: {listing.stderr.strip()}")
        return 1
    found = strings(resource(path, 16))
    title = name[:1].upper() + name[1:]
    wanted = {"FileVersion": "1.00", "ProductVersion": "1.00", "InternalName": name, "OriginalFilename": original,
              "ProductName": "arms", "CompanyName": "arms developers",
              "LegalCopyright": "Copyright (c) 2026 the arms developers"}
    failures = [f"{key} is {found.get(key)!r}, not {value!r}" for key, value in wanted.items() if found.get(key) != value]
    description = found.get("FileDescription", "")
    if not description.startswith(f"{title} \u2014 ") or len(description) < len(title) + 20:
        failures.append(f"FileDescription {description!r} does not describe {title}")
    if string_resource(path, 1) != title:
        failures.append(f"string 1 is {string_resource(path, 1)!r}, not {title!r}")
    if icon_sides(path) != ICON_SIDES:
        failures.append(f"the icon comes in {icon_sides(path)}, not {ICON_SIDES}")
    failures += manifest_failures(path)
    for failure in failures:
        print("FAIL: " + failure)
    if not failures:
        print(f"PASS: {path}: {found}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
