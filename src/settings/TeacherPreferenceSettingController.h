#pragma once
// TeacherPreferenceSettingController: the teacher's course filter, a preference wizard of three
// pages: the grade taught, the textbook used (rows by grade) and the students' levels (several may
// be chosen). The settings embed it as "课程筛选" ("确 定"); the catalog pushes it full screen
// before the first catalog of a teacher the service knows no preference of ("开 始"; it cannot be
// left without saving). The answers go to the service; only a reply that echoes them is archived
// ("selectedGradeStr", "selectedMaterialStr", "selectedLevels" in the teacher's cache), and then
// "MsgPrefereceSetComplete" lets the catalog reload. A failed save alerts "设置失败" and keeps
// the answers on screen.
//
// A teacher who uses no textbook has the empty textbook value; the page shows it as "不选教材",
// and the empty value is sent as such, so a textbook the service kept is cleared.

#include <memory>
#include <string>
#include <vector>

#include "src/net/ServerCommunicatorDelegate.h"
#include "src/settings/PreferenceSettingController.h"

class TeacherCourseInfoCacheManager;
class TeacherServerCommunicator;

class TeacherPreferenceSettingController : public PreferenceSettingController,
                                           public ServerCommunicatorDelegate {
  public:
    static constexpr const char* kNoMaterialText = "不选教材";
    static constexpr const char* kGradeList = "fit_grade_teacher";
    static constexpr const char* kLevelList = "level_teacher";

    static std::shared_ptr<TeacherPreferenceSettingController> create() {
        return ui::ViewController::make<TeacherPreferenceSettingController>();
    }
    ~TeacherPreferenceSettingController() override;
    std::string className() const override { return "TeacherPreferenceSettingController"; }
    void viewDidLoad() override;

    // One entry per level row: 1 when chosen.
    const std::vector<int>& selectedFlagArr() const { return selectedFlagArr_; }
    void dealLevelTableSelected(const ui::IndexPath& indexPath);
    // The confirm button: checks the pages and sends the answers.
    void completeBtnTouched() override;

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  protected:
    void initVariables() override;
    void getPreferenceViewArray() override;
    void getData() override { readLocalPreference(); }
    void readLocalPreference() override;

  private:
    std::vector<std::string> chosenLevels() const;

    std::vector<int> selectedFlagArr_;
    std::shared_ptr<TeacherCourseInfoCacheManager> cacheManager_;
    std::shared_ptr<TeacherServerCommunicator> serverCommunicator_;
};
