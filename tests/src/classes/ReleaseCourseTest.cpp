// Course release against the local service: the receivers (the teacher's classes, then the
// students in no class), the class check marks and member screens, and what the confirm button
// sends.

#include <gtest/gtest.h>

#include <optional>

#include "../net/NetTestWorld.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/classes/ReleaseCourseDetailViewController.h"
#include "src/classes/ReleaseCourseManager.h"
#include "src/classes/ReleaseCourseViewController.h"
#include "testing/AlertDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/NavigationController.h"

using base::Value;
using devserver::RouteOverride;

namespace releasecoursetest {

// Stands in as the manager's delegate and keeps the last answer of each kind. An unset optional
// means that callback has not come yet, so the tests can poll the fields with runUntil. Nothing
// clears them here: a test that waits for a second answer of the same kind has to reset the field
// first.
struct Recorder : ReleaseCourseDelegate {
    std::optional<RecieverList> main, members;
    std::optional<std::string> failure;
    void didGetClassesAndNoClassStudentsListSuccessed(const RecieverList& list) override {
        main = list;
    }
    void didGetStudentsListByClassSuccessed(const RecieverList& list) override { members = list; }
    void didGetStudentsListFailed(const std::string& message) override { failure = message; }
};

// Flattens a list into one text a receiver, so that order, kind, id, name and state are compared
// in a single EXPECT_EQ. Class 301 unchecked gives "class 301 三年级一班 0"; a student has no prefix,
// and an empty name leaves two spaces, as in "2006  0".
std::vector<std::string> rows(const RecieverList& list) {
    std::vector<std::string> out;
    for (const auto& r : list)
        out.push_back((r->isGroup ? "class " : "") + r->rid + " " + r->name + " " +
                      std::to_string(r->state));
    return out;
}

class ReleaseCourseTest : public nettest::NetUIWorld {
  protected:
    std::shared_ptr<ReleaseCourseManager> manager(Recorder& recorder) {
        auto m = std::make_shared<ReleaseCourseManager>();
        // The recorder is a local of the test body, so the empty deleter keeps the shared pointer
        // from destroying it. Letting recorder_ go later is harmless for the same reason: the
        // deleter never touches the object.
        recorder_ = std::shared_ptr<Recorder>(&recorder, [](Recorder*) {});
        m->setDelegate(recorder_);
        return m;
    }
    std::shared_ptr<ReleaseCourseViewController> open(std::vector<std::string> lessons) {
        // TeacherGlobal is shared, so a second open() in the same test would otherwise start with
        // the receiver information the first screen left there.
        TeacherGlobal::sharedInstance().setReleaseCourseRecieverInfo(Value::dictionary());
        auto screen = ReleaseCourseViewController::create();
        screen->setCategoryIds(std::move(lessons));
        screen->setTitleText("将本课推荐给");
        screen->setPopContentSize({400, 570});
        nav_ = ui::NavigationController::create(screen);
        window_->setRootViewController(nav_);
        driver_.runFor(0.5);
        // The rows arrive from the service after the screen is shown. The tests tap by row index
        // right after open(), so it returns only once the list is filled. EXPECT is used because
        // an ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(runUntil([&] { return !screen->recieversList().empty(); }));
        driver_.runFor(0.5);
        return screen;
    }
    // Gives one line a release request: the lessons first, each as "lesson <id> ", then the bare
    // student ids. Each piece ends in a space, so the line does too, and expected texts must keep
    // that trailing space.
    std::vector<std::string> releases() const {
        std::vector<std::string> sent;
        for (const auto& r : server_.requestsTo("/course/recommend/manual")) {
            std::string line;
            for (const auto& id : r.formValues("lesson_ids")) line += "lesson " + id + " ";
            for (const auto& id : r.formValues("user_ids")) line += id + " ";
            sent.push_back(line);
        }
        return sent;
    }
    // Returns an empty string when no alert is up, so a comparison with an expected message simply
    // fails instead of reading an absent alert.
    std::string frontAlert() const {
        const auto alert = ui::testing::AlertDriver().frontAlert();
        return alert ? alert->message : std::string();
    }
    void closeAlert() const {
        ui::testing::AlertDriver().pressButton("OK");
        // Gives the alert time to go away, so that the next frontAlert() does not read the old
        // one.
        driver_.runFor(0.5);
    }

