/*
 * Presents an explanation passage that is revealed step by step, with optional questions on a
 * sheet that drops over it and an optional logic tree on the back of a flipping card. Set-up picks
 * the question list, adds the function buttons, builds the card if there is a tree, and only then
 * the text view, which may have to sit on that card. The stepper reports back after a step so that
 * the text can be resized and annotated. Showing the questions blocks stepping and flipping until
 * the sheet is gone. Callbacks that may outlive the page hold it weakly.
 */
#include "src/templates/teacher/ComprehensiveExplanationTemplate.h"

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PLEUIScrollViewWithPageControl.h"
#include "src/Common/widgets/TransitionTextView.h"
#include "src/pages/LongSentenceParser.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "src/pages/TeacherTextMarkView.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "src/templates/teacher/TeacherSimpleSelectTextAnswerTemplate.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/PageControl.h"
#include "ui/ScrollView.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"

namespace {

constexpr double kFullTextFadeDuration = 0.4;
constexpr double kStepAnnotationDelay = 0.1;

}  // namespace

std::shared_ptr<ComprehensiveExplanationTemplate> ComprehensiveExplanationTemplate::create(
    const gfx::Rect& frame, const base::Value& record) {
    return ui::View::make<ComprehensiveExplanationTemplate>(frame, record);
}

// The stepper may be held elsewhere, so its link to this page is cut first. Observers and delayed
// tasks were registered under this pointer, and both are withdrawn by it here.
ComprehensiveExplanationTemplate::~ComprehensiveExplanationTemplate() {
    if (stepByStepShowTextView_) stepByStepShowTextView_->setDelegate(nullptr);
    stopPlayers();
    base::NotificationCenter::defaultCenter().removeObserver(this);
    base::RunLoop::main().cancelAll(this);
}

// ---- Set-up steps ----

void ComprehensiveExplanationTemplate::initVariables() {
    CourseBaseTemplateView::initVariables();
    // Needed before the text view is built, which takes this limit as its height.
    // setTestViewManagerType lowers it later for list mode.
    textViewheightLimit_ = static_cast<float>(DeviceTools::scaledValue(600, 234.85));
}

void ComprehensiveExplanationTemplate::createBackground() {
    setBackgroundColor(gfx::Color::white());
}

void ComprehensiveExplanationTemplate::createCustomView() {
    CourseBaseTemplateView::createCustomView();
    courseFunctionButtonManager_->setOffsetFromRight(
        {DeviceTools::scaledValue(40), DeviceTools::scaledValue(38)});
    courseFunctionButtonManager_->setItemSpan(DeviceTools::scaledValue(34));
    courseFunctionButtonManager_->placeButtons();
    // Runs before the text button is made, so the question button is handed to the button manager
    // first.
    checkQuestion();
    // A record with a logic tree gets the card as well as the text button. Without a tree, the
    // text button appears only when there is a passage to show. The step-by-step view below is
    // made in each case.
    if (hasLogicTree()) {
        createTransitionView();
        createTextButton();
        resetAlterLogicTreeButtonPosition();
    } else if (hasText() || hasTextList()) {
        createTextButton();
    }
    createStepByStepTextView();
    // The text was added after this button and could cover it, so the button is raised again.
    if (additionalInfoButton_) bringSubviewToFront(additionalInfoButton_);
    createAnnotationButton();

    std::weak_ptr<ComprehensiveExplanationTemplate> weak =
        sharedAs<ComprehensiveExplanationTemplate>();
    // Registered under this pointer so that the destructor can remove it, while the closure keeps
    // only a weak reference and does not extend the page's life.
    base::NotificationCenter::defaultCenter().addObserver(
        this, kAnnotationButtonState, [weak](const base::Notification& n) {
            if (auto self = weak.lock()) self->handleAnnotationButtonState(n);
        });
}

void ComprehensiveExplanationTemplate::checkQuestion() {
    initQuestionKey();
    // Without a question key there is no button, and so no way to the question sheet from here.
    if (quesitionKey_) createQuestionButton();
}

bool ComprehensiveExplanationTemplate::hasQuestionsUnderKey(const std::string& key) const {
    // A missing key, an empty list or something that is not a list all mean no questions.
    const base::Value list = info_.get(key);
    return list.isArray() && list.count() > 0;
}

