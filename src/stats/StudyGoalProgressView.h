#pragma once
// StudyGoalProgressView: the study goal's progress bar: "已完成" and the percentage ("%.2f%%" of
// progress x 100) at the bottom left, the goal's name at the bottom right, and over them a white
// back bar with the coloured part as long as the progress (clipped at the back bar's end when the
// goal is passed). Sized by device; the teacher edition draws it smaller with black texts. The
// goal's name comes from the installed GoalTextSource (none: no name).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/View.h"

namespace ui {
class Label;
}  // namespace ui

class StudyGoalProgressView : public ui::View {
  public:
    static std::shared_ptr<StudyGoalProgressView> create(
        double progress, bool showInCover, const std::optional<std::string>& targetId);
    StudyGoalProgressView() = default;
    std::string className() const override { return "StudyGoalProgressView"; }

    // Grows the coloured part from nothing to its width over 1.5 seconds.
    void showAnimation();

    // "42.50%" for 0.425.
    static std::string percentText(double progress);

    double progress() const { return progress_; }
    const std::shared_ptr<ui::View>& backBar() const { return backBar_; }
    const std::shared_ptr<ui::View>& progressBar() const { return progressBar_; }
    const std::shared_ptr<ui::Label>& percentLabel() const { return percentLabel_; }
    const std::shared_ptr<ui::Label>& goalLabel() const { return goalLabel_; }

  private:
    void createStudyProgressViewWithProgress_showInCover_targetId(
        double progress, bool showInCover, const std::optional<std::string>& targetId);

    double progress_ = 0;
    double fullWidth_ = 0;
    std::shared_ptr<ui::View> backBar_;
    std::shared_ptr<ui::View> progressBar_;
    std::shared_ptr<ui::Label> percentLabel_;
    std::shared_ptr<ui::Label> goalLabel_;
};
