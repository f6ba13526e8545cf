#pragma once
// BookShelfView: the bookshelf of the current catalog (or of the favourite books): the books on
// horizontal layers inside a vertical scroll view. It turns the server's book records into books,
// groups them into shelf catalogs (a record's "!!!X" names are its catalogs; "!!!!X" names are
// not; the teacher's own books go to "练习册", books without a catalog to "默认分类"), orders the
// catalogs by the updatable "catalog/catalog.json", lets BookPlacer build the layers, and caches
// every book's lesson list in the background so that a chosen book opens at once.
//
// The editions subclass it (TeacherBookShelfView, StudentBookShelfView); every operation marked
// virtual is one they may override, and an override that extends the base calls the base first.
// The owner (the self-choice panel) makes it through the edition factory, sets `delegate` and
// `didWantToShowCategory`, calls getBookshelfInfo once the shelf is on screen, updateShelf for
// its refresh button and showCategoryByBook when a book was chosen.
//
// Lesson lists: a chosen book's list is fetched with tag 0 under a waiting overlay; the
// background queue fetches the others one at a time with tag 1. A failed fetch drops its id from
// the queue (the book is fetched again when chosen) and the queue moves on, so one bad book does
// not leave the rest uncached. Cover downloads finish through the resource manager's single
// callback; every shelf waiting on it is put when it runs, so a second shelf does not leave the
// first one empty.
//
// Main thread only. Make it with createWithFrame (or make<Subclass>(frame)): the set-up runs the
// overridable steps once the object is complete.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "src/library/BookView.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/View.h"

class Book;
class BookCatalogInfo;
class BookPlacer;
class NewInfoChecker;
class PLECourseInfoCacheManager;
class ServerCommunicator;
class StorageWrapperBase;
namespace ui {
class GestureRecognizerDelegate;
class ImageView;
class RefreshControl;
class ScrollView;
}  // namespace ui

class BookShelfView : public ui::View, public BookViewDelegate, public ServerCommunicatorDelegate {
  public:
    static constexpr const char* kNoBookMessage = "本分级还没有属于你的课程";
    static constexpr const char* kGettingCategoryMessage = "正在获取课程列表...";
    static constexpr const char* kPracticeBookCatalog = "练习册";
    static constexpr const char* kDefaultCatalog = "默认分类";
    static constexpr const char* kCatalogOrderFile = "catalog/catalog.json";
    static constexpr const char* kThirdLevelPrefix = "!!!";
    // Request tags of the lesson-list communicator.
    static constexpr std::int64_t kChosenBookTag = 0;
    static constexpr std::int64_t kBackgroundTag = 1;
    // The shelf always scrolls this far past its content so that pulling down can refresh.
    static constexpr double kPullRoom = 40;
    // Room under the last layer of a shelf taller than the screen.
    static constexpr double kBottomRoom = 69;

    static std::shared_ptr<BookShelfView> createWithFrame(const gfx::Rect& frame) {
        return make<BookShelfView>(frame);
    }
    explicit BookShelfView(const gfx::Rect& frame = {});
    ~BookShelfView() override;
    std::string className() const override { return "BookShelfView"; }

