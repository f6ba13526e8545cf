#pragma once
// StudentRecordBehaviorManager: the student's behaviour intervals (use, learning, wrong notes)
// and their upload queue. In the teacher edition nothing opens intervals; start-up and the
// background task still call it. With nothing queued, a background upload reports at once
// ("MsgCacheUploadSuccessed" with no object).

#include <optional>
#include <string>

class StudentRecordBehaviorManager {
  public:
    StudentRecordBehaviorManager() = delete;
    static void startTimer();
    static void stopTimer();
    static void startRecordBehaviorType_uuid(int type, const std::string& uuid);
    // nullopt closes every open interval.
    static void endRecordBehavior(const std::optional<std::string>& uuid);
    static void startBackgroundUpdateTask();
    static void endBackgroundUpdateTask();
};
