#pragma once
// ExamItemResultChartView: how the current class answered one exam question, as two bars (right
// and wrong) with their counts. It reads the class's cached answers for the current course
// (TeacherGlobal's oneClassExamInfo, loaded from the stored results when missing) once, when it is
// made. The page sorter only needs its error rate, which errorRateOfQuestion gives without a view.

#include <memory>
#include <string>

#include "base/Value.h"
#include "gfx/Color.h"
#include "ui/View.h"

class ExamItemResultChartView : public ui::View {
  public:
    static std::shared_ptr<ExamItemResultChartView>
    create_questionId_answerArray_rightAnswerArray_titleColor(const gfx::Rect& frame,
                                                              const std::string& questionId,
                                                              const base::Value& answerArray,
                                                              const base::Value& rightAnswerArray,
                                                              const gfx::Color& titleColor);
    std::string className() const override { return "ExamItemResultChartView"; }

    // Wrong / (right + wrong) of the class's answers to the question; 0 when there are none.
    float getErrorRate() const;
    static float errorRateOfQuestion(const std::string& questionId);
    int rightNumber() const { return rightNumber_; }
    int wrongNumber() const { return wrongNumber_; }

    // Public for make_shared only; use the factory.
    using ui::View::View;

  private:
    void parseCachedScoreInfo();
    void showRightWrongChart();

    std::string questionId_;
    base::Value answerArray_;
    base::Value rightAnswerArray_;
    gfx::Color titleColor_;
    int rightNumber_ = 0;
    int wrongNumber_ = 0;
};
