"""The bookshelf of catalogue 301, made for the shelf's edge cases rather than for reading:

- third-level catalogue names "!!!A" and "!!!B", and "!!!!X", which is no shelf group (a book
  only in "!!!!X" falls into the default group);
- the same book id as the number 7 and as the text "7";
- titles "Unit 2" and "Unit 10" in one group (a numeric sort puts 2 first);
- a locked book.

Catalogue 301 is not in catalogs.json, so the catalogue page and the sample-content checks never
see it; shelf tests ask for it by id. The practice books of the same catalogue (the teacher's own,
served by the book-making routes) live in teacher/teacher.json: one of them has the id 9 of a
book here, one belongs to "Teacher" (the sample teacher in another case), one is locked.
make_content.py writes these into books.json and books/<id>.json.
"""

CATALOG = "301"


def _book(book_id, name, catalogs, stamp, **extra):
    record = {"id": book_id, "name": name, "cover_v2": "cover/book_7.png", "lastModified": stamp,
              "locked": False, "catalogs": catalogs, "owner": "pelinor"}
    record.update(extra)
    return record


def shelf(stamp):
    return [
        _book(7, "Unit 10", ["!!!A"], stamp),
        _book("7", "Unit 2", ["!!!A"], stamp),
        _book(9, "Reading B", ["!!!B", "!!!!X"], stamp, cover_v2="cover/book_8.png"),
        _book(10, "Only X", ["!!!!X"], stamp),
        _book(11, "Locked Book", ["!!!B"], stamp, locked=True),
    ]


def lesson_lists(stamp, lesson):
    """books/<id>.json of the shelf's books that have no list yet (7 has the sample one)."""
    return {
        "9": {"lastModified": stamp, "list": [lesson("c4", "Colours", 1, cover="cover/book_8.png")]},
        "10": {"lastModified": stamp, "list": [lesson("c1", "Unit 1 Fruit", 1)]},
        "11": {"lastModified": stamp, "list": [lesson("c2", "Unit 2 Animals", 2)]},
    }
