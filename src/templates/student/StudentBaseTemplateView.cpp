/*
 * Gives a student page its basic setup, its text for the word statistics, its bottom bar with the
 * compare control, and its swipes. setUp prepares the shared fields and then calls
 * createCustomView, where a concrete page builds its content; the bar, the statistics and the
 * swipes wait for a separate call. Presses on the bar come back through weak blocks and go on to
 * the current course screen. Swiping forward is held back on a page not yet learned:
 * addSwipeGesture offers at most the way back and a tip, until makeSelfCanSwipeToLeft opens the
 * way on.
 */
#include "src/templates/student/StudentBaseTemplateView.h"

#include "src/templates/student/StudentAskHelpView.h"

#include "gfx/Color.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/exam/CourseViewController.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/media/CompareRecorder.h"
#include "src/pages/GestureManager.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "src/stats/WordStatisticManager.h"
#include "ui/ImageView.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"

namespace student_base_template {
// The order is the priority: each "new_" key comes before its plain one, and the example texts are
// a last resort.
const std::vector<std::string> kSourceTextKeys = {
    "new_text", "text", "new_tree", "tree", "new_example_text", "example_text"};

// The bottom offset of the compare control by device class.
double compareRecorderBottomOffset() {
    if (DeviceTools::isPad()) return 12;
    if (DeviceTools::is3p5InchPhone()) return 8;
    if (DeviceTools::is5p5InchPhone()) return 15.3;
    if (DeviceTools::is4p7InchPhone()) return 9.384;
    return 8;
}

// An empty text counts as missing: with "new_text" empty and "text" set to "cat" the result is
// "cat". When no key has text the result is an empty string, not a null.
std::string firstText(const base::Value& info, const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        if (auto text = info.get(key).asString(); text && !text->empty()) return std::string(*text);
    }
    return {};
}
}  // namespace student_base_template

std::shared_ptr<StudentBaseTemplateView> StudentBaseTemplateView::create(const gfx::Rect& frame) {
    // Takes whatever record the run is on at this moment, so the run has to be moved to the new
    // item before the page is made.
    return create(frame, TestInfoManager::sharedInstance().testItemInfo());
}

std::shared_ptr<StudentBaseTemplateView> StudentBaseTemplateView::create(const gfx::Rect& frame,
                                                                         const base::Value& info) {
    // The page is given its own copy of the record, not the caller's value.
    return ui::View::make<StudentBaseTemplateView>(frame, info.copy());
}

StudentBaseTemplateView::StudentBaseTemplateView(const gfx::Rect& frame, base::Value info)
    : ui::View(frame), info_(std::move(info)) {}

StudentBaseTemplateView::~StudentBaseTemplateView() {
    if (compareRecorder_) compareRecorder_->clear();
}

CourseRun& StudentBaseTemplateView::courseRun() const {
    return StudentPageManager::runShowing(*this);
}

// The hooks are called from here and not from the constructor, where C++ would not yet reach a
// derived page's overrides.
void StudentBaseTemplateView::setUp() {
    ui::View::setUp();
    scale_ = DeviceTools::getUIScale();
    evaluationCount_ = 0;
    courseType_ = 2;
    setUserInteractionEnabled(true);
    // Tools that are already set are kept.
    if (!annotationTools_) annotationTools_ = std::make_shared<PLArticleTextViewAnnotation>();
    createCommonView();
    // Comes last so that an override finds the scale, the counters and the annotation tools ready,
    // and can replace the white background.
    createCustomView();
}

void StudentBaseTemplateView::createCommonView() {
    setBackgroundColor(gfx::Color::white());
}

std::string StudentBaseTemplateView::getSourceTextWithInfo(const base::Value& info) {
    return student_base_template::firstText(info, student_base_template::kSourceTextKeys);
}

// Looks at fewer keys than getSourceTextWithInfo: the "new_" variants and the example texts are
// passed over, so the two can differ for the same record.
std::string StudentBaseTemplateView::getSourcePureText() const {
    return student_base_template::firstText(info_, {"text", "tree"});
}

void StudentBaseTemplateView::beginWordStatisticFromReadingText() {
    beginWordStatistic(getSourceText());
}

void StudentBaseTemplateView::beginWordStatistic(const std::optional<std::string>& text) {
    beginWordStatistic_pageType(text, courseRun().currentPageType());
}

void StudentBaseTemplateView::beginWordStatistic_pageType(const std::optional<std::string>& text,
                                                          std::int64_t pageType) {
    // Only an absent text stops here; an empty string is still handed on.
    if (!text) return;
    WordStatisticManager::asyncCountWordByText_template(*text, pageType);
}

