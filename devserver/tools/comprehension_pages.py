"""Lesson c23 "Unit 20 Read and Listen" of book 7: the student's comprehension pages.

  c23-reading    a reading comprehension item (exam kind "reading_comprehension") in the
                 course: a passage and three sub-questions.
  c23-cloze      a cloze item (exam kind "jumbled_sentence"): a passage with three numbered
                 blanks, one sub-question each.
  c23-picture    a listening picture page (type 9, "group_test_item_picture"): an MP3 voice reads
                 a short article; one of three pictures is right.
  c23-two        the same kind with two right pictures among four.
  c23-damaged    the same kind whose sound cannot be played: its pictures never open.

The lesson has no exam items; exams/c23.json is empty.
"""

import tempfile

PASSAGE = ("Tom lives in a small town by the sea. Every morning he walks his dog along the beach "
           "and then takes the bus to school. On Saturdays he helps his uncle on a fishing boat. "
           "He likes the sea best when the sun goes down.")
ARTICLE = "Lily has a red kite. On Sunday she flies it in the park with her father."
CLOZE = "Mary ___(31) up at six. She ___(32) her teeth and ___(33) breakfast with her brother."
TWO_ARTICLE = "Ben has two pets: a cat and a bird. He has no dog."


def blank(n, right, wrong):
    return {"id": "c23-b%d" % n, "sequence": n, "right": [right], "wrong": wrong}


CLOZE_PAGE = {"type": "jumbled_sentence", "id": "c23-k1", "checksum": "c23-cloze", "text": CLOZE,
              "questions": [blank(31, "gets", ["get", "got"]), blank(32, "brushes", ["brush", "brushing"]),
                            blank(33, "has", ["have", "having"])]}


def course(res, shape_picture, speak, damaged_sound):
    """The course document of c23; its pictures and voices are added to `res`;
    `damaged_sound` is the id of the sample sound that cannot be played."""
    kite = {colour: res.add(shape_picture("diamond", rgb), "png")
            for colour, rgb in (("red", (220, 40, 40)), ("blue", (40, 90, 220)),
                                ("green", (60, 170, 70)))}
    pets = {name: res.add(shape_picture(shape, rgb), "png")
            for name, (shape, rgb) in {"cat": ("triangle", (160, 110, 70)),
                                       "bird": ("star", (60, 150, 220)),
                                       "dog": ("square", (120, 85, 50)),
                                       "fish": ("circle", (240, 150, 40))}.items()}
    with tempfile.TemporaryDirectory() as work:
        article_voice = res.add(speak(ARTICLE, work), "")
        two_voice = res.add(speak(TWO_ARTICLE, work), "")

    def question(n, text, right, wrong):
        return {"id": "c23-q%d" % n, "question": text, "right": [right], "wrong": wrong}

    pages = [
        {"type": "reading_comprehension", "id": "c23-r1", "checksum": "c23-reading",
         "text": PASSAGE,
         "questions": [
             question(1, "Where does Tom live?", "In a town by the sea.",
                      ["In a big city.", "On a farm."]),
             question(2, "How does Tom go to school?", "By bus.", ["On foot.", "By bike."]),
             question(3, "Who does Tom help on Saturdays?", "His uncle.",
                      ["His father.", "His teacher."]),
         ]},
        CLOZE_PAGE,
        {"type": 9, "type_string": "group_test_item_picture", "checksum": "c23-picture",
         "id": "c23-p1", "audio": article_voice, "text": ARTICLE,
         "list": [{"right": [kite["red"]], "wrong": [kite["blue"], kite["green"]],
                   "question": "Which kite does Lily fly?"}]},
        {"type": 9, "type_string": "group_test_item_picture", "checksum": "c23-two",
         "id": "c23-p2", "audio": two_voice, "text": TWO_ARTICLE,
         "list": [{"right": [pets["cat"], pets["bird"]], "wrong": [pets["dog"], pets["fish"]],
                   "question": "Which are Ben's pets?"}]},
        {"type": 9, "type_string": "group_test_item_picture", "checksum": "c23-damaged",
         "id": "c23-p3", "audio": damaged_sound, "text": ARTICLE,
         "list": [{"right": [kite["red"]], "wrong": [kite["blue"]],
                   "question": "Which kite does Lily fly?"}]},
    ]
    return {"id": "c23", "name": "Unit 20 Read and Listen", "size": 0, "types": [9, 10],
            "exercises": pages}
