"""Lesson c17 "Unit 14 Speaking Task" of book 7: the teacher's speaking-task, simple content and
open question pages.

- c17-title: a lesson part's title page (subtype 200) with a "background" key, whose title
  "Speaking" has the updatable picture image/Speaking.png (shown above the title);
- c17-mindmap: a mind map (subtype 105): a title over a downloaded picture;
- c17-surface: the opening page of a speaking task (subtype 106): "question", "topic" and four
  entries in "pointlist";
- c17-surface-plain: another opening page (subtype 109) without "topic";
- c17-detail: the detail page (subtype 107): a "keyword", three model sentences and the video;
- c17-summary: the summary page (subtype 108): a model sentence and the video;
- c17-title-plain: a title page without "background" and without a title picture;
- c17-recap: a summary page (subtype 201): a title and a paragraph;
- c17-open: an open question with question and answer videos and texts; like every page the
  course tab lists, it is a content page (type 0), whose subtype 14 shows it as an open question;
- c17-open-no-answer: an open question whose record has an answer video but no "answer_text".

The lesson has no class results; exams/c17.json is empty.

make_content.py calls course() and writes what it returns, and adds title_picture_files() to the
updatable files (the asset server and the app bundle).
"""

TITLE_WITH_PICTURE = "Speaking"
MAP_WIDTH, MAP_HEIGHT = 900, 560

DETAIL_SENTENCES = [
    "Last weekend I went to the park with my family.",
    "We went boating on the lake and had a picnic under a big tree.",
    "In the evening we went home by bus. I was tired but very happy.",
]
SUMMARY_SENTENCE = ("Last weekend I went to the park with my family. We went boating and had a "
                    "picnic. I was tired but very happy.")
RECAP = ("Use the past tense to talk about your weekend: say where you went, who you went with, "
         "what you did and how you felt. Speak slowly and clearly, and ask your partner one "
         "question about his or her weekend.")
QUESTION_TEXT = ("Watch the video. What did the children do last weekend? Which of these things "
                 "would you like to do, and why?")
ANSWER_TEXT = ("They flew a kite in the park, and one of them climbed a tree to get it back. "
               "I would like to fly a kite too, because it is fun to play outside with friends.")


def _near_segment(x, y, ax, ay, bx, by, half):
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / float(vx * vx + vy * vy)))
    px, py = ax + t * vx, ay + t * vy
    return (x - px) ** 2 + (y - py) ** 2 <= half * half


def _mind_map_pixel(x, y):
    """A mind map: a central orange node joined by lines to five coloured nodes around it."""
    cx, cy = MAP_WIDTH / 2.0, MAP_HEIGHT / 2.0
    nodes = [(160, 110, (90, 160, 220)), (740, 110, (120, 190, 100)), (120, 420, (230, 120, 140)),
             (780, 430, (160, 120, 210)), (450, 500, (240, 190, 60))]
    for nx, ny, colour in nodes:
        if ((x - nx) / 95.0) ** 2 + ((y - ny) / 45.0) ** 2 <= 1:
            inner = ((x - nx) / 88.0) ** 2 + ((y - ny) / 38.0) ** 2 <= 1
            return tuple(min(255, c + 40) for c in colour) if inner else colour
    if ((x - cx) / 140.0) ** 2 + ((y - cy) / 70.0) ** 2 <= 1:
        return (250, 160, 60)
    for nx, ny, _ in nodes:
        if _near_segment(x, y, cx, cy, nx, ny, 3):
            return (130, 130, 130)
    return (255, 255, 255)


def _title_picture_pixel(size):
    """A speech bubble with three dots, on a transparent ground."""
    def pixel(x, y):
        cx, cy = size / 2.0, size * 0.45
        inside = ((x - cx) / (size * 0.44)) ** 2 + ((y - cy) / (size * 0.32)) ** 2 <= 1
        tail = (size * 0.28 <= x <= size * 0.42 and cy + size * 0.2 <= y <= size * 0.92
                and x - size * 0.28 >= (y - cy - size * 0.2) * 0.25)
        if not (inside or tail):
            return (0, 0, 0, 0)
        for dx in (-0.18, 0, 0.18):
            if (x - cx - dx * size) ** 2 + (y - cy) ** 2 <= (size * 0.05) ** 2:
                return (255, 255, 255, 255)
        return (240, 150, 40, 255)
    return pixel


def title_picture_files(png_bytes):
    """The updatable title picture "image/<title>.png" (drawn at twice its shown size)."""
    size = 240
    return {"image/%s.png" % TITLE_WITH_PICTURE: png_bytes(size, size, _title_picture_pixel(size))}


def course(res, png_bytes, video):
    """Makes the mind map picture of c17 in `res`; `video` is the sample video's id. Returns the
    course document."""
    mind_map = res.add(png_bytes(MAP_WIDTH, MAP_HEIGHT, _mind_map_pixel), "png")
    pages = [
        {"type": 0, "subtype": 200, "checksum": "c17-title", "title": TITLE_WITH_PICTURE,
         "background": "notebook"},
        {"type": 0, "subtype": 105, "checksum": "c17-mindmap", "title": "My Weekend: Mind Map",
         "image": mind_map},
        {"type": 0, "subtype": 106, "checksum": "c17-surface",
         "question": "Talk about your weekend with a partner.", "topic": "My Weekend",
         "pointlist": ["Where did you go?", "Who did you go with?", "What did you do there?",
                       "How did you feel?"]},
        {"type": 0, "subtype": 109, "checksum": "c17-surface-plain",
         "question": "Plan a class trip together.",
         "pointlist": ["A trip to the zoo", "When and how do we go?", "What do we take?"]},
        {"type": 0, "subtype": 107, "checksum": "c17-detail", "keyword": "went",
         "simpleSentence": DETAIL_SENTENCES, "video": video},
        {"type": 0, "subtype": 108, "checksum": "c17-summary",
         "simpleSentence": [SUMMARY_SENTENCE], "video": video},
        {"type": 0, "subtype": 200, "checksum": "c17-title-plain", "title": "Let's Practise"},
        {"type": 0, "subtype": 201, "checksum": "c17-recap", "title": "Summary", "detail": RECAP},
        {"type": 0, "subtype": 14, "checksum": "c17-open", "question_video": video,
         "question_text": QUESTION_TEXT, "answer_video": video, "answer_text": ANSWER_TEXT},
        {"type": 0, "subtype": 14, "checksum": "c17-open-no-answer",
         "question_video": video,
         "question_text": "What is your favourite weekend activity?", "answer_video": video},
    ]
    return {"id": "c17", "name": "Unit 14 Speaking Task", "size": 0, "types": [0],
            "exercises": pages}
