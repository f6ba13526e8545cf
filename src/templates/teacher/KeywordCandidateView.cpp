/*
 * Builds a word-filter page around three lists: ticked words, unticked words, and the grid list
 * made by joining the two in that order. Setting up reads the unticked words from the store, sorts
 * the given candidates against them and then makes the count label and the grid. A tap in a cell
 * arrives as a notification, is written to the store first and only then changes the lists, the
 * count and the grid. A cell's tick follows from its position alone, so the grid list must be
 * rebuilt after every change to the other two.
 */
#include "src/templates/teacher/KeywordCandidateView.h"

#include <algorithm>

#include "base/NotificationCenter.h"
#include "gfx/Font.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "src/templates/teacher/CandidateKeywordViewCell.h"
#include "ui/CollectionView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

namespace keyword_candidate_view {

// Compares whole strings exactly, so words that differ only in case count as different words.
bool contains(const std::vector<std::string>& list, const std::string& word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}
// Drops every copy of the word and leaves the order of the others alone; a word that is not in the
// list changes nothing.
void remove(std::vector<std::string>& list, const std::string& word) {
    list.erase(std::remove(list.begin(), list.end(), word), list.end());
}

// Where the first-time help picture goes, per device class.
gfx::Point helpPoint() {
    if (DeviceTools::isPad()) return {113, 192};
    if (DeviceTools::is5p5InchPhone()) return {73.111, 117.754};
    if (DeviceTools::is4p7InchPhone()) return {65.688, 106.743};
    return {56, 91};
}

}  // namespace keyword_candidate_view

std::shared_ptr<KeywordCandidateView> KeywordCandidateView::create(const gfx::Rect& frame,
                                                                   std::vector<std::string> info) {
    return ui::View::make<KeywordCandidateView>(frame, std::move(info));
}

// The base gets an empty record because this page is built from the word list alone. Until
// buildContent runs, keywordList_ holds the raw candidates, in the caller's order and possibly
// with duplicates; afterwards it holds the grid order.
KeywordCandidateView::KeywordCandidateView(const gfx::Rect& frame, std::vector<std::string> info)
    : TeacherBaseTemplateView(frame, base::Value()), keywordList_(std::move(info)) {}

KeywordCandidateView::~KeywordCandidateView() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

// The content comes after the base set-up, because buildContent looks at backScrollView_ and
// helpBackview_, which must already be in place if the page has them.
void KeywordCandidateView::setUp() {
    TeacherBaseTemplateView::setUp();
    buildContent();
}

void KeywordCandidateView::createBackground() {
    setBackgroundColor(gfx::Color::white());
}

void KeywordCandidateView::createCustomView() {
    showTipView();
}

void KeywordCandidateView::showTipView() {
    if (!FirstTimeGuideManager::isFirstEnterNewWordsFilter()) return;
    showNewVersionHelpViewAtPoint(keyword_candidate_view::helpPoint(), "course_words_filter_help");
    FirstTimeGuideManager::hasEnterdNewWordsFilter();
}

