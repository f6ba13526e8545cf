#pragma once
// UserContactViewController: the conversation list. Every conversation of the chat client that
// has a message, newest first, each row named as the friends cache knows the peer: friends (their
// teachers first, under a thick separator), customer-service accounts, and "临时对话" for anyone
// else. A swipe deletes a conversation with its messages.
//
// TeacherContactViewController: the teacher's variant inside the message centre. It has the
// teacher's sizes, tells the centre of selections and of the help picture that fits, and can open
// one student's conversation at once (appending a row when there is no conversation yet). That
// student's row stays, at the end, while its conversation is the one open, even before anyone
// has written in it: a rebuild of the list does not close the chat the teacher is writing in.
//
// A peer who is both a friend and a customer-service account is listed twice, as the friend and
// as the customer service.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "gfx/Geometry.h"
#include "src/chat/UserChatManager.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

class UserContactViewController : public ui::ViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
  public:
    static constexpr const char* kTemporaryName = "临时对话";
    static constexpr const char* kDeleteTitle = "删除";

    std::string className() const override { return "UserContactViewController"; }
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void updateLocalUserFriendsList();
    // Rebuilds the rows from the friends list (an array of friend dictionaries; nil is empty).
    void handleDidGetFriendsList(const base::Value& friends);
    void selectFirstFriend();
    void reloadData();
    static Chatter getChatterFromInfo(const base::Value& info);

    const std::vector<Chatter>& dataArray() const { return dataArray_; }
    const std::optional<Chatter>& selectedChatter() const { return selectedChatter_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    std::int32_t lastTeacherRecordIndex() const { return lastTeacherRecordIndex_; }

    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                            const ui::IndexPath&) override;
    void tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView& tableView,
                                                        ui::TableViewCellEditingStyle style,
                                                        const ui::IndexPath& indexPath) override;
    bool respondsToCommitEditingStyle() const override { return true; }
    std::optional<ui::TableViewCellEditingStyle> tableView_editingStyleForRowAtIndexPath(
        ui::TableView&, const ui::IndexPath&) override;
    std::optional<std::string> tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(
        ui::TableView&, const ui::IndexPath&) override;

  protected:
    virtual double getCellHeight() { return 44; }
    virtual gfx::Rect getTableViewFrame() { return {}; }
    virtual void checkCanShowHelpImage() {}
    // Rows the variant keeps beyond the conversations with a message; `rows` is in display order.
    virtual void addKeptRows(std::vector<Chatter>& rows) { (void)rows; }
    static void setChatter(Chatter& chatter, const base::Value& info);

    std::vector<Chatter> dataArray_;
    std::optional<Chatter> selectedChatter_;
    std::shared_ptr<ui::TableView> tableView_;
    double cellHeight_ = 44;
    std::int32_t lastTeacherRecordIndex_ = -1;
};

class TeacherContactViewController : public UserContactViewController {
  public:
    static constexpr const char* kFriendshipGone =
        "学生删除了与您的好友关系，所以您无法给ta发送消息";

    static std::shared_ptr<TeacherContactViewController> initWithChatterId(
        std::optional<std::string> chatterId);
    std::string className() const override { return "TeacherContactViewController"; }

    const std::optional<std::string>& chatterId() const { return chatterId_; }
    void setChatterId(std::optional<std::string> id) { chatterId_ = std::move(id); }
    bool hasStudent() const { return hasStudent_; }
    void setHasStudent(bool on) { hasStudent_ = on; }
    void setDidSelectChatter(std::function<void(const Chatter&)> block) {
        didSelectChatter_ = std::move(block);
    }
    // 0 no friends, 1 friends but no conversation with a message, 2 conversations exist.
    void setDidGetStudentList(std::function<void(std::int64_t)> block) {
        didGetStudentList_ = std::move(block);
    }

    void reloadSelectedUserData();
    void doSelect(const ui::IndexPath& indexPath);
    void didSelectIndexPath(const ui::IndexPath& indexPath);
    Chatter createConversationByUserId(const std::string& userId) const;

    void tableView_didSelectRowAtIndexPath(ui::TableView& t, const ui::IndexPath& ip) override;

  protected:
    double getCellHeight() override;
    gfx::Rect getTableViewFrame() override;
    void checkCanShowHelpImage() override;
    void addKeptRows(std::vector<Chatter>& rows) override;

  private:
    void selectRowAndOpen(std::size_t row);
    // The row of `chatterId` while it is the selected conversation and has no message yet.
    std::optional<Chatter> openedStudentRow() const;

    std::optional<std::string> chatterId_;
    bool hasStudent_ = false;
    std::function<void(const Chatter&)> didSelectChatter_;
    std::function<void(std::int64_t)> didGetStudentList_;
};
