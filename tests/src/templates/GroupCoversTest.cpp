// The covers in front of a group of items: the listening group's title page and the exam group's
// cover with its order choice, as the page creator makes them from their records, what the exam
// cover announces to the page engine and when, and how both look on the tablet.

#include <gtest/gtest.h>

#include <string>

#include "PageViewsTestSupport.h"
#include "TemplatePageTestSupport.h"
#include "base/Json.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/ProgressWrapper.h"
#include "src/pages/TeacherPageCreator.h"
#include "src/templates/teacher/ComprehensiveCoverTemplate.h"
#include "src/templates/teacher/TeacherExamQuestionGroupCoverTemplate.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "testing/GestureInput.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace group_covers_test {

using base::Value;
using pageviewstest::Recorder;

// Reports bad JSON together with its text but doesn't stop the test, so the page may then be made
// from whatever value came back.
Value parseJson(const std::string& json) {
    auto result = base::Json::parse(json);
    EXPECT_TRUE(result.ok()) << json;
    return result.value;
}

class GroupCoversTest : public templatetest::PageWorld {
  protected:
    void SetUp() override { PageWorld::SetUp(); }
    // Makes the page the way the page creator does for this record, and shows it.
    template <class T>
    std::shared_ptr<T> show(const Value& record) {
        return showAs<T>(record);
    }
    // Reads the two rows of the order table from top to bottom; a row without a cell counts as
    // unchecked. The position in the result equals the order's number, 0 for normal and 1 for
    // error rate, and the tests index it that way.
    static std::vector<ui::TableViewCellAccessoryType> checkmarks(ui::TableView& table) {
        std::vector<ui::TableViewCellAccessoryType> marks;
        for (std::size_t row = 0; row < 2; ++row) {
            auto cell = table.cellForRowAtIndexPath({0, row});
            marks.push_back(cell ? cell->accessoryType() : ui::TableViewCellAccessoryType::None);
        }
        return marks;
    }
    static constexpr auto kCheck = ui::TableViewCellAccessoryType::Checkmark;
    static constexpr auto kNone = ui::TableViewCellAccessoryType::None;
};

constexpr const char* kLongSummary =
    "Listen to the dialogue between Tom and his teacher about the school trip to the zoo. "
    "Then answer the questions that follow: who is going, when they leave, what they take "
    "with them and which animals they want to see first. Each recording is played twice.";

// Both distances hang on the middle of the page. On a tablet page 768 high the middle is 384, so
// the title ends at 384 - 40 = 344 and the summary starts at 344 + 40 = 384.
TEST_F(GroupCoversTest, TheListeningCoverPlacesTitleAboveTheMiddleAndWrapsTheSummaryBelow) {
    struct Case {
        const char* profile;
        double gap, margin, titleSize;
    };
    for (const Case& c : {Case{"tablet", 40, 200, 60}, Case{"phone-4.7", 15, 90, 36}}) {
        SCOPED_TRACE(c.profile);
        ASSERT_TRUE(ui::DeviceProfile::select(c.profile));
        // The profile and the orientation are set before the window is made, because the window
        // takes its frame from the device's sideways layout.
        ui::DeviceProfile::current().setOrientation(ui::DeviceOrientation::LandscapeLeft);
        window_ = ui::Window::create(DeviceTools::getDeviceViewHorizontalFrame());
        window_->setBackgroundColor(gfx::Color::white());
        window_->makeKeyAndVisible();
        for (const bool withSummary : {true, false}) {
            Value record = parseJson(
                R"({"type":9,"type_string":"listening_group_cover","title":"Listening Part A"})");
            if (withSummary) record.set("summary", kLongSummary);
            auto cover = show<ComprehensiveCoverTemplate>(record);
            ASSERT_TRUE(cover);
            driver_.runFor(0.1);
            const double middleY = cover->bounds().height() / 2;
            const gfx::Rect title = cover->titleLabel()->frame();
            EXPECT_EQ(cover->titleLabel()->text(), "Listening Part A");
            EXPECT_DOUBLE_EQ(cover->titleLabel()->font().pointSize(), c.titleSize);
            EXPECT_NEAR(title.maxY(), middleY - c.gap, 1e-6);
            EXPECT_NEAR(title.midX(), cover->bounds().width() / 2, 1e-6);
            // The title has been checked by now, so its place must be the same with or without a
            // summary. Without one there must be no label at all, and the checks below would have
            // nothing to read.
            if (!withSummary) {
                EXPECT_FALSE(cover->summaryLabel());
                cover->removeFromSuperview();
                continue;
            }
            ASSERT_TRUE(cover->summaryLabel());
            const gfx::Rect summary = cover->summaryLabel()->frame();
            EXPECT_NEAR(summary.minY(), title.maxY() + c.gap, 1e-6);
            EXPECT_NEAR(summary.midX(), title.midX(), 1e-6);
            // The margin is the total for both sides: a tablet page 1024 wide leaves at most 824
            // for the text.
            EXPECT_LE(summary.width(), cover->bounds().width() - c.margin + 1e-6);
            EXPECT_GT(summary.height(), 2 * cover->summaryLabel()->font().lineHeight())
                << "a long summary wraps to several lines";
            EXPECT_TRUE(driver_.screenshot(
                pageviewstest::shotPath(std::string(c.profile) + "-listening-group-cover.png")));
            cover->removeFromSuperview();
        }
    }
}

