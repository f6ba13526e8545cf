// The exam statistics the page engine asks for: a question's error rate from the current class's
// cached answers, the result request recorded for the current course, and the chart's look.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "StorageTestSupport.h"
#include "base/Json.h"
#include "src/Common/PathTools.h"
#include "src/Common/TeacherGlobal.h"
#include "src/exam/ExamItemResultChartView.h"
#include "src/exam/ExamResultInfoGetter.h"
#include "src/pages/PageSorter.h"
#include "src/pages/PagesEnvironment.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "testing/UIDriver.h"
#include "ui/Window.h"

using base::Value;

namespace {

Value json(const char* text) {
    auto result = base::Json::parse(text);
    EXPECT_TRUE(result.ok()) << text;
    return result.value;
}

class ExamResultTest : public ::testing::Test {
  protected:
    void SetUp() override {
        storagetest::resetWorld("alice");
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        TeacherGlobal::sharedInstance().setCurrentCategoryId(std::string("c1"));
        TeacherGlobal::sharedInstance().setCurrentClassId(7);
        ExamResultInfoGetter::registerPagesEnvironment();
    }
    void TearDown() override {
        PagesEnvironment::resetForTesting();
        base::resetAllForTesting();
    }
    // Stores the course's results: class 7 answered as given, class 8 otherwise.
    void storeAnswers(const char* classSeven) {
        Value results = Value::array(
            {Value::dictionary({{"id", 8}, {"list", json(R"([{"question":"q1","options":["A"],
                                                           "score":-1}])")}}),
             Value::dictionary({{"id", 7}, {"list", json(classSeven)}})});
        ASSERT_TRUE(TeacherCourseInfoPersistenceManager::setExamResult_byCategory(results, "c1"));
        TeacherGlobal::sharedInstance().setOneClassExamInfo(Value());
    }
};

TEST_F(ExamResultTest, ErrorRateCountsTheClassesAnsweredRecordsOfTheQuestion) {
    struct Case {
        const char* name;
        const char* answers;
        float rate;
    };
    const Case cases[] = {
        {"nobody answered", R"([])", 0.0f},
        {"one wrong in four", R"([{"question":"q1","options":["A"],"score":1},
            {"question":"q1","options":["B"],"score":-1},{"question":"q1","options":["A"],"score":2},
            {"question":"q1","options":["A","C"],"score":1}])",
         0.25f},
        {"score 0 is neither; empty options and other questions do not count",
         R"([{"question":"q1","options":["A"],"score":0},{"question":"q1","options":[],"score":-1},
            {"question":"q2","options":["B"],"score":-1},{"question":null,"options":["B"],"score":-1},
            {"question":"q1","options":["D"],"score":-3}])",
         1.0f},
    };
    for (const auto& c : cases) {
        storeAnswers(c.answers);
        EXPECT_FLOAT_EQ(PageSorter::getExamPageErrorRage(json(R"({"id":"q1"})")), c.rate) << c.name;
        auto chart =
            ExamItemResultChartView::create_questionId_answerArray_rightAnswerArray_titleColor(
                {0, 0, 100, 100}, "q1", Value::array({"A", "B"}), Value::array({"A"}),
                gfx::Color::white());
        EXPECT_FLOAT_EQ(chart->getErrorRate(), c.rate) << c.name;
    }
}

TEST_F(ExamResultTest, ChartDrawsRightAndWrongBars) {
    storeAnswers(R"([{"question":"q1","options":["A"],"score":1},
        {"question":"q1","options":["A"],"score":1},{"question":"q1","options":["A"],"score":1},
        {"question":"q1","options":["B"],"score":-1}])");
    auto window = ui::Window::create();
    window->makeKeyAndVisible();
    auto card = ui::View::create({362, 284, 300, 200});
    card->setBackgroundColor(gfx::Color::fromRGB255(60, 70, 90));
    window->addSubview(card);
    auto chart = ExamItemResultChartView::create_questionId_answerArray_rightAnswerArray_titleColor(
        {0, 0, 200, 100}, "q1", Value::array({"A", "B"}), Value::array({"A"}), gfx::Color::white());
    chart->setCenter({150, 120});
    card->addSubview(chart);
    EXPECT_EQ(chart->rightNumber(), 3);
    EXPECT_EQ(chart->wrongNumber(), 1);
    EXPECT_EQ(chart->frame().size.height, 60);
    const char* dir = std::getenv("PELINOR_BINARY_DIR");
    const std::string shots = std::string(dir ? dir : "/tmp") + "/screenshots";
    std::filesystem::create_directories(shots);
    ui::testing::UIDriver driver(window);
    driver.layout();
    EXPECT_TRUE(driver.screenshot(shots + "/exam_item_result_chart.png"));
}

}  // namespace
