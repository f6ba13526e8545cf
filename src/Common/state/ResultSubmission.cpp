/*
 * Keeps one process-wide set of hooks and forwards calls to them; an unset hook makes submitting a
 * no-op and the count 0.
 */
#include "src/Common/state/ResultSubmission.h"

namespace ResultSubmission {
namespace {
Hooks& hooks() {
    static Hooks instance;
    return instance;
}
}  // namespace

void setHooks(Hooks h) {
    hooks() = std::move(h);
}

void submitCachedInfo() {
    if (hooks().submitCachedInfo) hooks().submitCachedInfo();
}

std::int32_t getPreparedTestResultCount() {
    return hooks().preparedCount ? hooks().preparedCount() : 0;
}

}  // namespace ResultSubmission
