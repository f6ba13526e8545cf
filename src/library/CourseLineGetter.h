#pragma once
// CourseLineGetter: asks the service which course comes next on the study line ("smart"
// recommendation). With any of the skip, finished or ask-for-next flags set, the request names
// the archived current recommended course; a skip is tagged 2. Offline, the delegate hears -1 at
// once and nothing is sent. Each request replaces the communicator (a running one is cancelled
// first); the parsed answer goes to the delegate whole, a failure with its HTTP status.

#include <cstdint>
#include <functional>
#include <memory>

#include "base/Value.h"
#include "src/net/ServerCommunicatorDelegate.h"

class StudentServerCommunicator;

class CourseLineGetterDelegate {
  public:
    virtual ~CourseLineGetterDelegate() = default;
    virtual void didGetCourseLineInfoSuccessed(const base::Value& reply) { (void)reply; }
    virtual void didGetCourseLineInfoFailed_isAskForNext(int statusCode, bool isAskForNext) {
        (void)statusCode, (void)isAskForNext;
    }
};

class CourseLineGetter : public ServerCommunicatorDelegate,
                         public std::enable_shared_from_this<CourseLineGetter> {
  public:
    static constexpr const char* kRecommendBookId = "recommend";
    static constexpr const char* kSmartType = "smart";
    static constexpr std::int64_t kSkipTag = 2;

    static std::shared_ptr<CourseLineGetter> create() {
        return std::make_shared<CourseLineGetter>();
    }
    ~CourseLineGetter() override;

    void setDelegate(std::weak_ptr<CourseLineGetterDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::int64_t tag = 0;

    // Starts the study line: the run's current book becomes "recommend", favourites off, then
    // the first request.
    void beginInteligentStudy();
    void beginInteligentStudy(bool skip);
    void beginIntelligentStudy_finished(bool skip, bool finished);
    void beginIntelligentStudy_finished_isAskForNext(bool skip, bool finished, bool isAskForNext);
    void getSmartRecommendCourses_isFinished_isAskForNext(bool skip, bool finished,
                                                          bool isAskForNext);

    const std::shared_ptr<StudentServerCommunicator>& serverCommunicator() const {
        return serverCommunicator_;
    }

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  private:
    std::weak_ptr<CourseLineGetterDelegate> delegate_;
    std::shared_ptr<StudentServerCommunicator> serverCommunicator_;
    bool isAskForNext_ = false;
};
