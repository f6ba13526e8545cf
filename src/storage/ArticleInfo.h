#pragma once
// ArticleInfo: what a lesson records of one article the student read or listened to, kept in the
// student store until the lesson's statistics are made. A plain record.

#include <cstdint>
#include <string>

struct ArticleInfo {
    std::string identity;
    std::int64_t learnedCount = 0;  // how often it was read or listened to
    std::int64_t wordCount = 0;
    std::int64_t level = 0;
    std::int64_t speed = 0;  // listening only
    double duration = 0;     // listening only, seconds
};
