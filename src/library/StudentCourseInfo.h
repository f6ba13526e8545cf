#pragma once
// StudentCourseInfo: one course of the student's course lists and study line, archived whole in
// the study-line files. Texts are never absent (the empty text stands for a missing value);
// difficulty is a decimal number 0 to 5 as text, "0" when the service sent none.

#include <cstdint>
#include <string>

#include "base/KeyedArchive.h"

class StudentCourseInfo : public base::Archivable {
  public:
    static constexpr const char* kClassName = "StudentCourseInfo";
    static void registerForArchiving();

    std::string recommendBy;
    std::string courseId;
    std::string title;
    std::string time;
    std::string type;
    std::string difficulty = "0";
    std::string upstreamId;
    std::string lastModified;
    std::string coverImageUrlString;
    std::int64_t price = 0;
    // 0 no finished mark, 1 not finished, 2 finished.
    std::int32_t studyType = 0;
    bool isCurrentCourse = false;

    std::string className() const override { return kClassName; }
    void encode(base::Coder& coder) const override;
    void decode(const base::Decoder& decoder) override;
};
