"""Lesson c8 "Unit 5 Dialogues" of book 7: the teacher's spoken-dialogue pages, and the speakers'
pictures as updatable files. make_content.py adds the lesson to the course list and book 7, and
the pictures to the asset server's listing and to the app bundle's assets/updatable/actor.

Pages (type 0):
  c8-dialogue         subtype 11: a scene "background" and three lines with "actor", "script",
                      "audio", "translation"; the first two have "segments" (the second one has a
                      segment without sound), the first and the last a "note_text"
  c8-dialogue-plain   subtype 11: two lines and no notes at all (no "Tips" button)
  c8-simple           subtype 112: list[0] with "image" and the question speaker's "actorAText",
                      "actorADetail", "actorAVoice", the answer speaker's text and voice without
                      a detail
  c8-simple-answer    subtype 112: an answer speaker with a detail, whose bubble turns over

Speakers with a picture: Tom and Amy (actor/Tom.png, actor/Amy.png); "Mr Li" has none, so his
lines show the built-in picture.
"""


SPEAKERS_WITH_PICTURE = {
    # name: (face colour, shirt colour, hair colour)
    "Tom": ((240, 200, 160), (50, 110, 200), (90, 60, 30)),
    "Amy": ((250, 210, 180), (220, 80, 120), (40, 30, 20)),
}


def actor_picture(png_bytes, face, shirt, hair, size=96):
    """A round portrait: a face with eyes and a smile over a shirt, on a light round badge; the
    corners are transparent, so the badge sits on any scene."""
    c = size / 2.0

    def pixel(x, y):
        dx, dy = x + 0.5 - c, y + 0.5 - c
        if dx * dx + dy * dy > (c - 1) ** 2:
            return (0, 0, 0, 0)
        return colour(x, y, dx, dy) + (255,)

    def colour(x, y, dx, dy):
        # shirt: the lower part of the badge
        if y > size * 0.72:
            return shirt
        fx, fy = dx, y + 0.5 - size * 0.42
        head = fx * fx + fy * fy <= (size * 0.26) ** 2
        if head:
            if fy < -size * 0.12:
                return hair
            for ex in (-size * 0.09, size * 0.09):
                if (fx - ex) ** 2 + (fy + size * 0.03) ** 2 <= (size * 0.035) ** 2:
                    return (30, 30, 40)
            mouth = fx * fx + (fy - size * 0.04) ** 2
            if (size * 0.1) ** 2 <= mouth <= (size * 0.125) ** 2 and fy > size * 0.06:
                return (190, 60, 60)
            return face
        return (235, 242, 250)
    return png_bytes(size, size, pixel)


def actor_files(png_bytes):
    """The updatable files "actor/<name>.png", by their path under the updatable root."""
    return {"actor/%s.png" % name: actor_picture(png_bytes, *colours)
            for name, colours in SPEAKERS_WITH_PICTURE.items()}


def scene(png_bytes, width, height, sky, ground, sun=True):
    """A landscape: sky fading to the horizon, a sun, a ground strip with a path."""
    horizon = int(height * 0.62)

    def pixel(x, y):
        if y < horizon:
            t = y / float(horizon)
            colour = tuple(int(s * (1 - 0.35 * t) + 255 * 0.35 * t) for s in sky)
            if sun and (x - width * 0.8) ** 2 + (y - height * 0.2) ** 2 <= (height * 0.09) ** 2:
                return (255, 220, 90)
            # two trees on the horizon
            for tx in (width * 0.15, width * 0.32):
                if (x - tx) ** 2 + (y - horizon + height * 0.1) ** 2 <= (height * 0.1) ** 2:
                    return (60, 130, 70)
            return colour
        path = abs(x - width / 2.0) < (y - horizon) * 0.8 + width * 0.03
        return (200, 180, 140) if path else ground
    return png_bytes(width, height, pixel)


def course(res, speak, png_bytes, work):
    """The course document of c8; pictures and sounds are added to `res`."""
    park = res.add(scene(png_bytes, 480, 320, (110, 170, 230), (110, 180, 90)), "png")
    classroom = res.add(scene(png_bytes, 480, 300, (235, 225, 200), (150, 110, 80), sun=False),
                        "png")
    street = res.add(scene(png_bytes, 420, 300, (250, 180, 120), (120, 120, 130)), "png")

    def voice(text):
        return res.add(speak(text, work), "")

    def line(actor, script, translation, segments=None, note=None):
        entry = {"actor": actor, "script": script, "audio": voice(script),
                 "translation": translation}
        if segments is not None:
            entry["segments"] = [
                {"segment": text, "audio": voice(text)} if sounded else {"segment": text}
                for text, sounded in segments]
        if note is not None:
            entry["note_text"] = note
        return entry

    dialogue = [
        line("Tom", "Hello, Amy! How are you?", "你好，艾米！你好吗？",
             segments=[("Hello, Amy!", True), ("How are you?", True)],
             note="How are you? 用来问候熟人，常用 I'm fine, thank you. 回答。"),
        line("Amy", "I'm fine, thank you. And you?", "我很好，谢谢。你呢？",
             segments=[("I'm fine,", True), ("thank you.", False), ("And you?", True)]),
        line("Tom", "I'm fine too. Let's go to the park.", "我也很好。我们去公园吧。",
             note="Let's = Let us，用来提出建议。"),
    ]
    plain = [
        line("Mr Li", "Good morning, class.", "同学们，早上好。"),
        line("Tom", "Good morning, Mr Li.", "李老师，早上好。"),
    ]
    pages = [
        {"type": 0, "subtype": 11, "type_string": "content_scene", "checksum": "c8-dialogue",
         "background": park, "list": dialogue},
        {"type": 0, "subtype": 11, "type_string": "content_scene",
         "checksum": "c8-dialogue-plain", "background": classroom, "list": plain},
        {"type": 0, "subtype": 112, "checksum": "c8-simple", "list": [{
            "image": street,
            "actorAText": "What colour is the bus?",
            "actorADetail": "What colour is ...? 用来询问颜色。",
            "actorAVoice": voice("What colour is the bus?"),
            "actorBText": "It is red.",
            "actorBVoice": voice("It is red."),
        }]},
        {"type": 0, "subtype": 112, "checksum": "c8-simple-answer", "list": [{
            "image": park,
            "actorAText": "Where is Tom?",
            "actorAVoice": voice("Where is Tom?"),
            "actorBText": "He is in the park.",
            "actorBDetail": "in the park 在公园里；in 表示在某个地方里面。",
            "actorBVoice": voice("He is in the park."),
        }]},
    ]
    return {"id": "c8", "name": "Unit 5 Dialogues", "size": 0, "types": [0], "exercises": pages}
