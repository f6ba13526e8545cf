#pragma once
// DialogueActorInfo: the model of one line of a dialogue page. The dialogue manager fills it from
// one entry of the page's "list" ("actor", "script", "audio", "segments", "translation",
// "note_text") and hands it to the line's DialogueActor; the video dialogue script reads the same
// model for its rows (`avatar`, `notesFont`). A plain record: every field is read and written
// directly.

#include <cstdint>
#include <memory>
#include <string>

#include "base/Value.h"
#include "gfx/Color.h"
#include "gfx/Font.h"

class DialogueActorInfo : public base::Object {
  public:
    static std::shared_ptr<DialogueActorInfo> create() {
        return std::make_shared<DialogueActorInfo>();
    }

    std::string actorName;      // the speaker's name ("actor")
    std::string audioId;        // resource id of the whole line's sound ("audio")
    base::Value scriptArray;    // the segments ("segments"): dictionaries {"segment", "audio"}
    std::string script;         // the line's text ("script")
    std::string notes;          // the line's note ("note_text")
    std::string translation;    // the line's translation ("translation")
    std::int32_t showType = 0;  // 1: right side, right-aligned; 0: left side, left-aligned
    gfx::Font font;             // the line's text
    gfx::Font bigFont;          // a segment while the line is revealed segment by segment
    gfx::Font notesFont;        // the translation in the video dialogue script
    gfx::Color textColor = gfx::Color::black();
    std::string avatar;  // avatar image name (video dialogue script)

    // The segments as a list (empty when "segments" was absent or not an array).
    std::size_t segmentCount() const;
};