void ComprehensiveExplanationTemplate::initQuestionKey() {
    // Cleared first so that a repeated call cannot keep a key from an earlier result.
    quesitionKey_.reset();
    if (hasQuestionsUnderKey("subjects")) {
        quesitionKey_ = "subjects";
    } else if (hasQuestionsUnderKey("questions")) {
        quesitionKey_ = "questions";
    }
    const std::string typeString = info_.get("type_string").stringValue();
    // Checked last so that it overrides the choice above: a video group with both "subjects" and
    // "list" uses "list". For other types a "list" is not taken as questions.
    if ((typeString == "group_test_item_video" || typeString == "group_test_item_audio") &&
        hasQuestionsUnderKey("list")) {
        quesitionKey_ = "list";
    }
}

void ComprehensiveExplanationTemplate::createQuestionButton() {
    std::weak_ptr<ComprehensiveExplanationTemplate> weak =
        sharedAs<ComprehensiveExplanationTemplate>();
    auto button = PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
        PLECommonTools::getImageNameByDeviceBasedOnPad("yellow_cirle_question"), "",
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->showQuestions();
        },
        DeviceTools::isPad());
    questionButton_ = CourseFunctionButton::create(button);
    questionButton_->setType(kQuestionButtonType);
    courseFunctionButtonManager_->addButton(questionButton_);
}

void ComprehensiveExplanationTemplate::createTextButton() {
    std::weak_ptr<ComprehensiveExplanationTemplate> weak =
        sharedAs<ComprehensiveExplanationTemplate>();
    auto button = PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
        PLECommonTools::getImageNameByDeviceBasedOnPad("comprehensiveExplanation_artical"), "",
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->showFullTextView();
        },
        DeviceTools::isPad());
    textButton_ = CourseFunctionButton::create(button);
    textButton_->setType(kTextButtonType);
    courseFunctionButtonManager_->addButton(textButton_);
}

void ComprehensiveExplanationTemplate::resetAlterLogicTreeButtonPosition() {
    // The button may be absent, as it is made elsewhere. Only its horizontal place and its content
    // alignment change; its height on the page is kept.
    if (!alterLogicTreeButton_) return;
    gfx::Rect frame = alterLogicTreeButton_->frame();
    frame.origin.x = DeviceTools::scaledValue(50);
    alterLogicTreeButton_->setFrame(frame);
    alterLogicTreeButton_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    alterLogicTreeButton_->setContentEdgeInsets({0, DeviceTools::scaledValue(10), 0, 0});
}

// ---- Record ----

bool ComprehensiveExplanationTemplate::hasText() const {
    return hasValidTextInfoByKey("new_text") || hasValidTextInfoByKey("text");
}

bool ComprehensiveExplanationTemplate::hasTextList() const {
    return hasValidTextInfoByKey("texts");
}

// The logic tree has priority over plain text, the same order as in getSentenceList, so both read
// the same source. Parts under "texts" are not joined here; getFullPassageText does that.
std::string ComprehensiveExplanationTemplate::getSourceText() const {
    if (hasLogicTree()) return logicTreeText(info_);
    if (!hasText()) return {};
    // A blank "new_text" beside a real "text" does not hide the text.
    return info_.get(hasValidTextInfoByKey("new_text") ? "new_text" : "text").stringValue();
}

// Each entry is one step of the reveal. A logic tree is split into sentences, plain text is a
// single step, and a list of parts gives one step per string.
std::vector<std::string> ComprehensiveExplanationTemplate::getSentenceList() const {
    if (hasLogicTree()) return LongSentenceParser::parseArticleToSentenceUnit(getSourceText());
    if (hasText()) return {getSourceText()};
    if (info_.has("texts")) {
        std::vector<std::string> parts;
        const base::Value texts = info_.get("texts");
        for (const base::Value& part : texts.items()) {
            // Entries that are not strings are skipped, so a list without strings gives no steps
            // at all.
            if (auto text = part.asString()) parts.emplace_back(*text);
        }
        return parts;
    }
    // One empty step rather than none: createStepByStepTextView still builds its text view for it,
    // while an empty list makes it stop early.
    return {std::string()};
}

std::string ComprehensiveExplanationTemplate::getFullPassageText() const {
    std::string text = getSourceTextWithInfo(info_);
    if (!text.empty() || !hasTextList()) return text;
    // A passage given only as parts is those parts, as the taps join them.
    for (const std::string& part : getSentenceList()) text += part;
    // The parts are joined without a separator, so "Tom " and "ran." give "Tom ran." and any
    // spacing must be in the parts themselves.
    return text;
}