    std::shared_ptr<Recorder> recorder_;
    std::shared_ptr<ui::NavigationController> nav_;
    ui::testing::UIDriver driver_;
};

TEST_F(ReleaseCourseTest, TheMainListHoldsTheClassesThenTheStudentsInNoClass) {
    struct Case {
        const char* name;
        const char* path;
        std::optional<RouteOverride> answer;
        std::vector<std::string> rows;
        // Unset means the call must succeed and rows is compared; set means it must fail with this
        // message and rows is ignored.
        std::optional<std::string> failure;
    };
    const std::vector<std::string> classes = {"class 301 三年级一班 0", "class 302 三年级二班 0"};
    // In the third case the entry without an id is expected to be dropped, while the one with an
    // empty real name stays with an empty name: only a missing real name falls back to the login
    // name.
    const Case cases[] = {
        {"both lists",
         "",
         std::nullopt,
         {"class 301 三年级一班 0", "class 302 三年级二班 0", "2004 陈杰 0", "2005 刘敏 0"},
         std::nullopt},
        {"a class list that is no list still asks for the students",
         "/group",
         RouteOverride::answeringJson(R"({"id":301})"),
         {"2004 陈杰 0", "2005 刘敏 0"},
         std::nullopt},
        {"a student without a real name is listed by login name, one with an empty one by it",
         "/nogroup",
         RouteOverride::answeringJson(
             R"([{"id":2004,"username":"jack"},{"id":2005,"username":"mia","realname":"刘敏"},)"
             R"({"id":2006,"username":"ann","realname":""},{"username":"no id"}])"),
         {"class 301 三年级一班 0", "class 302 三年级二班 0", "2004 jack 0", "2005 刘敏 0",
          "2006  0"},
         std::nullopt},
        {"class list failed", "/group", RouteOverride::answering(500), {}, "班级获取失败"},
        {"students failed", "/nogroup", RouteOverride::answering(500), {}, "学生获取失败"},
    };
    for (const auto& c : cases) {
        // Overrides stay on the server until they are reset, so without this the broken class list
        // of one case would still answer in the next.
        server_.resetOverrides();
        if (c.answer) server_.setOverride(c.path, *c.answer);
        Recorder recorder;
        auto m = manager(recorder);
        m->getClassesAndNoClassStudentsList();
        // Either outcome ends the wait, so an unexpected failure shows up as a wrong message and
        // not as a timeout.
        ASSERT_TRUE(runUntil([&] { return recorder.main || recorder.failure; })) << c.name;
        EXPECT_EQ(recorder.failure, c.failure) << c.name;
        if (!c.failure) {
            EXPECT_EQ(rows(*recorder.main), c.rows) << c.name;
        }
        // A failed call must not hand out a partial list as well, for instance the classes when
        // only the students could not be fetched.
        EXPECT_FALSE(recorder.main && c.failure) << c.name;
    }
}

TEST_F(ReleaseCourseTest, AClassStateReachesItsMembersFromTheCacheAfterTheFirstLoad) {
    // Starts from nil, not from the empty dictionary open() uses, so the first load also has to
    // cope with a store that was never set up.
    TeacherGlobal::sharedInstance().setReleaseCourseRecieverInfo(Value());
    Recorder recorder;
    auto m = manager(recorder);
    m->getStudentsByClassId_SetState("301", 1);
    ASSERT_TRUE(runUntil([&] { return recorder.members.has_value(); }));
    EXPECT_EQ(rows(*recorder.members), (std::vector<std::string>{"2001 王小明 1", "2002 李丽 1"}));
    // Forgets the first load's request, so the check after the loop sees only what the cached
    // calls sent.
    server_.clearRequests();
    // The members hold 1 from the first load. Asking for 0 first shows that the state is
    // overwritten in the cached members, and 1 shows that it can be set back.
    for (std::int64_t state : {0, 1}) {
        // Without the reset the previous answer would satisfy the check below. There is no
        // runUntil here on purpose: the delegate has to be called before the manager's method
        // returns.
        recorder.members.reset();
        m->getStudentsByClassId_SetState("301", state);
        ASSERT_TRUE(recorder.members) << "answered from the cache at once";
        EXPECT_EQ((*recorder.members)[0]->state, state);
        EXPECT_EQ((*recorder.members)[1]->state, state);
    }
    EXPECT_TRUE(server_.requests().empty());

    // A failed member list leaves the cache without the class.
    server_.setOverride("/group/302", RouteOverride::answering(500));
    m->getStudentsByClassId_SetState("302", 1);
    ASSERT_TRUE(runUntil([&] { return recorder.failure.has_value(); }));
    EXPECT_EQ(*recorder.failure, "学生获取失败");
    // An empty optional, not an empty list: a class whose load failed must stay distinguishable
    // from a class without members.
    EXPECT_FALSE(ReleaseCourseManager::cachedMembersOf("302"));
}

TEST_F(ReleaseCourseTest, ConfirmSendsEveryLessonAndEveryChosenStudent) {
    std::vector<std::string> posts;
    // The observer writes to posts by reference, so posts is declared first and outlives the
    // token.
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        "MsgReleaseCourseSuccessed", [&](const base::Notification&) { posts.push_back("done"); });

    // Nobody chosen, then a student chosen but no lesson: an alert each, nothing sent.
    auto screen = open({});
    screen->releaseCourse();
    // There is no lesson either at this point, so this also fixes the order of the checks:
    // receivers first, lessons second.
    EXPECT_EQ(frontAlert(), ReleaseCourseViewController::kNobodyChosen);
    closeAlert();
    screen->cellButtonClickedAt(ui::IndexPath(0, 2));  // 2004, in no class
    screen->releaseCourse();
    EXPECT_EQ(frontAlert(), ReleaseCourseViewController::kNoLesson);
    closeAlert();
    EXPECT_TRUE(releases().empty());

