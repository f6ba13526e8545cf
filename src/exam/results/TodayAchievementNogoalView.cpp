/*
 * Shows five figures side by side, each above its name, with a hint line underneath. Labels are
 * built once in setUp, placed by layoutSubviews from the current bounds, and filled by the show
 * method, which can be called repeatedly. The index is the only link between a name, its value
 * label and its text, so kNames and the argument order of the show method must agree.
 */
#include "src/exam/results/TodayAchievementNogoalView.h"

#include "gfx/Font.h"
#include "src/Common/tools/DeviceTools.h"
#include "ui/Label.h"

namespace {
const char* const kNames[] = {"听力时长(秒)", "新学单词", "阅读量", "口语得分", "今日得分"};
}

std::shared_ptr<TodayAchievementNogoalView> TodayAchievementNogoalView::create(
    const gfx::Rect& frame) {
    return ui::View::make<TodayAchievementNogoalView>(frame);
}

void TodayAchievementNogoalView::setUp() {
    ui::View::setUp();
    const bool pad = DeviceTools::isPad();
    for (const char* name : kNames) {
        auto value = ui::Label::create({});
        // A blank placeholder until the figures arrive.
        value->setText(" ");
        value->setTextColor(gfx::Color(1, 0.847, 0.341));
        value->setFont(gfx::Font::systemFont(pad ? 40 : 22));
        value->setTextAlignment(gfx::TextAlignment::Center);
        // Long figures shrink to fit their column instead of being cut off.
        value->setAdjustsFontSizeToFitWidth(true);
        addSubview(value);
        valueLabels_.push_back(value);
        auto label = ui::Label::create({});
        label->setText(name);
        label->setTextColor(gfx::Color::white());
        label->setFont(gfx::Font::systemFont(pad ? 16 : 11));
        label->setTextAlignment(gfx::TextAlignment::Center);
        addSubview(label);
        nameLabels_.push_back(label);
    }
    hintLabel_ = ui::Label::create({});
    hintLabel_->setText(kHint);
    hintLabel_->setTextColor(gfx::Color(1, 1, 1, 0.7));
    hintLabel_->setFont(gfx::Font::systemFont(pad ? 16 : 11));
    hintLabel_->setTextAlignment(gfx::TextAlignment::Center);
    addSubview(hintLabel_);
    setNeedsLayout();
}

void TodayAchievementNogoalView::layoutSubviews() {
    ui::View::layoutSubviews();
    const bool pad = DeviceTools::isPad();
    const double width = bounds().width();
    const double height = bounds().height();
    // With a width of 350 each of the five columns is 70 wide, and the value label keeps 4 points
    // free on either side, leaving 62.
    const double column = width / static_cast<double>(valueLabels_.size());
    const double valueHeight = pad ? 52 : 30;
    const double nameHeight = pad ? 22 : 16;
    // Centres the block, with 60 or 34 points reserved for the gap and the hint. On a phone with
    // height 400, top is (400 - 30 - 16 - 34) / 2 = 160 and the hint starts at 160 + 30 + 16 + 16
    // = 222.
    const double top = (height - valueHeight - nameHeight - (pad ? 60 : 34)) / 2;
    for (std::size_t i = 0; i < valueLabels_.size(); ++i) {
        const double x = column * static_cast<double>(i);
        valueLabels_[i]->setFrame({x + 4, top, column - 8, valueHeight});
        nameLabels_[i]->setFrame({x, top + valueHeight, column, nameHeight});
    }
    hintLabel_->setFrame(
        {0, top + valueHeight + nameHeight + (pad ? 30 : 16), width, pad ? 24.0 : 16.0});
}

void TodayAchievementNogoalView::
    showViewWithListeningDuration_wordCount_readWordCount_recordScore_todayScore(
        const std::string& listeningDuration, const std::string& wordCount,
        const std::string& readWordCount, const std::string& recordScore,
        const std::string& todayScore) {
    const std::string texts[] = {listeningDuration, wordCount, readWordCount, recordScore,
                                 todayScore};
    // The loop runs over the labels, so a name added to kNames needs a sixth text here too, or the
    // index would pass the end of the array.
    for (std::size_t i = 0; i < valueLabels_.size(); ++i) valueLabels_[i]->setText(texts[i]);
}
