#pragma once
// StudentUserSource: the current student's preference and achievement record as the behaviour
// collector (PLEDataCollector) records them with each event. The student's record lives in the
// account folder above; it implements this and installs it at launch
// (StudentUser::registerCollectorSources). With none installed the collector reads them as
// missing.

#include <memory>
#include <optional>
#include <string>

#include "base/Installed.h"

class Achievement;

class StudentUserSource : public base::Installed<StudentUserSource> {
  public:
    struct StudentPreference {
        std::optional<std::string> grade, target, publication, publicationValue, difficulty,
            currentStep;
    };
    // None while no student with a preference is current.
    virtual std::optional<StudentPreference> currentStudentPreference() = 0;
    virtual std::shared_ptr<Achievement> currentStudentAchievement() = 0;
};
