/*
 * Shows one book as a tile on the shelf, with its cover, title band, marks and edit buttons, and
 * turns touches into notifications. Set-up makes the gestures at once and builds the cover either
 * at once or after a delay. Tiles don't know each other: a tap posts the tile as the selected one
 * and the others drop their mark, while a long press puts the listening tiles into edit mode.
 * There a book of the current user offers deletion, and another book offers to clear its cached
 * resources. Tasks and handlers hold the tile weakly, so a waiting one doesn't keep it alive.
 */
#include "src/library/BookView.h"

#include <cmath>
#include <cstdio>

#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/BundleSounds.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/ProgressWrapper.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "src/storage/Book.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextView.h"

namespace {

// Pi / 64 is about 2.8 degrees to a side.
constexpr double kShakeAngle = M_PI / 64;
constexpr double kShakeDuration = 0.2;

const gfx::Color kAdderYellow(240.0 / 255, 184.0 / 255, 0, 1);

struct BandSize {
    double width;
    double height;
};

// Starting size of the title band. The width lasts, but sizeToFitTitleView replaces the height
// with one fitted to the text.
BandSize bandSizeForDevice() {
    if (DeviceTools::isPad()) return {138, 59};
    if (DeviceTools::is5p5InchPhone()) return {96, 45.29};
    if (DeviceTools::is4p7InchPhone()) return {105.57, 41.055};
    return {90, 35};
}

// A mark of a tile, a bundle picture at half size that takes no touches.
std::shared_ptr<ui::ImageView> makeMark(std::string_view picture) {
    auto mark = PLEUICreator::createImageViewFromImagename_use2X(picture, true);
    mark->setUserInteractionEnabled(false);
    return mark;
}

// True for a relative path whose every segment is safe: a cover name from the server stays
// below the resource folder it is looked up in.
bool isSafeRelativePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    std::size_t start = 0;
    // Walks the path segment by segment: "covers/a.jpg" gives "covers" and then "a.jpg". The bound
    // is <= so that a path ending in a slash has its empty last segment checked too.
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        if (!base::isSafePathSegment(std::string_view(path).substr(start, end - start)))
            return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

}  // namespace

std::shared_ptr<BookView> BookView::createWithBookInfo(const base::Value& bookInfo,
                                                       bool isDelayShow) {
    return makeBook<BookView>(bookInfo, isDelayShow);
}

std::shared_ptr<BookView> BookView::initWithBookInfo(std::shared_ptr<Book> book, bool isDelayShow) {
    // Two steps, because setUpWithBook takes shared and weak pointers to the view and these need
    // an owner that already exists.
    auto view = make<BookView>();
    view->setUpWithBook(std::move(book), isDelayShow);
    return view;
}

std::shared_ptr<Book> BookView::bookFromRecord(const base::Value& bookInfo) {
    return Book::fromRecord(bookInfo);
}

BookView::~BookView() {
    // The observers and delayed tasks are registered under this tile's address, so they are
    // removed before that address goes away.
    base::NotificationCenter::defaultCenter().removeObserver(this);
    base::RunLoop::main().cancelAll(this);
    if (tapTimer_) tapTimer_->invalidate();
}

std::shared_ptr<StorageWrapperBase> BookView::storageWrapper() const {
    return TeacherStorageWrapper::sharedInstance();
}

std::shared_ptr<PLECourseInfoCacheManager> BookView::courseInfoCacheManager() const {
    return TeacherCourseInfoCacheManager::sharedInstance();
}

