// A lesson report's score bar against the lesson's best speaking score: an absent, zero or
// unreadable maximum draws no bar rather than dividing by it. The report's rows as they look.
#include <gtest/gtest.h>

#include "base/Json.h"
#include "base/Value.h"
#include "gfx/Color.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/stats/ClassStatisticsDisplayView.h"
#include "src/stats/ClassStatisticsManager.h"
#include "src/stats/CourseCoverScoreCell.h"
#include "src/stats/LearningCountManager.h"
#include "testing/ScreenshotPath.h"
#include "testing/TestWorld.h"
#include "testing/UIDriver.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace {

class ScoreBarTest : public TestWorld {};

TEST_F(ScoreBarTest, TheBarIsTheScoreOverTheBestScoreOfTheLesson) {
    ASSERT_TRUE(ui::DeviceProfile::select("tablet"));
    struct Case {
        const char* maximum;
        double width;
    };
    const Case cases[] = {{"80", 300}, {"", 0}, {"0", 0}, {"best", 0}, {"-5", 0}, {"40", 600}};
    for (const auto& c : cases) {
        auto cell = CourseCoverScoreCell::create();
        cell->setRecordMaxScore(c.maximum);
        cell->fillSubViewsWith_imageName_width(
            base::Value::dictionary({{"real_name", "王小明"}, {"score", 40}, {"standard", 1}}),
            "statistics_orange", 600);
        EXPECT_DOUBLE_EQ(cell->scoreBackView()->frame().width(), c.width) << c.maximum;
    }
}