// Turns the raw candidates into the three lists and lays out title, count and grid. It consumes
// keywordList_, so it is meant to run once per page: a second run would take the grid order,
// unticked words included, as its candidates.
void KeywordCandidateView::buildContent() {
    namespace k = keyword_candidate_view;
    const std::vector<std::string> given = std::move(keywordList_);
    keywordList_.clear();
    selectedCandidateList_.clear();
    candidateItemSize_ = {DeviceTools::scaledValue(400), DeviceTools::scaledValue(50)};

    titleLabel_ = ui::Label::create();
    titleLabel_->setText("NEW WORDS");
    titleLabel_->setTextColor(gfx::Color::black());
    titleLabel_->setFont(gfx::Font::systemFont(DeviceTools::scaledValue(72)));
    titleLabel_->sizeToFit();
    // The fitted width is kept but the height is fixed, giving a row from 60 to 140 before
    // scaling. The count label is centred on the same row, and the grid starts 60 below it.
    titleLabel_->setFrame({DeviceTools::scaledValue(80), DeviceTools::scaledValue(60),
                           titleLabel_->frame().width(), DeviceTools::scaledValue(80)});
    (backScrollView_ ? std::static_pointer_cast<ui::View>(backScrollView_) : sharedAs<ui::View>())
        ->addSubview(titleLabel_);

    // Words unticked on an earlier visit stay unticked, even those no longer among the candidates.
    if (const auto& lesson = TeacherGlobal::sharedInstance().currentCategoryId()) {
        deSelectedCandidateList_ =
            TeacherStorageWrapper::sharedInstance()->getUnselectedKeywordList(*lesson);
    }
    // With candidates a, b, b, c and stored unticked words b, x, the ticked list becomes a, c and
    // the grid shows a, c, b, x. The second test drops repeated candidates, since a repeated word
    // would be counted twice.
    for (const std::string& word : given) {
        if (!k::contains(deSelectedCandidateList_, word) &&
            !k::contains(selectedCandidateList_, word))
            selectedCandidateList_.push_back(word);
    }
    updateKeywordList();
    createSelectedCountLabel();

    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setScrollDirection(ui::CollectionViewScrollDirection::Vertical);
    const gfx::Rect title = titleLabel_->frame();
    // The width holds two cells plus a little space between them, which is what makes the flow
    // layout break into two columns. A change to the cell width carries over here through
    // candidateItemSize_.
    collectionView_ =
        ui::CollectionView::create({title.minX(), title.maxY() + DeviceTools::scaledValue(60),
                                    2 * candidateItemSize_.width + DeviceTools::scaledValue(40, 20),
                                    DeviceTools::scaledValue(500, 200)},
                                   layout);
    collectionView_->setBackgroundColor(gfx::Color::clear());
    // The cell factory captures a copy of the size instead of the page, so the grid's stored
    // closure neither keeps the page alive nor depends on it.
    const gfx::Size itemSize = candidateItemSize_;
    collectionView_->registerClass_forCellWithReuseIdentifier(
        [itemSize] {
            return CandidateKeywordViewCell::create({0, 0, itemSize.width, itemSize.height});
        },
        CandidateKeywordViewCell::kReuseIdentifier);
    const auto self = sharedAs<KeywordCandidateView>();
    collectionView_->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
    collectionView_->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
    addSubview(collectionView_);

    base::NotificationCenter::defaultCenter().addObserver(
        self, notify::kDidSelectCandidateKeyword, &KeywordCandidateView::handleSelectKeyword);
    // The first-time help was put up before the grid; it stays above it until tapped away.
    if (helpBackview_ && helpBackview_->superview().get() == this)
        bringSubviewToFront(helpBackview_);
}

// Ticked words must come first: the cell method takes every index below
// selectedCandidateList_.size() as ticked. Call this after any change to either list and before
// the grid reloads.
void KeywordCandidateView::updateKeywordList() {
    keywordList_ = selectedCandidateList_;
    keywordList_.insert(keywordList_.end(), deSelectedCandidateList_.begin(),
                        deSelectedCandidateList_.end());
}

// Replaces the label instead of changing its text, so the old one has to leave the page first or
// the two figures would overlap. Fitting again at each change keeps the right edge in place when
// the count goes from 9 to 10.
void KeywordCandidateView::createSelectedCountLabel() {
    if (selectedKeywordCountLabel_) selectedKeywordCountLabel_->removeFromSuperview();
    selectedKeywordCountLabel_ = ui::Label::create();
    selectedKeywordCountLabel_->setText(std::to_string(selectedCandidateList_.size()));
    selectedKeywordCountLabel_->setTextColor(gfx::Color::fromRGB255(166, 170, 169));
    selectedKeywordCountLabel_->setFont(
        PLECommonTools::getSanfranciscoThinFontWithSize(DeviceTools::scaledValue(96, 48)));
    selectedKeywordCountLabel_->sizeToFit();
    // The 80-point row is lower than the thin figure's line; the label keeps the row's middle
    // but takes the figure's full height, so the figure is not cut.
    const gfx::Size fitted = selectedKeywordCountLabel_->frame().size;
    const double row = DeviceTools::scaledValue(80);
    // At scale 1, a figure 110 high gives a height of 110 and a top of 60 + (80 - 110) / 2 = 45,
    // so its middle is at 100, the same as the row's. A figure lower than 80 gets the whole row
    // and a top of 60.
    const double height = std::max(row, fitted.height);
    selectedKeywordCountLabel_->setFrame(
        {bounds().width() - DeviceTools::scaledValue(64, 32) - fitted.width,
         DeviceTools::scaledValue(60) + (row - height) / 2, fitted.width, height});
    addSubview(selectedKeywordCountLabel_);
}

