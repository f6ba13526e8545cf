// What the current run gives the folders below it: its course for the behaviour collector and
// the price the course buyer learned.

#include <memory>

#include "src/exam/run/TestInfoManager.h"
#include "src/rewards/CoursePriceRecorder.h"
#include "src/tracking/StudentRunSource.h"

namespace {

// Holds no data of its own: each call reads the shared run afresh, so one installed instance keeps
// answering correctly when the book or course changes.
class CurrentRunSource final : public StudentRunSource {
  public:
    StudentRun currentStudentRun() override {
        const TestInfoManager& run = TestInfoManager::sharedInstance();
        StudentRun info;
        info.bookId = run.currentBookId();
        info.bookName = run.currentBookName();
        info.categoryId = run.currentCategoryId();
        info.courseName = run.currentCourseName();
        info.courseType = run.currentCourseType();
        info.difficulty = run.currentCourseDifficulty().doubleValue();
        info.courseSection = run.courseSection();
        return info;
    }
};

class CurrentRunPrice final : public CoursePriceRecorder {
  public:
    // The price goes to whichever course the shared run holds at the time of the call; nothing
    // here ties it to the course that was bought.
    void recordCoursePrice(std::int64_t price) override {
        TestInfoManager::sharedInstance().setCurrentCoursePrice(price);
    }
};

}  // namespace

void TestInfoManager::registerCollectorSources() {
    // The installed object has no link to this particular manager, since it looks up the shared
    // instance on each call.
    StudentRunSource::install(std::make_shared<CurrentRunSource>());
}

void TestInfoManager::registerCoursePriceRecorder() {
    CoursePriceRecorder::install(std::make_shared<CurrentRunPrice>());
}
