#!/usr/bin/env python3
"""Writes the sample content of the local learning service into devserver/content.

Needs Python 3 (standard library only), espeak-ng and ffmpeg (with libmp3lame and libx264). The generated files are committed, so
building and testing never run this script; run it again after changing the samples:

    devserver/tools/make_content.py [--out DIR]

What it writes:
  users.json, catalogs.json, catalog_counts.json, books.json, books/<id>.json, preference.json,
  recommend.json, info.json, config.json, classes.json, students.json, statistics.json
  class_reports.json           the sample classes' lesson reports and taught items, with the
                               students' avatars figure/<id>.png (class_reports.py)
  class_statistics.json        the teacher's statistics of the sample classes over six weeks:
                               report days, lessons, books, rankings, student scores
                               (class_statistics.py)
  courses/<id>.json            course data documents (pages of every type and subtype; c6 the
                               word-card, compare, grammar and content pages of the teacher;
                               c28 a student lesson with a study part, exercise modules, a
                               listening test and an exam, from cover_pages.py)
  courses/<id>.resources.json  the resource identifiers a course needs
  exams/<id>.json              the exam items of a course
  exams/c7.report.json         the sample classes' answers to c7's questions (picture_pages.py)
  exams/c9.report.json         the sample classes' answers to c9's questions (reading_pages.py)
  exams/c12.report.json        the sample classes' answers to c12's cloze questions (cloze_pages.py)
  exams/c11.report.json        the same for c11's exam items (exam_pages.py)
  exams/cl1.report.json        class 301's answers to the exam-making bank's items (teacher.json),
                               for exams released to the practice lesson cl1
  res/<md5>[.<ext>]            pictures (PNG), word and sentence voices (MP3, stored without a suffix
                               as course sounds are), a short video (H.264/AAC MP4), and one damaged
                               sound and one damaged video for the players' failure paths
  media.json                   the ids of a sample voice, the video and the two damaged files
  assets/res/...               res.version, res.json, excludes.txt and the updatable files
                               (practice-book covers from practice_covers.py, also written to
                               the app bundle's assets/updatable/cover; the dialogue speakers'
                               pictures actor/<name>.png from dialogue_pages.py, the default
                               avatars actor/default_0.png and default_1.png from
                               video_dialogue_pages.py and the title picture image/<title>.png
                               from speaking_pages.py, likewise)
"""

import argparse
import base64
import hashlib
import json
import math
import os
import shutil
import struct
import subprocess
import tempfile
import zlib

import article_dialogue_pages
import block_letters
import catalog_assets
import class_reports
import class_statistics
import cloze_pages
import comprehension_pages
import cover_pages
import dialogue_pages
import exam_pages
import listening_test_pages
import look_pages
import media_pages
import open_question_pages
import picture_pages
import practice_covers
import reading_pages
import self_study_pages
import student_parts
import read_pages
import select_words_pages
import shelf_fixtures
import sort_pages
import video_dialogue_pages
import speaking_pages

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.normpath(os.path.join(HERE, "..", "content"))


# --------------------------------------------------------------------------------------------
# Small pictures, drawn pixel by pixel and written as PNG by hand.

def png_bytes(width, height, pixel):
    """pixel(x, y) -> (r, g, b), or (r, g, b, a) for a picture with transparency."""
    colour_type = 6 if len(pixel(0, 0)) == 4 else 2
    raw = bytearray()
    for y in range(height):
        raw.append(0)  # filter: none
        for x in range(width):
            raw.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def shape_picture(shape, colour, size=96, background=(250, 248, 240), width=None):
    """A shape on a light ground, size pixels high; a wider picture keeps the shape in the middle
    square, so a crop to any proportion between the square and the width keeps all of it."""
    width = width or size
    c = size / 2.0
    r = size * 0.34

    def inside(x, y):
        dx, dy = x + 0.5 - width / 2.0, y + 0.5 - c
        if shape == "circle":
            return dx * dx + dy * dy <= r * r
        if shape == "square":
            return abs(dx) <= r and abs(dy) <= r
        if shape == "triangle":
            return dy <= r and dy >= -r and abs(dx) <= (dy + r) / 2
        if shape == "diamond":
            return abs(dx) + abs(dy) <= r
        if shape == "ring":
            d = dx * dx + dy * dy
            return r * r * 0.45 <= d <= r * r
        if shape == "star":
            angle = math.atan2(dy, dx)
            limit = r * (0.55 + 0.45 * abs(math.cos(2.5 * angle)))
            return dx * dx + dy * dy <= limit * limit
        if shape == "bar":
            return abs(dy) <= r * 0.4 and abs(dx) <= r
        return False

    return png_bytes(width, size, lambda x, y: colour if inside(x, y) else background)