TEST_F(GroupCoversTest, TheExamCoverCountsItsItemsWhetherTheCountIsANumberOrText) {
    struct Case {
        const char* itemCount;
        const char* expected;
    };
    // The same count as an integer, as text and as a decimal. The last must lose its fraction, so
    // that the label reads 12 and not 12.0.
    const Case cases[] = {{"12", "共12道题"}, {R"("12")", "共12道题"}, {"12.0", "共12道题"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemCount);
        const Value record = parseJson(
            std::string(R"({"type":10,"examtype":"exam_group_cover","title":"Reading",)") +
            R"("forexamtype":"reading_comprehension","itemCount":)" + c.itemCount + "}");
        auto cover = show<TeacherExamQuestionGroupCoverTemplate>(record);
        ASSERT_TRUE(cover);
        EXPECT_EQ(cover->countLabel()->text(), c.expected);
        EXPECT_FALSE(cover->sortMethodTable()) << "only multiple-choice groups offer an order";
        cover->removeFromSuperview();
    }
}

// Runs one kind of group that offers an order and one that is not multiple choice: the
// announcement must not depend on the order table being there.
TEST_F(GroupCoversTest, EveryExamCoverAnnouncesNormalOrderOnceAfterATenthOfASecond) {
    for (const char* kind : {"multiple_choice", "jumbled_sentence"}) {
        SCOPED_TRACE(kind);
        // The recorder is in place before the cover is made, so a post sent too early would be
        // caught as well.
        Recorder sort("MsgSortMethod");
        auto cover = show<TeacherExamQuestionGroupCoverTemplate>(
            parseJson(std::string(R"({"type":10,"examtype":"exam_group_cover","title":"T",)") +
                      R"("itemCount":3,"forexamtype":")" + kind + R"("})"));
        ASSERT_TRUE(cover);
        driver_.runFor(0.09);
        EXPECT_TRUE(sort.posts.empty()) << "not before 0.1 s";
        // 0.09 s and 0.02 s make 0.11 s, so the post has to fall between the two checks. The full
        // second that follows shows that it isn't repeated.
        driver_.runFor(0.02);
        ASSERT_EQ(sort.posts.size(), 1u);
        EXPECT_TRUE(sort.posts[0].object.isNilOrNull());
        EXPECT_EQ(sort.posts[0].userInfo.get("SortMethodKey").asInt(), 0);
        driver_.runFor(1);
        EXPECT_EQ(sort.posts.size(), 1u);
        cover->removeFromSuperview();
    }
}

