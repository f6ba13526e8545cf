/*
 * Links the passage of an exam page to its pager of sub-questions. createTextComprehensiveTest
 * creates a helper that works on the passage's text view and, when the record has a question
 * array, a coordinator that gets the questions, the pager and a callback for page changes. Picks
 * then go through handleSelectedAnswer to the coordinator, and the results go through
 * actionAfterAnswer to the helper, which also serves the switch between the two texts. The
 * renumbered record must be in info_ before the base class builds its views.
 */
#include "src/templates/student/StudentClozeTestTemplate.h"

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "gfx/AttributedString.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/pages/ClozeTestCoordinator.h"
#include "src/pages/ClozeTextReadingQuestionNumberModifier.h"
#include "src/pages/ClozeTextReadingViewHelper.h"
#include "ui/SegmentedControl.h"

using base::Value;

StudentClozeTestTemplate::Sizes StudentClozeTestTemplate::sizes() {
    if (DeviceTools::isPad()) return {660, 100, 280, 60};
    if (DeviceTools::is5p5InchPhone()) return {467, 37, 163, 0};
    // These are the default sizes of the last line times 1.173, for example 320 × 1.173 = 375.36
    // and 30 × 1.173 = 35.19.
    if (DeviceTools::is4p7InchPhone()) return {375.36, 46.92, 234.6, 35.19};
    if (DeviceTools::is3p5InchPhone()) return {260, 40, 160, 30};
    return {320, 40, 200, 30};
}

std::shared_ptr<StudentClozeTestTemplate> StudentClozeTestTemplate::create(
    const gfx::Rect& frame, const base::Value& info) {
    return ui::View::make<StudentClozeTestTemplate>(frame, info.copy());
}

StudentClozeTestTemplate::~StudentClozeTestTemplate() {
    recordBehaviourEvent(true);
    // The address of exitTimes_ serves as the observer's key, so the registration has to go before
    // the member does.
    base::NotificationCenter::defaultCenter().removeObserver(&exitTimes_);
    base::RunLoop::main().cancelAll(this);
}

void StudentClozeTestTemplate::createCustomView() {
    exitTimes_ = 0;
    // Blanks numbered 1 to n in the questions and the passage alike.
    info_ = ClozeTextReadingQuestionNumberModifier::modifyOriginalDictionary(info_);
    // The counter is set to zero before the observation that uses it begins.
    observeExitTimes();
    ExamComprehensiveTestTemplate::createCustomView();
}

void StudentClozeTestTemplate::initVariables() {
    ExamComprehensiveTestTemplate::initVariables();
    const Sizes s = sizes();
    // Without questions the pager keeps the height the base class chose; the base runs first so
    // that these values replace its own.
    if (questionArray_.count() > 0) scrollViewHeight_ = s.pagerHeight;
    questionOffsetY_ = s.questionOffsetY;
}

void StudentClozeTestTemplate::createReadTextView() {
    const Sizes s = sizes();
    readTextView_ = ui::TextView::create({0, 0, bounds().width() - s.widthInset, s.textHeight});
}

void StudentClozeTestTemplate::createTextComprehensiveTest() {
    ExamComprehensiveTestTemplate::createTextComprehensiveTest();
    // Without a text view the helper and the coordinator stay null, which the later methods check
    // for.
    if (!readTextView_) return;
    clozeTextReadingViewHelper_ = ClozeTextReadingViewHelper::initWithTextView(readTextView_);
    clozeTextReadingViewHelper_->setText();
    const Value questions = info_.get("questions");
    // Without a question list the passage stays as it is: picks are not written into it.
    if (!questions.isArray()) return;
    coordinator_ = ClozeTestCoordinator::initWithQuestionArray(questions);
    coordinator_->setReadingViewHelper(clozeTextReadingViewHelper_);
    if (scrollViewWithPage_) coordinator_->setQuesitonScrollView(scrollViewWithPage_);
    std::weak_ptr<StudentClozeTestTemplate> weak = sharedAs<StudentClozeTestTemplate>();
    // The page owns the coordinator and the coordinator keeps this callback, so a strong pointer
    // here would keep both alive for good.
    coordinator_->setChangePageIndex([weak](int index) {
        if (auto self = weak.lock()) self->actionWhenScrollEndDecelerating(index);
    });
    coordinator_->initTextView();
}

void StudentClozeTestTemplate::handleSelectedAnswer(const ExamAnswerInfo& record,
                                                    const std::string& text, std::int32_t index,
                                                    bool right) {
    ExamComprehensiveTestTemplate::handleSelectedAnswer(record, text, index, right);
    if (coordinator_) coordinator_->answerActionWithItemIndex_andItemText(index, text);
}

std::int64_t StudentClozeTestTemplate::actionAfterAnswer(bool addCoinsNow) {
    createToggleFullRightTextButton();
    if (clozeTextReadingViewHelper_) {
        std::vector<std::int64_t> results;
        // One result per record, in the order of the answers.
        for (const ExamAnswerInfo& record : answerResultArray())
            results.push_back(record.answerResult);
        clozeTextReadingViewHelper_->showResult(results);
    }
    return ExamComprehensiveTestTemplate::actionAfterAnswer(addCoinsNow);
}

void StudentClozeTestTemplate::createToggleFullRightTextButton() {
    // The switch is made once; a second call would otherwise add another one over the first.
    if (resultSwitch_) return;
    const bool phone = !DeviceTools::isPad();
    if (phone && readTextView_) {
        gfx::Rect f = readTextView_->frame();
        // Taken before the origin changes, so the text gives up at the top exactly what it moves
        // down: from y 0 and height 200 it goes to y 36 and height 164, and its lower edge stays
        // at 200.
        const double down = 36 - f.y();
        f.origin.y = 36;
        f.size.height -= down;
        readTextView_->setFrame(f);
    }
    resultSwitch_ = ui::SegmentedControl::createWithItems({kRightTextTitle, kMyAnswerTitle});
    // Starts on the student's own answers; toggleFullRightText takes index 0 as the right text and
    // every other index as the student's.
    resultSwitch_->setSelectedSegmentIndex(1);
    resultSwitch_->setTintColor(gfx::Color::fromRGB255(179, 179, 179));
    gfx::TextAttributes titles;
    titles.foregroundColor = gfx::Color::fromRGB255(128, 128, 128);
    titles.font = gfx::Font("STHeitiSC-Light", phone ? 12 : 14);
    resultSwitch_->setTitleTextAttributes_forState(titles, ui::ControlState::Normal);
    resultSwitch_->setFrame(phone ? gfx::Rect{0, 0, 116, 18} : gfx::Rect{0, 0, 134, 23});
    resultSwitch_->setAccessibilityIdentifier("resultSwitch");
    std::weak_ptr<StudentClozeTestTemplate> weak = sharedAs<StudentClozeTestTemplate>();
    resultSwitch_->addAction(
        [weak](ui::Control& sender) {
            auto self = weak.lock();
            auto* control = dynamic_cast<ui::SegmentedControl*>(&sender);
            if (self && control) self->toggleFullRightText(control->selectedSegmentIndex());
        },
        ui::ControlEvent::ValueChanged);
    PositionTools::placeView_atTheLeftTopOfTheView_offset(
        resultSwitch_, sharedAs<ui::View>(), phone ? gfx::Size{25, 10} : gfx::Size{57, 16});
}

void StudentClozeTestTemplate::toggleFullRightText(int index) {
    if (!clozeTextReadingViewHelper_) return;
    if (index == 0)
        clozeTextReadingViewHelper_->showRightFullText();
    else
        clozeTextReadingViewHelper_->showAnswerResultText();
}
