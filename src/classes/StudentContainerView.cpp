/*
 * Lays out a class's student tiles in a grid and attaches each to the scroll area when it lies
 * near the visible part. Places are computed for the whole array up front, so the content has its
 * full height before the tiles are attached. The array gives the order, a tile's index its place
 * in the grid, and placed_ the tiles already handled; changes to one have to be carried to the
 * others. Invite cards, shown for class id -1, follow below the last tile row, so their places
 * depend on the number of tiles. Notifications drive deletion, renaming and the delete buttons.
 */
#include "src/classes/StudentContainerView.h"

#include <algorithm>

#include "base/RunLoop.h"
#include "gfx/Font.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/classes/InviteView.h"
#include "src/classes/StudentView.h"
#include "src/net/TeacherServerCommunicator.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TapGestureRecognizer.h"

namespace {

// Places the tiles that scrolling brings near the visible part of the area.
class TileScrollWatcher : public ui::ScrollViewDelegate {
  public:
    // The area holds this watcher in scrollWatcher_, so a strong pointer back would keep both
    // alive forever.
    explicit TileScrollWatcher(std::weak_ptr<StudentContainerView> area) : area_(std::move(area)) {}
    void scrollViewDidScroll(ui::ScrollView&) override {
        if (auto area = area_.lock()) area->placeVisibleTiles();
    }

  private:
    std::weak_ptr<StudentContainerView> area_;
};

}  // namespace

StudentContainerBaseView::~StudentContainerBaseView() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

void StudentContainerBaseView::addStudent(const std::shared_ptr<StudentView>& tile) {
    if (!tile) return;
    // A new tile's index is the position it is about to take: with three tiles present it gets 3.
    tile->setIndex(static_cast<std::int64_t>(studentArray_.size()));
    if (std::find(studentArray_.begin(), studentArray_.end(), tile) == studentArray_.end())
        studentArray_.push_back(tile);
}

// One communicator is reused, but it is prepared again on each call with this view as its
// delegate. The view must already be owned by a shared_ptr.
void StudentContainerBaseView::createServerCommunicator() {
    if (!serverCommunicator_) serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    serverCommunicator_->prepare_loadingInView_waitingMessage(
        std::static_pointer_cast<ServerCommunicatorDelegate>(sharedAs<StudentContainerBaseView>()),
        nullptr, std::string("学生信息获取中..."));
}

std::shared_ptr<StudentContainerView>
StudentContainerView::initWithFrame_studentArray_inviteArray_classId_className(
    const gfx::Rect& frame, const std::vector<std::shared_ptr<StudentView>>& tiles,
    const std::optional<std::vector<std::shared_ptr<InviteView>>>& cards, std::int64_t classId,
    const std::string& className) {
    return make<StudentContainerView>(frame, tiles, cards, classId, className);
}

std::shared_ptr<StudentContainerView>
StudentContainerView::initWithFrame_studentArray_classId_className(
    const gfx::Rect& frame, const std::vector<std::shared_ptr<StudentView>>& tiles,
    std::int64_t classId, const std::string& className) {
    // No cards at all is passed as nullopt, which leaves the invite array empty.
    return make<StudentContainerView>(frame, tiles, std::nullopt, classId, className);
}

StudentContainerView::StudentContainerView(
    const gfx::Rect& frame, std::vector<std::shared_ptr<StudentView>> tiles,
    std::optional<std::vector<std::shared_ptr<InviteView>>> cards, std::int64_t classId,
    std::string className)
    : StudentContainerBaseView(frame), classId_(classId), className_(std::move(className)) {
    studentArray_ = std::move(tiles);
    if (cards) inviteArray_ = std::move(*cards);
}