std::vector<base::Value> ComprehensiveExplanationTemplate::questionList() const {
    std::vector<base::Value> questions;
    // Empty until initQuestionKey has found a list, so callers need no check of their own.
    if (!quesitionKey_) return questions;
    const base::Value list = info_.get(*quesitionKey_);
    if (!list.isArray()) return questions;
    // Only dictionaries can be question pages; anything else in the list is skipped.
    for (const base::Value& item : list.items()) {
        if (item.isDictionary()) questions.push_back(item);
    }
    return questions;
}

bool ComprehensiveExplanationTemplate::canShowNewExamDataAlertView() const {
    // Questions of this page's own are enough, even when the base class says no.
    return CourseBaseTemplateView::canShowNewExamDataAlertView() || !questionList().empty();
}

// ---- Step-by-step text ----

void ComprehensiveExplanationTemplate::createStepByStepTextView() {
    sentenceList_ = getSentenceList();
    const auto self = sharedAs<ComprehensiveExplanationTemplate>();
    stepByStepShowTextView_ =
        StepByStepShowTextView::initWithContainer_sentenceList(self, sentenceList_);
    // Set before the first step is taken below, so that didStepForwarded can reach this page from
    // the start.
    stepByStepShowTextView_->setDelegate(self);
    stepByStepShowTextView_->setAnnotationTools(annotationTools_);
    // Without steps textMarkView_ stays null, which is why the methods that resize, move or fade
    // it check for that.
    if (sentenceList_.empty()) return;
    // The annotation tools get the whole passage, the same string showStepByStepFullText shows,
    // and not merely the sentences revealed so far.
    annotationTools_->setOriginArticleText(getFullPassageText());

    const double width = bounds().width() - DeviceTools::scaledValue(122, 58.072);
    textMarkView_ = TeacherTextMarkView::create(
        {0, 0, width, textViewheightLimit_}, std::string(), gfx::Color::black(),
        PLECommonTools::getSanfranciscoLightFontWithSize(DeviceTools::scaledValue(36, 17.934)));
    // The stepper needs its text view before stepForward is called further down.
    stepByStepShowTextView_->setTextMarkView(textMarkView_);
    textMarkView_->setHeightLimit(textViewheightLimit_);
    // One passage shown whole at once stays at its start instead of jumping to its end.
    if (sentenceList_.size() == 1) textMarkView_->setAutoScrollRangeToVisible(false);

    // On the front of the card, the text turns away with it when the tree is shown. Finished page
    // scrolls are also listened for, as handleScrollPageEnded turns them into steps.
    if (hasLogicTree() && transitionView_) {
        transitionView_->primaryView()->addSubview(textMarkView_);
        std::weak_ptr<ComprehensiveExplanationTemplate> weak = self;
        base::NotificationCenter::defaultCenter().addObserver(
            this, PLEUIScrollViewWithPageControl::kMsgScrollPageDidEnded,
            [weak](const base::Notification& n) {
                if (auto page = weak.lock()) page->handleScrollPageEnded(n);
            });
    } else {
        addSubview(textMarkView_);
    }
    // With media the text starts without a step from here. Without it the first sentence is shown
    // at once, so the page does not open blank.
    if (!hasMedia()) stepByStepShowTextView_->stepForward();
    adjustTextMarkView();
    // Read after the fitting above, because centring needs the final width: a text 900 wide on a
    // page 1024 wide starts at 62.
    gfx::Rect frame = textMarkView_->frame();
    frame.origin = {(bounds().width() - frame.width()) / 2, DeviceTools::scaledValue(80, 29.036)};
    textMarkView_->setFrame(frame);
}

void ComprehensiveExplanationTemplate::adjustTextMarkView() {
    if (!textMarkView_) return;
    // Fit first, then cap. With a limit of 600, a text that needs 750 is cut to 600, while one
    // that needs 400 keeps its 400.
    textMarkView_->sizeToFit();
    const gfx::Rect frame = textMarkView_->frame();
    if (frame.height() > textViewheightLimit_) {
        // Capped where it stands: the text keeps its place on the page.
        textMarkView_->resetFrame({frame.x(), frame.y(), frame.width(), textViewheightLimit_});
    }
}

