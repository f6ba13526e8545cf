#pragma once
// ReleaseCourseViewController: where the teacher recommends (releases) lessons to students. It
// lists the teacher's classes, then the students in no class, loaded afresh from the service each
// time it opens (none chosen), each row with a check button. Checking a class chooses all its
// members (loading them the first time); a class row opens the class's member screen
// (ReleaseCourseDetailViewController), where single members are chosen. "确定" sends every lesson
// id (categoryIds) and every chosen student id in one request: the chosen members of each class
// first, then the chosen students in no class; a student chosen in two classes is sent twice, and
// a class whose members never loaded sends nobody. Nobody chosen:
// "本次推荐未选择学生，请至少选择一人。"; no lesson: "请选择推荐的课程". On success the behaviour
// event is recorded, "课程推荐成功" is shown and "MsgDismissCategoryView" then
// "MsgReleaseCourseSuccessed" are posted; on failure "课程推荐失败" and the choices stay.
//
// Opened from a book's lesson list (the whole book, isRecommendBook, pushed, with a back button
// of backTitle) and from a course's title page (the current lesson; in a popover on tablets,
// presented on phones, where "关闭" closes it).

#include <memory>
#include <string>
#include <vector>

#include "gfx/Geometry.h"
#include "src/classes/ReleaseCourseCreator.h"
#include "src/classes/ReleaseCourseDetailViewController.h"
#include "src/classes/ReleaseCourseManager.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

class TeacherServerCommunicator;

class ReleaseCourseViewController : public ui::ViewController,
                                    public ui::TableViewDelegate,
                                    public ReleaseCourseDelegate,
                                    public ReleaseCourseDetailDelegate,
                                    public ReleaseCourseCreatorDelegate,
                                    public ServerCommunicatorDelegate {
  public:
    static constexpr const char* kNobodyChosen = "本次推荐未选择学生，请至少选择一人。";
    static constexpr const char* kNoLesson = "请选择推荐的课程";
    static constexpr const char* kSucceeded = "课程推荐成功";
    static constexpr const char* kFailed = "课程推荐失败";

    static std::shared_ptr<ReleaseCourseViewController> create() {
        return ui::ViewController::make<ReleaseCourseViewController>();
    }
    ~ReleaseCourseViewController() override;
    std::string className() const override { return "ReleaseCourseViewController"; }

    void setIsRecommendBook(bool v) { isRecommendBook_ = v; }
    bool isRecommendBook() const { return isRecommendBook_; }
    void setIsBlackStyle(bool v) { isBlackStyle_ = v; }
    bool isBlackStyle() const { return isBlackStyle_; }
    void setBackTitle(const std::string& v) { backTitle_ = v; }
    const std::string& backTitle() const { return backTitle_; }
    void setTitleText(const std::string& v) { titleText_ = v; }
    const std::string& titleText() const { return titleText_; }
    void setCategoryIds(std::vector<std::string> ids) { categoryIds_ = std::move(ids); }
    const std::vector<std::string>& categoryIds() const { return categoryIds_; }
    void setPopContentSize(gfx::Size size) { popContentSize_ = size; }
    gfx::Size popContentSize() const { return popContentSize_; }

    const RecieverList& recieversList() const { return recieversList_; }
    // The student ids sent by the last release.
    const std::vector<std::string>& recommendStudents() const { return recommendStudents_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    void releaseCourse();
    void popSelf();
    void dissmissSelf();
    bool isModal() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;
    void didGetClassesAndNoClassStudentsListSuccessed(const RecieverList& list) override;
    void didGetStudentsListByClassSuccessed(const RecieverList& list) override;
    void didGetStudentsListFailed(const std::string& message) override;
    void releaseCourseObjectStateChanged_reciever(
        std::int64_t state, const std::shared_ptr<ReleaseCourseReciever>& reciever) override;
    void cellButtonClickedAt(const ui::IndexPath& indexPath) override;
    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  private:
    void initUI();
    void initDatas();
    void toggle(std::size_t row);
    void redraw(std::size_t row);

    bool isRecommendBook_ = false;
    bool isBlackStyle_ = false;
    std::string backTitle_;
    std::string titleText_;
    std::vector<std::string> categoryIds_;
    gfx::Size popContentSize_;
    RecieverList recieversList_;
    std::vector<std::string> recommendStudents_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ReleaseCourseCreator> creator_;
    std::shared_ptr<ReleaseCourseManager> manager_;
    std::optional<ui::IndexPath> currentIndexPath_;
    std::shared_ptr<TeacherServerCommunicator> server_;
};