    // ---- Overridable operations (base behaviour in the comments) ----
    // Nothing.
    virtual void addObservers();
    // A tap on the shelf background: posts "MsgHideDeleteBookButton" without object.
    virtual void handleTapped();
    // backViewOffset 0, bookNumberPerLayer 3, books not put.
    virtual void initVariables();
    // The shelf's height − 20 − 44.
    virtual double getScrollViewHeight();
    // updateShelf.
    virtual void addPullRefreshAction();
    // Online: initBookShelf, then getBookshelfInfoFromServer. Offline: the pull animation stops
    // and the cached shelf is shown.
    virtual void updateShelf();
    // Nothing (the teacher adds the practice-book adder).
    virtual void addExtraFuncBook();
    // "本分级还没有属于你的课程" for a moment in the shelf.
    virtual void handleNoBook();
    // Nothing: where the favourite help picture goes inside the help view.
    virtual void placeFavoriteHelpImageView(const std::shared_ptr<ui::ImageView>& imageView);
    virtual void showFavoriteHelp();
    // Yes when there is at least one record.
    virtual bool canPutBookToShelf();
    // Books and catalog groups from the records, each group sorted by title.
    virtual void createBookArray();
    virtual void putBooksToShelf();
    // The layout parameters that follow from the spans (subclasses set the spans, then call it).
    virtual void initBookParameters();
    // A book from a record, with its shelf catalogs; nullptr for a record that is no book.
    virtual std::shared_ptr<Book> getBook(const base::Value& record);
    // The frame of a new layer before it is placed: the zero rectangle.
    virtual gfx::Rect getBackViewFrame();
    // Nothing (the editions fetch their shelf).
    virtual void getBookshelfInfoFromServer();
    // Forwards the chosen book view to the delegate.
    void didBookViewIsSelected(BookView& bookView) override;
    void didLockedBookViewIsSelected(const std::string& bookId) override;
    // A view of a book; the base makes a BookView. An edition whose book views are of its own
    // class overrides the second (the first calls it without delay).
    virtual std::shared_ptr<BookView> getBookView(const std::shared_ptr<Book>& book);
    virtual std::shared_ptr<BookView> getBookView_isDelayShow(const std::shared_ptr<Book>& book,
                                                              bool isDelayShow);

    // ---- Building ----
    void initScrollView();
    void initBookShelf();
    void removeBooksFromShelf();

    // ---- Loading and putting ----
    // The cached shelf at once; a fetch from the server unless the cache holds catalog books, in
    // which case only a version check runs.
    void getBookshelfInfo();
    void getCachedBookshelfInfo();
    // The cached shelf of the current catalog becomes the records (when there is one).
    void makeCachedBookshelfInfo();
    void putBooksToShelfWithCoverCheck();
    // Fixed columns for one catalog group, titled strips otherwise.
    void placeBooks();
    // The records become the given (favourite) books.
    void getFavoriteBooksInfo(const std::vector<std::shared_ptr<Book>>& books);

    // ---- Books and catalogs ----
    // The first placed view whose book id equals `bookId` read as an integer; nullptr when none.
    std::shared_ptr<BookView> getBookViewByBookId(const base::Value& bookId) const;
    bool isBookHasAdded(const Book& book) const;
    static bool isThirdLevelCatalog(const std::string& catalogName);
    static bool hasThirdLevelCatalogInBookInfo(const base::Value& records);
    void updateBookCatalogsInBookshelf_byBookInfo(Book& book, const base::Value& record);
    void addBookToBookCatalog(const std::shared_ptr<Book>& book);
    void addThirdCatalog(const std::shared_ptr<BookCatalogInfo>& catalogInfo);
    // Titles compared with the numbers inside them read by value ("Unit 2" before "Unit 10").
    static bool isTitleOrderedBefore(const std::string& a, const std::string& b);
    // The catalog order of "catalog/catalog.json" (read once per shelf); nullopt when the file
    // cannot be read or parsed or has no "third" list.
    const std::optional<std::vector<std::string>>& orderedThirdCatalogs();

    // ---- Lesson lists ----
    base::Value getCachedBookCategoryInfoByBookId(const std::string& bookId);
    bool hasCachedCategoryFileByBookId(const std::string& bookId);
    void showCategoryByBook(BookView& bookView);
    void beginCacheCategoryInfo(const base::Value& records);
    void getCategoryInfo();
    void getCategoryInfoFromServerByBookId_isUserSelectedBook(const std::string& bookId,
                                                              bool isUserSelectedBook);
    // Takes the id out of the queue and fetches the next one when ids remain.
    void getUncachedCategoryInfoByBookId(const std::string& bookId);
    void tryToShowCategory();
    void handleRequestCompletion_additionalInfo(net::HttpRequest& request,
                                                const base::Value& info) override;
    void handleRequestFail_additionalInfo(net::HttpRequest& request,
                                          const base::Value& info) override;
    bool respondsToRequestFail_additionalInfo() const override { return true; }

