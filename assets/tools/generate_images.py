#!/usr/bin/env python3
"""Writes the bundle pictures listed in assets/images/manifest.json as PNG files next to it.

Each entry names a picture, its pixel size and a simple look (a flat fill, a back chevron, the
fish mascot). An entry with "format": "jpg" (or "jpeg", for that suffix) is written as JPEG (through ffmpeg) instead of PNG; "samples" sets the
samples per axis (4 unless given). Drawing is plain supersampled rasterisation, so the output is the same on every
machine. "paper" sets a picture on an opaque colour (for JPEG, which keeps no transparency);
"folder" writes it to that folder under assets/ instead of next to the manifest. Run from anywhere:
python3 assets/tools/generate_images.py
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
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for p in pixels[y * width:(y + 1) * width]:
            raw.extend(p)
    raw = bytes(raw)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def render(width, height, shade, samples=SAMPLES):
    """shade(x, y) -> (r, g, b, a) or None for a point in pixel space; averaged over samples."""
    SAMPLES = samples  # noqa: N806 (large flat pictures take fewer)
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


def point_in_polygon(x, y, pts):
    inside = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def look_star(w, h, look):
    """A five-pointed star with an outline, for the best spoken-answer verdict."""
    fill, edge = rgba(look["fill"]), rgba(look["edge"])
    cx, cy, r = w / 2.0, h * 0.53, min(w, h) * 0.47

    def star(radius):
        pts = []
        for i in range(10):
            a = -math.pi / 2 + i * math.pi / 5
            rr = radius if i % 2 == 0 else radius * 0.45
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        return pts

    outer, inner = star(r), star(r * 0.86)
    # "part": "full" (default), "half" (left half filled) or "hollow" (outline only), for the
    # rows of score stars.
    part = look.get("part", "full")
    empty = rgba(look.get("empty", "#FFFFFF"))

    def shade(x, y):
        if point_in_polygon(x, y, inner):
            if part == "hollow" or (part == "half" and x > cx):
                return empty
            return fill
        if point_in_polygon(x, y, outer):
            return edge
        return None

    return shade


def look_check(w, h, look):
    """A filled disc with a white tick, for a good spoken answer."""
    disc, tick, edge = rgba(look["disc"]), rgba(look.get("tick", "#FFFFFF")), rgba(look["edge"])
    cx, cy, r = w / 2.0, h / 2.0, min(w, h) * 0.47
    half = min(w, h) * 0.055
    a, b, c = (w * 0.28, h * 0.52), (w * 0.44, h * 0.68), (w * 0.74, h * 0.34)

    def shade(x, y):
        d = math.hypot(x - cx, y - cy)
        if d > r:
            return None
        if min(seg_dist(x, y, *a, *b), seg_dist(x, y, *b, *c)) <= half:
            return tick
        return edge if d > r * 0.9 else disc

    return shade


def look_ring(w, h, look):
    """A thick upright oval: the zero of a missed answer."""
    color, edge = rgba(look["color"]), rgba(look["edge"])
    cx, cy, rx, ry = w / 2.0, h / 2.0, w * 0.36, h * 0.46
    t = min(w, h) * 0.16

    def shade(x, y):
        outer = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
        inner = ((x - cx) / (rx - t)) ** 2 + ((y - cy) / (ry - t)) ** 2
        if outer <= 1 and inner >= 1:
            o2 = ((x - cx) / (rx - t * 0.15)) ** 2 + ((y - cy) / (ry - t * 0.15)) ** 2
            i2 = ((x - cx) / (rx - t * 0.85)) ** 2 + ((y - cy) / (ry - t * 0.85)) ** 2
            return color if o2 <= 1 and i2 >= 1 else edge
        return None

    return shade


def look_mic(w, h, look):
    """A solid microphone; `level` (0 to 1) fills its head from the bottom with the level colour."""
    body, fill = rgba(look["body"]), rgba(look.get("fill", "#F5A623"))
    level = look.get("level", 0.0)
    cx = w / 2.0
    hw, top, bottom = w * 0.2, h * 0.08, h * 0.6  # the capsule
    stroke = w * 0.045

    def shade(x, y):
        # Capsule: a rectangle with round ends.
        cy_top, cy_bottom = top + hw, bottom - hw
        yy = min(max(y, cy_top), cy_bottom)
        d = math.hypot(x - cx, y - yy)
        if d <= hw:
            inner = d <= hw - stroke
            if inner and level > 0 and y >= bottom - stroke - (bottom - top - 2 * stroke) * level:
                return fill
            return body
        # The cradle: a U around the lower half of the capsule.
        cr = hw + w * 0.09
        if y >= cy_bottom and abs(math.hypot(x - cx, y - cy_bottom) - cr) <= stroke:
            return body
        if cy_bottom - h * 0.08 <= y < cy_bottom and abs(abs(x - cx) - cr) <= stroke:
            return body
        # Stem and base.
        if cy_bottom + cr <= y <= h * 0.86 and abs(x - cx) <= stroke:
            return body
        if abs(y - h * 0.88) <= stroke and abs(x - cx) <= w * 0.2:
            return body
        return None

    return shade


def look_pause(w, h, look):
    """A filled disc with two upright bars: stop the playback."""
    disc, bar = rgba(look["disc"]), rgba(look.get("bar", "#FFFFFF"))
    cx, cy, r = w / 2.0, h / 2.0, min(w, h) * 0.46
    bw, bh, gap = w * 0.09, h * 0.34, w * 0.07

    def shade(x, y):
        if math.hypot(x - cx, y - cy) > r:
            return None
        if abs(y - cy) <= bh / 2 and gap / 2 <= abs(x - cx) <= gap / 2 + bw:
            return bar
        return disc

    return shade


def look_disk(w, h, look):
    """A record: a disc with fine grooves, a light label and a hole in the middle."""
    disc, groove, label = rgba(look["disc"]), rgba(look["groove"]), rgba(look["label"])
    cx, cy, r = w / 2.0, h / 2.0, min(w, h) * 0.47

    def shade(x, y):
        d = math.hypot(x - cx, y - cy)
        if d > r or d < r * 0.07:
            return None
        if d < r * 0.34:
            # A notch on the label shows the disc turning.
            if d > r * 0.2 and abs(x - cx) < r * 0.04 and y < cy:
                return disc
            return label
        if d > r * 0.42 and int(d / (r * 0.085)) % 2 == 0:
            return groove
        return disc

    return shade


def look_bubble(w, h, look):
    """A help bubble pointing down at the button below it: record (a microphone), then
    compare (a record disc)."""
    fill, edge = rgba(look["fill"]), rgba(look["edge"])
    tail = h * 0.16
    body_h = h - tail
    radius = body_h * 0.22
    stroke = max(1.5, h * 0.025)
    mic = look_mic(body_h * 0.8, body_h * 0.8, {"body": look.get("mic", "#1A1A1A"),
                                               "fill": "#FF6F12", "level": 0.6})
    disk = look_disk(body_h * 0.62, body_h * 0.62, {"disc": "#6A3FB5", "groove": "#7E57C2",
                                                  "label": "#E1D5F5"})
    arrow = rgba(look.get("arrow", "#FF6F12"))

    def inside_body(x, y, inset):
        cx = min(max(x, radius), w - radius)
        cy = min(max(y, radius), body_h - radius)
        return math.hypot(x - cx, y - cy) <= radius - inset

    def inside_tail(x, y, inset):
        if y < body_h - 1 or y > h - inset:
            return False
        spread = (h - y) / tail * tail * 0.9 - inset
        return abs(x - w / 2.0) <= spread

    def shade(x, y):
        in_body, in_tail = inside_body(x, y, 0), inside_tail(x, y, 0)
        if not (in_body or in_tail):
            return None
        if not (inside_body(x, y, stroke) or inside_tail(x, y, stroke)):
            return edge
        # Content: microphone, arrow, disc, left to right.
        mx, my = w * 0.22 - body_h * 0.4, body_h * 0.1
        if 0 <= x - mx < body_h * 0.8 and 0 <= y - my < body_h * 0.8:
            c = mic(x - mx, y - my)
            if c:
                return c
        ay = body_h / 2.0
        if w * 0.4 <= x <= w * 0.6:
            head = w * 0.6 - x
            if head < body_h * 0.12:
                if abs(y - ay) <= head * 1.1:
                    return arrow
            elif abs(y - ay) <= stroke:
                return arrow
        dx, dy = w * 0.78 - body_h * 0.31, body_h * 0.19
        if 0 <= x - dx < body_h * 0.62 and 0 <= y - dy < body_h * 0.62:
            c = disk(x - dx, y - dy)
            if c:
                return c
        return fill

    return shade


def look_medal(w, h, look):
    """A medal: a rim, a face with a star in its upper half and, across its lower half, a band
    ("band", edged in the rim colour) that carries the medal's title, so the title never crosses
    a ring. The band spans 0.50-0.76 of the height, where the title's centre lies on every
    device."""
    face, rim, band = rgba(look["face"]), rgba(look["rim"]), rgba(look["band"])
    star_fill = rgba(look.get("star", look["rim"]))
    cx, cy, r = w / 2.0, h / 2.0, min(w, h) * 0.48
    top, bottom, edge = h * 0.50, h * 0.76, h * 0.015
    sx, sy, sr = cx, h * 0.29, min(w, h) * 0.15
    star = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = sr if i % 2 == 0 else sr * 0.45
        star.append((sx + rr * math.cos(a), sy + rr * math.sin(a)))

    def shade(x, y):
        d = math.hypot(x - cx, y - cy)
        if d > r:
            return None
        if top <= y <= bottom:
            return rim if (y < top + edge or y > bottom - edge) else band
        if d > r * 0.88:
            return rim
        if point_in_polygon(x, y, star):
            return star_fill
        return face

    return shade


LOOKS = {"fill": look_fill, "chevron": look_chevron, "fish": look_fish, "server": look_server,
         "star": look_star, "check": look_check, "ring": look_ring,
         "medal": look_medal,
         "mic": look_mic, "pause": look_pause, "disk": look_disk, "bubble": look_bubble}


# --- The registration screen: row icons, the back button, the submit pill and the avatar. ---

def look_field_person(w, h, look):
    """A person outline: a head ring over the arc of the shoulders."""
    color = rgba(look["color"])
    half = look.get("width", 3) / 2.0
    cx, head_y, head_r = w / 2.0, h * 0.34, min(w, h) * 0.2
    body_y, body_r = h * 0.98, min(w, h) * 0.4

    def shade(x, y):
        if abs(math.hypot(x - cx, y - head_y) - head_r) <= half:
            return color
        if y <= h * 0.9 and abs(math.hypot(x - cx, y - body_y) - body_r) <= half and y < body_y:
            return color
        if abs(y - h * 0.9) <= half and abs(x - cx) <= body_r * 0.92:
            return color
        return None

    return shade


def look_smile(w, h, look):
    """A face outline with two eyes and a smile: the nickname."""
    color = rgba(look["color"])
    half = look.get("width", 3) / 2.0
    cx, cy, r = w / 2.0, h / 2.0, min(w, h) * 0.42

    def shade(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) <= half:
            return color
        for ex in (cx - r * 0.38, cx + r * 0.38):
            if math.hypot(x - ex, y - (cy - r * 0.25)) <= half * 1.4:
                return color
        if y > cy + r * 0.05 and abs(math.hypot(x - cx, y - (cy - r * 0.05)) - r * 0.55) <= half:
            return color
        return None

    return shade


def look_field_lock(w, h, look):
    """A padlock outline: the shackle above a rounded body with a keyhole."""
    color = rgba(look["color"])
    half = look.get("width", 3) / 2.0
    left, right, top, bottom = w * 0.18, w * 0.82, h * 0.44, h * 0.94
    cx, shackle_r = w / 2.0, w * 0.22

    def shade(x, y):
        inside = left <= x <= right and top <= y <= bottom
        if inside and min(x - left, right - x, y - top, bottom - y) <= half * 2:
            return color
        if inside and abs(x - cx) <= half and top + (bottom - top) * 0.35 <= y <= top + (bottom - top) * 0.7:
            return color
        sy = h * 0.3
        if y <= sy and abs(math.hypot(x - cx, y - sy) - shackle_r) <= half:
            return color
        if sy <= y <= top and abs(abs(x - cx) - shackle_r) <= half:
            return color
        return None

    return shade


def look_back_circle(w, h, look):
    """A ring with a left-pointing chevron: back to where the user came from."""
    color = rgba(look["color"])
    half = look.get("width", 3) / 2.0
    cx, cy, r = w / 2.0, h / 2.0, min(w, h) / 2.0 - half - 1
    tip, top, bottom = (w * 0.4, h * 0.5), (w * 0.56, h * 0.3), (w * 0.56, h * 0.7)

    def shade(x, y):
        if abs(math.hypot(x - cx, y - cy) - r) <= half:
            return color
        if min(seg_dist(x, y, *top, *tip), seg_dist(x, y, *tip, *bottom)) <= half:
            return color
        return None

    return shade


def look_button_pill(w, h, look):
    """A button of round ends, a little lighter in its upper half; "caption" (short English, in
    the dot font, set later in this file) is written across it in "ink"."""
    fill, light = rgba(look["fill"]), rgba(look.get("light", look["fill"]))
    ink = rgba(look.get("ink", "#FFFFFF"))
    r = h / 2.0
    caption = None
    if "caption" in look:
        caption = text_ink([look["caption"]], (w * 0.3, h * 0.3, w * 0.7, h * 0.7))

    def shade(x, y):
        cx = min(max(x, r), w - r)
        if math.hypot(x - cx, y - r) > r:
            return None
        if caption and caption(x, y):
            return ink
        return light if y < h * 0.45 else fill

    return shade


def look_avatar_placeholder(w, h, look):
    """A round avatar waiting for a photo: a person on a disc, a ring, and a plus badge."""
    disc, figure, ring = rgba(look["disc"]), rgba(look["figure"]), rgba(look["ring"])
    badge = rgba(look["badge"]) if "badge" in look else None  # no badge: nothing to add
    cx, cy, r = w / 2.0, h / 2.0, min(w, h) / 2.0 - 1
    bx, by, br = w * 0.8, h * 0.8, min(w, h) * 0.16

    def shade(x, y):
        db = math.hypot(x - bx, y - by)
        if badge and db <= br:
            if (abs(x - bx) <= br * 0.12 and abs(y - by) <= br * 0.6) or \
                    (abs(y - by) <= br * 0.12 and abs(x - bx) <= br * 0.6):
                return figure
            return badge
        d = math.hypot(x - cx, y - cy)
        if d > r:
            return None
        if d > r * 0.92:
            return ring
        if math.hypot(x - cx, y - h * 0.4) <= r * 0.28:
            return figure
        if y >= h * 0.62 and math.hypot(x - cx, y - h * 0.98) <= r * 0.62:
            return figure
        return disc

    return shade


LOOKS.update({"field_person": look_field_person, "smile": look_smile, "field_lock": look_field_lock,
              "back_circle": look_back_circle, "button_pill": look_button_pill,
              "avatar_placeholder": look_avatar_placeholder})


def look_mood_face(w, h, look):
    """A round face in a light ring, two eyes and a mouth: a smile ("mood": "happy") or a frown
    ("sad"), the face an exercise page shows after the teacher confirms the class's answer."""
    face, ring, ink = rgba(look["face"]), rgba(look.get("ring", "#FFFFFF")), rgba(look["ink"])
    cx, cy, r = w / 2.0, h / 2.0, min(w, h) * 0.47
    happy = look.get("mood", "happy") == "happy"
    half = r * 0.045
    eye_y, eye_dx, eye_r = cy - r * 0.22, r * 0.33, r * 0.1
    # The mouth: an arc of a circle below (smile) or above (frown) the face's middle.
    mouth_r = r * 0.5
    mouth_cy = cy - r * 0.05 if happy else cy + r * 0.72

    def shade(x, y):
        d = math.hypot(x - cx, y - cy)
        if d > r:
            return None
        if d > r * 0.92:
            return ring
        for ex in (cx - eye_dx, cx + eye_dx):
            if math.hypot(x - ex, y - eye_y) <= eye_r:
                return ink
        if abs(math.hypot(x - cx, y - mouth_cy) - mouth_r) <= half:
            side = abs(x - cx) <= mouth_r * 0.8
            if side and ((happy and y > mouth_cy + mouth_r * 0.35) or
                         (not happy and y < mouth_cy - mouth_r * 0.45)):
                return ink
        return face

    return shade


LOOKS.update({"mood_face": look_mood_face})


# --- The audio player's pictures: round play/pause/stop buttons, slider thumbs and tracks. ---

def look_player_button(w, h, look):
    """A filled disc with a play triangle, two pause bars or a stop square cut out in `glyph`."""
    disc, glyph = rgba(look["disc"]), rgba(look["glyph"])
    kind = look["symbol"]
    cx, cy, r = w / 2.0, h / 2.0, min(w, h) / 2.0 - 1

    def in_glyph(x, y):
        u, v = (x - cx) / r, (y - cy) / r  # -1 ... 1 over the disc
        if kind == "play":
            return -0.28 <= u <= 0.42 and abs(v) <= (0.42 - u) * 0.62
        if kind == "pause":
            return abs(v) <= 0.38 and (0.1 <= abs(u) <= 0.3)
        if kind == "stop":
            return abs(u) <= 0.32 and abs(v) <= 0.32
        return False

    def shade(x, y):
        if math.hypot(x - cx, y - cy) > r:
            return None
        return glyph if in_glyph(x, y) else disc

    return shade


def look_player_thumb(w, h, look):
    """A round thumb with a lighter ring."""
    body, ring = rgba(look["body"]), rgba(look.get("ring", look["body"]))
    cx, cy, r = w / 2.0, h / 2.0, min(w, h) / 2.0 - 1

    def shade(x, y):
        d = math.hypot(x - cx, y - cy)
        if d > r:
            return None
        return ring if d > r * 0.7 else body

    return shade


def look_starfish(w, h, look):
    body, spot = rgba(look["body"]), rgba(look["spot"])
    cx, cy, r = w / 2.0, h / 2.0, min(w, h) / 2.0 - 1

    def shade(x, y):
        dx, dy = x - cx, y - cy
        d = math.hypot(dx, dy)
        angle = math.atan2(dy, dx) + math.pi / 2
        limit = r * (0.45 + 0.55 * abs(math.cos(2.5 * angle)) ** 1.5)
        if d > limit:
            return None
        return spot if d < r * 0.16 else body

    return shade


def look_wave(w, h, look):
    """A band of water with a sine edge on top."""
    water, crest = rgba(look["water"]), rgba(look["crest"])
    waves = look.get("waves", 8)

    def shade(x, y):
        edge = h * (0.35 + 0.15 * math.sin(x / w * waves * 2 * math.pi))
        if y < edge:
            return None
        return crest if y < edge + h * 0.12 else water

    return shade


def look_rounded_bar(w, h, look):
    """A bar with round ends along its longer side: a slider's track, or an upright line thumb."""
    color = rgba(look["color"])
    r = min(w, h) / 2.0

    def shade(x, y):
        cx = min(max(x, r), w - r)
        cy = min(max(y, r), h - r)
        return color if math.hypot(x - cx, y - cy) <= r else None

    return shade


def look_corners(w, h, look):
    """Four corner brackets on a rounded translucent square: the full-screen symbol."""
    back, line = rgba(look["back"]), rgba(look["line"])
    pad, arm, half = w * 0.22, w * 0.22, max(1.0, w * 0.05)
    r = w * 0.18

    def shade(x, y):
        cx = min(max(x, r), w - r)
        cy = min(max(y, r), h - r)
        if math.hypot(x - cx, y - cy) > r:
            return None
        for ex in (pad, w - pad):
            for ey in (pad, h - pad):
                sx = 1 if ex < w / 2 else -1
                sy = 1 if ey < h / 2 else -1
                if seg_dist(x, y, ex, ey, ex + sx * arm, ey) <= half or \
                        seg_dist(x, y, ex, ey, ex, ey + sy * arm) <= half:
                    return line
        return back

    return shade


