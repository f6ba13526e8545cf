// Roll call and course release on the course screen, end to end: the sample teacher opens
// "Unit 1 Fruit", chooses 三年级一班 on the cover, calls a student three times with a two-finger
// tap and gives stars on the cards; the stars are stored and go up to the service with the
// lesson's count. From the title page the lesson is released to the class: the service gets the
// lesson and both members. On a phone the band and the release screen are drawn at the phone's
// size. Written as e2e-roll-call.png, e2e-roll-call-vs.png, e2e-release.png,
// e2e-release-members.png, phone-e2e-roll-call.png and phone-e2e-release.png.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "CourseRoadTest.h"
#include "base/Json.h"
#include "src/classes/ReleaseCourseManager.h"
#include "src/classes/ReleaseCourseViewController.h"
#include "src/classes/RollCaller.h"
#include "src/classes/RollCallerCreator.h"
#include "src/classes/SelectClassViewController.h"
#include "src/classes/Student.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "src/templates/teacher/CourseCountTemplate.h"
#include "src/templates/teacher/CourseCover.h"
#include "src/templates/teacher/CourseTitleView.h"
#include "testing/GestureInput.h"
#include "testing/ListDriver.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/PopoverController.h"
#include "ui/TableView.h"

namespace {

class RollCallAndReleaseE2ETest : public e2etest::CourseRoadTest {
  protected:
    // The course open at its cover with 三年级一班 chosen and its members cached.
    void openWithTheFirstClass(bool phone) {
        openBookSevenLesson("c1", "Unit 1 Fruit");
        ASSERT_TRUE(screen_);
        auto cover = goToIndex<CourseCover>(1);
        ASSERT_TRUE(cover);
        std::shared_ptr<SelectClassViewController> chooser;
        ASSERT_TRUE(settle([&] {
            chooser = cover->selectClassVC();
            return chooser && chooser->tableView() && chooser->view()->window();
        }));
        driver_.runFor(0.5);
        ASSERT_TRUE(
            ui::testing::ListDriver(driver_).tapRowWithText(*chooser->tableView(), "三年级一班"));
        ASSERT_TRUE(
            settle([&] { return TeacherGlobal::sharedInstance().currentClassId() == 301; }));
        if (phone) {
            ASSERT_TRUE(settle([&] { return !screen_->presentedViewController(); }));
        }
        // The class list loaded in the background has cached the members by now.
        ASSERT_TRUE(settle([&] {
            return TeacherCourseInfoPersistenceManager::getCachedStudentListByClassId(301)
                       .count() == 2;
        }));
        driver_.runFor(1.0);
    }
    // A roll call as the teacher starts it: two fingers tap the page.
    std::shared_ptr<RollCallerCreator> rollCall() {
        ui::testing::GestureInput(delegate_->window()).tap(gfx::Point{300, 200}, 1, 2);
        driver_.runFor(1.0);
        auto caller = screen_->rollCaller();
        return caller ? caller->rollCallerCreator() : nullptr;
    }
    // The teacher taps the star at `index` on the card.
    void tapStar(const RollCallerCreator& card, std::size_t index) {
        const auto star = card.starArray().at(index);
        ASSERT_TRUE(driver_.tapAt(ui::testing::UIDriver::windowCenterOf(*star)));
        driver_.runFor(0.3);
    }
    std::shared_ptr<ReleaseCourseViewController> openRelease(bool phone) {
        for (std::int32_t index = 0; index < engine().pageIndexOffset(); ++index) {
            auto title = goToIndex<CourseTitleView>(index);
            if (!title) continue;
            EXPECT_TRUE(driver_.tap(title->releaseBtn()));
            std::shared_ptr<ReleaseCourseViewController> release;
            EXPECT_TRUE(settle([&] {
                std::shared_ptr<ui::NavigationController> nav;
                if (phone) {
                    nav = std::dynamic_pointer_cast<ui::NavigationController>(
                        screen_->presentedViewController());
                } else if (title->popoverController()) {
                    nav = std::dynamic_pointer_cast<ui::NavigationController>(
                        title->popoverController()->contentViewController());
                }
                release = nav ? std::dynamic_pointer_cast<ReleaseCourseViewController>(
                                    nav->topViewController())
                              : nullptr;
                return release && release->recieversList().size() == 4;
            }));
            driver_.runFor(1.0);
            return release;
        }
        ADD_FAILURE() << "no title page";
        return nullptr;
    }
};

TEST_F(RollCallAndReleaseE2ETest, TheTeacherCallsThreeStudentsGivesStarsAndReleasesTheLesson) {
    openWithTheFirstClass(false);
    ASSERT_FALSE(HasFatalFailure());

    std::vector<std::int64_t> called;
    std::int64_t given = 0;
    for (int call = 0; call < 3; ++call) {
        auto card = rollCall();
        ASSERT_TRUE(card) << "call " << call;
        called.push_back(card->student()->studentId());
        EXPECT_TRUE(driver_.hasText(card->student()->realName())) << "call " << call;
        // Two stars on the first and the third card, none on the second.
        if (call != 1) {
            tapStar(*card, 1);
            EXPECT_EQ(card->starCount(), 2) << "call " << call;
            given += 2;
        }
        if (call == 0) screenshot("e2e-roll-call.png");
    }
    EXPECT_NE(called[0], called[1]) << "a class of two is called through before anyone again";
    // "Next" calls the other member beside the card, with "VS" between them.
    auto caller = screen_->rollCaller();
    ASSERT_TRUE(caller->nextButton());
    ASSERT_TRUE(driver_.tap(caller->nextButton()));
    driver_.runFor(1.0);
    ASSERT_TRUE(caller->rollCallerCreator2());
    EXPECT_NE(caller->rollCallerCreator2()->student()->studentId(), called[2]);
    screenshot("e2e-roll-call-vs.png");
    caller->hideCallView();
    driver_.runFor(0.7);

    // The count page sends the stored stars up.
    const std::string stars = "/user/gem/push";
    auto count = goToIndex<CourseCountTemplate>(engine().totalTestCountInModule() +
                                                engine().pageIndexOffset() - 1);
    ASSERT_TRUE(count);
    ASSERT_TRUE(settle([&] { return requests(stars) > 0; }));
    std::int64_t uploaded = 0;
    std::set<std::int64_t> students;
    for (const auto& request : server_.requestsTo(stars)) {
        const auto body = base::Json::parse(request.body);
        ASSERT_TRUE(body.ok()) << request.body;
        for (const auto& award : body.value.items()) {
            uploaded += award.get("number").longLongValue();
            students.insert(award.get("studentId").longLongValue());
        }
    }
    EXPECT_EQ(uploaded, given);
    EXPECT_TRUE(students.count(called[0]));

    // The release from the title page: the class's check sends both its members.
    auto release = openRelease(false);
    ASSERT_TRUE(release);
    EXPECT_TRUE(driver_.hasText("三年级一班"));
    EXPECT_TRUE(driver_.hasText("陈杰")) << "a student in no class";
    screenshot("e2e-release.png");
    ASSERT_TRUE(driver_.tapText("三年级二班"));
    ASSERT_TRUE(settle([&] { return driver_.hasText("张涛"); }));
    driver_.runFor(1.0);
    {
        // The member row is on screen, inside the popover's table, not in a table of no size.
        auto name = driver_.findViewByText("张涛");
        ASSERT_TRUE(name);
        std::shared_ptr<ui::View> table = name->superview();
        while (table && !std::dynamic_pointer_cast<ui::TableView>(table))
            table = table->superview();
        ASSERT_TRUE(table);
        EXPECT_GE(table->bounds().height(), 88) << "room for its rows";
        EXPECT_GT(table->bounds().width(), 200);
        EXPECT_GE(table->frame().x(), 0) << "the table lies inside its screen";
        EXPECT_LE(table->frame().x() + table->frame().width(),
                  table->superview()->bounds().width());
    }
    screenshot("e2e-release-members.png");
    release->navigationController()->popViewControllerAnimated(false);
    driver_.runFor(0.5);
    release->cellButtonClickedAt(ui::IndexPath(0, 1));  // un-checks class 302 again
    release->cellButtonClickedAt(ui::IndexPath(0, 0));  // class 301
    // The class's members load, all chosen.
    ASSERT_TRUE(settle([&] { return ReleaseCourseManager::cachedMembersOf("301").has_value(); }));
    driver_.runFor(0.5);
    ASSERT_TRUE(driver_.tapText("确定"));
    ASSERT_TRUE(settle([&] { return alerts_.frontAlert().has_value(); }));
    EXPECT_EQ(alerts_.frontAlert()->message, "课程推荐成功");
    const auto sent = server_.requestsTo("/course/recommend/manual");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].formValues("lesson_ids"), std::vector<std::string>{"c1"});
    EXPECT_EQ(sent[0].formValues("user_ids"), (std::vector<std::string>{"2001", "2002"}));
    ASSERT_TRUE(alerts_.pressButton("OK"));
}

TEST_F(RollCallAndReleaseE2ETest, OnAPhoneTheBandAndTheReleaseScreenFitTheScreen) {
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    openWithTheFirstClass(true);
    ASSERT_FALSE(HasFatalFailure());
    auto card = rollCall();
    ASSERT_TRUE(card);
    tapStar(*card, 2);
    EXPECT_EQ(card->starCount(), 3);
    const auto band = screen_->rollCaller()->backView();
    ASSERT_TRUE(band);
    EXPECT_LE(band->frame().height(), 80 * 0.5865 + 0.01);
    EXPECT_LE(card->userBackView()->frame().width(), 360 * 0.5865 + 0.01);
    screenshot("phone-e2e-roll-call.png");
    screen_->rollCaller()->hideCallView();

    auto release = openRelease(true);
    ASSERT_TRUE(release);
    EXPECT_TRUE(driver_.hasText("关闭"));
    screenshot("phone-e2e-release.png");
}

}  // namespace