// The tiles given to the constructor must already carry their indexes, since the layout here reads
// them and does not assign them.
void StudentContainerView::setUp() {
    StudentContainerBaseView::setUp();
    auto self = sharedAs<StudentContainerView>();
    titleLabel_ = ui::Label::create(gfx::Rect{0, 0, 680, 45});
    titleLabel_->setText(className_);
    titleLabel_->setTextColor(gfx::Color::black());
    titleLabel_->setFont(gfx::Font("STHeitiSC-Light", 36));
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    addSubview(titleLabel_);
    titleLabel_->setCenter(gfx::Point{bounds().width() / 2, 125});

    // The height is held at zero when the frame is shorter than the space above the scroll area,
    // so it cannot become negative.
    scrollArea_ = ui::ScrollView::create(
        gfx::Rect{0, kScrollTop, bounds().width(), std::max(0.0, bounds().height() - kScrollTop)});
    scrollArea_->setBackgroundColor(gfx::Color::clear());
    scrollWatcher_ = std::make_shared<TileScrollWatcher>(self);
    scrollArea_->setDelegate(scrollWatcher_);
    addSubview(scrollArea_);
    // Every tile's place, and the area's content grown once to the last of them.
    double bottom = 0;
    for (const auto& tile : studentArray_) {
        bottom = std::max(bottom, setTilePlace(*tile));
    }
    growContentTo(bottom);
    placeVisibleTiles();
    // Class id -1 gets the invite cards; a real class gets the button to its study details
    // instead.
    if (classId_ == -1) {
        for (std::size_t j = 0; j < inviteArray_.size(); ++j) {
            scrollArea_->addSubview(inviteArray_[j]);
            setInviteViewPosition_byIndex(inviteArray_[j], static_cast<std::int64_t>(j));
        }
    } else {
        std::weak_ptr<StudentContainerView> weak = self;
        auto button = ui::Button::create(gfx::Rect{0, 0, 150, 44});
        button->setTitle_forState(kStudyDetailTitle, ui::ControlState::Normal);
        button->setTitleColor_forState(gfx::Color::fromRGB255(240, 184, 0),
                                       ui::ControlState::Normal);
        button->titleLabel()->setFont(
            gfx::Font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"), 14));
        button->addAction(
            [weak](ui::Control&) {
                if (auto s = weak.lock()) s->showClassScoreDetailView();
            },
            ui::ControlEvent::TouchUpInside);
        button->setCenter(gfx::Point{bounds().width() / 2, 158});
        auto picture =
            PLEUICreator::createImageViewFromImagename_use2X("class-score-detail.png", true);
        addSubview(picture);
        addSubview(button);
        // Puts the picture's left edge 30 points inside the button's right edge. In an area 1024
        // wide the button ends at 587, so the picture starts at 557 whatever its width.
        picture->setCenter(gfx::Point{button->frame().maxX() - 30 + picture->bounds().width() / 2,
                                      button->center().y});
    }
    // The recognizer and the observers below hold these closures, so they capture weakly; a strong
    // capture would keep the area alive through its own callbacks.
    std::weak_ptr<StudentContainerView> weak = self;
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto s = weak.lock()) s->handleTap();
    }));
    auto& center = base::NotificationCenter::defaultCenter();
    auto onDelete = [weak](const base::Notification& n) {
        if (auto s = weak.lock()) s->handleDeleteStudent(n);
    };
    deleteObserver_ = center.addObserver(StudentView::kDeleteMessage, onDelete);
    removeObserver_ = center.addObserver(kRemoveStudentMessage, onDelete);
    renameObserver_ =
        center.addObserver(kEditingClassNameMessage, [weak](const base::Notification& n) {
            if (auto s = weak.lock()) s->handleEditingClassName(n);
        });
    // One pair of observers for all the tiles, however many.
    tilesDeleteShowObserver_ =
        center.addObserver(kShowDeleteButtonMessage, [weak](const base::Notification& n) {
            if (auto s = weak.lock()) s->showTilesDeleteButtons(n);
        });
    tilesDeleteHideObserver_ =
        center.addObserver(kHideDeleteButtonMessage, [weak](const base::Notification&) {
            // The tiles are views and are touched on the main thread. The weak pointer is locked
            // when the closure runs, so an area that goes away before the posted call is simply
            // skipped.
            auto hide = [weak] {
                if (auto s = weak.lock()) s->hideTilesDeleteButtons();
            };
            if (base::isMainThread()) {
                hide();
            } else {
                base::RunLoop::main().post(hide);
            }
        });
}

void StudentContainerView::showTilesDeleteButtons(const base::Notification& notification) {
    // Kept for tiles that have no content yet: they are skipped below, and placeVisibleTiles
    // passes them this notification once they get some.
    deleteState_ = notification;
    for (const auto& tile : studentArray_)
        if (tile->hasContent()) tile->handleShowDeleteButton(notification);
}

void StudentContainerView::hideTilesDeleteButtons() {
    // Without this, tiles that scroll into view later would still be given delete buttons.
    deleteState_.reset();
    for (const auto& tile : studentArray_)
        if (tile->hasContent()) tile->handleHideDeleteButton();
}

void StudentContainerView::addStudent(const std::shared_ptr<StudentView>& tile) {
    StudentContainerBaseView::addStudent(tile);
    if (!tile) return;
    tile->updateIndexLabel();
    tile->setOriginalSuperview(scrollArea_);
    setStudentViewPosition_byIndex(tile, tile->index());
    // A tile left in placed_ would be passed over by placeVisibleTiles, so it is taken out before
    // the call.
    placed_.erase(tile.get());
    placeVisibleTiles();
}

