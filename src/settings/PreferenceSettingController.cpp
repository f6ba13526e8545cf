/*
 * Keeps the wizard's pages in preferenceViewArray_ and rebuilds the views around them whenever
 * initAllViews runs; the answers live in the page objects and so survive a rebuild. A tap on a
 * grade swaps the textbook rows, shows or hides the dependent page, widens the pager and scrolls
 * on. A tap on a textbook stores its value, then widens and scrolls in the same way. The pager's
 * content width is what limits paging, so it has to be recomputed after an answer changes.
 */
#include "src/settings/PreferenceSettingController.h"

#include <algorithm>
#include <cmath>

#include "base/Json.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "src/settings/PreferenceSettingCell.h"
#include "src/settings/PreferenceSettingInfoView.h"
#include "src/storage/StudentCourseInfoCacheManager.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/tracking/PLEDataCollector.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace {

// A bundle picture by its file name ("x.jpg"), also found under its bare name, at scale 2.
gfx::ImagePtr preferenceBundlePicture(const std::string& file) {
    gfx::ImagePtr image = gfx::Image::imageNamed(file);
    if (!image) {
        // The last dot counts, so "a.b.jpg" is tried again as "a.b". A name without a dot gets no
        // second try.
        const auto dot = file.rfind('.');
        if (dot != std::string::npos) image = gfx::Image::imageNamed(file.substr(0, dot));
    }
    return image ? image->withScale(2) : nullptr;
}

// The device (and, on tablets, edition) variant of a wizard picture.
gfx::ImagePtr preferenceWizardPicture(const std::string& name, const std::string& type) {
    return preferenceBundlePicture(
        PLECommonTools::getImageNameByImageTypeAndDeviceBasedOnPad_handleTeacherVersion_imageType(
            name, PLECommonTools::isTeacherVersion(), type));
}

bool preferenceTextGiven(const std::optional<std::string>& text) {
    return text && !text->empty();
}

}  // namespace

PreferenceSettingController::~PreferenceSettingController() {
    // The pager is shared through scrollView() and may outlive this controller, so it must not
    // keep it as its delegate.
    if (scrollView_) scrollView_->setDelegate({});
}

base::Value PreferenceSettingController::readJSONFileByName(const std::string& subPath) {
    const auto path = PathTools::getUpdatableResourcePathBySubpath(subPath);
    if (!path) return {};
    base::JsonResult read = base::Json::readFile(*path);
    return read.ok() ? read.value : base::Value();
}

std::optional<std::string> PreferenceSettingController::valueForText(
    const base::Value& list, const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    for (const base::Value& entry : list.items()) {
        // An entry with the right text but no value is passed over, so a later entry with the same
        // text can still answer.
        if (entry.get("text").stringValue() != *text || entry.get("value").isNilOrNull()) continue;
        return entry.get("value").stringValue();
    }
    return std::nullopt;
}

std::optional<std::string> PreferenceSettingController::textForValue(
    const base::Value& list, const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    for (const base::Value& entry : list.items()) {
        const base::Value v = entry.get("value");
        // Values are compared as text, so a numeric 2 matches "2". A match without a string text
        // is skipped and the search goes on.
        if (v.isNilOrNull() || v.stringValue() != *value || !entry.get("text").isString()) continue;
        return entry.get("text").string();
    }
    return std::nullopt;
}

void PreferenceSettingController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::black());
    // The order matters: the sizes are needed to make pages, the selection handlers can only be
    // attached to pages that exist, and the answers must be restored before initAllViews decides
    // whether the textbook page shows.
    initVariables();
    getPreferenceViewArray();
    handleViewSelectMethods();
    getData();
    initAllViews();
    // Set last, so that a layout pass during the set-up cannot start a second build.
    built_ = true;
}

void PreferenceSettingController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto nav = navigationController(); nav && fullScreenFlag_)
        nav->setNavigationBarHidden(true);
}

void PreferenceSettingController::viewWillLayoutSubviews() {
    ui::ViewController::viewWillLayoutSubviews();
    // An embedding screen sizes the wizard after it has loaded: lay the pages out again.
    if (!built_ || std::abs(view()->bounds().width() - pageWidth_) < 0.5) return;
    pageWidth_ = view()->bounds().width();
    // Only the sizes are corrected here; initAllViews gives the pages their new positions.
    for (const auto& page : preferenceViewArray_) {
        gfx::Rect frame = page->frame();
        frame.size.width = pageWidth_;
        frame.size.height = view()->bounds().height();
        page->setFrame(frame);
    }
    initAllViews();
}

