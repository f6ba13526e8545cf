/*
 * Lists the current class's removed pages in a grid and restores the marked ones. setUp loads the
 * pages from the store before the grid asks for its counts and cells, and the grid then calls back
 * into this view for its layout. Tapping a cell changes restorePageArray_, the list of marked page
 * ids, which the cells read for their look and the restore button works through. A page's mark and
 * snapshot are dropped only once the store has brought that page back.
 */
#include "src/pages/DeletedPagesView.h"

#include <algorithm>

#include "base/FileManager.h"
#include "gfx/Canvas.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/pages/PageGridCell.h"
#include "src/storage/CoursePage.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace {

double uiScale() {
    return DeviceTools::getUIScale();
}

// The restore button's face: the bundle's picture, else drawn here (a damaged bundle).
gfx::ImagePtr restoreFace(gfx::Size size, bool pressed) {
    // Both faces go through here; pressed picks the darker orange when the picture can't be
    // loaded.
    if (auto face = gfx::Image::imageNamed(pressed ? "restore2.png" : "restore1.png")) return face;
    gfx::Canvas canvas(size, false, 2);
    canvas.setFillColor(pressed ? gfx::Color::fromRGB255(196, 120, 20)
                                : gfx::Color::fromRGB255(240, 160, 40));
    canvas.beginPath();
    canvas.addRoundedRect(gfx::Rect{0, 0, size.width, size.height}, size.height / 4);
    canvas.fillPath();
    canvas.setStrokeColor(gfx::Color::white().withAlpha(0.8));
    canvas.setLineWidth(1);
    canvas.beginPath();
    // The outline is inset by 1 so that its line, 1 wide and centred on the path, runs from 0.5 to
    // 1.5 inside the edge and is not cut off.
    canvas.addRoundedRect(gfx::Rect{1, 1, size.width - 2, size.height - 2}, size.height / 4);
    canvas.strokePath();
    return canvas.makeImage();
}

}  // namespace

DeletedPagesView::~DeletedPagesView() {
    // Others can hold the grid through gridView() and outlive this view, so it must not go on
    // calling a delegate that is being destroyed.
    if (gridView_) gridView_->setCellariumDelegate({});
}

void DeletedPagesView::setUp() {
    ui::View::setUp();
    setBackgroundColor(gfx::Color::clear());
    // Must come before reloadData below, which needs the page list to count and build cells.
    loadRemovedPages();
    restorePageArray_.clear();

    const double s = uiScale();
    gridView_ = Cellarium::create(frame());
    gridView_->setCellariumDelegate(
        std::static_pointer_cast<CellariumDelegate>(sharedAs<DeletedPagesView>()));
    gridView_->setHorizontalCellSpan(static_cast<float>(40 * s));
    gridView_->setVerticalCellSpan(static_cast<float>(20 * s));
    gridView_->setIsToggle(true);
    const double top = DeviceTools::isPad() ? 60 : 50;
    // Moved down under the restore button; the grid ends at the view's bottom so that its last
    // row can still be scrolled into sight.
    gridView_->setFrame(gfx::Rect{gridView_->horizontalCellSpan(), top, frame().width(),
                                  std::max(0.0, frame().height() - top)});
    addSubview(gridView_);
    gridView_->reloadData();

    const gfx::Size face{120 * s, 40 * s};
    restoreButton_ = ui::Button::create(gfx::Rect{0, 10 * s, face.width, face.height});
    restoreButton_->setBackgroundImage_forState(restoreFace(face, false), ui::ControlState::Normal);
    restoreButton_->setBackgroundImage_forState(restoreFace(face, true),
                                                ui::ControlState::Highlighted);
    restoreButton_->setTitle_forState(std::string("恢复"), ui::ControlState::Normal);
    restoreButton_->setTitleColor_forState(gfx::Color::white(), ui::ControlState::Normal);
    restoreButton_->titleLabel()->setFont(gfx::Font::boldSystemFont(20 * s));
    std::weak_ptr<DeletedPagesView> weak = sharedAs<DeletedPagesView>();
    restoreButton_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->restorePages();
        },
        ui::ControlEvent::TouchUpInside);
    addSubview(restoreButton_);
}

