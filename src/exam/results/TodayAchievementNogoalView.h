#pragma once
// TodayAchievementNogoalView: the steps tab of the result page when the student has set no daily
// goal: today's five figures (listening time, new words, words read, speaking points, today's
// score) in a row of labelled boxes, with a line that invites setting a goal.

#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {
class Label;
}

class TodayAchievementNogoalView : public ui::View {
  public:
    static constexpr const char* kHint = "设定每日目标，记录你的学习步数";
    static std::shared_ptr<TodayAchievementNogoalView> create(const gfx::Rect& frame);
    std::string className() const override { return "TodayAchievementNogoalView"; }

    void showViewWithListeningDuration_wordCount_readWordCount_recordScore_todayScore(
        const std::string& listeningDuration, const std::string& wordCount,
        const std::string& readWordCount, const std::string& recordScore,
        const std::string& todayScore);
    // The five value labels, in the order above.
    const std::vector<std::shared_ptr<ui::Label>>& valueLabels() const { return valueLabels_; }
    void layoutSubviews() override;

    using ui::View::View;

  private:
    void setUp() override;
    std::vector<std::shared_ptr<ui::Label>> valueLabels_;
    std::vector<std::shared_ptr<ui::Label>> nameLabels_;
    std::shared_ptr<ui::Label> hintLabel_;
};
