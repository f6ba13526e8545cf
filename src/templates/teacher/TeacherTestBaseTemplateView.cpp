/*
 * Common ground of the exercise pages: it judges answers, shows the class chart with its pop-up
 * answer table, and draws and letters the options. initVariables takes two lists from the record,
 * one that stays whole for judging and one that shrinks as right answers are found. A tapped
 * button runs through answer and judgeAnswer and ends in customRespondToResult, the hook for
 * derived pages. The answer table opens and closes with animations, so resultView_,
 * hidingResultView_ and the tap recogniser together record which stage it is in.
 */
#include "src/templates/teacher/TeacherTestBaseTemplateView.h"

#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "src/exam/ExamItemResultChartView.h"
#include "src/media/PLEAudioManager.h"
#include "src/templates/teacher/StudentAnswerResultTableView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"

using base::Value;

namespace {

// Used for both the growing and the shrinking of the answer table.
constexpr double kTableAnimationDuration = 0.3;

bool containsValue(const Value& list, const Value& value) {
    // The list is not an array when the record had no "right" entry or one of another kind;
    // nothing counts as right then.
    if (!list.isArray()) return false;
    for (const Value& item : list.items())
        if (item == value) return true;
    return false;
}

}  // namespace

std::shared_ptr<TeacherTestBaseTemplateView> TeacherTestBaseTemplateView::create(
    const gfx::Rect& frame, const base::Value& record) {
    return ui::View::make<TeacherTestBaseTemplateView>(frame, record);
}

void TeacherTestBaseTemplateView::initVariables() {
    // The base's own defaults are not wanted: exercise pages write larger white text.
    if (info_.has("right")) originalRightAnswerArray_ = info_.get("right");
    gaveWrongAnswer_ = false;
    fontSize_ = 30;
    fontName_ = "helvetica";
    fontColor_ = gfx::Color::white();
    rightAnswerArray_ = Value::array();
    // The items are copied into a list of their own because judgeAnswer removes entries from it.
    // originalRightAnswerArray_ has to stay whole, or a second tap on the same right option would
    // be judged wrong.
    for (const Value& item : originalRightAnswerArray_.items()) rightAnswerArray_.append(item);
}

// --- Answering -----------------------------------------------------------------------------------

void TeacherTestBaseTemplateView::answer(AnswerItemButton& button) {
    // Judging comes before the hook, so customRespondToResult already sees the updated answer
    // lists and the marked button.
    const bool right = judgeAnswer(button.answer());
    button.addFlag(right ? AnswerItemButton::Right : AnswerItemButton::Wrong);
    customRespondToResult(right);
}

bool TeacherTestBaseTemplateView::judgeAnswer(const base::Value& value) {
    const bool right = containsValue(originalRightAnswerArray_, value);
    // A page without right answers judges silently: every answer is simply marked wrong.
    if (!originalRightAnswerArray_.isArray() || originalRightAnswerArray_.empty()) return right;
    if (right) {
        for (std::size_t i = 0; i < rightAnswerArray_.count(); ++i) {
            // Only the first equal entry goes. With right answers "a" and "b", tapping "a" leaves
            // "b"; tapping "a" again is still judged right but removes nothing. A value listed
            // twice has to be answered twice.
            if (rightAnswerArray_.at(i) == value) {
                rightAnswerArray_.removeAt(i);
                break;
            }
        }
        PLEAudioManager::sharedInstance()->playRightMusic();
    } else {
        // Stays set after later right answers, until initVariables runs again.
        gaveWrongAnswer_ = true;
        PLEAudioManager::sharedInstance()->playWrongMusic();
    }
    return right;
}

bool TeacherTestBaseTemplateView::isGetAllRightAnswer() const {
    // Also true from the start on a page without right answers, as its list is empty.
    return rightAnswerArray_.empty();
}

// --- Class chart and answer table --------------------------------------------------------------

void TeacherTestBaseTemplateView::showExamStatistic() {
    // chart_ stays empty in this case, so code that uses it has to test it first.
    if (TeacherGlobal::sharedInstance().isSelectingExamItem()) return;
    const bool pad = DeviceTools::isPad();
    const gfx::Rect frame = pad ? gfx::Rect{0, 0, 90, 60} : gfx::Rect{0, 0, 45.262, 45.262};
    const Value id = info_.get("id");
    // The chart gets answerArray_ as it stands now, so a derived page must fill it before calling
    // this method.
    chart_ =
        ExamItemResultChartView::create_questionId_answerArray_rightAnswerArray_titleColor_isPie(
            frame, id.isNilOrNull() ? std::string() : id.stringValue(), answerArray_,
            info_.get("right"), getExamResultChartTitleColor(), true);
    addSubview(chart_);
    const gfx::Size size = chart_->frame().size;
    // The centre is worked out from the bottom right corner. On a tablet page of 1024 by 768 a
    // chart of 90 by 60 is centred at 959, 738, which leaves 20 on the right and nothing below.
    chart_->setCenter(
        {bounds().width() - (pad ? 20 : 5) - size.width / 2, bounds().height() - size.height / 2});
    // The page holds the chart and the chart holds this callback. A strong pointer in it would
    // keep both alive for good.
    std::weak_ptr<TeacherTestBaseTemplateView> weakSelf = sharedAs<TeacherTestBaseTemplateView>();
    chart_->setShowResultTable([weakSelf](const Value& info) {
        if (auto self = weakSelf.lock()) self->setExamResultViewPosition(info);
    });
}

