#!/usr/bin/env python3
"""Makes the window description that goes into the program: the stored
skin's file is zlib-compressed and written as hex in place of @SKIN@.

usage: pack-description.py <description> <skin file> <output>
"""
import sys
import zlib

description, skin, output = sys.argv[1:4]
with open(description, encoding="utf-8") as f:
    text = f.read()
with open(skin, "rb") as f:
    packed = zlib.compress(f.read(), 9).hex().upper()
lines = "\n      ".join(packed[i:i + 64] for i in range(0, len(packed), 64))
if text.count("@SKIN@") != 1:
    sys.exit("pack-description: the description must hold @SKIN@ exactly once")
with open(output, "w", encoding="utf-8", newline="\n") as f:
    f.write(text.replace("@SKIN@", "\n      " + lines + "\n    "))
