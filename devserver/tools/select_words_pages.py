"""Lesson c26 "Unit 23 Choose the Words" of book 7: the student's select-words tests.

  c26-fruit     a question with one right word among four (type 5) and an explanation
  c26-passage   a reading passage ("text") above a question with two right answers (type 5)
  c26-video     the sample video above a question about it (type 5)
  c26-sky       a question whose coins go on the page's board only (type 504); the student may
                swipe on without answering

Every page has "question" (with a little markup), "right", "wrong", "id" and "checksum"; the
option texts of a page never show elsewhere on it, so a scenario taps them by text. The lesson
has no exam items; exams/c26.json is empty.
"""

PASSAGE = ("Tom lives in a small house by the river. He has a black cat and a little dog. "
           "Every evening they sit in the garden and watch the boats.")


def course(video):
    """The course document of c26; `video` is the sample video's id."""
    pages = [
        {"type": 5, "checksum": "c26-fruit", "id": "c26-q1",
         "question": "Which one is a <b>fruit</b>?",
         "right": ["apple"], "wrong": ["pencil", "window", "yellow"],
         "explanation": "An apple grows on a tree, and we can eat it."},
        {"type": 5, "checksum": "c26-passage", "id": "c26-q2", "text": PASSAGE,
         "question": "Which animals does Tom have?",
         "right": ["a cat", "a dog"], "wrong": ["a bird", "a horse"]},
        {"type": 5, "checksum": "c26-video", "id": "c26-q3", "video": video,
         "question": "What do you see in the clip?",
         "right": ["coloured bars"], "wrong": ["a red kite", "a big tree"]},
        {"type": 504, "checksum": "c26-sky", "id": "c26-q4",
         "question": "What colour is the sky on a <i>sunny</i> day?",
         "right": ["blue"], "wrong": ["black", "green"]},
    ]
    return {"id": "c26", "name": "Unit 23 Choose the Words", "size": 0, "types": [5, 504],
            "exercises": pages}
