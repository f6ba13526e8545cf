#pragma once
// StudyStepView: the steps panel of a student's end-of-lesson result: today's steps as a large
// number, the goal's progress bar, the daily average, a line graph of the recent days' steps with
// their dates, and four figures of the lesson (words, listening time, reading, speaking points).
// Sized per device (tablet, 5.5-inch, other phones scaled on 4.7-inch, 3.5-inch).
//
// StepLineGraphView: the graph itself, drawn with cairo: seven slots of one column each after a
// left margin of half a column less than the panel's side inset, so that day i sits at
// inset + column x i; a value v sits at ceil(H - H v / (R + R/9)) (R the largest value, 1 when
// that is 0), the largest a tenth of the height below the top. White fill under a white line.

#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"
#include "ui/View.h"

namespace ui {
class Label;
class ScrollView;
}  // namespace ui
class StudyGoalProgressView;

class StepLineGraphView : public ui::View {
  public:
    static constexpr int kSlots = 7;
    static std::shared_ptr<StepLineGraphView> create(const gfx::Rect& frame);
    explicit StepLineGraphView(const gfx::Rect& frame) : ui::View(frame) {}
    std::string className() const override { return "StepLineGraphView"; }

    // One value a day, oldest first (at most seven are drawn); range: the y range R.
    void setValues(std::vector<double> values, double range, double inset, double column);
    const std::vector<double>& values() const { return values_; }
    double range() const { return range_; }
    // The point of day i in the graph's own coordinates.
    gfx::Point pointAt(std::size_t i) const;
    // The height of a value in a graph of height h and range r.
    static double heightOf(double value, double range, double height);

  private:
    void drawGraph(gfx::Canvas& canvas, const gfx::Rect& bounds) const;
    std::vector<double> values_;
    double range_ = 1;
    double inset_ = 0;
    double column_ = 0;
};

class StudyStepView : public ui::View {
  public:
    static std::shared_ptr<StudyStepView> create(const gfx::Rect& frame, const std::string& step,
                                                 const std::string& finish,
                                                 const std::string& total, const std::string& avg,
                                                 const base::Value& steps,
                                                 const base::Value& learningInfo);
    explicit StudyStepView(const gfx::Rect& frame) : ui::View(frame) {}
    std::string className() const override { return "StudyStepView"; }

    // New figures; the frame argument is not used (the view keeps its frame).
    void updateViewWithFrame(const gfx::Rect& frame, const std::string& step,
                             const std::string& finish, const std::string& total,
                             const std::string& avg, const base::Value& steps,
                             const base::Value& learningInfo);

    // The date labels of the days: "5月30日" for the first day and each first of a month, the day
    // alone otherwise; the first keeps its month only when no other label has one.
    static std::vector<std::string> getDatesArrayFromInfoArray(const base::Value& days);
    // The text form of one key of each day; empty text when missing.
    static std::vector<std::string> getValuesArrayByKey_fromInfoArray(const std::string& key,
                                                                      const base::Value& days);
    // "2分5秒", "59秒".
    static std::string listeningTimeText(std::int64_t seconds);
    // finish / total; 0 when total is 0.
    static double progressOf(const std::string& finish, const std::string& total);

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<StudyGoalProgressView>& goalView() const { return goalView_; }
    const std::shared_ptr<StepLineGraphView>& graph() const { return graph_; }
    const std::shared_ptr<ui::View>& graphFrame() const { return graphFrame_; }
    const std::shared_ptr<ui::View>& panel() const { return panel_; }
    const std::vector<std::shared_ptr<ui::View>>& dots() const { return dots_; }
    const std::vector<std::shared_ptr<ui::Label>>& dateLabels() const { return dateLabels_; }
    const std::shared_ptr<ui::Label>& tipLabel() const { return tipLabel_; }
    const std::vector<std::shared_ptr<ui::Label>>& figureLabels() const { return figureLabels_; }

  private:
    void createUI();
    void initLineGraphDatas(double inset, double column);
    void createEachAchievementView();

    std::string step_, finish_, total_, avg_;
    base::Value days_ = base::Value::array();
    base::Value learningInfo_;
    std::vector<std::string> stepValues_;
    std::vector<std::string> dateTexts_;

    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<StudyGoalProgressView> goalView_;
    std::shared_ptr<ui::View> panel_;
    std::shared_ptr<ui::View> topLine_, bottomLine_;
    std::shared_ptr<ui::Label> avgLabel_, avgCaption_;
    std::shared_ptr<ui::View> avgMarker_;
    std::shared_ptr<ui::View> graphFrame_;
    std::shared_ptr<StepLineGraphView> graph_;
    std::shared_ptr<ui::Label> tipLabel_;
    std::vector<std::shared_ptr<ui::View>> dots_;
    std::vector<std::shared_ptr<ui::View>> ticks_;
    std::vector<std::shared_ptr<ui::Label>> dateLabels_;
    std::vector<std::shared_ptr<ui::Label>> figureLabels_;
    bool dotsMade_ = false;
    bool dateLabelsMade_ = false;
};
