/*
 * Turns a shelf's catalogs or flat book list into layer views stacked in its scroll view, in one
 * of two layouts. Each layer is appended to the shelf's bookLayerArray before it is placed,
 * because its row and vertical position come from that list's length. The book views go into
 * bookViewArray and report taps to the shelf through a weak delegate. Nothing here empties those
 * lists, so a rebuild must start with them cleared, or the new layers land below the old ones.
 */
#include "src/library/BookPlacer.h"

#include "gfx/Font.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/library/BookCatalogInfo.h"
#include "src/library/BookShelfView.h"
#include "src/library/PLShelfScrollView.h"
#include "src/storage/Book.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

int BookPlacer::delayThreshold() {
    if (PLECommonTools::isTeacherVersion()) return kTeacherDelayThreshold;
    return DeviceTools::isPhone() ? kStudentPhoneDelayThreshold : kStudentDelayThreshold;
}

// layerCount must be at least 1 and the shelf alive; callers check the shelf and count the new
// layer first. With a layerHeight of 200 and a backViewOffset of 10, the third layer starts at 2 *
// 200 + 10 = 410.
void BookPlacer::placeLayer(ui::View& layer, std::size_t layerCount) {
    auto shelf = bookShelfView();
    layer.setFrame(gfx::Rect{
        0, static_cast<double>(layerCount - 1) * shelf->layerHeight + shelf->backViewOffset,
        shelf->bounds().size.width, shelf->layerHeight});
}

void BookPlacer::placeBookLayerByCatalog() {
    auto shelf = bookShelfView();
    if (!shelf) return;
    // A copy: building a layer may not change the groups, but the list is the shelf's.
    const auto groups = shelf->bookShelfCatalogInfoArray;
    for (const auto& group : groups)
        if (group) addOneLayerByBookCatalogInfo_isDelayShow(*group, false);
}

void BookPlacer::addOneLayerByBookCatalogInfo_isDelayShow(const BookCatalogInfo& info,
                                                          bool isDelayShow) {
    auto shelf = bookShelfView();
    if (!shelf) return;
    const double coverHeight = Book::coverSizeForDevice().height;
    const double scale = DeviceTools::getUIScale();

    auto layer = ui::View::create(shelf->getBackViewFrame());
    layer->setUserInteractionEnabled(true);
    auto strip = PLShelfScrollView::create();
    strip->setUserInteractionEnabled(true);
    strip->setShowsHorizontalScrollIndicator(false);
    layer->addSubview(strip);
    shelf->bookLayerArray.push_back(layer);
    shelf->scrollView()->addSubview(layer);
    placeLayer(*layer, shelf->bookLayerArray.size());

    // The strip is sized only now because its width comes from the layer's bounds, which
    // placeLayer has just set.
    const double left = shelf->firstBookLeftTopPoint.x;
    strip->setFrame(
        gfx::Rect{left, 0, layer->bounds().size.width - left, layer->bounds().size.height + 20});

    auto title = PLEUICreator::createLabel_color_font(
        info.catalog, shelf->bookTitleColor, gfx::Font::systemFont(shelf->bookTitleFontSize));
    gfx::Rect titleFrame = title->frame();
    titleFrame.origin.x = shelf->spanBetweenTitleAndLeftBookshelfBorder;
    // The title's bottom edge ends spanBetweenTitleAndBook above the covers: with a layer of 200,
    // covers of 150, a span of 10 and a title 20 high, y is 20 and the covers begin at 50.
    titleFrame.origin.y =
        shelf->layerHeight - coverHeight - shelf->spanBetweenTitleAndBook - titleFrame.size.height;
    title->setFrame(titleFrame);
    // The title belongs to the layer, not the strip, so it stays put while the covers scroll
    // sideways.
    layer->addSubview(title);

    const int threshold = delayThreshold();
    double x = 0;
    int position = 0;
    for (const auto& book : info.bookInfoArray) {
        // position counts books that yield no view too, so the threshold refers to the place in
        // the catalog. With a threshold of 4, the books at 0 to 3 are shown at once.
        auto view = shelf->getBookView_isDelayShow(book, position >= threshold || isDelayShow);
        ++position;
        if (!view) continue;
        view->setDelegate(std::weak_ptr<BookViewDelegate>(shelf));
        strip->addSubview(view);
        strip->addToItemList(view);
        // Taken before the push, so index is the view's place in bookViewArray, running on across
        // all catalogs.
        view->index = static_cast<int>(shelf->bookViewArray.size());
        shelf->bookViewArray.push_back(view);
        const double width = view->frame().size.width;
        view->setCenter(gfx::Point{x + width / 2, shelf->layerHeight - coverHeight / 2});
        const double right = view->frame().maxX();
        // The content widens only once a cover passes the strip's right edge; a short catalog
        // keeps its content size.
        if (right > strip->bounds().size.width) {
            strip->setContentSize(gfx::Size{right + 20 * scale, strip->contentSize().height});
        }
        x = right + shelf->bookSpanX;
    }
    adjustScrollContainerSize(*layer);
}