void TeacherTestBaseTemplateView::setExamResultViewPosition(const base::Value& info) {
    // The chart's tap works as a switch: with the table open it closes it. resultView_ stays set
    // until the closing animation has ended, so a tap during that time does not open a second
    // table.
    if (resultView_) {
        hideResultView(nullptr);
        return;
    }
    if (!chart_) return;
    const bool pad = DeviceTools::isPad();
    const gfx::Size panelSize = pad ? gfx::Size{489, 527} : gfx::Size{380, 290};
    auto panel = StudentAnswerResultTableView::create({{0, 0}, panelSize}, info);
    resultView_ = panel;
    const gfx::Point chartCentre = chart_->center();
    panel->setCenter(chartCentre);

    const auto showView = resultShowView_.lock();
    std::shared_ptr<ui::View> container = showView ? showView : sharedAs<ui::View>();
    // True when the container is too low for the panel. A tablet panel 527 high in a container 500
    // high is then shown at 0.88, about 464 high.
    const bool tall = container->bounds().height() < panelSize.height;
    // Starts almost invisible at the chart, so that the animation below appears to grow the panel
    // out of it.
    panel->setTransform(gfx::AffineTransform::makeScale(0.01, 0.01));
    if (showView) {
        auto mask = ui::View::create(showView->bounds());
        mask->setBackgroundColor(gfx::Color::black().withAlpha(0.5));
        mask->setUserInteractionEnabled(true);
        showView->addSubview(mask);
        // The panel becomes a child of the mask, so the chart's centre has to be converted to the
        // mask's coordinates. The mask is added to showView first so that the two views can be
        // related.
        panel->setCenter(convertPoint_toView(chartCentre, mask));
        mask->addSubview(panel);
        resultMaskView_ = mask;
        container = mask;
    } else {
        addSubview(panel);
    }

    const double scale = tall ? (pad ? 0.88 : 0.7) : 1.0;
    // Taken after container may have been switched to the mask, so the middle is in the
    // coordinates of the panel's parent.
    const gfx::Point middle{container->bounds().width() / 2, container->bounds().height() / 2};
    std::weak_ptr<TeacherTestBaseTemplateView> weakSelf = sharedAs<TeacherTestBaseTemplateView>();
    std::weak_ptr<ui::View> weakContainer = container;
    std::weak_ptr<StudentAnswerResultTableView> weakPanel = panel;
    ui::View::animate(
        kTableAnimationDuration,
        [panel, middle, scale] {
            panel->setCenter(middle);
            panel->setTransform(gfx::AffineTransform::makeScale(scale, scale));
        },
        [weakSelf, weakContainer, weakPanel](bool) {
            auto self = weakSelf.lock();
            auto target = weakContainer.lock();
            // Closed again before the growing ended: nothing to wait for a tap on.
            if (!self || !target || self->resultView_ != weakPanel.lock()) return;
            // One recogniser per container: showing the table again on the same page must not
            // stack further recognisers that would swallow the page's own taps.
            if (self->hideTapRecognizer_ && self->hideTapContainer_.lock() == target) return;
            // The page keeps the recogniser, so its action holds the page weakly, like the chart's
            // callback.
            self->hideTapRecognizer_ = std::make_shared<ui::TapGestureRecognizer>(
                [weakSelf](ui::GestureRecognizer& recognizer) {
                    if (auto page = weakSelf.lock()) page->hideResultView(&recognizer);
                });
            self->hideTapContainer_ = target;
            target->addGestureRecognizer(self->hideTapRecognizer_);
        });
}

