"""Lesson c12 "Unit 9 Cloze" of book 7: the teacher's cloze pages.

- c12-cloze: a cloze page (a type-0 record of subtype 114) of eleven blanks. The blanks keep the
  numbers of the exam the passage came from (21 to 31); the page shows them as 1 to 11. Every
  question has one right and three wrong options and an "id" (c12-c21 ... c12-c31), so the class
  chart of each question can show the class's answers.
- The exam items of the lesson (exams/c12.json): one "jumbled_sentence" item (id c12-j1, its own
  numbers 41 to 45, a "tags" source line), which the exam tab shows as a cloze page after its
  group cover "完形填空".

The class results of the lesson (exams/c12.report.json) hold the answers of the sample classes to
the first two questions of the cloze page and the first of the exam item: class 301 (王小明,
李丽) one right and one wrong answer each, class 302 (张涛) one right answer.

make_content.py calls course() and exam_items() and writes what they return.
"""

PASSAGE = (
    "Last Sunday Lily ___(21) up early. She ___(22) her teeth and put on her new red coat. "
    "Then she walked ___(23) the park with her little brother Sam. The sun was shining and "
    "the birds ___(24) singing in the trees. Sam saw a small dog ___(25) the lake. \"Can I play "
    "with ___(26)?\" he asked. Lily said yes, ___(27) they threw a ball for the dog. At noon "
    "they ___(28) sandwiches under a big tree. After lunch it began to ___(29), so they ran "
    "home ___(30) fast as they could. Mum gave them ___(31) hot milk, and they told her about "
    "their happy day.")

# (exam number, right option, wrong options)
BLANKS = [
    (21, "got", ["went", "get", "gets"]),
    (22, "brushed", ["washed", "cut", "drew"]),
    (23, "to", ["at", "on", "by"]),
    (24, "were", ["was", "is", "be"]),
    (25, "near", ["into", "under", "of"]),
    (26, "it", ["him", "them", "its"]),
    (27, "so", ["but", "or", "because"]),
    (28, "ate", ["eat", "eaten", "eating"]),
    (29, "rain", ["rains", "rained", "raining"]),
    (30, "as", ["so", "too", "very"]),
    (31, "some", ["any", "many", "a"]),
]

EXAM_PASSAGE = (
    "Tom likes animals very much. Every Saturday he ___(41) to the zoo with his father. His "
    "favourite animal is the panda, ___(42) it is black and white and very lovely. Last week "
    "he saw a baby panda ___(43) the first time. It was eating bamboo and ___(44) very happy. "
    "Tom took many photos and showed ___(45) to his friends at school.")

EXAM_BLANKS = [
    (41, "goes", ["go", "going", "gone"]),
    (42, "because", ["but", "so", "or"]),
    (43, "for", ["at", "in", "on"]),
    (44, "looked", ["looks", "look", "looking"]),
    (45, "them", ["it", "they", "their"]),
]


def _questions(blanks, prefix):
    return [{"id": "%s%d" % (prefix, number), "sequence": number, "right": [right],
             "wrong": wrong} for number, right, wrong in blanks]


def course():
    """Returns the course document of c12."""
    cloze = {"type": 0, "subtype": 114, "checksum": "c12-cloze", "text": PASSAGE,
             "questions": _questions(BLANKS, "c12-c")}
    return {"id": "c12", "name": "Unit 9 Cloze", "size": 0, "types": [0], "exercises": [cloze]}


def exam_items():
    """Returns (the exam items of c12, the class results of the lesson)."""
    items = [{"type": "jumbled_sentence", "id": "c12-j1", "text": EXAM_PASSAGE,
              "questions": _questions(EXAM_BLANKS, "c12-j"),
              "tags": [{"name": "时间：2016"}, {"name": "地区：上海"}, {"name": "分级：五年级"},
                       {"name": "题号：41-45"}]}]

    def answer(question, name, chosen, score):
        return {"question": question, "name": name, "options": [chosen], "score": score}

    results = [
        {"id": 301, "list": [answer("c12-c21", "王小明", "got", 1),
                             answer("c12-c21", "李丽", "went", -1),
                             answer("c12-c22", "王小明", "washed", -1),
                             answer("c12-c22", "李丽", "brushed", 1),
                             answer("c12-j41", "王小明", "goes", 1)]},
        {"id": 302, "list": [answer("c12-c21", "张涛", "got", 1)]},
    ]
    return items, results