void BookView::setUpWithBook(std::shared_ptr<Book> book, bool isDelayShow) {
    // A null book becomes an empty one, so the later code can read book_ without a check.
    book_ = book ? std::move(book) : std::make_shared<Book>();
    isDelayShow_ = isDelayShow;
    // The cover size fixes the tile's bounds, from which the layout below is worked out. It must
    // be set before initBookCover runs.
    setFrame(gfx::Rect{0, 0, book_->coverSize.width, book_->coverSize.height});
    setUserInteractionEnabled(true);
    // Made here and not with the cover, because setBookUnSelect and the selection observer use it
    // even while a delayed cover is still to come.
    selectMark_ = makeMark("select.png");
    auto self = sharedAs<BookView>();
    std::weak_ptr<BookView> weak = self;
    if (isDelayShow) {
        // Passing this as the owner lets the destructor cancel the task.
        base::RunLoop::main().postDelayed(
            kDelayedCoverSeconds,
            [weak] {
                if (auto view = weak.lock()) view->initBookCover();
            },
            this);
    } else {
        initBookCover();
    }
    if (!book_->isAdder) {
        auto press = std::make_shared<ui::LongPressGestureRecognizer>();
        press->addTarget([weak](ui::GestureRecognizer& g) {
            // A long press reports several states; acting on Began alone posts one notification
            // for each hold.
            if (g.state() != ui::GestureRecognizerState::Began) return;
            if (auto view = weak.lock()) view->handleLongPress();
        });
        addGestureRecognizer(press);
    }
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto view = weak.lock()) view->handleTap();
    });
    tap->setNumberOfTapsRequired(1);
    tap->setNumberOfTouchesRequired(1);
    addGestureRecognizer(tap);
    setBookUnSelect();
    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(self, kBookIsSelected, &BookView::handleBookIsSelected);
    // Undoes the turn made by transform once the category view has been dismissed.
    center.addObserver(this, kMsgCategoryDismissed, [weak](const base::Notification&) {
        if (auto view = weak.lock()) view->restore();
    });
}

void BookView::initBookCover() {
    // A second run would add a second set of subviews and buttons.
    if (coverBuilt_) return;
    coverBuilt_ = true;
    // Must be set before sizeToFitTitleView and buildButtons, which multiply their distances by
    // it.
    scale_ = DeviceTools::getUIScale();
    // The delete button and the size label reach past the tile's edges and would be cut off if it
    // clipped.
    setClipsToBounds(false);
    const bool pad = DeviceTools::isPad();
    if (book_->isAdder) {
        buildAdder();
    } else {
        gfx::ImagePtr picture;
        if (auto path = getBookCoverImagePath(); path && base::FileManager::exists(*path))
            picture = gfx::Image::fromFile(*path);
        // Reached when the name is rejected, the file is missing or the picture can't be loaded.
        // The flag later brings the title band forward, since the default cover doesn't tell which
        // book it is.
        if (!picture) {
            shownWithDefaultCover_ = true;
            if (auto fallback = PathTools::getUpdatableResourcePathBySubpath(
                    std::optional<std::string>("cover/default.jpg")))
                picture = gfx::Image::fromFile(*fallback);
        }
        const BandSize band = bandSizeForDevice();
        titleBand_ = ui::View::create(gfx::Rect{0, 0, band.width, band.height});
        titleBand_->setBackgroundColor(gfx::Color(1, 1, 1, 0.86));
        titleBand_->setUserInteractionEnabled(false);
        titleText_ = ui::TextView::create(titleBand_->frame());
        titleText_->setBackgroundColor(gfx::Color::clear());
        titleText_->setTextColor(book_->titleColor);
        titleText_->setText(book_->title);
        titleText_->setFont(gfx::Font::fontWithName("Helvetica Neue", pad ? 18 : 12));
        titleText_->setTextAlignment(gfx::TextAlignment::Center);
        titleText_->setEditable(false);
        titleText_->setSelectable(false);
        titleText_->setUserInteractionEnabled(false);
        titleBand_->addSubview(titleText_);
        addSubview(titleBand_);
        sizeToFitTitleView();

        // The cover is added after the title band and so lies over it. The band is brought to the
        // front again further down, but only for a default cover or a customized book.
        coverImage_ = ui::ImageView::create(bounds());
        coverImage_->setUserInteractionEnabled(false);
        if (picture) {
            // Scaling fixes the height and lets the width follow, so the picture may be narrower
            // or wider than the tile; the frame takes the picture's size and is then centred.
            picture = PLEUICreator::getScaledImage_withFixHeight(
                picture, static_cast<float>(bounds().height()));
            coverImage_->setImage(picture);
            // Scaling may give no picture, so the pointer is checked again before its size is
            // read.
            if (picture)
                coverImage_->setFrame(
                    gfx::Rect{0, 0, picture->size().width, picture->size().height});
        } else {
            // Neither the cover nor the default cover is on this device: a plain board.
            coverImage_->setBackgroundColor(gfx::Color(0.85, 0.82, 0.74, 1));
            coverImage_->layer()->setBorderWidth(1);
            coverImage_->layer()->setBorderColor(gfx::Color::lightGray());
        }
        coverImage_->setCenter(gfx::Point{bounds().width() / 2, bounds().height() / 2});
        addSubview(coverImage_);
    }
    buildButtons();
    // An adder tile has no title band, so that test must come first.
    if (!book_->isAdder && (shownWithDefaultCover_ || book_->isCustomizedBook)) {
        titleBand_->setCenter(
            gfx::Point{bounds().width() / 2, 12 + titleBand_->frame().height() / 2});
        bringSubviewToFront(titleBand_);
    }
    if (book_->isLocked) {
        lockMark_ = makeMark("book_lock.png");
        const gfx::Size mark = lockMark_->frame().size;
        // Keeps the mark 10 points from the right and bottom edges: a 20 by 24 mark on a 140 by
        // 200 tile starts at (110, 166).
        lockMark_->setFrame(gfx::Rect{bounds().width() - 10 - mark.width,
                                      bounds().height() - 10 - mark.height, mark.width,
                                      mark.height});
        addSubview(lockMark_);
    }
    // The edit notifications are observed only now that the buttons exist, so a tile with a
    // delayed cover takes no part in edit mode until it is built.
    auto self = sharedAs<BookView>();
    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(self, kMsgShowDeleteBookButton, &BookView::handleShowDeleteButton);
    center.addObserver(self, kMsgHideDeleteBookButton, &BookView::handleHideDeleteButton);
}

