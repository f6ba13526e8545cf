// The student's title and cover pages as the page creator makes them: their texts, the swipes
// each takes, the listening cover's title height by its lines, and how they look.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StudentPageTestSupport.h"
#include "base/Json.h"
#include "src/templates/student/StudentCoverPages.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/SwipeGestureRecognizer.h"

namespace student_cover_pages_test {

using base::Value;

// Gives the directions of a page's swipe recognisers in the order the page lists them; recognisers
// of other kinds are skipped, as the cast gives null for them. The tests compare the whole list,
// so an extra swipe or another order fails just as a missing one does.
std::vector<unsigned> swipes(const ui::View& page) {
    std::vector<unsigned> dirs;
    for (const auto& r : page.gestureRecognizers()) {
        if (auto* s = dynamic_cast<ui::SwipeGestureRecognizer*>(r.get()))
            dirs.push_back(s->direction());
    }
    return dirs;
}

class StudentCoverPagesTest : public studentpagetest::StudentPageWorld {
  protected:
    // Parses one JSON record, starts a run with it as the only page and returns that page as a T.
    // Callers check the pointer before they use it.
    template <class T>
    std::shared_ptr<T> show(const std::string& json) {
        auto parsed = base::Json::parse(json);
        // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value; a
        // record that fails to parse is reported and the run is still started.
        EXPECT_TRUE(parsed.ok()) << json;
        startRun(Value::array({parsed.value}));
        return showCurrent<T>();
    }
};

TEST_F(StudentCoverPagesTest, TitleAndCoverPagesShowTheirTextsAndTakeTheirSwipes) {
    constexpr unsigned L = ui::SwipeDirection::Left, R = ui::SwipeDirection::Right;
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        useDevice(device);
        const std::string suffix = std::string("-") + device + ".png";

        auto title = show<StudentTitlePageView>(R"({"type":200,"title":"Unit 3: At the zoo"})");
        ASSERT_TRUE(title && title->titleLabel());
        EXPECT_EQ(title->titleLabel()->text(), "Unit 3: At the zoo");
        EXPECT_EQ(title->courseType(), 1);
        EXPECT_EQ(swipes(*title), (std::vector<unsigned>{L, R}));
        EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("student-title-page" + suffix)));
        title->removeFromSuperview();

        // Turned on first, so that the check below shows that bringing up the cover switches it
        // off.
        run().setShowSubTestIndex(true);
        auto exam = show<StudentExamQuestionGroupCoverTemplate>(
            R"({"type":"exam_group_cover","title":"Reading","itemCount":3})");
        ASSERT_TRUE(exam);
        EXPECT_TRUE(driver_.hasText("共3道题"));
        EXPECT_FALSE(run().showSubTestIndex()) << "the cover's progress is a plain page number";
        EXPECT_EQ(swipes(*exam), std::vector<unsigned>{L});
        EXPECT_TRUE(exam->bounds().contains(exam->container()->frame()));
        EXPECT_TRUE(
            driver_.screenshot(pageviewstest::shotPath("student-exam-group-cover" + suffix)));
        exam->removeFromSuperview();

        // Inside the raw string the line break is still a JSON escape; the parser turns it into a
        // real one, which gives the title its two lines.
        auto listening = show<ListeningGroupCoverView>(
            R"({"type":9,"type_string":"listening_group_cover","title":"Part B\nListen and choose","summary":"You will hear four short talks."})");
        ASSERT_TRUE(listening);
        // Read inside the loop, after useDevice, so that the figures belong to the device at hand.
        const auto m = ListeningGroupCoverView::metrics();
        // One line takes twice the title size, so two lines take four times it: a size of 20 would
        // give a height of 80.
        EXPECT_DOUBLE_EQ(listening->titleLabel()->bounds().height(), m.titleSize * 2 * 2)
            << "two lines, twice the height of one";
        EXPECT_DOUBLE_EQ(listening->titleLabel()->frame().origin.y, m.titleTop);
        EXPECT_EQ(swipes(*listening), std::vector<unsigned>{L});
        EXPECT_TRUE(
            driver_.screenshot(pageviewstest::shotPath("student-listening-cover" + suffix)));
        listening->removeFromSuperview();
    }
}

TEST_F(StudentCoverPagesTest, TheWordLearningTitleShowsItsPicturesForEachKind) {
    // Kind 0 opens a first learning of the words, any other kind a learning again; both pictures
    // come from the bundle at half size, the explanation shown once the page has come in.
    struct Case {
        const char* device;
        int kind;
        // The phone's sizes are 0.625 of the tablet's: 320 gives 200, 64 gives 40, and the
        // explanation's height of 200 gives 125. The kind does not change them.
        gfx::Size title, explanation;
    };
    for (const Case& c :
         {Case{"tablet", 0, {320, 64}, {320, 200}}, Case{"tablet", 1, {320, 64}, {320, 200}},
          Case{"phone-4.7", 0, {200, 40}, {200, 125}},
          Case{"phone-4.7", 1, {200, 40}, {200, 125}}}) {
        SCOPED_TRACE(std::string(c.device) + " kind " + std::to_string(c.kind));
        useDevice(c.device);
        auto page =
            show<StudentTitlePageView>(R"({"type":200,"title":"Words","StudentTitleViewType":)" +
                                       std::to_string(c.kind) + "}");
        ASSERT_TRUE(page && page->titleView() && page->explanationView());
        ASSERT_TRUE(page->titleView()->image()) << "title picture missing from the bundle";
        ASSERT_TRUE(page->explanationView()->image()) << "explanation picture missing";
        EXPECT_EQ(page->titleView()->frame().size, c.title);
        // Bounds are compared, not the frame, because a scaling transform changes a view's frame
        // but leaves its bounds as they are.
        EXPECT_EQ(page->explanationView()->bounds().size, c.explanation);  // it may be pulsing
        EXPECT_TRUE(page->bounds().contains(page->titleView()->frame()));
        EXPECT_TRUE(page->bounds().contains(page->explanationView()->frame()));
        // The test itself tells the page that its transition is over, then runs the clock for a
        // second before it expects the explanation to be showing.
        page->whenPageTransitionFinished();
        driver_.runFor(1);
        EXPECT_FALSE(page->explanationView()->isHidden());
        EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(std::string("student-word-title-") +
                                                               std::to_string(c.kind) + "-" +
                                                               c.device + ".png")));
        page->removeFromSuperview();
    }
}

}  // namespace student_cover_pages_test
