#pragma once
// BookView: one book on a bookshelf layer: its cover, a title band, a lock mark on locked books,
// a select mark on the chosen book, and in edit mode a delete button (own books) or a clear-cache
// button with the size of the book's downloaded resources. Taps are acted upon at most once a
// second, so a quick double tap does not open a book twice. Edit mode starts on a long press and
// makes every book on the shelf shake until a tap ends it.

#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"
#include "src/Common/tools/Notifications.h"
#include "ui/View.h"

class Book;
class BookView;
class PLECourseInfoCacheManager;
class StorageWrapperBase;
namespace base {
class Timer;
struct Notification;
}  // namespace base
namespace ui {
class Button;
class ImageView;
class Label;
class TextView;
}  // namespace ui

class BookViewDelegate {
  public:
    virtual ~BookViewDelegate() = default;
    virtual void didBookViewIsSelected(BookView& /*bookView*/) {}
    virtual void didLockedBookViewIsSelected(const std::string& /*bookId*/) {}
};

class BookView : public ui::View {
  public:
    static constexpr const char* kBookIsSelected = "BookIsSelected";
    static constexpr const char* kMsgShowDeleteBookButton = notify::kMsgShowDeleteBookButton;
    static constexpr const char* kMsgHideDeleteBookButton = notify::kMsgHideDeleteBookButton;
    static constexpr const char* kMsgCategoryDismissed = notify::kMsgCategoryDismissed;
    static constexpr double kTapGuardSeconds = 1.0;
    static constexpr double kDelayedCoverSeconds = 0.5;

    // A view of the book made from a shelf record.
    static std::shared_ptr<BookView> createWithBookInfo(const base::Value& bookInfo,
                                                        bool isDelayShow = false);
    static std::shared_ptr<BookView> initWithBookInfo(std::shared_ptr<Book> book,
                                                      bool isDelayShow = false);
    ~BookView() override;
    std::string className() const override { return "BookView"; }

    // The record the view was made from (nil when made from a Book).
    const base::Value& bookInfo() const { return bookInfo_; }
    bool isDelayShow() const { return isDelayShow_; }
    const std::shared_ptr<Book>& book() const { return book_; }

    void setDelegate(std::weak_ptr<BookViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<BookViewDelegate> delegate() const { return delegate_.lock(); }
    int rowIndex = 0;
    int colIndex = 0;
    int index = 0;

    // Overridden by the editions' book views.
    virtual void handleBookIsTapped();
    virtual void handleLockedBookTapped() {}
    virtual void deleteBook() {}
    virtual void initCategoryLastModifiedNumber() {}

    void handleTap();
    void handleLongPress();
    void handleShowDeleteButton(const base::Notification& notification);
    void handleHideDeleteButton(const base::Notification& notification);
    void handleBookIsSelected(const base::Notification& notification);

    void showSelectEffect();
    void setBookSelect();
    void setBookUnSelect();
    void transform(bool toLeft);
    void restore();

    // The cover file below the updatable resources; nullopt when the record's cover name is not a
    // relative path of safe segments or no such resource exists.
    std::optional<std::string> getBookCoverImagePath() const;
    bool needUpdateBookCategoryInfo() const;
    void clearBook();
    void sizeToFitTitleView();
    void clear();

    bool canTap() const { return canTap_; }
    bool isCoverBuilt() const { return coverBuilt_; }
    bool isShownWithDefaultCover() const { return shownWithDefaultCover_; }
    // Edit mode: the view shakes (and shows its button when it has one).
    bool isShaking() const;
    bool isSelectMarkShown() const;

    const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }
    const std::shared_ptr<ui::Label>& sizeLabel() const { return sizeLabel_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::View>& titleBand() const { return titleBand_; }
    const std::shared_ptr<ui::TextView>& titleText() const { return titleText_; }
    const std::shared_ptr<ui::View>& lockMark() const { return lockMark_; }
    const std::shared_ptr<ui::View>& selectMark() const { return selectMark_; }
    const std::shared_ptr<ui::ImageView>& coverImage() const { return coverImage_; }

    // The size label's text for a size in kilobytes.
    static std::string cacheSizeText(double sizeKb);

  protected:
    virtual std::shared_ptr<StorageWrapperBase> storageWrapper() const;
    virtual std::shared_ptr<PLECourseInfoCacheManager> courseInfoCacheManager() const;

    template <class T>
    static std::shared_ptr<T> makeBook(const base::Value& bookInfo, bool isDelayShow) {
        auto view = make<T>();
        view->bookInfo_ = bookInfo;
        view->setUpWithBook(bookFromRecord(bookInfo), isDelayShow);
        return view;
    }
    static std::shared_ptr<Book> bookFromRecord(const base::Value& bookInfo);
    void setUpWithBook(std::shared_ptr<Book> book, bool isDelayShow);

  private:
    void initBookCover();
    void buildAdder();
    void buildButtons();
    void showEditButton(double sizeKb);
    void hideEditMode();
    void startTapTimer();
    void clearTimer();
    bool hasCachedLesson() const;

    base::Value bookInfo_;
    bool isDelayShow_ = false;
    std::shared_ptr<Book> book_;
    std::weak_ptr<BookViewDelegate> delegate_;
    bool canTap_ = true;
    bool coverBuilt_ = false;
    bool shownWithDefaultCover_ = false;
    double scale_ = 1;
    std::shared_ptr<base::Timer> tapTimer_;
    std::shared_ptr<ui::Button> closeButton_;
    std::shared_ptr<ui::Label> sizeLabel_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::View> titleBand_;
    std::shared_ptr<ui::TextView> titleText_;
    std::shared_ptr<ui::View> lockMark_;
    std::shared_ptr<ui::View> selectMark_;
    std::shared_ptr<ui::ImageView> coverImage_;
};