// The adder gets a picture and a label but no title band. Code that touches the band must
// therefore check for it or rule out the adder first.
void BookView::buildAdder() {
    const bool pad = DeviceTools::isPad();
    auto picture = PLEUICreator::getScaledImage_withFixHeight(
        gfx::Image::imageNamed("addbook.png"), static_cast<float>(bounds().height()));
    coverImage_ = ui::ImageView::create(picture);
    if (picture)
        coverImage_->setFrame(gfx::Rect{0, 0, picture->size().width, picture->size().height});
    coverImage_->setUserInteractionEnabled(false);
    coverImage_->setCenter(gfx::Point{bounds().width() / 2, bounds().height() / 2});
    addSubview(coverImage_);
    titleLabel_ = ui::Label::create();
    titleLabel_->setText("创建练习册");
    titleLabel_->setTextColor(kAdderYellow);
    titleLabel_->setFont(gfx::Font::systemFont(pad ? 18 : 14));
    titleLabel_->sizeToFit();
    // Leaves 20 points between the label's lower edge and the bottom of the tile.
    titleLabel_->setCenter(gfx::Point{bounds().width() / 2,
                                      bounds().height() - 20 - titleLabel_->frame().height() / 2});
    addSubview(titleLabel_);
}

void BookView::buildButtons() {
    // closeButton_ stays null for the adder, and showEditButton relies on that to do nothing
    // there.
    if (book_->isAdder) return;
    const bool pad = DeviceTools::isPad();
    std::weak_ptr<BookView> weak = sharedAs<BookView>();
    if (book_->isBelongToCurrentUser) {
        closeButton_ =
            PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
                "deletebook.png", "",
                [weak](ui::Control&) {
                    if (auto view = weak.lock()) view->deleteBook();
                },
                true);
        const gfx::Size size = closeButton_->frame().size;
        // Pushes the button 4 points past the top right corner. With a tile 138 wide and a button
        // 30 wide, x is 138 + 4 - 30 = 112, so its right edge is at 142.
        closeButton_->setFrame(
            gfx::Rect{bounds().width() + 4 - size.width, -4, size.width, size.height});
    } else {
        closeButton_ =
            PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
                pad ? "clearcache-ipad.png" : "clearcache-iphone.png", "",
                [weak](ui::Control&) {
                    if (auto view = weak.lock()) view->clearBook();
                },
                true);
        const gfx::Size size = closeButton_->frame().size;
        closeButton_->setFrame(gfx::Rect{(bounds().width() - size.width) / 2,
                                         bounds().height() - 27 * scale_ - size.height, size.width,
                                         size.height});
        sizeLabel_ = ui::Label::create();
        // Placeholder text that gives the label a first size; showEditButton writes the real
        // figure and lays it out again.
        sizeLabel_->setText("本地缓存:0MB");
        sizeLabel_->setTextColor(gfx::Color::darkGray());
        sizeLabel_->setFont(gfx::Font::systemFont(pad ? 16 : 12));
        sizeLabel_->setShadowColor(gfx::Color::lightGray());
        sizeLabel_->setShadowOffset(gfx::Size{2, 2});
        sizeLabel_->sizeToFit();
        const double h = sizeLabel_->frame().height();
        // Centres the label across the tile near its top edge. At a height of 20 the y is -20, so
        // the label sits just above the tile.
        sizeLabel_->setFrame(gfx::Rect{(bounds().width() - sizeLabel_->frame().width()) / 2,
                                       -(h / 2) - 10, sizeLabel_->frame().width(), h});
        sizeLabel_->setHidden(true);
        addSubview(sizeLabel_);
    }
    // The button stays hidden until edit mode shows it.
    closeButton_->setHidden(true);
    addSubview(closeButton_);
}

