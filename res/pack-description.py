#!/usr/bin/env python3
"""Makes the window description that goes into the program: the skin (its
index and the pictures that skin/make-pictures.py draws) is put into one
archive (skin/FORMAT.md), zlib-compressed and written as hex in place of
@SKIN@.

usage: pack-description.py <description> <skin index> <output>
"""
import importlib.util
import os
import sys
import zlib

description, index, output = sys.argv[1:4]
module_spec = importlib.util.spec_from_file_location(
    "make_pictures", os.path.join(os.path.dirname(index), "make-pictures.py"))
make_pictures = importlib.util.module_from_spec(module_spec)
module_spec.loader.exec_module(make_pictures)

with open(description, encoding="utf-8") as f:
    text = f.read()
with open(index, "rb") as f:
    files = [("skin.ini", f.read())] + sorted(make_pictures.pictures().items())
archive = b"DRAVELIN-SKIN 1\n" + b"".join(
    b"file %s %d\n" % (name.encode(), len(data)) + data for name, data in files)
packed = zlib.compress(archive, 9).hex().upper()
lines = "\n      ".join(packed[i:i + 64] for i in range(0, len(packed), 64))
if text.count("@SKIN@") != 1:
    sys.exit("pack-description: the description must hold @SKIN@ exactly once")
with open(output, "w", encoding="utf-8", newline="\n") as f:
    f.write(text.replace("@SKIN@", "\n      " + lines + "\n    "))