void BookPlacer::placeBookLayerForFixColumn() {
    auto shelf = bookShelfView();
    if (!shelf || shelf->bookNumberPerLayer <= 0) return;
    const std::size_t books = shelf->bookArray.size();
    const std::size_t perLayer = static_cast<std::size_t>(shelf->bookNumberPerLayer);
    // Rounds up so that a partly filled last layer counts: 7 books at 3 per layer give (7 + 2) / 3
    // = 3 layers.
    const std::size_t layers = (books + perLayer - 1) / perLayer;
    for (std::size_t i = 0; i < layers; ++i) placeOneBookLayerForFixColumn();
}

void BookPlacer::placeOneBookLayerForFixColumn() {
    auto shelf = bookShelfView();
    if (!shelf) return;
    auto layer = ui::View::create(shelf->getBackViewFrame());
    layer->setUserInteractionEnabled(true);
    shelf->bookLayerArray.push_back(layer);
    const int row = static_cast<int>(shelf->bookLayerArray.size()) - 1;
    const int perLayer = shelf->bookNumberPerLayer;
    // A copy: the teacher's views may add to the shelf's list while they are made.
    const auto books = shelf->bookArray;
    for (int column = 0; column < perLayer; ++column) {
        // Row 2 with 3 books per layer and column 1 takes book 7; running past the end leaves the
        // last layer short.
        const std::size_t k = static_cast<std::size_t>(row * perLayer + column);
        if (k >= books.size()) break;
        auto view = shelf->getBookView(books[k]);
        if (!view) continue;
        view->setCenter(shelf->getBookCenterForFixColumn(column));
        view->setDelegate(std::weak_ptr<BookViewDelegate>(shelf));
        view->rowIndex = row;
        view->colIndex = column;
        layer->addSubview(view);
        shelf->bookViewArray.push_back(view);
        view->index = row * perLayer + column;
    }
    placeLayer(*layer, shelf->bookLayerArray.size());
    shelf->scrollView()->addSubview(layer);
    adjustScrollContainerSize(*layer);
}

// The layer must have its final frame by now, since its bottom edge is compared with the current
// content height.
void BookPlacer::adjustScrollContainerSize(const ui::View& layer) {
    auto shelf = bookShelfView();
    if (!shelf) return;
    auto scrollView = shelf->scrollView();
    const double bottom = layer.frame().maxY();
    const double width = shelf->bounds().size.width;
    if (bottom > scrollView->contentSize().height)
        scrollView->setContentSize(gfx::Size{width, bottom + BookShelfView::kBottomRoom});
    else
        scrollView->setContentSize(
            gfx::Size{width, shelf->bounds().size.height + BookShelfView::kPullRoom});
}
