// The study steps panel: date labels, listening times, the graph's heights and points and the
// dots, ticks, dates and tip that follow them, on a tablet and a 4.7-inch phone, with missing and
// zero figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "base/Json.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentUser.h"
#include "src/account/UserPreference.h"
#include "src/stats/StudyGoalProgressView.h"
#include "src/stats/StudyStepView.h"
#include "src/tracking/GoalTextSource.h"
#include "testing/ScreenshotPath.h"
#include "testing/TestWorld.h"
#include "testing/UIDriver.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/Window.h"

using base::Value;

namespace {

// Parses a literal for the tests. EXPECT is used because gtest's ASSERT macros need a void
// function, so a malformed text is reported and whatever value the parser left is still returned.
Value stepJson(const char* text) {
    auto result = base::Json::parse(text);
    EXPECT_TRUE(result.ok()) << text;
    return result.value;
}

// The month is written on a first day of a month. When the list has none, the first usable date
// carries it instead, so 05-28 to 05-30 begins with "5月28日" while 05-30 to 06-01 begins with a
// plain "30". Entries with no day or no date at all give no label, which makes the result shorter
// than the input.
TEST(StudyStepFiguresTest, DateLabelsMarkOnlyTheFirstDaysOfMonths) {
    struct Case {
        const char* days;
        std::vector<std::string> labels;
    };
    // Expected labels are listed in input order. The third row puts an incomplete date first, so
    // the month must move on to the next usable entry.
    const Case cases[] = {
        {R"([{"date":"2016-05-30"},{"date":"2016-05-31"},{"date":"2016-06-01"}])",
         {"30", "31", "6月1日"}},
        {R"([{"date":"2016-05-28"},{"date":"2016-05-29"},{"date":"2016-05-30"}])",
         {"5月28日", "29", "30"}},
        {R"([{"date":"2016-06"},{"date":"2016-06-02"},{}])", {"6月2日"}},
        {R"([])", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StudyStepView::getDatesArrayFromInfoArray(stepJson(c.days)), c.labels) << c.days;
}

// Pins the pure figure functions without building a view. A zero or empty goal gives progress 0
// instead of a division by zero, and the percentage is not capped at 100.
TEST(StudyStepFiguresTest, ListeningTimesProgressAndGraphHeights) {
    EXPECT_EQ(StudyStepView::listeningTimeText(125), "2分5秒");
    EXPECT_EQ(StudyStepView::listeningTimeText(59), "59秒");
    EXPECT_EQ(StudyStepView::listeningTimeText(60), "1分0秒");
    EXPECT_EQ(StudyStepView::listeningTimeText(0), "0秒");
    EXPECT_DOUBLE_EQ(StudyStepView::progressOf("30", "120"), 0.25);
    EXPECT_DOUBLE_EQ(StudyStepView::progressOf("30", "0"), 0);
    EXPECT_DOUBLE_EQ(StudyStepView::progressOf("30", ""), 0);
    EXPECT_EQ(StudyGoalProgressView::percentText(0.425), "42.50%");
    EXPECT_EQ(StudyGoalProgressView::percentText(1.5), "150.00%");
    // The largest value a tenth of the height below the top; a range of 0 counts as 1.
    EXPECT_EQ(StepLineGraphView::heightOf(90, 90, 100), 10);
    EXPECT_EQ(StepLineGraphView::heightOf(0, 90, 100), 100);
    // Heights are measured downwards from the top: the value's share of the range takes up nine
    // tenths of the height, and the rest is rounded up. Here 285 - 0.9 * 285 * 45 / 90 = 156.75.
    EXPECT_EQ(StepLineGraphView::heightOf(45, 90, 285), 157);  // ceil(156.75)
    EXPECT_EQ(StepLineGraphView::heightOf(0, 0, 130), 130);
}

class StudyStepViewTest : public TestWorld {
  protected:
    // Builds the panel in a fresh window for one device and lets the driver run before returning
    // it. A null learning text becomes an empty Value. The device has to be selected first,
    // because the screen size is read from a default window created after it.
    std::shared_ptr<StudyStepView> show(const char* device, const char* days,
                                        const char* learning) {
        EXPECT_TRUE(ui::DeviceProfile::select(device));
        // Student screens stand upright.
        const gfx::Rect screen = ui::Window::create()->bounds();
        window_ = ui::Window::create({0, 0, std::min(screen.width(), screen.height()),
                                      std::max(screen.width(), screen.height())});
        window_->makeKeyAndVisible();
        // The result view's dark backdrop, which the white panel is drawn for.
        auto backdrop = ui::View::create(window_->bounds());
        backdrop->setBackgroundColor(gfx::Color::fromRGB255(38, 84, 124));
        window_->addSubview(backdrop);
        // The first figure, 12, appears in the title only when there are no days. The next two,
        // 130 and 600, are the progress and its goal, which the goal bar shows as a percentage.
        auto view = StudyStepView::create(window_->bounds(), "12", "130", "600", "35",
                                          stepJson(days), learning ? stepJson(learning) : Value());
        backdrop->addSubview(view);
        driver_.runFor(2);
        return view;
    }
    // Kept as a member so that the window outlives show() and label positions can be converted to
    // it. Each call to show() replaces it.
    std::shared_ptr<ui::Window> window_;
    ui::testing::UIDriver driver_;
};

// Mixes a numeric step, a step given as a string and a day with no step. The string "75" is also
// the largest, so the graph's range depends on its being read as a number.
constexpr const char* kWeek =
    R"([{"date":"2016-05-28","step":40},{"date":"2016-05-29","step":"75"},{"date":"2016-05-30"},
        {"date":"2016-05-31","step":20},{"date":"2016-06-01","step":58}])";
