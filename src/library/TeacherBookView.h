#pragma once
// TeacherBookView: a book of the teacher's bookshelf. Beyond the shared tile it tells the shelf of
// taps (and of taps on locked books, which go to verification), lets the teacher delete or rename
// an own practice book on the server (a double tap renames; the edit-mode button deletes after a
// confirmation), resets the lesson stamps after the book's cache was cleared so its lessons are
// fetched again, and can mail the book's lesson ids with the exam selections attached.
//
// One request at a time runs on the view's own communicator (tag 0 delete, 1 rename; the book id
// travels as the request's additional info). After a deletion the tile shrinks away in 0.2 s and
// only then posts "MsgBookIsRemoved", so the shelf rebuilds once the animation is over.

#include <functional>
#include <memory>
#include <string>

#include "src/Common/tools/Notifications.h"
#include "src/library/BookView.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/AlertView.h"

class BookUpdateNotificationManager;
class ExamInfoExporter;
class TeacherServerCommunicator;
namespace ui {
class TapGestureRecognizer;
class ViewController;
}  // namespace ui

class TeacherBookView : public BookView,
                        public ServerCommunicatorDelegate,
                        public ui::AlertViewDelegate {
  public:
    static constexpr const char* kMsgBookIsRemoved = notify::kMsgBookIsRemoved;
    static constexpr const char* kMsgUpdateCachedBookInfo = notify::kMsgUpdateCachedBookInfo;
    static constexpr std::int64_t kDeleteBookTag = 0;
    static constexpr std::int64_t kRenameBookTag = 1;
    static constexpr std::int64_t kNameLimit = 14;
    static constexpr double kDisappearSeconds = 0.2;
    static constexpr const char* kDeleteConfirmMessage =
        "提醒：删除教师版练习册的同时也会删除学生版相关的练习册。请确认是否要进行此删除操作?";
    static constexpr const char* kRenamePrompt = "请输入修改后的名称";
    static constexpr const char* kDeleteFailed = "删除书失败";
    static constexpr const char* kRenameFailed = "重命名书失败";

    // A view of a shelf record (the edition factory) or of a book the shelf has already made
    // (owner and locks judged by the shelf).
    static std::shared_ptr<TeacherBookView> createWithBookInfo(const base::Value& bookInfo,
                                                               bool isDelayShow = false);
    static std::shared_ptr<TeacherBookView> createWithBook(std::shared_ptr<Book> book,
                                                           bool isDelayShow = false);
    ~TeacherBookView() override;
    std::string className() const override { return "TeacherBookView"; }

    // --- Taps ---------------------------------------------------------------------------------
    void handleBookIsTapped() override;
    void handleLockedBookTapped() override;
    void didBookViewIsSelected();
    // The two-tap recogniser of an own book (nullptr on other books).
    const std::shared_ptr<ui::TapGestureRecognizer>& doubleTap() const { return doubleTap_; }

    // --- Deleting -----------------------------------------------------------------------------
    void deleteBook() override;
    void requestForDeletingBook();
    void handleDeleteBookCompletion(const base::Value& reply, const std::string& bookId);
    void deleteCachedExamInfoByBookId(const std::string& bookId);

    // --- Renaming -----------------------------------------------------------------------------
    void promptChangeName();
    // Checks the typed name ("练习册名", at most 14 counted characters, not empty); a rejected
    // name has already been told to the user and sends nothing.
    void commitTypedName(const std::string& text);
    void renameBook(const std::string& name);
    void handleRenameBookCompletion(const base::Value& reply, const std::string& bookId);
    const std::string& nameForRename() const { return nameForRename_; }
    const std::shared_ptr<ui::AlertView>& renameAlert() const { return renameAlert_; }
    const std::shared_ptr<ui::AlertView>& deleteAlert() const { return deleteAlert_; }

    // --- Lessons ------------------------------------------------------------------------------
    void initBookCategoryArray();
    void initCategoryLastModifiedNumber() override;
    void updateBookInfoVersion();

    // --- Export -------------------------------------------------------------------------------
    // The mail body: one line per lesson, "课程名:<name> 课程id:<id>\n".
    std::string exportContent();
    void exportExam();
    static base::Value exportReturnInfo(const net::HttpRequest& request);

    const std::shared_ptr<TeacherServerCommunicator>& serverCommunicator() const {
        return serverCommunicator_;
    }
    const std::shared_ptr<BookUpdateNotificationManager>& bookUpdateManager() const {
        return bookUpdateManager_;
    }

    // ServerCommunicatorDelegate
    void handleRequestCompletion_additionalInfo(net::HttpRequest& request,
                                                const base::Value& info) override;
    void handleRequestFail_additionalInfo(net::HttpRequest& request,
                                          const base::Value& info) override;
    bool respondsToRequestFail_additionalInfo() const override { return true; }

    // ui::AlertViewDelegate
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

  private:
    void setUpTeacherBook();
    void prepareCommunicator(std::int64_t tag);
    void refreshShelfInBackground();

    std::shared_ptr<BookUpdateNotificationManager> bookUpdateManager_;
    std::shared_ptr<TeacherServerCommunicator> serverCommunicator_;
    // The mail of the last export, kept until the next one.
    std::shared_ptr<ExamInfoExporter> exporter_;
    std::string nameForRename_;
    std::shared_ptr<ui::AlertView> renameAlert_;
    std::shared_ptr<ui::AlertView> deleteAlert_;
    std::shared_ptr<ui::TapGestureRecognizer> doubleTap_;
};
