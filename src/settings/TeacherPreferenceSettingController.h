#pragma once
// TeacherPreferenceSettingController: the teacher's course preference (grade, textbook edition,
// difficulty), asked for before the first catalog of a teacher the service knows no preference
// of. the button ("确 定" from the settings, "开 始" at the first set-up) sends the choice to the
// service; once it is accepted the preference is archived and "MsgPrefereceSetComplete" tells the
// catalog to load. A first-time set-up cannot be left without saving; a failed save says
// "未能连接到服务器" and keeps the wizard open.

#include <memory>
#include <string>
#include <vector>

#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/ViewController.h"

class TeacherServerCommunicator;
namespace ui {
class Button;
class SegmentedControl;
}  // namespace ui

class TeacherPreferenceSettingController : public ui::ViewController,
                                           public ServerCommunicatorDelegate {
  public:
    struct Choice {
        std::string id;     // sent to the service
        std::string title;  // shown
    };

    static std::shared_ptr<TeacherPreferenceSettingController> create() {
        return ui::ViewController::make<TeacherPreferenceSettingController>();
    }
    ~TeacherPreferenceSettingController() override;
    std::string className() const override { return "TeacherPreferenceSettingController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void setFullScreenFlag(bool fullScreen) { fullScreen_ = fullScreen; }
    bool fullScreenFlag() const { return fullScreen_; }
    // Opened from the settings (not the first-time set-up): the button reads "确 定", else
    // "开 始". Set before the view loads.
    void setCanBack(bool canBack) { canBack_ = canBack; }
    bool canBack() const { return canBack_; }
    void setIsFirstSetPreference(bool first) { firstSet_ = first; }
    bool isFirstSetPreference() const { return firstSet_; }

    // Sends the current choice to the service.
    void save();

    const std::vector<Choice>& grades() const { return grades_; }
    const std::vector<Choice>& materials() const { return materials_; }
    const std::vector<Choice>& levels() const { return levels_; }
    const std::shared_ptr<ui::SegmentedControl>& gradeControl() const { return gradeControl_; }
    const std::shared_ptr<ui::SegmentedControl>& materialControl() const {
        return materialControl_;
    }
    const std::shared_ptr<ui::SegmentedControl>& levelControl() const { return levelControl_; }
    const std::shared_ptr<ui::Button>& doneButton() const { return doneButton_; }

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  private:
    // The editions the service offers ("preference/book_edition.json" of the updatable
    // resources), else the common one.
    static std::vector<Choice> loadMaterials();
    std::shared_ptr<ui::SegmentedControl> addRow(const std::string& caption,
                                                 const std::vector<Choice>& choices, double y);
    std::string chosen(const std::shared_ptr<ui::SegmentedControl>& control,
                       const std::vector<Choice>& choices) const;

    bool fullScreen_ = false;
    bool canBack_ = false;
    bool firstSet_ = false;
    bool hidNavigationBar_ = false;
    std::vector<Choice> grades_;
    std::vector<Choice> materials_;
    std::vector<Choice> levels_;
    std::shared_ptr<ui::SegmentedControl> gradeControl_;
    std::shared_ptr<ui::SegmentedControl> materialControl_;
    std::shared_ptr<ui::SegmentedControl> levelControl_;
    std::shared_ptr<ui::Button> doneButton_;
    std::shared_ptr<TeacherServerCommunicator> communicator_;
};