    // ---- Layout ----
    gfx::Point getBookCenterForFixColumn(int column) const;
    // Stops the pull-to-refresh animation.
    void endRefreshing();

    // ---- State ----
    const base::Value& bookInfoArray() const { return bookInfoArray_; }
    void setBookInfoArray(base::Value records) { bookInfoArray_ = std::move(records); }
    bool hasRecords() const { return bookInfoArray_.isArray() && !bookInfoArray_.empty(); }
    bool isBooksPut() const { return booksPut_; }
    void setBooksPut(bool put) { booksPut_ = put; }
    bool isCachingBegun() const { return cachingBegun_; }
    const std::vector<std::string>& uncachedCategoryQueue() const { return uncachedQueue_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::RefreshControl>& refreshControl() const { return refreshControl_; }
    const std::shared_ptr<BookPlacer>& bookPlacer() const { return bookPlacer_; }
    const std::shared_ptr<ui::ImageView>& favoriteHelpView() const { return favoriteHelpView_; }
    const std::shared_ptr<ServerCommunicator>& categoryCommunicator() const {
        return categoryCommunicator_;
    }
    const std::shared_ptr<NewInfoChecker>& newInfoChecker() const { return newInfoChecker_; }

    void setDelegate(std::weak_ptr<BookViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<BookViewDelegate> delegate() const { return delegate_.lock(); }
    // Asks the owner to show the chosen book's lesson list.
    std::function<void()> didWantToShowCategory;

    // Layout parameters (BookPlacer reads them on every use).
    double layerHeight = 0;
    double bookSpanForFixColumn = 0;
    double bookSpanX = 0;
    double bookSpanY = 0;
    double spanBetweenTitleAndBook = 0;
    double spanBetweenTitleAndLeftBookshelfBorder = 0;
    double bookTitleFontSize = 16;
    double backViewOffset = 0;
    int bookNumberPerLayer = 3;
    gfx::Point firstBookLeftTopPoint;
    gfx::Color bookTitleColor;
    std::string favoriteHelpImageName;

    std::vector<std::shared_ptr<Book>> bookArray;
    std::vector<std::shared_ptr<ui::View>> bookLayerArray;
    std::vector<std::shared_ptr<BookView>> bookViewArray;
    std::vector<std::shared_ptr<BookCatalogInfo>> bookShelfCatalogInfoArray;

  protected:
    void setUp() override;
    // The edition's products; the base uses the teacher edition's, as BookView does.
    virtual std::shared_ptr<ServerCommunicator> createServerCommunicator();
    virtual std::shared_ptr<PLECourseInfoCacheManager> courseInfoCacheManager();
    virtual std::shared_ptr<StorageWrapperBase> storageWrapper();
    virtual std::shared_ptr<NewInfoChecker> createNewInfoChecker();

    virtual void handleGetCategorySuccess_bookId(const base::Value& reply,
                                                 const std::string& bookId);
    virtual void handleBackgroundGetCategorySuccess_bookId(const base::Value& reply,
                                                           const std::string& bookId);
    virtual void handleGetCategoryFailed();

  private:
    void makeRefreshControl();
    static void putWaitingShelves();

    base::Value bookInfoArray_;
    bool booksPut_ = false;
    bool cachingBegun_ = false;
    bool orderRead_ = false;
    std::optional<std::vector<std::string>> orderedThirdCatalogs_;
    std::vector<std::string> uncachedQueue_;
    std::weak_ptr<BookViewDelegate> delegate_;
    std::shared_ptr<BookPlacer> bookPlacer_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::RefreshControl> refreshControl_;
    std::shared_ptr<ui::ImageView> favoriteHelpView_;
    std::shared_ptr<ServerCommunicator> categoryCommunicator_;
    std::shared_ptr<NewInfoChecker> newInfoChecker_;
    std::shared_ptr<ui::GestureRecognizerDelegate> shelfTapDelegate_;
};
