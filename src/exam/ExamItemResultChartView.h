#pragma once
// ExamItemResultChartView: how the current class answered one exam question. It reads the class's
// cached answers for the current course (TeacherGlobal's oneClassExamInfo, loaded from the stored
// results when missing) once, when it is made, and draws the right and wrong shares as a pie
// (with the students who have not answered) or as two bars. It can switch to one bar per option,
// and a tap hands the students' names per option to the show-table callback. The counts come from
// ClassExamAnswers, which also gives the page sorter its error rates without a view.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "gfx/Color.h"
#include "src/exam/StudentAnswerEntity.h"
#include "ui/View.h"

class ExamItemResultChartView : public ui::View {
  public:
    // Receives {"answerMemberList": five name lists, "rightAnswerIndex": option indexes}.
    using ShowResultTable = std::function<void(const base::Value& info)>;

    // The bar form.
    static std::shared_ptr<ExamItemResultChartView>
    create_questionId_answerArray_rightAnswerArray_titleColor(
        const gfx::Rect& frame, const std::string& questionId, const base::Value& answerArray,
        const base::Value& rightAnswerArray, const std::optional<gfx::Color>& titleColor);
    static std::shared_ptr<ExamItemResultChartView>
    create_questionId_answerArray_rightAnswerArray_titleColor_isPie(
        const gfx::Rect& frame, const std::string& questionId, const base::Value& answerArray,
        const base::Value& rightAnswerArray, const std::optional<gfx::Color>& titleColor,
        bool isPie);
    std::string className() const override { return "ExamItemResultChartView"; }

    // Wrong / (right + wrong) of the class's answers to the question; 0 when there are none.
    float getErrorRate() const;

    // Switches to one bar per option, labelled "a".."n", in the given colour (or the title
    // colour, grey when there is none). Nothing when no student answered.
    void showSelectItemResult();
    void showSelectItemResult(const gfx::Color& color);
    // Recolours the count labels and redraws the base lines of the right and wrong bars.
    void setTitleColor(const gfx::Color& color);
    void setShowResultTable(ShowResultTable block) { showResultTable_ = std::move(block); }
    // What a tap does: hands the table information to the callback when somebody answered.
    void showStudentList();
    // The table information a tap hands over (also when no callback is set).
    base::Value resultTableInfo() const;

    const std::string& questionId() const { return questionId_; }
    const base::Value& answerArray() const { return answerArray_; }
    const base::Value& rightAnswerArray() const { return rightAnswerArray_; }
    const std::optional<gfx::Color>& titleColor() const { return titleColor_; }
    bool isPie() const { return isPie_; }
    int rightNumber() const { return rightNumber_; }
    int wrongNumber() const { return wrongNumber_; }
    int unfinishedNumber() const { return unfinishedNumber_; }
    const std::vector<StudentAnswerEntity>& studentAnswerArray() const {
        return studentAnswerArray_;
    }
    const std::vector<int>& answerStatisticArray() const { return answerStatisticArray_; }
    const std::vector<std::string>& unfinishedList() const { return unfinishedList_; }
    // The pie (pie form with answers only) and its slices: right, not answered, wrong counts.
    const std::shared_ptr<ui::View>& pieChartLeft() const { return pieChartLeft_; }
    const std::vector<std::string>& slices() const { return slices_; }
    const std::vector<gfx::Color>& sliceColors() const { return sliceColors_; }
    // The per-option bars once showSelectItemResult has run.
    const std::vector<std::shared_ptr<ui::View>>& optionBars() const { return optionBars_; }

    static gfx::Color rightColor();
    static gfx::Color wrongColor();
    static gfx::Color unfinishedColor();

    // Public for make_shared only; use the factories.
    using ui::View::View;

  private:
    void parseCachedScoreInfo();
    void getUnfishedStudentList();
    void showRightWrongChart();
    void drawBaseLines();

    std::string questionId_;
    base::Value answerArray_;
    base::Value rightAnswerArray_;
    std::optional<gfx::Color> titleColor_;
    bool isPie_ = false;
    ShowResultTable showResultTable_;
    std::vector<StudentAnswerEntity> studentAnswerArray_;
    std::vector<int> answerStatisticArray_;
    int rightNumber_ = 0;
    int wrongNumber_ = 0;
    int unfinishedNumber_ = 0;
    std::vector<std::string> unfinishedList_;
    std::shared_ptr<ui::View> pieChartLeft_;
    std::vector<std::string> slices_;
    std::vector<gfx::Color> sliceColors_;
    // The two bars of the bar form (right, wrong) and their count labels.
    std::vector<std::shared_ptr<ui::View>> rightWrongBars_;
    std::vector<std::shared_ptr<ui::View>> countLabels_;
    std::vector<std::shared_ptr<ui::View>> optionBars_;
};