def tree_scene(width=160, height=120):
    """A tree on a hill under the sun: sky above, grass below, a brown trunk and a round crown."""
    def pixel(x, y):
        if (x - 128) ** 2 + (y - 24) ** 2 <= 12 ** 2:
            return (250, 210, 60)
        if (x - 70) ** 2 + (y - 46) ** 2 <= 24 ** 2:
            return (50, 140, 60)
        if 64 <= x < 76 and 60 <= y < 92:
            return (120, 80, 40)
        if y >= 88 - (x - 80) ** 2 / 400:
            return (110, 190, 90)
        return (150 + y // 2, 200 + y // 4, 245)
    return png_bytes(width, height, pixel)


def cover_picture(colour, title, width=240, height=320):
    """A book cover: its title printed in dark blocks on the white top band (a word a line, in
    the largest cells that fit), a white rule below the middle, the book's colour elsewhere."""
    words = title.split()
    band = int(height * 0.32)
    cell = max(1, min(min((width - 24) // (len(w) * 6 - 1) for w in words),
                      (band - 16) // (len(words) * 8 - 1)))
    line_height = 8 * cell
    top = (band - (len(words) * line_height - cell)) // 2
    tests = [block_letters.draw(w, (width - block_letters.text_width(w, cell)) // 2,
                                top + i * line_height, cell) for i, w in enumerate(words)]
    ink = tuple(max(0, c - 90) for c in colour)

    def pixel(x, y):
        if y < band:
            return ink if any(t(x, y) for t in tests) else (255, 255, 255)
        if 20 <= x < width - 20 and height * 0.55 <= y < height * 0.58:
            return (255, 255, 255)
        return colour
    return png_bytes(width, height, pixel)


# --------------------------------------------------------------------------------------------
# Speech through espeak-ng, encoded with ffmpeg as MP3 (mono, 22.05 kHz): the course sounds the
# players read. Encoding is made bit-exact so that a rerun gives the same files and ids.

FFMPEG = ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y"]
BITEXACT = ["-map_metadata", "-1", "-fflags", "+bitexact", "-flags:v", "+bitexact",
            "-flags:a", "+bitexact"]


def speak(text, workdir):
    raw = os.path.join(workdir, "raw.wav")
    out = os.path.join(workdir, "out.mp3")
    subprocess.run(["espeak-ng", "-v", "en-us", "-s", "150", "-w", raw, text], check=True)
    subprocess.run(FFMPEG + ["-i", raw, "-ac", "1", "-ar", "22050", "-c:a", "libmp3lame",
                             "-b:a", "48k", "-write_xing", "0", "-id3v2_version", "0"] + BITEXACT +
                   [out], check=True)
    with open(out, "rb") as f:
        return f.read()


def make_video(workdir, seconds=4):
    """A few seconds of a moving test pattern with a tone: H.264 and AAC in MP4, 320 x 240."""
    out = os.path.join(workdir, "video.mp4")
    subprocess.run(FFMPEG + ["-f", "lavfi", "-i", "testsrc=size=320x240:rate=25",
                             "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100",
                             "-t", str(seconds), "-c:v", "libx264", "-preset", "veryfast",
                             "-pix_fmt", "yuv420p", "-threads", "1", "-c:a", "aac", "-b:a", "64k",
                             "-shortest"] + BITEXACT + [out], check=True)
    with open(out, "rb") as f:
        return f.read()


def damaged_sound():
    """Noise that no decoder takes for audio: no MPEG frame sync (no 0xFF byte) and no header."""
    state, data = 12345, bytearray()
    while len(data) < 4096:
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        data.append((state >> 16) % 255)
    return bytes(data)


def damaged_video(video):
    """A download cut short: the start of a real MP4 (the index at its end is missing)."""
    return video[:2048]


class Resources:
    """Files named by the MD5 of their bytes."""

    def __init__(self, folder):
        self.folder = folder
        os.makedirs(folder, exist_ok=True)

    def add(self, data, extension):
        digest = hashlib.md5(data).hexdigest()
        name = digest + "." + extension if extension else digest
        with open(os.path.join(self.folder, name), "wb") as f:
            f.write(data)
        return digest


def write_json(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, ensure_ascii=False, indent=1)
        f.write("\n")


def collect_resources(course):
    """Every resource identifier a course document names, in order of first mention."""
    ids = []

    def note(value):
        if isinstance(value, str) and len(value) == 32 and value not in ids:
            ids.append(value)

    def walk(node):
        if isinstance(node, dict):
            for key, value in node.items():
                if key in ("image", "sentenceVoice", "voice", "wordVoice", "audio", "video", "right",
                           "wrong", "background", "actorAVoice", "actorBVoice", "example_audio",
                           "question_video", "answer_video"):
                    if isinstance(value, list):
                        for v in value:
                            note(v)
                    else:
                        note(value)
                elif key == "actors" and isinstance(value, dict):
                    # speaker name -> the id of the speaker's downloaded picture
                    for v in value.values():
                        note(v)
                walk(value)
        elif isinstance(node, list):
            for item in node:
                walk(item)

    walk(course)
    return ids


# --------------------------------------------------------------------------------------------
# Course c6: the teacher's word-card, compare, grammar and content pages with every key their
# templates read.

# word: (phonetic, definition, the sentence in Chinese, the example sentence)
CARDS = {
    "apple": ("/ˈæp.əl/", "n. 苹果", "我每天吃一个苹果。", "I eat an apple every day."),
    "pear": ("/peər/", "n. 梨", "这个梨很甜。", "The pear is sweet."),
    "banana": ("/bəˈnɑː.nə/", "n. 香蕉", "猴子喜欢香蕉。", "Monkeys like bananas."),
    "cat": ("/kæt/", "n. 猫", "猫在睡觉。", "The cat is sleeping."),
    "dog": ("/dɒɡ/", "n. 狗", "我的狗跑得很快。", "My dog can run fast."),
    "bird": ("/bɜːd/", "n. 鸟", "这只鸟会唱歌。", "The bird can sing."),
    "red": ("/red/", "adj. 红色的", "这个苹果是红色的。", "The apple is red."),
    "blue": ("/bluː/", "adj. 蓝色的", "天空是蓝色的。", "The sky is blue."),
}
EXTRA_SENTENCES = ["An apple a day keeps the doctor away.", "This apple is big and red."]
GRAMMAR_SENTENCES = ["These are apples.", "Those are birds.", "This is a cat.", "That is a dog."]


def word_card_course(image, voice, card_voice, extra_voice, scene_picture):
    def card(word):
        phonetic, definition, chinese, english = CARDS[word]
        return {"word": word, "phonetic": phonetic, "definition": definition, "english": english,
                "chinese": chinese, "image": image[word], "wordVoice": voice[word],
                "sentenceVoice": card_voice[word]}

    def grammar_card(word, english, chinese):
        return {"word": word, "english": english, "chinese": chinese, "image": image[word],
                "voice": extra_voice[english]}

    def note(kind, title, body):
        return {"poptype": kind, "title": title, ("image" if kind == 3 else "text"): body}

    pages = [
        # An explained passage: notes of the three kinds, footnotes and a logic tree of two
        # sentences.
        {"type": 0, "subtype": 102, "checksum": "c6-notes", "audit": "9001",
         "new_text": "Birds[^1] sing in the morning. Ripe apples[^2] are red.\n"
                     "[^1]: Most birds sing at dawn.\n[^2]: Some apples stay green.",
         "new_tree": "*I saw a bird\n>that could sing\n>>in the old tree\n*this morning."
                     "//*Apples are red\n>when they are ripe.",
         "popup": [note(1, "Background", "Birds sing to call their friends."),
                   note(2, "Test point", "bird /bɜːd/: a plural adds -s: birds."),
                   note(3, "Picture", scene_picture)]},
        # Word pages of one to four cards; the one-card page has two more sentences.
        {"type": 0, "subtype": 100, "checksum": "c6-word-1", "audit": "9002",
         "list": [card("apple")],
         "sentences": [{"sentence": t, "sentenceVoice": extra_voice[t]} for t in EXTRA_SENTENCES],
         "popup": [note(1, "Say it", "Say the word, then the sentence.")]},
        {"type": 0, "subtype": 100, "checksum": "c6-word-2", "audit": "9003",
         "list": [card("cat"), card("dog")]},
        {"type": 0, "subtype": 100, "checksum": "c6-word-3",
         "list": [card("bird"), card("banana"), card("pear")]},
        # Shares the pear with the page before: its picture flies over on the turn.
        {"type": 0, "subtype": 100, "checksum": "c6-word-4", "audit": "9004",
         "list": [card("pear"), card("apple"), card("red"), card("blue")]},
        # A compare page: its first group shares red and blue with the page before; the key list
        # names a group that does not exist.
        {"type": 0, "subtype": 100, "checksum": "c6-compare",
         "contrastInfo": {
             "colours": {"list": [card("red"), card("blue")], "title": "Colours", "audit": "9005",
                         "popup": [note(1, "Colours", "Red and blue are colours.")]},
             "fruit": {"list": [card("apple"), card("pear"), card("banana")], "title": "Fruit",
                       "audit": "9001", "popup": [note(2, "Fruit", "apple, pear, banana")]}},
         "contrastInfoKey": ["colours", "fruit", "shapes"]},
        # A folded pair: a one-card page and the compare page of the same word right after it.
        {"type": 0, "subtype": 100, "checksum": "c6-fold-word", "list": [card("dog")]},
        {"type": 0, "subtype": 100, "checksum": "c6-fold-compare", "word": "dog",
         "contrastInfo": {
             "pets": {"list": [card("dog"), card("cat")], "title": "Dog or cat?"},
             "animals": {"list": [card("dog"), card("bird"), card("cat")], "title": "Animals"}},
         "contrastInfoKey": ["pets", "animals"]},
        # Grammar covers with and without a background, and two grammar points.
        {"type": 0, "subtype": 103, "checksum": "c6-grammar-cover-bg", "title": "This and That",
         "background": scene_picture,
         "list": [grammar_card("cat", "This is a cat.", "这是一只猫。"),
                  grammar_card("dog", "That is a dog.", "那是一只狗。")]},
        {"type": 0, "subtype": 103, "checksum": "c6-grammar-cover", "title": "Plural Nouns",
         "list": [grammar_card("apple", "These are apples.", "这些是苹果。"),
                  grammar_card("bird", "Those are birds.", "那些是鸟。"),
                  grammar_card("cat", "This is a cat.", "这是一只猫。")]},
        {"type": 0, "subtype": 104, "checksum": "c6-grammar-point", "audit": "9003",
         "title": "Plural Nouns",
         "introduction": "Add -s to most nouns: one apple, two apples; one bird, three birds.",
         "explanation": "Nouns that end in -s, -x, -ch or -sh add -es: box, boxes; watch, watches.",
         "list": [grammar_card("apple", "These are apples.", "这些是苹果。"),
                  grammar_card("bird", "Those are birds.", "那些是鸟。")]},
        {"type": 0, "subtype": 104, "checksum": "c6-grammar-point-plain", "title": "This or That",
         "explanation": "This is for a thing near you; that is for a thing far away.",
         "list": [grammar_card("cat", "This is a cat.", "这是一只猫。"),
                  grammar_card("dog", "That is a dog.", "那是一只狗。"),
                  grammar_card("apple", "These are apples.", "这些是苹果。"),
                  grammar_card("bird", "Those are birds.", "那些是鸟。")]},
    ]
    return {"id": "c6", "name": "Unit 3 Word Cards", "size": 0, "types": [0], "exercises": pages}


def practice_lesson_report(out):
    """Class 301's answers to the exam-making bank's present-tense choices and reading questions,
    so that an exam released to the practice lesson cl1 opens with answers in its charts: 王小明
    answers right, 李丽 wrong on every other choice and on each passage's first question."""
    with open(os.path.join(out, "teacher", "teacher.json"), encoding="utf-8") as f:
        items = json.load(f)["items"]
    answers = []

    def answer(question, name, option, right):
        answers.append({"question": question, "name": name, "options": [option],
                        "score": 1 if right else -1})

    for i, item in enumerate(items):
        if item["type"] == "multiple_choice" and item.get("knowledge") == "一般现在时":
            answer(item["id"], "王小明", item["right"][0], True)
            wrong = i % 2 == 0
            answer(item["id"], "李丽", item["wrong"][0] if wrong else item["right"][0], not wrong)
        elif item["type"] == "reading_comprehension":
            for j, question in enumerate(item["questions"]):
                answer(question["id"], "王小明", question["right"][0], True)
                answer(question["id"], "李丽",
                       question["wrong"][0] if j == 0 else question["right"][0], j != 0)
    return [{"id": 301, "list": answers}]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=DEFAULT_OUT)
    args = parser.parse_args()
    out = args.out

    for sub in ("res", "assets", "courses", "books", "exams"):
        shutil.rmtree(os.path.join(out, sub), ignore_errors=True)
    res = Resources(os.path.join(out, "res"))

    # --- words: a picture and a voice each; a few sentences -------------------------------
    words = {
        "apple": ("circle", (210, 40, 40)),
        "pear": ("diamond", (120, 190, 60)),
        "banana": ("bar", (240, 210, 50)),
        "cat": ("triangle", (150, 110, 80)),
        "dog": ("square", (110, 80, 50)),
        "bird": ("star", (60, 140, 220)),
        "red": ("ring", (220, 30, 30)),
        "blue": ("ring", (30, 60, 220)),
    }
    sentences = {
        "apple": "I like apples.",
        "cat": "This is a cat.",
        "bird": "The bird can fly.",
    }
    image, voice, sentence, card_voice, extra_voice = {}, {}, {}, {}, {}
    with tempfile.TemporaryDirectory() as work:
        for word, (shape, colour) in words.items():
            image[word] = res.add(shape_picture(shape, colour), "png")
            voice[word] = res.add(speak(word, work), "")
        for word, text in sentences.items():
            sentence[word] = res.add(speak(text, work), "")
        for word, (_, _, _, text) in CARDS.items():
            card_voice[word] = res.add(speak(text, work), "")
        for text in EXTRA_SENTENCES + GRAMMAR_SENTENCES:
            extra_voice[text] = res.add(speak(text, work), "")
        dialogue_audio = res.add(speak("Hello. How are you? I am fine, thank you.", work), "")
        listening_audio = res.add(speak("Listen and choose. Which one is red?", work), "")
        video_bytes = make_video(work)
        c8 = dialogue_pages.course(res, speak, png_bytes, work)
        c21 = self_study_pages.course(res, shape_picture, speak, work)
    video = res.add(video_bytes, "mp4")
    damaged_video_id = res.add(damaged_video(video_bytes), "mp4")
    # Named by their own bytes like every resource, listed by no course: the players' tests fetch
    # them by id to see a sound and a video that cannot be played.
    damaged_sound_id = res.add(damaged_sound(), "")
    write_json(os.path.join(out, "media.json"), {
        "voice": dialogue_audio, "video": video,
        "damagedSound": damaged_sound_id,
        "damagedVideo": damaged_video_id})
    scene_picture = res.add(png_bytes(160, 96, lambda x, y: (200 - y, 220, 160 + x // 4)), "png")
    tree_picture = res.add(tree_scene(), "png")

    def entry(word, **extra):
        e = {"word": word, "image": image[word], "english": word, "phonetic": "",
             "sentenceVoice": sentence.get(word, voice[word]), "voice": voice[word]}
        e.update(extra)
        return e

    # --- course c1: every course-page subtype (type 0) --------------------------------------
    # A plain content page (subtype 0 or none) shows nothing but the background to a teacher, so
    # the lesson's opening pages are a summary and a title page.
    c1_pages = [
        {"type": 0, "subtype": 201, "checksum": "c1-p0", "title": "Fruit",
         "detail": "See the apple."},
        {"type": 0, "subtype": 200, "checksum": "c1-plain", "title": "Apples are red."},
        {"type": 0, "subtype": 11, "checksum": "c1-dialogue", "type_string": "content_scene",
         "background": scene_picture,
         "list": [{"actor": "Tom", "script": "Hello. How are you?", "audio": dialogue_audio},
                  {"actor": "Amy", "script": "I am fine, thank you.", "audio": dialogue_audio}]},
        {"type": 0, "subtype": 11, "checksum": "c1-video", "type_string": "content_scene_video",
         "video": video},
        {"type": 0, "subtype": 100, "checksum": "c1-word-apple",
         "list": [entry("apple", english="<b>apple</b>")]},
        {"type": 0, "subtype": 100, "checksum": "c1-compare-apple", "word": "apple",
         "contrastInfo": {"fruit": {"list": [entry("pear", answer="pear")]},
                          "colour": {"list": [entry("red", answer="red")]}},
         "contrastInfoKey": ["fruit", "colour"]},
        {"type": 0, "subtype": 100, "checksum": "c1-words-two",
         "list": [entry("cat"), entry("dog")]},
        {"type": 0, "subtype": 100, "type_string": "complex", "checksum": "c1-folded",
         "word": "pear",
         "SingleWordInfo": {"type": 0, "subtype": 100, "list": [entry("pear")]},
         "CompareInfo": {"type": 0, "subtype": 100, "word": "pear",
                         "contrastInfo": {"g": {"list": [entry("apple")]}}, "contrastInfoKey": ["g"]}},
        {"type": 0, "subtype": 101, "checksum": "c1-comp-audio", "audio": listening_audio,
         "text": "Listen to the story."},
        {"type": 0, "subtype": 102, "checksum": "c1-comp-explain", "text": "Red apples, blue birds."},
        # A grammar cover shows its title (white over its background picture).
        {"type": 0, "subtype": 103, "checksum": "c1-compare-103", "title": "Cats and Dogs",
         "background": scene_picture, "word": "cat",
         "contrastInfo": {"g": {"list": [entry("dog")]}}, "contrastInfoKey": ["g"]},
        {"type": 0, "subtype": 104, "checksum": "c1-compare-104", "word": "red",
         "contrastInfo": {"g": {"list": [entry("blue")]}}, "contrastInfoKey": ["g"]},
        # The simple content pages read "title" (the mind map also "image", the summary "detail").
        {"type": 0, "subtype": 105, "checksum": "c1-simple-105", "title": "A banana is yellow.",
         "image": scene_picture},
        {"type": 0, "subtype": 200, "checksum": "c1-simple-200", "title": "Birds fly."},
        {"type": 0, "subtype": 201, "checksum": "c1-simple-201", "title": "Dogs run.",
         "detail": "Dogs run in the park. Cats sleep in the sun."},
        # Speaking pages: the opening reads "question", "topic" and "pointlist"; the detail
        # "keyword" and "simpleSentence"; the summary the first of "simpleSentence".
        {"type": 0, "subtype": 106, "checksum": "c1-oral-106", "question": "What fruit do you like?",
         "topic": "Apples", "pointlist": ["They are red.", "They are sweet."]},
        {"type": 0, "subtype": 109, "checksum": "c1-oral-109", "question": "Talk about pears.",
         "topic": "Pears", "pointlist": ["They are green."]},
        {"type": 0, "subtype": 107, "checksum": "c1-oral-107", "keyword": "cat",
         "simpleSentence": ["I have a cat.", "My cat is black."]},
        {"type": 0, "subtype": 110, "checksum": "c1-oral-110", "keyword": "dog",
         "simpleSentence": ["The dog runs fast."]},
        {"type": 0, "subtype": 108, "checksum": "c1-oral-108", "simpleSentence": ["Birds can fly."]},
        {"type": 0, "subtype": 111, "checksum": "c1-oral-111",
         "simpleSentence": ["I like bananas."]},
        {"type": 0, "subtype": 112, "checksum": "c1-simple-dialogue",
         "list": [{"image": scene_picture, "actorAText": "Is it a cat?", "actorAVoice": dialogue_audio,
                   "actorBText": "Yes, it is.", "actorBVoice": dialogue_audio}]},
        {"type": 0, "subtype": 113, "checksum": "c1-like-listening", "video": video},
        {"type": 0, "subtype": 114, "checksum": "c1-cloze",
         "text": "I ___(21) here ___(22).",
         "questions": [{"sequence": 21, "right": ["am"]}, {"sequence": 22, "right": ["now"]}]},
        {"type": 0, "subtype": 3, "checksum": "c1-as-type-3", "text": "I have an ___.",
         "right": ["apple"], "wrong": ["dog"], "question": "I have an ___."},
        # A type-0 record of subtype n is shown as a page of type n: one of each exercise type the
        # teacher's page tabs (0, 9, 10) would otherwise never show.
        {"type": 0, "subtype": 1, "checksum": "c1-as-type-1", "word": "apple", "voice": voice["apple"],
         "right": [image["apple"]], "wrong": [image["pear"]]},
        {"type": 0, "subtype": 2, "checksum": "c1-as-type-2", "audio": voice["dog"],
         "right": [image["dog"]], "wrong": [image["cat"]]},
        # The look-and-say picture shows what its model answer says.
        {"type": 0, "subtype": 4, "checksum": "c1-as-type-4", "image": tree_picture,
         "requirement": "What can you see?", "example_text": "I can see a tree."},
        {"type": 0, "subtype": 5, "checksum": "c1-as-type-5", "question": "What colour is an apple?",
         "right": ["red"], "wrong": ["blue"]},
        {"type": 0, "subtype": 6, "checksum": "c1-as-type-6", "audio": voice["banana"], "right": ["banana"],
         "image": image["banana"]},
        {"type": 0, "subtype": 7, "checksum": "c1-as-type-7", "list": ["I", "like", "pears"],
         "right": ["I like pears"], "question": "What does Tom like?",
         "directive": "Put the sentences in order.", "fixedSentence": "I like pears.",
         "sentences": ["Pears are green.", "They are sweet."]},
        # The classifying pages read "classifications" and "sentences" (each sentence with the
        # name of its group), the sorting pages "sentences" in their right order.
        {"type": 0, "subtype": 8, "checksum": "c1-as-type-8", "question": "Fruit or animal?",
         "directive": "Choose the group of each sentence.",
         "classifications": ["Fruit", "Animal"],
         "sentences": {"I eat an apple.": "Fruit", "The cat is black.": "Animal",
                       "A pear is green.": "Fruit", "The dog can run.": "Animal"}},
        # The open question and its reference answer are videos with captions.
        {"type": 0, "subtype": 14, "checksum": "c1-as-type-14", "question_video": video,
         "question_text": "What fruit do you like?", "answer_video": video,
         "answer_text": "I like apples."},
        {"type": 0, "subtype": 50, "checksum": "c1-unknown-subtype"},
        {"type": 10, "examtype": "multiple_choice", "id": "old-exam-item", "checksum": "c1-old-exam"},
    ]
    # A dialogue page at the top level, then the kinds only the teacher draws and the kinds no
    # edition knows: sorting and classifying pages, a course-practice record (never listed: the practice gathers
    # the other exercise pages), an unnamed kind, a scene played from one sound, an old exam record and
    # an exam item of a kind no template takes. The student's study part of this lesson (made
    # below) leaves them out.
    c1_pages += [
        {"type": 7, "checksum": "c1-t7", "question": "What does Amy like?",
         "directive": "Put the sentences in order.",
         "sentences": ["Amy likes apples.", "They are red.", "She eats one every day."]},
        {"type": 8, "checksum": "c1-t8", "question": "What is it?",
         "directive": "Choose the group of each sentence.",
         "classifications": ["Fruit", "[empty]", "Animal"],
         "sentences": {"A banana is yellow.": "Fruit", "The bird can fly.": "Animal",
                       "It is a sunny day.": "[empty]", "A pear is sweet.": "Fruit",
                       "The dog is brown.": "Animal"}},
        {"type": 11, "checksum": "c1-t11", "audio": dialogue_audio, "background": scene_picture,
         "list": [{"actor": "Tom", "script": "Hello. How are you?", "audio": dialogue_audio},
                  {"actor": "Amy", "script": "I am fine, thank you.", "audio": dialogue_audio}]},
        {"type": 12, "checksum": "c1-t12-never-listed"},
        {"type": 13, "checksum": "c1-t13"},
        {"type": 0, "subtype": 11, "type_string": "content_scene_audio", "checksum": "c1-scene-audio",
         "audio": dialogue_audio, "background": scene_picture,
         "list": [{"actor": "Tom", "script": "Is it a pear?", "audio": dialogue_audio},
                  {"actor": "Amy", "script": "Yes, it is.", "audio": dialogue_audio}]},
        {"type": 10, "examtype": "multiple_choice", "checksum": "c1-student-exam", "id": "q-s1",
         "right": ["cat"], "wrong": ["dog", "bird"]},
        {"type": 10, "examtype": "unknown_text_kind", "checksum": "c1-student-unknown"},
    ]
    c1 = {"id": "c1", "name": "Unit 1 Fruit", "size": 0, "types": [0, 7, 8, 9, 10, 11, 12, 13],
          "exercises": c1_pages,
          # A listening question whose sound is missing ("audio" empty, "video" null): the
          # student reads the question and answers it without the sound.
          "listening": [{"type": 9, "checksum": "c1-listen-extra", "type_string": "group_test_item_audio",
                         "video": None, "audio": "", "text": "Apples are red or green.",
                         "list": [{"id": "c1-q1", "question": "What colour are apples?",
                                   "right": ["Red or green."], "wrong": ["Blue."]}]}]}

    # --- course c2: the exercise types both editions draw --------------------------------------
    # Each page carries what both editions read: a sentence with its gap and a question under
    # "question", the look-and-say task under "requirement", the open question under
    # "question_text". (The word cards are in c1 and c6, the student's word study in c21, the
    # dialogues in c1 and c8.)
    c2_pages = [
        # A scene the class looks at (a course page, so the teacher's lesson opens on its course
        # tab); the student sees its picture and goes on.
        {"type": 0, "subtype": 11, "type_string": "content_scene", "checksum": "c2-scene",
         "background": tree_picture},
        {"type": 1, "checksum": "c2-t1", "word": "apple", "voice": voice["apple"],
         "right": [image["apple"]], "wrong": [image["pear"], image["banana"]],
         "explanation": "An apple is round and red or green."},
        # The student's page plays "voice"; the teacher's list reads "audio".
        {"type": 2, "checksum": "c2-t2", "audio": voice["dog"], "voice": voice["dog"],
         "right": [image["dog"]], "wrong": [image["cat"], image["bird"]]},
        {"type": 3, "checksum": "c2-t3", "question": "The ___ is red.", "image": image["apple"],
         "answer": "apple", "right": ["apple"], "wrong": ["bird", "dog"]},
        # The picture shows what the model answer says (the bare scene gradient shows nothing).
        {"type": 4, "checksum": "c2-t4", "image": tree_picture, "requirement": "What can you see?",
         "example_text": "I can see a tree."},
        {"type": 5, "checksum": "c2-t5", "question": "What colour is the sky?", "right": ["blue"],
         "wrong": ["red"]},
        # The dictation page types the "word" it hears ("voice") under its picture.
        {"type": 6, "checksum": "c2-t6", "audio": voice["banana"], "voice": voice["banana"],
         "word": "banana", "image": image["banana"]},
        {"type": 14, "checksum": "c2-t14", "question_text": "Tell us about your pet."},
    ]
    c2 = {"id": "c2", "name": "Unit 2 Animals", "size": 0, "types": [0, 1, 2, 3, 4, 5, 6, 12, 14],
          "exercises": c2_pages}

    # --- course c3: listening pages and the student's own kinds -------------------------------
    # The student's own kinds are ones the student edition draws (the kinds it does not are in
    # c1); the teacher's listening records without a kind (audio, video, explanation) reach the
    # student as article pages of its study part.
    c3_pages = [
        {"type": 9, "checksum": "c3-cover", "type_string": "listening_group_cover", "title": "Listening"},
        {"type": 9, "checksum": "c3-picture", "type_string": "group_test_item_picture",
         "audio": listening_audio,
         "list": [{"right": [image["red"]], "wrong": [image["blue"], image["bird"]], "question": "Which one is red?"}]},
        {"type": 9, "checksum": "c3-audio", "audio": listening_audio, "text": "Listen."},
        {"type": 9, "checksum": "c3-video", "video": video, "audio": None},
        {"type": 9, "checksum": "c3-explain", "text": "Explanation only."},
        {"type": 0, "subtype": 11, "type_string": "content_scene", "checksum": "c3-student-scene",
         "background": scene_picture,
         "list": [{"actor": "Tom", "script": "Hello. How are you?", "audio": dialogue_audio}]},
        {"type": 5, "checksum": "c3-student-t5", "question": "Which one can say miaow?", "right": ["cat"],
         "wrong": ["dog"]},
        {"type": 200, "checksum": "c3-student-200", "title": "Read aloud: The bird can fly.",
         "audio": sentence["bird"]},
        student_parts.word_study("c3-student-500", entry("bird")),
        # The article pages read "text" with its "voice" (or picture); the first keeps its word.
        {"type": 501, "checksum": "c3-student-501", "list": [entry("apple")],
         "text": "I like apples.", "video": video},
        {"type": 502, "checksum": "c3-student-502", "text": "This is a cat.", "voice": sentence["cat"]},
        {"type": 503, "checksum": "c3-student-503", "text": "The bird can fly.", "image": image["bird"]},
        {"type": 504, "checksum": "c3-student-504", "question": "Which one is yellow?",
         "right": ["banana"], "wrong": ["apple", "dog"]},
    ]
    c3 = {"id": "c3", "name": "Listening 1", "size": 0, "types": [0, 5, 9], "exercises": c3_pages,
          "listening": [{"type": 9, "checksum": "c3-listening-extra", "type_string": "group_test_item_audio",
                         "audio": listening_audio, "text": "Listen and choose. Which one is red?",
                         "list": [{"id": "c3-q1", "question": "Which one is red?",
                                   "right": ["The apple."], "wrong": ["The sky."]}]}]}

    # --- course c4: a short course of the second book ---------------------------------------
    c4 = {"id": "c4", "name": "Colours", "size": 0, "types": [0, 1],
          "exercises": [
              {"type": 0, "subtype": 100, "checksum": "c4-red", "list": [entry("red")]},
              {"type": 0, "subtype": 100, "checksum": "c4-blue", "list": [entry("blue")]},
              {"type": 1, "checksum": "c4-t1", "word": "blue", "right": [image["blue"]],
               "wrong": [image["red"]]},
          ]}

    # The word cards crop their pictures to the card's proportions (3:2 for four cards, a square
    # for three): their pictures are 3:2 with the shape in the middle square, so every layout
    # shows the whole shape.
    card_image = {word: res.add(shape_picture(shape, colour, width=144), "png")
                  for word, (shape, colour) in words.items()}
    c6 = word_card_course(card_image, voice, card_voice, extra_voice, scene_picture)
    c7, c7_report = picture_pages.course(res, png_bytes, speak)
    c15 = sort_pages.course(res, speak)
    c9, c9_report = reading_pages.course()
    c13 = read_pages.course(res, speak)
    c14 = look_pages.course(res, png_bytes, speak)
    c12 = cloze_pages.course()
    c12_exams, c12_report = cloze_pages.exam_items()
    c10 = media_pages.course(res, png_bytes, speak, video)
    c16 = video_dialogue_pages.course(res, png_bytes, speak, video)
    c11, c11_report = exam_pages.course()
    c17 = speaking_pages.course(res, png_bytes, video)
    c23 = comprehension_pages.course(res, shape_picture, speak, damaged_sound_id)
    c24 = listening_test_pages.course(res, shape_picture, speak, video, damaged_sound_id,
                                      damaged_video_id)
    c25 = article_dialogue_pages.course(res, shape_picture, speak, video)
    c28 = cover_pages.course(image, voice, listening_audio)
    c26 = select_words_pages.course(video)

    # --- course c30: twenty-one picture choices in a row (the right-in-a-row medal) ----------
    # Each page's right picture is its own (a colour and shape no other page shows), so a script
    # finds it by name with no other page's picture under it; the wrong ones are grey shapes.
    c30_pages = []
    c30_colours = [("red", (220, 40, 40)), ("green", (40, 170, 60)), ("blue", (40, 80, 220))]
    c30_shapes = ["circle", "diamond", "bar", "triangle", "square", "star", "ring"]
    grey = {shape: res.add(shape_picture(shape, (150, 150, 150)), "png") for shape in c30_shapes}
    for n in range(21):
        colour_name, colour = c30_colours[n % 3]
        shape = c30_shapes[n // 3]
        other = c30_shapes[(n // 3 + 1) % len(c30_shapes)]
        c30_pages.append({"type": 1, "checksum": "c30-t%d" % (n + 1),
                          "word": "%s %s" % (colour_name, shape),
                          "right": [res.add(shape_picture(shape, colour), "png")],
                          "wrong": [grey[shape], grey[other]]})
    c30 = {"id": "c30", "name": "Unit 30 Twenty in a Row", "size": 0, "types": [1],
           "exercises": c30_pages}

    c27 = open_question_pages.course(video)

    courses = [c1, c2, c3, c4, c6, c7, c8, c15, c9, c13, c14, c12, c10, c11, c16, c17, c21, c23, c24, c25,
               c30, c26, c27, c28]
    # A lesson written for the teacher carries a study part of the student's kinds (one that both
    # editions draw as it is, c2, needs none).
    for course in courses:
        if "courses" in course:
            continue
        study = student_parts.study_part(course["exercises"])
        if study != course["exercises"]:
            course["courses"] = study
    for course in courses:
        ids = collect_resources(course)
        course["size"] = sum(os.path.getsize(os.path.join(res.folder, n))
                             for n in os.listdir(res.folder) if n.split(".")[0] in ids)
        write_json(os.path.join(out, "courses", course["id"] + ".json"), course)
        write_json(os.path.join(out, "courses", course["id"] + ".resources.json"), ids)

    # --- exam items (the exam base's challenge lists) ----------------------------------------
    write_json(os.path.join(out, "exams", "c1.json"), [
        {"type": "multiple_choice", "id": "q1", "question": "Which is a fruit?",
         "right": ["apple"], "wrong": ["dog", "blue"]},
        {"type": "multiple_choice", "id": "q2", "question": "Which is an animal?",
         "right": ["cat"], "wrong": ["pear", "red"]},
        {"type": "reading_comprehension", "id": "q3", "text": "Tom has a red apple.",
         "questions": [{"question": "What colour is the apple?", "right": ["red"], "wrong": ["blue"]}]},
        {"type": "jumbled_sentence", "id": "q4", "text": "I ___(1) a cat.",
         "questions": [{"sequence": 1, "right": ["have"]}]},
        {"type": "essay", "id": "q5", "title": "Write about fruit."},
    ])
    write_json(os.path.join(out, "exams", "c2.json"), [])
    write_json(os.path.join(out, "exams", "c3.json"), [])
    write_json(os.path.join(out, "exams", "c6.json"), [])
    write_json(os.path.join(out, "exams", "c7.json"), [])
    write_json(os.path.join(out, "exams", "c7.report.json"), c7_report)
    write_json(os.path.join(out, "exams", "c8.json"), [])
    write_json(os.path.join(out, "exams", "c9.json"), [])
    write_json(os.path.join(out, "exams", "c9.report.json"), c9_report)
    write_json(os.path.join(out, "exams", "c10.json"), [])
    write_json(os.path.join(out, "exams", "c11.json"), exam_pages.exam_items())
    write_json(os.path.join(out, "exams", "c11.report.json"), c11_report)
    write_json(os.path.join(out, "exams", "c12.json"), c12_exams)
    write_json(os.path.join(out, "exams", "c12.report.json"), c12_report)
    write_json(os.path.join(out, "exams", "c13.json"), [])
    write_json(os.path.join(out, "exams", "c14.json"), [])
    write_json(os.path.join(out, "exams", "c15.json"), [])
    write_json(os.path.join(out, "exams", "c16.json"), [])
    write_json(os.path.join(out, "exams", "c17.json"), [])
    write_json(os.path.join(out, "exams", "c21.json"), [])
    write_json(os.path.join(out, "exams", "cl1.report.json"), practice_lesson_report(out))
    write_json(os.path.join(out, "exams", "c23.json"), [])
    write_json(os.path.join(out, "exams", "c24.json"), [])
    write_json(os.path.join(out, "exams", "c25.json"), [])
    write_json(os.path.join(out, "exams", "c30.json"), [])
    write_json(os.path.join(out, "exams", "c26.json"), [])
    write_json(os.path.join(out, "exams", "c27.json"), [])
    write_json(os.path.join(out, "exams", "c28.json"), cover_pages.exam_items())
    # c5 is an exam-only lesson: it has no course data (the service answers 404), only exam items.
    write_json(os.path.join(out, "exams", "c5.json"), [
        {"type": "multiple_choice", "id": "q51", "question": "Which is red?", "right": ["apple"], "wrong": ["sky"]},
        {"type": "multiple_choice", "id": "q52", "question": "Which is blue?", "right": ["sky"], "wrong": ["apple"]},
        {"type": "reading_comprehension", "id": "q53", "text": "The sky is blue.",
         "questions": [{"question": "What colour is the sky?", "right": ["blue"], "wrong": ["red"]}]},
    ])
    write_json(os.path.join(out, "exams", "c4.json"), [
        {"type": "multiple_choice", "id": "q41", "question": "The sky is ...", "right": ["blue"], "wrong": ["red"]},
    ])

    # --- catalogues, books, lesson lists -----------------------------------------------------
    stamp = 1700000000
    write_json(os.path.join(out, "catalogs.json"), [
        {"id": 101, "name": "小学英语", "summary": "Primary school English", "image": "catalog/101.png"},
        {"id": 201, "name": "初中英语", "summary": "Middle school English", "image": "catalog/201.png"},
    ])
    write_json(os.path.join(out, "catalog_counts.json"), [
        {"catalog_id": 101, "count": 2}, {"catalog_id": 201, "count": 0}])

    def lesson(cid, name, difficulty, **extra):
        e = {"id": cid, "name": name, "lastModified": stamp, "cover": "cover/book_7.png",
             "course_type": 1, "difficulty": difficulty, "teacher": True, "student": True}
        e.update(extra)
        return e

    write_json(os.path.join(out, "books.json"), {
        "101": [{"id": 7, "name": "Fun English 1", "cover_v2": "cover/book_7.png", "lastModified": stamp,
                 "locked": False, "catalogs": ["!!!A"], "owner": "pelinor"}],
        "201": [{"id": 8, "name": "Colourful English", "cover_v2": "cover/book_8.png", "lastModified": stamp,
                 "locked": False, "catalogs": ["!!!B"], "owner": {"username": "pelinor"}}],
        shelf_fixtures.CATALOG: shelf_fixtures.shelf(stamp),
    })
    for book_id, lessons in shelf_fixtures.lesson_lists(stamp, lesson).items():
        write_json(os.path.join(out, "books", book_id + ".json"), lessons)
    write_json(os.path.join(out, "books", "7.json"), {"lastModified": stamp, "list": [
        lesson("c1", "Unit 1 Fruit", 1),
        lesson("c2", "Unit 2 Animals", 2),
        {"id": "g1", "name": "Listening", "lastModified": stamp, "list": [lesson("c3", "Listening 1", 2)]},
        lesson("c6", "Unit 3 Word Cards", 1),
        lesson("c7", "Unit 4 Picture Choice", 1),
        lesson("c8", "Unit 5 Dialogues", 1),
        lesson("c9", "Unit 6 Reading Explained", 1),
        lesson("c10", "Unit 7 Watch and Listen", 1),
        lesson("c11", "Unit 8 Exam Practice", 1),
        lesson("c12", "Unit 9 Cloze", 1),
        lesson("c13", "Unit 10 Read and Answer", 1),
        lesson("c14", "Unit 11 Look, Say and Fill", 1),
        lesson("c15", "Unit 12 Sort and Classify", 1),
        lesson("c16", "Unit 13 Video Dialogues", 1),
        lesson("c17", "Unit 14 Speaking Task", 1),
        lesson("c23", "Unit 20 Read and Listen", 1),
        lesson("c24", "Unit 21 Watch and Answer", 1),
        lesson("c25", "Unit 22 Read and Say", 1),
        lesson("c26", "Unit 23 Choose the Words", 1),
        lesson("c27", "Unit 24 Speak Your Mind", 1),
        lesson("c28", "Unit 25 Farm Friends", 2),
    ]})
    write_json(os.path.join(out, "books", "8.json"), {"lastModified": stamp, "list": [
        lesson("c4", "Colours", 1, cover="cover/book_8.png", student=False),
        # A priced lesson: a student who has not bought it is offered it for coins.
        lesson("c30", "Unit 30 Twenty in a Row", 1, cover="cover/book_8.png", price=30),
        lesson("c5", "Colour Quiz", 1, cover="cover/book_8.png", student=False)]})
    # The sample teacher's own practice books (teacher/teacher.json, kept by hand): one lesson in
    # the first, none yet in the second.
    write_json(os.path.join(out, "books", "21.json"), {"lastModified": stamp, "list": [
        lesson("cl1", "短元音", 1, cover="cover/custom_2.jpg", summary="")]})
    write_json(os.path.join(out, "books", "22.json"), {"lastModified": stamp, "list": []})

    write_json(os.path.join(out, "preference.json"),
               {"fit_grade": "3", "relation_material": "pep", "difficulties": ["1", "2"]})
    # Recommended courses per catalog: "all" is the service's own choice (no class named), the
    # other keys are classes of classes.json. Types are the names the cards show; difficulties
    # run from 0 to 5 stars and may be halves.
    def recommended(cid, name, kind, difficulty, recommend=True):
        return {"id": cid, "name": name, "cover": "cover/book_7.png", "type": kind,
                "difficulty": difficulty, "lastModified": stamp, "locked": False,
                "recommend": recommend}

    write_json(os.path.join(out, "recommend.json"), {
        "101": {
            "all": [recommended("c1", "Unit 1 Fruit", "单词", 1),
                    recommended("c2", "Unit 2 Animals", "单词", 2),
                    recommended("c8", "Unit 5 Dialogues", "对话", 3)],
            "301": [recommended("c6", "Unit 3 Word Cards", "单词", 2.5),
                    recommended("c7", "Unit 4 Picture Choice", "练习", 3),
                    recommended("c9", "Unit 6 Reading Explained", "阅读", 4),
                    recommended("c8", "Unit 5 Dialogues", "", 3)],
            "302": [recommended("c10", "Unit 7 Watch and Listen", "听力", 2)],
        },
        "201": {
            "all": [{"id": "c4", "name": "Colours", "cover": "cover/book_8.png", "type": "单词",
                     "difficulty": 1, "lastModified": stamp, "locked": False, "recommend": False}],
        },
    })

    # --- accounts (sample accounts of the local service only) --------------------------------
    queue = {"event_queue_name": "queues/event", "event_queue_url": "{BASE}/queue",
             "log_queue_name": "queues/log", "log_queue_url": "{BASE}/queue"}

    # Access tokens are not part of an account: the service issues one at each login.
    def user(uid, username, password, role, nickname, **extra):
        u = {"id": uid, "username": username, "password": password, "nickname": nickname,
             "realname": nickname, "email": username + "@example.com", "figure_url": "",
             "user_role": role, "is_star_teacher": False, "is_certified_teacher": role == "teacher",
             "current_login_type": "email", "signup_time": 1451606400, "queue": queue,
             "easemob_username": "u%d" % uid, "easemob_password": "chat-%d" % uid,
             "client_tasks": [], "requirePasswordChange": False}
        u.update(extra)
        return u

    # The student fields of the account answer: a learner some way into the course.
    learner = {"score": 1250, "today_score": 30, "level_title": "英语小达人", "gift": [],
               "goal": {"id": 3, "current_step": 2, "goal_step": 5}, "grade": "3",
               "publication": "PEP", "difficulty": "2", "first_login": 0}
    write_json(os.path.join(out, "users.json"), [
        user(1001, "teacher", "teach123", "teacher", "王老师"),
        user(2001, "student", "learn123", "student", "小明", **learner),
        user(1002, "newteacher", "change123", "teacher", "李老师",
             requirePasswordChange=True),
        user(1003, "kicked", "kicked123", "teacher", "赵老师",
             client_tasks=[{"key": "NEED_RE_LOGIN", "msg": "您的账号在其他设备登录，请重新登录"}]),
        # Its account answer has no nickname, a cut queue and a second task after the re-login.
        user(1002, "relogin", "teach123", "teacher", "", realname="李老师",
             queue={"event_queue_name": "queues/event"},
             client_tasks=[{"key": "NEED_RE_LOGIN", "msg": "您的账号已在服务端更新，请重新登录"},
                           {"key": "OTHER", "msg": ""}]),
        user(2002, "newstudent", "learn123", "student", "小新", score=0,
             today_score=0, level_title="新手", gift=["lesson_convert_score"], grade="1",
             publication="PEP", difficulty="1", first_login=1),
        user(2003, "qqstudent", "learn123", "student", "QQ小红",
             current_login_type="qzone", **learner,
             social_accounts=[{"platform_name": "qzone", "open_id": "qq-openid-bound-2003"}]),
    ])
    write_json(os.path.join(out, "info.json"), {"queue": queue, "switch": {"analytics": "on"}})
    write_json(os.path.join(out, "config.json"), {"interface_version": 1})

    # --- classes, students, statistics (placeholders for later routes) ------------------------
    write_json(os.path.join(out, "classes.json"), [
        {"id": 301, "name": "三年级一班", "count": 2, "image": "", "students": [2001, 2002]},
        {"id": 302, "name": "三年级二班", "count": 1, "image": "", "students": [2003]},
    ])
    write_json(os.path.join(out, "students.json"), [
        {"id": 2001, "username": "student", "nickname": "小明", "real_name": "王小明", "figure_url": ""},
        {"id": 2002, "username": "lily", "nickname": "Lily", "real_name": "李丽", "figure_url": ""},
        {"id": 2003, "username": "tom", "nickname": "Tom", "real_name": "张涛", "figure_url": ""},
    ])
    write_json(os.path.join(out, "class_reports.json"), class_reports.reports())
    write_json(os.path.join(out, "class_statistics.json"), class_statistics.statistics())
    write_json(os.path.join(out, "statistics.json"), {
        "lesson": {"type": ["Unit 1 Fruit", "平均分"],
                   "score": {"Unit 1 Fruit": 86, "平均分": 86}},
        "rank": {"list": [{"userId": 2001, "realName": "王小明", "nickname": "小明", "figureUrl": "", "score": 120},
                          {"userId": 2002, "realName": "李丽", "nickname": "Lily", "figureUrl": "", "score": 95}]},
        "course_date": [{"date": "2024.03.05", "count": 2}],
    })

    # --- asset server: the versioned updatable files -----------------------------------------
    assets = os.path.join(out, "assets", "res")
    files = {
        # The upload policy the storage route accepts for avatars and certificates: any key, one
        # byte to 10 MB, until 2100 (the route checks it and the form's signature of it).
        "config/avatars.json": json.dumps({"service": "oss", "oss": {
            "bucket": "pelinor-local",
            "policy": base64.b64encode(json.dumps(
                {"expiration": "2100-01-01T00:00:00.000Z",
                 "conditions": [{"bucket": "pelinor-local"}, ["starts-with", "$key", ""],
                                ["content-length-range", 1, 10485760]]},
                separators=(",", ":")).encode()).decode(),
            "region": "oss-local.pelinor.invalid"},
            "thumbnail": {"figure_magic": "@!thumb"}}, ensure_ascii=False),
        "config/kf.json": json.dumps({"phone": "400-000-0000"}),
        # The update carries the edition list the app ships with.
        "preference/book_edition.json": open(os.path.join(
            os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "updatable",
            "preference", "book_edition.json"), encoding="utf-8").read(),
        "catalog/catalog.json": json.dumps({"third": ["B", "A"]}),
        # The pictures of course types on a recommended course's cover (others show "词汇"'s).
        "tag/detail/course_type_image.json": json.dumps(
            [{"type": "词汇", "name": "recommend_course_cihui"},
             {"type": "对话", "name": "recommend_course_duihua.png"}], ensure_ascii=False),
        "excludes.txt": "video/\ncover/\n",
        "video/intro.txt": "a large file that the client fetches in the background\n",
    }
    binary = {
        "cover/book_7.png": cover_picture((200, 80, 60), "Fun English 1"),
        "cover/book_8.png": cover_picture((60, 120, 200), "Colourful English"),
    }
    binary.update(shelf_fixtures.cover_files(cover_picture))
    binary.update(catalog_assets.binary_files(png_bytes))
    covers = practice_covers.binary_files(png_bytes)
    covers.update(dialogue_pages.actor_files(png_bytes))
    covers.update(video_dialogue_pages.default_avatar_files(png_bytes))
    covers.update(speaking_pages.title_picture_files(png_bytes))
    binary.update(covers)
    binary.update(class_reports.avatar_files(png_bytes))
    # The app ships the same covers in its bundle, so the practice-book screen shows them before
    # any cover download (the resource update leaves "cover/" to the shelf's own downloads).
    # The speakers' pictures of the dialogue pages ship there too (the update refreshes them).
    bundle_covers = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "updatable"))
    for sub, data in list(covers.items()) + list(class_reports.bundle_files(png_bytes).items()):
        path = os.path.join(bundle_covers, sub)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    listing = []
    for sub, text in files.items():
        binary[sub] = text.encode("utf-8")
    for sub in sorted(binary):
        path = os.path.join(assets, sub)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(binary[sub])
        listing.append({"file": sub, "md5": hashlib.md5(binary[sub]).hexdigest()})
    with open(os.path.join(assets, "res.version"), "w", encoding="utf-8") as f:
        f.write("2024.03.01")
    write_json(os.path.join(assets, "res.json"), {"files": listing})

    total = 0
    for folder, _, names in os.walk(out):
        total += sum(os.path.getsize(os.path.join(folder, n)) for n in names)
    print("content written to %s: %d bytes" % (out, total))


if __name__ == "__main__":
    main()
