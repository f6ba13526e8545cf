#pragma once
// ExamResultInfoGetter: fetches the current class's exam or listening-test results of the current
// course from the exam server. A reply whose entity tag differs from the last one and that holds
// results is stored for the course, the current class's answers are refreshed and
// "DidGetNewExamData" is posted; a failure refreshes the class's answers from what is stored.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "src/Common/tools/Notifications.h"
#include "src/net/ServerCommunicatorDelegate.h"

class TeacherServerCommunicator;

class ExamResultInfoGetter : public ServerCommunicatorDelegate,
                             public std::enable_shared_from_this<ExamResultInfoGetter> {
  public:
    static constexpr const char* kDidGetNewExamData = notify::kDidGetNewExamData;

    static ExamResultInfoGetter& sharedInstance();
    static void resetForTesting();

    // 0 asks for the exam results, any other value for the listening-test results. Without a
    // current course nothing is asked.
    void updateExamResultInfoWithType(std::int64_t type);

    // The entity tag of the last reply that was a list ("" at first); one for both kinds and all
    // courses.
    const std::string& eTag() const { return eTag_; }
    const std::shared_ptr<TeacherServerCommunicator>& serverCommunicator() const {
        return serverCommunicator_;
    }

    // ServerCommunicatorDelegate
    void handleReceivedResponseHeaders(net::HttpRequest& request) override;
    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

    // Public for make_shared only; use sharedInstance().
    ExamResultInfoGetter() = default;

  private:
    std::shared_ptr<TeacherServerCommunicator> serverCommunicator_;
    std::string eTag_;
    std::optional<std::string> replyEtag_;
    // The course the running request asked for: its reply is stored for that course even when
    // the teacher has moved on to another one meanwhile.
    std::string requestedCategoryId_;
};
