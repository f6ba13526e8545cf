/*
 * Builds a progress bar with its texts in one go and can then animate the coloured part. The
 * factory picks measures for the device and edition, lays out the three labels along the bottom
 * edge, and puts the coloured bar inside the white one. The full width worked out during the build
 * is kept, because the animation sets the bar to zero and needs to know where to end.
 */
#include "src/stats/StudyGoalProgressView.h"

#include <cstdio>

#include "base/TestReset.h"
#include "gfx/Font.h"
#include "gfx/GradientLayer.h"
#include "gfx/Layer.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/tracking/GoalTextSource.h"
#include "ui/Label.h"

namespace {
// All measures of one variant in points, so that a device case can replace the whole set at once.
struct GoalBarMetrics {
    double width, height, barHeight, radius;
    std::string font;
    double fontSize;
};

// The order of the cases matters, as later ones override earlier ones. The pad replaces everything
// set before it, including the cover variant. The teacher edition then changes only width, height
// and bar height, so on a pad it gets 380 by 36 with a bar of 10 but keeps the pad's radius of 5
// and font size of 14.
GoalBarMetrics goalBarMetricsFor(bool showInCover) {
    GoalBarMetrics m{showInCover ? 184.0 : 175.0, 22, 7, 2, "PingFangSC-Regular", 10};
    if (DeviceTools::is5p5InchPhone()) {
        m = showInCover ? GoalBarMetrics{237, 33, 9, 3, "PingFangSC-Regular", 12}
                        : GoalBarMetrics{226.45, 28.468, 9, 3, "PingFangSC-Regular", 12};
    } else if (DeviceTools::is4p7InchPhone()) {
        const double k = 1.173;
        // Scales the small phone's set evenly: in the cover, 184 becomes about 215.8 and the font
        // size 10 becomes 11.73. The new set is complete before it is assigned, so no field is
        // scaled from an already scaled one.
        m = {m.width * k, m.height * k, m.barHeight * k, m.radius * k, m.font, m.fontSize * k};
    }
    if (DeviceTools::isPad()) m = {400, 42, 14, 5, "STHeitiSC-Medium", 14};
    if (PLECommonTools::isTeacherVersion()) {
        m.width = 380;
        m.height = 36;
        m.barHeight = 10;
    }
    return m;
}
}  // namespace

// The value isn't capped at the goal: 1.2 gives "120.00%".
std::string StudyGoalProgressView::percentText(double progress) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f%%", progress * 100);
    return text;
}

std::shared_ptr<StudyGoalProgressView> StudyGoalProgressView::create(
    double progress, bool showInCover, const std::optional<std::string>& targetId) {
    auto view = ui::View::make<StudyGoalProgressView>();
    view->createStudyProgressViewWithProgress_showInCover_targetId(progress, showInCover, targetId);
    return view;
}

// Each label is sized to its text before its frame is set, since the bottom and right alignment
// are worked out from the fitted size.
void StudyGoalProgressView::createStudyProgressViewWithProgress_showInCover_targetId(
    double progress, bool showInCover, const std::optional<std::string>& targetId) {
    progress_ = progress;
    const GoalBarMetrics m = goalBarMetricsFor(showInCover);
    setFrame({0, 0, m.width, m.height});
    setBackgroundColor(gfx::Color::clear());
    const gfx::Color ink =
        PLECommonTools::isTeacherVersion() ? gfx::Color::black() : gfx::Color::white();
    const gfx::Font font(PLECommonTools::getPingFangFontNameByName(m.font), m.fontSize);

    auto done = ui::Label::create();
    done->setFont(font);
    done->setTextColor(ink);
    done->setText("已完成");
    done->sizeToFit();
    done->setFrame(
        {0, m.height - done->frame().height(), done->frame().width(), done->frame().height()});
    PLECommonTools::setPelinorDefaultShadowWithLabel(done);
    addSubview(done);

    percentLabel_ = ui::Label::create();
    percentLabel_->setFont(font);
    percentLabel_->setTextColor(ink);
    percentLabel_->setText(percentText(progress));
    percentLabel_->sizeToFit();
    // Starts at the right edge of the label before it, so that label must have its final frame by
    // now.
    percentLabel_->setFrame({done->frame().maxX(), m.height - percentLabel_->frame().height(),
                             percentLabel_->frame().width(), percentLabel_->frame().height()});
    addSubview(percentLabel_);

    goalLabel_ = ui::Label::create();
    goalLabel_->setFont(font);
    goalLabel_->setTextColor(ink);
    std::optional<std::string> goal;
    // Without an installed source, or without a text for this target, the label stays empty and
    // the rest is drawn as usual.
    if (auto* goals = GoalTextSource::current()) goal = goals->goalText(targetId);
    goalLabel_->setText(goal.value_or(""));
    goalLabel_->sizeToFit();
    goalLabel_->setFrame({m.width - goalLabel_->frame().width(),
                          m.height - goalLabel_->frame().height(), goalLabel_->frame().width(),
                          goalLabel_->frame().height()});
    PLECommonTools::setPelinorDefaultShadowWithLabel(goalLabel_);
    addSubview(goalLabel_);

    backBar_ = ui::View::create({0, 0, m.width, m.barHeight});
    backBar_->setBackgroundColor(gfx::Color::white());
    backBar_->layer()->setCornerRadius(m.radius);
    backBar_->layer()->setShadowColor(gfx::Color::black().withAlpha(0.15));
    backBar_->layer()->setShadowOpacity(1);
    backBar_->layer()->setShadowRadius(1);
    backBar_->layer()->setShadowOffset({0, 0});
    backBar_->setClipsToBounds(true);
    addSubview(backBar_);

    // A progress past the goal is drawn past the end and clipped by the back bar.
    fullWidth_ = std::max(0.0, m.width * progress);
    // At a width of 400, a progress of 0.425 gives 170 and one of 1.2 gives 480, of which 400 can
    // be seen. A negative progress gives an empty bar.
    progressBar_ = ui::View::create({0, 0, fullWidth_, m.barHeight});
    progressBar_->setBackgroundColor(gfx::Color::clear());
    // The gradient spans the whole bar rather than the finished part, and this view's clipping
    // uncovers it. The colour at a given point is therefore the same at every progress and doesn't
    // shift during the animation.
    progressBar_->layer()->addSublayer(
        PLECommonTools::getHorizontalGradientLayerWithFrame({0, 0, m.width, m.barHeight}));
    progressBar_->setClipsToBounds(true);
    progressBar_->layer()->setCornerRadius(m.radius);
    backBar_->addSubview(progressBar_);
}

// The width is set to zero outside the animation block, so that this is the state the animation
// starts from. Repeated calls work, because the end width comes from the stored value and not from
// the current frame.
void StudyGoalProgressView::showAnimation() {
    if (!progressBar_) return;
    gfx::Rect f = progressBar_->frame();
    f.size.width = 0;
    progressBar_->setFrame(f);
    const double full = fullWidth_;
    // The block holds the bar and a copy of the width instead of this view, so it doesn't depend
    // on the view still being there.
    auto bar = progressBar_;
    ui::View::animate(1.5, [bar, full] {
        gfx::Rect r = bar->frame();
        r.size.width = full;
        bar->setFrame(r);
    });
}

// Registers a reset that uninstalls the goal text source, so a source set by one test doesn't
// carry over to the next.
static const base::TestResetRegistration goalTextReset("StudyGoalProgressView",
                                                       base::ResetLayer::App,
                                                       [] { GoalTextSource::install(nullptr); });