// The cells in cells_ are kept by position in the list filled here, so code that reloads or
// reorders the list later must clear cells_ as well, or old cells would show for new pages.
void DeletedPagesView::loadRemovedPages() {
    deletedPageArray_.clear();
    auto& global = TeacherGlobal::sharedInstance();
    // A missing user name or category is passed to the store as an empty string.
    const auto pages = TeacherStorageWrapper::sharedInstance()->getRemovedPages_categoryId_classId(
        CommonGlobal::sharedInstance().currentUsername().value_or(std::string()),
        global.currentCategoryId().value_or(std::string()), global.currentClassId());
    for (const auto& page : pages) {
        if (!page) continue;
        const std::string path = global.getDeletedImagePathByPageId(page->pageId);
        // The placeholder keeps the removed-pages folder as it always was: one file per removed
        // page. It is only ever written at a path that stays inside that folder.
        if (!path.empty() && !base::FileManager::exists(path) &&
            PathTools::createRemovedPagesPath())
            base::FileManager::writeFileAtomically(path, std::string_view());
        deletedPageArray_.push_back(page);
    }
}

void DeletedPagesView::restorePages() {
    if (restorePageArray_.empty()) return;
    // A delegate told of a restored page may let go of this view while the loop is still running.
    const auto keepAlive = sharedAs<DeletedPagesView>();
    auto& global = TeacherGlobal::sharedInstance();
    auto store = TeacherStorageWrapper::sharedInstance();
    // The loop runs over a copy because it erases from restorePageArray_ as it goes, which would
    // invalidate its iterators.
    const std::vector<std::string> marked = restorePageArray_;
    for (const std::string& pageId : marked) {
        // A page the store could not bring back stays removed, and keeps its picture.
        if (!store->restoreRemovedPage_classId(pageId, global.currentClassId())) continue;
        const std::string path = global.getDeletedImagePathByPageId(pageId);
        if (!path.empty()) base::FileManager::remove(path);
        std::erase(restorePageArray_, pageId);
        // Called once per restored page, after its mark and picture are gone, so the delegate sees
        // the list without it.
        if (auto d = delegate()) d->didPageRestored();
    }
}

std::int64_t DeletedPagesView::numberOfColumnsOfGridView(Cellarium&) {
    return kColumns;
}

std::int64_t DeletedPagesView::numberOfCellsOfGridView(Cellarium&) {
    return static_cast<std::int64_t>(deletedPageArray_.size());
}

double DeletedPagesView::gridView_widthForColumnAt(Cellarium&, int) {
    return 300 * uiScale();
}

double DeletedPagesView::gridView_heightForRowAt(Cellarium&, int) {
    // The picture's height at 4:3 plus 20 for spacing: at scale 1 that is 225 + 20 = 245, while
    // the cell itself is made 225 high.
    return 300 * uiScale() * 0.75 + 20 * uiScale();
}

std::shared_ptr<CellariumCell> DeletedPagesView::gridView_cellForRowAt_AndColumnAt(Cellarium&,
                                                                                   int row,
                                                                                   int column) {
    // Negative values are turned away before the casts below, which would make huge indexes of
    // them.
    if (row < 0 || column < 0 || column >= kColumns) return nullptr;
    // Row 2, column 1 is index 7. With seven pages, indexes 0 to 6, that place is past the end and
    // gets no cell.
    const auto index = static_cast<std::size_t>(row) * kColumns + static_cast<std::size_t>(column);
    if (index >= deletedPageArray_.size()) return nullptr;
    // The lookup adds an empty slot for a new index, and the block below fills it at once.
    auto& cell = cells_[index];
    if (!cell) {
        const double s = uiScale();
        cell = PageGridCell::initWithFrame_withPageInfo(gfx::Rect{0, 0, 300 * s, 225 * s},
                                                        deletedPageArray_[index]);
    }
    // Repeated for kept cells too, since the marks may have changed since the cell was last handed
    // out.
    cell->checkSelectionStatus(restorePageArray_);
    return cell;
}

void DeletedPagesView::gridView_didSelectCell(Cellarium&, CellariumCell& cell) {
    auto* pageCell = dynamic_cast<PageGridCell*>(&cell);
    if (!pageCell || !pageCell->coursePage()) return;
    const std::string& pageId = pageCell->coursePage()->pageId;
    // Erasing first keeps an id in the list at most once. The id is then added back only when the
    // cell reports itself unselected at this point, so the order of marks is the order of taps.
    std::erase(restorePageArray_, pageId);
    if (!pageCell->isSelected()) restorePageArray_.push_back(pageId);
}
