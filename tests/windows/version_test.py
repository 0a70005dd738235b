#!/usr/bin/env python3
"""The resources of a Windows program, read from the file without running it.

usage: version_test.py FILE NAME ORIGINAL_FILENAME

The version record (wrestool from icoutils extracts it) must carry
FileVersion and ProductVersion "1.00", InternalName NAME and
OriginalFilename ORIGINAL_FILENAME; the file must carry an icon.
"""

import subprocess
import sys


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


def main():
    path, name, original = sys.argv[1:4]
    listing = subprocess.run(["wrestool", "-l", path], capture_output=True, text=True)
    if listing.returncode != 0:
        print(f"FAIL: wrestool cannot read {path}: {listing.stderr.strip()}")
        return 1
    record = subprocess.run(["wrestool", "-x", "--raw", "--type=16", path], capture_output=True).stdout
    found = strings(record)
    wanted = {"FileVersion": "1.00", "ProductVersion": "1.00", "InternalName": name, "OriginalFilename": original}
    failures = [f"{key} is {found.get(key)!r}, not {value!r}" for key, value in wanted.items() if found.get(key) != value]
    if "type=group_icon" not in listing.stdout:
        failures.append("no icon")
    for failure in failures:
        print("FAIL: " + failure)
    if not failures:
        print(f"PASS: {path}: {found}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
