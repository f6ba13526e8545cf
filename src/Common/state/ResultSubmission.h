#pragma once
// ResultSubmission: how screens below the exam results (the student course screen's submit
// button, the edition's foreground hand-over) reach the submission pass of the archived
// results. The results set the hooks at launch; without them nothing is sent and nothing counts
// as waiting. Main thread.

#include <cstdint>
#include <functional>

namespace ResultSubmission {

// Posted by the pass (no object, no user info): one result was taken; a success left nothing
// waiting; a result could not be sent. The course screen refreshes its submit button on them.
inline constexpr const char* kTestResultSubmitted = "TestResultSubmitted";
inline constexpr const char* kSubmitTestResultSuccessful = "SubmitTestResultSuccessful";
inline constexpr const char* kMsgScoreSubmitFailed = "MsgScoreSubmitFailed";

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