void TeacherTestBaseTemplateView::hideResultView(ui::GestureRecognizer* recognizer) {
    (void)recognizer;
    auto panel = resultView_;
    // Hidden already, or on its way out.
    if (!panel || hidingResultView_) return;
    // Blocks a second closing while the animation runs; finishHidingResultView clears it.
    hidingResultView_ = true;
    // The recogniser goes with the table: a page without the table keeps its taps to itself.
    if (hideTapRecognizer_) {
        if (auto target = hideTapContainer_.lock())
            target->removeGestureRecognizer(hideTapRecognizer_);
        hideTapRecognizer_.reset();
        hideTapContainer_.reset();
    }
    const gfx::Point chartCentre = chart_ ? chart_->center() : center();
    std::weak_ptr<TeacherTestBaseTemplateView> weakSelf = sharedAs<TeacherTestBaseTemplateView>();
    // Holding the panel keeps it alive until the animation ends and lets finishHidingResultView
    // check that it is still the current one.
    auto done = [weakSelf, panel]() {
        if (auto self = weakSelf.lock()) self->finishHidingResultView(panel);
    };
    // The dimming view shrinks away with the panel in it; the chart's tap (no recogniser) closes
    // it the same way as a tap on the dimmed area.
    if (auto mask = resultMaskView_) {
        mask->setBackgroundColor(gfx::Color::clear());
        PelinorAnimator::disappearToPosition_withView_duration_completion(
            convertPoint_toView(chartCentre, mask), mask, kTableAnimationDuration, done);
    } else {
        PelinorAnimator::disappearToPosition_withView_duration_completion(
            chartCentre, panel, kTableAnimationDuration, done);
    }
}

void TeacherTestBaseTemplateView::finishHidingResultView(
    const std::shared_ptr<StudentAnswerResultTableView>& panel) {
    // Cleared before the comparison, so that even a late call for an old panel cannot leave
    // closing blocked.
    hidingResultView_ = false;
    if (resultView_ != panel) return;
    resultView_.reset();
    if (resultMaskView_) {
        resultMaskView_->removeFromSuperview();
        resultMaskView_.reset();
    }
}

std::string TeacherTestBaseTemplateView::letteredOptionTitle(std::size_t index,
                                                             const std::string& text) {
    static constexpr const char* kLetters[] = {"a", "b", "c", "d", "e", "f", "g",
                                               "h", "i", "j", "k", "l", "m", "n"};
    // Ties the letters to kMaxOptions: raising the limit without adding letters stops the build.
    static_assert(std::size(kLetters) == kMaxOptions);
    // Index 2 with "cat" gives "c) cat". An index past the end is held at the last letter, which
    // keeps the array access in range but repeats "n".
    return std::string(kLetters[std::min(index, kMaxOptions - 1)]) + ") " + text;
}

base::Value TeacherTestBaseTemplateView::drawOptions(const base::Value& right,
                                                     const base::Value& wrong) {
    base::Value options = base::Value::array();
    // Right options are taken before wrong ones, so the limit cuts wrong ones first: 3 right and
    // 13 wrong give 3 + 11. The shuffle must come after the cut, or right options could be lost.
    for (const base::Value* list : {&right, &wrong})
        for (const base::Value& item : list->items())
            if (options.count() < kMaxOptions) options.append(item);
    return PLECommonTools::getShuffledArray(options);
}

std::shared_ptr<AnswerItemButton> TeacherTestBaseTemplateView::createLetteredOptionButton(
    std::size_t index, const std::string& text, gfx::Color titleColor, const gfx::Font& font) {
    const std::string title = letteredOptionTitle(index, text);
    std::weak_ptr<TeacherTestBaseTemplateView> weak = sharedAs<TeacherTestBaseTemplateView>();
    // The button comes back without a frame, an answer or a parent view. The caller has to set the
    // answer, since answer judges by it and not by the title.
    auto button = PLEUICreator::createAnswerButtonWithTitle_titleColor_font_target_action(
        title, titleColor, font, [weak](ui::Control& control) {
            auto self = weak.lock();
            // The action receives a general control; one that is not an answer button, or a tap
            // after the page is gone, is ignored.
            auto* tapped = dynamic_cast<AnswerItemButton*>(&control);
            if (self && tapped) self->answer(*tapped);
        });
    // Long options may run over several lines, which callers allow for when they measure the
    // title's height.
    button->titleLabel()->setNumberOfLines(0);
    button->titleLabel()->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    button->titleLabel()->setTextAlignment(gfx::TextAlignment::Left);
    button->setShowFlag(AnswerItemButton::TitleColour);
    return button;
}

std::shared_ptr<ui::ImageView> TeacherTestBaseTemplateView::showJudgementFace(bool right,
                                                                              gfx::Point centre,
                                                                              double size) {
    auto audio = PLEAudioManager::sharedInstance();
    // The sound is played here as well as in judgeAnswer, so a page that uses both for one answer
    // hears it twice.
    if (right)
        audio->playRightMusic();
    else
        audio->playWrongMusic();
    auto face = ui::ImageView::create({0, 0, size, size});
    face->setImage(PLEUICreator::createImage(right ? "rightavatar.png" : "wrongavatar.png"));
    face->setContentMode(ui::ContentMode::ScaleAspectFit);
    // The centre is in the page's own coordinates, as the face is added directly to the page.
    face->setCenter(centre);
    addSubview(face);
    PelinorAnimator::pulse(face);
    return face;
}
