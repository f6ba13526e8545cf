#pragma once
// CourseDataDocument: one course's data as the course-opening flow cached it, read for the page
// engine. The document is the server's dictionary: "exercises" (the page records in course
// order), "types" (the page types the course offers), "listening" (extra records of the
// listening test) and "id". Page records are dictionaries; the operations here are the one place
// that decides what a record is (word page, compare page, folded word page) and how its nested
// "list" and "contrastInfo" are read.
//
// A damaged document never stops a lesson: a missing or wrong-kind "exercises", "types" or
// "listening" reads as empty, a record that is not a dictionary is skipped, and a "list" or
// "contrastInfo" of the wrong kind reads as no words. Records are handed out as stored (they
// are shared values: whoever adds keys works on a copy).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Value.h"

class CourseDataDocument {
  public:
    // Any value; one that is not a dictionary reads as an empty document.
    explicit CourseDataDocument(base::Value document);

    // The cached document of the course under TeacherGlobal's subPathOfCacheCourse, from the
    // teacher's course-information cache (which checks both ids before they become a path). An
    // empty document when there is no sub-path, the ids are unsafe, or the file is missing or
    // damaged.
    static CourseDataDocument getCachedCourse(const std::string& courseId);

    // False when there was no dictionary to read.
    bool hasDocument() const { return document_.isDictionary(); }
    const base::Value& document() const { return document_; }

    // "id" as text; nothing when absent.
    std::optional<std::string> courseId() const;
    // The dictionary records of "exercises", in course order.
    base::Value exercises() const;
    // The numeric entries of "types", in order.
    std::vector<std::int64_t> types() const;
    // The dictionary records of "listening"; empty unless it is an array.
    base::Value listening() const;

    // The records a page type shows, in course order: those whose "type" is the page type; for
    // course practice (12) those of types 1, 2, 3, 5, 6, 7 and 8 instead (so a record that says
    // 12 is in no list); for the listening test (9) followed by the "listening" records. Course
    // practice is shuffled by whoever shows it; the order here is the course's.
    base::Value recordsOfPageType(std::int64_t pageType) const;

    // ---- One page record ----
    // "type" and "subtype" with integer conversion; a missing key counts as 0.
    static std::int64_t pageType(const base::Value& record);
    static std::int64_t subtype(const base::Value& record);
    // Type 0, subtype 100.
    static bool isWordPage(const base::Value& record);
    // A word page that holds compare groups ("contrastInfo" a dictionary) for its "word".
    static bool isComparePage(const base::Value& record);
    // A word page and its compare page joined into one record ("type_string" "complex").
    static bool isFoldedWordPage(const base::Value& record);
    // The dictionary entries of "list"; empty when "list" is not an array.
    static base::Value wordEntries(const base::Value& record);
    // The compare groups in display order: the keys of "contrastInfoKey" that name a dictionary
    // group in "contrastInfo", each with that group's word entries. Without a usable
    // "contrastInfoKey" the groups come in the order "contrastInfo" holds them.
    static std::vector<std::pair<std::string, base::Value>> compareGroups(
        const base::Value& record);
    // A media identifier ("audio", "video") is present unless missing or null; "" is present.
    static bool hasMedia(const base::Value& record, std::string_view key);

  private:
    base::Value document_;
};
