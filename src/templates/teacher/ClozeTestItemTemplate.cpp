/*
 * Builds the option buttons of one question, passes a pick through the base's judging and on to
 * the owner's callback, and opens and closes the answer table over an outer view. The table's life
 * is kept in resultView_, mask_, hideTap_ and hiding_. setExamResultViewPosition adds the dimming
 * and the table, and the closing tap is attached only when the growing animation ends.
 * hideResultView takes the tap and the dimming away at once, but resultView_ stays set until the
 * shrinking is over, so it also tells whether a table is still on its way out.
 */
#include "src/templates/teacher/ClozeTestItemTemplate.h"

#include <algorithm>
#include <iterator>

#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "gfx/TextLayout.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PageType.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "src/exam/ExamItemResultChartView.h"
#include "src/templates/teacher/StudentAnswerResultTableView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TapGestureRecognizer.h"

using base::Value;

namespace cloze_test_item {

constexpr double kTableAnimationDuration = 0.3;

gfx::Color optionColor() {
    return gfx::Color::fromRGB255(52, 52, 52);
}

}  // namespace cloze_test_item

namespace cti = cloze_test_item;

std::shared_ptr<ClozeTestItemTemplate> ClozeTestItemTemplate::create(const gfx::Rect& frame,
                                                                     const base::Value& question) {
    return ui::View::make<ClozeTestItemTemplate>(frame, question);
}

void ClozeTestItemTemplate::createCustomView() {
    answerButtonArray_.clear();
    createOptions();
    // The class chart only for questions of the exam kinds (no type, a listening test or an exam).
    const std::int64_t type = info_.get("type").longLongValue();
    // A missing type is asked for separately, because it counts as an exam kind whatever number
    // the absent value reads as.
    const bool examKind =
        !info_.has("type") || type == PageType::ListeningTest || type == PageType::Exam;
    if (examKind) {
        showExamStatistic();
        // Has to follow showExamStatistic, as it only moves a chart that is already there and
        // returns when there is none.
        placeChart();
    }
    TeacherTestBaseTemplateView::createCustomView();
}

void ClozeTestItemTemplate::createOptions() {
    const Value options = drawOptions(info_.get("right"), info_.get("wrong"));
    // The drawn order is stored once and the buttons are made from the same list, so entry k of
    // answerArray_ is the option on button k.
    answerArray_ = options;

    const gfx::Font font("Helvetica-Light", DeviceTools::isPad() ? 36 : 16.226);
    const double gap = 20 * uiScale_;
    // Half the frame less one gap: at scale 1 a frame 1000 wide gives buttons of 480, the left
    // ones at x = 0 and the right ones at x = 500.
    const double width = frame().width() / 2 - gap;
    const gfx::Size box{width, 300 * uiScale_};
    gfx::TextAttributes attributes;
    attributes.font = font;

    // The item holds the buttons and they hold this action, so it must not hold the item strongly.
    std::weak_ptr<ClozeTestItemTemplate> weak = sharedAs<ClozeTestItemTemplate>();
    double lowest = 0;
    for (std::size_t k = 0; k < options.count(); ++k) {
        const Value option = options.at(k);
        const std::string text = option.isString() ? option.string() : option.stringValue();
        const std::string title = letteredOptionTitle(k, text);
        auto button = PLEUICreator::createAnswerButtonWithTitle_titleColor_font_target_action(
            title, cti::optionColor(), font, [weak](ui::Control& control) {
                auto self = weak.lock();
                auto* tapped = dynamic_cast<AnswerItemButton*>(&control);
                if (self && tapped) self->answer(*tapped);
            });
        button->titleLabel()->setNumberOfLines(0);
        button->titleLabel()->setLineBreakMode(gfx::LineBreakMode::WordWrap);
        button->titleLabel()->setTextAlignment(gfx::TextAlignment::Left);
        button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        button->setShowFlag(AnswerItemButton::TitleColour);
        // The bare option without its letter, which is what answer later passes to didSelectItem_.
        button->setAnswer(text);
        // Measured on the lettered title, since the letter takes up room too and can push the text
        // onto another line.
        const double height = gfx::boundingRect(gfx::AttributedString(title, attributes), box,
                                                gfx::StringDrawingUsesLineFragmentOrigin |
                                                    gfx::StringDrawingUsesFontLeading)
                                  .height();

        // Two columns that grow independently: each option sits under the one two places
        // before it, the odd ones right of their left neighbour.
        const double x = k % 2 == 0 ? 0 : answerButtonArray_[k - 1]->frame().maxX() + gap;
        // With a gap of 20 and first options 60 and 100 high, the third starts at y = 80 and the
        // fourth at y = 120.
        const double y = k < 2 ? 0 : answerButtonArray_[k - 2]->frame().maxY() + gap;
        button->setFrame({x, y, width, height});
        backScrollView_->addSubview(button);
        answerButtonArray_.push_back(button);
        // The last button need not be the lowest, because the columns grow apart, so the maximum
        // is tracked over all of them.
        lowest = std::max(lowest, button->frame().maxY());
    }
    // The content height is changed only when the options don't fit the visible height; the
    // content width is kept.
    if (lowest > backScrollView_->frame().height())
        backScrollView_->setContentSize({backScrollView_->contentSize().width, lowest});
}

void ClozeTestItemTemplate::placeChart() {
    if (!chart_) return;
    gfx::Rect f = chart_->frame();
    f.origin = {bounds().width() - f.width(), DeviceTools::isPad() ? 80.0 : 20.0};
    chart_->setFrame(f);
}

