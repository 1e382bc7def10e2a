#!/usr/bin/env python3
"""Writes an archive of unencrypted, stored entries with the names given, each holding its own name
as data: entry names that try to leave the output folder, for the extractor's test.
Usage: make_crafted_archive.py OUTPUT NAME..."""
import struct
import sys
import zlib

MAGIC = 0x10071937
FILETIME_2020 = 132223104000000000


def entry(name: str) -> bytes:
    data = name.encode()
    raw_name = name.encode() + b"\0"
    header = struct.pack("<IBBHBBBBQQQIIIIHH8s", MAGIC, 0, 1, 0, 0, 0, 0, 0, FILETIME_2020, FILETIME_2020,
                         FILETIME_2020, 0x80, zlib.crc32(data), len(data), len(data), len(raw_name), 0,
                         b"\0" * 8) + raw_name
    return struct.pack("<HB", len(header), sum(header) % 256) + header + data


with open(sys.argv[1], "wb") as out:
    for name in sys.argv[2:]:
        out.write(entry(name))
    out.write(b"\0\0")
