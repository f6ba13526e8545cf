#pragma once
// TeacherBookShelfView: the teacher's bookshelf of the current catalog. It fetches the catalog's
// books through the shared TeacherBookInfoCoordinator, marks the teacher's own books (owner
// compared without letter case), lifts book locks once the teacher was verified, and,
// where the catalog lets teachers make practice books, ends the shelf with the adder tile
// "创建练习册". A book made through the adder is inserted where the adder stood and the adder moves
// one slot on. The shelf rebuilds itself when one of its books was deleted ("MsgBookIsRemoved")
// and when the teacher's verification passed ("MsgDidHasVerify" with "VERIFY_PASS"), and shows
// two first-time hints (pull to refresh; where the adder is).
//
// Locks follow the user's own "user_verify" mark (FirstTimeGuideManager), set when the service's
// passed-verification notice arrives: it lives in the user's storage folder, so it holds offline
// and belongs to this teacher only. The service still decides what a locked book's lessons serve.

#include <cstdint>
#include <memory>
#include <string>

#include "src/Common/tools/Notifications.h"
#include "src/library/BookShelfView.h"
#include "ui/ScrollView.h"

class PracticeBookManager;
class TeacherBookView;
class TeacherServerCommunicator;
namespace base {
struct Notification;
}

class TeacherBookShelfView : public BookShelfView, public ui::ScrollViewDelegate {
  public:
    static constexpr std::int64_t kCreateBookTag = 2;
    static constexpr const char* kAdderTitle = "创建练习册";
    static constexpr const char* kPracticeBookServerCatalog = "!!!练习册";
    static constexpr const char* kMsgNeedUpdateBookInfo = notify::kMsgNeedUpdateBookInfo;
    static constexpr const char* kMsgDidHasVerify = notify::kMsgDidHasVerify;
    static constexpr const char* kVerifyPass = "VERIFY_PASS";
    static constexpr const char* kHasShownBookShelfKey = "HasShownBookShelfKey";
    static constexpr const char* kPullHelpMessage = "联网情况下，下拉书架可以刷新。";
    static constexpr const char* kRequestFailed = "请求失败。";
    static constexpr double kNoBookSeconds = 1.0;

    static std::shared_ptr<TeacherBookShelfView> createWithFrame(const gfx::Rect& frame) {
        return make<TeacherBookShelfView>(frame);
    }
    using BookShelfView::BookShelfView;
    ~TeacherBookShelfView() override;
    std::string className() const override { return "TeacherBookShelfView"; }

    // Whether the logged-in teacher was verified: the user's "user_verify" mark is set.
    static bool isAccountVerified();

    // --- Overrides of the shelf ----------------------------------------------------------------
    void addObservers() override;
    void handleTapped() override;
    void initVariables() override;
    void initBookParameters() override;
    double getScrollViewHeight() override;
    void placeFavoriteHelpImageView(const std::shared_ptr<ui::ImageView>& imageView) override;
    bool canPutBookToShelf() override;
    std::shared_ptr<Book> getBook(const base::Value& record) override;
    gfx::Rect getBackViewFrame() override;
    void getBookshelfInfoFromServer() override;
    void addExtraFuncBook() override;
    void createBookArray() override;
    void putBooksToShelf() override;
    void didBookViewIsSelected(BookView& bookView) override;
    void didLockedBookViewIsSelected(const std::string& bookId) override;
    std::shared_ptr<BookView> getBookView_isDelayShow(const std::shared_ptr<Book>& book,
                                                      bool isDelayShow) override;

    // --- The coordinator's answers -------------------------------------------------------------
    void updateBookInfo(const base::Value& records);
    void confirmUpdateFinished();
    void checkBookCategoryUpdate();

    // --- Practice books ------------------------------------------------------------------------
    bool canAddExtraBook() const;
    void requireAddBook_showLoadingOnView(const base::Value& info,
                                          const std::shared_ptr<ui::View>& view);
    void insertNewBook(const base::Value& reply);
    std::shared_ptr<TeacherBookView> createNewBookView(const std::shared_ptr<Book>& book);

    // --- Notifications -------------------------------------------------------------------------
    void handleBookIsSelected(const base::Notification& notification);
    void handleBookIsRemoved(const base::Notification& notification);
    void handleMsgDidHasVerify(const base::Notification& notification);
    void scrollToBottom();

    // --- The adder hint ------------------------------------------------------------------------
    void hideBookAdderHelper();
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // ServerCommunicatorDelegate (the shelf's own communicator sends no additional info)
    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

    // --- State ---------------------------------------------------------------------------------
    bool canAddCustomBook() const { return canAddCustomBook_; }
    bool canShowAdderHint() const { return canShowAdderHint_; }
    const std::shared_ptr<BookView>& adderView() const { return adderView_; }
    const std::shared_ptr<ui::View>& adderHint() const { return adderHint_; }
    const std::shared_ptr<TeacherBookView>& newBookView() const { return newBookView_; }
    const std::shared_ptr<TeacherServerCommunicator>& serverCommunicator() const {
        return serverCommunicator_;
    }
    const std::shared_ptr<PracticeBookManager>& bookManager() const { return bookManager_; }

  private:
    bool isPlacedHere(const BookView& view) const;
    void rebuildFromRecords();

    bool canAddCustomBook_ = false;
    bool canShowAdderHint_ = false;
    bool scrollToBottomWhenPut_ = false;
    std::shared_ptr<BookView> adderView_;
    std::shared_ptr<ui::View> adderHint_;
    std::shared_ptr<TeacherBookView> newBookView_;
    std::shared_ptr<TeacherServerCommunicator> serverCommunicator_;
    std::shared_ptr<PracticeBookManager> bookManager_;
};
