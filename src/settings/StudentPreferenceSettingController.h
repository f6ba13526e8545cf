#pragma once
// StudentPreferenceSettingController: the student's study-preference wizard in its least form.
// It shows its title and a "完成" button; finishing posts "MsgDidPostCoursePreferenceSuccessed",
// which is what the first-run prompt waits for. The full wizard (grade, edition, difficulty and
// goal sent to the service) grows on this screen.

#include <memory>

#include "src/Common/tools/Notifications.h"
#include "ui/ViewController.h"

class StudentPreferenceSettingController : public ui::ViewController {
  public:
    static constexpr const char* kMsgDidPostCoursePreferenceSuccessed =
        notify::kMsgDidPostCoursePreferenceSuccessed;

    static std::shared_ptr<StudentPreferenceSettingController> create() {
        return ui::ViewController::make<StudentPreferenceSettingController>();
    }
    std::string className() const override { return "StudentPreferenceSettingController"; }
    void viewDidLoad() override;

    void setFullScreenFlag(bool fullScreen) { fullScreen_ = fullScreen; }
    bool fullScreenFlag() const { return fullScreen_; }
    void setIsFirstSetPreference(bool first) { firstSet_ = first; }
    bool isFirstSetPreference() const { return firstSet_; }

    // The preference was saved: tell whoever waits for it.
    void didPostCoursePreference();

  private:
    bool fullScreen_ = false;
    bool firstSet_ = false;
};
