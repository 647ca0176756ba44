#!/usr/bin/env python3
"""Writes data/sample/questions/ScanItem.tsv, the answer sheet's reading zones.

Coordinates are pixels at 100 dots per inch relative to the anchor box's top left
corner. Each zone's origin is stored as the polar value the reader converts back
(r, theta, rounded half to even) and as the point x, Y it gives. The printed sheet
is drawn from this table, so editing the layout here moves bubbles and reading
together. Run from the repository root: python3 tools/make_scan_layout.py
"""
import math
import os

PI = 3.14159265358979  # the reader's pi

SECTION_BOUNDS = [0, 88, 121, 131, 147]
CHOICES = [0, 2, 4, 2, 4]


def choices_of(item):
    for s in range(1, 5):
        if SECTION_BOUNDS[s - 1] < item <= SECTION_BOUNDS[s]:
            return CHOICES[s]
    raise ValueError(item)


def round_half_even(v):
    return int(round(v))  # Python rounds half to even


def polar(x, y):
    r = math.hypot(x, y)
    theta = 90.0 if x == 0 else math.degrees(math.atan2(y, x))
    r_text, theta_text = f"{r:.6f}", f"{theta:.6f}"
    rad = float(theta_text) * PI / 180
    back = (round_half_even(float(r_text) * math.cos(rad)), round_half_even(float(r_text) * math.sin(rad)))
    assert back == (x, y), (x, y, back)
    return r_text, theta_text


rows = []


def zone(name, x, y, dim_x, dim_y, dx, dy):
    r, theta = polar(x, y)
    rows.append([name, r, theta, str(x), str(y), str(dim_x), str(dim_y), f"{dx:g}", f"{dy:g}"])


DIGIT_TOP = 170
DIGIT_DY = 20
# ID number: three, two and four digits, a gap for each dash.
for i, x in enumerate([30, 50, 70, 100, 120, 150, 170, 190, 210]):
    zone(f"ID{i + 1}", x, DIGIT_TOP, 1, 10, 20, DIGIT_DY)
for i, x in enumerate([270, 290]):
    zone(f"AGE{i + 1}", x, DIGIT_TOP, 1, 10, 20, DIGIT_DY)
for i, x in enumerate([350, 370]):
    zone(f"FIRSTCONVICTION{i + 1}", x, DIGIT_TOP, 1, 10, 20, DIGIT_DY)
# The four code rows share one origin; the reader moves row k down by k x dy.
for name, count, dx in [("GENDER", 2, 100), ("RACE", 6, 100), ("EDUCATION", 8, 82), ("MARITAL", 5, 100)]:
    zone(name, 110, 380, count, 1, dx, 40)
for i, name in enumerate(["TOTAL", "DOMESTIC", "ALCOHOL", "DRUG", "ASSAULT"]):
    zone(f"HISTORY {name}", 545, 190 + 32 * i, 10, 1, 22, 0)
ANSWER_TOP = 620
ANSWER_PITCH = 23
PER_COLUMN = 30
for item in range(1, 148):
    column, row = divmod(item - 1, PER_COLUMN)
    zone(f"ITEM{item:03d}", 20 + 150 * column + 40, ANSWER_TOP + ANSWER_PITCH * row, choices_of(item), 1, 22, 0)

assert len(rows) == 169
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
path = os.path.join(root, "data", "sample", "questions", "ScanItem.tsv")
with open(path, "w", newline="\n") as f:
    f.write("\t".join(["LocationName", "r", "theta", "x", "Y", "DimX", "DimY", "dx", "dy"]) + "\n")
    for r in rows:
        f.write("\t".join(r) + "\n")
print(f"wrote {path}")
