#pragma once
// CoursePriceRecorder: keeps the price of the course about to run, which the course buyer
// (CourseBuyer) learns before it hands the course on. The student's run above this folder keeps
// it; it implements this and installs it at launch (TestInfoManager::registerCoursePriceRecorder).
// With none installed the price is not kept.

#include <cstdint>

#include "base/Installed.h"

class CoursePriceRecorder : public base::Installed<CoursePriceRecorder> {
  public:
    virtual void recordCoursePrice(std::int64_t price) = 0;
};
