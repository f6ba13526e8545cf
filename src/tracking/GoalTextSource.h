#pragma once
// GoalTextSource: the display text of a study goal by its id, which the behaviour collector
// (PLEDataCollector) records and the goal bar of the statistics (StudyGoalProgressView) shows.
// The goals live in the settings folder above; it implements this and installs it at launch
// (PreferenceManager::registerCollectorSources). With none installed a goal has no text.

#include <optional>
#include <string>

#include "base/Installed.h"

class GoalTextSource : public base::Installed<GoalTextSource> {
  public:
    virtual std::optional<std::string> goalText(const std::optional<std::string>& goalId) = 0;
};