// The per-lesson report on both devices: taught sentences wrap in rows as high as they need, and
// the scores are written large enough to read beside the bar.
TEST_F(ScoreBarTest, TheReportWrapsTaughtSentencesAndWritesScoresLarge) {
    const std::string longSentence =
        "Excuse me, could you tell me how to get to the nearest post office from the school "
        "gate, please? It is next to the bank on Green Street.";
    const base::Value taught = base::Value::array(
        {base::Value::dictionary({{"word", "apple"}, {"phrase", "an apple a day"}}),
         base::Value::dictionary({{"word", "post office"}, {"phrase", longSentence}})});
    const base::Value report = base::Value::dictionary(
        {{"type", base::Value::array({"单词闯关"})},
         {"单词闯关",
          base::Value::array(
              {base::Value::dictionary({{"user_id", 1}, {"user_name", "王小明"}, {"score", 92}}),
               base::Value::dictionary({{"user_id", 2}, {"user_name", "李丽"}, {"score", 8}})})}});
    struct Case {
        const char* device;
        double scoreFont;
    };
    for (const Case& c : {Case{"tablet", 21}, Case{"phone-4.7", 14}}) {
        SCOPED_TRACE(c.device);
        // The teacher's course screen is held sideways.
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        ui::DeviceProfile::current().setOrientation(ui::DeviceOrientation::LandscapeLeft);
        auto window = ui::Window::create(DeviceTools::getDeviceViewHorizontalFrame());
        window->makeKeyAndVisible();
        window->setBackgroundColor(gfx::Color::white());  // the cover's page under the report
        ui::testing::UIDriver driver(window);
        const gfx::Rect landscape = window->bounds();
        auto view = ClassStatisticsDisplayView::
            initWithFrame_learningArray_wordRecordType_studentDictionary_currentClass_currentType_displayType_learnedStudents(
                landscape, taught, std::string("本课词句"), report, std::string("301"),
                std::nullopt, 0, base::Value());
        window->addSubview(view);
        driver.runFor(0.3);
        auto row = std::dynamic_pointer_cast<CourseCoverScoreCell>(
            view->scoreTableView()->cellForRowAtIndexPath({0, 0}));
        ASSERT_TRUE(row);
        EXPECT_DOUBLE_EQ(row->scoreLabel()->font().pointSize(), c.scoreFont);
        // The number is not cut by the bar: it lies over it, as tall as its line.
        EXPECT_NE(row->scoreLabel()->superview(), row->scoreBackView());
        EXPECT_GE(row->scoreLabel()->frame().height(),
                  row->scoreLabel()->sizeThatFits({100, 100}).height);
        ASSERT_TRUE(driver.screenshot(
            ui::testing::screenshotPath(std::string("class_report_scores_") + c.device + ".png")));

        ASSERT_EQ(view->typeArray().size(), 2u);
        view->didSelectedType(1);
        driver.runFor(0.3);
        ASSERT_FALSE(view->learningTableView()->isHidden());
        // The long sentence takes a taller row than the short one, and its label wraps.
        auto manager = view->learningCountManager();
        ASSERT_TRUE(manager);
        ASSERT_EQ(manager->wordsHeightArray().size(), 2u);
        EXPECT_GT(manager->wordsHeightArray()[1], manager->wordsHeightArray()[0]);
        auto cell = std::dynamic_pointer_cast<WordCountCell>(
            view->learningTableView()->cellForRowAtIndexPath({0, 1}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->wordLabel()->numberOfLines(), 0);
        EXPECT_DOUBLE_EQ(cell->wordLabel()->frame().height(), manager->wordsHeightArray()[1]);
        const double width = cell->wordLabel()->frame().width();
        EXPECT_GE(cell->wordLabel()->frame().height(),
                  cell->wordLabel()->sizeThatFits({width, 10000}).height)
            << "every line of the sentence shows";
        ASSERT_TRUE(driver.screenshot(
            ui::testing::screenshotPath(std::string("class_report_taught_") + c.device + ".png")));
        view->removeFromSuperview();
    }
}

// A speech statistic heads the column of the shares with "标准度 ", right-aligned with the score
// table and its foot 34 points (phones 17) above it, on the cover and on the detail screen.
TEST_F(ScoreBarTest, TheSharesColumnHeadStandsTheGapAboveTheScores) {
    ASSERT_TRUE(base::Json::writeFile(
        *PathTools::getSandBoxUpdatableResourcePathBySubpath(std::string("config/statistics.json")),
        base::Value::dictionary(
            {{"跟读", base::Value::dictionary({{"color", "#60B336"}, {"template", "Speech"}})}})));
    ClassStatisticsManager::resetForTesting();
    const base::Value report = base::Value::dictionary(
        {{"type", base::Value::array({"跟读"})},
         {"跟读",
          base::Value::array({base::Value::dictionary(
              {{"user_id", 1}, {"user_name", "王小明"}, {"score", 92}, {"standard", 85}})})}});
    struct Case {
        const char* device;
        std::int64_t displayType;
        double gap;
    };
    for (const Case& c : {Case{"tablet", 0, 34}, Case{"tablet", 1, 34}, Case{"phone-4.7", 0, 17}}) {
        SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.displayType));
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        ui::DeviceProfile::current().setOrientation(ui::DeviceOrientation::LandscapeLeft);
        auto view = ClassStatisticsDisplayView::
            initWithFrame_learningArray_wordRecordType_studentDictionary_currentClass_currentType_displayType_learnedStudents(
                DeviceTools::getDeviceViewHorizontalFrame(), base::Value(), std::nullopt, report,
                std::string("301"), std::nullopt, c.displayType, base::Value());
        auto window = ui::Window::create(DeviceTools::getDeviceViewHorizontalFrame());
        window->makeKeyAndVisible();
        window->setBackgroundColor(gfx::Color::white());
        window->addSubview(view);
        ui::testing::UIDriver driver(window);
        driver.runFor(0.3);
        ASSERT_TRUE(driver.screenshot(
            ui::testing::screenshotPath(std::string("class_report_speech_") + c.device + "_" +
                                        std::to_string(c.displayType) + ".png")));
        const auto& head = view->correctRateLabel();
        ASSERT_TRUE(head);
        EXPECT_FALSE(head->isHidden());
        EXPECT_EQ(head->text(), "标准度 ");
        const gfx::Rect table = view->scoreTableView()->frame();
        EXPECT_DOUBLE_EQ(head->frame().maxY(), table.y() - c.gap);
        EXPECT_DOUBLE_EQ(head->frame().maxX(), table.maxX());
    }
}

}  // namespace
