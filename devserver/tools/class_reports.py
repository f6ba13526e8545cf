"""Lesson reports of the sample classes, as the course cover shows them.

  class_reports.json  per class id: "report" (GET /report/group/<class>/lesson/<lesson>: the
                      statistic names in "type" and per name the students' rows) and "learning"
                      (GET /event/statistic/lesson: the taught items, the speech rows under the name
                      in "title"/"record"). The same for every lesson of the class.
  figure/<id>.png     the students' avatars on the asset server; rows carry their address.
  config/statistics.json  (bundle updatable file) colour and kind of each statistic name.
  figure/default.png  (bundle updatable file) the avatar of a student without one.

Class 301 has rows of every kind: full and short bars, a score whose number does not fit its
bar, an unfinished student and speech rows with their share understood. Class 302 has a plain
report only.
"""

import json

from dialogue_pages import actor_picture

STATISTICS = {
    "单词闯关": {"color": "#60B336", "template": "Plain"},
    "课堂跟读": {"color": "#F5A623", "template": "Speech"},
    "听力练习": {"color": "#E86A92", "template": "Listen"},
    "课后测试": {"color": "#3D8FE0", "template": "Exam"},
    "本课词句": {"color": "#8E6BD6", "template": "WordsRecord"},
}

AVATARS = {
    # student id: (face, shirt, hair)
    2001: ((240, 200, 160), (60, 160, 90), (60, 40, 20)),
    2002: ((250, 214, 186), (230, 120, 40), (30, 20, 15)),
    2003: ((236, 196, 156), (70, 90, 200), (100, 70, 40)),
}


def figure(uid):
    return "{BASE}/assets/res/figure/%d.png" % uid


def row(uid, name, score, **extra):
    r = {"user_id": uid, "user_name": name, "score": score, "figure_url": figure(uid)}
    r.update(extra)
    return r


def reports():
    return {
        "301": {
            "report": {
                "type": ["单词闯关", "听力练习", "课后测试"],
                "单词闯关": [row(2002, "李丽", 78), row(2001, "王小明", 92)],
                "听力练习": [row(2001, "王小明", 85),
                             row(2002, "李丽", 0, finish_type="unfinish")],
                "课后测试": [row(2001, "王小明", 100), row(2002, "李丽", 6)],
            },
            "learning": {
                "learning": [{"word": "apple", "phrase": "I like apples."},
                             {"word": "banana", "phrase": "Bananas are yellow."},
                             {"word": "orange", "phrase": "This is an orange."}],
                "record": [row(2001, "王小明", 88, standard=92),
                           row(2002, "李丽", 64, standard=75)],
                "title": {"record": "课堂跟读"},
            },
        },
        "302": {
            "report": {"type": ["单词闯关"], "单词闯关": [row(2003, "张涛", 70)]},
            "learning": {"learning": [{"word": "red", "phrase": "The bus is red."}]},
        },
    }


def statistics_config():
    return json.dumps(STATISTICS, ensure_ascii=False, indent=1) + "\n"


def avatar_files(png_bytes):
    """The asset server's "figure/<id>.png" avatars."""
    return {"figure/%d.png" % uid: actor_picture(png_bytes, *colours, size=120)
            for uid, colours in AVATARS.items()}


def bundle_files(png_bytes):
    """Updatable files the app ships in its bundle, by their path under the updatable root."""
    return {
        "config/statistics.json": statistics_config().encode("utf-8"),
        "figure/default.png": actor_picture(png_bytes, (214, 214, 214), (170, 170, 170),
                                            (150, 150, 150), size=120),
    }
