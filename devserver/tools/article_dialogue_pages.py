"""Lesson c25 "Unit 22 Read and Say" of book 7: the student's article learning pages and a filmed
dialogue.

  c25-article      an audio article (type 502): an MP3 voice of the story, the story in three
                   sentences (one with a footnote), revealed one by one behind "Text"
  c25-reading      a pure reading article (type 503) with a picture: all sentences at once
  c25-dialogue     a filmed dialogue (type 11, "content_scene_video") with the sample video and
                   three lines, each with its voice and translation

The pages ask the student to read aloud before moving on, so the lesson is walked page by page
in the tests; exams/c25.json is empty.
"""

import tempfile

ARTICLE = ("Kate lives on a farm[^1] with her grandpa.\n"
           "Every morning they feed the hens and the cows.\n"
           "In the evening Kate reads a book by the fire.\n"
           "[^1]: A farm is land where people grow food and keep animals.")
READING = ("The river runs past the old mill.\n"
           "Children swim there in the summer.\n"
           "In the winter the water is cold and grey.")
LINES = [
    ("Tom", "Hi Amy, what are you watching?", "嗨，艾米，你在看什么？"),
    ("Amy", "A test picture with coloured bars.", "一个有彩色条纹的测试画面。"),
    ("Tom", "It looks funny. Can I watch too?", "看起来很有趣。我也能看吗？"),
]


def course(res, shape_picture, speak, video):
    """The course document of c25; its picture and voices are added to `res`; `video` is the
    sample video's id."""
    river = res.add(shape_picture("bar", (60, 130, 200), size=160, width=280), "png")
    with tempfile.TemporaryDirectory() as work:
        story = res.add(speak(ARTICLE.split("\n[^1]")[0].replace("[^1]", ""), work), "")
        lines = [{"actor": actor, "script": script, "translation": translation,
                  "audio": res.add(speak(script, work), "")}
                 for actor, script, translation in LINES]
    pages = [
        {"type": 502, "checksum": "c25-article", "id": "c25-s1", "voice": story,
         "text": ARTICLE},
        {"type": 503, "checksum": "c25-reading", "id": "c25-s2", "image": river,
         "text": READING},
        {"type": 11, "type_string": "content_scene_video", "checksum": "c25-dialogue",
         "id": "c25-d1", "video": video, "list": lines},
    ]
    return {"id": "c25", "name": "Unit 22 Read and Say", "size": 0, "types": [11, 502, 503],
            "exercises": pages}
