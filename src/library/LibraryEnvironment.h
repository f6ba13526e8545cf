#pragma once
// LibraryEnvironment: what the course library asks of the subsystems above it (exams), as hooks
// set at launch through their own registration. Until a hook is set it gives the safe answer
// written beside it. Main thread.

#include <functional>
#include <string>

namespace base {
class Value;
}

class LibraryEnvironment {
  public:
    // exam (teacher exam manager): merges a non-empty exam item list into the cached course
    // document `cachedInfo` (null for none) of `categoryId` and stores the result in the course
    // cache; unset: nothing is merged.
    using ExamMerge =
        std::function<void(const base::Value& examItems, const base::Value& cachedInfo,
                           const std::string& categoryId)>;
    static void setRefactorExamData(ExamMerge hook);
    static void refactorExamData(const base::Value& examItems, const base::Value& cachedInfo,
                                 const std::string& categoryId);

    static void resetForTesting();
};