    // Class 301 checked (its members load and are all chosen), 2004 chosen; class 302 checked
    // and un-checked again sends none of its members.
    screen = open({"c1", "c2"});
    screen->cellButtonClickedAt(ui::IndexPath(0, 0));
    // Members load asynchronously after the tap. Waiting for each class before the next tap makes
    // sure that the second tap on 302 un-checks members that are already there.
    ASSERT_TRUE(runUntil([&] { return ReleaseCourseManager::cachedMembersOf("301").has_value(); }));
    screen->cellButtonClickedAt(ui::IndexPath(0, 1));
    ASSERT_TRUE(runUntil([&] { return ReleaseCourseManager::cachedMembersOf("302").has_value(); }));
    screen->cellButtonClickedAt(ui::IndexPath(0, 1));
    screen->cellButtonClickedAt(ui::IndexPath(0, 2));
    EXPECT_EQ(rows(screen->recieversList())[0], "class 301 三年级一班 1");
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("release-course-tablet.png")));
    screen->releaseCourse();
    // Waits for the success notice, not for the request: the server has seen the request before
    // the screen has handled its answer, and the alert is checked right after.
    ASSERT_TRUE(runUntil([&] { return !posts.empty(); }));
    EXPECT_EQ(releases(), (std::vector<std::string>{"lesson c1 lesson c2 2001 2002 2004 "}));
    EXPECT_EQ(frontAlert(), ReleaseCourseViewController::kSucceeded);
    closeAlert();

    // A refused release keeps the choices for another try.
    server_.setOverride("/course/recommend/manual", RouteOverride::answering(500).only(1));
    screen->releaseCourse();
    ASSERT_TRUE(runUntil([&] { return frontAlert() == ReleaseCourseViewController::kFailed; }));
    closeAlert();
    // Still the one notice of the first release, so the refused one announced no success.
    EXPECT_EQ(posts.size(), 1u);
    EXPECT_EQ(screen->recommendStudents(), (std::vector<std::string>{"2001", "2002", "2004"}));
}

TEST_F(ReleaseCourseTest, TheMemberScreenChoosesTheClassWithItsMembers) {
    // 2001 is in both classes here: chosen in both, the student is sent twice.
    server_.setOverride("/group/302",
                        RouteOverride::answeringJson(
                            R"([{"id":2003,"realname":"张涛"},{"id":2001,"realname":"王小明"}])"));
    auto screen = open({"c1"});
    // A tap on the member screen and the state the class row must then have on the main screen.
    // The class counts as chosen while at least one member is: both chosen 1, row 0 off 1, row 1
    // off 0, row 1 on again 1. This leaves 2001, the second row, as the only choice in class 302.
    struct Step {
        const char* name;
        std::size_t row;  // on the member screen; SIZE_MAX: open class 302 from the main list
        std::int64_t classState;
    };
    std::shared_ptr<ReleaseCourseDetailViewController> detail;
    for (const Step& s :
         {Step{"opened for the first time", SIZE_MAX, 1}, Step{"one member left", 0, 1},
          Step{"none left", 1, 0}, Step{"one member again", 1, 1}}) {
        if (s.row == SIZE_MAX) {
            // Opening an unchecked class already checks it with both members, hence state 1 in the
            // first step without a tap on a member.
            screen->tableView_didSelectRowAtIndexPath(*screen->tableView(), ui::IndexPath(0, 1));
            driver_.runFor(1);
            detail = std::dynamic_pointer_cast<ReleaseCourseDetailViewController>(
                nav_->topViewController());
            ASSERT_TRUE(detail);
            ASSERT_TRUE(runUntil([&] { return detail->recieversList().size() == 2; }));
        } else {
            detail->cellButtonClickedAt(ui::IndexPath(0, s.row));
        }
        // Read while the member screen is still on top: the main list has to follow each tap at
        // once, not only when the screen is popped.
        EXPECT_EQ(screen->recieversList()[1]->state, s.classState) << s.name;
    }
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("release-course-members.png")));
    nav_->popViewControllerAnimated(false);
    driver_.runFor(0.5);
    screen->cellButtonClickedAt(ui::IndexPath(0, 0));  // class 301: 2001 and 2002
    ASSERT_TRUE(runUntil([&] { return ReleaseCourseManager::cachedMembersOf("301").has_value(); }));
    screen->releaseCourse();
    ASSERT_TRUE(runUntil([&] { return !releases().empty(); }));
    const std::string sent = releases()[0];
    // "lesson c1 " holds two spaces and each id one: 2 + 3 = 5. The ids are 2001 from class 302,
    // then 2001 and 2002 from class 301.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), ' '), 5) << sent;  // lesson c1 + 3 ids
    // The first and the last position differ only if the id occurs at least twice; with no
    // occurrence both are npos and the check fails too.
    EXPECT_NE(sent.find("2001 "), sent.rfind("2001 ")) << "2001 twice: " << sent;
}

}  // namespace releasecoursetest
