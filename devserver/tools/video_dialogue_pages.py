"""Lesson c16 "Unit 13 Video Dialogues" of book 7: the teacher's video dialogue pages
(type 0, subtype 11, "type_string" "content_scene_video"), both with the sample video.

  c16-pair    two lines: the pair layout under the video. Tom has a downloaded picture named in
              "actors"; Amy has none there, so her line shows the updatable "actor/default_1.png".
              The first line has a note, so "Tips" comes with the script.
  c16-script  three lines: the script table beside the video. Tom and Amy have downloaded
              pictures; Ben has none and shows "actor/default_0.png". Two lines have notes; one
              line has a null translation.

The default avatars "actor/default_0.png" and "actor/default_1.png" are updatable files:
make_content.py adds them to the asset server's listing and to the app bundle's
assets/updatable/actor, beside the dialogue speakers' pictures.

The lesson has no exam items; exams/c16.json is empty.
"""

import tempfile

import dialogue_pages

# name: (face colour, shirt colour, hair colour)
DOWNLOADED_FACES = {
    "Tom": ((240, 200, 160), (40, 140, 90), (120, 70, 30)),
    "Amy": ((250, 215, 185), (150, 90, 200), (50, 35, 25)),
}
DEFAULT_FACES = {
    "default_0": ((235, 205, 175), (230, 150, 40), (70, 50, 40)),
    "default_1": ((245, 210, 180), (60, 170, 200), (30, 30, 30)),
}


def default_avatar_files(png_bytes):
    """The updatable default avatars "actor/default_0.png" and "actor/default_1.png"."""
    return {"actor/%s.png" % name: dialogue_pages.actor_picture(png_bytes, *colours)
            for name, colours in DEFAULT_FACES.items()}


def course(res, png_bytes, speak, video):
    """The course document of c16; the avatars and the lines' sounds are added to `res`;
    `video` is the sample video's id."""
    faces = {name: res.add(dialogue_pages.actor_picture(png_bytes, *colours), "png")
             for name, colours in DOWNLOADED_FACES.items()}

    with tempfile.TemporaryDirectory() as work:
        def line(actor, script, translation, note=None):
            entry = {"actor": actor, "script": script, "audio": res.add(speak(script, work), ""),
                     "translation": translation}
            if note is not None:
                entry["note_text"] = note
            return entry

        pair = [
            line("Tom", "Where is the library?", "图书馆在哪里？",
                 note="Where is ...? 用来询问某物或某地在哪里。"),
            line("Amy", "It is next to the park.", "在公园旁边。"),
        ]
        script = [
            line("Tom", "What are you doing, Ben?", "本，你在做什么？"),
            line("Ben", "I am making a kite.", "我在做风筝。",
                 note="make a kite 做风筝；be doing 表示正在做某事。"),
            line("Amy", "Can I help you?", None,
                 note="Can I help you? 用来主动提出帮助。"),
        ]
    pages = [
        {"type": 0, "subtype": 11, "type_string": "content_scene_video", "checksum": "c16-pair",
         "video": video, "actors": {"Tom": faces["Tom"]}, "list": pair},
        {"type": 0, "subtype": 11, "type_string": "content_scene_video",
         "checksum": "c16-script", "video": video,
         "actors": {"Tom": faces["Tom"], "Amy": faces["Amy"]}, "list": script},
    ]
    return {"id": "c16", "name": "Unit 13 Video Dialogues", "size": 0, "types": [0],
            "exercises": pages}