// Fits the band's height to the title and keeps its width. It does nothing before the band and its
// text exist.
void BookView::sizeToFitTitleView() {
    if (!titleBand_ || !titleText_) return;
    const double bandWidth = titleBand_->frame().width();
    titleText_->setFrame(titleBand_->frame());
    titleText_->sizeToFit();
    // A title taller than the whole tile is cut back to the tile's height less 25 scaled points.
    if (titleText_->frame().height() > bounds().height())
        titleText_->setFrame(gfx::Rect{0, 0, bandWidth, bounds().height() - 25 * scale_});
    // The band is at least 59 scaled points high. At scale 1, a text 40 high gives a band of 59
    // with the text centred at 29.5; the band's centre is then at 12 + 29.5 = 41.5, which leaves
    // its top 12 points below the tile's.
    const double bandHeight = std::max(titleText_->frame().height(), 59.0 * scale_);
    titleBand_->setFrame(gfx::Rect{0, 0, bandWidth, bandHeight});
    titleText_->setCenter(gfx::Point{bandWidth / 2, bandHeight / 2});
    titleBand_->setCenter(gfx::Point{bounds().width() / 2, 12 + bandHeight / 2});
}

std::optional<std::string> BookView::getBookCoverImagePath() const {
    // The name comes from the book record, so it is checked before it becomes part of a path. A
    // rejected or empty name gives no path, and initBookCover then takes the default cover.
    if (!isSafeRelativePath(book_->bookCoverImageName)) return std::nullopt;
    return PathTools::getUpdatableResourcePathBySubpath(
        std::optional<std::string>(book_->bookCoverImageName));
}

// Posts the tile itself as the object, because handleBookIsSelected compares that pointer to find
// out which tile was chosen.
void BookView::handleBookIsTapped() {
    base::NotificationCenter::defaultCenter().post(
        kBookIsSelected, base::Value(std::static_pointer_cast<base::Object>(shared_from_this())));
}

void BookView::handleTap() {
    // Further taps are ignored until the timer set below fires, so a quick double tap selects or
    // opens the book once.
    if (!canTap_) return;
    canTap_ = false;
    startTapTimer();
    // Edit mode ends on the listening tiles before the tap is acted on, for a locked book too.
    base::NotificationCenter::defaultCenter().post(kMsgHideDeleteBookButton);
    if (book_->isLocked)
        handleLockedBookTapped();
    else
        handleBookIsTapped();
}

