"""Lesson c13 "Unit 10 Read and Answer" of book 7: the teacher's reading text answer pages (shown
as pages of type 5: type-0 records of subtype 5, under the course tab).

- c13-highlight: the reading text as HTML with highlighted words ("highlightText"; the page shows
  it rendered and keeps the plain text for marking), the story read aloud ("audio"), a question
  and four options (one right);
- c13-steps: the reading text as three steps ("texts", shown one per tap), its sound, a question
  and three options (one right), which appear once the steps are over.

make_content.py calls course() and writes what it returns.
"""

import tempfile

HIGHLIGHT_STORY = ("Lily has a small garden behind her house. Every morning she waters the "
                   "flowers. One day she finds a little green frog under a big leaf. She gives "
                   "it a name: Hoppy.")
HIGHLIGHT_TEXT = ("Lily has a small <b>garden</b> behind her house. Every morning she "
                  "<font color='#D0021B'>waters the flowers</font>. One day she finds a little "
                  "<font color='#2A7F3F'>green frog</font> under a big leaf. She gives it a "
                  "name: <b>Hoppy</b>.")

# Each step is a line of its own: the page appends the steps as they are.
STEPS = ["Ben gets up at seven o'clock.\n",
         "He eats an egg and drinks a glass of milk.\n",
         "Then he takes the bus to school with his sister Amy."]


def course(res, speak):
    """Makes the sounds of c13 in `res`; returns the course document."""
    with tempfile.TemporaryDirectory() as work:
        story = res.add(speak(HIGHLIGHT_STORY, work), "")
        morning = res.add(speak(" ".join(step.strip() for step in STEPS), work), "")

    pages = [
        {"type": 0, "subtype": 5, "checksum": "c13-highlight", "highlightText": HIGHLIGHT_TEXT,
         "audio": story,
         "question": "What does Lily find under the <b>big leaf</b>?",
         "right": ["A little green frog."],
         "wrong": ["A red flower.", "A small bird.", "Her cat Hoppy."]},
        {"type": 0, "subtype": 5, "checksum": "c13-steps", "highlightText": None, "texts": STEPS,
         "audio": morning, "question": "How does Ben go to school?",
         "right": ["By bus."], "wrong": ["On foot.", "By bike."]},
    ]
    return {"id": "c13", "name": "Unit 10 Read and Answer", "size": 0, "types": [0],
            "exercises": pages}
