#pragma once
// MissingCourseInfo: one cached course data file that is not on the device: the course whose
// data is missing and the file path where its data is to be stored.

#include <string>

struct MissingCourseInfo {
    std::string categoryId;
    std::string fullpath;
};