void BookView::startTapTimer() {
    // Drops an earlier timer first, so that just one can reopen the tile for taps.
    clearTimer();
    std::weak_ptr<BookView> weak = sharedAs<BookView>();
    tapTimer_ = base::Timer::scheduledTimer(kTapGuardSeconds, false, [weak](base::Timer&) {
        if (auto view = weak.lock()) {
            view->canTap_ = true;
            view->clearTimer();
        }
    });
}

void BookView::clearTimer() {
    if (tapTimer_) tapTimer_->invalidate();
    tapTimer_.reset();
}

void BookView::handleLongPress() {
    if (book_->isAdder) return;
    // The object must be a BookView, or handleShowDeleteButton ignores the notification.
    base::NotificationCenter::defaultCenter().post(
        kMsgShowDeleteBookButton,
        base::Value(std::static_pointer_cast<base::Object>(shared_from_this())));
}

// Tells whether a category of this book is cached, which can hold even when the book's stored size
// is 0.
bool BookView::hasCachedLesson() const {
    auto store = storageWrapper();
    if (!store || !book_->categoryArray.isArray()) return false;
    for (std::size_t i = 0; i < book_->categoryArray.count(); ++i) {
        const base::Value id = book_->categoryArray.at(i)["id"];
        // An id may be a string or an integer, so 42 and "42" both look up "42". Another type
        // gives an empty text and is skipped.
        const std::string text = id.isString() ? id.stringValue()
                                 : id.isInt()  ? std::to_string(id.longLongValue())
                                               : std::string();
        if (!text.empty() && store->hasCachedCategoryInfo(text)) return true;
    }
    return false;
}

void BookView::handleShowDeleteButton(const base::Notification& notification) {
    // Leaves edit mode alone unless a tile sent the notification. The sender need not be this
    // tile: every listening tile reacts.
    if (!notification.object.objectAs<BookView>()) return;
    if (book_->isBelongToCurrentUser) {
        // A negative size means there is no cache size to show.
        showEditButton(-1);
    } else if (!book_->isAdder) {
        auto store = storageWrapper();
        const double size = store ? store->getBookSizeKbByBookId(book_->bookId) : 0;
        // With neither a stored size nor a cached lesson there is nothing to clear, so the button
        // stays hidden.
        if (size != 0 || hasCachedLesson()) showEditButton(size);
    }
    // Outside the branches, so a tile without a button, the adder included, shakes along with the
    // others.
    PelinorAnimator::shakeView_withAngle_duration(
        sharedAs<BookView>(), static_cast<float>(kShakeAngle), static_cast<float>(kShakeDuration));
}

// Turns kilobytes into megabytes with two decimals: 1536 gives 1.50MB.
std::string BookView::cacheSizeText(double sizeKb) {
    char text[64];
    std::snprintf(text, sizeof text, "本地缓存:%.02fMB", sizeKb / 1024);
    return text;
}

void BookView::showEditButton(double sizeKb) {
    if (!closeButton_) return;
    closeButton_->setHidden(false);
    bringSubviewToFront(closeButton_);
    // Only books of other owners have a size label. A size of 0 still passes and shows 0.00MB,
    // which happens when just a lesson is cached.
    if (!sizeLabel_ || sizeKb < 0) return;
    sizeLabel_->setHidden(false);
    sizeLabel_->setText(cacheSizeText(sizeKb));
    sizeLabel_->sizeToFit();
    const double h = sizeLabel_->frame().height();
    const double w = sizeLabel_->frame().width();
    // The new text has a new width, so the label is centred again by the same rule as in
    // buildButtons.
    sizeLabel_->setFrame(gfx::Rect{(bounds().width() - w) / 2, -(h / 2) - 10, w, h});
}

void BookView::hideEditMode() {
    if (closeButton_) closeButton_->setHidden(true);
    if (sizeLabel_) sizeLabel_->setHidden(true);
    // Stops the shaking, and with it any other animation on this layer.
    layer()->removeAllAnimations();
}

void BookView::handleHideDeleteButton(const base::Notification&) {
    hideEditMode();
}

// Looks for the shake by its key on the layer, so no separate flag has to be kept in step with
// edit mode.
bool BookView::isShaking() const {
    return layer()->animationForKey(PelinorAnimator::kIconShakeAnimationKey) != nullptr;
}