LOOKS.update({"player_button": look_player_button, "corners": look_corners, "player_thumb": look_player_thumb,
              "starfish": look_starfish, "wave": look_wave, "rounded_bar": look_rounded_bar})


def look_number_tab(w, h, look):
    """A question number's place: a tab with rounded top corners at the left, standing on a line
    that runs along the bottom of the whole picture (the cloze pages' question line)."""
    tab, line = rgba(look["tab"]), rgba(look["line"])
    tab_w = w * look.get("tab_width", 0.25)
    thick = h * look.get("line_width", 0.08)
    r = min(tab_w, h) * 0.3

    def shade(x, y):
        if y >= h - thick:
            return line
        if x > tab_w:
            return None
        cx = min(max(x, r), tab_w - r)
        cy = max(y, r)
        return tab if math.hypot(x - cx, y - cy) <= r else None

    return shade


LOOKS.update({"number_tab": look_number_tab})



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


LOOKS.update({"camera": look_camera, "photo": look_photo})


def look_speech_bubble(w, h, look):
    """The mascot's speech bubble: a round bubble in the lower part (the text sits at 70% of the
    height) with a rim and a shine, two small bubbles rising above it and a tiny one at the lower
    right corner, where the fish's mouth is."""
    fill, rim, shine = rgba(look["fill"]), rgba(look["rim"]), rgba(look.get("shine", "#FFFFFF"))
    stroke = max(2.0, h * 0.014)
    big = (w * 0.5, h * 0.7, w * 0.47, h * 0.28)
    small = [(w * 0.2, h * 0.3, h * 0.075), (w * 0.1, h * 0.11, h * 0.05),
             (w * 0.965, h * 0.955, h * 0.035)]

    def in_ellipse(x, y, e, inset=0.0):
        cx, cy, rx, ry = e
        return ((x - cx) / (rx - inset)) ** 2 + ((y - cy) / (ry - inset)) ** 2 <= 1

    def shade(x, y):
        if in_ellipse(x, y, big):
            if not in_ellipse(x, y, big, stroke):
                return rim
            # A crescent of shine along the upper left of the rim, tapering at both ends.
            cx, cy, rx, ry = big
            angle = math.degrees(math.atan2((y - cy) / ry, (x - cx) / rx))
            if -165 <= angle <= -100:
                taper = math.sin(math.radians((angle + 165) / 65 * 180))
                inner = (cx + rx * 0.06 * taper, cy + ry * 0.2 * taper, rx, ry)
                if not in_ellipse(x, y, inner):
                    return shine
            return fill
        for cx, cy, r in small:
            d = math.hypot(x - cx, y - cy)
            if d <= r:
                if d > r - stroke:
                    return rim
                if math.hypot(x - (cx - r * 0.35), y - (cy - r * 0.35)) <= r * 0.22:
                    return shine
                return fill
        return None

    return shade


def look_tab_icon(w, h, look):
    """A line icon for the tab bar and the settings menu, drawn in one colour with round ends:
    book (courses), people (classes), bubble (messages), person (me), gear, page, funnel,
    phone and contacts (a card with a person)."""
    color = rgba(look["color"])
    symbol = look["symbol"]
    s = min(w, h)
    line = s * 0.07
    cx, cy = w / 2.0, h / 2.0

    def ring(x, y, ox, oy, r):
        return abs(math.hypot(x - ox, y - oy) - r) <= line / 2

    def seg(x, y, a, b):
        return seg_dist(x, y, a[0], a[1], b[0], b[1]) <= line / 2

    def poly(x, y, pts):
        return any(seg(x, y, pts[i], pts[(i + 1) % len(pts)]) for i in range(len(pts)))

    def arc_top(x, y, ox, oy, r):
        # The upper half of a ring: shoulders of a person.
        return y <= oy and ring(x, y, ox, oy, r)

    def shade(x, y):
        u, v = (x - cx) / s, (y - cy) / s  # -0.5 .. 0.5
        hit = False
        if symbol == "book":
            left = [(cx, cy - 0.26 * s), (cx - 0.36 * s, cy - 0.32 * s), (cx - 0.36 * s, cy + 0.26 * s), (cx, cy + 0.32 * s)]
            right = [(cx, cy - 0.26 * s), (cx + 0.36 * s, cy - 0.32 * s), (cx + 0.36 * s, cy + 0.26 * s), (cx, cy + 0.32 * s)]
            hit = poly(x, y, left) or poly(x, y, right)
        elif symbol == "people":
            hit = ring(x, y, cx - 0.12 * s, cy - 0.14 * s, 0.11 * s) or arc_top(x, y, cx - 0.12 * s, cy + 0.3 * s, 0.22 * s)
            hit = hit or ring(x, y, cx + 0.2 * s, cy - 0.1 * s, 0.08 * s) or (x > cx + 0.06 * s and arc_top(x, y, cx + 0.2 * s, cy + 0.3 * s, 0.16 * s))
        elif symbol == "bubble":
            body = abs(math.hypot(u / 0.38, (v + 0.05) / 0.28) - 1.0) * min(0.38, 0.28) * s <= line / 2
            tail = seg(x, y, (cx - 0.16 * s, cy + 0.2 * s), (cx - 0.26 * s, cy + 0.36 * s)) or seg(x, y, (cx - 0.26 * s, cy + 0.36 * s), (cx - 0.02 * s, cy + 0.22 * s))
            dots = any(math.hypot(x - (cx + k * 0.14 * s), y - (cy - 0.05 * s)) <= line * 0.7 for k in (-1, 0, 1))
            hit = body or tail or dots
        elif symbol == "person":
            hit = ring(x, y, cx, cy - 0.14 * s, 0.15 * s) or arc_top(x, y, cx, cy + 0.36 * s, 0.3 * s)
        elif symbol == "gear":
            r = math.hypot(u, v)
            a = math.atan2(v, u)
            tooth = 0.36 if math.cos(8 * a) > 0.2 else 0.28
            hit = abs(r - tooth) * s <= line / 2 or (0.28 <= r <= tooth and abs(math.cos(8 * a) - 0.2) < 0.25) or ring(x, y, cx, cy, 0.1 * s)
        elif symbol == "page":
            pts = [(cx - 0.26 * s, cy - 0.36 * s), (cx + 0.12 * s, cy - 0.36 * s), (cx + 0.26 * s, cy - 0.22 * s), (cx + 0.26 * s, cy + 0.36 * s), (cx - 0.26 * s, cy + 0.36 * s)]
            hit = poly(x, y, pts) or any(seg(x, y, (cx - 0.14 * s, cy + k * s), (cx + 0.14 * s, cy + k * s)) for k in (-0.06, 0.06, 0.18))
        elif symbol == "funnel":
            hit = poly(x, y, [(cx - 0.36 * s, cy - 0.3 * s), (cx + 0.36 * s, cy - 0.3 * s), (cx + 0.08 * s, cy + 0.02 * s), (cx + 0.08 * s, cy + 0.34 * s), (cx - 0.08 * s, cy + 0.24 * s), (cx - 0.08 * s, cy + 0.02 * s)])
        elif symbol == "phone":
            hit = poly(x, y, [(cx - 0.2 * s, cy - 0.38 * s), (cx + 0.2 * s, cy - 0.38 * s), (cx + 0.2 * s, cy + 0.38 * s), (cx - 0.2 * s, cy + 0.38 * s)])
            hit = hit or math.hypot(x - cx, y - (cy + 0.27 * s)) <= line * 0.8
        elif symbol == "contacts":
            hit = poly(x, y, [(cx - 0.3 * s, cy - 0.38 * s), (cx + 0.3 * s, cy - 0.38 * s), (cx + 0.3 * s, cy + 0.38 * s), (cx - 0.3 * s, cy + 0.38 * s)])
            hit = hit or ring(x, y, cx, cy - 0.08 * s, 0.1 * s) or (y <= cy + 0.28 * s and arc_top(x, y, cx, cy + 0.28 * s, 0.18 * s))
        return color if hit else None

    return shade


LOOKS.update({"speech_bubble": look_speech_bubble})


def look_backdrop(w, h, look):
    """A calm backdrop: a vertical gradient from `top` to `bottom` with a few soft round glows."""
    top, bottom = rgba(look["top"]), rgba(look["bottom"])
    glow = rgba(look["glow"])
    spots = [(0.18, 0.25, 0.22), (0.8, 0.2, 0.16), (0.65, 0.78, 0.26), (0.25, 0.85, 0.12)]

    def shade(x, y):
        t = y / h
        c = [top[i] + (bottom[i] - top[i]) * t for i in range(3)]
        for sx, sy, r in spots:
            d = math.hypot(x / w - sx, (y / h - sy) * h / w) / r
            if d < 1:
                k = (1 - d) ** 2 * glow[3] / 255.0
                c = [c[i] + (glow[i] - c[i]) * k for i in range(3)]
        return (int(c[0]), int(c[1]), int(c[2]), 255)

    return shade


LOOKS.update({"tab_icon": look_tab_icon, "backdrop": look_backdrop})


# --- The login screens: background scenes, form icons, list arrows, buttons, badge, guide ---


def look_scene(w, h, look):
    """A landscape behind the login form: a sky in flat bands, a sun, two rows of rounded hills
    and a low row of book spines. Flat areas keep the large pictures small."""
    top, bottom = rgba(look["top"]), rgba(look["bottom"])
    bands = look.get("bands", 16)
    sun = rgba(look["sun"])
    far, near = rgba(look["far"]), rgba(look["near"])
    books = [rgba(c) for c in look.get("books", [])]
    sx, sy, sr = look["sunAt"][0] * w, look["sunAt"][1] * h, look.get("sunSize", 0.08) * max(w, h)
    phase = look.get("phase", 0.0)

    def sky(y):
        t = min(bands - 1, int(y / h * bands)) / (bands - 1)
        return tuple(int(round(top[i] + (bottom[i] - top[i]) * t)) for i in range(3)) + (255,)

    def shade(x, y):
        u = x / w
        far_edge = h * (0.62 + 0.06 * math.sin(u * 5.0 + phase) + 0.03 * math.sin(u * 13.0 + phase))
        near_edge = h * (0.76 + 0.05 * math.sin(u * 3.3 + phase * 1.7 + 1.0))
        if books and y > h * 0.9:
            spine = int(u * 40)
            lift = (spine * 7919) % 5 * 0.012
            if y > h * (0.9 + lift) and (u * 40) % 1.0 > 0.08:
                return books[spine % len(books)]
        if y > near_edge:
            return near
        if y > far_edge:
            return far
        if math.hypot(x - sx, y - sy) <= sr:
            return sun
        return sky(y)

    return shade


def look_caret(w, h, look):
    """A small open arrow head pointing down, up or right (a drop-down list's button)."""
    color = rgba(look["color"])
    half = look.get("width", 3) / 2.0 * w / 30.0
    direction = look.get("direction", "down")
    down = direction == "down"
    y0, y1 = (h * 0.38, h * 0.62) if down else (h * 0.62, h * 0.38)
    if direction == "right":
        # Pointing right: the same two strokes turned (a row's detail arrow).
        half = look.get("width", 3) / 2.0 * h / 30.0

        def shade_right(x, y):
            d = min(seg_dist(x, y, w * 0.38, h * 0.25, w * 0.62, h * 0.5),
                    seg_dist(x, y, w * 0.62, h * 0.5, w * 0.38, h * 0.75))
            return color if d <= half else None

        return shade_right

    def shade(x, y):
        d = min(seg_dist(x, y, w * 0.25, y0, w * 0.5, y1), seg_dist(x, y, w * 0.5, y1, w * 0.75, y0))
        return color if d <= half else None

    return shade


def look_pill(w, h, look):
    """A rounded button face with a top-to-bottom gradient."""
    top, bottom = rgba(look["top"]), rgba(look["bottom"])
    r = min(w, h) * look.get("round", 0.5)

    def shade(x, y):
        cx = min(max(x, r), w - r)
        cy = min(max(y, r), h - r)
        if math.hypot(x - cx, y - cy) > r:
            return None
        t = y / h
        return tuple(int(round(top[i] + (bottom[i] - top[i]) * t)) for i in range(4))

    return shade


def look_new_badge(w, h, look):
    """A red tag with "NEW" drawn in strokes."""
    back, ink = rgba(look["back"]), rgba(look["ink"])
    r = h * 0.35
    half = h * 0.07
    # The three letters in a 0..1 box each, as segments.
    letters = [
        [(0, 1, 0, 0), (0, 0, 1, 1), (1, 1, 1, 0)],
        [(0, 0, 0, 1), (0, 0, 0.9, 0), (0, 0.5, 0.8, 0.5), (0, 1, 0.9, 1)],
        [(0, 0, 0.25, 1), (0.25, 1, 0.5, 0.35), (0.5, 0.35, 0.75, 1), (0.75, 1, 1, 0)],
    ]
    box_w, box_h, gap = w * 0.2, h * 0.5, w * 0.06
    x0 = (w - 3 * box_w - 2 * gap) / 2
    y0 = (h - box_h) / 2

    def shade(x, y):
        cx = min(max(x, r), w - r)
        cy = min(max(y, r), h - r)
        if math.hypot(x - cx, y - cy) > r:
            return None
        for i, strokes in enumerate(letters):
            lx = x0 + i * (box_w + gap)
            for ax, ay, bx, by in strokes:
                if seg_dist(x, y, lx + ax * box_w, y0 + ay * box_h, lx + bx * box_w, y0 + by * box_h) <= half:
                    return ink
        return back

    return shade


def look_guide(w, h, look):
    """The first-start guide: the screen darkened except a window over the login form, a dashed
    frame round that window and an arrow from the start button down to it."""
    dark, line = rgba(look["dark"]), rgba(look["line"])
    fx0, fy0, fx1, fy1 = look["form"]
    fx0, fx1, fy0, fy1 = fx0 * w, fx1 * w, fy0 * h, fy1 * h
    half = look.get("width", 3) / 2.0
    ax, ay0, ay1 = w * 0.5, look["arrow"][0] * h, look["arrow"][1] * h
    dash = look.get("dash", 24)

    def shade(x, y):
        inside = fx0 <= x <= fx1 and fy0 <= y <= fy1
        near = fx0 - half * 3 <= x <= fx1 + half * 3 and fy0 - half * 3 <= y <= fy1 + half * 3
        edge = near and min(abs(x - fx0 + half * 2), abs(x - fx1 - half * 2),
                            abs(y - fy0 + half * 2), abs(y - fy1 - half * 2)) <= half
        if edge and int((x + y) / dash) % 2 == 0:
            return line
        if seg_dist(x, y, ax, ay0, ax, ay1) <= half or \
                seg_dist(x, y, ax, ay1, ax - dash, ay1 - dash) <= half or \
                seg_dist(x, y, ax, ay1, ax + dash, ay1 - dash) <= half:
            return line
        return None if inside else dark

    return shade


LOOKS.update({"scene": look_scene, "caret": look_caret,
              "pill": look_pill, "new_badge": look_new_badge, "guide": look_guide})


def look_picture_book(w, h, look):
    """A picture-book scene: a sky fading to the horizon, a sun, rolling hills, and in front one
    of the other looks (`subject`, itself a look) drawn in the middle of the picture."""
    top, bottom = rgba(look["sky"]), rgba(look.get("horizon", look["sky"]))
    hill, far_hill, sun = rgba(look["hill"]), rgba(look.get("far_hill", look["hill"])), rgba(look["sun"])
    subject = None
    if "subject" in look:
        sw, sh = int(w * 0.42), int(h * 0.5)
        inner = LOOKS[look["subject"]["kind"]](sw, sh, look["subject"])
        ox, oy = (w - sw) / 2.0, h * 0.3

        def subject(x, y):
            if ox <= x < ox + sw and oy <= y < oy + sh:
                return inner(x - ox, y - oy)
            return None

    def shade(x, y):
        if subject:
            c = subject(x, y)
            if c:
                return c
        if y > h * (0.72 + 0.06 * math.sin(x / w * 2.4 * math.pi)):
            return hill
        if y > h * (0.62 + 0.05 * math.sin(x / w * 1.6 * math.pi + 1.3)):
            return far_hill
        if math.hypot(x - w * 0.8, y - h * 0.2) <= h * 0.09:
            return sun
        t = y / h
        return tuple(int(round(top[i] + (bottom[i] - top[i]) * t)) for i in range(3)) + (255,)

    return shade


LOOKS.update({"picture_book": look_picture_book})


# --- The course screen's navigation bar: home and the lesson list. ---


def look_course_home(w, h, look):
    """A house outline: a roof over a body with a door."""
    color = rgba(look["color"])
    half = look.get("width", 4) / 2.0
    left, right = w * 0.22, w * 0.78
    eaves, floor = h * 0.48, h * 0.84
    peak = (w * 0.5, h * 0.14)
    edges = [((w * 0.1, h * 0.56), peak), (peak, (w * 0.9, h * 0.56)),
             ((left, eaves), (left, floor)), ((right, eaves), (right, floor)),
             ((left, floor), (right, floor)),
             ((w * 0.42, floor), (w * 0.42, h * 0.62)), ((w * 0.42, h * 0.62), (w * 0.58, h * 0.62)),
             ((w * 0.58, h * 0.62), (w * 0.58, floor))]

    def shade(x, y):
        d = min(seg_dist(x, y, *a, *b) for a, b in edges)
        return color if d <= half else None

    return shade


def look_course_lesson_list(w, h, look):
    """Three list rows, each a dot and a bar."""
    color = rgba(look["color"])
    half = look.get("width", 4) / 2.0
    rows = [h * 0.28, h * 0.5, h * 0.72]

    def shade(x, y):
        for ry in rows:
            if math.hypot(x - w * 0.2, y - ry) <= half * 1.4:
                return color
            if seg_dist(x, y, w * 0.36, ry, w * 0.84, ry) <= half:
                return color
        return None

    return shade


LOOKS.update({"course_home": look_course_home, "course_lesson_list": look_course_lesson_list})


def look_line_arrow(w, h, look):
    """A thin arrow, a shaft and an open head, pointing right or down (the logic-tree face)."""
    color = rgba(look["color"])
    half = look.get("width", 3) / 2.0
    if look.get("direction", "right") == "right":
        shaft = (w * 0.08, h * 0.5, w * 0.92, h * 0.5)
        head = [(w * 0.62, h * 0.2), (w * 0.62, h * 0.8)]
        tip = (w * 0.92, h * 0.5)
    else:
        shaft = (w * 0.5, h * 0.08, w * 0.5, h * 0.92)
        head = [(w * 0.2, h * 0.62), (w * 0.8, h * 0.62)]
        tip = (w * 0.5, h * 0.92)

    def shade(x, y):
        d = seg_dist(x, y, *shaft)
        for end in head:
            d = min(d, seg_dist(x, y, *end, *tip))
        return color if d <= half else None

    return shade


LOOKS.update({"line_arrow": look_line_arrow})


# --- Teacher page templates: function buttons, page-turn arrows, popups, help tips ---------

# A 5 x 7 dot font for the short English captions of the help pictures (capitals, digits and a
# few marks), so that captions need no font files and draw the same everywhere.
FONT5X7 = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "J": ["00111", "00010", "00010", "00010", "00010", "10010", "01100"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "10001", "11001", "10101", "10011", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "?": ["01110", "10001", "00001", "00010", "00100", "00000", "00100"],
    "!": ["00100", "00100", "00100", "00100", "00100", "00000", "00100"],
    "*": ["00000", "00100", "10101", "01110", "10101", "00100", "00000"],
    "[": ["01110", "01000", "01000", "01000", "01000", "01000", "01110"],
    "]": ["01110", "00010", "00010", "00010", "00010", "00010", "01110"],
    "-": ["00000", "00000", "00000", "11111", "00000", "00000", "00000"],
    ".": ["00000", "00000", "00000", "00000", "00000", "01100", "01100"],
    " ": ["00000"] * 7,
}


