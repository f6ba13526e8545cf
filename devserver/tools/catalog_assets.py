"""The catalog page's updatable files: the teacher and student layout files and the default
catalog covers they name. make_content.py adds them to the asset server's listing.

catalog/layout.plist (teacher): "iPad" and "iPhone" each offer a three-tile and a four-tile
layout; catalog/layout_student.plist: the same under "Common". The sample catalog list has two
catalogs, so the client falls back to its row layout unless a test serves three or four (ids 101,
201, 301, 401: CatalogInfoMap keys are the first three characters of an id).
"""
import plistlib

# (map key, CatalogName in the map, CatalogName in the tiles, summary, quiz, cover file, colour)
CATALOGS = [
    ("101", "PRIMARY", "Primary", "小学英语同步课程", True, "primary.png", (214, 96, 64)),
    ("201", "MIDDLE", "Middle", "初中英语同步课程", True, "middle.png", (52, 120, 190)),
    ("301", "HIGH", "High", "高中英语同步课程", False, "high.png", (64, 150, 100)),
    ("401", "READING", "Reading", "分级阅读", False, "reading.png", (140, 92, 170)),
]

COVER_FOLDER = "catalog/covers"

# Layouts in grid units: (TotalWidth, TotalHeight, [(x, y, width, height)] in catalog order).
TABLET = [
    (4, 2, [(0, 0, 2, 2), (2, 0, 2, 1), (2, 1, 2, 1)]),
    (2, 2, [(0, 0, 1, 1), (1, 0, 1, 1), (0, 1, 1, 1), (1, 1, 1, 1)]),
]
PHONE = [
    (2, 2, [(0, 0, 2, 1), (0, 1, 1, 1), (1, 1, 1, 1)]),
    (2, 4, [(0, 0, 2, 1), (0, 1, 2, 1), (0, 2, 2, 1), (0, 3, 2, 1)]),
]


def layout_list(layouts):
    result = []
    for total_w, total_h, frames in layouts:
        tiles = []
        for (key, _, tile_name, _, _, cover, _), (x, y, w, h) in zip(CATALOGS, frames):
            # The tile's own cover is a fallback the map entry overrides.
            tiles.append({"CatalogName": tile_name, "x": x, "y": y, "width": w, "height": h,
                          "DefaultCover": "tile_" + cover})
        result.append({"TotalWidth": total_w, "TotalHeight": total_h, "TileList": tiles})
    return result


def catalog_info_map():
    return {key: {"CatalogName": map_name, "Summary": summary, "HasQuiz": quiz,
                  "DefaultCover": cover}
            for key, map_name, _, summary, quiz, cover, _ in CATALOGS}


def plist_files():
    teacher = {"DefaultCoverPath": COVER_FOLDER,
               "iPad": {"LayoutList": layout_list(TABLET)},
               "iPhone": {"LayoutList": layout_list(PHONE)},
               "CatalogInfoMap": catalog_info_map()}
    student = {"DefaultCoverPath": COVER_FOLDER,
               "Common": {"LayoutList": layout_list(PHONE)},
               "CatalogInfoMap": catalog_info_map()}
    dump = lambda value: plistlib.dumps(value, fmt=plistlib.FMT_XML, sort_keys=True)
    return {"catalog/layout.plist": dump(teacher), "catalog/layout_student.plist": dump(student)}


def catalog_cover(png_bytes, colour, width=480, height=300):
    """A landscape picture: the catalog colour darkening to the right, with light hills."""
    r, g, b = colour

    def pixel(x, y):
        shade = 1.0 - 0.35 * x / width
        hill = height * 0.7 - 40 * ((x / width * 6.28) % 3.14 > 1.57)
        if y > hill + 20 * abs(((x % 160) - 80) / 80.0):
            shade *= 0.75
        return (int(r * shade), int(g * shade), int(b * shade))
    return png_bytes(width, height, pixel)


def binary_files(png_bytes):
    files = plist_files()
    for _, _, _, _, _, cover, colour in CATALOGS:
        files[COVER_FOLDER + "/" + cover] = catalog_cover(png_bytes, colour)
    return files
