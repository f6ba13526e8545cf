#include "src/exam/ExamItemResultChartView.h"

#include <algorithm>

#include "gfx/Font.h"
#include "src/Common/TeacherGlobal.h"
#include "ui/Label.h"

using base::Value;

namespace {

constexpr double kChartBarWidth = 26;
constexpr double kChartBarGap = 5;
constexpr double kChartHeight = 60;
const gfx::Color kChartRightColor = gfx::Color::fromRGB255(96, 179, 54);
const gfx::Color kChartWrongColor = gfx::Color::fromRGB255(252, 89, 55);

struct ChartCounts {
    int right = 0;
    int wrong = 0;
};

// The class's answer records for the question: only those with chosen options count; a score of
// 1 or more is right, below 0 wrong, 0 neither.
ChartCounts countAnswers(const std::string& questionId) {
    auto& global = TeacherGlobal::sharedInstance();
    if (!global.oneClassExamInfo().isArray() || global.oneClassExamInfo().empty())
        global.getExamResult();
    ChartCounts counts;
    for (const Value& answer : global.oneClassExamInfo().items()) {
        const Value question = answer.get("question");
        const std::string id = question.isNilOrNull() ? std::string() : question.stringValue();
        if (id != questionId) continue;
        const Value options = answer.get("options");
        if (!options.isArray() || options.empty()) continue;
        const std::int64_t score = answer.get("score").longLongValue();
        if (score >= 1)
            ++counts.right;
        else if (score < 0)
            ++counts.wrong;
    }
    return counts;
}

float rateOf(const ChartCounts& counts) {
    const int total = counts.right + counts.wrong;
    return total == 0 ? 0.0f : static_cast<float>(counts.wrong) / static_cast<float>(total);
}

}  // namespace

std::shared_ptr<ExamItemResultChartView>
ExamItemResultChartView::create_questionId_answerArray_rightAnswerArray_titleColor(
    const gfx::Rect& frame, const std::string& questionId, const base::Value& answerArray,
    const base::Value& rightAnswerArray, const gfx::Color& titleColor) {
    auto chart = ui::View::make<ExamItemResultChartView>(frame);
    chart->questionId_ = questionId;
    chart->answerArray_ = answerArray;
    chart->rightAnswerArray_ = rightAnswerArray;
    chart->titleColor_ = titleColor;
    chart->parseCachedScoreInfo();
    chart->showRightWrongChart();
    return chart;
}

float ExamItemResultChartView::errorRateOfQuestion(const std::string& questionId) {
    return rateOf(countAnswers(questionId));
}

float ExamItemResultChartView::getErrorRate() const {
    return rateOf({rightNumber_, wrongNumber_});
}

void ExamItemResultChartView::parseCachedScoreInfo() {
    const ChartCounts counts = countAnswers(questionId_);
    rightNumber_ = counts.right;
    wrongNumber_ = counts.wrong;
}

void ExamItemResultChartView::showRightWrongChart() {
    if (rightNumber_ + wrongNumber_ == 0) return;
    const double width = frame().size.width;
    setFrame({0, 0, width, kChartHeight});
    const double tallest = std::max(rightNumber_, wrongNumber_);
    const double wrongX = width - 13 - kChartBarWidth / 2;
    const double rightX = wrongX - kChartBarGap - kChartBarWidth;
    const struct {
        int count;
        double x;
        gfx::Color color;
    } bars[] = {{rightNumber_, rightX, kChartRightColor}, {wrongNumber_, wrongX, kChartWrongColor}};
    for (const auto& bar : bars) {
        const double height = kChartHeight * bar.count / tallest;
        auto view = ui::View::create({bar.x, kChartHeight - height, kChartBarWidth, height});
        view->setBackgroundColor(bar.color);
        addSubview(view);
        auto line = ui::View::create({bar.x, kChartHeight, kChartBarWidth, 1});
        line->setBackgroundColor(gfx::Color::white());
        line->setTag(1000);
        addSubview(line);
        if (bar.count > 0) {
            auto label = ui::Label::create(
                {bar.x - 10, kChartHeight - height - 24, kChartBarWidth + 20, 22});
            label->setText(std::to_string(bar.count));
            label->setFont(gfx::Font::systemFont(20));
            label->setTextColor(titleColor_);
            label->setTextAlignment(gfx::TextAlignment::Center);
            addSubview(label);
        }
    }
}