void PreferenceSettingController::initVariables() {
    preferenceViewArray_.clear();
    pageWidth_ = view()->bounds().width();
    bookEditionArray_ = readJSONFileByName(kBookEditionFile);
    materialsDict_ = readJSONFileByName(kRelationBookFile);
    // One layout object supplies the table height and the button's place, size and font, so these
    // fit together for the given edition and flags.
    const PreferenceLayout layout = PreferenceLayout::current(PLECommonTools::isTeacherVersion(),
                                                              fullScreenFlag_, tableShortFlag_);
    tableViewH_ = layout.tableHeight;
    buttonX_ = layout.tableX;
    buttonY_ = layout.buttonY();
    buttonWidth_ = layout.buttonWidth;
    buttonHeight_ = layout.buttonHeight;
    buttonFont_ = layout.buttonFont;
}

std::shared_ptr<PreferenceSettingInfoView> PreferenceSettingController::makePage(
    const std::string& title, const std::string& imageNumber) {
    auto page = PreferenceSettingInfoView::initWithFrame_shortStyle_isFullScreen(
        gfx::Rect{0, 0, pageWidth_, view()->bounds().height()}, tableShortFlag_, fullScreenFlag_);
    page->setTitle(title);
    // An imageNumber of "2" gives the header "preference_explanation_2" and the background
    // "preference_explanation_2_background", each before the device variant is chosen.
    const std::string name = "preference_explanation_" + imageNumber;
    page->setHeaderImage(preferenceWizardPicture(name, "png"));
    page->setBackgroundImage(preferenceWizardPicture(name + "_background", "jpg"));
    return page;
}

void PreferenceSettingController::handleViewSelectMethods() {
    // The controller owns the pages and the pages keep these blocks, so a strong capture would
    // keep both alive. Either page may be null in a wizard that has no such question.
    std::weak_ptr<PreferenceSettingController> weak = sharedAs<PreferenceSettingController>();
    if (gradeView_)
        gradeView_->setDidSelectCell([weak](const ui::IndexPath& ip) {
            if (auto self = weak.lock()) self->dealGradeTableSelected(ip);
        });
    if (bookView_)
        bookView_->setDidSelectCell([weak](const ui::IndexPath& ip) {
            if (auto self = weak.lock()) self->dealMaterialTableSelected(ip);
        });
}

