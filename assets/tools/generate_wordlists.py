#!/usr/bin/env python3
"""Writes the two reference databases of the student store into assets/ from the word lists of
assets/wordlists/:

  wordlist.db       one table per school level, each with a case-insensitive column "word":
                    PrimarySchoolWords, JuniorHighSchoolWords, SeniorHighSchoolWords, TOEFLWords;
                    stamped with user_version 1 (a copy below 1 is replaced in the user's folder).
  wordlistLevel.db  WordLevel (word, level): every listed word once, with the code of the
                    earliest list that holds it (1 primary, 2 junior high, 3 senior high, 4 TOEFL).

A list file holds one word a line; "#" starts a comment and blank lines are skipped. Words keep
their spelling (apostrophes included) and are compared without regard to case.

The output is committed; the build runs this script whenever a list or the script changes, and a
database is rewritten only when its contents differ, so a rerun leaves the files alone.
Run from anywhere: python3 assets/tools/generate_wordlists.py [output folder]
"""
import os
import sqlite3
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.dirname(HERE)
LISTS = os.path.join(ASSETS, "wordlists")

# Level code, list file, table: in the order of the codes.
LEVELS = [
    (1, "primary.txt", "PrimarySchoolWords"),
    (2, "juniorHigh.txt", "JuniorHighSchoolWords"),
    (3, "seniorHigh.txt", "SeniorHighSchoolWords"),
    (4, "toefl.txt", "TOEFLWords"),
]
WORDLIST_VERSION = 1


def read_list(name):
    words, seen = [], set()
    with open(os.path.join(LISTS, name), encoding="utf-8") as f:
        for raw in f:
            word = raw.split("#", 1)[0].strip()
            if word and word.lower() not in seen:
                seen.add(word.lower())
                words.append(word)
    return words


def build_wordlist(path, lists):
    db = sqlite3.connect(path)
    with db:
        for _, _, table in LEVELS:
            db.execute(f"CREATE TABLE {table} (id integer primary key autoincrement, "
                       "word TEXT COLLATE NOCASE)")
            db.execute(f"CREATE INDEX {table}_word_index ON {table} (word COLLATE NOCASE)")
            db.executemany(f"INSERT INTO {table} (word) VALUES (?)",
                           [(w,) for w in lists[table]])
    db.execute(f"pragma user_version = {WORDLIST_VERSION}")
    db.execute("VACUUM")
    db.close()


def build_wordlist_level(path, lists):
    levels = {}
    for code, _, table in LEVELS:
        for word in lists[table]:
            levels.setdefault(word.lower(), (word, code))
    db = sqlite3.connect(path)
    with db:
        db.execute("CREATE TABLE WordLevel (word TEXT COLLATE NOCASE primary key, level integer)")
        db.executemany("INSERT INTO WordLevel (word, level) VALUES (?, ?)",
                       sorted(levels.values(), key=lambda item: item[0].lower()))
    db.execute("VACUUM")
    db.close()


def contents(path):
    """The schema, rows and version of a database, or None when it is missing or unreadable."""
    if not os.path.exists(path):
        return None
    try:
        db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
        dump = list(db.iterdump())
        dump.append(db.execute("pragma user_version").fetchone()[0])
        db.close()
        return dump
    except sqlite3.Error:
        return None


def write_if_changed(target, build, lists):
    folder = os.path.dirname(target)
    fd, scratch = tempfile.mkstemp(suffix=".db", dir=folder)
    os.close(fd)
    os.remove(scratch)
    try:
        build(scratch, lists)
        if contents(scratch) == contents(target):
            return False
        os.replace(scratch, target)
        return True
    finally:
        if os.path.exists(scratch):
            os.remove(scratch)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else ASSETS
    os.makedirs(out, exist_ok=True)
    lists = {table: read_list(name) for _, name, table in LEVELS}
    for name, build in (("wordlist.db", build_wordlist),
                        ("wordlistLevel.db", build_wordlist_level)):
        changed = write_if_changed(os.path.join(out, name), build, lists)
        print(f"{'wrote' if changed else 'kept'} {name}")


if __name__ == "__main__":
    main()
