#pragma once
// StudentPreferenceSettingController: the student's study preference, a preference wizard of four
// pages: grade, textbook edition (rows by grade), starting point and goal. The Me tab pushes it
// from "我的学习设置" with a back button ("确 定"); the new-version prompt presents it at first
// ("开 始") and waits for "MsgDidPostCoursePreferenceSuccessed". The answers go to the service;
// after an accepted save they are copied into the student's preference, which is saved, the home
// navigation returns to its root and "MsgDidPostCoursePreferenceSuccessed" is posted. When the
// service answers that the goal is already reached its message is shown over the goal page,
// "MsgGoalHasFinished" is posted and nothing is stored. Every answer clears the cached course
// lists and posts "MsgPrefereceSetComplete", so the catalog reloads them. A failed save says
// "偏好设置失败".

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "src/Common/tools/Notifications.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "src/settings/PreferenceSettingController.h"

class StudentServerCommunicator;
namespace ui {
class Label;
}

class StudentPreferenceSettingController : public PreferenceSettingController,
                                           public ServerCommunicatorDelegate {
  public:
    static constexpr const char* kMsgDidPostCoursePreferenceSuccessed =
        notify::kMsgDidPostCoursePreferenceSuccessed;
    static constexpr const char* kMsgGoalHasFinished = "MsgGoalHasFinished";
    static constexpr const char* kFailureText = "偏好设置失败";
    static constexpr const char* kGradeList = "fit_grade_v2";
    static constexpr const char* kDifficultyList = "difficulty_v2";
    static constexpr const char* kGoalList = "goal_v2";

    static std::shared_ptr<StudentPreferenceSettingController> create() {
        return ui::ViewController::make<StudentPreferenceSettingController>();
    }
    ~StudentPreferenceSettingController() override;
    std::string className() const override { return "StudentPreferenceSettingController"; }
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return true; }

    const std::shared_ptr<ui::Label>& goalFinishLabel() const { return goalFinishLabel_; }
    const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }

    // The "text" of the first entry of the option file whose "value" equals `value`, and the
    // other way round; none for no argument or no match.
    static std::optional<std::string> getTextInfoByValue_filePath(
        const std::optional<std::string>& value, const std::string& filePath);
    static std::optional<std::string> getValueInfoByText_filePath(
        const std::optional<std::string>& text, const std::string& filePath);

    void dealDifficlutyTableSelected(const ui::IndexPath& indexPath);
    void dealGoalTableSelected(const ui::IndexPath& indexPath);
    // The confirm button: checks the pages and sends the answers.
    void completeBtnTouched() override;
    // Copies the answers into the student's preference and saves it; on success returns home and
    // tells whoever waits. False (nothing posted) without a student or when the save failed.
    bool actionsAfterSettingPreference();

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  protected:
    void getPreferenceViewArray() override;
    void getData() override { readLocalPreference(); }
    void readLocalPreference() override;
    void initAllViews() override;

  private:
    void showGoalFinished(const std::string& message);

    std::shared_ptr<StudentServerCommunicator> serverCommunicator_;
    std::shared_ptr<ui::Label> goalFinishLabel_;
    std::shared_ptr<ui::Button> backButton_;
};