void PreferenceSettingController::initAllViews() {
    // Walks a copy of the list, because removing a subview changes the original. The pages are
    // detached too, but preferenceViewArray_ keeps them alive to be added again below.
    for (const auto& subview : std::vector(view()->subviews())) subview->removeFromSuperview();
    if (auto nav = navigationController(); nav && fullScreenFlag_)
        nav->setNavigationBarHidden(true);
    const gfx::Rect bounds = view()->bounds();

    backImageView_ = ui::ImageView::create(gfx::Rect{0, 0, bounds.width(), bounds.height()});
    backImageView_->setImage(preferenceBundlePicture(
        PLECommonTools::getImageNameByDeviceBasedOnPad("preference_background")));
    // The first page's own background, when it has one, replaces the general picture.
    if (!preferenceViewArray_.empty() && preferenceViewArray_.front()->backgroundImage())
        backImageView_->setImage(preferenceViewArray_.front()->backgroundImage());
    backImageView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                        ui::Autoresizing::FlexibleHeight);
    view()->addSubview(backImageView_);
    auto shade = ui::View::create(gfx::Rect{0, 0, bounds.width(), bounds.height()});
    shade->setBackgroundColor(
        gfx::Color::black().withAlpha(PLECommonTools::isTeacherVersion() ? 0.15 : 0.2));
    shade->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    view()->addSubview(shade);

    // The old pager is cut off before it is replaced, so that a scroll still running in it cannot
    // call back into the new state.
    if (scrollView_) scrollView_->setDelegate({});
    scrollView_ = ui::ScrollView::create(gfx::Rect{0, 0, bounds.width(), bounds.height()});
    scrollView_->setBackgroundColor(gfx::Color::clear());
    scrollView_->setPagingEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setDelegate(
        std::static_pointer_cast<ui::ScrollViewDelegate>(sharedAs<PreferenceSettingController>()));
    // One page wide to begin with, so the user cannot page on until updateScrollViewContentView
    // widens it for the answers given.
    scrollView_->setContentSize({pageWidth_, bounds.height()});
    view()->addSubview(scrollView_);

    for (std::size_t i = 0; i < preferenceViewArray_.size(); ++i) {
        const auto& page = preferenceViewArray_[i];
        // Each page gets the slot of its index: at a width of 320 the third page starts at x =
        // 640. A hidden page takes a slot here too; BookViewDismiss closes the gap afterwards.
        page->setFrame(
            gfx::Rect{static_cast<double>(i) * pageWidth_, 0, pageWidth_, bounds.height()});
        scrollView_->addSubview(page);
    }

    const double pages = static_cast<double>(preferenceViewArray_.size());
    completBtn_ = ui::Button::create(gfx::Rect{buttonX_ + pageWidth_ * std::max(0.0, pages - 1),
                                               buttonY_, buttonWidth_, buttonHeight_});
    completBtn_->setTitle_forState(canBack_ ? "确 定" : "开 始", ui::ControlState::Normal);
    completBtn_->setTitleColor_forState(gfx::Color::black(), ui::ControlState::Normal);
    completBtn_->titleLabel()->setFont(gfx::Font::fontWithName("PingFangSC-Light", buttonFont_));
    completBtn_->setBackgroundColor(gfx::Color::fromRGB255(255, 216, 87));
    std::weak_ptr<PreferenceSettingController> weak = sharedAs<PreferenceSettingController>();
    completBtn_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->completeBtnTouched();
        },
        ui::ControlEvent::TouchUpInside);
    scrollView_->addSubview(completBtn_);
    // Comes after the pages and the button are placed, because both calls move them. Textbook rows
    // must be restored before this point, since an empty list also clears the textbook answer.
    if (bookView_ && !bookView_->dataSource().empty())
        BookViewPresent();
    else
        BookViewDismiss();

    // Brings back the reach that the one-page content size above took away. With the first page
    // unanswered, one page stays the limit.
    if (!preferenceViewArray_.empty() && preferenceViewArray_.front()->hasSelection())
        updateScrollViewContentView(preferenceViewArray_.front());
}

// Counts the pages the user may reach and sets the content width to match. Take five pages, the
// second a hidden textbook page, with only the first answered: the walk counts one reachable and
// one hidden page and stops at the third. That gives min(1 + 1, 5 - 1) = 2 pages, or 640 points at
// a width of 320.
void PreferenceSettingController::updateScrollViewContentView(
    const std::shared_ptr<PreferenceSettingInfoView>& page) {
    if (!scrollView_) return;
    std::size_t reachable = 0;
    std::size_t hidden = 0;
    bool passed = false;
    for (const auto& each : preferenceViewArray_) {
        if (each->isDependOnOthers() && each->isHidden()) {
            ++hidden;
            continue;
        }
        // A visible dependent page without an answer ends the walk wherever it stands, even before
        // `page`.
        if (each->isDependOnOthers() && !each->hasSelection()) break;
        // Other unanswered pages end the walk only behind `page`; those before it are still
        // counted.
        if (passed && !each->hasSelection()) break;
        if (each == page) passed = true;
        ++reachable;
    }
    // The extra page is the first unanswered one. Taking the hidden pages off the total keeps the
    // pager from scrolling into an empty slot once all are answered.
    const std::size_t pages = std::min(
        reachable + 1, preferenceViewArray_.size() - std::min(hidden, preferenceViewArray_.size()));
    scrollView_->setContentSize({static_cast<double>(std::max<std::size_t>(pages, 1)) * pageWidth_,
                                 scrollView_->bounds().height()});
}

