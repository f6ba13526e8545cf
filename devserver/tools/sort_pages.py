"""Lesson c15 "Unit 12 Sort and Classify" of book 7: the teacher's ordering and classifying pages.

Both are course pages (type 0) that show as the practice page of their subtype, as the course
screen lists practice pages among the course pages:

- c15-sort: putting sentences in order (subtype 7): a fixed first sentence, four sentences to drag
  into the slots below it, a question and a directive, and the story's sound, which the page
  plays from "start" to "end";
- c15-classify: classifying sentences (subtype 8): three classifications of which one is "[empty]"
  (not shown), and five sentences, one of which belongs to no shown classification ("[empty]").

The lesson has no exam items and no class results.

make_content.py calls course() and writes what it returns.
"""

import tempfile

FIXED = "Tom gets up at seven o'clock."
SENTENCES = [
    "He washes his face and brushes his teeth.",
    "Then he has breakfast with his mother.",
    "After breakfast he walks to school.",
    "At school he reads a book with his friends.",
]
CLASSIFY = {
    "I eat an apple every day.": "Fruit",
    "The cat sleeps on the bed.": "Animal",
    "Bananas are long and yellow.": "Fruit",
    "It is sunny today.": "[empty]",
    "The dog runs after the ball.": "Animal",
}


def course(res, speak):
    """Makes the story's sound of c15 in `res`; returns the course document."""
    with tempfile.TemporaryDirectory() as work:
        story = res.add(speak(" ".join([FIXED] + SENTENCES), work), "")

    pages = [
        {"type": 0, "subtype": 7, "checksum": "c15-sort", "audio": story, "start": 0.5, "end": 12.0,
         "question": "Listen to the story. What does Tom do in the morning?",
         "directive": "Put the sentences in order: drag each one into its box on the left.",
         "fixedSentence": FIXED, "sentences": SENTENCES},
        {"type": 0, "subtype": 8, "checksum": "c15-classify",
         "question": "Fruit or animal?",
         "directive": "Choose the right group for each sentence. Some sentences belong to neither.",
         "classifications": ["Fruit", "[empty]", "Animal"], "sentences": CLASSIFY},
    ]
    return {"id": "c15", "name": "Unit 12 Sort and Classify", "size": 0, "types": [0],
            "exercises": pages}