// Returns the tile's bottom edge and leaves the content size alone, so callers with many tiles can
// take the largest edge and grow the content once.
double StudentContainerView::setTilePlace(StudentView& tile) {
    tile.updateIndexLabel();
    tile.setOriginalSuperview(scrollArea_);
    const gfx::Point p = getStudentViewPosition_byIndex(tile, tile.index());
    tile.setCenter(p);
    tile.setOriginalPosition(p);
    return p.y + tile.bounds().height() / 2;
}

// Adds a whole batch with one change of the content size. Unlike addStudent it checks neither for
// null nor for tiles already present, so callers must pass new, existing tiles.
void StudentContainerView::addNewStudents(const std::vector<std::shared_ptr<StudentView>>& tiles) {
    double bottom = 0;
    for (const auto& tile : tiles) {
        tile->setIndex(static_cast<std::int64_t>(studentArray_.size()));
        studentArray_.push_back(tile);
        bottom = std::max(bottom, setTilePlace(*tile));
    }
    // The room made for them stays.
    if (bottom + 10 > scrollArea_->contentSize().height) growContentTo(bottom);
    placeVisibleTiles();
}

void StudentContainerView::makeRoomForTiles(std::size_t count) {
    if (count == 0 || !scrollArea_) return;
    // Rounds up to whole rows: with 4 columns, 11 tiles give (11 + 3) / 4 = 3. The last row has no
    // gap below it, so tiles 100 high end at 3 * 122 - 22 = 344.
    const auto rows = static_cast<double>((count + kColumns - 1) / kColumns);
    const double bottom = rows * (StudentView::kHeight + 22) - 22;
    if (bottom + 10 > scrollArea_->contentSize().height) growContentTo(bottom);
}

// Attaches the tiles within one screen height above and below the visible part. Rows are found by
// division, not by asking each tile, so this relies on tiles being StudentView::kHeight high and
// in index order.
void StudentContainerView::placeVisibleTiles() {
    if (!scrollArea_ || placed_.size() >= studentArray_.size()) return;
    const gfx::Rect seen = scrollArea_->bounds();
    const double rowHeight = StudentView::kHeight + 22;
    // Held at zero because a negative value could not be converted to an unsigned row. For
    // example, 600 visible points scrolled to 1000 span 400 to 2200; with rows of 122 these are
    // rows 3 to 18, and with 4 columns tiles 12 to 75.
    const double top = std::max(0.0, seen.y() - seen.height());
    const double bottom = seen.maxY() + seen.height();
    const auto firstRow = static_cast<std::size_t>(top / rowHeight);
    const auto lastRow = static_cast<std::size_t>(bottom / rowHeight);
    const std::size_t end = std::min(studentArray_.size(), (lastRow + 1) * kColumns);
    for (std::size_t i = firstRow * kColumns; i < end; ++i) {
        const auto& tile = studentArray_[i];
        // The insert doubles as the test: it fails for a tile handled earlier, which is then left
        // alone.
        if (!placed_.insert(tile.get()).second) continue;
        // Read before the tile is attached, because attaching can give it its content. A tile that
        // gained content just now has missed the show message and gets the stored one below.
        const bool fresh = !tile->hasContent();
        if (!tile->superview()) scrollArea_->addSubview(tile);
        if (fresh && deleteState_ && tile->hasContent())
            tile->handleShowDeleteButton(*deleteState_);
    }
}

// Returns the centre, not the corner: 40 points of left margin, 60 between columns and 22 between
// rows. With 4 columns and tiles of 100 by 100, index 5 is column 1, row 1, so the centre is (40 +
// 160 + 50, 122 + 50) = (250, 172).
gfx::Point StudentContainerView::getStudentViewPosition_byIndex(const ui::View& tile,
                                                                std::int64_t index) const {
    const double w = tile.bounds().width(), h = tile.bounds().height();
    const auto column = static_cast<double>(index % kColumns);
    const auto row = static_cast<double>(index / kColumns);
    return {40 + column * (w + 60) + w / 2, row * (h + 22) + h / 2};
}

// Despite the name this can also lower the height: it sets bottom + 10 whenever bottom lies beyond
// the area. Callers that must keep existing room compare with the content size first. In an area
// 600 high, 590 changes nothing and 700 gives 710.
void StudentContainerView::growContentTo(double bottom) {
    if (bottom > scrollArea_->bounds().height())
        scrollArea_->setContentSize(gfx::Size{scrollArea_->contentSize().width, bottom + 10});
}

