#pragma once
// LearningStatisticQueue: the word and phrase statistics the usage collector (tracking, above
// this folder) keeps queued until the student's synchronisation (DataSynchronizer) sends them.
// The collector implements it and installs it at launch (PLETabulon::registerLearningStatistics).
// With none installed the synchronisation sends an empty text and removes nothing.

#include <string>

#include "base/Installed.h"

class LearningStatisticQueue : public base::Installed<LearningStatisticQueue> {
  public:
    // The queued statistics as one JSON text.
    virtual std::string cachedLearningStatisticData() = 0;
    // Removes exactly the rows the last text took.
    virtual void clearCachedLearningStatisticData() = 0;
};
