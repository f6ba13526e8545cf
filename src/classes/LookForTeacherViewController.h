#pragma once
// LookForTeacherViewController: the student's screen "找老师". The student types a teacher's
// account into the search panel; the service is searched (a keyword with a space is not sent:
// the no-result alert shows instead), the matching teachers are listed under "搜索结果", and a
// tap on one opens the application dialog with the search text of that moment. The list stays
// until a later search finds teachers. On phones two callbacks tell when the search field gets
// the keyboard and when the search is sent (the new-version prompt moves its skip button by
// them); the panel lifts out of the keyboard's way while the field is edited.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "gfx/Geometry.h"
#include "src/Common/tools/Notifications.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

class ApplyViewProvider;
namespace ui {
class Label;
}

// A teacher as the search answers it.
struct Teacher {
    std::string tid;
    std::string userName;
    std::string userNickname;
    std::optional<std::string> avatar;
};

class LookForTeacherViewController : public ui::ViewController,
                                     public ui::TextFieldDelegate,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
  public:
    static constexpr const char* kMsgUpdateApplyStatusList = notify::kMsgUpdateApplyStatusList;
    static constexpr const char* kTitle = "找老师";
    static constexpr const char* kPlaceholder = "输入老师的账号";
    static constexpr const char* kNoTeacherTitle = "没有搜索到老师";
    static constexpr const char* kNoTeacherMessage = "没有搜索到老师，请给出完整的教师id";
    static constexpr const char* kResultHeader = "搜索结果";
    static constexpr const char* kCellId = "teacherCellId";

    static std::shared_ptr<LookForTeacherViewController> create() {
        return ui::ViewController::make<LookForTeacherViewController>();
    }
    ~LookForTeacherViewController() override;
    std::string className() const override { return "LookForTeacherViewController"; }
    void viewDidLoad() override;
    // A touch outside the controls ends editing.
    void touchesBegan(const ui::TouchSet& touches, ui::Event* event) override;

    void setDidBeginSearchTeacher(std::function<void()> block) {
        didBeginSearchTeacher_ = std::move(block);
    }
    void setDidEndSearchTeacher(std::function<void()> block) {
        didEndSearchTeacher_ = std::move(block);
    }
    // Runs the begin / end callback when set.
    void searchBegan();
    void searchEnded();

    // --- The search ------------------------------------------------------------------------------
    bool textFieldShouldBeginEditing(ui::TextField& textField) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;
    void handleSearchReply(const base::Value& reply);
    void getTeachersFromArray(const base::Value& items);
    void showFailAlertView();
    void createApplyMsgBox_userName_userNickname(const std::string& teacherId,
                                                 const std::string& userName,
                                                 const std::string& userNickname);

    // --- Table
    // ------------------------------------------------------------------------------------
    std::size_t tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<std::string> tableView_titleForHeaderInSection(ui::TableView& tableView,
                                                                 std::size_t section) override;
    std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView& tableView,
                                                               std::size_t section) override;
    std::optional<double> tableView_heightForHeaderInSection(ui::TableView& tableView,
                                                             std::size_t section) override;
    std::optional<double> tableView_heightForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;

    // --- State
    // ------------------------------------------------------------------------------------
    const std::shared_ptr<ui::TextField>& searchTxt() const { return searchTxt_; }
    const std::shared_ptr<ui::TableView>& teacherTableView() const { return teacherTableView_; }
    const std::shared_ptr<ui::View>& findImageView() const { return findImageView_; }
    const std::vector<Teacher>& dataArray() const { return dataArray_; }
    const std::shared_ptr<ApplyViewProvider>& applyViewProvider() const {
        return applyViewProvider_;
    }

  private:
    void moveViews(double dy, bool fromRecorded);

    std::shared_ptr<ui::TextField> searchTxt_;
    std::shared_ptr<ui::TableView> teacherTableView_;
    std::shared_ptr<ui::View> teachImageView_;
    std::shared_ptr<ui::View> findImageView_;
    gfx::Rect teacherImageFrame_, findImageFrame_, teacherTableFrame_;
    std::vector<Teacher> dataArray_;
    std::shared_ptr<ApplyViewProvider> applyViewProvider_;
    std::function<void()> didBeginSearchTeacher_;
    std::function<void()> didEndSearchTeacher_;
};
