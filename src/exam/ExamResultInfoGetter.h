#pragma once
// ExamResultInfoGetter: fetches the current class's exam or listening-test results of the current
// course. The service has no results route yet, so a request is only recorded (requestedTypes)
// for whoever sends it once the route exists. It also registers the exam hooks the page engine
// uses (error rate of an exam page, result request) into PagesEnvironment.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ExamResultInfoGetter {
  public:
    static ExamResultInfoGetter& sharedInstance();
    static void resetForTesting();
    // Sets PagesEnvironment's exam hooks; called once from AppDelegate::registerSubsystems.
    static void registerPagesEnvironment();

    // 0 asks for the exam results, any other value for the listening-test results.
    void updateExamResultInfoWithType(std::int64_t type);

    struct Request {
        std::string categoryId;
        bool listening = false;
    };
    const std::vector<Request>& requests() const { return requests_; }

  private:
    ExamResultInfoGetter() = default;
    std::vector<Request> requests_;
};