// Looks for the first page that still needs an answer, in page order. A dependent page holds the
// user up only if the chosen grade has textbooks; otherwise it is skipped and remembered in
// `skipped`, because the pages behind it then stand one slot further left.
bool PreferenceSettingController::checkCanUploadAndShowUnselectedView() {
    bool skipped = false;
    std::optional<std::size_t> target;
    std::shared_ptr<PreferenceSettingInfoView> unanswered;
    for (std::size_t i = 0; i < preferenceViewArray_.size(); ++i) {
        const auto& page = preferenceViewArray_[i];
        if (page->isAnswered()) continue;
        if (!page->isDependOnOthers()) {
            // With the textbook page at index 1 skipped, an unanswered page at index 2 is shown in
            // slot 1, so the pager must go there. The shift is one slot however many pages were
            // skipped, which relies on there being a single dependent page.
            target = skipped && i > 0 ? i - 1 : i;
            unanswered = page;
            break;
        }
        // The textbook page counts when the chosen grade has textbooks. The grade's rows are
        // keyed by their shown text; its stored value is tried as well.
        const bool gradeHasBooks =
            gradeView_ && ((preferenceTextGiven(gradeView_->selectedDisplayItemString()) &&
                            materialsDict_.has(*gradeView_->selectedDisplayItemString())) ||
                           (preferenceTextGiven(gradeView_->selectedItemString()) &&
                            materialsDict_.has(*gradeView_->selectedItemString())));
        if (gradeHasBooks && !page->hasSelection()) {
            // The textbook page is on show in this case, so its index is also its slot.
            target = i;
            unanswered = page;
            break;
        }
        skipped = true;
    }
    if (!target) return true;
    // The pager moves first, so that the shake happens on a page the user can see.
    if (scrollView_) scrollView_->setContentOffset({static_cast<double>(*target) * pageWidth_, 0});
    PelinorAnimator::shakeHorizontal_completion(unanswered, nullptr);
    return false;
}

// Shows the dependent page and puts the pages behind it back in the slots of their indices. With
// five pages at a width of 320 the button goes to buttonX_ + 1280, on the fifth page. Positions
// are worked out from the index, not from the current frame, so calling this twice changes nothing
// more.
void PreferenceSettingController::BookViewPresent() {
    bool afterDependent = false;
    for (std::size_t i = 1; i < preferenceViewArray_.size(); ++i) {
        const auto& page = preferenceViewArray_[i];
        if (page->isDependOnOthers()) {
            page->setHidden(false);
            afterDependent = true;
        } else if (afterDependent) {
            gfx::Rect frame = page->frame();
            frame.origin.x = static_cast<double>(i) * pageWidth_;
            page->setFrame(frame);
        }
    }
    if (completBtn_) {
        gfx::Rect frame = completBtn_->frame();
        frame.origin.x =
            buttonX_ + pageWidth_ * (static_cast<double>(preferenceViewArray_.size()) - 1);
        completBtn_->setFrame(frame);
    }
}

// Hides the dependent page and moves those behind it one slot left. With five pages at a width of
// 320 and the textbook page second, the third moves from 640 to 320 and the button goes to
// buttonX_ + 960, on the fourth slot. It too can be repeated without moving anything further.
void PreferenceSettingController::BookViewDismiss() {
    bool afterDependent = false;
    for (std::size_t i = 0; i < preferenceViewArray_.size(); ++i) {
        const auto& page = preferenceViewArray_[i];
        if (page->isDependOnOthers()) {
            // Both forms of the answer are dropped, so that a hidden page cannot keep a textbook
            // of an earlier grade.
            page->setSelectedItemString(std::nullopt);
            page->setSelectedDisplayItemString(std::nullopt);
            page->setHidden(true);
            afterDependent = true;
        } else if (afterDependent) {
            gfx::Rect frame = page->frame();
            // i is at least 1 here, because a dependent page has come before, so i - 1 cannot wrap
            // round.
            frame.origin.x = static_cast<double>(i - 1) * pageWidth_;
            page->setFrame(frame);
        }
    }
    if (completBtn_) {
        gfx::Rect frame = completBtn_->frame();
        frame.origin.x =
            buttonX_ + pageWidth_ * (static_cast<double>(preferenceViewArray_.size()) - 2);
        completBtn_->setFrame(frame);
    }
}

void PreferenceSettingController::scrollForward() {
    if (!scrollView_) return;
    const gfx::Point offset = scrollView_->contentOffset();
    // The movement is animated, so its end is reported to scrollViewDidEndScrollingAnimation,
    // which then changes the background.
    scrollView_->setContentOffset_animated({offset.x + view()->bounds().width(), offset.y}, true);
}

