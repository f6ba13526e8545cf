/*
 * Reads a course document and sorts its records into kinds of page. The constructor replaces
 * anything but a dictionary with an empty value, and the list getters drop items of the wrong
 * kind, so callers receive shorter or empty lists instead of errors. The static methods work on a
 * single record and build on each other: type and subtype decide a word page, and the compare and
 * folded tests narrow that further.
 */
#include "src/pages/CourseDataDocument.h"

#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/PageType.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"

using base::Value;

namespace {
constexpr std::int64_t kCoursePageType = pageTypeNumber(PageType::Course);
constexpr std::int64_t kListeningPageType = pageTypeNumber(PageType::ListeningTest);
constexpr std::int64_t kCoursePracticePageType = pageTypeNumber(PageType::CoursePractice);
constexpr std::int64_t kWordPageSubtypeOfCourse = CourseSubtype::Word;

// One wanted page type covers this whole group of record types: 1 to 3 and 5 to 8, with 4 left
// out.
bool isCoursePracticeType(std::int64_t type) {
    switch (type) {
        case 1:
        case 2:
        case 3:
        case 5:
        case 6:
        case 7:
        case 8:
            return true;
        default:
            return false;
    }
}

// The dictionaries of an array, in order; empty for any other kind.
Value dictionariesOf(const Value& array) {
    Value records = Value::array();
    for (const Value& item : array.items()) {
        if (item.isDictionary()) records.append(item);
    }
    return records;
}
}  // namespace

CourseDataDocument::CourseDataDocument(Value document)
    : document_(document.isDictionary() ? std::move(document) : Value()) {}

CourseDataDocument CourseDataDocument::getCachedCourse(const std::string& courseId) {
    const auto& subPath = TeacherGlobal::sharedInstance().subPathOfCacheCourse();
    // Without a cache sub path there is nowhere to look, so the caller gets an empty document, not
    // an error.
    if (!subPath) return CourseDataDocument(Value());
    return CourseDataDocument(
        TeacherCourseInfoCacheManager::sharedInstance()->getCachedCourseInfoBySubPath_courseId(
            *subPath, courseId));
}

std::optional<std::string> CourseDataDocument::courseId() const {
    const Value id = document_.get("id");
    // Booleans are ruled out by name because the number test alone would let them through; an id
    // of true gives nullopt.
    if (!id.isString() && !(id.isNumber() && !id.isBool())) return std::nullopt;
    return id.stringValue();
}

Value CourseDataDocument::exercises() const {
    return dictionariesOf(document_.get("exercises"));
}

std::vector<std::int64_t> CourseDataDocument::types() const {
    std::vector<std::int64_t> types;
    const Value list = document_.get("types");
    for (const Value& item : list.items()) {
        // Entries that are not numbers are skipped, so a position in the result need not match the
        // position in "types".
        if (item.isInt() || item.isDouble()) types.push_back(item.longLongValue());
    }
    return types;
}

Value CourseDataDocument::listening() const {
    return dictionariesOf(document_.get("listening"));
}

Value CourseDataDocument::recordsOfPageType(std::int64_t wanted) const {
    Value records = Value::array();
    const Value exercises = document_.get("exercises");
    for (const Value& record : exercises.items()) {
        if (!record.isDictionary()) continue;
        const std::int64_t type = pageType(record);
        // For course practice the record's type is checked against the group, not against
        // `wanted`; other page types need an exact match.
        const bool matches =
            wanted == kCoursePracticePageType ? isCoursePracticeType(type) : type == wanted;
        if (matches) records.append(record);
    }
    // Listening records come from two places: matching exercises first, then the whole "listening"
    // list, whose records are taken without looking at their type. A record present in both
    // appears twice.
    if (wanted == kListeningPageType) {
        const Value extra = listening();
        for (const Value& record : extra.items()) records.append(record);
    }
    return records;
}

std::int64_t CourseDataDocument::pageType(const Value& record) {
    return record.get("type").longLongValue();
}

std::int64_t CourseDataDocument::subtype(const Value& record) {
    return record.get("subtype").longLongValue();
}

bool CourseDataDocument::isWordPage(const Value& record) {
    // The dictionary test comes first so that the type fields are read only from a real record.
    return record.isDictionary() && pageType(record) == kCoursePageType &&
           subtype(record) == kWordPageSubtypeOfCourse;
}

bool CourseDataDocument::isComparePage(const Value& record) {
    // A compare page also passes isWordPage, so code that treats the two differently has to ask
    // this question first.
    return isWordPage(record) && record.get("contrastInfo").isDictionary() &&
           record.get("word").isString();
}

bool CourseDataDocument::isFoldedWordPage(const Value& record) {
    return isWordPage(record) && record.get("type_string").isString() &&
           record.get("type_string").string() == "complex";
}

Value CourseDataDocument::wordEntries(const Value& record) {
    return dictionariesOf(record.get("list"));
}

// Returns pairs in a vector because the order of the groups matters and a dictionary would not
// promise it.
std::vector<std::pair<std::string, Value>> CourseDataDocument::compareGroups(const Value& record) {
    std::vector<std::pair<std::string, Value>> groups;
    const Value info = record.get("contrastInfo");
    if (!info.isDictionary()) return groups;
    std::vector<std::string> order;
    const Value keys = record.get("contrastInfoKey");
    for (const Value& key : keys.items()) {
        if (key.isString()) order.push_back(key.string());
    }
    // The fallback depends on the kind of "contrastInfoKey", not on its length: an empty array
    // yields no groups, while a missing one yields all keys of "contrastInfo".
    if (!keys.isArray()) order = info.keys();
    for (const std::string& key : order) {
        // Listed keys without a dictionary are passed over. With groups "a" and "b" and the order
        // "b", "a", "c", the result is "b" then "a"; a key listed twice gives its group twice.
        const Value group = info.get(key);
        if (group.isDictionary()) groups.emplace_back(key, wordEntries(group));
    }
    return groups;
}

bool CourseDataDocument::hasMedia(const Value& record, std::string_view key) {
    // Any value other than nil or null counts, so a key holding an empty string is still reported
    // as media.
    return !record.get(key).isNilOrNull();
}