// The text has just grown by a step, so its height is fitted and capped again.
void ComprehensiveExplanationTemplate::didStepForwarded() {
    adjustTextMarkView();
}

void ComprehensiveExplanationTemplate::didStepFinished() {
    // The size is settled now and the annotations follow a moment later. The task holds the
    // stepper weakly and is tagged with this page, so the destructor can cancel it.
    didStepForwarded();
    std::weak_ptr<StepByStepShowTextView> stepper = stepByStepShowTextView_;
    base::RunLoop::main().postDelayed(
        kStepAnnotationDelay,
        [stepper] {
            if (auto s = stepper.lock()) s->addAnnotationToTextView();
        },
        this);
}

// ---- Full passage ----

void ComprehensiveExplanationTemplate::showFullTextView() {
    // The manager must let go of the button before the pointer is cleared. The null pointer then
    // records that the passage was shown in full, and flipping the card back does not bring the
    // button back.
    if (textButton_) courseFunctionButtonManager_->removeButton(textButton_);
    textButton_.reset();
    setControlsStatusWhenShowFullTextView();
    showStepByStepFullText();
}

void ComprehensiveExplanationTemplate::setControlsStatusWhenShowFullTextView() {
    if (textButton_) textButton_->setUserInteractionEnabled(false);
    // Questions can be opened once the whole passage is visible.
    if (questionButton_) questionButton_->setUserInteractionEnabled(true);
}

void ComprehensiveExplanationTemplate::showStepByStepFullText() {
    // Uses the joined passage, so a record made of parts appears whole, whatever step the reader
    // had reached.
    if (!stepByStepShowTextView_) return;
    stepByStepShowTextView_->showFullTextWithSourceText_hasLogicTree(getFullPassageText(),
                                                                     hasLogicTree());
    auto text = textMarkView_;
    if (text) ui::View::animate(kFullTextFadeDuration, [text] { text->setAlpha(1); });
}

// ---- Logic-tree flip ----

void ComprehensiveExplanationTemplate::alterLogicTree() {
    // A request during a turn is dropped. Otherwise the face read below would be the one being
    // left, and the wrong set of buttons would be prepared.
    if (!transitionView_ || transitionView_->isFlipping()) return;
    // The card reports the face it turns from until the turn has ended.
    const bool fromText = transitionView_->displayingPrimary();
    CourseBaseTemplateView::alterLogicTree();
    if (fromText) {
        handleWhenDisplayingPrimaryView();
    } else {
        handleWhenDisplayingSecondaryView();
    }
}

void ComprehensiveExplanationTemplate::handleWhenDisplayingPrimaryView() {
    // Turning from the text to the tree: the buttons stay hidden during the turn, and the text
    // button is taken out because the tree side has no use for it.
    courseFunctionButtonManager_->hide();
    if (textButton_) courseFunctionButtonManager_->removeButton(textButton_);
}

void ComprehensiveExplanationTemplate::handleWhenDisplayingSecondaryView() {
    // Turning back to the text. Here too the buttons remain hidden until actionAfterShowLogicTree
    // shows them.
    courseFunctionButtonManager_->hide();
    // Only while it still exists: once the whole passage was shown it stays away.
    if (textButton_) courseFunctionButtonManager_->addButton(textButton_);
}

void ComprehensiveExplanationTemplate::actionAfterShowLogicTree() {
    CourseBaseTemplateView::actionAfterShowLogicTree();
    // Counterpart of the hide() in the two handlers above; without it the buttons would stay
    // hidden after a turn.
    courseFunctionButtonManager_->show();
}

// ---- Clip paper ----

void ComprehensiveExplanationTemplate::showQuestions() {
    showClipPaperView();
}

