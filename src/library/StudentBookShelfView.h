#pragma once
// StudentBookShelfView: the student's bookshelf of the current catalog. It asks the service for
// the catalog's books with no version tag and keeps the answer's "Etag". A list answer is
// committed body first: the books are cached, then each book's "lastModified" is stored as its
// version, and only then the shelf's tag, so a tag never names a list the cache does not hold (an
// answer that is not a list changes nothing: the shelf, the cache and the tags stay as they
// were). A failed request shows the cached shelf. The geometry follows the device class.
//
// A double tap on the shelf flips the statistics overlay (a red border shows while it is on)
// only where the deployment allows it (settings "statisticsDoubleTap"); elsewhere the gesture is
// not installed at all.
//
// Showing the favourite books, an empty shelf turns white with the fish picture at its bottom
// left instead of a message about missing books.

#include <memory>
#include <optional>
#include <string>

#include "src/Common/tools/Notifications.h"
#include "src/library/BookShelfView.h"

class StudentServerCommunicator;
namespace ui {
class ImageView;
class TapGestureRecognizer;
}  // namespace ui

class StudentBookShelfView : public BookShelfView {
  public:
    static constexpr const char* kWaitingMessage = "正在获取书架信息...";
    static constexpr const char* kStatisticsSetting = "statisticsDoubleTap";

    static std::shared_ptr<StudentBookShelfView> createWithFrame(const gfx::Rect& frame) {
        return make<StudentBookShelfView>(frame);
    }
    using BookShelfView::BookShelfView;
    ~StudentBookShelfView() override;
    std::string className() const override { return "StudentBookShelfView"; }

    // --- Overrides of the shelf ----------------------------------------------------------------
    void initVariables() override;
    void initBookParameters() override;
    gfx::Rect getBackViewFrame() override;
    void getBookshelfInfoFromServer() override;
    void handleNoBook() override;
    // White, with a fish picture (one of two) at the bottom left.
    void showFavoriteHelp() override;
    // Centres the picture in the favourite help view.
    void placeFavoriteHelpImageView(const std::shared_ptr<ui::ImageView>& imageView) override;
    void addPullRefreshAction() override;
    void handleTapped() override;
    void updateShelf() override;
    void didBookViewIsSelected(BookView& bookView) override;
    // A plain book view that tells this shelf when it is tapped.
    std::shared_ptr<BookView> getBookView_isDelayShow(const std::shared_ptr<Book>& book,
                                                      bool isDelayShow) override;

    // The empty-favourites fish (one of two, at random) for a view of the given bounds, its left
    // edge and its bottom that far in from the bounds' left and bottom; nullptr without the
    // picture.
    static std::shared_ptr<ui::ImageView> createFavoriteFish(const gfx::Rect& in, double left,
                                                             double bottom);

    // --- Own operations ------------------------------------------------------------------------
    void hideHelpers();
    void hidePullHelp();
    void checkShowPullHelp();
    // Does nothing unless the deployment allows the statistics double tap.
    void handleDoubleTap();
    void handleAllInfoUpdated();

    // ServerCommunicatorDelegate (the bookshelf request carries no additional info)
    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

    const std::optional<std::string>& versionTag() const { return versionTag_; }
    const std::shared_ptr<StudentServerCommunicator>& serverCommunicator() const {
        return serverCommunicator_;
    }
    bool hasStatisticsDoubleTap() const { return doubleTap_ != nullptr; }
    const std::shared_ptr<ui::ImageView>& favoriteFish() const { return favoriteFish_; }

  protected:
    void setUp() override;
    std::shared_ptr<ServerCommunicator> createServerCommunicator() override;
    std::shared_ptr<PLECourseInfoCacheManager> courseInfoCacheManager() override;
    std::shared_ptr<StorageWrapperBase> storageWrapper() override;

  private:
    std::optional<std::string> versionTag_;
    std::shared_ptr<StudentServerCommunicator> serverCommunicator_;
    std::shared_ptr<ui::ImageView> pullHelp_;
    std::shared_ptr<ui::ImageView> favoriteFish_;
    std::shared_ptr<ui::TapGestureRecognizer> doubleTap_;
};
