/*
 * Adds a sliding question panel and an exam source line to the explanation page. showQuestions
 * flips showQuestion_ and either opens or closes the panel. Opening remembers the text area's
 * frame and height limit, builds the questions the first time, then slides the panel in while the
 * passage narrows; closing slides it out and afterwards restores what was remembered. closing_ and
 * panelGeneration_ keep these two animations from upsetting each other when the user switches back
 * before one has ended.
 */
#include "src/templates/teacher/ReadingComprehensiveExamTemplate.h"

#include <algorithm>

#include "gfx/Font.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PLEUIScrollViewWithPageControl.h"
#include "src/exam/data/TeacherExamManager.h"
#include "src/pages/TeacherTextMarkView.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "src/templates/teacher/TeacherSimpleSelectTextAnswerTemplate.h"
#include "ui/Label.h"

namespace reading_exam {

// Seconds, for both the opening and the closing of the panel.
constexpr double kPanelDuration = 0.2;
// Page list mode 1 shows the page below a navigation bar of this height.
constexpr double kNavigationBarHeight = 44;
// PositionTools: left edges aligned.
constexpr int kAlignLeft = 3;

}  // namespace reading_exam

std::shared_ptr<ReadingComprehensiveExamTemplate> ReadingComprehensiveExamTemplate::create(
    const gfx::Rect& frame, const base::Value& record) {
    return make<ReadingComprehensiveExamTemplate>(frame, record);
}

void ReadingComprehensiveExamTemplate::initVariables() {
    // The base runs first, so the two values set below stand over whatever it has set.
    ComprehensiveExplanationTemplate::initVariables();
    textViewheightLimit_ = static_cast<float>(DeviceTools::scaledValue(600, 243.39));
    // The panel's share of the page width: half on a tablet, slightly more elsewhere.
    questionScale_ = DeviceTools::isPad() ? 0.5 : 0.53;
}

void ReadingComprehensiveExamTemplate::createCustomView() {
    ComprehensiveExplanationTemplate::createCustomView();
    if (!info_.get("tags").isNilOrNull()) createExamItemSourceLabel();
}

void ReadingComprehensiveExamTemplate::getExamItemId() {
    // Without an "id" the member keeps the value it had.
    if (info_.has("id")) examItemId_ = info_.get("id").stringValue();
}

void ReadingComprehensiveExamTemplate::createExamItemSourceLabel() {
    // The source line is placed relative to the text area, so without one there is nowhere to put
    // it.
    if (!textMarkView_) return;
    auto label = PLEUICreator::createLabel_color_font(
        TeacherExamManager::getExamItemSourceInfo(info_.get("tags")), gfx::Color::darkGray(),
        gfx::Font::systemFont(DeviceTools::scaledValue(14, 7)));
    label->setTextAlignment(gfx::TextAlignment::Left);
    // The label joins the text area's own parent so that both frames count from the same corner
    // when one is aligned to the other.
    if (auto parent = textMarkView_->superview())
        parent->addSubview(label);
    else
        addSubview(label);
    PositionTools::placeView_aboveTheView_span_alignmentType(
        label, textMarkView_, static_cast<float>(DeviceTools::scaledValue(10)),
        reading_exam::kAlignLeft);
    sourceInfoLabel_ = label;
}

void ReadingComprehensiveExamTemplate::setTestViewManagerType(int type) {
    // The base goes first because the changes below start from the frames it leaves.
    ComprehensiveExplanationTemplate::setTestViewManagerType(type);
    auto& buttons = courseFunctionButtonManager_;
    if (type == 1) {
        // The shift below is relative, so a second pass would lower the text area by another 44.
        // The early return loses nothing, as the buttons were already hidden the first time.
        if (listModeApplied_) return;
        listModeApplied_ = true;
        if (textMarkView_) {
            // The base lifted the text area; it keeps its top and gives up the bar's height
            // below instead, with the lowered height limit the base set.
            gfx::Rect frame = textMarkView_->frame();
            // Top and height change by the same amount, so the bottom edge stays: a top of 60 and
            // a height of 400 become 104 and 356, both ending at 460.
            frame.origin.y += reading_exam::kNavigationBarHeight;
            frame.size.height -= reading_exam::kNavigationBarHeight;
            textMarkView_->resetFrame(frame);
            textMarkView_->setHeightLimit(textViewheightLimit_);
            textMarkView_->appendText_needShowEndFlag("", false);
        }
        if (questionButton_) {
            gfx::Rect frame = questionButton_->frame();
            // Measures from the page's right edge: with a page 1024 wide, a margin of 88 and a
            // button 100 wide, the button starts at 836.
            frame.origin.x = bounds().width() - DeviceTools::scaledValue(88, 44) - frame.size.width;
            questionButton_->setFrame(frame);
        }
    } else {
        if (textMarkView_ && DeviceTools::isPhone())
            PLECommonTools::resetViewFrame_frameOption_value(
                textMarkView_, 0, 29.036 * DeviceTools::phoneSizeFactor());
        // In this mode the button also leaves its manager, besides being hidden below.
        if (textButton_ && buttons) buttons->removeButton(textButton_);
    }
    if (annotationButton_) annotationButton_->setHidden(true);
    if (textButton_) textButton_->setHidden(true);
}

void ReadingComprehensiveExamTemplate::showQuestions() {
    // Returns before the flag flips, so showQuestion_ stays false on a page without a passage, and
    // the two methods called below can use the text area unchecked.
    if (!textMarkView_) return;
    // Flipped before either animation starts, because their completions read it to learn whether
    // their outcome is still wanted.
    showQuestion_ = !showQuestion_;
    if (showQuestion_)
        openQuestionView();
    else
        closeQuestionView();
}