void PreferenceSettingController::dealGradeTableSelected(const ui::IndexPath& indexPath) {
    if (!gradeView_) return;
    // The cast gives null when there is no cell for the row or it is of another type; the answer
    // is still stored below.
    if (auto cell = std::dynamic_pointer_cast<PreferenceSettingCell>(
            gradeView_->tableView()->cellForRowAtIndexPath(indexPath)))
        cell->showAccessoryView();
    if (indexPath.row >= gradeView_->dataSource().count()) return;
    const base::Value row = gradeView_->dataSource().at(indexPath.row);
    const std::string text = gradeView_->rowTextAt(indexPath.row);
    // The textbook answer belongs to the old grade: it goes before the new rows are shown.
    if (bookView_) {
        bookView_->setSelectedItemString(std::nullopt);
        bookView_->setSelectedDisplayItemString(std::nullopt);
        const base::Value books = materialsDict_.get(text);
        // A grade without an array of textbooks gets an empty list, which sends the code below to
        // BookViewDismiss.
        bookView_->setDataSource(books.isArray() ? books : base::Value());
        if (!bookView_->dataSource().empty())
            BookViewPresent();
        else
            BookViewDismiss();
        bookView_->reloadTableView();
    }
    gradeView_->setSelectedDisplayItemString(text);
    // A row is either plain text, stored as it is, or an object whose "value" is stored while its
    // text is only shown.
    gradeView_->setSelectedItemString(row.isString() ? row.string()
                                                     : row.get("value").stringValue());
    // The answer is set before this call, which counts pages by their answers, and the pager is
    // widened before scrollForward, so that the next page lies within the content.
    updateScrollViewContentView(gradeView_);
    scrollForward();
}

void PreferenceSettingController::dealMaterialTableSelected(const ui::IndexPath& indexPath) {
    if (!bookView_) return;
    if (auto cell = std::dynamic_pointer_cast<PreferenceSettingCell>(
            bookView_->tableView()->cellForRowAtIndexPath(indexPath)))
        cell->showAccessoryView();
    if (indexPath.row >= bookView_->dataSource().count()) return;
    const std::string book = bookView_->rowTextAt(indexPath.row);
    // The textbook rows carry only a name; the edition list supplies the value to store. A name
    // without a value there leaves the answer unset and the pager where it is.
    const auto value = valueForText(bookEditionArray_, book);
    if (!value) return;
    bookView_->setSelectedDisplayItemString(book);
    bookView_->setSelectedItemString(*value);
    // The collector receives the shown name, not the stored value.
    PLEDataCollectorGlobal::sharedInstance().setTeacherPublicationStr(book);
    updateScrollViewContentView(bookView_);
    scrollForward();
}

void PreferenceSettingController::goBack() {
    if (auto nav = navigationController()) {
        // The bar belongs to the navigation controller and not to this screen, so it must be shown
        // again or the screen underneath would appear without it.
        nav->setNavigationBarHidden(false);
        nav->popViewControllerAnimated(true);
    }
}

void PreferenceSettingController::clearCachedBookShelfInfo() {
    if (PLECommonTools::isTeacherVersion())
        TeacherCourseInfoCacheManager::sharedInstance()->clearCachedCourseListInfo();
    else
        StudentCourseInfoCacheManager::sharedInstance()->clearCachedCourseListInfo();
}

void PreferenceSettingController::recordCommonPreferenceSettingSuccess() {
    // Without a collector the event is dropped and the save is not affected.
    if (auto collector = PLEDataCollector::sharedInstance())
        collector->recordSavePreferencesIsFirstSet(isFirstSetPreference_);
}

std::shared_ptr<PreferenceSettingInfoView> PreferenceSettingController::pageAtCurrentOffset()
    const {
    if (!scrollView_ || pageWidth_ <= 0) return nullptr;
    // The small addition makes up for rounding: at a width of 320 an offset of 639.99999 would
    // otherwise floor to page 1 instead of 2.
    const double whole = std::floor(scrollView_->contentOffset().x / pageWidth_ + 1e-6);
    // Pulling the pager beyond either end can give an offset outside the pages; checking before
    // the cast keeps a negative number from becoming a huge index.
    if (whole < 0 || whole >= static_cast<double>(preferenceViewArray_.size())) return nullptr;
    std::size_t index = static_cast<std::size_t>(whole);
    if (preferenceViewArray_[index]->isHidden() && index + 1 < preferenceViewArray_.size()) ++index;
    return preferenceViewArray_[index];
}

void PreferenceSettingController::scrollViewDidEndDecelerating(ui::ScrollView&) {
    if (auto page = pageAtCurrentOffset(); page && backImageView_)
        PelinorAnimator::changeImageEaseInEaseOutWithImageView_image(backImageView_,
                                                                     page->backgroundImage());
}

// Scrolls started by code end here, while those started by a finger end in
// scrollViewDidEndDecelerating; sending both the same way lets the background follow either.
void PreferenceSettingController::scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) {
    scrollViewDidEndDecelerating(scrollView);
}