void BookView::handleBookIsSelected(const base::Notification& notification) {
    // The chosen tile leaves its own mark as it is; adding the mark is the work of
    // showSelectEffect.
    if (notification.object.object().get() != this) setBookUnSelect();
}

void BookView::showSelectEffect() {
    if (auto* sounds = BundleSounds::current()) sounds->playBundleSound("light-switch.wav", true);
    setBookSelect();
}

void BookView::setBookSelect() {
    const gfx::Size mark = selectMark_->frame().size;
    // Placed anew at each selection, in the bottom left corner of the current bounds.
    selectMark_->setFrame(gfx::Rect{0, bounds().height() - mark.height, mark.width, mark.height});
    addSubview(selectMark_);
}

void BookView::setBookUnSelect() {
    // Only takes the mark off the tile; selectMark_ keeps the view so that it can be added again.
    selectMark_->removeFromSuperview();
}

bool BookView::isSelectMarkShown() const {
    return selectMark_->superview().get() == this;
}

void BookView::transform(bool toLeft) {
    PelinorAnimator::rotateViewYAixs_byAngle(sharedAs<BookView>(), toLeft ? 45 : -45);
}

// Resets the whole 3D transform, whichever way transform turned the tile.
void BookView::restore() {
    setTransform3D(gfx::Transform3D::identity());
}

// Answers true whenever it can't prove the cached categories current: no cache, no store, no
// dictionary or no stamp. Only with a stamp at hand does the store decide, by comparing it for
// this book.
bool BookView::needUpdateBookCategoryInfo() const {
    auto cache = courseInfoCacheManager();
    auto store = storageWrapper();
    if (!cache || !store || !cache->hasCachedBookCategoryInfoByBookId(book_->bookId)) return true;
    const base::Value reply = cache->getCachedBookCategoryInfoByBookId(book_->bookId);
    if (!reply.isDictionary()) return true;
    const base::Value stamp = reply["lastModified"];
    if (stamp.isNil()) return true;
    return store->isInfoNeedUpdateByInfoId_versionTag(
        std::optional<std::string>(book_->bookId), std::optional<std::string>(stamp.stringValue()));
}

void BookView::clearBook() {
    ProgressWrapper::sharedProgressWrapper()->addloadingAnimation(sharedAs<BookView>());
    std::weak_ptr<BookView> weak = sharedAs<BookView>();
    // The clearing waits for a later turn of the main run loop, so the loading animation can
    // appear before the work holds up the thread. The tile may be gone by then, hence the weak
    // pointer.
    base::RunLoop::main().post([weak] {
        auto view = weak.lock();
        if (!view) return;
        auto store = view->storageWrapper();
        // A missing store counts as a failed clearing.
        const bool cleared = store && store->clearBookByBookId(view->book_->bookId);
        // Runs only after a successful clearing, since after a failure the resources and their
        // version information still belong together.
        if (cleared) view->initCategoryLastModifiedNumber();
        // Hidden on both outcomes, before either message is shown.
        ProgressWrapper::sharedProgressWrapper()->hide();
        if (!cleared) {
            // The resources are still there: say so and stay in edit mode with the size as it
            // now is, so the teacher can try again.
            const double size = store ? store->getBookSizeKbByBookId(view->book_->bookId) : 0;
            view->showEditButton(size);
            AutoRemoveMessageView::show_withContainerView_completion("清理失败", view, nullptr);
            return;
        }
        // Edit mode ends only when the message has finished, so the tile goes on shaking until
        // then.
        AutoRemoveMessageView::show_withContainerView_completion("清理完成", view, [weak] {
            if (auto v = weak.lock()) v->hideEditMode();
        });
    });
}

// Detaches the tile from notifications, so it no longer follows selection or edit mode, then takes
// its title views away and stops the tap timer. The views are checked because an adder has only
// the label and a book only the band and its text.
void BookView::clear() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (titleLabel_) titleLabel_->removeFromSuperview();
    if (titleText_) titleText_->removeFromSuperview();
    if (titleBand_) titleBand_->removeFromSuperview();
    clearTimer();
}
