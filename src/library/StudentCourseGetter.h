#pragma once
// StudentCourseGetter: opens a course for a student screen once the coin purchase check has let
// it through (a course not bought and not bought now stays closed). A course dictionary with a
// "list" is a group (or a book) whose lessons are listed instead, on the screen's navigation
// controller, while the study type is the bookshelf's (0); any other dictionary opens the student
// course screen, which lives above this folder, through the ScreenNavigator. Removing a recommended
// course tells the list screens through "MsgRemoveRecommendCourseSuccessed" /
// "MsgRemoveRecommendCourseFailed" with the given addition info.

#include <functional>
#include <memory>

#include "base/Value.h"
#include "src/net/ServerCommunicatorDelegate.h"

class CourseBuyer;
class StudentServerCommunicator;
namespace ui {
class View;
class ViewController;
}  // namespace ui

class StudentCourseGetter : public ServerCommunicatorDelegate,
                            public std::enable_shared_from_this<StudentCourseGetter> {
  public:
    static constexpr const char* kMsgRemoveRecommendCourseSuccessed =
        "MsgRemoveRecommendCourseSuccessed";
    static constexpr const char* kMsgRemoveRecommendCourseFailed = "MsgRemoveRecommendCourseFailed";
    static constexpr const char* kRemoveFailed = "删除课程失败";

    static std::shared_ptr<StudentCourseGetter> initWithLoadingViewController(
        const std::shared_ptr<ui::ViewController>& viewController);
    ~StudentCourseGetter() override;

    void startToStudy(const base::Value& course);
    void startToStudy_showInView(const base::Value& course, const std::shared_ptr<ui::View>& view);
    void showCourse(const base::Value& course);
    void deleteCategory_upstreamId_additionInfo(const std::string& courseId,
                                                const std::string& upstreamId,
                                                const base::Value& additionInfo);

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  private:
    std::weak_ptr<ui::ViewController> viewController_;
    std::shared_ptr<StudentServerCommunicator> serverCommunicator_;
    std::shared_ptr<CourseBuyer> courseBuyer_;
    base::Value additionInfo_;
};
