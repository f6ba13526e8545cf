/*
 * Writes a course to a keyed archive and reads it back, both ways walking one table of text keys
 * so that they cannot drift apart.
 */
#include "src/library/StudentCourseInfo.h"

#include <array>
#include <type_traits>
#include <utility>

void StudentCourseInfo::registerForArchiving() {
    // The check lets this be called repeatedly.
    if (!base::isArchivableClassRegistered(kClassName))
        base::registerArchivableClass<StudentCourseInfo>(kClassName);
}

namespace {
// Self is const from encode and not from decode, and the pointer type follows it. The pointers
// lead into the object itself.
template <class Self>
auto textFields(Self& self) {
    using Field = std::conditional_t<std::is_const_v<Self>, const std::string*, std::string*>;
    // A new text needs a row here and a larger count; a renamed key no longer finds texts archived
    // before.
    return std::array<std::pair<const char*, Field>, 9>{{
        {"recommendByKey", &self.recommendBy},
        {"courseIdKey", &self.courseId},
        {"titleKey", &self.title},
        {"timeKey", &self.time},
        {"typeKey", &self.type},
        {"difficultyKey", &self.difficulty},
        {"upstreamIdKey", &self.upstreamId},
        {"lastModifiedKey", &self.lastModified},
        {"coverImageUrlKey", &self.coverImageUrlString},
    }};
}
}  // namespace

void StudentCourseInfo::encode(base::Coder& coder) const {
    for (const auto& [key, field] : textFields(*this)) coder.encodeString(key, *field);
    coder.encodeInt64("priceKey", price);
    coder.encodeInt32("studyTypeKey", studyType);
    coder.encodeBool("isCurrentCourseKey", isCurrentCourse);
}

void StudentCourseInfo::decode(const base::Decoder& decoder) {
    for (const auto& [key, field] : textFields(*this)) {
        const base::Value v = decoder.decodeValue(key);
        // A missing text leaves the member alone, so a fresh object keeps difficulty "0".
        if (v.isString()) *field = v.string();
    }
    price = decoder.decodeInt64("priceKey");
    studyType = decoder.decodeInt32("studyTypeKey");
    isCurrentCourse = decoder.decodeBool("isCurrentCourseKey");
}
