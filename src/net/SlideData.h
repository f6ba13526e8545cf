#pragma once
// SlideData: one slide of the download screen's slide show: a picture, an English sentence and
// its spoken voice. Slides from course material name their picture and voice by resource id;
// the built-in slides name bundle files instead. A plain record; made empty and filled by its
// caller.

#include <cstdint>
#include <optional>
#include <string>

class SlideData {
  public:
    // Where a slide came from.
    static constexpr std::int64_t kSourceWrongNote = 0;  // the wrong-answer notes (and built-ins)
    static constexpr std::int64_t kSourceCourse = 1;     // a cached course

    std::optional<std::string> imageId;  // resource id of the picture, or a bundle picture name
    std::optional<std::string> explain;  // the sentence
    std::optional<std::string> voiceId;  // resource id of the voice, or a bundle sound name
    std::int64_t source = kSourceWrongNote;

    // Picture, voice and sentence are all set and the picture's and the voice's resource files
    // are both in the resource cache.
    bool isValid() const;

    // The stored file of a voice resource: the plain file, else the copy with ".mp3" that a
    // download keeps for sounds; nullopt when neither exists (or the id is no resource id).
    static std::optional<std::string> voiceFilePath(const std::optional<std::string>& voiceId);
    // Whether the picture of that resource id is in the resource cache.
    static bool hasImageFile(const std::optional<std::string>& imageId);
};