# The Chinese captions are set in a bitmap font too, so that they need no font files either: one
# 26-pixel-high bitmap per character, with its advance in pixels (a bit a pixel, the leftmost
# pixel the highest bit of the row's hexadecimal number). Only the characters the captions use are
# here; a caption with another one is set by pango-view instead (pango_text_ink). The bitmaps were drawn once from
# WenQuanYi Micro Hei at 26 pixels (assets/tools/caption_glyphs.c prints them for new characters).
CJK_ROWS = 26
CJK_FONT = {
    ' ': (7, "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"),
    '!': (7, "0 0 0 1c 1c 1c 1c 1c 1c 1c 1c 1c 8 8 8 8 8 0 0 1c 1c 1c 0 0 0 0"),
    '.': (7, "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1c 1c 1c 0 0 0 0"),
    '0': (14, "0 0 0 1e0 3f8 718 e0c c0c c0e 1c06 1c06 1c06 1c06 1c06 1c06 1c06 c0e c0e c0c 61c 7f8 3f0 0 0 0 0"),
    '1': (14, "0 0 0 60 e0 3e0 760 660 460 60 60 60 60 60 60 60 60 60 60 60 60 60 0 0 0 0"),
    '2': (14, "0 0 0 1e0 7f8 e38 81c c c c 1c 18 38 70 e0 1c0 380 300 600 c00 1ffe 1ffe 0 0 0 0"),
    '3': (14, "0 0 0 3e0 ff8 1c3c 1c c c 1c 18 3f0 3e0 78 1c e e e c 101c 1ff8 ff0 0 0 0 0"),
    '4': (14, "0 0 0 18 38 78 78 d8 198 198 318 618 618 c18 1818 1818 3fff 3fff 18 18 18 18 0 0 0 0"),
    '5': (14, "0 0 0 7f8 7fc 7f8 600 e00 c00 c00 c00 ff0 7fc 1c e e e e c 1c ff8 ff0 0 0 0 0"),
    '6': (14, "0 0 0 78 1fc 380 700 600 e00 c00 c60 df8 f1c 1e0e 1c06 c06 c06 c06 e0e 60c 7fc 1f0 0 0 0 0"),
    '7': (14, "0 0 0 ffe 1ffe ffe e c 1c 18 18 30 30 70 60 e0 c0 c0 1c0 180 380 300 0 0 0 0"),
    '8': (14, "0 0 0 1e0 7f8 e1c e0c c0c c0c e0c 738 3f0 3f0 778 e1c c0e 1c06 1c06 1c0e e0c ffc 3f0 0 0 0 0"),
    '9': (14, "0 0 0 1e0 7f8 e38 c0c c0c 1c06 1c06 1c06 c0e e1e 7fe 3ee e c c 1c 38 7f0 7e0 0 0 0 0"),
    '?': (11, "0 0 0 f0 3fc 31e 6 6 6 6 e 1c 38 70 60 40 40 0 0 e0 e0 e0 0 0 0 0"),
    'A': (16, "0 0 0 180 380 3c0 3c0 6c0 660 660 c70 c30 1c30 1838 1ff8 3ff8 301c 300c 700e 6006 6006 e007 0 0 0 0"),
    'B': (16, "0 0 0 1f80 1ff0 1878 181c 180c 180c 180c 1818 1ff0 1fe0 1838 180c 180e 180e 180e 180c 181c 1ff8 1ff0 0 0 0 0"),
    'C': (16, "0 0 0 f8 7fe f0c 1e00 1c00 3800 3800 3000 3000 3000 3000 3000 3000 3800 3800 1c00 1e00 ffc 3fc 0 0 0 0"),
    '一': (26, "0 0 0 0 0 0 0 0 0 0 0 fffffc 7ffff8 0 0 0 0 0 0 0 0 0 0 0 0 0"),
    '习': (26, "0 0 3ffff0 7ffff8 38 38 38 60038 7c038 1f038 7030 1030 30 230 e30 3c30 1f830 fc030 3f0030 380030 30 30 7f0 7e0 0 0"),
    '书': (26, "0 c000 c0e0 c070 c038 e018 3fffc0 e180 c180 c180 c180 c180 e380 fffff8 fffff8 c018 c018 c018 c018 c018 c138 c1f0 c0e0 c000 0 0"),
    '了': (26, "0 0 7ffff8 7ffff8 78 f0 1c0 780 e00 3c00 3000 3000 3000 3000 3000 3000 3000 3000 3000 3000 3000 3000 3f000 3f000 0 0"),
    '会': (26, "0 3800 3000 7800 1cc00 38700 70380 1e01e0 3c00f8 f3ff3c c3ff1c 0 0 0 fffffc fffffc 1c000 38380 303c0 701c0 e03e0 3ffff0 3ffc38 180010 0 0"),
    '你': (26, "0 63000 63000 c3000 c7000 1c7ffc 18fffc 38c00c 79c01c 798318 f98300 1d80300 1982330 187330 186318 186318 186318 18c31c 18c30c 19830c 19830c 180300 183f00 183f00 0 0"),
    '做': (26, "0 c40c0 c60c0 1860c0 1860c0 38e1fe 37fdfe 73f99c 706188 f06398 f06398 1f06398 1b3fad8 33f8d8 3318f0 331870 331870 331870 33f870 33f8f8 3318d8 3301cc 30038e 300104 0 0"),
    '入': (26, "0 4000 e000 6000 7000 3000 3800 3800 7c00 7c00 ec00 ce00 c600 1c700 38300 30380 70180 e01c0 e00c0 1c00e0 380070 f00038 e0001e c0000c 0 0"),
    '全': (26, "0 3000 7800 fc00 1ce00 38700 70380 1e01e0 3c00f0 fffffc 1fffffe 803004 3000 3000 3000 1fffe0 1fffe0 3000 3000 3000 3000 7ffff8 7ffff8 0 0 0"),
    '再': (26, "0 0 fffffc fffffc 3000 3000 3000 3ffff0 307030 303030 303030 3ffff0 3ffff0 303030 303030 303030 1fffffe 1fffffe 300030 300030 300030 300030 3007f0 3003e0 0 0"),
    '写': (26, "0 0 fffffc fffffc c0000c c4000c cc000c c0000 fffe0 fffe0 c0000 c0000 1c0000 1ffff8 ffff8 30 30 ffff30 ffff30 30 30 60 1fe0 1fc0 0 0"),
    '准': (26, "0 6200 c06300 e06300 70c380 30fffc 39fffe 11c180 3c180 7c180 6fffc 4fffc c180 10c180 18c180 30c180 30fffc 30c180 70c180 60c180 e0c180 c0fffe c0fffc c000 0 0"),
    '出': (26, "0 3000 3000 303030 303030 303030 303030 303030 303030 3ffff0 3ffff0 3030 3000 3000 603018 603018 603018 603018 603018 603018 603018 7ffff8 7ffff8 18 0 0"),
    '击': (26, "0 3000 3000 3000 3000 3ffff8 3ffff8 3000 3000 3000 3000 fffffc fffffc 3000 103010 303030 303030 303030 303030 303030 303030 3ffff0 3ffff0 30 0 0"),
    '分': (26, "0 10200 38700 30300 70380 e01c0 c00e0 180070 380038 70003c e0001c cfffc4 fffe0 c0c0 c0c0 1c0c0 180c0 380c0 380c0 700c0 e00c0 3c01c0 f80fc0 600f80 0 0"),
    '切': (26, "0 300000 301ffc 301ffc 30060c 30060c 30860c 3fc60c fe060c 1f0060c 30060c 30060c 30060c 30060c 30060c 30060c 300c0c 30cc08 33cc18 3f1c18 3c1818 103818 71f8 61f0 0 0"),
    '加': (26, "0 180000 180000 1807fc 1807fc 1c040c ffe40c 1ce40c 18640c 18640c 18640c 18640c 18640c 18640c 18640c 38440c 30440c 30c40c 30c40c 60c7fc 60c7fc e0c60c 1cfc40c 18f8000 0 0"),
    '动': (26, "0 300 300 ff8300 7f8300 1ffc 1ffc 30c 30c ffc30c ff830c 18030c 18030c 30070c 31860c 71860c 60c60c e0ce0c c7cc0c 1fffc0c f8581c 3818 70f8 60f0 0 0"),
    '勾': (26, "0 60000 e0000 ffff8 1ffff8 180018 380018 708018 61c018 e18018 1c18018 830018 33818 61818 e1c18 c0c18 181e18 3ffe18 1fe718 318 18 38 7f0 7e0 0 0"),
    '升': (26, "0 180 f180 ff180 ff0180 770180 30180 30180 30180 30180 70180 fffffc fffffc 30180 30180 70180 60180 60180 e0180 1c0180 380180 780180 f00180 400180 0 0"),
    '单': (26, "0 60180 30180 30380 700 3ffff0 3ffff0 303030 303030 3ffff0 3ffff0 303030 303030 303030 3ffff0 3ffff0 3000 3000 fffffc fffffc 3000 3000 3000 3000 3000 0"),
    '卡': (26, "0 7000 7000 7000 7fe0 7ff0 7000 7000 7000 fffffc fffffc fffffc 0 7000 7000 7000 7c00 7f00 73c0 71e0 7060 7000 7000 7000 0 0"),
    '即': (26, "0 0 7fc7f8 7feffc 60ee1c 60ec0c 60ec0c 7fec0c 7fec0c 60ec0c 60ec0c 60ec0c 7fec0c 7fec0c 600c0c 610c0c 638c0c 618c0c 61cc0c 63ccfc 7fecf8 7c6c00 700c00 c00 0 0"),
    '双': (26, "0 0 ff9ff8 ffbffc 19c18 18c18 18c18 c18c18 618e18 738638 3b0630 1f0630 f0370 f0360 703e0 701c0 f81c0 dc1c0 18c3e0 38c770 704e38 e01c1c e0380e c03004 0 0"),
    '取': (26, "0 0 ffeffc ffeffc 60c60c 60c61c 60c618 7fc618 7fc618 60c318 60c338 60c330 7fc330 7fc1b0 60c1e0 60c1e0 60c0c0 60e0e0 fff1e0 ffc3b0 c738 ce1c dc0e c804 0 0"),
    '句': (26, "0 60000 60000 c0000 1c0000 1ffff8 380018 700018 e00018 c00018 1ffc18 1ffc18 180c18 180c18 180c18 180c18 181c18 1ffc18 181c18 180c18 18 38 7f0 7e0 0 0"),
    '可': (26, "0 0 fffffc 1fffffe 60 60 60 60 3ff060 3ff060 303060 303060 303060 303060 303060 3ff060 3ff060 300060 300060 60 60 60 7e0 7c0 0 0"),
    '台': (26, "0 c000 1c000 18000 38180 701c0 e00e0 1c0070 3801f0 fffff8 7ffe1c 400008 0 0 3ffff0 3ffff0 300070 300070 300070 300070 300070 3ffff0 3ffff0 300070 0 0"),
    '后': (26, "0 70 1fff0 3fff80 380000 300000 300000 300000 3ffffc 3ffffc 300000 300000 300000 33fff0 33fff0 330030 330030 730030 630030 630030 e38030 e3fff0 1c3fff0 830030 0 0"),
    '吗': (26, "0 0 3ff0 7f3ff0 ff0030 e30030 c31830 c31830 c31830 c31860 c31860 c33060 c33860 c33ffc c3000c e3000c ff000c ff7fcc c37fcc c0000c c 18 1f8 1f0 0 0"),
    '听': (26, "0 18 ff8 fe3ff0 fe3000 c63000 c63000 c63000 c63000 c63ffc c63ffc c630e0 c630e0 c670e0 c660e0 c660e0 fe60e0 fe60e0 c6e0e0 c0c0e0 1c0e0 180e0 380e0 100e0 0 0"),
    '图': (26, "0 0 fffffc fffffc c0800c c1fe0c c3ff0c c3860c cf8e0c ccfc0c c0780c c1fe0c df87cc cc00cc c0780c c03e0c c1840c c1f00c c07c0c c00e0c c0000c fffffc fffffc c0000c 0 0"),
    '在': (26, "0 c000 1c000 18000 fffffc fffffc 30000 70600 60600 c0600 1c0600 380600 39fff8 79fff8 f80600 1d80600 980600 180600 180600 180600 180600 1bfffc 1bfffc 180000 0 0"),
    '备': (26, "0 30000 70000 7ffc0 fffe0 1c00c0 3e0180 378700 1ee00 fc00 7ff80 ff87fc fc00fc 800000 3fffe0 3fffe0 303060 303060 3fffe0 3fffe0 303060 303060 3fffe0 3fffe0 0 0"),
    '大': (26, "0 3000 3000 3000 3000 3000 3000 fffffc fffffc 7000 7800 7800 7c00 ec00 ce00 1c600 38700 38380 701c0 1e00e0 3c00f0 78003c 1e0001e c0000c 0 0"),
    '好': (26, "0 180000 183ff8 183ff8 100038 380070 1ff00e0 7301c0 330180 630100 630100 63fffe 63fffe c60180 e60100 760100 3c0100 1c0100 1c0100 3e0100 370100 730100 e00b00 c00f00 0 0"),
    '始': (26, "0 180300 180300 180600 180600 380c70 1ff8c30 3b9838 31b838 337ffc 633f8c 63000c 630000 630000 e63ff8 763ff8 3e3018 1c3018 1e3018 1f3018 3bb018 71bff8 e03ff8 c03018 0 0"),
    '子': (26, "0 0 3ffff0 3ffff0 70 1c0 380 f00 3c00 3800 3000 3800 fffffc 3800 3000 3000 3000 3000 3000 3000 3000 3000 3f000 3f000 0 0"),
    '学': (26, "0 6060 1830e0 c30c0 80180 fffffc fffffc c0000c c0000c c0000c fffc0 fffc0 780 1e00 3800 3000 1fffffe fffffe 3000 3000 3000 3000 1f000 1f000 0 0"),
    '完': (26, "0 3000 3000 7ffff8 fffff8 e00018 e00018 400018 fffc0 fffc0 0 0 0 fffffc 7ffff8 38600 30600 30600 70600 60606 1e0606 3c060e f807fc e003f8 0 0"),
    '定': (26, "0 3000 3000 fffffc fffffc c0000c c0000c 0 1fffe0 1fffe0 3000 3000 c3000 c3000 c3800 c3fe0 183800 1c3000 3c3000 363000 73b000 e1fffc c0fffc c007fc 0 0"),
    '已': (26, "0 0 7fffe0 ffffe0 60 60 60 300060 300060 300060 3fffe0 3fffe0 300060 300060 300000 300000 300000 30000c 30000c 30000c 30001c 3c00f8 3ffff8 7ff00 0 0"),
    '师': (26, "0 60000 67ffc 667ffc 660180 660180 660180 660380 667ffc 667ffc 66618c 66618c 66618c 66618c 66618c 66618c 66618c 6e618c c618c c61bc 1861b8 380180 700180 200180 0 0"),
    '开': (26, "0 0 3ffff8 3ffff8 30180 30180 30180 30180 30180 30180 30180 fffffe fffffe 30180 70180 60180 60180 e0180 c0180 1c0180 180180 380180 f00180 e00180 0 0"),
    '式': (26, "0 e60 e70 e38 e10 fffffc fffffc e00 600 600 600 7fe600 7fe600 60300 60300 60300 60300 60184 60184 671cc 1ff0cc ffc0ec f0007c 38 0 0"),
    '录': (26, "0 0 3fffc0 1fffc0 c0 c0 1fffc0 1fffc0 c0 c0 fffffc fffffc 3800 103800 183c30 1c3e70 c37e0 1b380 7b1c0 1e30e0 fc3078 f0303c 41f00c 1e000 0 0"),
    '息': (26, "0 e000 c000 3ffff0 3ffff0 300030 3ffff0 3ffff0 300030 300030 3ffff0 380030 300030 3ffff0 3ffff0 0 2000 367830 761c38 660c18 e600dc 1c701ce 87ff84 3ff00 0 0"),
    '成': (26, "0 c40 c60 c60 c00 7ffff8 7ffff8 600e00 600600 600630 600630 7fc630 7fc630 60c660 60c760 60c3e0 60c3c0 60c3c0 60c180 e1c380 c787c6 c70eec 1c01c7c 801838 0 0"),
    '打': (26, "0 180000 183ffe 183ffe 1800c0 1ff00c0 1ff00c0 1800c0 1800c0 1800c0 1800c0 1900c0 1f80c0 3e00c0 1f800c0 1f800c0 1800c0 1800c0 1800c0 1800c0 1800c0 1800c0 f807c0 f807c0 0 0"),
    '换': (26, "0 180c00 181800 181fc0 183fe0 fc70c0 1fee0c0 384180 18fff8 18fff8 18c318 1ac318 1ec318 7cc718 1f8c618 f9fffe 19fffe 180f80 180dc0 181ce0 183870 187038 f9e01e f0800c 0 0"),
    '收': (26, "0 10400 610e00 610c00 610c00 610ffc 611ffe 611818 611818 613838 613830 613c30 617c30 612e70 610660 610760 6303e0 7f01c0 7b01c0 103e0 10770 11e38 13c1e 1300c 0 0"),
    '放': (26, "0 c0300 c0300 c0300 e0300 1ffe7fc 1ffe7fc 180618 180c18 180c18 3fce18 3fde30 30de30 30d330 30c370 30c3e0 30c1e0 60c1c0 60c1e0 60c3f0 e0c738 c18e3c 1cf9c1e 8f180c 0 0"),
    '新': (26, "0 c0000 c00fc ffe7f8 ffe600 30c600 30c600 118600 198600 fff7fe fff7fe 60630 60630 ffe630 ffe630 60430 260c30 66cc30 66cc30 c66c30 1c61c30 861830 3e3830 3c1030 0 0"),
    '星': (26, "0 0 3ffff0 380030 300030 3ffff0 3ffff0 300030 300030 3ffff0 3ffff0 103000 183000 3ffff8 7ffff8 e03000 e03000 c03800 3ffff0 3800 3000 3000 fffffc fffffc 0 0"),
    '显': (26, "0 0 3ffff0 3ffff0 300030 300030 3ffff0 3ffff0 300030 300030 3ffff0 3ffff0 0 8400 30c630 30c630 38c670 18c660 cc6c0 8c600 c600 fffffc 1fffffe 0 0 0"),
    '有': (26, "0 6000 c000 c000 fffffc fffffc 30000 70000 70000 ffff0 1ffff0 3e0030 760030 e7fff0 c7fff0 60030 60030 7fff0 7fff0 60030 60030 60030 607f0 603e0 0 0"),
    '本': (26, "0 3000 3000 3000 3000 7ffff8 fffffc fc00 fc00 1fe00 1b600 33300 73380 e3180 1c30c0 3830e0 783078 f7ffbc 1cfffce 803004 3000 3000 3000 3000 0 0"),
    '来': (26, "0 3000 3000 7ffff8 7ffff8 3000 103020 183060 1c30e0 c31c0 e3180 3000 1fffffe 1fffffe fc00 1b600 33300 73180 1e31e0 3c3070 f0303c 1e0301e 803004 3000 0 0"),
    '查': (26, "0 3000 3000 7ffff8 7ffff8 1fe00 3b700 f33c0 3c30f0 f8303c e0300c 1fffe0 1fffe0 180060 180060 1fffe0 1fffe0 180060 1fffe0 1fffe0 0 0 fffffc fffffc 0 0"),
    '标': (26, "0 180000 183ff0 183ff8 180000 180000 ff0000 ff0000 18fffc 38fffc 3c0300 3e0300 7f0300 7b3330 787330 d86338 1d86318 198e31c 18c30c 19c30c 19830e 180300 181f00 181f00 0 0"),
    '案': (26, "0 3000 3000 7ffff8 7ffff8 604018 c000 fffffc fffffc 60380 fcf00 1fe00 3ffc0 7f81f8 783038 3000 fffffc fffffc 1fe00 33700 e31c0 3c30f8 f0303c c0300c 0 0"),
    '模': (26, "0 180c60 180c60 18fffe 18fffe 180c60 ff1c60 ff7ff8 187018 386008 3c7ff8 3e7ff8 7f6008 7b7ff8 787ff8 d80300 1d80300 198fffe 18fffc 1807c0 180ce0 183c78 18f03e 18e00c 0 0"),
    '次': (26, "0 3000 403000 603000 707000 387ff8 1c7ff8 8c038 c430 1c670 18660 10600 e00 c0e00 c0e00 1c0f00 181f00 381980 3039c0 7070e0 e0e070 e1c038 c7801e 3000c 0 0"),
    '比': (26, "0 200c00 600c00 600c00 600c00 600c00 600c18 600c78 7f8df0 7fcfc0 7f8e00 600c00 600c00 600c00 600c00 600c00 600c00 600c00 600c00 600c06 61cc0c 7fcc0c 7e0ffc 3807f8 0 0"),
    '没': (26, "0 200000 783fe0 3c3fe0 e3060 46060 6060 406060 e0e060 79c07c 19803c 0 fff8 fff0 86030 1c6070 183060 1838e0 381dc0 700f80 700f80 e07fe0 c3f0fe c3c01c 0 0"),
    '测': (26, "0 c e3fc0c 77fc0c 360ccc 60ccc 66ccc 66ccc 1c66ccc e66ccc 766ccc 266ccc 66ccc 66ccc 66ccc 366ccc 364ccc 76cccc 60c00c 60d00c e1980c c38c0c 1c70c7c 86047c 0 0"),
    '消': (26, "0 400600 71c618 38e638 186670 82620 600 fff8 c0fff8 f0c008 30c008 c018 fff8 fff8 10c008 38c008 30c018 30fff8 70c018 60c008 e0c008 c0c008 1c0c0f8 c0c0f8 0 0"),
    '滑': (26, "0 400000 70fff0 38fff0 18c030 8fe30 fe30 c630 c3fffc f3fffc 32000c 2000c ffe0 c060 10c060 38ffe0 30ffe0 30c060 70c060 60ffe0 e0c060 c0c060 1c0c3e0 c0c3e0 0 0"),
    '点': (26, "0 7000 7000 7000 7ff8 7ff8 7000 7000 7000 3ffff0 3ffff0 300030 300030 300030 300030 3ffff0 3ffff0 0 200030 330c38 718618 e1871c c1c70c c0c20c 0 0"),
    '片': (26, "0 180c00 180c00 180c00 180c00 180c00 180c00 1ffff8 1ffff8 180000 180000 180000 180000 1fff80 1fff80 380180 300180 300180 300180 600180 600180 e00180 1c00180 800180 0 0"),
    '版': (26, "0 230030 6307f8 633fc0 633800 633800 633800 633800 7fbff8 7f3ff8 603e18 603618 603318 603338 7f3330 7f31b0 6331e0 6330e0 6370e0 6361e0 c363f0 c3673c c34e1c 830c04 0 0"),
    '现': (26, "0 0 fe7ff0 1ff7ff0 386030 386030 386330 386330 386330 386330 fe6330 fe6330 386330 386630 386630 3867b0 380780 3b0f80 3f0d80 fc1980 1e03986 7186 1e1fc 181fc 0 0"),
    '班': (26, "0 1800 fe1bfc 1fe1bfc 301860 301860 305860 30d860 30d860 30d860 fed860 fed860 30dbfc 3199fc 319860 301860 303060 363060 3e3060 f86060 1e06060 c3fc 1c3fe 8000 0 0"),
    '生': (26, "0 1800 c1800 c1800 1c1800 181800 1ffff8 3ffff8 703800 601800 e01800 c01800 1800 1800 1ffff0 1ffff0 1800 1800 1800 1800 1800 fffffc fffffe 0 0 0"),
    '的': (26, "0 180600 180600 180e00 ff0c00 ff0ffc c31ffc c1380c c1300c c1600c c1000c c1040c ff060c ff070c c1030c c1030c c1010c c1000c c1000c c10018 ff0018 ff0018 c103f8 3f0 0 0"),
    '目': (26, "0 0 3fffe0 3fffe0 300060 300060 300060 300060 3fffe0 3fffe0 300060 300060 300060 300060 3fffe0 3fffe0 300060 300060 300060 300060 3fffe0 3fffe0 300060 300060 0 0"),
    '相': (26, "0 180000 183ffc 183ffc 18300c 1c300c ffb00c ffb00c 183ffc 1c3ffc 3e300c 3f300c 3bb00c 79b00c 793ffc d83ffc 1d8300c 198300c 18300c 18300c 183ffc 183ffc 18300c 18300c 0 0"),
    '看': (26, "0 f8 3ffff8 3ff000 6000 3ffff0 3ffff0 18000 fffffc fffffc f0000 ffff0 3ffff8 7e0038 e60038 1c7fff8 87fff8 60018 7fff8 7fff8 60038 60038 7fff8 7fff8 0 0"),
    '确': (26, "0 c00 c00 ff9ff0 ff9fe0 183860 3070c0 30fffc 30fffc 60318c 60318c ff338c f33ffc 1f3338c 1b3318c 33318c 333ffc 337ffc 33618c 3f618c 3f618c 33e18c 30c1bc 20c13c 0 0"),
    '示': (26, "0 0 3ffff0 3ffff0 0 0 0 0 0 fffffc fffffc 3000 3000 3000 63180 c31c0 1c30e0 183070 383038 70301c e0301c c0300c c3f000 3f000 0 0"),
    '祝': (26, "0 300000 383ff8 187ff8 ff6018 ff6018 36018 66018 66018 c6018 1c7018 187ff8 3c3ff0 7e0cc0 fb0cc0 1d98cc0 9918c0 1818c0 1838c0 1830c4 1870c6 18e0c6 19c0fc 19807c 0 0"),
    '筒': (26, "0 180300 1fc7fc 3feffe 730ce0 e39870 c11020 0 7ffff8 7ffff8 600018 67ff98 67ff98 600018 600018 63ff18 630318 630318 630318 63ff18 63ff18 600018 6001f8 6001f8 0 0"),
    '答': (26, "0 180300 180700 3fe7fc 3feffe 770ce0 e31c60 c39870 c13800 f800 3cf00 f07c0 7c01f8 f3ff3e 87ff04 0 0 3ffff0 380070 380070 380070 380070 3ffff0 380070 0 0"),
    '级': (26, "0 180000 18ffe0 38ffe0 303060 323060 6730c0 e630c0 fe30c0 fc30fc 1c30fc 18780c 307818 707c18 ee6c18 fc6630 e06730 e3e0 2c1e0 3ec1e0 fd83f0 e18f38 39e1c 3180c 0 0"),
    '给': (26, "0 180300 180700 180780 300fc0 331ce0 633870 677038 fee01c fcc00c 9c9fe4 181fe0 300000 700000 ef3ff8 fe7ff8 e06018 6018 36018 3f6018 fc7018 e07ff8 7ff8 6018 0 0"),
    '翻': (26, "0 3c000 ffcffc c0fbc 44c18c 64c18c 7fd9ec ffd9ec 1e0dac 3f8dbc 75cdbc e4c18c c4018c 4038c 7fc39c 7fc79c 444dbc 44ddec 7fd9ec 6ec18c 44418c 6cc18c 7fc7ac 60cf3c 0 0"),
    '老': (26, "0 c000 c000 c018 7fff38 7fff70 c0e0 c1c0 c380 fffffc 1fffffe 7800 f000 7c000 f0060 7e03f0 1fe1f80 1cffc00 fe008 e001c e0018 60038 7fff8 3fff0 0 0"),
    '聊': (26, "0 600 1ff9e7c fffcfc 4670cc 4662cc 4666cc 7e66cc 7e66cc 4666cc 4666cc 4666cc 7e66cc 7e66cc 4666cc 467ecc 477ecc 6f3ccc ff0cfc 1f60cdc 618c0 638c0 670c0 620c0 0 0"),
    '藏': (26, "0 30300 fffffc fffffc 70380 20100 b0 ffffc cffffc cc0080 cdfe80 fdfcc8 fd30d8 db0d8 fdfed8 fd86d0 4d06f0 4dfe70 c9fc60 d93060 d9b0e6 99fff6 3803bc 30031c 0 0"),
    '解': (26, "0 180000 180ffc 3f8ffc 3f830c 61830c e3030c 1ffe60c ffec7c 666878 666240 66e660 7fe660 6667fc 666ffc 667c60 7fe860 7fe0e0 666ffe 6660e0 666060 e06060 c3e060 c3c060 0 0"),
    '讯': (26, "0 200000 73ffe0 39ffe0 183060 183060 3060 3060 f03060 1f03060 303060 33ff60 33ff60 303060 303060 303060 303060 303060 303060 363066 3c3026 383036 10303c 301c 0 0"),
    '词': (26, "0 300000 307ffc 383ffc 1c000c c000c 7f8c 7fcc f0000c 1f8000c 18000c 183f8c 183f8c 18318c 18318c 18318c 18318c 183f8c 1b3f8c 1b300c 1e000c 1c000c 8007c 78 0 0"),
    '试': (26, "0 200190 3001b8 380198 180180 18fffc fffe 1c0 f00180 1f80180 380180 18fec0 18fec0 1830c0 1830c0 1830c0 1830c0 1830c0 1e3066 1e3f66 1cfe66 19f03c 8803c 1c 0 0"),
    '话': (26, "0 300018 3003f8 387fc0 1c7f00 c0300 300 300 f0fffc 1f8fffe 180380 180300 180300 180300 187ff8 187ff8 186018 186018 1b6018 1b6018 1e6018 1c7ff8 87ff8 6018 0 0"),
    '说': (26, "0 303010 303838 381c30 1c0860 c00e0 7ff8 7ff8 f06018 1f86018 186018 186018 187ff8 187ff8 181cc0 1818c0 1818c0 1818c0 1b18c0 1b30c6 1e70c6 1ce0c6 bc0fe 380fc 0 0"),
    '请': (26, "0 200600 31fff8 39fffc 180600 180600 fff8 fff8 f00600 1fbfffe 3bfffe 180000 180000 18fff8 18c018 18c018 18fff8 18c038 1ec018 1efff8 1cfff8 18c018 8c0f8 c0f0 0 0"),
    '课': (26, "0 200000 707ff8 387ff8 186318 186318 7ff8 7ff8 f06318 1f06318 307ff8 307ff8 300300 300300 31fffe 30fffc 300fc0 301fe0 301b60 363330 3c7338 39e31c 11c30e 304 0 0"),
    '较': (26, "0 180300 180380 180180 1ffbffc 1ffbffc 300000 700020 600c70 6c1c38 cc381c cc300c 1ffa420 ff8c30 c0e60 c0660 d07e0 3f83c0 1fe01c0 cc03e0 c0ff0 c1e38 c781c c300c 0 0"),
    '达': (26, "0 600 c00600 e00600 700600 300600 1fff8 1fff8 600 c00 1f00e00 1f00f00 301f80 3019c0 3030e0 307070 30e038 31c01c 31800c 310008 3c0000 effffc c3fffc 807ffc 0 0"),
    '过': (26, "0 c0 c000c0 e000c0 7000c0 31fffc 1fffc c0 c0 c0c0 1f0e0c0 1f060c0 3060c0 3070c0 3030c0 3020c0 3000c0 3000c0 3009c0 300fc0 3c0700 effffc c3fffc 807ffc 0 0"),
    '运': (26, "0 0 c0fff0 e07ff0 700000 300000 0 0 3fffc 3fffc 1f01c00 1f01800 303840 3030e0 307070 306030 30e0f8 30fff8 30ff1c 300008 3c0000 effffc c3fffc 807ffc 0 0"),
    '近': (26, "0 10 c07ff8 e0ffe0 70c000 30c000 c000 c000 fffc fffc 1f0c0c0 1f0c0c0 30c0c0 30c0c0 3180c0 3180c0 3180c0 3300c0 3300c0 3000c0 3c0000 effffc c3fffc 807ffc 0 0"),
    '还': (26, "0 0 c1fffc e1fffc 700300 300600 e00 e00 1e00 3ee0 1f07670 1f0e638 31c618 33861c 33060c 300600 300600 300600 300600 300600 3c0000 effffc c3fffc 807ffc 0 0"),
    '这': (26, "0 c00 c00e00 e00600 700400 31fffc 1fffc c0 c0 e0c0 1f070c0 1f03dc0 300f80 300780 300780 300fc0 303ce0 31f870 31e038 300000 3c0000 effffc c3fffc 807ffc 0 0"),
    '选': (26, "0 600 c06600 e0c600 70fff0 30fff0 18600 38600 10600 600 1f3fffc 1f3fff8 303300 303300 303300 307300 30e30c 31e38c 33c1fc 3101f8 3c0000 effffc c3fffc 807ffc 0 0"),
    '通': (26, "0 0 c1fff8 e00078 7018e0 300f80 700 1fffc 1c71c 1860c 1f1fffc 1f1fffc 31860c 31860c 31fffc 31fffc 31860c 31860c 31865c 318678 3c0000 effffc c3fffc 807ffc 0 0"),
    '遍': (26, "0 600 c00e00 e1fff8 718018 318008 1fff8 1fff8 18000 18000 1f1fffc 1f17ffc 31664c 33664c 337ffc 337ffc 36664c 36664c 30664c 30601c 3c0000 effffc c3fffc 807ffc 0 0"),
    '邀': (26, "0 60c0 c0e0c0 e3fcc0 730cc0 330dfe 3fdfc 30d98 30f18 3ff18 1f000d0 1f060f0 37fe70 31c070 30c070 31fc78 318cf8 330dcc 370f8c 327b00 3c0000 effffc c3fffc 807ffc 0 0"),
    '部': (26, "0 c0000 e03fc ffe7fc fff70c 60c 204618 30c618 30c630 30c630 18630 fffe30 fff618 61c 60c 7fe60c 7fe60c 40660c 40660c 40667c 406678 7fe600 7fe600 606600 0 0"),
    '里': (26, "0 0 3ffff0 3ffff0 303030 303030 303030 3ffff0 3ffff0 303030 303030 303030 3ffff0 3ffff0 3000 3000 3000 7ffff8 3ffff0 3000 3000 fffffc fffffc 0 0 0"),
    '重': (26, "0 70 7ffff8 7ff000 3000 fffffc fffffc 3000 3ffff0 7ffff0 703030 603030 7ffff0 7ffff0 603030 7ffff0 7ffff0 3000 7ffff8 fffff8 3000 3000 1fffffc fffffc 0 0"),
    '锁': (26, "0 100180 300188 30319c 7f1998 7f19b8 c00190 1c00180 bf3ffc 3f3ffc 18300c 18318c 18318c 18318c ff318c ff318c 18318c 18338c 18330c 180360 190670 1f1e38 1e7c1c 8700c 0 0"),
    '错': (26, "0 100630 300630 300630 7fbffc 7fbffc e00630 1c00630 1bf0630 3f3ffe c3ffe c0000 c0000 c1ffc ff9ffc ff980c c181c c1ffc c1ffc c180c c981c f9ffc e1ffc 180c 0 0"),
    '问': (26, "0 180000 1c7ff8 c7ff8 40018 18 600018 600018 600018 63ff18 63ff18 630318 630318 630318 630318 630318 630718 63ff18 63fe18 600018 600018 600018 600078 600078 0 0"),
    '页': (26, "0 0 fffffc 7ffff8 3000 6000 1fffe0 1fffe0 180060 180060 183060 183060 183060 183060 183060 183060 187060 186060 18e060 1c700 387c0 f00f0 7c003c f0001c 0 0"),
    '题': (26, "0 7f8ffc 7f9ffc 6181c0 618180 7f8ff8 7f8ff8 618c08 618c88 7f8cc8 7f8cc8 cc8 cc8 ffecc8 60dc8 60d88 660d88 67c370 67c738 761e1c fe180c de0000 1cffffe 181fffe 0 0"),
}


