/*
 * Keeps one process-wide callback in a function-local static, so it is built on first use and a
 * registration during static initialisation still finds it ready. A later registration replaces
 * the earlier one.
 */
#include "src/library/LibraryEnvironment.h"

#include <utility>

#include "base/Value.h"

namespace {
LibraryEnvironment::ExamMerge& examMerge() {
    static LibraryEnvironment::ExamMerge hook;
    return hook;
}
}  // namespace

void LibraryEnvironment::setRefactorExamData(ExamMerge hook) {
    examMerge() = std::move(hook);
}

void LibraryEnvironment::refactorExamData(const base::Value& examItems,
                                          const base::Value& cachedInfo,
                                          const std::string& categoryId) {
    if (examMerge()) examMerge()(examItems, cachedInfo, categoryId);
}

void LibraryEnvironment::resetForTesting() {
    examMerge() = nullptr;
}
