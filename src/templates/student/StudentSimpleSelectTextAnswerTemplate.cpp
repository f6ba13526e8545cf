/*
 * Lays out one question, or a numbered blank, with its text options below it, and lets the pick
 * change until the answer is revealed. createCustomView reads the mode from the record, then
 * builds the question, the options and the observers. answerLabel and showRightAnswer share
 * answeredItem_, canAnswer_ and the base's wrong flag: the first updates them at each pick, the
 * second closes the page and reports from them.
 */
#include "src/templates/student/StudentSimpleSelectTextAnswerTemplate.h"

#include <algorithm>

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Strings.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/StringTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/templates/student/AnswerItemLabel.h"
#include "src/templates/student/TextChoiceOptions.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

using base::Value;

namespace simple_select_text {

// Initialised by position in metrics(), so a reordered field changes its meaning there. widthInset
// is taken off the page width to get the widest option.
struct Metrics {
    double questionFont, mediaQuestionFont, optionFont, firstGap, gap, widthInset;
};

// Pads use one set for both modes. On phones a media question only tightens the spacing: the first
// gap drops from 14 to 13 and the gap between options from 20 to 14.
Metrics metrics(bool media) {
    if (DeviceTools::isPad()) return {30, 33, 30, 30, 20, 40};
    const double first = media ? 13 : 14, gap = media ? 14 : 20;
    if (DeviceTools::is5p5InchPhone()) return {24, 24, 24, first, gap, 35};
    if (DeviceTools::is4p7InchPhone()) return {21.114, 21.114, 21.114, first, gap, 35};
    return {18, 18, 18, first, gap, 35};
}

// The blank number's font size and its left edge in the blank picture (one character, two).
struct SequenceMetrics {
    // left serves a number of one character and wideLeft a longer one; top is the same for both.
    double fontSize, left, wideLeft, top;
};

// A longer number starts further left to stay inside the picture: on a pad "7" starts at 17 and
// "12" at 10.
SequenceMetrics sequenceMetrics() {
    if (DeviceTools::isPad()) return {26, 17, 10, 8};
    if (DeviceTools::is5p5InchPhone()) return {16, 6, 2, 3};
    if (DeviceTools::is4p7InchPhone()) return {15.249, 8.211, 3.519, 3};
    return {13, 7, 3, 3};
}

}  // namespace simple_select_text

namespace sst = simple_select_text;

// The page gets a copy of the record, not the caller's own value.
std::shared_ptr<StudentSimpleSelectTextAnswerTemplate>
StudentSimpleSelectTextAnswerTemplate::create(const gfx::Rect& frame, const base::Value& info) {
    return ui::View::make<StudentSimpleSelectTextAnswerTemplate>(frame, info.copy());
}

// Both observers were added under the address of viewIndex_, so this one call drops them and
// leaves those the base registers under another key.
StudentSimpleSelectTextAnswerTemplate::~StudentSimpleSelectTextAnswerTemplate() {
    base::NotificationCenter::defaultCenter().removeObserver(&viewIndex_);
}

// Both the pick and the reveal judge through this one function, so they cannot disagree about an
// option.
bool StudentSimpleSelectTextAnswerTemplate::isAnswerRight(const base::Value& info,
                                                          const std::string& text) {
    return text_choice_options::isRightOption(info, text);
}

// The mode flags must be set before createQuestion and createOptions, which read them.
// contentBaseView_ must be set too, as both return early without it.
void StudentSimpleSelectTextAnswerTemplate::createCustomView() {
    setEverDoWronged(false);
    canAnswer_ = true;
    canPlayAudio_ = true;
    // Only the presence of the key counts; its value is not looked at.
    isForAudio_ = info_.has("MediaKey");
    const sst::Metrics m = sst::metrics(isForAudio_);
    fontSize_ = isForAudio_ ? m.mediaQuestionFont : m.questionFont;
    font_ = gfx::Font::systemFont(fontSize_);
    scrollType_ = info_.get("ScrollType").longLongValue();
    // A record that carries the key with a null value is still a plain question.
    isForClozeTest_ = info_.has("sequence") && !info_.get("sequence").isNilOrNull();

    if (scrollType_ == 0) {
        backScrollView_ = ui::ScrollView::create(frame());
        // frame() is in the parent's coordinates, while the scroll view is a child of this page
        // and so has to fill bounds().
        backScrollView_->setFrame(bounds());
        backScrollView_->setContentSize(bounds().size);
        backScrollView_->setBackgroundColor(gfx::Color::clear());
        addSubview(backScrollView_);
        contentBaseView_ = backScrollView_;
    } else {
        // The page is its own content view here. The member is weak because a strong one would
        // make the page own itself and never be freed.
        contentBaseView_ = sharedAs<ui::View>();
    }
    // The question comes first, since createOptions starts the options below the bottom edge of
    // questionView_.
    createQuestion();
    createOptions();
    observeHost();
    StudentBaseTestTemplateView::createCustomView();
}

