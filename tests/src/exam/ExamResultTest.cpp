// The exam statistics of one question from the current class's cached answers: the error rate the
// page sorter asks for, the pie and bar forms of the chart, the per-option bars, the students who
// have not answered and the table information a tap hands over. (The fetch of the results is
// tested against the local service in ExamResultInfoGetterTest.)

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "StorageTestSupport.h"
#include "base/Json.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/exam/ExamItemResultChartView.h"
#include "src/exam/data/ExamResultInfoGetter.h"
#include "src/pages/PageSorter.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "testing/UIDriver.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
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
        ASSERT_TRUE(ui::DeviceProfile::select("tablet"));
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        TeacherGlobal::sharedInstance().setCurrentCategoryId(std::string("c1"));
        TeacherGlobal::sharedInstance().setCurrentClassId(7);
    }
    void TearDown() override { base::resetAllForTesting(); }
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

TEST_F(ExamResultTest, TheTableInformationListsChoicesPerOptionAndWhoDidNotAnswer) {
    storeAnswers(R"([{"question":"q1","name":"王小明","options":["A"],"score":1},
        {"question":"q1","name":"赵强","options":["B","C"],"score":-1},
        {"question":"q1","name":"钱多","options":["E"],"score":0},
        {"question":"q1","name":"周周","options":[],"score":-1},
        {"question":"q2","name":"孙悦","options":["A"],"score":1}])");
    ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveStudentList_classId(
        json(R"([{"username":"wang","realname":"王小明"},{"username":"zhao","realname":"赵强"},
                 {"username":"qian","realname":"钱多"},{"username":"zhou","realname":"周周"},
                 {"username":"sun","realname":"孙悦"},{"username":"sun2","realname":"孙悦"},
                 {"username":"wu","realname":null},{"username":"wu2"}])"),
        7));
    auto chart =
        ExamItemResultChartView::create_questionId_answerArray_rightAnswerArray_titleColor_isPie(
            {0, 0, 90, 60}, "q1", json(R"(["A","B","C","D","E"])"), json(R"(["A","C"])"),
            std::nullopt, true);
    EXPECT_EQ(chart->rightNumber(), 1);
    EXPECT_EQ(chart->wrongNumber(), 1);
    EXPECT_EQ(chart->studentAnswerArray().size(), 3u) << "a record without options is ignored";
    EXPECT_EQ(chart->answerStatisticArray(), (std::vector<int>{1, 1, 1, 0, 1}));
    EXPECT_EQ(chart->unfinishedList(), (std::vector<std::string>{"周周", "孙悦", "wu", "wu2"}))
        << "score 0 answered; empty options did not; names once; username without a real name";
    EXPECT_EQ(chart->unfinishedNumber(), 4);
    EXPECT_EQ(chart->slices(), (std::vector<std::string>{"1", "4", "1"}));

    Value info;
    chart->setShowResultTable([&](const Value& v) { info = v; });
    chart->showStudentList();
    EXPECT_EQ(info.get("answerMemberList"),
              json(R"([["王小明"],["赵强"],["赵强"],[],["周周","孙悦","wu","wu2"]])"))
        << "two choices list the student twice; the fifth option is not listed";
    EXPECT_EQ(info.get("rightAnswerIndex"), json("[0,2]"));
}

TEST_F(ExamResultTest, NobodyAnsweredDrawsNothingAndATapDoesNothing) {
    storeAnswers(R"([{"question":"q1","name":"a","options":[],"score":1},
        {"question":"q2","name":"b","options":["A"],"score":1}])");
    for (bool pie : {false, true}) {
        auto chart = ExamItemResultChartView::
            create_questionId_answerArray_rightAnswerArray_titleColor_isPie(
                {0, 0, 90, 60}, "q1", json(R"(["A","B"])"), json(R"(["A"])"), gfx::Color::white(),
                pie);
        EXPECT_TRUE(chart->subviews().empty());
        EXPECT_FALSE(chart->pieChartLeft());
        chart->showSelectItemResult();
        EXPECT_TRUE(chart->optionBars().empty());
        bool called = false;
        chart->setShowResultTable([&](const Value&) { called = true; });
        chart->showStudentList();
        EXPECT_FALSE(called);
        EXPECT_FLOAT_EQ(chart->getErrorRate(), 0);
    }
}

