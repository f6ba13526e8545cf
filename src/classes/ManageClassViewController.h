#pragma once
// ManageClassViewController: the teacher's classes on tablets, the root of the class tab ("班级")
// of the teacher home screen. The class column on the left lists the classes of the service's
// class list as cards, then the entry "新申请" (students in no class and applications), then the
// add row "增加班级"; the student area on the right shows the chosen class's students as tiles,
// or, for "新申请", the students in no class and the invitation cards. A tile dragged onto a card
// moves the student into that class; the counts and cached member lists follow every move and
// delete at once. Classes are created, renamed and deleted here (ManageClassViewController_
// Editing.cpp), with the class-name rule and the duplicate rule checked before anything is sent.
//
// One request at a time: every request of tags 0 to 5 replaces the communicator first, so an
// older answer never overtakes a newer one. A failed class-list load leaves the reload view over
// the screen (tapping it loads again). Each class-list answer is also kept as the cached class
// list, each member answer as the cached member list of its class (-1 for "新申请"). Made, the
// screen fills those caches for the first class; when its view loads while that is still on its
// way, the answer is shown when it comes instead of being asked for again. A member answer is
// decoded on a worker; a big class makes the tiles of its first rows when it comes and the rest a
// part a turn after.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "src/account/UserAvatarManagerDelegate.h"
#include "src/classes/ManageClassInfo.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/TableView.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"

class InviteView;
class ManageClassCell;
class ManageClassOfIntroduce;
class NavigationLoadingManager;
class ReloadViewManager;
class Student;
class StudentContainerView;
class StudentView;
class TeacherServerCommunicator;
class UserAvatarManager;
namespace ui {
class Button;
class Label;
}  // namespace ui