void ReadingComprehensiveExamTemplate::openQuestionView() {
    // A new number makes the completion of any closing still under way out of date, so it cannot
    // restore the wide passage beside an open panel.
    ++panelGeneration_;
    // While a closing animation still runs the text area is squeezed: its own place is the one
    // remembered at the last opening.
    if (!closing_) {
        // These two values are what closeQuestionView restores. Taking them in the middle of a
        // closing would store the narrow frame as the passage's own and lose the original for
        // good.
        textMarkViewOriFrame_ = textMarkView_->frame();
        textMarkViewOriHeightLimit_ = textMarkView_->heightLimit();
    }
    closing_ = false;
    const gfx::Rect ori = textMarkViewOriFrame_;
    // A short passage's text area is only as high as its text; the questions beside it and the
    // passage, squeezed to half its width, get at least the height the passage may take.
    const double height = std::max(ori.height(), static_cast<double>(textMarkViewOriHeightLimit_));
    const double width = bounds().width();
    // The questions are built at the first opening and kept, so later openings show the same item
    // views again.
    if (!questionView_) {
        // Starts with no width at the right edge. Clipping keeps the questions out of sight until
        // the panel widens, and the height must already be set because the question list takes its
        // own from it.
        questionView_ = ui::View::create({width, ori.y(), 0, height});
        questionView_->setClipsToBounds(true);
        addQuestionsToQuestionView();
    }
    questionView_->setFrame({width, ori.y(), 0, height});
    addSubview(questionView_);
    // With a width of 1024, a scale of 0.5 and a passage starting at 40, the panel covers 512 to
    // 1024 and the passage becomes 472 wide, ending where the panel begins.
    const double panelWidth = width * questionScale_;
    std::weak_ptr<ReadingComprehensiveExamTemplate> weakSelf =
        sharedAs<ReadingComprehensiveExamTemplate>();
    ui::View::animate(
        reading_exam::kPanelDuration,
        [this, ori, width, height, panelWidth] {
            questionView_->setFrame({width - panelWidth, ori.y(), panelWidth, height});
            textMarkView_->resetFrame(
                {ori.x(), ori.y(), width * (1 - questionScale_) - ori.x(), height});
        },
        [weakSelf](bool) {
            // If the user has closed the panel again during the animation, the passage is not
            // scrolled.
            if (auto self = weakSelf.lock())
                if (self->showQuestion_ && self->textMarkView_)
                    self->textMarkView_->scrollTextViewToTop();
        });
}

void ReadingComprehensiveExamTemplate::closeQuestionView() {
    // The panel has never been opened, so there is nothing to slide out or restore.
    if (!questionView_) return;
    // Stays set until the text area has its own frame back; an opening in the meantime relies on
    // the remembered one.
    closing_ = true;
    // Example: the first opening makes this 1 and the closing keeps 1. If the panel is reopened
    // before the end, the member becomes 2, and the old completion sees the difference and leaves
    // the text area alone.
    const int generation = panelGeneration_;
    const gfx::Rect panel = questionView_->frame();
    const double width = bounds().width();
    std::weak_ptr<ReadingComprehensiveExamTemplate> weakSelf =
        sharedAs<ReadingComprehensiveExamTemplate>();
    ui::View::animate(
        reading_exam::kPanelDuration,
        [this, panel, width] {
            questionView_->setFrame({width, panel.y(), 0, panel.height()});
        },
        [weakSelf, generation](bool) {
            auto self = weakSelf.lock();
            if (!self || self->panelGeneration_ != generation || self->showQuestion_) return;
            self->closing_ = false;
            // The passage regains its width after the panel has gone, so the two do not overlap
            // during the slide.
            self->textMarkView_->resetFrame(self->textMarkViewOriFrame_);
            self->textMarkView_->setHeightLimit(self->textMarkViewOriHeightLimit_);
        });
}

void ReadingComprehensiveExamTemplate::addQuestionsToQuestionView() {
    const std::vector<base::Value> questions = questionList();
    base::Value pages = base::Value::array();
    for (const base::Value& question : questions) pages.append(question);
    // Narrower than the panel, which leaves a margin beside the questions: on a tablet page 1000
    // wide the list takes 400 of the panel's 500.
    const double listWidth = bounds().width() * (DeviceTools::isPad() ? 0.4 : 0.448);
    // Relies on questionView_ already having its full height, since the list's height is read from
    // it here and not updated at later openings.
    scrollViewWithPage_ = PLEUIScrollViewWithPageControl::create(
        {DeviceTools::scaledValue(0, 18.788), 0, listWidth, questionView_->bounds().height()},
        pages, 1);
    scrollViewWithPage_->setControlInnerSpanY(DeviceTools::scaledValue(10));
    questionView_->addSubview(scrollViewWithPage_);
    const auto self = sharedAs<ReadingComprehensiveExamTemplate>();
    int index = 0;
    for (const base::Value& question : questions) {
        auto item =
            TeacherSimpleSelectTextAnswerTemplate::create({0, 0, listWidth, 0}, question, true);
        item->setResultShowView(self);
        item->setExamResultTitleColor(gfx::Color::gray());
        // The index follows the order of the questions, the same order as in the pages array and
        // in questionViews_, so one position means the same question in all three.
        scrollViewWithPage_->addSubview_withIndex(item, index++);
        questionViews_.push_back(item);
    }
}