std::optional<std::string> StudentBaseTemplateView::getTextForWordStatistic_info(
    const std::vector<std::string>& keys, const base::Value& info) {
    // One key gives its text unchanged, or null when the record has none. Several keys are joined
    // and never give null: "cat" and "dog" become "cat dog ", with a trailing space, and a record
    // with neither gives an empty string.
    if (keys.size() == 1) {
        const base::Value value = info.get(keys.front());
        if (auto text = value.asString()) return std::string(*text);
        return std::nullopt;
    }
    std::string out;
    for (const std::string& key : keys) {
        if (auto text = info.get(key).asString()) out += std::string(*text) + " ";
    }
    return out;
}

std::string StudentBaseTemplateView::getTextForWordStatistic_infoArray(
    const std::vector<std::string>& keys, const base::Value& infos) {
    std::string out;
    for (const base::Value& info : infos.items()) {
        // The added space keeps words of neighbouring records apart: one key over the records
        // "cat" and "dog" gives "cat dog ". A record without text still adds its space, and with
        // several keys the spaces double.
        out += getTextForWordStatistic_info(keys, info).value_or("") + " ";
    }
    return out;
}

void StudentBaseTemplateView::initCompareRecorder() {
    compareRecorder_ = CompareRecorder::create();
}

void StudentBaseTemplateView::createCompareRecorder() {
    initCompareRecorder();
    // initCompareRecorder may leave no control, and the page then works without one; the other
    // users of compareRecorder_ check for that.
    if (!compareRecorder_) return;
    compareRecorder_->setAlpha(0);
    // This text also serves as the one sent along when the student asks a friend for guidance.
    compareRecorder_->setTargetString(getSourceText());
    addSubview(compareRecorder_);
    PositionTools::placeView_atTheBottomMiddleOfTheView_offset(
        compareRecorder_, sharedAs<ui::View>(),
        static_cast<float>(student_base_template::compareRecorderBottomOffset()));
    // Runs last, so the hook finds the control already filled, added and placed.
    customActionsForCompareReocder();
}

void StudentBaseTemplateView::createTransparentAskForHelpView() {
    // An existing bar is used again. The empty frame is enough because the bar sets its own size.
    if (!studentAskForHelpView_) studentAskForHelpView_ = StudentAskHelpView::create({});
    studentAskForHelpView_->setAlpha(0);
    addSubview(studentAskForHelpView_);
    PositionTools::placeView_atTheBottomMiddleOfTheView_offset(studentAskForHelpView_,
                                                               sharedAs<ui::View>(), 0);
    // The page owns the bar and the bar owns these blocks, so they must hold the page weakly.
    std::weak_ptr<StudentBaseTemplateView> weak = sharedAs<StudentBaseTemplateView>();
    studentAskForHelpView_->setDidSelectSendFriendForGuidance(
        [weak](const std::string& chatAccount, std::int64_t type) {
            if (auto self = weak.lock())
                self->handleDidSelectFriendForGuidance_guidanceType(chatAccount, type);
        });
    studentAskForHelpView_->setDidClickedGuidanceButton([weak] {
        if (auto self = weak.lock()) self->handleGuidanceButtonClicked();
    });
    // Added after the bar, so the compare control lies above it. With content source 1 there is
    // none, and guidance goes out with an empty text.
    if (courseRun().contentSource() != 1) createCompareRecorder();
}

void StudentBaseTemplateView::handleDidSelectFriendForGuidance_guidanceType(
    const std::string& chatAccount, std::int64_t guidanceType) {
    sendGuidance(chatAccount, guidanceType,
                 compareRecorder_ ? compareRecorder_->targetString() : "");
}

void StudentBaseTemplateView::sendGuidance(const std::string& chatAccount,
                                           std::int64_t guidanceType, const std::string& text) {
    // Without a current course screen the request is dropped without a message.
    if (auto screen = CourseViewController::current())
        screen->handleDidSelectSendFriend_guidanceType_targetString(chatAccount, guidanceType,
                                                                    text);
}

void StudentBaseTemplateView::handleGuidanceButtonClicked() {
    ++evaluationCount_;
    // Keeps a running compare from going on behind the friend picker.
    if (compareRecorder_) compareRecorder_->actionsToStopCompare();
}

// Measured from the bottom-left corner of the help view, where showSwipeHelp places the picture.
gfx::Size StudentBaseTemplateView::getSwipHelpOffset() const {
    return DeviceTools::isPad() ? gfx::Size{308, 90} : gfx::Size{44, 49};
}

