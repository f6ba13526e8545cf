"""Lesson c9 "Unit 6 Reading Explained" of book 7: the teacher's reading explanation pages.

- c9-explain: a reading passage explained in class (type 9). Its logic tree ("tree": sentences
  split by "//", one unit a line, "*" trunk units, ">" branch units, "^" plain units) is revealed
  unit by unit and flipped in behind the text with "Structure"; "text" is the whole passage the
  text button shows. Both carry two footnotes ("[^1]" references, "[^1]: ..." note lines). The
  page has questions under "questions" and under "subjects"; the page shows "subjects" (three
  multiple-choice questions, ids c9-q1 to c9-q3) on its clip paper.
- c9-parts: a passage given as a list of parts ("texts"), shown one part a tap, no questions.

The class results (exams/c9.report.json) hold sample answers to c9-q1, so the first question's
chart has something to show.

make_content.py calls course() and writes what it returns.
"""

TREE = (
    "*Last summer, Lily and her family visited a small village\n"
    ">by the sea[^1].//"
    "*Every morning they walked along the beach\n"
    "^and collected shells.//"
    ">One windy afternoon,\n"
    "*a storm[^2] came\n"
    "^and the fishermen could not go out.//"
    "*Lily's father helped them mend their nets,\n"
    "^and the village thanked him\n"
    ">with a big fish dinner.\n"
    "[^1]: by the sea 在海边\n"
    "[^2]: storm 暴风雨"
)

TEXT = (
    "Last summer, Lily and her family visited a small village by the sea[^1]. "
    "Every morning they walked along the beach and collected shells. "
    "One windy afternoon, a storm[^2] came and the fishermen could not go out. "
    "Lily's father helped them mend their nets, and the village thanked him with a big fish "
    "dinner.\n"
    "[^1]: by the sea 在海边\n"
    "[^2]: storm 暴风雨"
)

SUBJECTS = [
    {"id": "c9-q1", "question": "Where did Lily's family go last summer?",
     "right": ["A small village by the sea."],
     "wrong": ["A big city.", "A farm in the hills.", "Their grandmother's house."]},
    {"id": "c9-q2", "question": "Why could the fishermen not go out?",
     "right": ["Because a storm came."],
     "wrong": ["Because their boats were old.", "Because it was Sunday."]},
    {"id": "c9-q3", "question": "How did the village thank Lily's father?",
     "right": ["With a big fish dinner."],
     "wrong": ["With a bag of shells.", "With a new net.", "With a boat trip."]},
]

# Under "questions" as well: the page takes "subjects" when it has both.
QUESTIONS = [
    {"id": "c9-q9", "question": "What did the family collect?",
     "right": ["Shells."], "wrong": ["Stones.", "Fish."]},
]

PARTS = [
    "Tom's school has a small garden. ",
    "Every Friday, his class waters the flowers and pulls out the weeds. ",
    "In June they picked the first tomatoes and shared them with the other classes.",
]


def course():
    """Returns (course document, class results) of c9."""
    pages = [
        {"type": 9, "checksum": "c9-explain", "tree": TREE, "text": TEXT,
         "subjects": SUBJECTS, "questions": QUESTIONS,
         "popup": ["Ask the class to find the trunk of each sentence first."]},
        {"type": 9, "checksum": "c9-parts", "texts": PARTS},
    ]
    document = {"id": "c9", "name": "Unit 6 Reading Explained", "size": 0, "types": [9],
                "exercises": pages}

    def answer(name, chosen, score):
        return {"question": "c9-q1", "name": name, "options": [chosen], "score": score}

    results = [
        {"id": 301, "list": [answer("王小明", "A small village by the sea.", 1),
                             answer("李丽", "A big city.", -1),
                             answer("赵强", "A small village by the sea.", 1)]},
        {"id": 302, "list": [answer("张涛", "A farm in the hills.", -1)]},
    ]
    return document, results
