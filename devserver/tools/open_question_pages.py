"""Lesson c27 "Unit 24 Speak Your Mind" of book 7: the student's open question pages.

  c27-video        an open question (type 14) asked by the sample video and a text, with a
                   reference answer (the same video and an answer text)
  c27-text         an open question asked by its text only, without a reference answer

The learner answers by voice; the answers are not scored. exams/c27.json is empty.
"""

QUESTION = "What can you see in the clip? Tell us about the colours."
ANSWER = "I can see coloured bars side by side. There are white, yellow, blue and red bars."
TEXT_ONLY = "What do you like to do on Saturday? Say two or three sentences."


def course(video):
    """The course document of c27; `video` is the sample video's id."""
    pages = [
        {"type": 14, "checksum": "c27-video", "id": "c27-q1", "question_video": video,
         "question_text": QUESTION, "answer_video": video, "answer_text": ANSWER},
        {"type": 14, "checksum": "c27-text", "id": "c27-q2", "question_text": TEXT_ONLY},
    ]
    return {"id": "c27", "name": "Unit 24 Speak Your Mind", "size": 0, "types": [14],
            "exercises": pages}
