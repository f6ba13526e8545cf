"""Lesson c7 "Unit 4 Picture Choice" of book 7: the teacher's picture choice pages.

- c7-look-word: look at the word and choose the picture (shown as a page of type 1: a type-0
  record of subtype 1), with the word's "voice" and five options, of which the page shows four;
- c7-listen-word: listen and choose the picture (subtype 2), its "voice" and three options;
- c7-listen-picture: a listening picture page (type 9, "group_test_item_picture") whose sound is
  played from "start" to "end", with one question item ("id" c7-q1, "question") of four pictures
  (the class answer table lists the options A to D) and an article with a footnote.

The class results of the lesson (exams/c7.report.json, served as the lesson's challenge and
listening reports) hold the answers of the sample classes to c7-q1, so the page's chart and its
answer table have something to show: class 301 has one right and one wrong answer, class 302 one
right answer.

make_content.py calls course() and writes what it returns.
"""

import math
import tempfile

WIDTH, HEIGHT = 372, 252
SKY = (214, 236, 250)
GRASS = (150, 205, 120)


def _inside_circle(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def _inside_triangle(x, y, a, b, c):
    def side(p, q):
        return (x - q[0]) * (p[1] - q[1]) - (p[0] - q[0]) * (y - q[1])
    d1, d2, d3 = side(a, b), side(b, c), side(c, a)
    negative = d1 < 0 or d2 < 0 or d3 < 0
    positive = d1 > 0 or d2 > 0 or d3 > 0
    return not (negative and positive)


def _scene(paint, ground=True):
    """A landscape picture: sky, optionally grass, and the thing `paint` draws (or None)."""
    def pixel(x, y):
        colour = paint(x + 0.5, y + 0.5)
        if colour is not None:
            return colour
        if ground and y > HEIGHT * 0.78:
            return GRASS
        return SKY
    return pixel


def _sun(x, y):
    cx, cy = WIDTH / 2, HEIGHT / 2 - 10
    if _inside_circle(x, y, cx, cy, 56):
        return (250, 200, 40)
    angle = math.atan2(y - cy, x - cx)
    d = math.hypot(x - cx, y - cy)
    if 66 <= d <= 100 and abs(math.sin(4 * angle)) < 0.22:
        return (245, 165, 35)
    return None


def _moon(x, y):
    cx, cy = WIDTH / 2, HEIGHT / 2 - 10
    if _inside_circle(x, y, cx, cy, 70) and not _inside_circle(x, y, cx + 34, cy - 18, 62):
        return (235, 205, 70)
    return None


def _tree(x, y):
    cx = WIDTH / 2
    if cx - 14 <= x <= cx + 14 and 150 <= y <= 205:
        return (120, 80, 45)
    if _inside_circle(x, y, cx, 105, 62) or _inside_circle(x, y, cx - 45, 130, 38) or \
            _inside_circle(x, y, cx + 45, 130, 38):
        return (60, 150, 70)
    return None


def _house(x, y):
    cx = WIDTH / 2
    if cx - 22 <= x <= cx + 8 and 150 <= y <= 200:
        return (140, 90, 50)
    if cx + 22 <= x <= cx + 52 and 130 <= y <= 155:
        return (170, 210, 240)
    if cx - 80 <= x <= cx + 80 and 110 <= y <= 200:
        return (235, 225, 200)
    if _inside_triangle(x, y, (cx - 100, 112), (cx + 100, 112), (cx, 35)):
        return (200, 60, 50)
    return None


def _fish(x, y):
    cx, cy = WIDTH / 2 - 15, HEIGHT / 2
    if _inside_circle(x, y, cx - 45, cy - 12, 7):
        return (30, 30, 30)
    if ((x - cx) / 95) ** 2 + ((y - cy) / 52) ** 2 <= 1:
        return (245, 140, 40)
    if _inside_triangle(x, y, (cx + 80, cy), (cx + 140, cy - 50), (cx + 140, cy + 50)):
        return (230, 110, 30)
    return None


def _boat(x, y):
    cx = WIDTH / 2
    if cx - 3 <= x <= cx + 3 and 50 <= y <= 160:
        return (110, 75, 40)
    if _inside_triangle(x, y, (cx + 6, 55), (cx + 6, 150), (cx + 80, 150)):
        return (250, 250, 250)
    if 160 <= y <= 200 and cx - 110 + (y - 160) * 0.8 <= x <= cx + 110 - (y - 160) * 0.8:
        return (180, 60, 60)
    if y > 200:
        return (70, 130, 200)
    return None


def _flower(x, y):
    cx, cy = WIDTH / 2, 100
    if _inside_circle(x, y, cx, cy, 20):
        return (250, 210, 40)
    if cx - 4 <= x <= cx + 4 and cy <= y <= 205 and not _inside_circle(x, y, cx, cy, 58):
        return (70, 150, 60)
    for k in range(6):
        a = k * math.pi / 3
        if _inside_circle(x, y, cx + 36 * math.cos(a), cy + 36 * math.sin(a), 22):
            return (235, 90, 150)
    return None


def _car(x, y):
    cx = WIDTH / 2
    if _inside_circle(x, y, cx - 70, 182, 24) or _inside_circle(x, y, cx + 70, 182, 24):
        return (40, 40, 40)
    if cx - 55 <= x <= cx + 50 and 95 <= y <= 135 and not (cx - 45 <= x <= cx + 40 and
                                                             100 <= y <= 130):
        return (50, 100, 200)
    if cx - 45 <= x <= cx + 40 and 100 <= y <= 130:
        return (190, 225, 245)
    if cx - 120 <= x <= cx + 120 and 135 <= y <= 180:
        return (50, 100, 200)
    return None


PICTURES = {
    "sun": (_sun, False),
    "moon": (_moon, False),
    "tree": (_tree, True),
    "house": (_house, True),
    "fish": (_fish, False),
    "boat": (_boat, False),
    "flower": (_flower, True),
    "car": (_car, True),
}

STORY = ("Tom goes to the park on Sunday. The sun is hot, so he sits under a big tree. "
         "Then he looks up and sees the moon in the blue sky.")
ARTICLE = ("Tom looks up and sees the moon[^1].\n"
           "[^1]: You can sometimes see the moon in the day.")


def course(res, png_bytes, speak):
    """Makes the pictures and sounds of c7 in `res`; returns (course document, class results)."""
    picture = {name: res.add(png_bytes(WIDTH, HEIGHT, _scene(paint, ground)), "png")
               for name, (paint, ground) in PICTURES.items()}
    with tempfile.TemporaryDirectory() as work:
        voice = {word: res.add(speak(word, work), "") for word in ("sun", "fish")}
        story = res.add(speak(STORY, work), "")

    question = {"id": "c7-q1", "question": "What does Tom see in the sky?",
                "right": [picture["moon"]],
                "wrong": [picture[n] for n in ("sun", "tree", "car")]}
    pages = [
        {"type": 0, "subtype": 1, "checksum": "c7-look-word", "word": "sun", "voice": voice["sun"],
         "right": [picture["sun"]],
         "wrong": [picture[n] for n in ("moon", "tree", "house", "car")]},
        {"type": 0, "subtype": 2, "checksum": "c7-listen-word", "voice": voice["fish"],
         "right": [picture["fish"]], "wrong": [picture["boat"], picture["flower"]]},
        {"type": 9, "checksum": "c7-listen-picture", "type_string": "group_test_item_picture",
         "audio": story, "start": 1.5, "end": 9.0, "text": ARTICLE, "list": [question]},
    ]
    document = {"id": "c7", "name": "Unit 4 Picture Choice", "size": 0, "types": [0, 9],
                "exercises": pages}

    def answer(name, chosen, score):
        return {"question": "c7-q1", "name": name, "options": [picture[n] for n in chosen],
                "score": score}

    results = [
        {"id": 301, "list": [answer("王小明", ["moon"], 1), answer("李丽", ["sun"], -1),
                             # An answer to another question of the lesson is not this page's.
                             {"question": "c7-q2", "name": "李丽", "options": [picture["car"]],
                              "score": 1}]},
        {"id": 302, "list": [answer("张涛", ["moon"], 1)]},
    ]
    return document, results