void ComprehensiveExplanationTemplate::showClipPaperView() {
    const auto self = sharedAs<ComprehensiveExplanationTemplate>();
    // Mask, sheet and questions are built at the first showing and kept. Later showings only reset
    // the position and run the animation, so the question views keep their state between showings.
    if (!clipPaper_) {
        mask_ = ui::View::create(frame());
        mask_->setBackgroundColor(gfx::Color::black());
        mask_->setAlpha(0);
        addSubview(mask_);
        clipPaper_ = PLEUICreator::createImageViewFromImagename_use2X(
            PLECommonTools::getImageNameByDeviceBasedOnPad("clipPaper"), false);
        clipPaper_->setUserInteractionEnabled(true);
        addSubview(clipPaper_);
        // Needs clipPaper_ to exist already, since the question pages are placed by its bounds.
        addQuestionsToClipPaper();
        // Made once with the paper: a pair added at every showing would pile up and close the
        // paper as many times per tap.
        std::weak_ptr<ComprehensiveExplanationTemplate> weak = self;
        clipPaperTap_ = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto page = weak.lock()) page->hideClipPaper();
        });
        // Being the delegate lets gestureRecognizer_shouldReceiveTouch keep touches on the
        // questions from closing the sheet. The swipe below is set up the same way.
        clipPaperTap_->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(self));
        clipPaper_->addGestureRecognizer(clipPaperTap_);
        clipPaperSwipe_ =
            std::make_shared<ui::SwipeGestureRecognizer>([weak](ui::GestureRecognizer&) {
                if (auto page = weak.lock()) page->hideClipPaper();
            });
        clipPaperSwipe_->setDirection(ui::SwipeDirection::Up);
        clipPaperSwipe_->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(self));
        clipPaper_->addGestureRecognizer(clipPaperSwipe_);
    }
    const double half = clipPaper_->bounds().height() / 2;
    // Places the sheet just above the page with its bottom edge on the page's top edge: one 600
    // high gets its centre at -300.
    clipPaper_->setCenter({bounds().width() / 2, -half});
    // The order matters: the mask has to cover the page and its buttons, and the sheet has to lie
    // above the mask.
    bringSubviewToFront(mask_);
    bringSubviewToFront(clipPaper_);
    // Turned back on, like the step tap, at the end of hideClipPaper.
    if (alterLogicTreeButton_) alterLogicTreeButton_->setUserInteractionEnabled(false);
    // A tap on the questions is not a step of the passage hidden behind them.
    setStepTapEnabled(false);

    auto mask = mask_;
    auto paper = clipPaper_;
    const double centerX = bounds().width() / 2;
    const double drop = DeviceTools::scaledValue(20);
    // Three steps one after another: the page darkens, the sheet drops a little too far, then
    // settles with its top edge on the page's top. With a height of 600 and a drop of 20 the
    // centre goes from -300 to 320 and back to 300.
    ui::View::animate(
        0.1, [mask] { mask->setAlpha(0.5); },
        [paper, centerX, half, drop](bool) {
            ui::View::animate(
                0.2,
                [paper, centerX, half, drop] {
                    paper->setCenter({centerX, half + drop});
                },
                [paper, centerX, half](bool) {
                    ui::View::animate(0.1, [paper, centerX, half] {
                        paper->setCenter({centerX, half});
                    });
                });
        });
}

void ComprehensiveExplanationTemplate::hideClipPaper() {
    // Nothing to hide before the first showing. Afterwards the sheet is merely moved out of sight
    // and the mask made transparent, ready for the next time.
    if (!clipPaper_) return;
    auto mask = mask_;
    auto paper = clipPaper_;
    const gfx::Point above{bounds().width() / 2, -clipPaper_->bounds().height() / 2};
    std::weak_ptr<ComprehensiveExplanationTemplate> weak =
        sharedAs<ComprehensiveExplanationTemplate>();
    // The reverse of the showing: the sheet leaves first and the mask fades after it.
    ui::View::animate(
        0.2, [paper, above] { paper->setCenter(above); },
        [mask, weak](bool) {
            ui::View::animate(
                0.1, [mask] { mask->setAlpha(0); },
                [weak](bool) {
                    // The controls come back only when the mask is gone, so the passage cannot be
                    // stepped or turned while the sheet is closing. If the page has gone
                    // meanwhile, nothing is left to restore.
                    auto page = weak.lock();
                    if (!page) return;
                    if (page->alterLogicTreeButton_)
                        page->alterLogicTreeButton_->setUserInteractionEnabled(true);
                    page->setStepTapEnabled(true);
                });
        });
}