// Four cases: a learned first page can only go on, a learned later page gets the general swipe, an
// unlearned first page gets nothing, and an unlearned later page can go back. At index 2,
// unlearned, a left swipe does not turn the page but can bring up the tip.
void StudentBaseTemplateView::addSwipeGesture() {
    auto self = sharedAs<ui::View>();
    const CourseRun& run = courseRun();
    const bool learned = run.isCurrentPageLearned();
    // Index 0 is the first page; a negative index is treated the same way.
    const bool first = run.currentTestIndex() < 1;
    if (learned) {
        if (first)
            GestureManager::addSwipeLeftGesture(self);
        else
            GestureManager::addSwipeGesture(self);
        return;
    }
    if (first) return;
    GestureManager::addSwipeRightGesture(self);
    // Once the tip has been seen, a left swipe on an unlearned page has no recognizer from here at
    // all.
    if (!FirstTimeGuideManager::isFirstTimeByKey(getSwipHelpKey())) return;
    std::weak_ptr<StudentBaseTemplateView> weak = sharedAs<StudentBaseTemplateView>();
    tipSwipeLeft_ = std::make_shared<ui::SwipeGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto page = weak.lock()) page->showSwipeHelp();
    });
    tipSwipeLeft_->setDirection(ui::SwipeDirection::Left);
    addGestureRecognizer(tipSwipeLeft_);
}

void StudentBaseTemplateView::makeSelfCanSwipeToLeft() {
    // The tip recognizer listens for the same left swipe, so it has to go before the real one is
    // added, or one swipe could set off both.
    removeSwipeLeftTip();
    CourseRun& run = courseRun();
    // A learned page got its forward swipe in addSwipeGesture; going on would add a second one.
    if (run.isCurrentPageLearned()) return;
    GestureManager::addSwipeLeftGesture(sharedAs<ui::View>());
    run.updateFurthestPageIndex();
}

void StudentBaseTemplateView::createHelpBackgroundView() {
    // One help view at a time; hideSwipeLeftTipView clears the pointer so that a later call can
    // build a new one.
    if (helpBackgroundView_) return;
    helpBackgroundView_ = ui::View::create(bounds());
    std::weak_ptr<StudentBaseTemplateView> weak = sharedAs<StudentBaseTemplateView>();
    helpBackgroundView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto page = weak.lock()) page->hideSwipeLeftTipView();
        }));
    addSubview(helpBackgroundView_);
    helpBackgroundView_->setCenter({bounds().width() / 2, bounds().height() / 2});
}

void StudentBaseTemplateView::showSwipeHelp() {
    createHelpBackgroundView();
    helpBackgroundView_->setBackgroundColor(gfx::Color::black().withAlpha(0.4));
    auto picture = PLEUICreator::createImageViewFromImagename_use2X(
        PLECommonTools::getImageNameByDeviceBasedOnPad(getSwipHelpKey()), true);
    // If the picture is missing the page is still dimmed, and a tap still closes the view.
    if (picture) {
        helpBackgroundView_->addSubview(picture);
        PositionTools::placeView_atTheLeftBottomOfTheView_offset(picture, helpBackgroundView_,
                                                                 getSwipHelpOffset());
    }
    // The tip is a one-time thing: with its recognizer gone, further left swipes on this page no
    // longer bring it up.
    removeSwipeLeftTip();
    // Despite its name this marks the key as seen, so that pages set up later do not add the tip
    // recognizer.
    FirstTimeGuideManager::hasEnterd(getSwipHelpKey());
}

void StudentBaseTemplateView::removeSwipeLeftTip() {
    // Makes repeated calls do nothing: both showSwipeHelp and makeSelfCanSwipeToLeft come through
    // here, in either order.
    if (!tipSwipeLeft_) return;
    removeGestureRecognizer(tipSwipeLeft_);
    tipSwipeLeft_.reset();
}

void StudentBaseTemplateView::hideSwipeLeftTipView() {
    if (!helpBackgroundView_) return;
    helpBackgroundView_->removeFromSuperview();
    helpBackgroundView_.reset();
}

// A device that matches no test gets the last size, which differs from the 3.5-inch one only in
// height, 540 against 450.
gfx::Size StudentTemplateHelper::getInscribedBigImageSize() {
    if (DeviceTools::isPad()) return {600, 500};
    if (DeviceTools::is3p5InchPhone()) return {640, 450};
    if (DeviceTools::is5p5InchPhone()) return {828, 720};
    if (DeviceTools::is4p7InchPhone()) return {750.72, 633.42};
    return {640, 540};
}