class ManageClassViewController : public ui::ViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::TextViewDelegate,
                                  public ServerCommunicatorDelegate,
                                  public UserAvatarManagerDelegate {
  public:
    static constexpr std::int64_t kTagClassList = 0;
    static constexpr std::int64_t kTagAddClass = 1;
    static constexpr std::int64_t kTagEditClass = 2;
    static constexpr std::int64_t kTagDeleteClass = 3;
    static constexpr std::int64_t kTagGetStudents = 4;
    static constexpr std::int64_t kTagGetNoGroupStudents = 5;
    static constexpr std::int64_t kTagChangeCover = 6;
    // The students in no class fetched again after a class was deleted (its members joined
    // them), on a communicator of its own so that the row load it follows goes on.
    static constexpr std::int64_t kTagReloadNoClass = 7;
    static constexpr double kClassColumnWidth = 300;
    static constexpr double kClassRowHeight = 166;
    static constexpr std::int64_t kClassNameLimit = 10;
    static constexpr const char* kNewApplyName = "新申请";
    // A class's tiles made when its members come (enough for the rows near the top); the rest
    // are made in the turns after, this many a turn.
    static constexpr std::size_t kTilesAtOnce = 200;
    static constexpr std::size_t kTilesPerTurn = 250;

    static std::shared_ptr<ManageClassViewController> create() {
        return ui::ViewController::make<ManageClassViewController>();
    }
    ~ManageClassViewController() override;
    std::string className() const override { return "ManageClassViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    // nullopt removes the badge.
    void updateMsgButtonItemWithBadgeValue(const std::optional<std::string>& badge);
    const std::optional<std::string>& msgButtonBadgeValue() const { return msgBadge_; }
    void showManageClassHelp();
    // The message button: pushes the message centre (made by the ScreenNavigator) with a white
    // back button "班级管理", the tab bar hidden.
    void gotoChat();
    void popToSelf();
    // Reloads the class list and shows it.
    void getClassList();

    // --- Called by the tiles and the invitation cards ---
    void addStudent(const std::shared_ptr<StudentView>& tile);
    // Ties a tile of this screen's list to the screen and its class column.
    void adoptTile(const std::shared_ptr<StudentView>& tile);
    void startLoadingAnimation();
    void stopLoadingAnimation();
    void studentViewMoveStarted();
    void checkIsStudentInClass(StudentView& tile);
    std::int64_t getStudentViewTargetClassId(const StudentView& tile);
    void studentViewMoveFinished();
    void didMoveStudentFromClass(std::int64_t classId);
    // The row of the first class entry whose card, in sight, holds the tile's centre; -1 when
    // none (the add row never matches).
    std::int64_t getStudentViewMoveIndex(const StudentView& tile);

    // --- Class editing ---
    void addNewClass();
    void actionsAfterAddClassName(const std::string& name);
    void actionsAfterEditClassName_classId(const std::string& name, std::int64_t classId);
    void actionsAfterEditClassName_isAddNew_classId(const std::string& name, bool isAddNew,
                                                    std::int64_t classId);
    bool hasSameNameClass(const std::string& name) const;
    void selectFirstCellAfterCancelOrFail();
    void editButtonClicked(std::int64_t row);
    void doneButtonClicked();
    void removeClass(std::int64_t buttonTag);
    void changeClassCoverImageButtonClicked();
    void actionsAfterConfirmRemoveClass();
    void actionsAfterEditClassNameSuccessed(const base::Value& record);
    void reloadDataAfterClassesNameChange();
    void handleKeyboardDidHide();
    void imageDidUploadToAliYun(const base::Value& info) override;

    // --- State ---
    const std::vector<ManageClassInfo>& classArray() const { return classArray_; }
    std::int64_t currentSelectedIndex() const { return currentSelectedIndex_; }
    std::int64_t currentClassId() const { return currentClassId_; }
    const std::string& currentClassName() const { return currentClassName_; }
    const std::vector<std::shared_ptr<StudentView>>& studentArray() const { return studentArray_; }
    const std::vector<std::shared_ptr<InviteView>>& inviteArray() const { return inviteArray_; }
    bool hasNewApply() const { return hasNewApply_; }
    bool isEditingClassName() const { return isEditingClassName_; }
    std::int64_t currentEditClassId() const { return currentEditClassId_; }
    std::int64_t currentDeleteClassId() const { return currentDeleteClassId_; }
    const std::shared_ptr<ui::TableView>& classTableView() const { return classTableView_; }
    const std::shared_ptr<StudentContainerView>& studentContainer() const {
        return studentContainer_;
    }
    const std::shared_ptr<ManageClassOfIntroduce>& introduce() const { return introduce_; }
    bool isLoading() const;

    // --- Table ---
    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                            const ui::IndexPath&) override {
        return kClassRowHeight;
    }
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;
    // --- Card titles ---
    void textViewDidChange(ui::TextView& textView) override;
    bool textView_shouldChangeTextInRange_replacementText(ui::TextView& textView, base::Range range,
                                                          const std::string& text) override;

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  protected:
    void setUp() override;

  private:
    void getClassList(bool isUpdateClassList);
    void initServerCommunicator();
    void createChatButton();
    void selectRow(std::size_t row);
    void actionsAfterGetStudentList(const base::Value* members);
    // A tile for a member record, added to the list.
    std::shared_ptr<StudentView> makeTile(const base::Value& record);
    void makeTilesLater(const base::Value& members, std::size_t from, std::uint64_t round);
    // A member answer (tags 4 and 5) decoded on a worker, then handled here if its request is
    // still the current one.
    void decodeMembersLater(net::HttpRequest& request);
    void handleMembers(std::int64_t tag, const base::Value& reply);
    void addInviteViewsWithInfo(const base::Value* applications);
    void showStudentsListInClass(std::int64_t classId);
    void addStudent_toClass(const base::Value& record, std::int64_t classId);
    std::optional<base::Value> removeStudent_inClass(const Student& student, std::int64_t classId);
    void setDefaultClassCellHasNewStudent(bool hasNew);
    void selectShowStudentDetail(const base::Notification& notification);
    void handleFindNewRelationShip(const base::Notification& notification);
    void handleFindNewRelationShipDone();
    void handleDeleteStudent(const base::Notification& notification);
    void showClassScoreDetailView();
    void handleCompletionClassList(const base::Value& reply);
    void handleCompletionAddClass(const base::Value& reply);
    void handleCompletionEditClass(const base::Value& reply);
    void handleCompletionDeleteClass();
    void handleCompletionPending(const base::Value& reply);
    void reloadNoClassStudents();
    void handleCompletionNoClass(const base::Value& reply);
    // The number of students in no class, kept on the entry "新申请".
    void setNoClassCount(std::size_t count);
    void showClassListReloadView();
    void eachCard(const std::function<void(ManageClassCell&, std::size_t row)>& fn);

    std::vector<ManageClassInfo> classArray_;
    std::int64_t currentSelectedIndex_ = -1;
    std::int64_t currentClassId_ = -1;
    std::string currentClassName_;
    std::vector<std::shared_ptr<StudentView>> studentArray_;
    // Counts the member lists shown; the later tiles of an older one are not made.
    std::uint64_t tileRound_ = 0;
    std::vector<std::shared_ptr<InviteView>> inviteArray_;
    bool isUpdateClassList_ = false;
    // The class list (and its first class's members) asked for when the screen was made, not
    // yet come: a view loaded meanwhile shows that answer rather than ask again.
    bool prefetchPending_ = false;
    bool hasNewApply_ = false;
    base::Value notifications_ = base::Value::array();
    std::int64_t currentEditClassId_ = -1;
    std::optional<std::string> currentEditClassName_;
    std::int64_t currentDeleteClassId_ = -1;
    bool isEditingClassName_ = false;
    // The cover picture waiting for the service to confirm it (address, bytes).
    std::optional<std::pair<std::int64_t, std::string>> pendingCover_;
    base::Value pendingCoverData_;
    std::shared_ptr<ui::View> editCoverView_;
    std::shared_ptr<UserAvatarManager> userAvatarManager_;
    std::optional<std::string> msgBadge_;
    std::shared_ptr<TeacherServerCommunicator> serverCommunicator_;
    std::shared_ptr<TeacherServerCommunicator> noClassCommunicator_;
    std::shared_ptr<ui::TableView> classTableView_;
    std::shared_ptr<StudentContainerView> studentContainer_;
    std::shared_ptr<ui::Button> msgButton_;
    std::shared_ptr<ui::Label> msgBadgeLabel_;
    std::shared_ptr<ReloadViewManager> reloadViewManager_;
    std::shared_ptr<NavigationLoadingManager> loadingManager_;
    std::shared_ptr<ManageClassOfIntroduce> introduce_;
    std::vector<base::ObserverToken> observers_;
    base::ObserverToken keyboardObserver_;
    base::ObserverToken cardKeyboardObserver_;
};