gfx::Color ClozeTestItemTemplate::getExamResultChartTitleColor() {
    return gfx::Color::gray();
}

void ClozeTestItemTemplate::answer(AnswerItemButton& button) {
    // Judging comes first, so the callback runs when the base has already dealt with the pick.
    TeacherTestBaseTemplateView::answer(button);
    if (didSelectItem_) didSelectItem_(itemIndex_, button.answer());
}

void ClozeTestItemTemplate::customRespondToResult(bool right) {
    (void)right;
    // The chart changes in the same way for a right and a wrong answer.
    if (chart_) chart_->showSelectItemResult(gfx::Color::gray());
}

// --- Students' answer table ----------------------------------------------------------------------

std::shared_ptr<ui::View> ClozeTestItemTemplate::tableContainer() const {
    if (auto given = resultShowView()) return given;
    // On a cloze page: item -> the pages' scroll view -> the page container -> the page.
    auto view = superview();
    // The walk stops at a missing parent and then gives null, in which case no table is opened.
    for (int up = 0; up < 2 && view; ++up) view = view->superview();
    return view;
}

void ClozeTestItemTemplate::setExamResultViewPosition(const base::Value& info) {
    // A second call while a table is set closes it, so the same request works as a toggle.
    if (resultView_) {
        hideResultView(nullptr);
        return;
    }
    auto container = tableContainer();
    // The chart is needed as well as the container, because the table grows out of its centre.
    if (!chart_ || !container) return;

    mask_ = ui::View::create(container->bounds());
    mask_->setBackgroundColor(gfx::Color::black().withAlpha(0.3));
    // Keeps the page's own controls from taking touches while the table shows.
    mask_->setUserInteractionEnabled(true);
    // Added before the table, so that the table lies above the dimming.
    container->addSubview(mask_);

    const gfx::Size size = DeviceTools::isPad() ? gfx::Size{500, 500} : gfx::Size{400, 260};
    auto table = StudentAnswerResultTableView::create({{0, 0}, size}, info);
    resultView_ = table;
    // The table is a child of the container, so the chart's centre has to be converted to the
    // container's coordinates first.
    table->setCenter(convertPoint_toView(chart_->center(), container));
    // Starts at a hundredth of its size, 5 by 5 for the 500 by 500 table, and grows to full size
    // while moving to the middle.
    table->setTransform(gfx::AffineTransform::makeScale(0.01, 0.01));
    container->addSubview(table);

    const gfx::Point middle{container->bounds().width() / 2, container->bounds().height() / 2};
    std::weak_ptr<ClozeTestItemTemplate> weakSelf = sharedAs<ClozeTestItemTemplate>();
    std::weak_ptr<ui::View> weakContainer = container;
    std::weak_ptr<StudentAnswerResultTableView> weakTable = table;
    ui::View::animate(
        cti::kTableAnimationDuration,
        [table, middle] {
            table->setCenter(middle);
            table->setTransform(gfx::AffineTransform::identity());
        },
        [weakSelf, weakContainer, weakTable](bool) {
            auto self = weakSelf.lock();
            auto target = weakContainer.lock();
            // Closed again before it had grown: nothing to wait for a tap on.
            if (!self || !target || !self->resultView_ || self->resultView_ != weakTable.lock())
                return;
            // One recogniser, and only while the table shows: one per showing would pile up on
            // the page, each running on every later tap.
            if (self->hideTap_) return;
            self->hideTap_ = std::make_shared<ui::TapGestureRecognizer>(
                [weakSelf](ui::GestureRecognizer& recognizer) {
                    if (auto item = weakSelf.lock()) item->hideResultView(&recognizer);
                });
            // Remembered weakly with the recogniser, so that hideResultView removes it from the
            // very view it was added to, without looking the container up again.
            self->hideTapContainer_ = target;
            target->addGestureRecognizer(self->hideTap_);
        });
}

void ClozeTestItemTemplate::hideResultView(ui::GestureRecognizer* recognizer) {
    (void)recognizer;
    auto table = resultView_;
    // While the table shrinks, resultView_ is still set, so a further request to show it lands
    // here too and ends at hiding_; neither a second animation nor a second table starts.
    if (!table || hiding_) return;
    hiding_ = true;
    // There is no recogniser yet when the table is closed before it has finished growing.
    if (hideTap_) {
        if (auto target = hideTapContainer_.lock()) target->removeGestureRecognizer(hideTap_);
        hideTap_.reset();
        hideTapContainer_.reset();
    }
    if (mask_) {
        mask_->removeFromSuperview();
        mask_.reset();
    }
    const auto container = table->superview();
    // Worked out afresh, as the chart may have moved since the table opened. Without a chart or a
    // parent view the table shrinks where it stands.
    const gfx::Point chartCentre =
        chart_ && container ? convertPoint_toView(chart_->center(), container) : table->center();
    std::weak_ptr<ClozeTestItemTemplate> weakSelf = sharedAs<ClozeTestItemTemplate>();
    // The completion holds the table strongly, so it outlives the animation, but the item only
    // weakly, so the item may go away meanwhile.
    PelinorAnimator::disappearToPosition_withView_duration_completion(
        chartCentre, table, cti::kTableAnimationDuration, [weakSelf, table] {
            auto self = weakSelf.lock();
            if (!self) return;
            // From here on the state is as before the first showing, and the next request builds a
            // new table.
            self->hiding_ = false;
            if (self->resultView_ == table) self->resultView_.reset();
        });
}
