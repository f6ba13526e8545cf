"""The student's study part ("courses") of a lesson written for the teacher.

A lesson written for the teacher holds its pages under "exercises", as the teacher's course data
does; the local service hands a student such a lesson with those pages as its study part. Most
teacher pages are course pages (type 0 and a subtype) that the student edition does not draw, so
each such lesson also carries a study part of its own, made here: every page that has a student
kind becomes a page of that kind with the same content, the others are left out of it.

  type 0, subtype 1-6 and 14   the exercise page of that type (the student reads "question" for a
                               sentence or question, "requirement" for look-and-say, "voice" and
                               "word" for the sound and word of a dictation)
  type 0, subtype 100          word pages: a word study page (500) for each of the card's words,
                               which reads the word's keys at its top level
  type 0, subtype 11           dialogues: "content_scene" as it is, "content_scene_video" as a
                               filmed dialogue (type 11) when it has lines
  type 0, subtype 112          the question-and-answer pictures as a dialogue over the picture
  type 0, subtype 114          the cloze as a cloze test ("jumbled_sentence")
  text and talk pages          an article page: the title and text, the grammar points,
                               the speaking prompts, keywords and model sentences, with the
                               page's picture; one with a video is watched (501), one with a
                               sound heard (502), one with neither read (503)
  type 0, subtype 7            the story to put in order, as an article in its order
  exercise pages (types 1-6, 11, 14) and student kinds   as they are;
  type 9                       as it is when it has a kind ("type_string"); the teacher's
                               listening records without one (a sound, a video, a reading
                               explanation) as an article of their text with their sound or video
  classifying, exam items and kinds no edition knows   left out

make_content.py calls study_part() for each teacher lesson and puts what it returns under
"courses".
"""

import copy
import re

EXERCISE_SUBTYPES = (1, 2, 3, 4, 5, 6, 14)
TEXT_SUBTYPES = (0, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 200, 201)


def _clean(text):
    """A teacher text without its footnotes ("[^1]" marks and "[^1]: ..." lines) and line tags."""
    lines = [line for line in text.replace("<br/>", " ").split("\n")
             if not re.match(r"\s*\[\^\d+\]:", line)]
    return re.sub(r"\[\^\d+\]", "", "\n".join(lines))


def _lines(*parts):
    return "\n".join(_clean(p) for p in parts if isinstance(p, str) and p.strip())


def _article(page, text):
    """An article page: watched (501) with the page's video, heard (502) with its sound (over its
    picture when it has one), else read (503) beside its picture. Only the first two kinds have a
    player: a read article shows no media but its picture."""
    out = {"type": 503, "checksum": page["checksum"] + "-student"}
    if text:
        out["text"] = text
    for key in ("image", "video"):
        if isinstance(page.get(key), str) and page[key] and page[key] != "notebook":
            out[key] = page[key]
    if isinstance(page.get("audio"), str) and page["audio"]:
        out["voice"] = page["audio"]
    if "video" in out:
        out["type"] = 501
    elif "voice" in out:
        out["type"] = 502
    return out


def _article_text(page):
    """The words a text or talk page shows, in its order."""
    points = [p.get("english", "") for p in page.get("list", []) if isinstance(p, dict)]
    sentences = page.get("simpleSentence", [])
    pointlist = ["- " + p for p in page.get("pointlist", [])]
    return _lines(page.get("title"), page.get("topic"), page.get("question"),
                  page.get("introduction"), page.get("new_text") or page.get("text"),
                  page.get("detail"), page.get("explanation"), page.get("keyword"),
                  *pointlist, *sentences, *points)


def word_study(checksum, entry):
    """The student's word study page (500) of one word entry of a word card."""
    out = {"type": 500, "checksum": checksum}
    for key in ("word", "image", "english", "chinese", "definition", "phonetic", "sentenceVoice"):
        if entry.get(key):
            out[key] = entry[key]
    out["wordVoice"] = entry.get("wordVoice") or entry.get("voice", "")
    return out


def _exercise(page, kind):
    out = copy.deepcopy(page)
    out.pop("subtype", None)
    out["type"] = kind
    out["checksum"] = page["checksum"] + "-student"
    if kind == 2 and "voice" not in out and out.get("audio"):
        out["voice"] = out["audio"]
    if kind == 3 and "question" not in out and out.get("text"):
        out["question"] = out.pop("text")
    if kind == 6:
        if "voice" not in out and out.get("audio"):
            out["voice"] = out["audio"]
        if "word" not in out and out.get("right"):
            out["word"] = out["right"][0]
    return out


def student_page(page):
    """The student's form of a teacher page, or None when the student edition has none."""
    kind = page.get("type")
    if isinstance(kind, str) or kind in (1, 2, 3, 4, 5, 6, 11, 14, 200, 500, 501, 502, 503, 504):
        return copy.deepcopy(page)
    if kind == 9:
        if page.get("type_string"):
            return copy.deepcopy(page)
        # A record of the teacher's listening tab without a kind (its sound, its video or its
        # reading explanation): its text as an article with its sound or video.
        text = _lines(page.get("text"), *page.get("texts", []))
        return _article(page, text) if text or page.get("audio") or page.get("video") else None
    if kind != 0:
        return None
    sub = page.get("subtype", 0)
    if sub in EXERCISE_SUBTYPES:
        return _exercise(page, sub)
    if sub == 100:
        words = page.get("list") or page.get("SingleWordInfo", {}).get("list")
        if not words:
            return None
        return [word_study("%s-student-%d" % (page["checksum"], n + 1), w)
                for n, w in enumerate(words)]
    if sub == 11:
        if page.get("type_string") == "content_scene":
            return copy.deepcopy(page)
        if page.get("type_string") == "content_scene_video" and page.get("list"):
            out = copy.deepcopy(page)
            out.pop("subtype", None)
            out["type"] = 11
            out["checksum"] = page["checksum"] + "-student"
            return out
        return None
    if sub == 7:
        story = list(page.get("sentences", [])) or list(page.get("right", []))
        text = _lines(page.get("question"), page.get("fixedSentence"), *story)
        return _article(page, text) if text else None
    if sub == 112:
        lines = []
        background = None
        for pair in page.get("list", []):
            background = background or pair.get("image")
            lines.append({"actor": "A", "script": pair.get("actorAText", ""),
                          "audio": pair.get("actorAVoice", "")})
            lines.append({"actor": "B", "script": pair.get("actorBText", ""),
                          "audio": pair.get("actorBVoice", "")})
        out = {"type": 0, "subtype": 11, "type_string": "content_scene",
               "checksum": page["checksum"] + "-student", "list": lines}
        if background:
            out["background"] = background
        return out
    if sub == 114:
        questions = [q for q in page.get("questions", []) if q.get("wrong")]
        if not questions or len(questions) != len(page.get("questions", [])):
            return None
        return {"type": "jumbled_sentence", "checksum": page["checksum"] + "-student",
                "id": page["checksum"] + "-student", "text": page.get("text", ""),
                "questions": copy.deepcopy(questions)}
    if sub in TEXT_SUBTYPES:
        text = _article_text(page)
        return _article(page, text) if text else None
    return None


def study_part(pages):
    """The study part of a teacher lesson: the student form of each page that has one."""
    part = []
    for page in pages:
        made = student_page(page)
        if isinstance(made, list):
            part += made
        elif made is not None:
            part.append(made)
    return part
