#pragma once
// CourseTitleView: the title page in front of a lesson's pages: the lesson's name in large type
// and, when the lesson may be recommended, the button "将本课推荐给学生" that
// opens the release screen for this lesson: in a popover on tablets (one at a time), modally from
// the course screen on phones. A successful release closes the popover.
//
// It tells the app that a new lesson begins ("MsgDidEnterNewCourse") once, when it is first placed
// on the screen rather than while it is built: the page engine may build pages ahead of showing
// them, and a title page built ahead must not start a fresh record of the lesson.

#include <memory>
#include <string>

#include "src/templates/teacher/TeacherBaseTemplateView.h"

namespace base {
struct Notification;
}
namespace ui {
class NavigationController;
class PopoverController;
}  // namespace ui

class CourseTitleView : public TeacherBaseTemplateView {
  public:
    static constexpr const char* kReleaseTitle = "将本课推荐给学生";
    static constexpr const char* kReleaseScreenTitle = "将本课推荐给";

    // No page record: no page id, notes button, remark or review sign.
    static std::shared_ptr<CourseTitleView> create(const gfx::Rect& frame);
    static std::shared_ptr<CourseTitleView> initWithFrame(const gfx::Rect& frame) {
        return create(frame);
    }
    explicit CourseTitleView(const gfx::Rect& frame) : TeacherBaseTemplateView(frame, {}) {}
    ~CourseTitleView() override;
    std::string className() const override { return "CourseTitleView"; }

    void didMoveToSuperview() override;

    bool canRecommend() const;
    void releaseBtnClicked();
    void handleReleaseCourseSuccessed(const base::Notification& notification);

    const std::shared_ptr<ui::Button>& releaseBtn() const { return releaseBtn_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::PopoverController>& popoverController() const {
        return popoverController_;
    }

  protected:
    void createBackground() override;
    void createCustomView() override;

  private:
    std::shared_ptr<ui::Button> releaseBtn_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::PopoverController> popoverController_;
    bool announced_ = false;
};
