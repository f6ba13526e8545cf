"""The teacher's statistics of the sample classes over six weeks of term.

  class_statistics.json  "classes": per class id
                           "dates"            lesson days, newest first (GET .../lesson/date, paged)
                           "recommend_dates"  days with courses sent to the class (paged)
                           "days"             per lesson day its lessons ("course_history" rows)
                           "recommend_days"   per sent day its courses
                           "books", "book_lessons"  the books the class studied and their lessons
                           "rank"             the score ranking, best first
                         "students": per student id
                           "dates", "days"    the student's own study days and lessons
                           "scores"           per lesson the item scores ("type", "score")

Class 301 has a lesson every school day, more days than one page holds; class 302 three a week.
"""

import datetime

LESSONS = [
    ("c1", "Unit 1 Fruit", "b1"), ("c2", "Unit 2 Animals", "b1"), ("c3", "Unit 3 Colours", "b1"),
    ("c4", "Unit 4 My Family", "b1"), ("c5", "Unit 5 At School", "b2"),
    ("c6", "Unit 6 Weather and the Four Seasons of the Year", "b2"),
    ("c7", "Unit 7 Food", "b2"), ("c8", "Unit 8 Sports Day", "b2"),
]
BOOKS = [{"id": "b1", "name": "三年级下册"}, {"id": "b2", "name": "自然拼读"}]
MEMBERS = {
    "301": [(2001, "王小明", "小明"), (2002, "李丽", "Lily"), (2004, "陈静", "Jing"),
            (2005, "刘洋", "Yang"), (2006, "赵磊", "Leo"), (2007, "周婷", "Tina"),
            (2008, "吴昊", "Hao"), (2009, "孙悦", "Joy")],
    "302": [(2003, "张涛", "Tom"), (2010, "郑爽", "Sunny"), (2011, "何佳", "Jia")],
}
ITEMS = ["单词闯关", "课堂跟读", "听力练习", "课后测试"]
FIRST_DAY = datetime.date(2024, 2, 19)  # a Monday
WEEKS = 6


def day_text(d):
    return "%d.%02d.%02d" % (d.year, d.month, d.day)


def school_days(weekdays):
    days = []
    for n in range(WEEKS * 7):
        d = FIRST_DAY + datetime.timedelta(days=n)
        if d.weekday() in weekdays:
            days.append(d)
    return list(reversed(days))


def score_of(uid, lesson_index, item_index):
    return 40 + (uid * 7 + lesson_index * 13 + item_index * 29) % 61


def course_row(lesson, members, day_index, class_id):
    lesson_id, name, _ = lesson
    took = [m for i, m in enumerate(members) if (i + day_index) % 5 != 4]
    finished = [m for i, m in enumerate(took) if (i + day_index) % 3 != 2]
    return {"course_id": lesson_id, "course_name": name, "user_count": len(finished),
            "user_has_lesson": [{"id": uid, "real_name": real} for uid, real, _ in took],
            "group_id": int(class_id)}


def class_days(class_id, days, per_day):
    members = MEMBERS[class_id]
    dates, rows = [], {}
    for i, d in enumerate(days):
        lessons = [LESSONS[(i + k) % len(LESSONS)] for k in range(1 + (i % per_day))]
        rows[day_text(d)] = [course_row(l, members, i, class_id) for l in lessons]
        dates.append({"date": day_text(d), "count": len(lessons)})
    return dates, rows


def classes():
    out = {}
    for class_id, weekdays, per_day in (("301", (0, 1, 2, 3, 4), 3), ("302", (0, 2, 4), 2)):
        members = MEMBERS[class_id]
        dates, days = class_days(class_id, school_days(weekdays), per_day)
        sent_dates, sent_days = class_days(class_id, school_days((1, 3)), 2)
        book_lessons = {}
        for i, lesson in enumerate(LESSONS):
            book_lessons.setdefault(lesson[2], []).append(course_row(lesson, members, i, class_id))
        totals = [(sum(score_of(uid, i, k) for i in range(len(LESSONS)) for k in range(len(ITEMS)))
                   // 10, uid, real, nick) for uid, real, nick in members]
        totals.sort(key=lambda t: -t[0])
        rank = [{"userId": uid, "realName": real, "nickname": nick,
                 "figureUrl": "{BASE}/assets/res/figure/%d.png" % uid, "score": total}
                for total, uid, real, nick in totals]
        out[class_id] = {"dates": dates, "days": days, "recommend_dates": sent_dates,
                         "recommend_days": sent_days, "books": BOOKS,
                         "book_lessons": book_lessons, "rank": rank}
    return out


def students(class_data):
    out = {}
    for class_id, members in MEMBERS.items():
        for uid, real, _ in members:
            dates, days, scores = [], {}, {}
            for date, rows in class_data[class_id]["days"].items():
                mine = [r for r in rows if any(s["id"] == uid for s in r["user_has_lesson"])]
                if not mine:
                    continue
                dates.append({"date": date, "count": len(mine)})
                days[date] = [{"courseId": r["course_id"], "courseName": r["course_name"],
                               "user_count": r["user_count"], "user_has_lesson": []}
                              for r in mine]
            for i, (lesson_id, _, _) in enumerate(LESSONS):
                items = ITEMS[: 2 + (uid + i) % 3]
                score = {name: score_of(uid, i, k) for k, name in enumerate(items)}
                score["平均分"] = sum(score.values()) // len(score)
                scores[lesson_id] = {"type": ["平均分"] + items, "score": score,
                                     "real_name": real}
            out[str(uid)] = {"dates": dates, "days": days, "scores": scores,
                             "achievement": achievement(uid, len(dates)),
                             "word_master": word_master(uid, len(dates))}
    return out


LEVELS = ["Lv.1 新手", "Lv.2 学徒", "Lv.3 小学者", "Lv.4 达人"]
WORD_LISTS = [("小学", 820), ("初中", 1600), ("高中", 3500), ("托福", 8000)]


def word_master(uid, days):
    """The words a student has mastered per fixed word list (GET .../statistic/word/master)."""
    learned = [min(total, (days * (37 + uid % 11)) // (1 + 3 * i))
               for i, (_, total) in enumerate(WORD_LISTS)]
    catalogs = [{"catalog": name, "total": total, "learned": n}
                for (name, total), n in zip(WORD_LISTS, learned)]
    return {"total": sum(learned) + uid % 40, "catalogs": catalogs}


def achievement(uid, days):
    """A student's achievement figures (GET {event}/statistic/achievement); every other student
    has a study goal, counted in steps."""
    figures = {"level_name": LEVELS[uid % len(LEVELS)],
               "record_time": "%d分钟" % (days * 4 + uid % 9),
               "listening_time": "%d分钟" % (days * 6 + uid % 13),
               "use_time": "%d小时%d分钟" % (days // 2, (uid * 7) % 60),
               "gold": 30 + (uid * 13) % 170,
               "word_count": word_master(uid, days)["total"],
               "read_word_count": days * 45 + uid % 50,
               "phrase_count": days * 3 + uid % 7,
               "completed": days,
               "gem": 5 + (uid * 3) % 40,
               "score": 200 + (uid * 37) % 900}
    if uid % 2 == 1:
        figures["goal"] = {"current_step": days * 5 + uid % 10, "goal_step": 600,
                           "id": "g%d" % (1 + uid % 3)}
    return figures


def statistics():
    class_data = classes()
    return {"classes": class_data, "students": students(class_data)}
