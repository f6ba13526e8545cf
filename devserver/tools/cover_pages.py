"""Lesson c28 "Unit 25 Farm Friends": a student lesson with every part its course cover lists.

- the study part ("courses"): a title page and a picture choice (the cat);
- the exercise items ("exercises"), which the exercise-module configuration the app ships splits
  into two modules: 单词训练 (the picture choices c28-dog and c28-bird, types 1 and 2) and
  句子训练 (the word choice c28-fly, type 3);
- the listening test ("listening"): one listening picture test;
- the exam (exams/c28.json): one reading passage with two questions.

Its pictures and voices are the shared words' (the caller hands them over by word).
make_content.py calls course() and exam_items() and writes what they return.
"""

PASSAGE = ("Tom lives on a farm. He has a cat and a dog. Every morning the dog runs with Tom to "
           "the gate, and the cat sleeps in the sun.")


def course(image, voice, listening_audio):
    study = [
        {"type": 200, "checksum": "c28-title", "title": "Unit 25: Farm Friends"},
        {"type": 1, "checksum": "c28-cat", "word": "cat", "voice": voice["cat"],
         "right": [image["cat"]], "wrong": [image["dog"], image["bird"]]},
    ]
    exercises = [
        {"type": 1, "checksum": "c28-dog", "word": "dog", "voice": voice["dog"],
         "right": [image["dog"]], "wrong": [image["cat"], image["pear"]]},
        {"type": 2, "checksum": "c28-bird", "audio": voice["bird"], "voice": voice["bird"],
         "right": [image["bird"]], "wrong": [image["apple"], image["dog"]]},
        {"type": 3, "checksum": "c28-fly", "question": "The ___ can fly.", "right": ["bird"],
         "wrong": ["cat", "dog"]},
    ]
    listening = [
        {"type": 9, "type_string": "group_test_item_picture", "checksum": "c28-listen",
         "id": "c28-l1", "audio": listening_audio, "text": "Listen and choose. Which one is red?",
         "list": [{"right": [image["red"]], "wrong": [image["blue"], image["bird"]],
                   "question": "Which one is red?"}]},
    ]
    return {"id": "c28", "name": "Unit 25 Farm Friends", "size": 0, "types": [1, 2, 3, 9, 200],
            "courses": study, "exercises": exercises, "listening": listening}


def exam_items():
    return [
        {"type": "reading_comprehension", "id": "c28-r1", "text": PASSAGE,
         "questions": [
             {"id": "c28-r1-1", "question": "Where does Tom live?", "right": ["On a farm."],
              "wrong": ["In a town.", "By the sea."]},
             {"id": "c28-r1-2", "question": "What does the cat do every morning?",
              "right": ["It sleeps in the sun."],
              "wrong": ["It runs to the gate.", "It eats fish."]},
         ]},
    ]
