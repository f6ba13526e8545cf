// The lesson's cover page, end to end: the sample teacher (two classes) opens "Unit 1 Fruit".
// After the title the cover opens its class chooser; choosing 三年级一班 makes it the class of
// the course screen and shows its report from the local learning service: the speech statistic
// first, the other statistics, and the words taught in the lesson. On a phone the chooser comes
// over the course screen and goes when the class is chosen. Past the cover lie the lesson's
// "NEW WORDS" page and, at the end, the count page: a word the teacher showed is counted there,
// and saving the count posts the closed record to the service once. Written as
// cover-chooser.png, cover-report.png, cover-taught-words.png, phone-cover-report.png and
// count-page-e2e.png.

#include <gtest/gtest.h>

#include <string>

#include "CourseRoadTest.h"
#include "src/classes/SelectClassViewController.h"
#include "src/stats/ClassStatisticsDisplayView.h"
#include "src/stats/WordsLearningRecorder.h"
#include "src/templates/teacher/CourseCountTemplate.h"
#include "src/templates/teacher/CourseCover.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "src/templates/teacher/KeywordCandidateView.h"
#include "testing/ListDriver.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/PopoverController.h"
#include "ui/ViewController.h"

namespace {

class CourseCoverE2ETest : public e2etest::CourseRoadTest {
  protected:
    std::shared_ptr<CourseCover> openCover(bool phone = false) {
        openBookSevenLesson("c1", "Unit 1 Fruit");
        if (!screen_) return nullptr;
        if (phone) {
            // The landscape course screen turns the phone's interface as it opens: the page is
            // whole, with no turn of the device.
            EXPECT_TRUE(
                ui::isLandscape(ui::Application::sharedApplication().statusBarOrientation()));
            EXPECT_EQ(screen_->view()->frame().size, (gfx::Size{667, 375}));
        }
        return goToIndex<CourseCover>(1);
    }
    // The teacher picks 三年级一班 (class 301) in the chooser the cover opened.
    void chooseTheFirstClass(const std::shared_ptr<CourseCover>& cover) {
        ASSERT_TRUE(settle([&] { return cover->classPopover() != nullptr; }));
        driver_.runFor(0.5);
        auto chooser = cover->selectClassVC();
        ASSERT_TRUE(chooser && chooser->tableView());
        ASSERT_TRUE(
            ui::testing::ListDriver(driver_).tapRowWithText(*chooser->tableView(), "三年级一班"));
        driver_.runFor(0.5);
        ASSERT_EQ(TeacherGlobal::sharedInstance().currentClassId(), 301);
    }
    // The visible function button of `type` on the page (6: the word card's sentence).
    std::shared_ptr<CourseFunctionButton> functionButtonOfType(int type) const {
        for (const auto& view : driver_.findViews([](const ui::View& v) {
                 return dynamic_cast<const CourseFunctionButton*>(&v) != nullptr &&
                        ui::testing::UIDriver::isVisible(v);
             })) {
            auto button = std::dynamic_pointer_cast<CourseFunctionButton>(view);
            if (button->type() == type) return button;
        }
        return nullptr;
    }
    // The report of the chosen class has come, with its taught items, and the first-time tip
    // over it has been read and tapped away.
    void waitForTheReport(const std::shared_ptr<CourseCover>& cover) {
        ASSERT_TRUE(settle([&] {
            auto view = cover->displayView();
            return view && view->typeArray().size() == 5;
        }));
        driver_.runFor(0.5);
        if (cover->slideHelpBackView()) {
            ASSERT_TRUE(driver_.tap(cover->slideHelpBackView()));
        }
        driver_.runFor(0.5);
    }
};

TEST_F(CourseCoverE2ETest, TheTeacherChoosesTheClassAndSeesItsReport) {
    auto cover = openCover();
    ASSERT_TRUE(cover);
    ASSERT_TRUE(settle([&] { return cover->classPopover() != nullptr; }));
    driver_.runFor(0.5);
    EXPECT_TRUE(driver_.hasText("请选择班级"));
    screenshot("cover-chooser.png");

    auto chooser = cover->selectClassVC();
    ASSERT_TRUE(chooser && chooser->tableView());
    ASSERT_TRUE(
        ui::testing::ListDriver(driver_).tapRowWithText(*chooser->tableView(), "三年级一班"));
    driver_.runFor(0.5);
    EXPECT_FALSE(cover->classPopover());
    EXPECT_EQ(TeacherGlobal::sharedInstance().currentClassId(), 301);
    waitForTheReport(cover);
    auto view = cover->displayView();
    EXPECT_EQ(view->currentType(), "课堂跟读");
    EXPECT_TRUE(driver_.hasText("王小明"));
    EXPECT_TRUE(driver_.hasText("92%")) << "the share understood";
    EXPECT_TRUE(cover->isRefreshing());
    screenshot("cover-report.png");

    ASSERT_TRUE(driver_.tap(view->typeButtons().back()));
    driver_.runFor(0.5);
    EXPECT_TRUE(driver_.hasText("本课讲授词句3个"));
    EXPECT_TRUE(driver_.hasText("Bananas are yellow."));
    screenshot("cover-taught-words.png");

    // Turning to the next page stops the refresh.
    engine().showNextPage(0);
    ASSERT_TRUE(settle([&] { return settled() && engine().currentView() != cover; }));
    EXPECT_FALSE(cover->isRefreshing());
}

TEST_F(CourseCoverE2ETest, OnAPhoneTheChooserComesOverTheCourseScreen) {
    // The profile is chosen before the app makes its window.
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    auto cover = openCover(true);
    ASSERT_TRUE(cover);
    std::shared_ptr<SelectClassViewController> chooser;
    ASSERT_TRUE(settle([&] {
        chooser = cover->selectClassVC();
        return chooser && chooser->tableView() && chooser->view()->window();
    }));
    driver_.runFor(0.5);
    ASSERT_TRUE(
        ui::testing::ListDriver(driver_).tapRowWithText(*chooser->tableView(), "三年级一班"));
    ASSERT_TRUE(settle([&] { return screen_->presentedViewController() == nullptr; }))
        << "the choice closes the chooser";
    waitForTheReport(cover);
    EXPECT_TRUE(driver_.hasText("王小明"));
    screenshot("phone-cover-report.png");
}

TEST_F(CourseCoverE2ETest, TheLessonEndsWithItsCountAndSavingUploadsOnce) {
    auto cover = openCover();
    ASSERT_TRUE(cover);
    chooseTheFirstClass(cover);
    waitForTheReport(cover);

    // After the cover: the lesson's candidate keywords.
    auto keywords = goToIndex<KeywordCandidateView>(2);
    ASSERT_TRUE(keywords);
    EXPECT_TRUE(driver_.hasText("NEW WORDS"));
    EXPECT_FALSE(keywords->keywordList().empty());

    // The teacher shows the sentence of the word "apple": it becomes a taught item.
    // With the compare page folded in, the word page is the folded record's own word page.
    const auto apple = indexWhere([](const base::Value& r) {
        return r.get("checksum").stringValue() == "c1-word-apple" ||
               r.get("SingleWordInfo").get("checksum").stringValue() == "c1-word-apple";
    });
    ASSERT_TRUE(goToIndex(apple));
    // A first-time help over the page takes the first tap, as it does for the teacher.
    auto& recorder = *WordsLearningRecorder::sharedInstance();
    for (int tap = 0; tap < 2 && !recorder.hasWordRecoder(); ++tap) {
        auto sentence = functionButtonOfType(6);
        ASSERT_TRUE(sentence) << "the word card's sentence button";
        ASSERT_TRUE(driver_.tap(sentence));
        driver_.runFor(1.0);
    }
    ASSERT_TRUE(recorder.hasWordRecoder());

    // The last page counts it.
    auto count = goToIndex<CourseCountTemplate>(engine().totalTestCountInModule() +
                                                engine().pageIndexOffset() - 1);
    ASSERT_TRUE(count);
    EXPECT_TRUE(driver_.hasText("ACHIEVEMENTS OF THIS LESSON"));
    EXPECT_EQ(count->wordsArray().count(), 1u);
    ASSERT_TRUE(count->saveButton());
    EXPECT_EQ(count->saveButton()->titleLabel()->text(), "保存词句统计");

    const std::string lessonUploads = "/event/statistic/lesson";
    const std::size_t before = requests(lessonUploads);
    // The teacher taps the button; a second tap finds it turned off.
    ASSERT_TRUE(driver_.tap(count->saveButton()));
    driver_.runFor(1.0);
    (void)driver_.tap(count->saveButton());
    ASSERT_TRUE(settle([&] { return requests(lessonUploads) > before; }));
    driver_.runFor(2.0);
    EXPECT_EQ(requests(lessonUploads), before + 1) << "saving uploads once";
    const auto posted = base::Json::parse(server_.requestsTo(lessonUploads).back().body);
    ASSERT_TRUE(posted.ok());
    ASSERT_EQ(posted.value.count(), 1u);
    EXPECT_EQ(posted.value.at(0).get("groupId"), base::Value(301));
    EXPECT_EQ(posted.value.at(0).get("lesson"), base::Value("c1"));
    EXPECT_EQ(posted.value.at(0).get("learning").at(0).get("word"), base::Value("apple"));
    EXPECT_EQ(count->saveButton()->titleLabel()->text(), "已保存");
    EXPECT_FALSE(WordsLearningRecorder::sharedInstance()->hasWordRecoder());
    screenshot("count-page-e2e.png");
}

}  // namespace
