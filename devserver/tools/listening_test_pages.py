"""Lesson c24 "Unit 21 Watch and Answer" of book 7: the student's video and audio listening tests.

  c24-video        a video test item (type 9, "group_test_item_video") with the sample video, a
                   transcript in "text" and two sub-questions in "list"
  c24-audio        an audio test item ("group_test_item_audio") with an MP3 voice of the story, a
                   picture ("image"), the story with one footnote and two sub-questions
  c24-audio-one    the same kind with one sub-question and no picture: its first choice submits
  c24-video-bad    a video test item whose video file is cut short: it cannot be decoded, so the
                   page counts as watched at once
  c24-audio-bad    an audio test item whose sound cannot be played: its sub-questions stay closed

The lesson has no exam items; exams/c24.json is empty.
"""

import tempfile

VIDEO_TEXT = ("The clip shows a test picture. Coloured bars stand side by side, and a small "
              "number counts up in the middle. A clear tone sounds all the time.")
STORY = ("On Saturday Kate goes to the farm with her grandpa. They feed the hens and pick "
         "apples. Kate takes a basket of red apples home for her mother.")
STORY_TEXT = ("On Saturday Kate goes to the farm[^1] with her grandpa. They feed the hens and "
              "pick apples. Kate takes a basket of red apples home for her mother.\n"
              "[^1]: A farm is land where people grow food and keep animals.")
SHORT = "Tim has a small green bike. He rides it to school every day."


def _question(qid, text, right, wrong):
    return {"id": qid, "question": text, "right": [right], "wrong": wrong}


def course(res, shape_picture, speak, video, damaged_sound, damaged_video):
    """The course document of c24; its picture and voices are added to `res`. `video` is the
    sample video's id, `damaged_sound` and `damaged_video` the ids of the files that cannot be
    played."""
    farm = res.add(shape_picture("circle", (200, 60, 50), size=160, width=240), "png")
    with tempfile.TemporaryDirectory() as work:
        story = res.add(speak(STORY, work), "")
        short = res.add(speak(SHORT, work), "")

    video_questions = [
        _question("c24-q1", "What stands side by side?", "Coloured bars.",
                  ["Tall trees.", "Red houses."]),
        _question("c24-q2", "What sounds all the time?", "A clear tone.",
                  ["A dog.", "A bell."]),
    ]
    audio_questions = [
        _question("c24-q3", "Who goes to the farm with Kate?", "Her grandpa.",
                  ["Her mother.", "Her teacher."]),
        _question("c24-q4", "What does Kate take home?", "Red apples.",
                  ["Eggs.", "Green pears."]),
    ]
    pages = [
        {"type": 9, "type_string": "group_test_item_video", "checksum": "c24-video",
         "id": "c24-v1", "video": video, "text": VIDEO_TEXT, "list": video_questions},
        {"type": 9, "type_string": "group_test_item_audio", "checksum": "c24-audio",
         "id": "c24-a1", "audio": story, "image": farm, "text": STORY_TEXT,
         "list": audio_questions},
        {"type": 9, "type_string": "group_test_item_audio", "checksum": "c24-audio-one",
         "id": "c24-a2", "audio": short, "text": SHORT,
         "list": [_question("c24-q5", "What colour is Tim's bike?", "Green.",
                            ["Red.", "Blue."])]},
        {"type": 9, "type_string": "group_test_item_video", "checksum": "c24-video-bad",
         "id": "c24-v2", "video": damaged_video, "text": VIDEO_TEXT,
         "list": [_question("c24-q6", "What counts up in the middle?", "A number.",
                            ["A clock.", "A letter."])]},
        {"type": 9, "type_string": "group_test_item_audio", "checksum": "c24-audio-bad",
         "id": "c24-a3", "audio": damaged_sound, "text": SHORT,
         "list": [_question("c24-q7", "What does Tim ride?", "A bike.",
                            ["A horse.", "A bus."])]},
    ]
    return {"id": "c24", "name": "Unit 21 Watch and Answer", "size": 0, "types": [9],
            "exercises": pages}