// Taps through the orders in one cover and checks each choice twice: at once for the checkmark and
// the loading sign, and after the delay for the announcement.
TEST_F(GroupCoversTest, ChoosingAnOrderMovesTheCheckmarkShowsLoadingAndAnnouncesItLater) {
    Recorder sort("MsgSortMethod");
    auto cover = show<TeacherExamQuestionGroupCoverTemplate>(
        parseJson(R"({"type":10,"examtype":"exam_group_cover","title":"Multiple Choice",)"
                  R"("itemCount":"20","forexamtype":"multiple_choice"})"));
    ASSERT_TRUE(cover);
    // Lets the announcement made on arrival go by. It is cleared below, so that the posts counted
    // in the steps come from the taps alone.
    driver_.runFor(0.2);
    auto table = cover->sortMethodTable();
    ASSERT_TRUE(table);
    // The table is 240 by 100 and stands 40 in from the right and bottom edges, which puts its
    // corner at 744, 628.
    EXPECT_EQ(table->frame(), gfx::Rect(1024 - 40 - 240, 768 - 40 - 100, 240, 100));
    EXPECT_EQ(checkmarks(*table), (std::vector{kCheck, kNone}));
    sort.posts.clear();

    struct Step {
        const char* title;
        std::int64_t method;
        bool loading;
    };
    const Step steps[] = {{"按照错误率排序", 1, true},
                          {"按照错误率排序", 1, true},  // the checked row again announces again
                          {"正常排序", 0, false}};
    ui::testing::GestureInput input;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.title);
        // The loading sign belongs to a shared wrapper and would stay from the step before. Hiding
        // it first means that a sign seen after the tap was put up by that tap, and that the last
        // step can expect none.
        ProgressWrapper::sharedProgressWrapper()->hide();
        ASSERT_TRUE(input.tapViewWithText(step.title));
        EXPECT_EQ(cover->currentSortMethod(), step.method);
        EXPECT_EQ(checkmarks(*table)[static_cast<std::size_t>(step.method)], kCheck);
        // With two orders, 1 - method is the other row: choosing 1 must clear row 0, and choosing
        // 0 must clear row 1.
        EXPECT_EQ(checkmarks(*table)[static_cast<std::size_t>(1 - step.method)], kNone);
        auto hud = ui::ProgressHUD::HUDForView(table);
        // No sign at all and a sign that is not asked to show both count as not loading.
        EXPECT_EQ(hud && hud->isShowRequested(), step.loading);
        driver_.runFor(0.05);
        if (step.loading) {
            EXPECT_TRUE(driver_.screenshot(
                pageviewstest::shotPath("tablet-exam-group-cover-error-rate.png")));
        }
        EXPECT_TRUE(sort.posts.empty());
        // 0.05 s and 0.06 s make 0.11 s after the tap. Nothing may be posted at the first check
        // and exactly one post must be there at the second.
        driver_.runFor(0.06);
        ASSERT_EQ(sort.posts.size(), 1u);
        EXPECT_EQ(sort.posts[0].userInfo.get("SortMethodKey").asInt(), step.method);
        sort.posts.clear();
    }
}

// The page engine keeps the chosen order between visits, but a cover announces normal order on
// every arrival: a checkmark taken from the stored order would claim an order the list no
// longer has.
TEST_F(GroupCoversTest, ArrivingAtTheCoverChecksNormalOrderEvenAfterAnErrorRateVisit) {
    // Puts the stored order at error rate before the cover exists, so a cover that read it would
    // check the wrong row.
    TeacherGlobal::sharedInstance().setNeedSortByErrorRate(true);
    Recorder sort("MsgSortMethod");
    auto cover = show<TeacherExamQuestionGroupCoverTemplate>(
        parseJson(R"({"type":10,"examtype":"exam_group_cover","title":"Multiple Choice",)"
                  R"("itemCount":20,"forexamtype":"multiple_choice"})"));
    ASSERT_TRUE(cover);
    ASSERT_TRUE(cover->sortMethodTable());
    EXPECT_EQ(cover->currentSortMethod(), 0);
    EXPECT_EQ(checkmarks(*cover->sortMethodTable()), (std::vector{kCheck, kNone}));
    driver_.runFor(0.1);
    ASSERT_EQ(sort.posts.size(), 1u);
    EXPECT_EQ(sort.posts[0].userInfo.get("SortMethodKey").asInt(), 0);
    // Checked a second time after the announcement, since the post must not move the checkmark
    // either.
    EXPECT_EQ(checkmarks(*cover->sortMethodTable()), (std::vector{kCheck, kNone}))
        << "what the list shows and what the checkmark says agree";
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("tablet-exam-group-cover.png")));
}

TEST_F(GroupCoversTest, SwipingTheExamCoverTurnsThePage) {
    auto cover = show<TeacherExamQuestionGroupCoverTemplate>(
        parseJson(R"({"type":10,"examtype":"exam_group_cover","title":"T","itemCount":1})"));
    ASSERT_TRUE(cover);
    ui::testing::GestureInput input;
    struct Case {
        unsigned direction;  // right 1, left 2
        std::int64_t turn;
    };
    // The gesture's direction and the announced turn use different numbers: a swipe to the left,
    // 2, is announced as 0, and one to the right, 1, as 1.
    for (const Case& c : {Case{2, 0}, Case{1, 1}}) {
        // A new recorder for each direction, so the count of one post belongs to this swipe alone.
        Recorder swiped("DidPageSwiped");
        ASSERT_TRUE(input.swipe(cover, c.direction, 200));
        driver_.runFor(0.5);
        ASSERT_EQ(swiped.posts.size(), 1u);
        EXPECT_EQ(swiped.posts[0].userInfo.get("SwipeDirectionKey").asInt(), c.turn);
    }
}

}  // namespace group_covers_test
