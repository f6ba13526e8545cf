"""Lesson c11 "Unit 8 Exam Practice" of book 7: the teacher's exam pages.

The course document holds one short explanation page (how to read an exam passage); the exam
items (exams/c11.json, merged into the course as its exam tab) are:

- four "multiple_choice" items (c11-q1 to c11-q4), each with "question", "right", "wrong" and
  "tags" naming the time ("时间："), the region ("地区：") and the item number ("题号：") the
  source line is made of; one has a grading tag as well, one has no tags at all. The merge leads
  their run with a cover whose "itemCount" is the number 4;
- a cover record of its own for the reading items ("exam_group_cover" with "forexamtype"
  "reading_comprehension"), whose "itemCount" is the text "2": the merge keeps a cover an item
  list brings and adds none of its own before that run;
- two "reading_comprehension" items (c11-r1, c11-r2): a passage ("text") with its
  "questions" (multiple-choice records with their own ids c11-r1-1 ...), "tags" and "id".

The class results (exams/c11.report.json) give the questions different error rates for class
301 (王小明 and 李丽), so ordering the multiple-choice run by error rate changes it visibly:
c11-q2 both wrong, c11-q3 one wrong, c11-q1 both right, c11-q4 unanswered; the reading
questions have answers too, so their charts have bars.

make_content.py calls course() and exam_items() and writes what they return.
"""

PASSAGE_ONE = (
    "Lily lives in a small town near the sea. Every Saturday morning she gets up early and "
    "walks to the market with her grandfather. They buy fish, vegetables and fresh bread. "
    "Her grandfather tells her stories about the old boats in the harbour. After lunch Lily "
    "helps him paint a little blue boat. She wants to sail it in the summer holiday.")

PASSAGE_TWO = (
    "Pandas live in the mountains of China. They eat bamboo for about twelve hours a day. "
    "A baby panda is very small when it is born: it is about as heavy as an apple. "
    "Today many people work hard to keep pandas safe, and the number of wild pandas is "
    "growing again.")

TIPS = ("Read the questions first. Then read the passage and look for the key words. "
        "Choose the answer that the passage says, not the one you guess.")


def _tags(time, region, number, *more):
    names = ["时间：" + time, "地区：" + region] + list(more) + ["题号：" + number]
    return [{"name": n} for n in names]


def _choice(qid, question, right, wrong, tags=None):
    item = {"type": "multiple_choice", "id": qid, "question": question, "right": right,
            "wrong": wrong}
    if tags is not None:
        item["tags"] = tags
    return item


def exam_items():
    """The exam items of c11 in the order the exam base lists them."""
    return [
        _choice("c11-q1", "I ___ to school by bike every day.", ["go"], ["goes", "going", "went"],
                _tags("2016", "北京", "1")),
        _choice("c11-q2", "There ___ some milk in the glass.", ["is"], ["are", "be", "am"],
                _tags("2016", "上海", "2", "分级：初一")),
        _choice("c11-q3", "— Whose book is this? — It's ___.", ["hers"], ["her", "she", "herself"],
                _tags("2017", "广州", "3")),
        # An item without tags has no source line.
        _choice("c11-q4", "Tom is ___ than his brother.", ["taller"],
                ["tall", "tallest", "more tall"]),
        {"type": "exam_group_cover", "title": "阅读理解", "forexamtype": "reading_comprehension",
         "itemCount": "2"},
        {"type": "reading_comprehension", "id": "c11-r1", "text": PASSAGE_ONE,
         "tags": _tags("2017", "杭州", "21"),
         "questions": [
             {"id": "c11-r1-1", "question": "When does Lily go to the market?",
              "right": ["On Saturday morning."],
              "wrong": ["On Sunday evening.", "After lunch.", "In the summer holiday."]},
             {"id": "c11-r1-2", "question": "What colour is the little boat?",
              "right": ["Blue."], "wrong": ["Red.", "White.", "Green."]},
             {"id": "c11-r1-3", "question": "Who tells Lily stories about the boats?",
              "right": ["Her grandfather."], "wrong": ["Her mother.", "A fisherman."]},
         ]},
        {"type": "reading_comprehension", "id": "c11-r2", "text": PASSAGE_TWO,
         "tags": _tags("2018", "成都", "22"),
         "questions": [
             {"id": "c11-r2-1", "question": "How long do pandas eat bamboo every day?",
              "right": ["About twelve hours."],
              "wrong": ["About two hours.", "All day and night."]},
             {"id": "c11-r2-2", "question": "How heavy is a new-born baby panda?",
              "right": ["About as heavy as an apple."],
              "wrong": ["About as heavy as a dog.", "About as heavy as a child."]},
         ]},
    ]


def course():
    """Returns (course document, class results) of c11."""
    pages = [
        {"type": 0, "subtype": 102, "checksum": "c11-tips", "title": "Exam tips", "text": TIPS},
    ]
    document = {"id": "c11", "name": "Unit 8 Exam Practice", "size": 0, "types": [0],
                "exercises": pages}

    def answer(name, question, options, score):
        return {"question": question, "name": name, "options": options, "score": score}

    results = [
        {"id": 301, "list": [
            answer("王小明", "c11-q1", ["go"], 1), answer("李丽", "c11-q1", ["go"], 1),
            answer("王小明", "c11-q2", ["are"], -1), answer("李丽", "c11-q2", ["be"], -1),
            answer("王小明", "c11-q3", ["hers"], 1), answer("李丽", "c11-q3", ["her"], -1),
            answer("王小明", "c11-r1-1", ["On Saturday morning."], 1),
            answer("李丽", "c11-r1-1", ["After lunch."], -1),
            answer("王小明", "c11-r1-2", ["Blue."], 1), answer("李丽", "c11-r1-2", ["Blue."], 1),
            answer("王小明", "c11-r2-1", ["About twelve hours."], 1),
        ]},
        {"id": 302, "list": [answer("张涛", "c11-q4", ["taller"], 1)]},
    ]
    return document, results
