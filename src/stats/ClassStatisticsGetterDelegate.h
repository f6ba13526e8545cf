#pragma once
// ClassStatisticsGetterDelegate: what the owner of a ClassStatisticsGetter hears, always on the
// main thread. Only the report itself is required; the rest lets the owner pause and restart its
// own refresh around the taught-items request.

#include "base/Value.h"

class ClassStatisticsGetterDelegate {
  public:
    virtual ~ClassStatisticsGetterDelegate() = default;
    // The class's report (statistic name -> student rows, "type" their order; nil when there is
    // none yet) and the items taught in the lesson, after every merge.
    virtual void updateReportDataWithDictionary_learningData(const base::Value& report,
                                                             const base::Value& learning) = 0;
    // The class report changed (a new entity tag).
    virtual void didGetNewReportData() {}
    // The taught-items request starts; didGetNewLearningData follows when it answered or failed.
    virtual void beginToGetNewLearningData() {}
    virtual void didGetNewLearningData() {}
    // Any report request finished.
    virtual void didGetNewStatisticData() {}
    virtual void didFinishAllRequest() {}
};