void ComprehensiveExplanationTemplate::addQuestionsToClipPaper() {
    const std::vector<base::Value> questions = questionList();
    base::Value pages = base::Value::array();
    // The pager and the item views are built from the same filtered list, so index i below means
    // the same question in both.
    for (const base::Value& question : questions) pages.append(question);
    scrollViewWithPage_ = PLEUIScrollViewWithPageControl::create(
        {0, 0, DeviceTools::scaledValue(860, 360), DeviceTools::scaledValue(500, 220)}, pages, 0,
        PLEUIScrollViewWithPageControl::kDefaultPageControlHeight);
    scrollViewWithPage_->setControlInnerSpanY(DeviceTools::scaledValue(10));
    const gfx::Rect paper = clipPaper_->bounds();
    gfx::Rect frame = scrollViewWithPage_->frame();
    // Centred across the sheet and held clear of its bottom edge. A sheet of 1000 by 600 with a
    // pager of 860 by 500 and a margin of 40 gives the origin 70, 60.
    frame.origin = {(paper.width() - frame.width()) / 2,
                    paper.height() - DeviceTools::scaledValue(40) - frame.height()};
    scrollViewWithPage_->setFrame(frame);
    clipPaper_->addSubview(scrollViewWithPage_);

    // Each question item sizes itself to its content from a zero height, one page wide.
    const double pageWidth = scrollViewWithPage_->scrollView()->frame().width();
    const auto self = sharedAs<ComprehensiveExplanationTemplate>();
    // The list mirrors the pager just created, in page order.
    questionViews_.clear();
    for (std::size_t i = 0; i < questions.size(); ++i) {
        auto item =
            TeacherSimpleSelectTextAnswerTemplate::create({0, 0, pageWidth, 0}, questions[i], true);
        item->setExamResultTitleColor(gfx::Color::gray());
        item->setResultShowView(self);
        scrollViewWithPage_->addSubview_withIndex(item, static_cast<int>(i));
        questionViews_.push_back(item);
    }
}

void ComprehensiveExplanationTemplate::setStepTapEnabled(bool enabled) {
    // The stepper or its tap recognizer may be missing, in which case there is nothing to switch.
    if (stepByStepShowTextView_ && stepByStepShowTextView_->tap())
        stepByStepShowTextView_->tap()->setEnabled(enabled);
}

bool ComprehensiveExplanationTemplate::gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer&,
                                                                            ui::Touch& touch) {
    // Anything inside the question pages (their labels, charts and options) is theirs too.
    for (auto view = touch.view(); view && view != clipPaper_; view = view->superview()) {
        if (dynamic_cast<PLEUIScrollViewWithPageControl*>(view.get()) ||
            dynamic_cast<ui::ScrollView*>(view.get()) ||
            dynamic_cast<AnswerItemButton*>(view.get()) ||
            dynamic_cast<ui::PageControl*>(view.get()))
            return false;
    }
    // Reached from the bare sheet, or when the touch has no view: the gesture may then close the
    // sheet.
    return true;
}

// ---- Notifications ----

void ComprehensiveExplanationTemplate::handleAnnotationButtonState(const base::Notification& n) {
    // The notification can arrive while this page has no annotation button.
    if (!annotationButton_ || !annotationButton_->button()) return;
    const std::string name =
        n.object.boolValue() ? "yellow_cirle_annotation" : "gray_cirle_annotation";
    annotationButton_->button()->setBackgroundImage_forState(
        PLEUICreator::createImage(PLECommonTools::getImageNameByDeviceBasedOnPad(name)),
        ui::ControlState::Normal);
}

void ComprehensiveExplanationTemplate::handleScrollPageEnded(const base::Notification& n) {
    // Page scrolls drive the steps only for a logic-tree passage that has sentences to step
    // through.
    if (!hasLogicTree() || sentenceList_.empty()) return;
    const base::Value direction =
        n.userInfo.get(PLEUIScrollViewWithPageControl::kScrollDirectionKey);
    doSwipeAction(direction.longLongValue());
}

// ---- Page list mode ----

void ComprehensiveExplanationTemplate::setTestViewManagerType(int type) {
    CourseBaseTemplateView::setTestViewManagerType(type);
    // Once only: the engine may tell the mode again.
    if (type != 1 || listModeApplied_) return;
    // Guards the subtraction below. With a shift of 30 a limit of 600 becomes 570, and a second
    // pass would wrongly make it 540.
    listModeApplied_ = true;
    textViewheightLimit_ -= static_cast<float>(kListModeShift);
    // The limit is lowered even without a text view, so one built later would start from the
    // smaller value.
    if (!textMarkView_) return;
    textMarkView_->setHeightLimit(textViewheightLimit_);
    const gfx::Point center = textMarkView_->center();
    // The text moves up by the amount the limit lost, and its horizontal place is kept.
    textMarkView_->setCenter({center.x, center.y - kListModeShift});
}
