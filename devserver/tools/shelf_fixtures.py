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


# Each book's cover carries its own title: name -> the cover's colour.
_COVERS = {
    "Unit 10": (200, 80, 60),
    "Unit 2": (90, 150, 70),
    "Reading B": (60, 120, 200),
    "Only X": (150, 90, 170),
    "Locked Book": (120, 120, 120),
}


def _cover_path(name):
    return "cover/shelf_" + name.lower().replace(" ", "_") + ".png"


def _book(book_id, name, catalogs, stamp, **extra):
    record = {"id": book_id, "name": name, "cover_v2": _cover_path(name), "lastModified": stamp,
              "locked": False, "catalogs": catalogs, "owner": "pelinor"}
    record.update(extra)
    return record


def shelf(stamp):
    return [
        _book(7, "Unit 10", ["!!!A"], stamp),
        _book("7", "Unit 2", ["!!!A"], stamp),
        _book(9, "Reading B", ["!!!B", "!!!!X"], stamp),
        _book(10, "Only X", ["!!!!X"], stamp),
        _book(11, "Locked Book", ["!!!B"], stamp, locked=True),
    ]


def cover_files(cover_picture):
    """The shelf's covers (updatable resources), each printed with its book's title."""
    return {_cover_path(name): cover_picture(colour, name) for name, colour in _COVERS.items()}


def lesson_lists(stamp, lesson):
    """books/<id>.json of the shelf's books that have no list yet (7 has the sample one)."""
    return {
        "9": {"lastModified": stamp, "list": [lesson("c4", "Colours", 1, cover="cover/book_8.png")]},
        "10": {"lastModified": stamp, "list": [lesson("c1", "Unit 1 Fruit", 1)]},
        "11": {"lastModified": stamp, "list": [lesson("c2", "Unit 2 Animals", 2)]},
    }
