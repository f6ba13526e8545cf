#pragma once
// ResultSubmission: how screens below the exam results (the student course screen's submit
// button, the edition's foreground hand-over) reach the submission pass of the archived
// results. The results set the hooks at launch; without them nothing is sent and nothing counts
// as waiting. Main thread.

#include <cstdint>
#include <functional>

namespace ResultSubmission {

// The pass posts notify::kTestResultSubmitted (one result was taken),
// notify::kSubmitTestResultSuccessful (a success left nothing waiting) and
// notify::kMsgScoreSubmitFailed (a result could not be sent), without object or user info; the
// course screen refreshes its submit button on them.

struct Hooks {
    std::function<void()> submitCachedInfo;       // a pass (with a saved user)
    std::function<std::int32_t()> preparedCount;  // result files waiting
};
void setHooks(Hooks hooks);

// The submit button's action: a pass of whatever waits.
void submitCachedInfo();
// The number the submit button shows ("提交成绩(待提交%i个)").
std::int32_t getPreparedTestResultCount();

}  // namespace ResultSubmission