// The notification is posted before the base class handles the swipe, so the request to filter
// goes out ahead of the page turn. Other directions go straight to the base.
void KeywordCandidateView::doSwipeAction(std::int64_t direction) {
    if (direction == 0)
        base::NotificationCenter::defaultCenter().post(notify::kMsgDidManuallyFilteredKeyword);
    TeacherBaseTemplateView::doSwipeAction(direction);
}

void KeywordCandidateView::handleSelectKeyword(const base::Notification& notification) {
    const auto ticked = notification.userInfo.get("SelectCandidateKeywordStatus").asBool();
    const auto word = notification.userInfo.get("CandidateKeyword").asString();
    // A notification that lacks either value, or carries it with another type, is dropped without
    // touching the store or the lists.
    if (!ticked || !word) return;
    // The handler gets a string of its own, so the word stays valid while the lists it may have
    // come from are being changed.
    handleSelect_keyword(*ticked, std::string(*word));
}

void KeywordCandidateView::handleSelect_keyword(bool ticked, const std::string& keyword) {
    namespace k = keyword_candidate_view;
    // The word pages are filtered from the store, so a change that cannot be stored (no lesson,
    // a failed write) is not shown either: the grid goes back to what is kept.
    const auto& lesson = TeacherGlobal::sharedInstance().currentCategoryId();
    auto store = TeacherStorageWrapper::sharedInstance();
    // The lesson is tested first, so without one the store is not called and the empty value is
    // not read.
    const bool stored = lesson && (ticked ? store->reselectKeyword_categoryId(keyword, *lesson)
                                          : store->unselectKeyword_categoryId(keyword, *lesson));
    if (stored) {
        if (ticked) {
            // A word must be in exactly one of the two lists, and once. With a, c ticked and b
            // unticked, ticking b gives a, c, b ticked and none unticked; unticking a after that
            // leaves c, b ticked and a last in the grid. A repeated notification for the same
            // state changes nothing.
            if (!k::contains(selectedCandidateList_, keyword))
                selectedCandidateList_.push_back(keyword);
            k::remove(deSelectedCandidateList_, keyword);
        } else {
            if (!k::contains(deSelectedCandidateList_, keyword))
                deSelectedCandidateList_.push_back(keyword);
            k::remove(selectedCandidateList_, keyword);
        }
        updateKeywordList();
        createSelectedCountLabel();
    }
    if (collectionView_) collectionView_->reloadData();
}

std::size_t KeywordCandidateView::collectionView_numberOfItemsInSection(ui::CollectionView&,
                                                                        std::size_t) {
    return keywordList_.size();
}

std::shared_ptr<ui::CollectionViewCell> KeywordCandidateView::collectionView_cellForItemAtIndexPath(
    ui::CollectionView& cv, const ui::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<CandidateKeywordViewCell>(
        cv.dequeueReusableCellWithReuseIdentifier_forIndexPath(
            CandidateKeywordViewCell::kReuseIdentifier, ip));
    // The grid needs a cell for every index, so an unexpected cell type gives a plain empty cell
    // instead of null.
    if (!cell) return ui::CollectionViewCell::create();
    const std::size_t i = ip.item();
    cell->setKeyword(i < keywordList_.size() ? keywordList_[i] : std::string());
    // The tick is taken from the position, not looked up by word. With two ticked words, cells 0
    // and 1 are ticked and cell 2 onwards is not.
    cell->createCanditateItem(i < selectedCandidateList_.size());
    return cell;
}

std::optional<gfx::Size> KeywordCandidateView::collectionView_layout_sizeForItemAtIndexPath(
    ui::CollectionView&, ui::CollectionViewLayout&, const ui::IndexPath&) {
    // The same size that the cell factory uses, so a cell is made at the size at which it is laid
    // out.
    return candidateItemSize_;
}

std::optional<gfx::EdgeInsets> KeywordCandidateView::collectionView_layout_insetForSectionAtIndex(
    ui::CollectionView&, ui::CollectionViewLayout&, std::size_t) {
    return gfx::EdgeInsets{};
}
