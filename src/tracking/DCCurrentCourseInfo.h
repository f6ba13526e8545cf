#pragma once
// DCCurrentCourseInfo: one course as behaviour events describe it.

#include <cstdint>
#include <optional>
#include <string>

struct DCCurrentCourseInfo {
    std::optional<std::string> bookId, bookName, courseId, courseName, courseType, entryMethod;
    double difficulty = 0;
    std::int64_t lastModified = 0;  // as the server gives it
    std::int64_t price = 0;         // coins
};
