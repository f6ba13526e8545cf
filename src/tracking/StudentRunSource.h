#pragma once
// StudentRunSource: the student's current course run as the behaviour collector
// (PLEDataCollector) records it with each event. The run lives above this folder; it implements
// this and installs it at launch (TestInfoManager::registerCollectorSources). With none installed
// the collector reads the run as missing ("" or a left-out key, as for any missing value).

#include <cstdint>
#include <optional>
#include <string>

#include "base/Installed.h"

class StudentRunSource : public base::Installed<StudentRunSource> {
  public:
    struct StudentRun {
        std::optional<std::string> bookId, bookName, categoryId, courseName, courseType;
        double difficulty = 0;
        std::int64_t courseSection = -1;  // 0 learning, 1 practice, 2 and 3 exam
    };
    virtual StudentRun currentStudentRun() = 0;
};
