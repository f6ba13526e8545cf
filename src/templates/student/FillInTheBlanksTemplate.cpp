/*
 * Builds the picture, the sentence and the option buttons from the page's record, hands a tapped
 * option to the inherited answer(), and sends its behaviour event from the destructor. The layout
 * is a chain from top to bottom: the sentence is placed under the picture and the buttons under
 * the sentence, so initView has to create them in that order. exitTimes_ and acquireGold_ gather
 * during the page's life and end up in the event data.
 */
#include "src/templates/student/FillInTheBlanksTemplate.h"

#include <algorithm>

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "gfx/Font.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/templates/student/PageBehaviourRecord.h"
#include "src/tracking/PLEDataCollector.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"

FillInTheBlanksTemplate::Layout FillInTheBlanksTemplate::layout() {
    if (DeviceTools::isPad()) return {60, 40, 48, 50, 200, 58, 36, 35, 30, 30};
    if (DeviceTools::is3p5InchPhone()) return {20, 10, 22, 25, 80, 15, 22, 17, 15, 10};
    if (DeviceTools::is5p5InchPhone()) return {26.5, 25.88, 24, 55, 140, 20, 24, 23.7, 13.7, 10};
    if (DeviceTools::is4p7InchPhone())
        return {23.46, 23.46, 25.806, 29.325, 140, 20, 25.806, 19.941, 18.768, 10};
    return {20, 20, 22, 25, 140, 20, 22, 17, 16, 10};
}

std::shared_ptr<FillInTheBlanksTemplate> FillInTheBlanksTemplate::create(const gfx::Rect& frame,
                                                                         const base::Value& info) {
    return ui::View::make<FillInTheBlanksTemplate>(frame, info.copy());
}

FillInTheBlanksTemplate::~FillInTheBlanksTemplate() {
    // The address of exitTimes_ serves as the observer key. The event is recorded in this body
    // because the members it reads are still alive here.
    base::NotificationCenter::defaultCenter().removeObserver(&exitTimes_);
    base::RunLoop::main().cancelAll(this);
    recordBehaviourEvent();
}

void FillInTheBlanksTemplate::createCustomView() {
    exitTimes_ = 0;
    acquireGold_ = 0;
    base::Value options = base::Value::array();
    // Right answers go in first, so the limit of four cuts wrong ones before right ones: one right
    // and five wrong give the right one and the first three wrong. Entries that are not strings
    // take no place.
    for (const char* key : {"right", "wrong"}) {
        for (const base::Value& item : info_.get(key).items()) {
            if (options.count() < kMaxOptions && item.isString()) options.append(item);
        }
    }
    // Without the shuffle the first right answer would always be option a.
    options = PLECommonTools::getShuffledArray(options);
    std::vector<std::string> texts;
    for (const base::Value& o : options.items()) texts.push_back(o.stringValue());
    // createQuestionLabel reads this margin, so it is set before initView.
    contentLeftSpan_ = layout().left;
    initView(texts);
    StudentBaseTestTemplateView::createCustomView();
    // Without permission to collect, no observer is added and exitTimes_ stays 0.
    if (CommonGlobal::sharedInstance().allowToCollectDatas()) {
        std::weak_ptr<FillInTheBlanksTemplate> weak = sharedAs<FillInTheBlanksTemplate>();
        base::NotificationCenter::defaultCenter().addObserver(
            &exitTimes_, notify::kAppDidEnterBackground, [weak](const base::Notification&) {
                if (auto self = weak.lock()) ++self->exitTimes_;
            });
    }
}

void FillInTheBlanksTemplate::initView(const std::vector<std::string>& options) {
    const Layout l = layout();
    std::optional<std::string> image;
    if (auto id = info_.get("image").asString()) image = std::string(*id);
    questionImageView_ = PLEUICreator::createImageViewFromCachedImagename_inscribedImageSize(
        image, StudentTemplateHelper::getInscribedBigImageSize());
    // Without a readable picture the sentence starts at the picture's top.
    if (!questionImageView_) questionImageView_ = ui::View::create({0, 0, 1, 0});
    questionImageView_->setAccessibilityIdentifier("fillPicture");
    addSubview(questionImageView_);
    gfx::Rect frame = questionImageView_->frame();
    frame.origin = {(bounds().width() - frame.width()) / 2, l.pictureTop};
    questionImageView_->setFrame(frame);
    std::string question;
    if (auto q = info_.get("question").asString()) question = std::string(*q);
    createQuestionLabel(question);
    createAnswerButtons(options);
}

void FillInTheBlanksTemplate::createQuestionLabel(const std::string& question) {
    if (questionTextView_) questionTextView_->removeFromSuperview();
    const Layout l = layout();
    questionTextView_ =
        ui::TextView::create({0, 0, bounds().width() - l.sentenceWidthLess, 120 * scale_});
    questionTextView_->setBackgroundColor(gfx::Color::clear());
    questionTextView_->setEditable(false);
    questionTextView_->setFont(gfx::Font::systemFont(l.sentenceFont));
    questionTextView_->setText(question);
    PLECommonTools::sizeToFitForTextView_withHeightLimit(questionTextView_,
                                                         static_cast<float>(l.sentenceHeightLimit));
    addSubview(questionTextView_);
    PositionTools::placeView_belowTheView_span(questionTextView_, questionImageView_,
                                               static_cast<float>(l.pictureGap));
    gfx::Rect frame = questionTextView_->frame();
    // Set after the placement, so the left margin holds whatever x the helper chose.
    frame.origin.x = contentLeftSpan_;
    questionTextView_->setFrame(frame);
}

