#!/usr/bin/env python3
"""Writes the bundle pictures listed in assets/images/manifest.json as PNG files next to it.

Each entry names a picture, its pixel size and a simple look (a flat fill, a back chevron, the
fish mascot). Drawing is plain supersampled rasterisation, so the output is the same on every
machine. Run from anywhere: python3 assets/tools/generate_images.py
"""
import json
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
IMAGES = os.path.join(os.path.dirname(HERE), "images")
SAMPLES = 4  # per axis, for smooth edges


def rgba(hexcolor):
    h = hexcolor.lstrip("#")
    if len(h) == 6:
        h += "FF"
    return tuple(int(h[i:i + 2], 16) for i in range(0, 8, 2))


def write_png(path, width, height, pixels):
    raw = b"".join(b"\x00" + bytes(sum((pixels[y * width + x] for x in range(width)), ())) for y in range(height))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def render(width, height, shade):
    """shade(x, y) -> (r, g, b, a) or None for a point in pixel space; averaged over samples."""
    out = []
    for py in range(height):
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = shade(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                    if c:
                        a = c[3] / 255.0
                        acc[0] += c[0] * a
                        acc[1] += c[1] * a
                        acc[2] += c[2] * a
                        acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha <= 0:
                out.append((0, 0, 0, 0))
            else:
                out.append(tuple(int(round(acc[i] / acc[3])) for i in range(3)) + (int(round(alpha * 255)),))
    return out


def seg_dist(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy))


def look_fill(w, h, look):
    color = rgba(look["color"])
    return lambda x, y: color


def look_chevron(w, h, look):
    color = rgba(look["color"])
    half = look.get("width", 4) / 2.0
    tip = (w * 0.25, h * 0.5)
    top = (w * 0.75, h * 0.12)
    bottom = (w * 0.75, h * 0.88)

    def shade(x, y):
        d = min(seg_dist(x, y, *top, *tip), seg_dist(x, y, *tip, *bottom))
        return color if d <= half else None

    return shade


def look_fish(w, h, look):
    body, fin, eye = rgba(look["body"]), rgba(look["fin"]), rgba(look["eye"])
    cx, cy, rx, ry = w * 0.42, h * 0.5, w * 0.34, h * 0.36

    def shade(x, y):
        ex, ey = cx - rx * 0.45, cy - ry * 0.25
        if math.hypot(x - ex, y - ey) <= min(w, h) * 0.05:
            return eye
        if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1:
            return body
        # The tail: a triangle behind the body.
        tx0, tx1 = cx + rx * 0.85, w * 0.98
        if tx0 <= x <= tx1:
            spread = (x - tx0) / (tx1 - tx0) * h * 0.38
            if abs(y - cy) <= spread:
                return fin
        return None

    return shade


def look_server(w, h, look):
    """A server rack: rounded units stacked, each with a status light."""
    body, light = rgba(look["body"]), rgba(look["light"])
    units = look.get("units", 3)
    pad, gap = w * 0.1, h * 0.06
    unit_h = (h - 2 * pad - (units - 1) * gap) / units
    radius = unit_h * 0.25

    def shade(x, y):
        if not pad <= x <= w - pad:
            return None
        for i in range(units):
            top = pad + i * (unit_h + gap)
            if top <= y <= top + unit_h:
                if math.hypot(x - (w - pad - unit_h * 0.5), y - (top + unit_h * 0.5)) <= unit_h * 0.18:
                    return light
                # Rounded corners.
                cx = min(max(x, pad + radius), w - pad - radius)
                cy = min(max(y, top + radius), top + unit_h - radius)
                return body if math.hypot(x - cx, y - cy) <= radius else None
        return None

    return shade


def look_camera(w, h, look):
    """A camera: a rounded body with a bump on top and a ring for the lens."""
    color = rgba(look["color"])
    half = look.get("width", 3) / 2.0
    left, right, top, bottom = w * 0.1, w * 0.9, h * 0.3, h * 0.82
    radius = h * 0.08
    lens_r = h * 0.17
    cx, cy = w * 0.5, (top + bottom) / 2

    def shade(x, y):
        # The outline of the body (rounded rectangle), drawn as a stroke.
        qx = min(max(x, left + radius), right - radius)
        qy = min(max(y, top + radius), bottom - radius)
        inside = left <= x <= right and top <= y <= bottom
        edge = abs(math.hypot(x - qx, y - qy) - radius) <= half if (x < left + radius or x > right - radius) and (y < top + radius or y > bottom - radius) else (
            inside and min(x - left, right - x, y - top, bottom - y) <= half * 2)
        if edge:
            return color
        # The viewfinder bump.
        if w * 0.35 <= x <= w * 0.65 and h * 0.18 <= y <= top and (y <= h * 0.18 + half * 2 or x <= w * 0.35 + half * 2 or x >= w * 0.65 - half * 2):
            return color
        if abs(math.hypot(x - cx, y - cy) - lens_r) <= half:
            return color
        return None

    return shade


def look_photo(w, h, look):
    """A photo: a frame with a mountain and a sun."""
    color = rgba(look["color"])
    half = look.get("width", 3) / 2.0
    left, right, top, bottom = w * 0.12, w * 0.88, h * 0.2, h * 0.8

    def shade(x, y):
        inside = left <= x <= right and top <= y <= bottom
        if inside and min(x - left, right - x, y - top, bottom - y) <= half * 2:
            return color
        if math.hypot(x - w * 0.66, y - h * 0.36) <= h * 0.07:
            return color
        # Two peaks rising from the bottom edge.
        if inside and y >= bottom - (h * 0.32 - abs(x - w * 0.38) * 0.9) and x <= w * 0.62:
            return color
        if inside and y >= bottom - (h * 0.2 - abs(x - w * 0.66) * 0.8) and x >= w * 0.5:
            return color
        return None

    return shade


LOOKS = {"fill": look_fill, "chevron": look_chevron, "fish": look_fish, "server": look_server,
         "camera": look_camera, "photo": look_photo}


def main():
    with open(os.path.join(IMAGES, "manifest.json"), encoding="utf-8") as f:
        manifest = json.load(f)
    for entry in manifest["images"]:
        w, h = entry["size"]
        look = entry["look"]
        pixels = render(w, h, LOOKS[look["kind"]](w, h, look))
        write_png(os.path.join(IMAGES, entry["name"] + ".png"), w, h, pixels)
        print("wrote", entry["name"] + ".png", f"{w}x{h}")


if __name__ == "__main__":
    main()
