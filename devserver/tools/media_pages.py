"""Lesson c10 "Unit 7 Watch and Listen" of book 7: the teacher's video and audio comprehension pages.

- c10-video: a video comprehension page (a course page of subtype 102) with the sample video, a
  passage in "text" that is shown on the teacher's tap, and two "questions";
- c10-cover: the listening group's cover ("listening_group_cover") with a title and a summary
  long enough to wrap over several lines;
- c10-audio: an audio comprehension page (an audio test item, "group_test_item_audio", whose
  questions are its "list") with the story's sound, its picture ("image"), the passage (with one
  footnote) and two questions;
- c10-video-test: a video test item ("group_test_item_video") whose questions are its "list"
  (its "questions" are not shown: a video test item asks only what its list holds).

The lesson has no class results; exams/c10.json is empty.

make_content.py calls course() and writes what it returns.
"""

import math
import tempfile

WIDTH, HEIGHT = 372, 252
SKY = (200, 228, 248)
GRASS = (140, 200, 110)

VIDEO_TEXT = ("Lily and her brother Sam fly a red kite in the park. The wind is strong, so the "
              "kite goes up high. Then it gets caught in a tall tree, and Sam climbs up to get it "
              "back.")
STORY = ("Today is Sunday. Amy and her dad go to the lake. They take a big basket of food. "
         "Amy sees two white ducks on the water and gives them some bread.")
STORY_TEXT = ("Today is Sunday. Amy and her dad go to the lake[^1]. They take a big basket of "
              "food. Amy sees two white ducks on the water and gives them some bread.\n"
              "[^1]: A lake is a large area of water with land all around it.")
COVER_SUMMARY = ("In this part you will hear a short story about a family day out. Listen to the "
                 "recording carefully and look at the picture. Then answer the questions that "
                 "follow: where the family goes, what they take with them and what Amy sees on "
                 "the water. The recording is played twice, and you can read the story after "
                 "you have answered.")


def _inside_circle(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def _lake_scene(x, y):
    """Sky with a sun, a blue lake on green grass, two white ducks on the water."""
    if _inside_circle(x, y, 300, 52, 28):
        return (250, 205, 50)
    lake = ((x - 186) / 150) ** 2 + ((y - 185) / 46) ** 2 <= 1
    for cx in (150, 215):
        if _inside_circle(x, y, cx, 178, 13) or _inside_circle(x, y, cx + 12, 164, 8):
            return (250, 250, 250)
        if cx + 18 <= x <= cx + 26 and 162 <= y <= 167:
            return (240, 150, 30)
    if lake:
        return (70, 140, 210)
    if y > HEIGHT * 0.55:
        return GRASS
    # A tree on the left bank.
    if 40 <= x <= 52 and 95 <= y <= 145:
        return (120, 80, 45)
    if _inside_circle(x, y, 46, 80, 30):
        return (60, 150, 70)
    return SKY


def _scene_pixel(x, y):
    return _lake_scene(x + 0.5, y + 0.5)


def _question(qid, question, right, wrong):
    return {"id": qid, "question": question, "right": [right], "wrong": wrong}


def course(res, png_bytes, speak, video):
    """Makes the picture and the sound of c10 in `res`; `video` is the sample video's id.
    Returns the course document."""
    picture = res.add(png_bytes(WIDTH, HEIGHT, _scene_pixel), "png")
    with tempfile.TemporaryDirectory() as work:
        story = res.add(speak(STORY, work), "")

    video_questions = [
        _question("c10-q1", "What colour is the kite?", "Red.", ["Blue.", "Yellow."]),
        _question("c10-q2", "Who climbs the tree?", "Sam.", ["Lily.", "Their dad."]),
    ]
    audio_questions = [
        _question("c10-q3", "Where do Amy and her dad go?", "To the lake.",
                  ["To the zoo.", "To the park."]),
        _question("c10-q4", "What does Amy give the ducks?", "Some bread.",
                  ["Some rice.", "Some apples."]),
    ]
    test_questions = [
        _question("c10-q5", "Why does the kite go up high?", "The wind is strong.",
                  ["Sam pulls it.", "It is very light."]),
    ]
    pages = [
        {"type": 0, "subtype": 102, "checksum": "c10-video", "video": video, "text": VIDEO_TEXT,
         "questions": video_questions},
        {"type": 9, "checksum": "c10-cover", "type_string": "listening_group_cover",
         "title": "Listening: A Day at the Lake", "summary": COVER_SUMMARY},
        {"type": 9, "checksum": "c10-audio", "type_string": "group_test_item_audio",
         "audio": story, "image": picture, "text": STORY_TEXT, "list": audio_questions},
        {"type": 9, "checksum": "c10-video-test", "type_string": "group_test_item_video",
         "video": video, "list": test_questions, "questions": video_questions},
    ]
    return {"id": "c10", "name": "Unit 7 Watch and Listen", "size": 0, "types": [0, 9],
            "exercises": pages}