void FillInTheBlanksTemplate::createAnswerButtons(const std::vector<std::string>& options) {
    const Layout l = layout();
    const gfx::Font font = PLECommonTools::getSanfranciscoLightFontWithSize(l.optionFont);
    const double height = font.lineHeight();
    // Two columns with equal outer margins: a page 320 wide with left 20 and gap 10 gives 160 - 20
    // - 5 = 135, so the columns span 20 to 155 and 165 to 300.
    const double width = bounds().width() / 2 - l.left - l.columnGap / 2;
    const double firstRowTop = questionTextView_->frame().maxY() + l.optionsGap;
    const bool pad = DeviceTools::isPad();
    std::weak_ptr<FillInTheBlanksTemplate> weak = sharedAs<FillInTheBlanksTemplate>();
    answerButtons_.clear();
    static const char* const kLetters[] = {"a", "b", "c", "d"};
    for (std::size_t k = 0; k < options.size() && k < kMaxOptions; ++k) {
        const std::string title = std::string(kLetters[k]) + (pad ? ")" : ".") + " " + options[k];
        auto button = PLEUICreator::createAnswerButtonWithTitle_titleColor_font_target_action(
            title, gfx::Color::fromRGB255(52, 52, 52), font, [weak](ui::Control& control) {
                auto self = weak.lock();
                // The control arrives as its base type; one that is not an AnswerItemButton gives
                // null and is ignored.
                auto* tapped = dynamic_cast<AnswerItemButton*>(&control);
                if (self && tapped) self->answer(*tapped);
            });
        button->setShowFlag(AnswerItemButton::TitleColour);
        button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
        button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        button->setExclusiveTouch(true);
        // The button carries the bare option; the letter is only in its title.
        button->setAnswer(options[k]);
        button->setFrame({0, 0, width, height});
        // Options 0 and 1 make the left column, 2 and 3 the right one, each from top to bottom.
        const double column = static_cast<double>(k / 2);
        const double row = static_cast<double>(k % 2);
        button->setCenter({l.left + width / 2 + column * (width + l.columnGap),
                           firstRowTop + row * (height + l.rowGap) + height / 2});
        addSubview(button);
        answerButtons_.push_back(button);
    }
}

void FillInTheBlanksTemplate::whenPageTransitionFinished() {
    StudentBaseTestTemplateView::whenPageTransitionFinished();
    std::weak_ptr<FillInTheBlanksTemplate> weak = sharedAs<FillInTheBlanksTemplate>();
    // Queued with this page as owner, so the destructor's cancelAll drops a scroll that is still
    // waiting.
    base::RunLoop::main().postDelayed(
        kScrollTitleDelay,
        [weak] {
            if (auto self = weak.lock()) self->scrollTitle();
        },
        this);
}

void FillInTheBlanksTemplate::scrollTitle() {
    if (!questionTextView_) return;
    // A sentence 180 high in a box of 140 gives 40, and scrolling by that much shows its last
    // lines. Zero or less means that it all fits.
    const double hidden =
        questionTextView_->contentSize().height - questionTextView_->bounds().height();
    if (hidden > 0) questionTextView_->setContentOffset({0, hidden});
}

void FillInTheBlanksTemplate::calculateTotalRightScore() {
    calculateTotalRightScore(kFillScore);
    // Assigned, not added, so a second call still reports 20.
    acquireGold_ = kFillScore;
}

void FillInTheBlanksTemplate::calculateTotalWrongScore() {
    calculateTotalWrongScore(kFillScore);
}

void FillInTheBlanksTemplate::performStatistic() {
    beginWordStatistic_pageType(getTextForWordStatistic_info({"answer"}, info_), 3);
}

base::Value FillInTheBlanksTemplate::behaviourEventData() const {
    const base::Value checksum = info_.get("checksum");
    base::Value answers = base::Value::array();
    for (const std::string& a : answerHaveBeenSelectedArray()) answers.append(a);
    // The checksum goes out under two names, and the duration is turned from seconds into
    // milliseconds, 2.5 becoming 2500.
    return base::Value::dictionary({
        {"answers_array", answers},
        {"vocab_id", checksum},
        {"timeout", isTimeOut()},
        {"gold", acquireGold_},
        {"hint_before_answer", hintBeforeAnswer()},
        {"question", info_.get("question")},
        {"problem_checksum", checksum},
        {"duration", (base::RunLoop::main().now() - enterTime()) * 1000.0},
        {"exit_times", exitTimes_},
    });
}

void FillInTheBlanksTemplate::recordBehaviourEvent() {
    // The helper receives a builder instead of finished data; an empty result means that no event
    // is recorded.
    const auto data = countedPageBehaviourData(info_, [this] { return behaviourEventData(); });
    if (!data) return;
    if (auto sink = PLEDataCollector::sharedInstance())
        sink->startStudentPracticeWordChoiceCollectWithDataInfo(*data);
}
