/*
 * Turns the cached class answers to one question into counts, then into views. The factory stores
 * the arguments, parses the answers, draws the right and wrong chart and adds the tap, in that
 * order, because drawing reads the counts that parsing leaves behind. Those counts and the student
 * list are a snapshot: later calls only restyle the chart, switch it to option bars or build the
 * name table from them. answerStatisticArray_ runs parallel to answerArray_, so an index into one
 * is valid in the other.
 */
#include "src/exam/ExamItemResultChartView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gfx/Canvas.h"
#include "gfx/Font.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/exam/data/ClassExamAnswers.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"

using base::Value;
using namespace ClassExamAnswers;

namespace {

constexpr double kChartBarWidth = 26;
constexpr double kChartBarGap = 5;
// Serves both as the height the bar form gives its frame and as the height of the larger bar, so
// the larger count fills the chart from top to bottom.
constexpr double kChartHeight = 60;
// Marks the base lines so that drawBaseLines can find and replace them. Another subview of the
// chart with this tag would be removed along with them.
constexpr int kBaseLineTag = 1000;
// The per-option bars are labelled with these letters; options past them stay unlabelled.
constexpr const char* kOptionLetters[] = {"a", "b", "c", "d", "e", "f", "g",
                                          "h", "i", "j", "k", "l", "m", "n"};
// The number of options that get a name list in resultTableInfo. The list of students who have not
// answered follows directly after, at index 4, so changing this number moves that list for the
// receiver of the table.
constexpr std::size_t kListedOptions = 4;

// The pie of right, not-answered and wrong counts, drawn from the start angle round clockwise.
class PieChartView : public ui::View {
  public:
    using ui::View::View;
    std::string className() const override { return "PieChartView"; }
    // The two lists are matched by index, and the colours start again from the first when there
    // are more values than colours.
    void setSlices(std::vector<double> values, std::vector<gfx::Color> colors) {
        values_ = std::move(values);
        colors_ = std::move(colors);
        setNeedsDisplay();
    }
    // Gives each positive value its share of the full circle; negative ones count as zero. Counts
    // of 3, 0 and 1 give sweeps of 3π/2, none and π/2. The early return keeps the division by the
    // total and the modulo by the number of colours away from zero. A skipped slice still uses up
    // its index, so in the example the last slice keeps the third colour.
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override {
        ui::View::draw(canvas, rect);
        double total = 0;
        for (double v : values_) total += std::max(0.0, v);
        if (total <= 0 || colors_.empty()) return;
        const gfx::Rect b = bounds();
        const gfx::Point centre{b.midX(), b.midY()};
        const double radius = std::min(b.width(), b.height()) / 2;
        double angle = std::numbers::pi / 2;
        for (std::size_t i = 0; i < values_.size(); ++i) {
            const double sweep = 2 * std::numbers::pi * std::max(0.0, values_[i]) / total;
            if (sweep <= 0) continue;
            // Drawn as a polygon fan so the direction does not depend on the arc convention.
            canvas.beginPath();
            canvas.moveTo(centre);
            // About 24 segments per radian, so a quarter circle gets 37. The minimum of two keeps
            // a very thin slice a closed shape with an area.
            const int steps = std::max(2, static_cast<int>(sweep * 24));
            for (int s = 0; s <= steps; ++s) {
                const double a = angle + sweep * s / steps;
                canvas.lineTo({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
            }
            canvas.closePath();
            canvas.setFillColor(colors_[i % colors_.size()]);
            canvas.fillPath();
            angle += sweep;
        }
    }

  private:
    std::vector<double> values_;
    std::vector<gfx::Color> colors_;
};

// Compares by value, not identity. A nil or otherwise non-array list contains nothing, so callers
// need no type check of their own.
bool contains(const Value& list, const Value& item) {
    if (!list.isArray()) return false;
    for (const Value& v : list.items())
        if (v == item) return true;
    return false;
}

}  // namespace

// False for a student whose stored options are not an array, because contains rejects such a list.
bool StudentAnswerEntity::chose(const base::Value& option) const {
    return contains(answers, option);
}

gfx::Color ExamItemResultChartView::rightColor() {
    return gfx::Color::fromRGB255(96, 179, 54);
}
gfx::Color ExamItemResultChartView::wrongColor() {
    return gfx::Color::fromRGB255(252, 89, 55);
}
gfx::Color ExamItemResultChartView::unfinishedColor() {
    return gfx::Color::fromRGB255(46, 198, 255);
}

std::shared_ptr<ExamItemResultChartView>
ExamItemResultChartView::create_questionId_answerArray_rightAnswerArray_titleColor(
    const gfx::Rect& frame, const std::string& questionId, const base::Value& answerArray,
    const base::Value& rightAnswerArray, const std::optional<gfx::Color>& titleColor) {
    return create_questionId_answerArray_rightAnswerArray_titleColor_isPie(
        frame, questionId, answerArray, rightAnswerArray, titleColor, false);
}

std::shared_ptr<ExamItemResultChartView>
ExamItemResultChartView::create_questionId_answerArray_rightAnswerArray_titleColor_isPie(
    const gfx::Rect& frame, const std::string& questionId, const base::Value& answerArray,
    const base::Value& rightAnswerArray, const std::optional<gfx::Color>& titleColor, bool isPie) {
    auto chart = ui::View::make<ExamItemResultChartView>(frame);
    chart->questionId_ = questionId;
    // Anything other than an array becomes an empty one, so the later loops over options and right
    // answers simply find no items.
    chart->answerArray_ = answerArray.isArray() ? answerArray : Value::array();
    chart->rightAnswerArray_ = rightAnswerArray.isArray() ? rightAnswerArray : Value::array();
    chart->titleColor_ = titleColor;
    chart->isPie_ = isPie;
    chart->parseCachedScoreInfo();
    chart->showRightWrongChart();
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget_action(chart, &ExamItemResultChartView::showStudentList);
    chart->addGestureRecognizer(tap);
    return chart;
}

// Works on the counts taken when the chart was made, so answers cached afterwards do not change
// the rate of an existing chart.
float ExamItemResultChartView::getErrorRate() const {
    return rateOf({rightNumber_, wrongNumber_});
}

// Keeps the records of this question that carry options; a record without them adds neither a
// student nor a count. Then it counts, per option, the students who chose it: with options A and B
// and students answering A and A+B, the result is 2 and 1. Both vectors are appended to without
// being cleared, so it must run just once per chart, as the factory does.
void ExamItemResultChartView::parseCachedScoreInfo() {
    ClassExamAnswers::Counts counts;
    for (const Value& record : classAnswers().items()) {
        if (questionOf(record) != questionId_) continue;
        StudentAnswerEntity entity;
        const Value name = record.get("name");
        entity.name = name.isNilOrNull() ? std::string() : name.stringValue();
        entity.answers = record.get("options");
        if (!hasOptions(record)) continue;
        studentAnswerArray_.push_back(std::move(entity));
        countScore(record, counts);
    }
    rightNumber_ = counts.right;
    wrongNumber_ = counts.wrong;
    for (const Value& option : answerArray_.items()) {
        int chosen = 0;
        for (const auto& entity : studentAnswerArray_) chosen += entity.chose(option) ? 1 : 0;
        answerStatisticArray_.push_back(chosen);
    }
}

// Compares the class members with the students who answered, by real name, so parseCachedScoreInfo
// must have run first. A member without a real name counts as not answered and is listed by
// username, or by an empty name if that is missing too. Equal names are listed once, which makes
// unfinishedNumber_ the number of distinct names.
void ExamItemResultChartView::getUnfishedStudentList() {
    unfinishedList_.clear();
    const Value members = TeacherCourseInfoPersistenceManager::getCachedStudentListByClassId(
        TeacherGlobal::sharedInstance().currentClassId());
    for (const Value& member : members.items()) {
        const Value realname = member.get("realname");
        const bool hasRealname = !realname.isNilOrNull();
        const std::string real = hasRealname ? realname.stringValue() : std::string();
        const bool answered =
            hasRealname &&
            std::any_of(studentAnswerArray_.begin(), studentAnswerArray_.end(),
                        [&](const StudentAnswerEntity& e) { return e.name == real; });
        if (answered) continue;
        const Value username = member.get("username");
        const std::string shown =
            hasRealname ? real : (username.isNilOrNull() ? std::string() : username.stringValue());
        if (std::find(unfinishedList_.begin(), unfinishedList_.end(), shown) ==
            unfinishedList_.end())
            unfinishedList_.push_back(shown);
    }
    unfinishedNumber_ = static_cast<int>(unfinishedList_.size());
}

// Draws nothing when there are no right or wrong counts, which also means the tallest bar below is
// at least 1 and can be divided by. Only the pie branch collects the students who have not
// answered; in the bar form that list stays empty.
void ExamItemResultChartView::showRightWrongChart() {
    if (rightNumber_ + wrongNumber_ == 0) return;
    if (isPie_) {
        getUnfishedStudentList();
        const double side = frame().size.height;
        const double below = DeviceTools::isPad() ? 0 : 10;
        // A square as high as the frame, centred across it. In a frame of 300 by 100 the pie
        // starts at x 100, and off the pad it sits 10 points lower, reaching past the bottom edge
        // by that much.
        auto pie = ui::View::make<PieChartView>(gfx::Rect{
            (frame().size.width - side) / 2, frame().size.height - side + below, side, side});
        // The tap recognizer belongs to the chart, so the pie takes no touches for itself.
        pie->setUserInteractionEnabled(false);
        slices_ = {std::to_string(rightNumber_), std::to_string(unfinishedNumber_),
                   std::to_string(wrongNumber_)};
        sliceColors_ = {rightColor(), unfinishedColor(), wrongColor()};
        pie->setSlices({double(rightNumber_), double(unfinishedNumber_), double(wrongNumber_)},
                       sliceColors_);
        pieChartLeft_ = pie;
        addSubview(pie);
        return;
    }
    const double width = frame().size.width;
    // Only the width of the frame given to the factory survives in the bar form: the origin
    // returns to 0,0 and the height becomes 60. A caller has to position the chart after creating
    // it.
    setFrame({0, 0, width, kChartHeight});
    const double tallest = std::max(rightNumber_, wrongNumber_);
    // Places the wrong bar flush with the right edge and the right-answer bar to its left. With a
    // width of 200 the wrong bar spans 174 to 200 and the other 143 to 169.
    const double wrongX = width - 13 - kChartBarWidth / 2;
    const double rightX = wrongX - kChartBarGap - kChartBarWidth;
    const struct {
        int count;
        double x;
        gfx::Color color;
    } bars[] = {{rightNumber_, rightX, rightColor()}, {wrongNumber_, wrongX, wrongColor()}};
    const gfx::Color labelColor = titleColor_.value_or(gfx::Color::white());
    for (const auto& bar : bars) {
        // Heights are relative to the larger count: 3 right and 1 wrong give 60 and 20. The y
        // origin is the chart height less the bar height, so both bars stand on the same bottom
        // line.
        const double height = kChartHeight * bar.count / tallest;
        auto view = ui::View::create({bar.x, kChartHeight - height, kChartBarWidth, height});
        view->setBackgroundColor(bar.color);
        addSubview(view);
        rightWrongBars_.push_back(view);
        if (bar.count > 0) {
            // The label is 10 points wider than the bar on both sides and centred, leaving room
            // for longer numbers. Above the tallest bar it starts at y -24, outside the chart's
            // own bounds, so that space has to stay free.
            auto label = ui::Label::create(
                {bar.x - 10, kChartHeight - height - 24, kChartBarWidth + 20, 22});
            label->setText(std::to_string(bar.count));
            label->setFont(gfx::Font::systemFont(20));
            label->setTextColor(labelColor);
            label->setTextAlignment(gfx::TextAlignment::Center);
            addSubview(label);
            countLabels_.push_back(label);
        }
    }
    drawBaseLines();
}

// Walks a copy of the subviews because removing a view changes the chart's own list during the
// loop. Positions come from the stored bars, so the bars must exist first; in the pie form there
// are none and no line is added.
void ExamItemResultChartView::drawBaseLines() {
    // One line under each bar, replaced when drawn again (the colour may have changed).
    for (const auto& sub : std::vector<std::shared_ptr<ui::View>>(subviews()))
        if (sub->tag() == kBaseLineTag) sub->removeFromSuperview();
    for (const auto& bar : rightWrongBars_) {
        auto line =
            ui::View::create({bar->frame().origin.x, kChartHeight, bar->frame().size.width, 1});
        line->setBackgroundColor(gfx::Color::white());
        line->setTag(kBaseLineTag);
        addSubview(line);
    }
}

// The colour is also stored, so a later showSelectItemResult without an argument uses it. Option
// bars already on screen keep the colour they were drawn with.
void ExamItemResultChartView::setTitleColor(const gfx::Color& color) {
    titleColor_ = color;
    for (const auto& label : countLabels_)
        if (auto l = std::dynamic_pointer_cast<ui::Label>(label)) l->setTextColor(color);
    if (!rightWrongBars_.empty()) drawBaseLines();
}

void ExamItemResultChartView::showSelectItemResult() {
    showSelectItemResult(titleColor_.value_or(gfx::Color::fromRGB255(179, 179, 179)));
}

// Hides the other subviews by alpha instead of removing them, then rebuilds the option views from
// scratch, so it can be called again with another colour without stacking bars. optionBars_ holds
// the bar, its base line and, where there is one, its letter, so its size is not the number of
// options.
void ExamItemResultChartView::showSelectItemResult(const gfx::Color& color) {
    if (studentAnswerArray_.empty()) return;
    if (pieChartLeft_) pieChartLeft_->setAlpha(0);
    for (const auto& sub : subviews())
        if (std::find(optionBars_.begin(), optionBars_.end(), sub) == optionBars_.end())
            sub->setAlpha(0);
    for (const auto& bar : optionBars_) bar->removeFromSuperview();
    optionBars_.clear();
    const bool pad = DeviceTools::isPad();
    const double barWidth = pad ? 14 : 7.686;
    const double fullHeight = pad ? 40 : 25;
    const double offBottom = pad ? 20 : 10;
    const double fontSize = pad ? 14 : 7.686;
    // The most chosen option sets the scale: on the pad, counts of 4, 1 and 0 give heights of 40,
    // 10 and 0. When nobody chose a listed option the largest count is 0, and the heights are set
    // to 0 without dividing. Such an option still gets its base line and letter.
    const int largest =
        answerStatisticArray_.empty()
            ? 0
            : *std::max_element(answerStatisticArray_.begin(), answerStatisticArray_.end());
    const double bottom = bounds().height() - offBottom;
    for (std::size_t i = 0; i < answerStatisticArray_.size(); ++i) {
        const double height =
            largest == 0 ? 0 : fullHeight * answerStatisticArray_[i] / double(largest);
        const double x = i * (barWidth + 1.5);
        const bool right = contains(rightAnswerArray_, answerArray_.at(i));
        auto bar = ui::View::create({x, bottom - height, barWidth, height});
        bar->setBackgroundColor(right ? rightColor() : wrongColor());
        addSubview(bar);
        optionBars_.push_back(bar);
        auto line = ui::View::create({x, bottom, barWidth, 1});
        line->setBackgroundColor(color);
        addSubview(line);
        optionBars_.push_back(line);
        // Past the fourteenth option there is no letter: the bar stands unlabelled.
        if (i >= std::size(kOptionLetters)) continue;
        auto letter = ui::Label::create({x - 4, bottom + 1, barWidth + 8, fontSize + 4});
        letter->setText(kOptionLetters[i]);
        letter->setFont(gfx::Font::systemFont(fontSize));
        letter->setTextColor(color);
        letter->setTextAlignment(gfx::TextAlignment::Center);
        addSubview(letter);
        optionBars_.push_back(letter);
    }
}

// Builds five lists whatever the number of options: one each for the first four, then the students
// who have not answered. With two options, lists 2 and 3 are empty and list 4 still holds the
// unfinished names. A student who chose several options appears in several lists. The right
// indexes cover the whole option array, so they can point past the four listed options.
base::Value ExamItemResultChartView::resultTableInfo() const {
    Value memberList = Value::array();
    for (std::size_t i = 0; i < kListedOptions; ++i) {
        Value names = Value::array();
        if (i < answerArray_.count()) {
            const Value option = answerArray_.at(i);
            for (const auto& entity : studentAnswerArray_)
                if (entity.chose(option)) names.append(entity.name);
        }
        memberList.append(names);
    }
    Value unfinished = Value::array();
    for (const auto& name : unfinishedList_) unfinished.append(name);
    memberList.append(unfinished);
    Value rightIndex = Value::array();
    for (std::size_t i = 0; i < answerArray_.count(); ++i)
        if (contains(rightAnswerArray_, answerArray_.at(i)))
            rightIndex.append(static_cast<std::int64_t>(i));
    return Value::dictionary({{"answerMemberList", memberList}, {"rightAnswerIndex", rightIndex}});
}

// The callback is looked up and the table built at the moment of the tap, so the callback may be
// set at any time after the chart is made.
void ExamItemResultChartView::showStudentList() {
    if (studentAnswerArray_.empty() || !showResultTable_) return;
    showResultTable_(resultTableInfo());
}
