#!/usr/bin/env python3
"""Writes Mv4Edit/icons/mv4edit.ico, the Windows program's icon, from the
PNG icons of Mv4Edit/icons/ (drawn by scripts/make_icons.cpp). Each size goes
in as PNG, which Windows reads in icons since Vista.

Run from anywhere after the PNGs change: python3 scripts/make_ico.py
"""
import pathlib
import struct

ICONS = pathlib.Path(__file__).resolve().parent.parent / "Mv4Edit/icons"
SIZES = (16, 32, 48, 64, 128, 256)


def main():
    images = [(size, (ICONS / f"mv4edit-{size}.png").read_bytes()) for size in SIZES]
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    directory = b""
    for size, png in images:
        side = size % 256  # 0 stands for 256
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(png), offset)
        offset += len(png)
    (ICONS / "mv4edit.ico").write_bytes(header + directory + b"".join(png for _, png in images))


if __name__ == "__main__":
    main()