constexpr const char* kLesson =
    R"({"wordCount":24,"listeningDuration":125,"readWordCount":310,"recordScore":88})";

// The goal names of the settings, as the app installs them.
class GoalNames final : public GoalTextSource {
  public:
    // Only id "3" has a name. An empty id compares unequal to it and so also yields nullopt.
    std::optional<std::string> goalText(const std::optional<std::string>& id) override {
        if (id == "3") return std::string("考上重点高中");
        return std::nullopt;
    }
};

TEST_F(StudyStepViewTest, TheGraphsPointsCarryTheDotsTicksDatesAndTip) {
    // The goal source and the student are set before show(), so the goal's name can be found when
    // the panel is built.
    GoalTextSource::install(std::make_shared<GoalNames>());
    auto student = StudentUser::create();
    student->setPreference(std::make_shared<UserPreference>());
    student->preference()->setTarget(std::string("3"));
    CurrentStudent::setCurrentUser(student);
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        auto view = show(device, kWeek, kLesson);
        auto graph = view->graph();
        ASSERT_TRUE(graph);
        EXPECT_EQ(graph->range(), 75);
        // A day without "step" counts as 0.
        EXPECT_EQ(graph->values(), (std::vector<double>{40, 75, 0, 20, 58}));
        const double width = view->bounds().width();
        const double inset = view->graphFrame()->frame().x();
        // The space between the two insets is split into six columns, and five points span four of
        // them. With a width of 640 and an inset of 20, a column is 100, the graph 400 wide and
        // the points lie at x = 20 to 420.
        const double column = (width - 2 * inset) / 6;
        EXPECT_DOUBLE_EQ(view->graphFrame()->frame().width(), column * 4);
        ASSERT_EQ(view->dots().size(), 5u);
        for (std::size_t i = 0; i < 5; ++i) {
            // The point's x already includes the inset, but its y counts from the top of the
            // graph's frame, so that frame's y is taken off the dot's centre before comparing.
            const gfx::Point p = graph->pointAt(i);
            EXPECT_DOUBLE_EQ(p.x, inset + column * static_cast<double>(i)) << i;
            EXPECT_DOUBLE_EQ(view->dots()[i]->center().y - view->graphFrame()->frame().y(), p.y);
        }
        // The largest day sits a tenth of the graph's height below its top.
        EXPECT_EQ(graph->pointAt(1).y, std::ceil(graph->bounds().height() / 10));
        std::vector<std::string> dates;
        for (const auto& l : view->dateLabels()) dates.push_back(l->text());
        EXPECT_EQ(dates, (std::vector<std::string>{"28", "29", "30", "31", "6月1日"}));
        // The tip and the title both show the last day's 58 steps, not the 12 passed to the view.
        EXPECT_EQ(view->tipLabel()->text(), "58");
        EXPECT_EQ(view->titleLabel()->attributedText().string(), "今日前进了58步");
        // The large number is not cut by the title's row.
        EXPECT_GE(view->titleLabel()->frame().height(),
                  view->titleLabel()->sizeThatFits({view->bounds().width(), 10000}).height);
        std::vector<std::string> figures;
        for (const auto& l : view->figureLabels()) figures.push_back(l->attributedText().string());
        EXPECT_EQ(figures, (std::vector<std::string>{"24", "2分5秒", "310", "88"}));
        // 130 of 600 steps is 0.21666..., rounded to two decimals of a percent.
        EXPECT_EQ(view->goalView()->percentLabel()->text(), "21.67%");
        // The goal bar names the student's own goal.
        EXPECT_EQ(view->goalView()->goalLabel()->text(), "考上重点高中");
        // Label frames are relative to their parents, so they are converted to the window before
        // checking that none runs off the bottom edge, which matters most on the phone.
        for (const auto& l : view->figureLabels())
            EXPECT_LE(l->convertRect_toView(l->bounds(), window_.get()).maxY(),
                      window_->bounds().height());
        ASSERT_TRUE(driver_.screenshot(
            ui::testing::screenshotPath(std::string("study_steps_") + device + ".png")));
    }
}

