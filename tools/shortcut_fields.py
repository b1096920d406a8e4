#!/usr/bin/env python3
"""Prints what a Windows shortcut (.lnk) runs: its target, arguments and icon, one per line.

    shortcut_fields.py FILE.lnk

    target=C:\\windows\\system32\\cmd.exe
    arguments=/k ""C:\\Program Files\\dgsel\\dgsel-prompt.cmd""
    icon=C:\\windows\\system32\\shell32.dll,3

The target is the link information's local path (the one Windows shows as the shortcut's
target), the other fields the shortcut's own strings. Uses the standard library only.
"""

import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR, HAS_ARGUMENTS, \
    HAS_ICON_LOCATION, IS_UNICODE = (1 << bit for bit in range(8))


def fields(data):
    if data[:4] != b"\x4c\x00\x00\x00":
        raise ValueError("not a shortcut: its header size is not 0x4C")
    (flags,) = struct.unpack_from("<I", data, 0x14)
    at = 0x4C
    found = {}
    if flags & HAS_ID_LIST:
        (size,) = struct.unpack_from("<H", data, at)
        at += 2 + size
    if flags & HAS_LINK_INFO:
        (size, header_size, info_flags, _, base_path_at) = struct.unpack_from("<IIIII", data, at)
        if info_flags & 1:  # a local path
            end = data.index(b"\0", at + base_path_at)
            found["target"] = data[at + base_path_at:end].decode("latin-1")
            if header_size >= 0x24:  # the path again, in UTF-16
                (unicode_at,) = struct.unpack_from("<I", data, at + 0x1C)
                text = data[at + unicode_at:]
                end = next(i for i in range(0, len(text), 2) if text[i:i + 2] == b"\0\0")
                found["target"] = text[:end].decode("utf-16-le")
        at += size
    for flag, name in ((HAS_NAME, "description"), (HAS_RELATIVE_PATH, "relative_path"),
                       (HAS_WORKING_DIR, "working_dir"), (HAS_ARGUMENTS, "arguments"),
                       (HAS_ICON_LOCATION, "icon")):
        if flags & flag:
            (count,) = struct.unpack_from("<H", data, at)
            at += 2
            if flags & IS_UNICODE:
                found[name] = data[at:at + 2 * count].decode("utf-16-le")
                at += 2 * count
            else:
                found[name] = data[at:at + count].decode("latin-1")
                at += count
    # Some writers count a string's terminating NUL in its length.
    return {name: value.rstrip("\0") for name, value in found.items()}


def main():
    with open(sys.argv[1], "rb") as link:
        data = link.read()
    found = fields(data)
    (icon_index,) = struct.unpack_from("<i", data, 0x38)
    if "icon" in found:
        found["icon"] += f",{icon_index}"
    for name in ("target", "arguments", "working_dir", "icon"):
        if name in found:
            print(f"{name}={found[name]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