TEST_F(ExamResultTest, PerOptionBarsStandInProportionInTheRightAndWrongColours) {
    storeAnswers(R"([{"question":"q1","options":["A"],"score":1},
        {"question":"q1","options":["A"],"score":1},{"question":"q1","options":["A","B"],"score":-1},
        {"question":"q1","options":["C"],"score":-1}])");
    auto chart = ExamItemResultChartView::create_questionId_answerArray_rightAnswerArray_titleColor(
        {0, 0, 200, 100}, "q1", json(R"(["A","B","C","D"])"), json(R"(["A"])"), std::nullopt);
    EXPECT_EQ(chart->frame(), (gfx::Rect{0, 0, 200, 60})) << "the bar form is 60 points high";
    const gfx::Color blue = gfx::Color::fromRGB255(0, 0, 255);
    chart->showSelectItemResult(blue);
    // Each option: its bar, the line under it and its letter.
    const auto& views = chart->optionBars();
    ASSERT_EQ(views.size(), 12u);
    const double heights[] = {40, 40.0 / 3, 40.0 / 3, 0};
    const char* letters[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto& bar = views[i * 3];
        EXPECT_DOUBLE_EQ(bar->frame().size.height, heights[i]);
        EXPECT_DOUBLE_EQ(bar->frame().origin.x, i * (14 + 1.5));
        EXPECT_DOUBLE_EQ(bar->frame().maxY(), 60 - 20);
        EXPECT_EQ(bar->backgroundColor(), i == 0 ? ExamItemResultChartView::rightColor()
                                                 : ExamItemResultChartView::wrongColor());
        EXPECT_EQ(views[i * 3 + 1]->backgroundColor(), blue);
        auto letter = std::dynamic_pointer_cast<ui::Label>(views[i * 3 + 2]);
        ASSERT_TRUE(letter);
        EXPECT_EQ(letter->text(), letters[i]);
        EXPECT_EQ(letter->textColor(), blue);
    }
    for (const auto& sub : chart->subviews()) {
        const bool optionView = std::find(views.begin(), views.end(), sub) != views.end();
        if (!optionView) EXPECT_EQ(sub->alpha(), 0) << "the right/wrong bars are hidden";
    }
}

TEST_F(ExamResultTest, AtMostFourteenOptionsAreLettered) {
    storeAnswers(R"([{"question":"q1","options":["o0"],"score":1},
        {"question":"q1","options":["o15"],"score":-1}])");
    Value options = Value::array();
    for (int i = 0; i < 16; ++i) options.append(Value("o" + std::to_string(i)));
    auto chart = ExamItemResultChartView::create_questionId_answerArray_rightAnswerArray_titleColor(
        {0, 0, 300, 100}, "q1", options, json(R"(["o0"])"), std::nullopt);
    chart->showSelectItemResult(gfx::Color::black());
    std::vector<std::string> letters;
    std::size_t bars = 0;
    for (const auto& view : chart->optionBars()) {
        if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) {
            letters.push_back(label->text());
        } else {
            ++bars;
        }
    }
    EXPECT_EQ(bars, 32u) << "every option keeps its bar and base line";
    ASSERT_EQ(letters.size(), 14u);
    EXPECT_EQ(letters.front(), "a");
    EXPECT_EQ(letters.back(), "n");
}

TEST_F(ExamResultTest, TitleColourRecoloursTheCountsAndRedrawsTheBaseLines) {
    storeAnswers(R"([{"question":"q1","options":["A"],"score":1},
        {"question":"q1","options":["B"],"score":-1}])");
    auto chart = ExamItemResultChartView::create_questionId_answerArray_rightAnswerArray_titleColor(
        {0, 0, 200, 100}, "q1", json(R"(["A","B"])"), json(R"(["A"])"), gfx::Color::white());
    auto countBaseLines = [&] {
        int n = 0;
        for (const auto& sub : chart->subviews()) n += sub->tag() == 1000 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(countBaseLines(), 2);
    const gfx::Color black = gfx::Color::black();
    chart->setTitleColor(black);
    EXPECT_EQ(countBaseLines(), 2) << "replaced, not added";
    int labels = 0;
    for (const auto& sub : chart->subviews()) {
        if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) {
            EXPECT_EQ(label->textColor(), black);
            ++labels;
        }
    }
    EXPECT_EQ(labels, 2);
}

}  // namespace