TEST_F(StudyStepViewTest, AnUpdateKeepsTheDotsAndRenewsTheDates) {
    auto view = show("tablet", kWeek, kLesson);
    // A copy taken before the update, so the comparison shows that the same five dots remain even
    // though the new list has only two days.
    const auto dots = view->dots();
    view->updateViewWithFrame(
        {}, "3", "0", "0", "0",
        stepJson(R"([{"date":"2016-07-01","step":3},{"date":"2016-07-02","step":9}])"), Value());
    driver_.runFor(2);
    EXPECT_EQ(view->dots(), dots);
    EXPECT_EQ(view->dateLabels()[0]->text(), "7月1日");
    EXPECT_EQ(view->dateLabels()[1]->text(), "2");
    EXPECT_EQ(view->goalView()->percentLabel()->text(), "0.00%");  // a goal of 0 steps
    // Missing learning figures read 0.
    for (const auto& l : view->figureLabels()) EXPECT_EQ(l->attributedText().string(), "0");
}

// An empty list leaves the graph, its frame, the tip and the dots uncreated, so callers must
// expect null from those accessors. The title then falls back to the first figure, 12, with the
// wording for this lesson instead of today.
TEST_F(StudyStepViewTest, WithoutDaysThereIsNoGraphAndTheTitleCountsTheLesson) {
    auto view = show("phone-4.7", "[]", R"({"wordCount":5})");
    EXPECT_FALSE(view->graph());
    EXPECT_FALSE(view->graphFrame());
    EXPECT_FALSE(view->tipLabel());
    EXPECT_TRUE(view->dots().empty());
    EXPECT_EQ(view->titleLabel()->attributedText().string(), "本次前进了12步");
    // Learning information without all four figures shows "0" in each.
    for (const auto& l : view->figureLabels()) EXPECT_EQ(l->attributedText().string(), "0");
}

}  // namespace