void StudentSimpleSelectTextAnswerTemplate::createQuestion() {
    auto area = contentBaseView_.lock();
    if (!area) return;
    if (isForClozeTest_) {
        const bool pad = DeviceTools::isPad();
        // The numbered blank's picture; a damaged bundle falls back to the plain blank line.
        auto line = PLEUICreator::createImageViewFromImagename_use2X(
            PLECommonTools::getImageNameByDeviceBasedOnPad("clozeTestLine1"), pad);
        if (!line || !line->image())
            line = PLEUICreator::createImageViewFromImagename_use2X(
                pad ? "clozeTestLine.png" : "clozeTestLine_iPhone.png", pad);
        // With neither picture available an empty 60 by 40 view stands in, so the number still has
        // a parent and the options a bottom edge to start from.
        questionView_ = line ? std::static_pointer_cast<ui::View>(line)
                             : ui::View::create(gfx::Rect{0, 0, 60, 40});
        questionView_->setFrame(
            {0, 0, questionView_->bounds().width(), questionView_->bounds().height()});
        area->addSubview(questionView_);
        const Value sequence = info_.get("sequence");
        // The number may be stored as text or as another value type; both end up as a string.
        const std::string number = sequence.isString() ? sequence.string() : sequence.stringValue();
        const sst::SequenceMetrics sm = sst::sequenceMetrics();
        sequenceLabel_ = ui::Label::create();
        sequenceLabel_->setFont(gfx::Font::systemFont(sm.fontSize));
        sequenceLabel_->setTextColor(gfx::Color::darkGray());
        sequenceLabel_->setText(number);
        // The generous limit yields the number's natural size instead of a wrapped one.
        const gfx::Size size = sequenceLabel_->sizeThatFits({1000, 1000});
        const double left = base::utf16Length(number) >= 2 ? sm.wideLeft : sm.left;
        sequenceLabel_->setFrame({left, sm.top, size.width, size.height});
        questionView_->addSubview(sequenceLabel_);
        // A blank has no question text, so questionLabel_ stays null in this mode.
        return;
    }
    const Value question = info_.get("question");
    // A missing, non-text or empty question shows kNoQuestionText instead.
    std::string text = question.isString() && !question.string().empty()
                           ? StringTools::filterFullWidthSpace(question.string())
                           : std::string(kNoQuestionText);
    questionLabel_ = ui::Label::create();
    questionLabel_->setFont(font_);
    questionLabel_->setTextColor(gfx::Color::black());
    questionLabel_->setTextAlignment(gfx::TextAlignment::Left);
    questionLabel_->setNumberOfLines(0);
    questionLabel_->setText(std::move(text));
    // The text wraps at the content width and its height is capped at 400 scaled points, so a long
    // question cannot push the options down without limit.
    const gfx::Size fit =
        questionLabel_->sizeThatFits({area->bounds().width(), 400 * static_cast<double>(scale_)});
    questionLabel_->setFrame({0, 0, std::min(fit.width, area->bounds().width()),
                              std::min(fit.height, 400 * static_cast<double>(scale_))});
    questionLabel_->setAccessibilityIdentifier("subQuestion");
    area->addSubview(questionLabel_);
    questionView_ = questionLabel_;
}

// Places the options in one column, or in two for a numbered blank, then fits the scroll view or
// the page itself to the result. t always holds the y at which content could continue.
void StudentSimpleSelectTextAnswerTemplate::createOptions() {
    answerButtonArray_.clear();
    auto area = contentBaseView_.lock();
    const Value right = info_.get("right");
    // Without a right answer no option is built and the page keeps its present size.
    if (!area || !right.isArray() || right.count() == 0) return;
    const std::vector<std::string> options = text_choice_options::shuffledOptions(info_);

    const sst::Metrics m = sst::metrics(isForAudio_);
    const double s = scale_;
    const double widthLimit = bounds().width() - m.widthInset;
    const gfx::Font optionFont = PLECommonTools::getSanfranciscoLightFontWithSize(m.optionFont);
    std::weak_ptr<StudentSimpleSelectTextAnswerTemplate> weak =
        sharedAs<StudentSimpleSelectTextAnswerTemplate>();

    double t = questionView_ ? questionView_->frame().maxY() + m.firstGap : m.firstGap;
    // At width 700 and scale 1 each column is 330 wide: the left one spans 0 to 330, the right one
    // 350 to 680.
    const double columnWidth = bounds().width() / 2 - 20 * s;
    double rowBottom = t;
    std::size_t index = 0;
    for (const std::string& text : options) {
        auto label =
            text_choice_options::makeOptionLabel(index, text, gfx::Color::fromRGB255(78, 78, 78),
                                                 optionFont, [weak](AnswerItemLabel& tapped) {
                                                     // The page owns the label and the label owns this
                                                     // handler, so a strong capture would keep the page
                                                     // alive for good.
                                                     if (auto self = weak.lock())
                                                         self->answerLabel(tapped);
                                                 });
        if (isForClozeTest_) {
            label->setNumberOfLines(1);
            label->setAdjustsFontSizeToFitWidth(true);
            const gfx::Size fit = label->sizeThatFits({columnWidth, 1000});
            const double h = fit.height;
            // An even index opens a row at rowBottom. The odd one after it shares that y and moves
            // rowBottom below the taller of the two: a row at 50 with heights 30 and 40 and a gap
            // of 20 puts the next at 110.
            if (index % 2 == 0) {
                label->setFrame({0, rowBottom, columnWidth, h});
            } else {
                const gfx::Rect leftOne = answerButtonArray_.back()->frame();
                label->setFrame({leftOne.maxX() + 20 * s, leftOne.y(), columnWidth, h});
                rowBottom = std::max(leftOne.maxY(), leftOne.y() + h) + m.gap;
            }
            // rowBottom moves only when a row is complete, so t is what accounts for a last row
            // holding a single option.
            t = std::max(t, label->frame().maxY() + m.gap);
        } else {
            label->setNumberOfLines(0);
            const gfx::Size fit = label->sizeThatFits({widthLimit, 10000});
            label->setFrame({0, t, std::min(fit.width, widthLimit), fit.height});
            t = label->frame().maxY() + m.gap;
        }
        area->addSubview(label);
        answerButtonArray_.push_back(label);
        ++index;
    }
    if (backScrollView_) {
        // The content grows only when the options overflow: with a height of 600, t at 640 and
        // scale 1 it becomes 670.
        if (t > backScrollView_->bounds().height())
            backScrollView_->setContentSize({backScrollView_->bounds().width(), t + 30 * s});
        backScrollView_->flashScrollIndicators();
    } else {
        // Without a scroll view the page takes the height of its content, so the height passed to
        // create does not last.
        gfx::Rect f = frame();
        f.size.height = t;
        setFrame(f);
    }
}

