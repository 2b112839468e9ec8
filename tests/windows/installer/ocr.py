#!/usr/bin/env python3
"""Reads the text of a screenshot back with tesseract, to find what a person would click.

    ocr.py text IMAGE               prints the text read from the picture
    ocr.py find IMAGE PHRASE...     prints "x y", the centre of the first place where the
                                    PHRASE's words stand one after another on a line (case
                                    ignored); exits 1 when it is not there

The picture is enlarged twice before it is read (small interface text reads far better), and
read a second time in black and white, which brings out coloured text on a light background;
coordinates are given back in the picture's own pixels.
"""
import csv
import io
import os
import subprocess
import sys
import tempfile

LANGS = "eng+jpn"


# How the picture is prepared for each reading: as it is, then in black and white.
PREPARATIONS = ([], ["-colorspace", "Gray", "-threshold", "60%"])


def enlarged(image, preparation):
    handle, path = tempfile.mkstemp(suffix=".png")
    os.close(handle)
    subprocess.run(["convert", image, "-resize", "200%", *preparation, path], check=True)
    return path


def read(image, mode, preparation=PREPARATIONS[0]):
    path = enlarged(image, preparation)
    try:
        return subprocess.run(
            ["tesseract", path, "stdout", "-l", LANGS, "--psm", "11"] + ([mode] if mode else []),
            check=True,
            capture_output=True,
            text=True,
        ).stdout
    finally:
        os.unlink(path)


def words(image, preparation):
    rows = csv.DictReader(io.StringIO(read(image, "tsv", preparation)), delimiter="\t",
                          quoting=csv.QUOTE_NONE)
    found = []
    for row in rows:
        text = (row.get("text") or "").strip()
        if text and row.get("conf") not in (None, "-1"):
            key = (row["block_num"], row["par_num"], row["line_num"])
            box = tuple(int(row[k]) // 2 for k in ("left", "top", "width", "height"))
            found.append((key, text, box))
    return found


def find(image, phrase):
    for preparation in PREPARATIONS:
        spot = find_in(words(image, preparation), phrase)
        if spot is not None:
            return spot
    return None


def find_in(found, phrase):
    wanted = [w.lower() for w in phrase]
    for start in range(len(found)):
        run = found[start:start + len(wanted)]
        if len(run) < len(wanted) or len({key for key, _, _ in run}) != 1:
            continue
        if all(text.lower().strip(".,:!") == w.strip(".,:!") for (_, text, _), w in zip(run, wanted)):
            left = min(box[0] for _, _, box in run)
            top = min(box[1] for _, _, box in run)
            right = max(box[0] + box[2] for _, _, box in run)
            bottom = max(box[1] + box[3] for _, _, box in run)
            return (left + right) // 2, (top + bottom) // 2
    return None


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "text":
        for preparation in PREPARATIONS:
            sys.stdout.write(read(sys.argv[2], None, preparation))
        return 0
    if len(sys.argv) >= 4 and sys.argv[1] == "find":
        spot = find(sys.argv[2], sys.argv[3:])
        if spot is None:
            return 1
        print(*spot)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
