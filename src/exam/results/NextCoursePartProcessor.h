#pragma once
// NextCoursePartProcessor: the end-of-part step of the result page. When the page is shown it
// records the finished part of the course as done, works out what comes next (the first or next
// exercise module, the listening test, the exam practice, the next course or nothing), tells the
// page whether to offer a next control, and performs the step when the student takes it (the
// control or a left swipe on the page). The last missing part of a course reports the finished
// course to the server once and posts "MsgDidFinishAllPartsOfCourse". Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "base/Value.h"
#include "src/net/ServerCommunicatorDelegate.h"

namespace ui {
class View;
}
class CourseBuyer;
class StudentServerCommunicator;

class CourseRun;

class NextCoursePartProcessor : public ServerCommunicatorDelegate,
                                public std::enable_shared_from_this<NextCoursePartProcessor> {
  public:
    static constexpr const char* kNextCourse = "下一课";
    static constexpr const char* kListeningTest = "听力测验";
    static constexpr const char* kExamPractice = "考题实战";
    static constexpr const char* kTheEnd = "The End";
    static constexpr const char* kMsgDidFinishAllPartsOfCourse = "MsgDidFinishAllPartsOfCourse";
    static constexpr const char* kLearningSection = "TYPE_LEARNING";
    static constexpr const char* kListeningSection = "TYPE_LISTENING";
    static constexpr const char* kChallengeSection = "TYPE_CHALLENGE";

    static std::shared_ptr<NextCoursePartProcessor> create();
    ~NextCoursePartProcessor() override;

    // The result page: the host of the swipe and of the purchase dialogs.
    std::weak_ptr<ui::View> courseStatisticView;

    // Once per result page: the section state and next step, the notebook date, the swipe.
    void initialize();
    bool canCreateNextButton() const { return nextPartName_ != kTheEnd; }
    void gotoNextPart();
    void gotoNextTestWithContainerView(const std::shared_ptr<ui::View>& view);
    void gotoNextTest();
    void saveMyCourseRecord_sectionIsDone(const std::string& courseId, const std::string& section);

    const std::string& nextPartName() const { return nextPartName_; }
    const base::Value& nextCategoryInfo() const { return nextCategoryInfo_; }
    const std::shared_ptr<StudentServerCommunicator>& serverCommunicator() const {
        return serverCommunicator_;
    }

    // ServerCommunicatorDelegate: the finished-course report; only its "version" header is read.
    void handleReceivedResponseHeaders(net::HttpRequest& request) override;

  private:
    NextCoursePartProcessor() = default;
    // The run the result page closes (the app's current one when there is no page).
    CourseRun& courseRun() const;
    bool isCourseOrExamRun() const;
    void handleSectonInfo();
    void handleNextCategory();
    void addGestures();
    void makeCanGotoNextPage();
    void recordModuleEntry();
    void recordFinishCourse();
    void leaveResultPage();

    bool initialized_ = false;
    std::string nextPartName_ = kNextCourse;
    base::Value nextCategoryInfo_;
    std::shared_ptr<StudentServerCommunicator> serverCommunicator_;
    std::shared_ptr<CourseBuyer> courseBuyer_;
};