void StudentSimpleSelectTextAnswerTemplate::observeHost() {
    auto& center = base::NotificationCenter::defaultCenter();
    std::weak_ptr<StudentSimpleSelectTextAnswerTemplate> weak =
        sharedAs<StudentSimpleSelectTextAnswerTemplate>();
    // Owned by a key of its own: the base's countdown observations come and go apart.
    center.addObserver(&viewIndex_, notify::kEnablePlayAudio, [weak](const base::Notification&) {
        // The flag changes in a later turn of the main loop, not inside the notification. The page
        // may be gone by then, hence the weak pointer again.
        base::RunLoop::main().post([weak] {
            if (auto self = weak.lock()) self->setCanPlayAudio(true);
        });
    });
    // The message is not filtered by viewIndex_, so one post reveals the answer on every living
    // page of this kind.
    center.addObserver(&viewIndex_, kMsgShowRightAnswer, [weak](const base::Notification&) {
        if (auto self = weak.lock()) self->showRightAnswer();
    });
}

void StudentSimpleSelectTextAnswerTemplate::answerLabel(AnswerItemLabel& item) {
    if (!canAnswer_) return;
    // All options are cleared before the tapped one is selected, which keeps a single selection.
    // The loop also finds the shared pointer that the weak answeredItem_ needs, as the handler
    // passes only a reference.
    for (const auto& option : answerButtonArray_) {
        option->unSelected();
        if (option.get() == &item) answeredItem_ = option;
    }
    item.selected();
    if (didSelectedAnswer_) {
        const bool right = isAnswerRight(info_, item.answer());
        // A later right pick does not clear this flag, so one wrong pick counts until the reveal.
        if (!right) setEverDoWronged(true);
        ExamAnswerInfo record;
        record.itemId = getItemId();
        record.score = static_cast<float>(getScoreForExam(right));
        record.answerArray = Value::array({Value(item.answer())});
        record.answerResult = right ? Right : Wrong;
        didSelectedAnswer_(record, item.answer(), right);
    }
    // Called after the judgement above, so the flag passed on already includes this pick.
    if (auto host = delegate_.lock())
        host->didQuestionAnswered_everDoWronged(viewIndex_, everDoWronged());
}

// Closes the page to further picks before marking, then reports one of three outcomes: no pick,
// right or wrong.
void StudentSimpleSelectTextAnswerTemplate::showRightAnswer() {
    canAnswer_ = false;
    for (const auto& option : answerButtonArray_) {
        // Several options may be right, and each one is marked whether or not it was picked.
        if (isAnswerRight(info_, option->answer())) option->markRight();
    }
    auto picked = answeredItem_.lock();
    const bool right = picked && isAnswerRight(info_, picked->answer());
    if (!picked) {
        // The empty answer tells a question left alone from one answered wrongly, though both are
        // reported as Wrong.
        reportAnswer_result(std::nullopt, Wrong);
    } else if (right) {
        reportAnswer_result(picked->answer(), Right);
    } else {
        picked->markWrong();
        reportAnswer_result(picked->answer(), Wrong);
    }
    // Only a right last pick with no wrong one before it counts as answered right: a
    // sub-question left without a pick is not.
    checkDidGetARightAnswer(right && !everDoWronged());
}