def is_cjk_caption(lines):
    return any(ord(c) > 127 for line in lines for c in line)


def cjk_glyph(c):
    if c not in CJK_FONT:
        raise SystemExit(f"caption character {c!r} has no bitmap in CJK_FONT; add it with "
                         "assets/tools/caption_glyphs.c")
    width, rows = CJK_FONT[c]
    return width, [int(r, 16) for r in rows.split()]


def cjk_text_ink(lines, box, align="center"):
    """inside(x, y) for captions set in CJK_FONT within box, laid out as text_ink lays out the
    dot font: as large as fits, lines centred (or left aligned), the block centred vertically."""
    x0, y0, x1, y1 = box
    gap = 4  # rows between lines
    glyphs = [[cjk_glyph(c) for c in line] for line in lines]
    widths = [sum(g[0] for g in line) for line in glyphs]
    cols = max(widths)
    rows = len(lines) * (CJK_ROWS + gap) - gap
    cell = min((x1 - x0) / cols, (y1 - y0) / rows)
    top = y0 + ((y1 - y0) - rows * cell) / 2

    def inside(x, y):
        row = int((y - top) // cell)
        if row < 0 or row >= rows:
            return False
        line_index, glyph_row = divmod(row, CJK_ROWS + gap)
        if glyph_row >= CJK_ROWS:
            return False
        width = widths[line_index] * cell
        left = x0 if align == "left" else x0 + ((x1 - x0) - width) / 2
        col = int((x - left) // cell)
        if col < 0 or col >= widths[line_index]:
            return False
        for advance, bitmap in glyphs[line_index]:
            if col < advance:
                return bool(bitmap[glyph_row] >> (advance - 1 - col) & 1)
            col -= advance
        return False
    return inside



def pango_text_ink(lines, box, align="center"):
    """inside(x, y) for captions with characters CJK_FONT lacks, within box (x0, y0, x1, y1): the lines are set once in
    WenQuanYi Micro Hei by pango-view (Debian package pango1.0-tools) as a large grey map, which
    is then scaled to fit the box, centred, and read at half grey."""
    import subprocess
    import tempfile
    x0, y0, x1, y1 = box
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "caption.pgm")
        subprocess.run(["pango-view", "--backend=ft2", "--dpi=72", "--margin=0",
                        "--align=" + ("left" if align == "left" else "center"),
                        "--font=WenQuanYi Micro Hei 96", "--text=" + "\n".join(lines), "-q",
                        "-o", out], check=True)
        with open(out, "rb") as f:
            data = f.read()
    # Binary PGM: "P5", width, height, maximum, then one byte a pixel (255 is paper).
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1
    gw, gh = int(fields[1]), int(fields[2])
    grey = data[pos:pos + gw * gh]
    scale = min((x1 - x0) / gw, (y1 - y0) / gh)
    left = x0 if align == "left" else x0 + ((x1 - x0) - gw * scale) / 2
    top = y0 + ((y1 - y0) - gh * scale) / 2

    def inside(x, y):
        gx, gy = int((x - left) / scale), int((y - top) / scale)
        if gx < 0 or gy < 0 or gx >= gw or gy >= gh:
            return False
        return grey[gy * gw + gx] < 128
    return inside


def text_ink(lines, box, align="center"):
    """inside(x, y) for captions set in FONT5X7 within box (x0, y0, x1, y1): as large as fits,
    one dot a square cell, lines centred (or left aligned) and the block centred vertically."""
    if is_cjk_caption(lines) and not all(c in CJK_FONT for line in lines for c in line):
        return pango_text_ink(lines, box, align)
    if is_cjk_caption(lines):
        return cjk_text_ink(lines, box, align)
    x0, y0, x1, y1 = box
    cols = max(len(line) for line in lines) * 6 - 1
    rows = len(lines) * 9 - 2
    cell = min((x1 - x0) / cols, (y1 - y0) / rows)
    top = y0 + ((y1 - y0) - rows * cell) / 2

    def inside(x, y):
        row = int((y - top) // cell)
        if row < 0 or row >= rows:
            return False
        line_index, glyph_row = divmod(row, 9)
        if glyph_row >= 7:
            return False
        line = lines[line_index]
        width = (len(line) * 6 - 1) * cell
        left = x0 if align == "left" else x0 + ((x1 - x0) - width) / 2
        col = int((x - left) // cell)
        if col < 0 or col >= len(line) * 6:
            return False
        char_index, glyph_col = divmod(col, 6)
        if glyph_col >= 5:
            return False
        glyph = FONT5X7.get(line[char_index].upper(), FONT5X7[" "])
        if glyph[glyph_row][glyph_col] != "1":
            return False
        return True
    return inside


def in_round_rect(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return x0 <= x <= x1 and y0 <= y <= y1 and math.hypot(x - cx, y - cy) <= r


def look_round_button(w, h, look):
    """A round function button: a disc with a lighter top, a rim, and a white symbol: "info" (an
    "i"), "lines" (a sentence: three text lines), "compare" (two opposed arrows), "plus",
    "minus", "note" ("[1]", footnotes), "question" ("?"), "listen" (a speaker), "article" (a
    page), "play" (a triangle) or "letter" (the character in look["text"])."""
    disc, rim, glyph = rgba(look["disc"]), rgba(look["rim"]), rgba(look.get("glyph", "#FFFFFF"))
    light = rgba(look.get("light", look["disc"]))
    symbol = look["symbol"]
    cx, cy, r = w / 2.0, h / 2.0, min(w, h) / 2.0 - 1
    s = r * 2
    line = s * 0.075

    def seg(x, y, ax, ay, bx, by):
        return seg_dist(x, y, cx + ax * s, cy + ay * s, cx + bx * s, cy + by * s) <= line / 2

    text = None
    if symbol in ("note", "question"):
        caption = ["[1]"] if symbol == "note" else ["?"]
        span = 0.3 if symbol == "note" else 0.18
        text = text_ink(caption, (cx - span * s, cy - 0.22 * s, cx + span * s, cy + 0.22 * s))
    if symbol == "letter":  # one character of the look's "text" (option badges "A".."D")
        text = text_ink([look["text"]], (cx - 0.18 * s, cy - 0.22 * s, cx + 0.18 * s, cy + 0.22 * s))

    def in_symbol(x, y):
        u, v = (x - cx) / s, (y - cy) / s
        if symbol == "info":
            return math.hypot(u, v + 0.2) <= 0.065 or (abs(u) <= 0.05 and -0.08 <= v <= 0.27)
        if symbol == "lines":
            return any(seg(x, y, -0.24, k, 0.24 if k < 0.1 else 0.08, k) for k in (-0.15, 0.0, 0.15))
        if symbol == "compare":
            return (seg(x, y, -0.24, -0.1, 0.24, -0.1) or seg(x, y, 0.24, -0.1, 0.12, -0.2) or
                    seg(x, y, 0.24, 0.1, -0.24, 0.1) or seg(x, y, -0.24, 0.1, -0.12, 0.2))
        if symbol == "plus":
            return seg(x, y, -0.22, 0, 0.22, 0) or seg(x, y, 0, -0.22, 0, 0.22)
        if symbol == "minus":
            return seg(x, y, -0.22, 0, 0.22, 0)
        if symbol == "listen":
            body = -0.22 <= u <= -0.08 and abs(v) <= 0.09
            cone = -0.08 <= u <= 0.06 and abs(v) <= 0.09 + (u + 0.08) * 1.2
            waves = u > 0.1 and any(abs(math.hypot(u, v) - k) <= 0.03 and abs(v) < u * 1.1
                                    for k in (0.16, 0.26))
            return body or cone or waves
        if symbol == "article":
            frame = (abs(u) <= 0.2 and abs(v) <= 0.26) and not (abs(u) <= 0.2 - 0.06 and abs(v) <= 0.26 - 0.06)
            return frame or any(seg(x, y, -0.08, k, 0.08, k) for k in (-0.12, 0.0, 0.12))
        if symbol == "play":
            return -0.12 <= u <= 0.2 and abs(v) <= (0.2 - u) * 0.62
        if text:
            return text(x, y)
        return False

    def shade(x, y):
        d = math.hypot(x - cx, y - cy)
        if d > r:
            return None
        if in_symbol(x, y):
            return glyph
        if d > r * 0.9:
            return rim
        t = max(0.0, min(1.0, (y - (cy - r)) / (2 * r)))
        return tuple(int(round(light[i] + (disc[i] - light[i]) * t)) for i in range(4))

    return shade


def look_page_arrow(w, h, look):
    """A page-turn arrow at a screen edge: a translucent half-rounded tab with a white chevron
    pointing left or right."""
    back, color = rgba(look["back"]), rgba(look["color"])
    left = look.get("direction", "left") == "left"
    half = look.get("width", 6) / 2.0
    r = w * 0.9
    # The tab is flat on the screen edge and round on the inner side.
    tip_x, tail_x = (w * 0.3, w * 0.62) if left else (w * 0.7, w * 0.38)

    def shade(x, y):
        ex = x if left else w - x  # distance from the screen edge
        inside = ex <= w and in_round_rect(ex, y, -r, h * 0.08, w, h * 0.92, r * 0.6)
        if not inside:
            return None
        d = min(seg_dist(x, y, tail_x, h * 0.36, tip_x, h * 0.5),
                seg_dist(x, y, tip_x, h * 0.5, tail_x, h * 0.64))
        return color if d <= half else back

    return shade


def look_check_box(w, h, look):
    """A square tick box: `edge` outline, `fill` inside, and a tick when `tick` is given."""
    edge, fill = rgba(look["edge"]), rgba(look["fill"])
    tick = rgba(look["tick"]) if "tick" in look else None
    s = min(w, h)
    line = s * 0.08
    x0, y0, x1, y1 = w * 0.1, h * 0.1, w * 0.9, h * 0.9

    def shade(x, y):
        if not in_round_rect(x, y, x0, y0, x1, y1, s * 0.14):
            return None
        if tick and min(seg_dist(x, y, w * 0.28, h * 0.52, w * 0.44, h * 0.68),
                        seg_dist(x, y, w * 0.44, h * 0.68, w * 0.74, h * 0.34)) <= line * 0.75:
            return tick
        if not in_round_rect(x, y, x0 + line, y0 + line, x1 - line, y1 - line, s * 0.14 - line):
            return edge
        return fill

    return shade


def look_framed_box(w, h, look):
    """A dialog box or sheet: a soft shadow, a coloured frame with rounded corners, a thin inner
    line and a paper face; `header` draws a coloured band across the top inside the frame."""
    frame, paper = rgba(look["frame"]), rgba(look["paper"])
    inner = rgba(look.get("line", look["frame"]))
    shadow = rgba(look.get("shadow", "#00000040"))
    header = rgba(look["header"]) if "header" in look else None
    m = look.get("margin", 8)
    fw = look.get("frameWidth", 12)
    rr = look.get("round", 24)
    x0, y0, x1, y1 = m, m, w - m, h - m

    def shade(x, y):
        if in_round_rect(x, y, x0, y0, x1, y1, rr):
            if not in_round_rect(x, y, x0 + fw, y0 + fw, x1 - fw, y1 - fw, max(1, rr - fw)):
                return frame
            if not in_round_rect(x, y, x0 + fw + 6, y0 + fw + 6, x1 - fw - 6, y1 - fw - 6,
                                 max(1, rr - fw - 6)):
                return paper
            if not in_round_rect(x, y, x0 + fw + 9, y0 + fw + 9, x1 - fw - 9, y1 - fw - 9,
                                 max(1, rr - fw - 9)):
                return inner
            if header and y <= y0 + fw + look.get("headerHeight", 60):
                return header
            return paper
        # The shadow, a little below and to the right.
        if in_round_rect(x - m * 0.4, y - m * 0.7, x0, y0, x1, y1, rr):
            return shadow
        return None

    return shade


def look_notebook(w, h, look):
    """An open notebook page filling the picture: `paper` with faint ruled lines (`rule`) every
    `spacing` pixels below a blank head, a margin line (`margin`) near the left edge and a column
    of ring holes (`hole`) along it, the paper darkening slightly towards the edges."""
    paper, rule = rgba(look["paper"]), rgba(look["rule"])
    margin, hole = rgba(look["margin"]), rgba(look["hole"])
    spacing = look.get("spacing", 48)
    head = look.get("head", 96)
    margin_x = w * 0.045
    holes = [h * (i + 0.5) / 8 for i in range(8)]

    def shade(x, y):
        if abs(x - margin_x * 0.45) <= 9:
            for hy in holes:
                if (x - margin_x * 0.45) ** 2 + (y - hy) ** 2 <= 81:
                    return hole
        if abs(x - margin_x) <= 1.2:
            return margin
        if y > head and (y - head) % spacing < 1.6:
            return rule
        # A soft vignette, so the page does not look flat.
        dx, dy = x / w - 0.5, y / h - 0.5
        k = 1 - 0.18 * min(1.0, (dx * dx + dy * dy) * 2.2)
        return (int(paper[0] * k), int(paper[1] * k), int(paper[2] * k), 255)

    return shade


LOOKS.update({"notebook": look_notebook})


def look_title_mark(w, h, look):
    """The small mark before a note's title: a bookmark ribbon with a notch."""
    color, light = rgba(look["color"]), rgba(look.get("light", look["color"]))

    def shade(x, y):
        u, v = x / w, y / h
        if not (0.22 <= u <= 0.78 and 0.08 <= v <= 0.92):
            return None
        # The notch at the bottom.
        if v > 0.92 - (0.28 - abs(u - 0.5)) * 0.9 and v > 0.66:
            return None
        return light if u < 0.42 else color

    return shade


def hand_ink(x0, y0, size, up=True):
    """inside(x, y) -> "fill", "edge" or None for a hand with the index finger out, fitted in a
    square of `size` at (x0, y0), the finger pointing up (or down)."""
    edge = size * 0.035

    def parts(u, v):
        # u, v in 0..1 over the square, finger up.
        finger = seg_dist(u, v, 0.42, 0.12, 0.42, 0.55) <= 0.085
        palm = in_round_rect(u, v, 0.3, 0.45, 0.8, 0.92, 0.12)
        knuckles = any(seg_dist(u, v, cx, 0.5, cx, 0.62) <= 0.07 for cx in (0.57, 0.68, 0.78))
        thumb = seg_dist(u, v, 0.32, 0.62, 0.18, 0.5) <= 0.075
        return finger or palm or knuckles or thumb

    def inside(x, y):
        u, v = (x - x0) / size, (y - y0) / size
        if not up:
            v = 1 - v
        if not (-0.1 <= u <= 1.1 and -0.1 <= v <= 1.1):
            return None
        if parts(u, v):
            d = edge / size
            if all(parts(u + du, v + dv) for du, dv in ((d, 0), (-d, 0), (0, d), (0, -d))):
                return "fill"
            return "edge"
        return None

    return inside


def look_help_tip(w, h, look):
    """A first-time help picture: a dark translucent bubble with a pointing hand, tap rings at
    the finger (two for a double tap, a side arrow for a swipe, a downward arrow beside the hand
    for a pull) and a short caption;
    `pointer` ("up" or "down") adds a small triangle on that edge near the right end, towards the
    button the tip is about."""
    back, ink = rgba(look["back"]), rgba(look["ink"])
    skin, outline = rgba(look.get("hand", "#FFFFFF")), rgba(look.get("outline", "#4A4A4A"))
    ring = rgba(look.get("ring", "#FFC928"))
    pointer = look.get("pointer")
    gesture = look.get("gesture", "tap")
    tri = h * 0.14
    by0 = tri if pointer == "up" else 0
    by1 = h - tri if pointer == "down" else h
    px = w - h * 0.45
    hand_size = (by1 - by0) * 0.62
    hx, hy = w * 0.05, by0 + (by1 - by0) * 0.3
    hand = hand_ink(hx, hy, hand_size, up=True)
    tip = (hx + hand_size * 0.42, hy + hand_size * 0.12)
    caption = text_ink(look["caption"], (hx + hand_size * 1.15, by0 + (by1 - by0) * 0.14,
                                         w - w * 0.05, by1 - (by1 - by0) * 0.14))
    rings = [hand_size * 0.2] + ([hand_size * 0.32] if gesture == "double" else [])

    def shade(x, y):
        part = hand(x, y)
        if part == "fill":
            return skin
        if part == "edge":
            return outline
        for rr in rings:
            if abs(math.hypot(x - tip[0], y - tip[1]) - rr) <= hand_size * 0.025 and y < tip[1] + rr * 0.2:
                return ring
        if gesture == "pull":
            # A downward arrow beside the finger: pull the list down.
            ax = tip[0] + hand_size * 0.62
            ay0, ay1 = hy + hand_size * 0.02, hy + hand_size * 0.72
            t = hand_size * 0.03
            if (seg_dist(x, y, ax, ay0, ax, ay1) <= t or
                    seg_dist(x, y, ax, ay1, ax - hand_size * 0.14, ay1 - hand_size * 0.16) <= t or
                    seg_dist(x, y, ax, ay1, ax + hand_size * 0.14, ay1 - hand_size * 0.16) <= t):
                return ring
        if gesture == "swipe":
            ay = hy - hand_size * 0.05
            if (seg_dist(x, y, tip[0] - hand_size * 0.35, ay, tip[0] + hand_size * 0.35, ay) <= hand_size * 0.025 or
                    seg_dist(x, y, tip[0] - hand_size * 0.35, ay, tip[0] - hand_size * 0.22, ay - hand_size * 0.1) <= hand_size * 0.025 or
                    seg_dist(x, y, tip[0] - hand_size * 0.35, ay, tip[0] - hand_size * 0.22, ay + hand_size * 0.1) <= hand_size * 0.025):
                return ring
        if caption(x, y):
            return ink
        if in_round_rect(x, y, 0, by0, w, by1, (by1 - by0) * 0.2):
            return back
        if pointer == "up" and y < by0 and abs(x - px) <= (y / tri) * tri * 0.9:
            return back
        if pointer == "down" and y > by1 and abs(x - px) <= ((h - y) / tri) * tri * 0.9:
            return back
        return None

    return shade


LOOKS.update({"round_button": look_round_button, "page_arrow": look_page_arrow,
              "check_box": look_check_box, "framed_box": look_framed_box,
              "title_mark": look_title_mark, "help_tip": look_help_tip})


# --- The student entry screen: lake scenes behind it, the QQ and WeChat marks on its buttons ---


def look_lake_scene(w, h, look):
    """A calm lake at dawn or dusk, portrait: a smooth sky with a glowing sun and soft clouds, two
    ranges of hills, their reflection in rippled water and a dark near shore."""
    top, low = rgba(look["top"]), rgba(look["horizon"])
    sun = rgba(look["sun"])
    cloud = rgba(look["cloud"])
    far, mid = rgba(look["far"]), rgba(look["mid"])
    water, shore = rgba(look["water"]), rgba(look["shore"])
    su, sv = look["sunAt"]
    phase = look.get("phase", 0.0)
    line = look.get("horizonAt", 0.6)
    aspect = h / float(w)
    # Clouds of three overlapping puffs each, strewn by a fixed pseudo-random walk.
    clouds = []
    for i in range(4):
        cu = (0.13 + 0.61 * i + phase * 0.37) % 1.0
        cv = 0.07 + 0.085 * i + 0.03 * math.sin(phase + i)
        size = 0.16 - 0.02 * i
        for du, dv, k in ((-0.45, 0.2, 0.6), (0.0, 0.0, 1.0), (0.5, 0.25, 0.55)):
            clouds.append((cu + du * size, cv + dv * size * 0.25, size * k, size * k * 0.22))

    def mix(a, b, k):
        k = max(0.0, min(1.0, k))
        return [a[i] + (b[i] - a[i]) * k for i in range(3)]

    def land(u, v):
        t = (v / line) ** 0.85
        c = mix(top, low, t)
        d = math.hypot(u - su, (v - sv) * aspect)
        c = mix(c, sun, math.exp(-(d / 0.22) ** 2) * 0.55)
        if d < 0.045:
            c = mix(c, sun, min(1.0, (0.045 - d) / 0.006))
        for cu, cv, rx, ry in clouds:
            e = ((u - cu) / rx) ** 2 + ((v - cv) / ry) ** 2
            if e < 1:
                c = mix(c, cloud, (1 - e) ** 1.5 * cloud[3] / 255.0)
        far_edge = line - 0.11 - 0.045 * math.sin(u * 4.2 + phase) - 0.02 * math.sin(u * 11 + 2 * phase)
        if v > far_edge:
            c = mix(far, low, 0.35 * (1 - (v - far_edge) / max(0.01, line - far_edge)))
        mid_edge = line - 0.045 - 0.035 * math.sin(u * 6.5 + phase * 1.3 + 1) - 0.012 * math.sin(u * 17 + phase)
        if v > mid_edge:
            c = mix(mid, far, 0.25 * (1 - (v - mid_edge) / max(0.01, line - mid_edge)))
        return c

    def shade(x, y):
        u, v = x / w, y / h
        shore_edge = 0.9 + 0.025 * math.sin(u * 5 + phase) + 0.012 * math.sin(u * 13 + phase)
        if v > shore_edge:
            return shore
        if v <= line:
            c = land(u, v)
        else:
            depth = (v - line) / (1 - line)
            ripple = 0.006 * math.sin(v * h * 0.09) * (0.3 + depth)
            c = land(min(1.0, max(0.0, u + ripple)), 2 * line - v)
            c = mix(c, water, 0.3 + 0.45 * depth)
            # The sun's broken path on the water, fading towards the shore.
            glint = math.exp(-((u - su + ripple * 3) / (0.05 + 0.08 * depth)) ** 2)
            c = mix(c, sun, glint * (0.5 + 0.5 * math.sin(v * h * 0.35)) * 0.35 * (1 - depth))
        return (int(c[0]), int(c[1]), int(c[2]), 255)

    return shade


def look_penguin(w, h, look):
    """The QQ mark: a round penguin in one colour, its eyes left open."""
    ink = rgba(look["color"])

    def shade(x, y):
        u, v = x / w, y / h
        for ex in (0.42, 0.58):
            if ((u - ex) / 0.045) ** 2 + ((v - 0.3) / 0.07) ** 2 <= 1:
                return None
        head = math.hypot(u - 0.5, v - 0.32) <= 0.21
        body = ((u - 0.5) / 0.29) ** 2 + ((v - 0.62) / 0.3) ** 2 <= 1
        wings = any(((u - cx) / 0.07) ** 2 + ((v - 0.6) / 0.17) ** 2 <= 1 for cx in (0.2, 0.8))
        feet = any(((u - cx) / 0.12) ** 2 + ((v - 0.92) / 0.05) ** 2 <= 1 for cx in (0.36, 0.64))
        return ink if head or body or wings or feet else None

    return shade


def look_chat_bubbles(w, h, look):
    """The WeChat mark: two speech bubbles in one colour, the front one set off by a gap."""
    ink = rgba(look["color"])

    def back(u, v):
        e = ((u - 0.4) / 0.36) ** 2 + ((v - 0.4) / 0.3) ** 2
        tail = point_in_polygon(u, v, [(0.2, 0.6), (0.16, 0.78), (0.34, 0.66)])
        return e <= 1 or tail

    def front(u, v, grow=0.0):
        e = ((u - 0.64) / (0.3 + grow)) ** 2 + ((v - 0.64) / (0.25 + grow)) ** 2
        tail = point_in_polygon(u, v, [(0.78, 0.8), (0.84, 0.94), (0.68, 0.86)])
        return e <= 1 or tail

    def shade(x, y):
        u, v = x / w, y / h
        if front(u, v):
            if any(math.hypot(u - ex, v - 0.6) < 0.035 for ex in (0.56, 0.72)):
                return None
            return ink
        if front(u, v, 0.05):
            return None
        if back(u, v):
            if any(math.hypot(u - ex, v - 0.33) < 0.04 for ex in (0.3, 0.5)):
                return None
            return ink
        return None

    return shade


LOOKS.update({"lake_scene": look_lake_scene, "penguin": look_penguin,
              "chat_bubbles": look_chat_bubbles})


def look_stopwatch_face(w, h, look):
    """A stopwatch face without hands: crown and side lugs on top, a rim, a light dial with 60
    ticks (longer every 5 s) and a red band over the last ten seconds of a countdown (the 20 to
    30 s marks, where the countdown's hand walks). The dial's centre lies `drop` pixels below the
    picture's middle, where the second hand's picture turns."""
    rim, dial, ink, band = rgba(look["rim"]), rgba(look["dial"]), rgba(look["ink"]), rgba(look["band"])
    cx, cy = w / 2.0, h / 2.0 + look["drop"]
    r = min(w / 2.0, h - cy) * 0.97
    inner = r * 0.86
    crown_w, crown_top = w * 0.16, h * 0.02

    def shade(x, y):
        d = math.hypot(x - cx, y - cy)
        if d <= inner:
            ang = math.degrees(math.atan2(x - cx, cy - y)) % 360  # 0 at the top, clockwise
            sec = ang / 6.0
            near = round(sec)
            major = near % 5 == 0
            tick_in = inner * (0.78 if major else 0.87)
            half = (0.9 if major else 0.45) * inner / 60.0
            off = abs(sec - near) * 6 * math.pi / 180 * d
            if tick_in <= d <= inner * 0.96 and off <= half * 2.2:
                return ink
            if 20 <= sec <= 30 and inner * 0.6 <= d <= inner * 0.74:
                return band
            if d <= inner * 0.06:
                return ink
            return dial
        if d <= r:
            return rim
        # The crown and its stem above the rim, and two lugs at 1 and 11 o'clock.
        if abs(x - cx) <= crown_w / 2 and crown_top <= y <= cy - r * 0.9:
            stem = y > crown_top + (cy - r - crown_top) * 0.45
            if not stem or abs(x - cx) <= crown_w * 0.28:
                return rim
        for side in (-1, 1):
            lx, ly = cx + side * r * 0.62, cy - r * 0.86
            if math.hypot(x - lx, y - ly) <= r * 0.14:
                return rim
        return None

    return shade


def look_second_hand(w, h, look):
    """A second hand pointing up, its pivot at the picture's centre: a long needle above, a short
    counterweight below, and a round hub."""
    color = rgba(look["color"])
    cx, cy = w / 2.0, h / 2.0
    half = w * 0.16

    def shade(x, y):
        if math.hypot(x - cx, y - cy) <= w * 0.5:
            return color
        if abs(x - cx) <= half and h * 0.02 <= y <= cy + h * 0.18:
            return color
        return None

    return shade


LOOKS.update({"stopwatch_face": look_stopwatch_face, "second_hand": look_second_hand})


def look_close_disc(w, h, look):
    """A flat close badge: a filled disc in a thin light ring with a cross of round-ended bars,
    for the corner of a view that can be deleted."""
    disc, ring, cross = rgba(look["disc"]), rgba(look.get("ring", "#FFFFFF")), rgba(look.get("cross", "#FFFFFF"))
    cx, cy, r = w / 2.0, h / 2.0, min(w, h) * 0.47
    arm, half = r * 0.42, r * 0.11

    def shade(x, y):
        d = math.hypot(x - cx, y - cy)
        if d > r:
            return None
        if d > r * 0.86:
            return ring
        if min(seg_dist(x, y, cx - arm, cy - arm, cx + arm, cy + arm),
               seg_dist(x, y, cx - arm, cy + arm, cx + arm, cy - arm)) <= half:
            return cross
        return disc

    return shade


LOOKS.update({"close_disc": look_close_disc})


# --- The chat screen: message bubbles, the voice wave, the failed-send badge. ---

def look_chat_bubble(w, h, look):
    """A message bubble: a rounded body with a small tail near the top on the sender's side
    ("side": "left" for received, "right" for sent), stretched from its middle."""
    fill, edge = rgba(look["fill"]), rgba(look.get("edge", look["fill"]))
    tail = w * 0.08
    left = look.get("side", "left") == "left"
    x0, x1 = (tail, w) if left else (0, w - tail)
    radius = min(h, x1 - x0) * 0.3
    stroke = max(1.0, h * 0.02)
    ty = h * 0.3

    def body(x, y, inset):
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, radius), h - radius)
        return math.hypot(x - cx, y - cy) <= radius - inset

    def tip(x, y, inset):
        dx = (x0 - x) if left else (x - x1)
        if dx < -1 or dx > tail - inset:
            return False
        return abs(y - ty) <= (tail - dx) * 0.55 - inset

    def shade(x, y):
        if not (body(x, y, 0) or tip(x, y, 0)):
            return None
        if not (body(x, y, stroke) or tip(x, y, stroke)):
            return edge
        return fill

    return shade


def look_voice_wave(w, h, look):
    """The voice message mark: a dot and up to three arcs ("arcs") opening towards "facing"."""
    ink = rgba(look["color"])
    arcs = look.get("arcs", 3)
    right = look.get("facing", "right") == "right"
    cx = w * 0.18 if right else w * 0.82
    cy = h / 2.0
    band = w * 0.09

    def shade(x, y):
        dx = (x - cx) if right else (cx - x)
        d = math.hypot(dx, y - cy)
        if d <= w * 0.1:
            return ink
        if dx <= 0 or abs(y - cy) > dx * 1.1:
            return None
        for i in range(1, arcs + 1):
            if abs(d - w * 0.25 * i) <= band / 2:
                return ink
        return None

    return shade


def look_alert_disc(w, h, look):
    """A round warning badge with an exclamation mark."""
    disc, ink = rgba(look["disc"]), rgba(look.get("ink", "#FFFFFF"))
    cx, cy, r = w / 2.0, h / 2.0, min(w, h) * 0.47

    def shade(x, y):
        if math.hypot(x - cx, y - cy) > r:
            return None
        if seg_dist(x, y, cx, cy - r * 0.5, cx, cy + r * 0.1) <= r * 0.11:
            return ink
        if math.hypot(x - cx, y - (cy + r * 0.45)) <= r * 0.13:
            return ink
        return disc

    return shade


LOOKS.update({"chat_bubble": look_chat_bubble, "voice_wave": look_voice_wave,
              "alert_disc": look_alert_disc})


def look_bar_segment(w, h, look):
    """One segment of a bar of buttons: round outer ends where "ends" says so ("left", "right",
    "none"), a thin rim, lighter in its upper half."""
    fill, light, rim = rgba(look["fill"]), rgba(look["light"]), rgba(look["rim"])
    ends = look.get("ends", "none")
    r = h / 2.0
    line = look.get("line", 2.0)

    def distance_outside(x, y):
        # How far inside the segment's outline the point is (negative: outside).
        inside = min(y, h - y)
        if ends == "left" and x < r:
            inside = min(inside, r - math.hypot(x - r, y - r))
        elif ends != "left":
            inside = min(inside, x)
        if ends == "right" and x > w - r:
            inside = min(inside, r - math.hypot(x - (w - r), y - r))
        elif ends != "right":
            inside = min(inside, w - x)
        return inside

    def shade(x, y):
        d = distance_outside(x, y)
        if d < 0:
            return None
        if d < line:
            return rim
        return light if y < h * 0.45 else fill

    return shade


def look_clip_paper(w, h, look):
    """A sheet of paper on a board clip: a cream sheet with round corners, a shadow line at its
    right and bottom edges, faint ruled lines, and a metal clip at the top middle."""
    paper, rule, shadow = rgba(look["paper"]), rgba(look["rule"]), rgba(look["shadow"])
    clip, clip_light = rgba(look["clip"]), rgba(look["clip_light"])
    top = h * 0.06
    radius = 18.0
    clip_w, clip_h = w * 0.26, h * 0.11

    def in_round_rect(x, y, x0, y0, x1, y1, r):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return math.hypot(x - cx, y - cy) <= r

    def shade(x, y):
        if abs(x - w / 2) <= clip_w / 2 and y <= clip_h and \
                in_round_rect(x, y, w / 2 - clip_w / 2, 0, w / 2 + clip_w / 2, clip_h, 14):
            if in_round_rect(x, y, w / 2 - clip_w * 0.3, clip_h * 0.18, w / 2 + clip_w * 0.3,
                             clip_h * 0.5, 8):
                return None
            return clip_light if y < clip_h * 0.55 else clip
        if in_round_rect(x, y, 6, top + 6, w, h, radius) and \
                not in_round_rect(x, y, 0, top, w - 6, h - 6, radius):
            return shadow
        if not in_round_rect(x, y, 0, top, w - 6, h - 6, radius):
            return None
        if y > top + clip_h and (y - top) % 56 < 2:
            return rule
        return paper

    return shade


LOOKS.update({"bar_segment": look_bar_segment, "clip_paper": look_clip_paper})


def look_puff(w, h, look):
    """A soft round puff for particles (steam, smoke): the colour, opaque in the middle and fading
    smoothly to nothing at the edge of the circle."""
    r, g, b, a = rgba(look["color"])
    cx, cy, radius = w / 2.0, h / 2.0, min(w, h) / 2.0

    def shade(x, y):
        d = math.hypot(x - cx, y - cy) / radius
        if d >= 1:
            return None
        fade = (1 - d * d) ** 2
        return (r, g, b, a * fade)

    return shade


def feature_card_parts(w, h, look):
    """The geometry of a feature card, shared by its per-point shade and its row painter."""
    g = {}
    g["top"], g["bottom"] = rgba(look["top"]), rgba(look["bottom"])
    g["card"] = rgba(look.get("card", "#FFFFFF"))
    g["accent"], g["ink"] = rgba(look["accent"]), rgba(look.get("ink", "#FFFFFF"))
    g["line"] = rgba(look.get("line", "#D9DEE4"))
    symbol = look.get("symbol", "star")
    caption = look.get("caption")
    m = min(w, h)
    g["m"] = m
    g["cx0"], g["cx1"] = w * 0.14, w * 0.86
    g["cy0"], g["cy1"] = h * 0.10, h * (0.70 if caption else 0.86)
    g["r"] = m * 0.05
    g["head"] = g["cy0"] + (g["cy1"] - g["cy0"]) * 0.2
    dx, dy = w * 0.5, g["cy0"] + (g["cy1"] - g["cy0"]) * 0.55
    dr = min(g["cx1"] - g["cx0"], g["cy1"] - g["cy0"]) * 0.2
    g["dx"], g["dy"], g["dr"] = dx, dy, dr
    g["caption_box"] = (w * 0.1, h * 0.76, w * 0.9, h * 0.92)
    g["caption"] = text_ink([caption], g["caption_box"]) if caption else None
    star = [(dx + dr * 0.8 * (1 if k % 2 == 0 else 0.45) * math.sin(k * math.pi / 5),
             dy - dr * 0.8 * (1 if k % 2 == 0 else 0.45) * math.cos(k * math.pi / 5)) for k in range(10)]
    play = [(dx - dr * 0.35, dy - dr * 0.5), (dx + dr * 0.55, dy), (dx - dr * 0.35, dy + dr * 0.5)]

    def on_symbol(x, y):
        if symbol == "star":
            return point_in_polygon(x, y, star)
        if symbol == "play":
            return point_in_polygon(x, y, play)
        if symbol == "check":
            t = dr * 0.13
            return (seg_dist(x, y, dx - dr * 0.45, dy, dx - dr * 0.1, dy + dr * 0.35) < t or
                    seg_dist(x, y, dx - dr * 0.1, dy + dr * 0.35, dx + dr * 0.5, dy - dr * 0.35) < t)
        if symbol == "chart":
            for i, k in enumerate((0.35, 0.6, 0.9)):
                bx = dx - dr * 0.5 + i * dr * 0.38
                if bx <= x <= bx + dr * 0.24 and dy + dr * 0.5 - dr * k <= y <= dy + dr * 0.5:
                    return True
            return False
        if symbol == "gift":
            box = abs(x - dx) < dr * 0.5 and dy - dr * 0.3 < y < dy + dr * 0.5
            ribbon = abs(x - dx) < dr * 0.08 or abs(y - (dy - dr * 0.1)) < dr * 0.08
            gap = abs(x - dx) < dr * 0.14 or abs(y - (dy - dr * 0.1)) < dr * 0.14
            return box and (ribbon or not gap)
        return False

    g["on_symbol"] = on_symbol
    g["lines"] = [(g["cy1"] - (g["cy1"] - g["cy0"]) * (0.2 - k * 0.055),
                   g["cx1"] - (g["cx1"] - g["cx0"]) * (0.1 + 0.15 * k)) for k in range(3)]
    return g


def feature_back(g, y, h):
    t = min(1.0, max(0.0, y / h))
    return tuple(int(round(g["top"][i] + (g["bottom"][i] - g["top"][i]) * t)) for i in range(3)) + (255,)


def look_feature_card(w, h, look):
    """A start-up or what's-new illustration: a soft two-colour backdrop, a rounded white card
    with a coloured header and grey text lines, a disc with a symbol (star, play, check, chart,
    gift) and an optional caption in block letters under the card."""
    g = feature_card_parts(w, h, look)

    def shade(x, y):
        if g["caption"] and g["caption"](x, y):
            return g["accent"]
        if in_round_rect(x, y, g["cx0"], g["cy0"], g["cx1"], g["cy1"], g["r"]):
            if y < g["head"]:
                return g["accent"]
            if math.hypot(x - g["dx"], y - g["dy"]) <= g["dr"]:
                return g["ink"] if g["on_symbol"](x, y) else g["accent"]
            for ly, lx1 in g["lines"]:
                if abs(y - ly) < g["m"] * 0.008 and g["cx0"] + (g["cx1"] - g["cx0"]) * 0.1 < x < lx1:
                    return g["line"]
            return g["card"]
        return feature_back(g, y, h)

    return shade


LOOKS.update({"puff": look_puff})


def paint_feature_card(w, h, look):
    """The same picture painted a row at a time: flat spans are filled whole and only the disc
    and the caption are shaded point by point, so large pictures take seconds, not minutes."""
    g = feature_card_parts(w, h, look)
    out = []
    cx0, cx1, cy0, cy1, r = g["cx0"], g["cx1"], g["cy0"], g["cy1"], g["r"]

    def fill(row, x0, x1, color):
        a, b = max(0, int(math.ceil(x0 - 0.5))), min(w, int(math.floor(x1 - 0.5)) + 1)
        if b > a:
            row[a:b] = [color] * (b - a)

    for py in range(h):
        y = py + 0.5
        row = [feature_back(g, y, h)] * w
        if cy0 <= y <= cy1:
            inset = 0.0
            if y < cy0 + r:
                inset = r - math.sqrt(max(0.0, r * r - (cy0 + r - y) ** 2))
            elif y > cy1 - r:
                inset = r - math.sqrt(max(0.0, r * r - (y - (cy1 - r)) ** 2))
            if y < g["head"]:
                fill(row, cx0 + inset, cx1 - inset, g["accent"])
            else:
                fill(row, cx0 + inset, cx1 - inset, g["card"])
                for ly, lx1 in g["lines"]:
                    if abs(y - ly) < g["m"] * 0.008:
                        fill(row, cx0 + (cx1 - cx0) * 0.1, lx1, g["line"])
                dy = y - g["dy"]
                if abs(dy) <= g["dr"]:
                    half = math.sqrt(g["dr"] ** 2 - dy * dy)
                    a = max(0, int(math.ceil(g["dx"] - half - 0.5)))
                    b = min(w, int(math.floor(g["dx"] + half - 0.5)) + 1)
                    for px in range(a, b):
                        row[px] = g["ink"] if g["on_symbol"](px + 0.5, y) else g["accent"]
        box = g["caption_box"]
        if g["caption"] and box[1] <= y <= box[3]:
            for px in range(int(box[0]), min(w, int(box[2]) + 1)):
                if g["caption"](px + 0.5, y):
                    row[px] = g["accent"]
        out.extend(row)
    return out


# Looks that can paint whole rows (used when an entry takes one sample per axis).
PAINTERS = {"feature_card": paint_feature_card}


def look_magnifier(w, h, look):
    """A magnifying glass: a ring and a handle to the lower right (a search field's mark)."""
    color = rgba(look["color"])
    t = look.get("width", 2) / 2.0
    cx, cy, r = w * 0.42, h * 0.42, min(w, h) * 0.28

    def shade(x, y):
        if abs(math.hypot(x - cx, y - cy) - r) <= t:
            return color
        a = r * 0.7071
        if seg_dist(x, y, cx + a, cy + a, w * 0.9, h * 0.9) <= t * 1.3:
            return color
        return None

    return shade


LOOKS["feature_card"] = look_feature_card
LOOKS["magnifier"] = look_magnifier


def write_jpeg(path, width, height, pixels):
    """JPEG through ffmpeg (installed by scripts/setup), from a PNG written beside it."""
    import subprocess
    import tempfile
    with tempfile.TemporaryDirectory() as tmp:
        png = os.path.join(tmp, "picture.png")
        write_png(png, width, height, pixels)
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-i", png, "-q:v", "3", path], check=True)


def look_star_row(w, h, look):
    """A row of equal stars side by side (the star strip of the end-of-lesson star list)."""
    count = int(look["count"])
    cell = w / float(count)
    one = look_star(cell, h, look)

    def shade(x, y):
        i = int(x // cell)
        if i < 0 or i >= count:
            return None
        return one(x - i * cell, y)

    return shade


LOOKS.update({"star_row": look_star_row})


# --- The exam-making bar: the marker under the chosen button and the level button. ---

def look_triangle_up(w, h, look):
    """A filled triangle pointing up, its base along the bottom edge."""
    color = rgba(look["color"])
    pts = [(w * 0.5, 0.0), (w, h), (0.0, h)]
    return lambda x, y: color if point_in_polygon(x, y, pts) else None


def look_triangle_right(w, h, look):
    """A filled triangle pointing right, its base along the left edge (a marker on a graph)."""
    color = rgba(look["color"])
    pts = [(0.0, 0.0), (w, h * 0.5), (0.0, h)]
    return lambda x, y: color if point_in_polygon(x, y, pts) else None


def look_level_bars(w, h, look):
    """Three rounded bars of rising length, left-aligned, as a level picker's icon."""
    color = rgba(look["color"])
    thick = h * 0.14
    rows = [(h * 0.28, 0.45), (h * 0.5, 0.65), (h * 0.72, 0.85)]

    def shade(x, y):
        for cy, length in rows:
            ax, bx = w * 0.15 + thick / 2, w * 0.15 + w * length - thick / 2
            if seg_dist(x, y, ax, cy, bx, cy) <= thick / 2:
                return color
        return None

    return shade


def look_device_screen(w, h, look):
    """A tablet or phone showing a screen of the app, drawn as plain shapes: a dark bezel with a
    soft shadow, the screen face, and `shapes` on it (later ones on top), each in pixels:
    {"rect": [x0, y0, x1, y1], "r": corner}, {"circle": [cx, cy, r]}, {"ring": [cx, cy, r, width]}
    or {"line": [x0, y0, x1, y1, width]}, with a "color"."""
    bezel = rgba(look.get("bezel", "#2F2F2F"))
    face = rgba(look.get("face", "#FFFFFF"))
    shadow = rgba(look.get("shadow", "#00000030"))
    m, rr = look.get("margin", 6), look.get("round", 40)
    sx0, sy0, sx1, sy1 = look["screen"]
    shapes = []
    for s in look.get("shapes", []):
        c = rgba(s["color"])
        if "rect" in s:
            x0, y0, x1, y1 = s["rect"]
            r = s.get("r", 0)
            shapes.append(((x0, y0, x1, y1), c, lambda x, y, a=(x0, y0, x1, y1, r):
                           in_round_rect(x, y, *a) if a[4] > 0 else True))
        elif "circle" in s:
            cx, cy, r = s["circle"]
            shapes.append(((cx - r, cy - r, cx + r, cy + r), c,
                           lambda x, y, a=(cx, cy, r): math.hypot(x - a[0], y - a[1]) <= a[2]))
        elif "ring" in s:
            cx, cy, r, t = s["ring"]
            shapes.append(((cx - r - t, cy - r - t, cx + r + t, cy + r + t), c,
                           lambda x, y, a=(cx, cy, r, t / 2.0):
                           abs(math.hypot(x - a[0], y - a[1]) - a[2]) <= a[3]))
        elif "line" in s:
            x0, y0, x1, y1, t = s["line"]
            shapes.append(((min(x0, x1) - t, min(y0, y1) - t, max(x0, x1) + t, max(y0, y1) + t), c,
                           lambda x, y, a=(x0, y0, x1, y1, t / 2.0):
                           seg_dist(x, y, a[0], a[1], a[2], a[3]) <= a[4]))
    shapes.reverse()

    def shade(x, y):
        if in_round_rect(x, y, m, m, w - m, h - m, rr):
            if not (sx0 <= x <= sx1 and sy0 <= y <= sy1):
                return bezel
            for (bx0, by0, bx1, by1), c, hit in shapes:
                if bx0 <= x <= bx1 and by0 <= y <= by1 and hit(x, y):
                    return c
            return face
        if in_round_rect(x - m * 0.4, y - m * 0.7, m, m, w - m, h - m, rr):
            return shadow
        return None

    return shade


LOOKS.update({"triangle_up": look_triangle_up, "level_bars": look_level_bars,
              "triangle_right": look_triangle_right})
LOOKS["device_screen"] = look_device_screen


def look_chest(w, h, look):
    """A treasure chest: a wooden box with a gold band and lock; `open` lifts the lid to show the
    gold inside."""
    wood, band, gold = rgba(look["wood"]), rgba(look["band"]), rgba(look["gold"])
    is_open = look.get("open", False)
    body_top = h * 0.45
    lid_top, lid_bottom = (h * 0.02, h * 0.3) if is_open else (h * 0.12, body_top)

    def shade(x, y):
        if x < w * 0.06 or x > w * 0.94:
            return None
        if is_open and h * 0.3 <= y < body_top:
            return gold if w * 0.14 < x < w * 0.86 else None
        if lid_top <= y < lid_bottom or body_top <= y < h * 0.96:
            if abs(x - w / 2) < w * 0.08 and abs(y - body_top) < h * 0.12:
                return band
            if abs(y - body_top) < h * 0.04 or x < w * 0.12 or x > w * 0.88:
                return band
            return wood
        return None

    return shade


LOOKS["chest"] = look_chest


def look_light_burst(w, h, look):
    """A soft glow behind a result: rays fanning out from a bright centre, fading to nothing."""
    color = rgba(look["color"])
    rays = look.get("rays", 16)
    cx, cy = w / 2.0, h / 2.0
    rx, ry = w / 2.0, h / 2.0

    def shade(x, y):
        dx, dy = (x - cx) / rx, (y - cy) / ry
        d = math.hypot(dx, dy)
        if d >= 1:
            return None
        angle = math.atan2(dy, dx)
        ray = 0.5 + 0.5 * math.cos(angle * rays)
        glow = (1 - d) ** 2 * 0.9
        a = glow * (0.45 + 0.55 * ray ** 3) + max(0.0, 0.35 - d) * 1.2
        a = min(1.0, a) * color[3] / 255.0 * look.get("strength", 1.0)
        if a <= 0.004:
            return None
        return (color[0], color[1], color[2], int(a * 255))

    return shade


LOOKS.update({"light_burst": look_light_burst})


# --- The student's course cover: the closed and open locks of the parts not yet open. ---

def look_padlock(w, h, look):
    """A filled padlock with a keyhole; "open" lifts the shackle and swings it to the right."""
    color, hole = rgba(look["color"]), rgba(look.get("hole", "#FFFFFF"))
    half = look.get("width", 3) / 2.0
    left, right, top, bottom = w * 0.2, w * 0.8, h * 0.45, h * 0.94
    cx = w / 2.0
    r = w * 0.2
    lift = h * 0.12 if look.get("open") else 0.0
    scx = cx + (w * 0.26 if look.get("open") else 0.0)
    sy = h * 0.3 - lift

    def shade(x, y):
        if left <= x <= right and top <= y <= bottom:
            in_hole = math.hypot(x - cx, y - (top + (bottom - top) * 0.4)) <= w * 0.07 or (
                abs(x - cx) <= w * 0.03 and top + (bottom - top) * 0.4 <= y <= top + (bottom - top) * 0.75)
            return hole if in_hole else color
        if y <= sy and abs(math.hypot(x - scx, y - sy) - r) <= half:
            return color
        # The right leg always reaches the body; the left one only when the lock is closed.
        if sy <= y <= top and abs(x - (scx + r)) <= half:
            return color
        if sy <= y <= (sy + (top - sy) * 0.35 if look.get("open") else top) and abs(x - (scx - r)) <= half:
            return color
        return None

    return shade


def look_star_row(w, h, look):
    """A row of five stars of one colour, side by side, as a difficulty rating shows them."""
    color = rgba(look["color"])
    count = look.get("count", 5)
    side = w / float(count)
    r = min(side, h) * 0.47

    def star_points(cx, cy):
        pts = []
        for i in range(10):
            a = -math.pi / 2 + i * math.pi / 5
            rr = r if i % 2 == 0 else r * 0.45
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        return pts

    stars = [star_points(side * (i + 0.5), h * 0.53) for i in range(count)]

    def shade(x, y):
        i = int(x / side)
        if 0 <= i < count and point_in_polygon(x, y, stars[i]):
            return color
        return None

    return shade


LOOKS.update({"padlock": look_padlock})
LOOKS.update({"star_row": look_star_row})


# --- The student's favourites: the star that keeps a book, its short notices, the empty fish ----


def look_favorite_notice(w, h, look):
    """A short notice shown over the lesson list when a book joins or leaves the favourites: a dark
    translucent rounded card with a star (solid when added, an outline when removed) above a
    caption."""
    back, ink = rgba(look["back"]), rgba(look["ink"])
    side = min(w, h * 0.58)
    star = look_star(side, side, {"fill": look["star"], "edge": look["star"],
                                  "part": look.get("part", "full"), "empty": "#00000000"})
    sx, sy = (w - side) / 2.0, h * 0.08
    caption = text_ink(look["caption"], (w * 0.1, h * 0.7, w * 0.9, h * 0.92))

    def shade(x, y):
        if not in_round_rect(x, y, 0, 0, w, h, min(w, h) * 0.14):
            return None
        if 0 <= x - sx < side and 0 <= y - sy < side:
            c = star(x - sx, y - sy)
            if c and c[3] > 0:
                return c
        if caption(x, y):
            return ink
        return back

    return shade


def look_fish_tip(w, h, look):
    """The fish mascot at the bottom left, turned to the right, saying a short caption from a
    bubble at the top right, for a list or shelf that has nothing to show yet."""
    fw, fh = w * 0.42, h * 0.5
    fish = look_fish(fw, fh, {"body": look["body"], "fin": look["fin"], "eye": "#2B2B2B"})
    fx, fy = 0.0, h * 0.5
    fill, rim, ink = rgba(look["bubble"]), rgba(look["rim"]), rgba(look["ink"])
    bx0, by0, bx1, by1 = w * 0.3, 0.0, w, h * 0.6
    radius = (by1 - by0) * 0.25
    stroke = max(1.5, h * 0.012)
    # The bubble's tail points down-left at the fish's mouth.
    a, b = (bx0 + (bx1 - bx0) * 0.14, by1 - stroke), (bx0 + (bx1 - bx0) * 0.3, by1 - stroke)
    tip = (w * 0.35, h * 0.7)
    tail = [a, b, tip]
    caption = text_ink(look["caption"], (bx0 + w * 0.06, by0 + h * 0.08, bx1 - w * 0.06,
                                         by1 - h * 0.08))

    def in_bubble(x, y, inset):
        return in_round_rect(x, y, bx0 + inset, by0 + inset, bx1 - inset, by1 - inset,
                             max(0.0, radius - inset))

    def shade(x, y):
        if 0 <= x - fx < fw and 0 <= y - fy < fh:
            # Mirrored, so the mouth faces the bubble.
            c = fish(fw - (x - fx), y - fy)
            if c:
                return c
        if in_bubble(x, y, stroke):
            return ink if caption(x, y) else fill
        if point_in_polygon(x, y, tail) and y > by1 - stroke:
            near_edge = min(seg_dist(x, y, *a, *tip), seg_dist(x, y, *b, *tip)) <= stroke
            return rim if near_edge else fill
        if in_bubble(x, y, 0):
            return rim
        return None

    return shade


def look_side_tip(w, h, look):
    """A hint set beside the thing it is about: a rounded bubble with a light rim whose pointer on
    the left edge points at that thing, and a caption across the bubble."""
    fill, rim, ink = rgba(look["fill"]), rgba(look.get("rim", "#FFFFFF")), rgba(look["ink"])
    tri = h * 0.22
    bx0, by0, bx1, by1 = tri, 0.0, w, h
    radius = h * 0.28
    stroke = max(1.5, h * 0.03)
    cy = h / 2.0
    pointer = [(0.0, cy), (tri + radius, cy - h * 0.2), (tri + radius, cy + h * 0.2)]
    caption = text_ink(look["caption"], (bx0 + h * 0.22, by0 + h * 0.2, bx1 - h * 0.22,
                                         by1 - h * 0.2))

    def inside(x, y, inset):
        if in_round_rect(x, y, bx0 + inset, by0 + inset, bx1 - inset, by1 - inset,
                         max(0.0, radius - inset)):
            return True
        return x >= inset * 1.8 and point_in_polygon(x, y, pointer) and \
            min(seg_dist(x, y, *pointer[0], *pointer[1]),
                seg_dist(x, y, *pointer[0], *pointer[2])) >= inset

    def shade(x, y):
        if inside(x, y, stroke):
            return ink if caption(x, y) else fill
        if inside(x, y, 0):
            return rim
        return None

    return shade


# --- The book tiles of a shelf: the adder's board, the marks and the edit-mode buttons --------


def look_adder_board(w, h, look):
    """The practice-book adder: a light board with a rounded rim and a large plus in the upper
    part (the caption below it is a label of the tile, not part of the picture)."""
    fill, rim = rgba(look["fill"]), rgba(look["rim"])
    stroke = min(w, h) * 0.025
    radius = min(w, h) * 0.06
    cx, cy = w / 2.0, h * 0.4
    arm, half = min(w, h) * 0.22, min(w, h) * 0.045

    def shade(x, y):
        if not in_round_rect(x, y, 0, 0, w, h, radius):
            return None
        if not in_round_rect(x, y, stroke, stroke, w - stroke, h - stroke, radius - stroke):
            return rim
        if (abs(x - cx) <= half and abs(y - cy) <= arm) or (abs(y - cy) <= half and abs(x - cx) <= arm):
            return rim
        return fill

    return shade


def look_disc_mark(w, h, look):
    """A round mark on a tile: a disc with a light ring and a white symbol, "tick" (selected),
    "cross" (delete) or "padlock" (locked)."""
    disc, ring, glyph = rgba(look["disc"]), rgba(look.get("ring", "#FFFFFF")), rgba(look.get("glyph", "#FFFFFF"))
    symbol = look["symbol"]
    cx, cy, r = w / 2.0, h / 2.0, min(w, h) / 2.0 - 0.5
    line = min(w, h) * 0.055
    lock = look_padlock(w * 0.5, h * 0.5, {"color": look.get("glyph", "#FFFFFF"),
                                            "hole": look["disc"], "width": min(w, h) * 0.07})

    def in_symbol(x, y):
        if symbol == "tick":
            return min(seg_dist(x, y, w * 0.28, h * 0.52, w * 0.44, h * 0.68),
                       seg_dist(x, y, w * 0.44, h * 0.68, w * 0.73, h * 0.35)) <= line
        if symbol == "cross":
            k = 0.17
            return min(seg_dist(x, y, w * (0.5 - k), h * (0.5 - k), w * (0.5 + k), h * (0.5 + k)),
                       seg_dist(x, y, w * (0.5 - k), h * (0.5 + k), w * (0.5 + k), h * (0.5 - k))) <= line
        if symbol == "padlock":
            u, v = x - w * 0.25, y - h * 0.24
            if 0 <= u < w * 0.5 and 0 <= v < h * 0.5:
                return lock(u, v) == glyph
        return False

    def shade(x, y):
        d = math.hypot(x - cx, y - cy)
        if d > r:
            return None
        if d > r - min(w, h) * 0.07:
            return ring
        return glyph if in_symbol(x, y) else disc

    return shade


def look_label_pill(w, h, look):
    """A rounded button face of one colour with a short caption across it."""
    fill, ink = rgba(look["fill"]), rgba(look["ink"])
    caption = text_ink(look["caption"], (h * 0.45, h * 0.22, w - h * 0.45, h * 0.78))

    def shade(x, y):
        if not in_round_rect(x, y, 0, 0, w, h, h / 2.0):
            return None
        return ink if caption(x, y) else fill

    return shade


LOOKS.update({"adder_board": look_adder_board, "disc_mark": look_disc_mark,
              "label_pill": look_label_pill})


LOOKS.update({"favorite_notice": look_favorite_notice, "fish_tip": look_fish_tip,
              "side_tip": look_side_tip})


# --- The recommended course's cover: type badges, the section entries' pictures and flag -------


def look_type_badge(w, h, look):
    """A round badge for a course type or a course section: a disc with a light rim, a thin
    inner ring, and a short caption (one or two lines in the dot font) across its middle. Without
    a caption the middle stays plain, for a badge that the app covers with a picture of its own
    (the self-study section's play button) and names in a label below."""
    fill, rim, ink = rgba(look["fill"]), rgba(look.get("rim", "#FFFFFF")), rgba(look.get("ink", "#FFFFFF"))
    cx, cy, r = w / 2.0, h / 2.0, min(w, h) / 2.0 - 1
    ring = r * 0.8
    stroke = max(1.5, r * 0.035)
    lines = look.get("caption") or []
    if lines:
        caption = text_ink(lines, (cx - r * 0.6, cy - r * 0.42, cx + r * 0.6, cy + r * 0.42))
    else:
        caption = lambda x, y: False

    def shade(x, y):
        d = math.hypot(x - cx, y - cy)
        if d > r:
            return None
        if d > r - stroke * 2.5:
            return rim
        if abs(d - ring) <= stroke / 2:
            return rim
        if caption(x, y):
            return ink
        return fill

    return shade


def look_flag(w, h, look):
    """A small flag: a dark pole at the left with a red pennant waving from its top."""
    pole, cloth = rgba(look.get("pole", "#5A4A3A")), rgba(look["cloth"])
    px = w * 0.18
    half = max(1.0, w * 0.05)

    def shade(x, y):
        if abs(x - px) <= half and h * 0.04 <= y <= h * 0.98:
            return pole
        if x > px + half * 0.5 and x <= w * 0.96:
            t = (x - px) / (w * 0.96 - px)
            top = h * 0.06 + math.sin(t * math.pi * 1.5) * h * 0.04
            bottom = top + h * 0.5 * (1 - 0.55 * t)
            if top <= y <= bottom:
                return cloth
        return None

    return shade


LOOKS.update({"type_badge": look_type_badge, "flag": look_flag})


# --- Gold coins, the open coin box and its light (the first-login gift, the coin rain). ---

def _mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def _shade(c, k):
    """c lightened (k > 0, towards white) or darkened (k < 0, towards black)."""
    if k >= 0:
        return _mix(c, (255, 255, 255, c[3]), k)
    return _mix(c, (0, 0, 0, c[3]), -k)


def _star_points(cx, cy, r, sx=1.0, inner=0.45):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * inner
        pts.append((cx + rr * math.cos(a) * sx, cy + rr * math.sin(a)))
    return pts


def look_coin(w, h, look):
    """A gold coin lit from the upper left: a bevelled rim, a domed face with a raised ring and an
    embossed star (light on its upper-left edges, shadow on its lower-right ones), a gloss on the
    upper face and a thin dark outline that keeps it apart from light and dark backgrounds alike.

    `turn` (0 to 1, a quarter turn at 1) narrows the face as the coin spins about its upright axis
    and shows the milled edge beside it; `diameter` (pixels, the width's 0.96 share unless given)
    and `cy` (the centre's height as a share of the picture's) place the coin in a larger picture.
    """
    face, rim = rgba(look["face"]), rgba(look["rim"])
    r = look.get("diameter", min(w, h) * 0.96) / 2.0
    cx, cy = w / 2.0, h * look.get("cy", 0.5)
    turn = look.get("turn", 0.0)
    sx = max(0.08, math.cos(turn * math.pi / 2))   # the face's width share
    edge = r * 0.16 * math.sin(turn * math.pi / 2)  # the edge seen beside it
    fcx = cx - edge / 2.0                            # the face moves left, the edge shows right
    outline = _shade(rim, -0.55)
    edge_dark, edge_light = _shade(rim, -0.35), _shade(rim, -0.1)
    star = _star_points(0, r * 0.02, r * 0.44, 1.0, 0.45)
    px = max(0.6, r * 0.035)  # the emboss offset

    def in_star(u, v):
        return point_in_polygon(u, v, star)

    def shade(x, y):
        u, v = (x - fcx) / sx, y - cy  # face coordinates, as if facing the viewer
        d = math.hypot(u, v)
        if d > r:
            # The milled edge: the face's outline pushed right by `edge`.
            if edge > 0.3:
                ue = (x - fcx - edge) / sx
                if math.hypot(ue, v) <= r and x > fcx:
                    if math.hypot(ue, v) > r - max(1.0, r * 0.06):
                        return outline
                    ridge = int((v + r) / max(1.5, r * 0.09)) % 2
                    return edge_light if ridge else edge_dark
            return None
        if d > r - max(0.8, r * 0.05):
            return outline
        # Light comes from the upper left.
        lit = (-(u / r) * 0.6 - (v / r) * 0.8)  # -1 .. 1
        if d > r * 0.82:
            # The rim: a bevel, bright where it faces the light, deep where it turns away.
            along = (d - r * 0.82) / (r * 0.13)
            k = lit * (0.45 if along < 0.5 else -0.25)
            return _shade(rim, k)
        if abs(d - r * 0.74) < r * 0.045:
            # A raised ring inside the rim.
            k = lit * (0.35 if d < r * 0.74 else -0.3)
            return _shade(rim, k + 0.05)
        base = _shade(face, 0.25 * lit - 0.1 * (d / r) ** 2)
        if in_star(u, v):
            if not in_star(u - px, v - px):
                return _shade(face, 0.55)  # the edge that faces the light
            if not in_star(u + px, v + px):
                return _shade(rim, -0.35)  # the edge in shade
            return _shade(rim, 0.15 + 0.2 * lit)
        # A gloss across the upper left of the face.
        gx, gy = u + r * 0.28, v + r * 0.34
        g = math.hypot(gx * 0.8, gy * 1.6) / r
        if g < 0.42:
            return _mix(base, (255, 255, 240, 255), (0.42 - g) / 0.42 * 0.55)
        return base

    return shade


def look_coin_box(w, h, look):
    """An open gift box full of coins: a drop shadow, the lid tipped back behind the box with its
    ribbon, a heap of coins in the opening, the front of the box lit from the left with a ribbon
    down it and round it, and a bow where the ribbons cross."""
    body, ribbon = rgba(look["body"]), rgba(look["ribbon"])
    coin_face, coin_rim = rgba(look.get("coin", "#FFD54F")), rgba(look.get("coin_rim", "#E8A317"))
    left, right = w * 0.13, w * 0.87
    top, bottom = h * 0.50, h * 0.92          # the front face
    lid_top, lid_bottom = h * 0.17, h * 0.44  # the lid tipped back
    inner = _shade(body, -0.45)
    rib_half = w * 0.055
    band_top, band_bottom = h * 0.66, h * 0.75
    # The coins in the opening: (x, y, rx) as shares, the back rows first.
    heap = [(0.26, 0.46, 0.085), (0.40, 0.43, 0.09), (0.56, 0.42, 0.09), (0.72, 0.45, 0.085),
            (0.33, 0.40, 0.085), (0.49, 0.36, 0.095), (0.64, 0.39, 0.085),
            (0.21, 0.50, 0.08), (0.41, 0.49, 0.09), (0.60, 0.48, 0.09), (0.78, 0.50, 0.08),
            (0.50, 0.31, 0.085)]
    heap.sort(key=lambda c: c[1])
    coins = [(w * cx, h * cy, w * rx, w * rx * 0.42) for cx, cy, rx in heap]
    bow_cx, bow_cy = w / 2.0, (band_top + band_bottom) / 2.0

    def lid_edges(y):
        # The lid narrows a little towards its far edge.
        t = (y - lid_top) / (lid_bottom - lid_top)
        inset = w * (0.09 - 0.04 * t)
        return w * 0.05 + inset, w * 0.95 - inset

    def coin_at(x, y):
        hit = None
        for ccx, ccy, rx, ry in coins:
            e = ((x - ccx) / rx) ** 2 + ((y - ccy) / ry) ** 2
            if e <= 1:
                if e > 0.72:
                    hit = _shade(coin_rim, 0.25 if y < ccy else -0.2)
                else:
                    k = 0.35 - 0.5 * ((y - ccy) / ry + 1) / 2
                    hit = _shade(coin_face, k)
                # A glint on every coin.
                if ((x - (ccx - rx * 0.3)) / (rx * 0.16)) ** 2 + ((y - (ccy - ry * 0.3)) / (ry * 0.22)) ** 2 <= 1:
                    hit = _mix(hit, (255, 255, 235, 255), 0.8)
        return hit

    def bow(x, y):
        # Two loops and a knot.
        for side in (-1, 1):
            lx, ly = bow_cx + side * w * 0.085, bow_cy - h * 0.035
            e = ((x - lx) / (w * 0.09)) ** 2 + ((y - ly) / (h * 0.065)) ** 2
            if e <= 1:
                hole = ((x - lx - side * w * 0.01) / (w * 0.04)) ** 2 + ((y - ly) / (h * 0.025)) ** 2
                if hole <= 1:
                    return _shade(ribbon, -0.45)
                return _shade(ribbon, 0.25 * (1 - e) - (0.2 if y > ly else 0))
        # The tails hanging from the knot.
        for side in (-1, 1):
            t = (y - bow_cy) / (h * 0.14)
            if 0 <= t <= 1:
                mid = bow_cx + side * w * (0.02 + 0.05 * t)
                if abs(x - mid) <= w * 0.022 * (1 - 0.3 * t):
                    return _shade(ribbon, -0.12)
        if math.hypot((x - bow_cx) / (w * 0.035), (y - bow_cy + h * 0.01) / (h * 0.04)) <= 1:
            return _shade(ribbon, 0.1)
        return None

    def shade(x, y):
        # The front of the box, with its ribbons and bow.
        if left <= x <= right and top <= y <= bottom:
            b = bow(x, y)
            if b:
                return b
            lightness = 0.18 - 0.42 * (x - left) / (right - left) - 0.12 * (y - top) / (bottom - top)
            if y < top + h * 0.025:
                lightness += 0.3  # the lit upper edge
            if x < left + w * 0.012 or x > right - w * 0.012 or y > bottom - h * 0.012:
                lightness -= 0.25
            on_band = band_top <= y <= band_bottom or abs(x - w / 2.0) <= rib_half
            if on_band:
                k = lightness * 0.6
                if abs(y - (band_top + band_bottom) / 2) < h * 0.008 or abs(abs(x - w / 2.0) - rib_half * 0.45) < w * 0.006:
                    k += 0.2
                return _shade(ribbon, k)
            return _shade(body, lightness)
        b = bow(x, y)
        if b:
            return b
        # The heap of coins in the opening.
        c = coin_at(x, y)
        if c and y <= top + h * 0.02:
            return c
        # The inside of the box, seen over the front edge.
        if left + w * 0.02 <= x <= right - w * 0.02 and lid_bottom <= y < top:
            return _shade(inner, -0.15 * (x - left) / (right - left))
        # The lid, tipped back.
        if lid_top <= y < lid_bottom:
            l, r = lid_edges(y)
            if l <= x <= r:
                k = -0.1 - 0.3 * (x - l) / (r - l) + 0.2 * (1 - (y - lid_top) / (lid_bottom - lid_top))
                if y < lid_top + h * 0.02:
                    k += 0.25
                if abs(x - w / 2.0) <= rib_half * 0.9:
                    return _shade(ribbon, k * 0.6)
                return _shade(body, k)
        # A soft shadow on the ground.
        e = ((x - w / 2.0) / (w * 0.46)) ** 2 + ((y - bottom) / (h * 0.06)) ** 2
        if e <= 1 and y > bottom:
            return (0, 0, 0, int(110 * (1 - e)))
        return None

    return shade


def look_box_light(w, h, look):
    """The light that streams up out of an open box: soft rays fanning upwards from the middle of
    the lower edge, a warm glow at their foot and a few four-pointed sparkles."""
    color = rgba(look["color"])
    rays = look.get("rays", 9)
    spread = math.radians(look.get("spread", 48))
    ox, oy = w / 2.0, h * 1.02
    reach = math.hypot(w / 2.0, h)
    sparkles = [(0.30, 0.30, 0.030), (0.68, 0.22, 0.036), (0.55, 0.55, 0.024), (0.20, 0.60, 0.022),
                (0.80, 0.52, 0.026), (0.42, 0.14, 0.022)]

    def shade(x, y):
        a = 0.0
        for sxs, sys_, sr in sparkles:
            s = min(w, h) * sr * 2.2
            dx, dy = abs(x - w * sxs), abs(y - h * sys_)
            if dx < s and dy < s:
                v = max(0.0, 1 - (dx * dy) ** 0.5 / (s * 0.18) - (dx + dy) / (s * 1.0))
                a = max(a, v)
        dx, dy = x - ox, oy - y
        ang = math.atan2(dx, dy)  # 0 straight up
        dist = math.hypot(dx, dy) / reach
        if abs(ang) < spread and dy > 0:
            edge = 1 - (abs(ang) / spread) ** 2
            ray = 0.5 + 0.5 * math.cos(ang / spread * math.pi * rays / 2)
            beam = edge * (0.25 + 0.75 * ray ** 2) * max(0.0, 1 - dist) ** 1.4
            a = max(a, beam * 0.85)
        glow = max(0.0, 1 - math.hypot((x - ox) / (w * 0.42), (y - oy) / (h * 0.45)))
        a = min(1.0, a + glow ** 2 * 0.7)
        # Faded out towards every edge, so that the picture's bounds never show.
        fade = min(1.0, x / (w * 0.14), (w - x) / (w * 0.14), y / (h * 0.2), (h - y) / (h * 0.06))
        a *= max(0.0, fade) ** 1.5 * color[3] / 255.0
        if a <= 0.004:
            return None
        white = min(1.0, a * 0.8)
        c = _mix(color, (255, 255, 255, 255), white * 0.6)
        return (c[0], c[1], c[2], int(round(a * 255)))

    return shade


LOOKS.update({"coin": look_coin, "coin_box": look_coin_box, "box_light": look_box_light})


# --- The drawing-panel bar's marks, the find-a-teacher screen -----------------------------------


def look_hollow_mark(w, h, look):
    """A round bar mark: a thin ring with a chevron ("next") or a cross ("close") in `ink`."""
    ink = rgba(look["ink"])
    symbol = look["symbol"]
    cx, cy, s = w / 2.0, h / 2.0, min(w, h)
    ring = s / 2.0 - s * 0.06 - s * 0.028
    t_ring, t_sign = s * 0.028, s * 0.035

    def shade(x, y):
        if abs(math.hypot(x - cx, y - cy) - ring) <= t_ring:
            return ink
        if symbol == "next":
            d = min(seg_dist(x, y, w * 0.42, h * 0.30, w * 0.62, h * 0.50),
                    seg_dist(x, y, w * 0.62, h * 0.50, w * 0.42, h * 0.70))
        else:
            d = min(seg_dist(x, y, w * 0.35, h * 0.35, w * 0.65, h * 0.65),
                    seg_dist(x, y, w * 0.65, h * 0.35, w * 0.35, h * 0.65))
        return ink if d <= t_sign else None

    return shade


def look_teacher_row(w, h, look):
    """Three teachers side by side, each a coloured disc with a white head and shoulders, the
    middle one a little larger and in front, on a soft ground shadow."""
    colours = [rgba(c) for c in look["colours"]]
    person, ground = rgba(look.get("person", "#FFFFFF")), rgba(look.get("ground", "#00000018"))
    # An optional one-line "caption" in `ink` across the bottom `caption_height` pixels.
    band = look.get("caption_height", 0) if "caption" in look else 0
    caption = text_ink([look["caption"]], (0, h - band + band * 0.12, w, h - band * 0.12)) if band else None
    ink = rgba(look.get("ink", "#808080"))
    full_h, h = h, h - band
    small = min(h * 0.78, w / 3.2) / 2.0
    big = small * 1.18
    discs = [(w / 2.0 - small * 1.85, h * 0.46, small, colours[0]),
             (w / 2.0 + small * 1.85, h * 0.46, small, colours[2]),
             (w / 2.0, h * 0.44, big, colours[1])]  # drawn last: in front

    def in_person(x, y, cx, cy, r):
        if math.hypot(x - cx, y - (cy - r * 0.22)) <= r * 0.3:
            return True
        # Shoulders: the top of a wide oval, cut by the disc.
        return ((x - cx) / (r * 0.62)) ** 2 + ((y - (cy + r * 0.62)) / (r * 0.5)) ** 2 <= 1

    def shade(x, y):
        for cx, cy, r, colour in reversed(discs):
            if math.hypot(x - cx, y - cy) <= r:
                if math.hypot(x - cx, y - cy) > r * 0.94:
                    return person
                return person if in_person(x, y, cx, cy, r) else colour
        if ((x - w / 2.0) / (w * 0.42)) ** 2 + ((y - h * 0.93) / (h * 0.06)) ** 2 <= 1:
            return ground
        if caption and y < full_h and caption(x, y):
            return ink
        return None

    return shade


def look_search_panel(w, h, look):
    """A search field's face: a light bar of round ends in a coloured rim with a magnifier in its
    left end (the typed text starts to the right of it)."""
    face, rim, mark = rgba(look["face"]), rgba(look["rim"]), rgba(look["mark"])
    stroke = max(1.5, h * 0.035)
    r = h / 2.0 - 0.5
    m = h * 0.42
    glass = look_magnifier(m, m, {"color": look["mark"], "width": max(1.5, h * 0.05)})
    mx, my = (look.get("mark_left", h * 0.3)), (h - m) / 2.0

    def shade(x, y):
        if not in_round_rect(x, y, 0.5, 0.5, w - 0.5, h - 0.5, r):
            return None
        if not in_round_rect(x, y, 0.5 + stroke, 0.5 + stroke, w - 0.5 - stroke, h - 0.5 - stroke,
                             r - stroke):
            return rim
        if 0 <= x - mx < m and 0 <= y - my < m and glass(x - mx, y - my):
            return mark
        return face

    return shade


LOOKS.update({"hollow_mark": look_hollow_mark, "teacher_row": look_teacher_row,
              "search_panel": look_search_panel})


# --- Sharing, the word-learning title page, the ranking header, the shelf's refresh button -----


def look_arrow(w, h, look):
    """A plain arrow pointing right: a round-capped shaft and an open head, in `color`."""
    color = rgba(look["color"])
    t = look.get("width", min(w, h) * 0.09)
    cy = h / 2.0
    x0, x1 = t * 1.2, w - t * 1.2
    head = min(h * 0.36, (x1 - x0) * 0.45)

    def shade(x, y):
        d = min(seg_dist(x, y, x0, cy, x1, cy),
                seg_dist(x, y, x1, cy, x1 - head, cy - head),
                seg_dist(x, y, x1, cy, x1 - head, cy + head))
        return color if d <= t else None

    return shade


def look_rule(w, h, look):
    """A divider: a line across the picture, full in the middle and fading out towards both ends."""
    color = rgba(look["color"])

    def shade(x, y):
        u = abs(x / w - 0.5) * 2  # 0 in the middle, 1 at the ends
        fade = 1.0 if u < 0.6 else max(0.0, 1 - (u - 0.6) / 0.4)
        return color[:3] + (int(round(color[3] * fade)),) if fade > 0 else None

    return shade


def look_share_mark(w, h, look):
    """A share button: three dots joined by two lines (one to the left, two to the right) in
    `ink`, on a disc of `disc` when one is given."""
    ink = rgba(look["ink"])
    disc = rgba(look["disc"]) if look.get("disc") else None
    s = min(w, h)
    cx, cy = w / 2.0, h / 2.0
    r = s * (0.09 if disc else 0.12)
    span = s * (0.22 if disc else 0.3)
    dots = [(cx - span, cy), (cx + span * 0.8, cy - span * 0.85), (cx + span * 0.8, cy + span * 0.85)]
    t = s * 0.035

    def shade(x, y):
        if any(math.hypot(x - dx, y - dy) <= r for dx, dy in dots):
            return ink
        if min(seg_dist(x, y, *dots[0], *dots[1]), seg_dist(x, y, *dots[0], *dots[2])) <= t:
            return ink
        if disc and math.hypot(x - cx, y - cy) <= s / 2.0 - 0.5:
            return disc
        return None

    return shade


def look_title_banner(w, h, look):
    """A page title: a rounded ribbon of `fill` with a darker under-edge and a caption in `ink`."""
    fill, edge, ink = rgba(look["fill"]), rgba(look.get("edge", "#00000040")), rgba(look["ink"])
    lip = h * 0.08
    caption = text_ink(look["caption"], (h * 0.5, h * 0.18, w - h * 0.5, h - lip - h * 0.16))

    def shade(x, y):
        if in_round_rect(x, y, 0, 0, w, h - lip, (h - lip) * 0.3):
            return ink if caption(x, y) else fill
        if in_round_rect(x, y, 0, lip, w, h, (h - lip) * 0.3):
            return _mix(fill, edge, edge[3] / 255.0)[:3] + (255,)
        return None

    return shade


def look_ranking_header(w, h, look):
    """The ranking screen's header: a vertical gradient with soft light rays fanning up from
    behind the middle (where the leader's portrait sits) and a scatter of small stars."""
    top, bottom, ray = rgba(look["top"]), rgba(look["bottom"]), rgba(look["ray"])
    star = rgba(look.get("star", "#FFFFFF80"))
    cx, cy = w / 2.0, h * 0.45
    rays = 14
    spots = [(0.08, 0.2), (0.2, 0.7), (0.3, 0.15), (0.7, 0.12), (0.82, 0.62), (0.93, 0.28),
             (0.14, 0.45), (0.88, 0.85), (0.38, 0.88), (0.62, 0.9)]
    sr = h * 0.012

    def shade(x, y):
        t = y / h
        c = [top[i] + (bottom[i] - top[i]) * t for i in range(3)]
        a = math.atan2(y - cy, x - cx)
        band = (a / (2 * math.pi) * rays) % 1.0
        if band < 0.5:
            k = ray[3] / 255.0 * max(0.0, 1 - math.hypot(x - cx, y - cy) / (w * 0.5))
            c = [c[i] + (ray[i] - c[i]) * k for i in range(3)]
        for sx, sy in spots:
            if abs(x - sx * w) + abs(y - sy * h) <= sr * 2.2 and \
                    min(abs(x - sx * w), abs(y - sy * h)) <= sr * 0.35:
                k = star[3] / 255.0
                c = [c[i] + (star[i] - c[i]) * k for i in range(3)]
                break
        return tuple(int(round(v)) for v in c) + (255,)

    return shade


LOOKS.update({"arrow": look_arrow, "rule": look_rule, "share_mark": look_share_mark,
              "title_banner": look_title_banner, "ranking_header": look_ranking_header})


def app_version():
    """The app's short version, as its bundle's Info.plist gives it."""
    import plistlib
    with open(os.path.join(os.path.dirname(IMAGES), "Info.plist"), "rb") as f:
        return plistlib.load(f)["CFBundleShortVersionString"]


def with_version(look):
    """The look with "{version}" in its caption replaced by the app's version, so that a picture
    naming the version names the one the app shows."""
    caption = look.get("caption")
    if caption is None:
        return look
    version = app_version()
    if isinstance(caption, str):
        caption = caption.replace("{version}", version)
    else:
        caption = [line.replace("{version}", version) for line in caption]
    return dict(look, caption=caption)


def main():
    import sys
    only = set(sys.argv[1:])  # names to write; all when none are given
    with open(os.path.join(IMAGES, "manifest.json"), encoding="utf-8") as f:
        manifest = json.load(f)
    for entry in manifest["images"]:
        if only and entry["name"] not in only:
            continue
        w, h = entry["size"]
        look = with_version(entry["look"])
        # Large pictures may ask for fewer samples per axis to keep the run short.
        samples = entry.get("samples", look.get("samples", SAMPLES))
        if samples == 1 and look["kind"] in PAINTERS:
            pixels = PAINTERS[look["kind"]](w, h, look)
        else:
            pixels = render(w, h, LOOKS[look["kind"]](w, h, look), samples)
        if "paper" in entry:
            # Set on a paper colour: for a picture with clear parts that is stored as JPEG.
            paper = rgba(entry["paper"])
            pixels = [tuple(int(round(paper[i] + (p[i] - paper[i]) * p[3] / 255.0)) for i in range(3)) + (255,)
                      for p in pixels]
        # "folder" (relative to assets/) places a picture outside the images, e.g. a shipped copy
        # of an updatable resource.
        out = os.path.join(os.path.dirname(IMAGES), entry["folder"]) if "folder" in entry else IMAGES
        os.makedirs(out, exist_ok=True)
        if entry.get("format") in ("jpg", "jpeg"):
            # "jpeg" keeps that suffix, for pictures the app names with it.
            ext = "." + entry["format"]
            write_jpeg(os.path.join(out, entry["name"] + ext), w, h, pixels)
            print("wrote", entry["name"] + ext, f"{w}x{h}")
            continue
        write_png(os.path.join(out, entry["name"] + ".png"), w, h, pixels)
        print("wrote", entry["name"] + ".png", f"{w}x{h}")


if __name__ == "__main__":
    main()
