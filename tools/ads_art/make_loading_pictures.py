#!/usr/bin/env python3
"""Writes the loading overlay's pictures: three little jelly blobs with faces.

Each picture is drawn here from ellipses and arcs (standard library only, 4 x 4 supersampling)
and written as a 256 x 256 RGBA PNG into assets/ads/loading/. The output is deterministic: run it
again after a change and commit what it writes.

    python3 tools/ads_art/make_loading_pictures.py        # writes into <repo>/assets
"""

import argparse
import math
import os
import struct
import zlib

SIZE = 256
SAMPLES = 4

# (file name, body colour, cheek colour) in 0..1 RGB.
BLOBS = [
    ("slime_pink", (1.00, 0.56, 0.74), (1.00, 0.36, 0.55)),
    ("slime_mint", (0.46, 0.86, 0.72), (1.00, 0.55, 0.62)),
    ("slime_lavender", (0.68, 0.58, 0.97), (1.00, 0.50, 0.70)),
]

INK = (0.20, 0.14, 0.28)


def ellipse(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2


def over(dst, colour, alpha):
    """Source-over of a straight-alpha colour onto dst = [r, g, b, a] (straight alpha)."""
    r, g, b, a = dst
    out_a = alpha + a * (1.0 - alpha)
    if out_a <= 0.0:
        return [0.0, 0.0, 0.0, 0.0]
    mix = lambda s, d: (s * alpha + d * a * (1.0 - alpha)) / out_a
    return [mix(colour[0], r), mix(colour[1], g), mix(colour[2], b), out_a]


def shade(colour, k):
    """k > 0 lightens towards white, k < 0 darkens."""
    if k >= 0:
        return tuple(c + (1.0 - c) * k for c in colour)
    return tuple(c * (1.0 + k) for c in colour)


def sample(x, y, body, cheek):
    px = [0.0, 0.0, 0.0, 0.0]
    # Soft shadow on the ground.
    s = ellipse(x, y, 128, 226, 92, 13)
    if s < 1.0:
        px = over(px, (0.35, 0.25, 0.45), 0.18 * (1.0 - s))
    # The body: a dome over a wide rounded base.
    dome = ellipse(x, y, 128, 138, 100, 92) < 1.0 and y < 214
    base = ellipse(x, y, 128, 200, 104, 20) < 1.0
    if not (dome or base):
        return px
    # Light from the top left: lighter above, a darker rim near the outline.
    rim = min(ellipse(x, y, 128, 138, 100, 92), ellipse(x, y, 128, 200, 104, 20), 1.0)
    k = 0.28 * (1.0 - (y - 46) / 180.0) - 0.22 * rim ** 4
    px = over(px, shade(body, k), 1.0)
    # Gloss.
    g = ellipse(x, y, 92, 92, 24, 14)
    if g < 1.0:
        px = over(px, (1.0, 1.0, 1.0), 0.75 * (1.0 - g ** 2))
    d = ellipse(x, y, 124, 76, 7, 6)
    if d < 1.0:
        px = over(px, (1.0, 1.0, 1.0), 0.8)
    # Cheeks.
    for cx in (80, 176):
        c = ellipse(x, y, cx, 170, 17, 10)
        if c < 1.0:
            px = over(px, cheek, 0.45 * (1.0 - c))
    # Eyes with a sparkle.
    for cx in (100, 156):
        if ellipse(x, y, cx, 148, 11, 13) < 1.0:
            px = over(px, INK, 1.0)
            if ellipse(x, y, cx - 3.5, 143, 4, 4) < 1.0:
                px = over(px, (1.0, 1.0, 1.0), 1.0)
    # Smile: a thick arc under the eyes.
    r = math.hypot(x - 128, y - 150)
    if abs(r - 22) < 3.6 and y > 158:
        px = over(px, INK, 1.0)
    return px


def picture(body, cheek):
    rows = []
    step = 1.0 / SAMPLES
    for j in range(SIZE):
        row = bytearray([0])  # filter type 0
        for i in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sj in range(SAMPLES):
                for si in range(SAMPLES):
                    p = sample(i + (si + 0.5) * step, j + (sj + 0.5) * step, body, cheek)
                    acc[0] += p[0] * p[3]
                    acc[1] += p[1] * p[3]
                    acc[2] += p[2] * p[3]
                    acc[3] += p[3]
            n = SAMPLES * SAMPLES
            a = acc[3] / n
            if a > 0:
                rgb = [min(255, round(255 * acc[c] / acc[3])) for c in range(3)]
            else:
                rgb = [0, 0, 0]
            row += bytes(rgb + [min(255, round(255 * a))])
        rows.append(bytes(row))
    return b"".join(rows)


def write_png(path, width, height, raw):
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default=os.path.join(here, "..", "..", "assets"))
    args = parser.parse_args()
    folder = os.path.join(args.assets, "ads", "loading")
    os.makedirs(folder, exist_ok=True)
    for name, body, cheek in BLOBS:
        path = os.path.join(folder, name + ".png")
        write_png(path, SIZE, SIZE, picture(body, cheek))
        print("wrote", os.path.relpath(path, args.assets))


if __name__ == "__main__":
    main()
