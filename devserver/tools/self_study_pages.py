"""Lesson c21 "Unit 15 Word Study" of the student's study line: the self-study word pages
(type 500), one card of each kind the spelling exercise cuts differently.

- c21-look-at: a phrase with its meaning ("look at 看"): two word tiles;
- c21-apple: a word with its Chinese meaning ("apple 苹果"): five letter tiles; its sentence
  voice is the shared "I like apples.";
- c21-pencil: a plain word of six letters ("pencil"): the exercise asks three of its letters.

Every card has "image", "english", "chinese", "definition", "phonetic", "wordVoice",
"sentenceVoice", "word" and "checksum". make_content.py calls course() and writes what it
returns; the lesson has no exam items.
"""

CARDS = [
    # checksum, word, definition, english, chinese, phonetic, picture (shape, colour)
    ("c21-look-at", "look at", "look at 看", "Look at the bird.", "看那只鸟。", "/lʊk æt/",
     ("star", (60, 140, 220))),
    ("c21-apple", "apple", "apple 苹果", "I like apples.", "我喜欢苹果。", "/ˈæpl/",
     ("circle", (210, 40, 40))),
    ("c21-pencil", "pencil", "pencil", "I write with a pencil.", "我用铅笔写字。", "/ˈpensl/",
     ("bar", (240, 170, 40))),
]


def course(res, shape_picture, speak, work):
    pages = []
    for checksum, word, definition, english, chinese, phonetic, (shape, colour) in CARDS:
        pages.append({
            "type": 500, "checksum": checksum, "word": word,
            "image": res.add(shape_picture(shape, colour), "png"),
            "english": english, "chinese": chinese, "definition": definition,
            "phonetic": phonetic,
            "wordVoice": res.add(speak(word, work), ""),
            "sentenceVoice": res.add(speak(english, work), ""),
        })
    return {"id": "c21", "name": "Unit 15 Word Study", "types": [500], "exercises": pages}
