"""Lesson c14 "Unit 11 Look, Say and Fill" of book 7: the look-and-say and the choose-the-word pages.

The pages are course pages (records of type 0 whose subtype names the kind of page, as the
course tab lists them):

- c14-look-say: a look-and-say page (subtype 4): a park picture, the task ("requirement"), a model
  answer ("example_text") and its recording ("example_audio"), played from "start" to "end";
- c14-fill-three: a choose-the-word page (subtype 3) with three words (the bar's fourth button stays
  empty): a sleeping cat, "The cat is ____ on the sofa.";
- c14-fill-four: the same with four words: a boy swimming in a lake.

make_content.py calls course() and writes what it returns; the lesson has no exam items.
"""

import math
import tempfile

WIDTH, HEIGHT = 600, 400
SKY = (205, 232, 250)
GRASS = (140, 200, 110)

REQUIREMENT = ("Look at the picture. Say what the children are doing in the park. "
               "Use three sentences.")
EXAMPLE = ("It is a sunny day in the park. A girl is flying a red kite under the big tree. "
           "A boy is playing with a yellow ball on the grass. The children are happy, and the "
           "birds are singing in the tree.")


def _circle(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def _ellipse(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def _line(x, y, ax, ay, bx, by, width):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy)) <= width / 2


def _child(x, y, cx, feet, shirt):
    """A small standing figure: head, shirt, legs; its feet at `feet`."""
    if _circle(x, y, cx, feet - 78, 13):
        return (245, 205, 170)
    if cx - 13 <= x <= cx + 13 and feet - 64 <= y <= feet - 30:
        return shirt
    if _line(x, y, cx - 6, feet - 30, cx - 9, feet, 7) or _line(x, y, cx + 6, feet - 30, cx + 9,
                                                                  feet, 7):
        return (60, 60, 110)
    return None


def _park(x, y):
    # Sun, kite and its string, tree, two children, ball.
    if _circle(x, y, 520, 70, 38):
        return (250, 200, 40)
    kite = abs(x - 150) / 34 + abs(y - 80) / 46 <= 1
    if kite:
        return (220, 50, 50)
    if _line(x, y, 150, 126, 215, 262, 2):
        return (90, 90, 90)
    if _ellipse(x, y, 380, 150, 95, 80) or _circle(x, y, 320, 185, 45) or \
            _circle(x, y, 440, 185, 45):
        return (60, 145, 70)
    if 368 <= x <= 392 and 200 <= y <= 300:
        return (120, 80, 45)
    for colour in (_child(x, y, 225, 330, (235, 90, 150)), _child(x, y, 470, 345,
                                                                   (60, 120, 210))):
        if colour:
            return colour
    if _circle(x, y, 520, 333, 14):
        return (250, 210, 40)
    return GRASS if y > 290 else SKY


def _cat_on_sofa(x, y):
    # The cat (body, head with closed eyes, ears) lying on the sofa's seat.
    if _circle(x, y, 215, 215, 30):
        if _line(x, y, 200, 212, 212, 212, 3) or _line(x, y, 220, 212, 232, 212, 3):
            return (60, 40, 20)
        return (240, 160, 60)
    if _line(x, y, 197, 192, 200, 175, 10) or _line(x, y, 233, 192, 230, 175, 10):
        return (240, 160, 60)
    if _ellipse(x, y, 300, 225, 95, 32):
        return (240, 160, 60)
    if (70 <= x <= 110 or 490 <= x <= 530) and 190 <= y <= 330:
        return (140, 45, 45)
    if 90 <= x <= 510 and 150 <= y <= 255:
        return (150, 50, 50)
    if 90 <= x <= 510 and 255 <= y <= 330:
        return (175, 65, 65)
    return (245, 235, 215) if y < 330 else (180, 140, 100)


def _boy_swimming(x, y):
    water = y > 200 + 6 * math.sin(x / 25)
    if _circle(x, y, 300, 200, 24):
        return (245, 205, 170)
    if _line(x, y, 270, 222, 200, 190, 14) or _line(x, y, 330, 222, 400, 190, 14):
        return (245, 205, 170)
    if _circle(x, y, 300, 184, 22) and y < 190:
        return (80, 50, 30)
    if water:
        return (70, 130, 200) if (x + y) % 40 > 3 else (150, 195, 235)
    if _circle(x, y, 90, 70, 34):
        return (250, 200, 40)
    return SKY


def course(res, png_bytes, speak):
    """Makes the pictures and sounds of c14 in `res`; returns the course document."""
    park = res.add(png_bytes(WIDTH, HEIGHT, _park), "png")
    cat = res.add(png_bytes(WIDTH, HEIGHT, _cat_on_sofa), "png")
    lake = res.add(png_bytes(WIDTH, HEIGHT, _boy_swimming), "png")
    with tempfile.TemporaryDirectory() as work:
        # The recording starts with a line that is not part of the model answer: the page plays
        # only its clip.
        example_audio = res.add(speak("Listen to the model answer. " + EXAMPLE, work), "")

    pages = [
        {"type": 0, "subtype": 4, "checksum": "c14-look-say", "image": park,
         "requirement": REQUIREMENT,
         "example_text": EXAMPLE, "example_audio": example_audio, "start": 2.0, "end": 13.5},
        {"type": 0, "subtype": 3, "checksum": "c14-fill-three", "image": cat,
         "question": "The cat is ________ on the sofa.",
         "answer": "The cat is sleeping on the sofa.",
         "right": ["sleeping"], "wrong": ["eating", "running"]},
        {"type": 0, "subtype": 3, "checksum": "c14-fill-four", "image": lake,
         "question": "The boy is ________ in the lake.",
         "answer": "The boy is swimming in the lake.",
         "right": ["swimming"], "wrong": ["reading", "singing", "flying"]},
    ]
    return {"id": "c14", "name": "Unit 11 Look, Say and Fill", "size": 0, "types": [0],
            "exercises": pages}