void StudentContainerView::setStudentViewPosition_byIndex(const std::shared_ptr<StudentView>& tile,
                                                          std::int64_t index) {
    const gfx::Point p = getStudentViewPosition_byIndex(*tile, index);
    tile->setCenter(p);
    tile->setOriginalPosition(p);
    growContentTo(p.y + tile->bounds().height() / 2);
}

// Cards stand two to a row under the tiles. With 5 tiles 100 high in 4 columns there are 2 rows,
// so the cards start at 2 * 122 + 25 = 269; card 3, if 80 high, is second in the second row with
// its centre at 269 + 120 + 40 = 429. With no tiles they start at 0.
gfx::Point StudentContainerView::getInviteViewPosition_byIndex(const ui::View& card,
                                                               std::int64_t index) const {
    const double w = card.bounds().width(), h = card.bounds().height();
    const auto n = static_cast<std::int64_t>(studentArray_.size());
    const double rows = static_cast<double>(n / kColumns + (n % kColumns != 0 ? 1 : 0));
    const double rowHeight = n > 0 ? studentArray_.back()->bounds().height() + 22 : 22;
    const double top = rows * rowHeight + (n > 0 ? 25 : 0);
    return {40 + static_cast<double>(index % 2) * (w + 57) + w / 2,
            top + static_cast<double>(index / 2) * (h + 40) + h / 2};
}

void StudentContainerView::setInviteViewPosition_byIndex(const std::shared_ptr<ui::View>& card,
                                                         std::int64_t index) {
    const gfx::Point p = getInviteViewPosition_byIndex(*card, index);
    card->setCenter(p);
    growContentTo(p.y + card->bounds().height() / 2);
}

void StudentContainerView::resetInviteViewsPositions() {
    auto self = sharedAs<StudentContainerView>();
    // The strong capture keeps the area alive for as long as the animation holds the closure.
    ui::View::animate(kMoveSeconds, [self] {
        for (std::size_t j = 0; j < self->inviteArray_.size(); ++j)
            self->setInviteViewPosition_byIndex(self->inviteArray_[j],
                                                static_cast<std::int64_t>(j));
    });
}

void StudentContainerView::handleDeleteStudent(const base::Notification& notification) {
    auto tile = notification.object.objectAs<StudentView>();
    // A message naming another class is ignored. One without a numeric class id goes on, and the
    // search below decides whether the tile belongs here.
    if (notification.userInfo.isDictionary() && notification.userInfo.get("ClassId").isNumber() &&
        notification.userInfo.get("ClassId").longLongValue() != classId_)
        return;
    const auto it = std::find(studentArray_.begin(), studentArray_.end(), tile);
    if (!tile || it == studentArray_.end()) return;
    const auto p = static_cast<std::int64_t>(it - studentArray_.begin());
    studentArray_.erase(it);
    auto self = sharedAs<StudentContainerView>();
    for (std::size_t i = static_cast<std::size_t>(p); i < studentArray_.size(); ++i) {
        auto next = studentArray_[i];
        // Moves the tiles behind the gap up by one: removing position 2 of 5 turns indexes 3 and 4
        // into 2 and 3. An index not above the gap is already right and stays.
        if (next->index() <= p) continue;
        next->setIndex(next->index() - 1);
        next->updateIndexLabel();
        ui::View::animate(kMoveSeconds, [self, next] {
            self->setStudentViewPosition_byIndex(next, next->index());
        });
    }
    // A leftover entry would make placed_ look complete while a tile is still unattached, and a
    // new tile at the same address would be taken for a placed one.
    placed_.erase(tile.get());
    // Tiles that moved up may now be near the visible part without a scroll to announce them.
    placeVisibleTiles();
    // Runs after the erase, because the cards' top is computed from the number of tiles left.
    resetInviteViewsPositions();
}

void StudentContainerView::handleEditingClassName(const base::Notification& notification) {
    // An object that is not a string leaves the title as it is.
    if (notification.object.isString()) titleLabel_->setText(notification.object.stringValue());
}

void StudentContainerView::showClassScoreDetailView() {
    if (showClassStudyDetail_) showClassStudyDetail_();
}

void StudentContainerView::handleTap() {
    // Sent through the notification centre rather than straight to the tiles, so that everything
    // listening for this message hears the tap.
    base::NotificationCenter::defaultCenter().post(RemovableView::kHideDeleteButtonMessage);
}
