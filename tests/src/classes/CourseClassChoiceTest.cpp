// What the course screen asks of class management: the class list loader against the local
// service (the class list and then every class's members, archived where the screens read them),
// the class picker and its "MsgDidSelectedClass", and the roll call's draw and band.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "../net/NetTestWorld.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/classes/ClassInfoManager.h"
#include "src/classes/ClassListViewController.h"
#include "src/classes/RollCaller.h"
#include "src/classes/Student.h"
#include "src/storage/BackgroundArchives.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "testing/AlertDriver.h"
#include "testing/UIDriver.h"
#include "ui/NavigationController.h"
#include "ui/View.h"

using base::Value;
using devserver::RouteOverride;

namespace classchoicetest {

// Runs the class list loader, the class picker and the roll call over the state they share: the
// cached class and member lists in the user's storage, the current class id in TeacherGlobal, and
// the default notification center. Each test first puts that state in place, then drives one of
// the three and reads back the cache, the id, the posted notifications or the views. Where a test
// loops over a table of cases, the cases run on the same storage and globals, so each turn sets
// again what its result depends on.
class CourseClassChoiceTest : public nettest::NetUIWorld {
  protected:
    // The folders must exist before a test body starts, because the tests save class and member
    // lists themselves before any screen or loader runs.
    void SetUp() override {
        NetUIWorld::SetUp();
        PathTools::createUserStorageInfoPath();
    }
    // Matches by prefix, so "/group" and "/group/301" both count while other requests are left
    // out. The order of the requests is kept, so comparing the result checks the sequence too.
    std::vector<std::string> paths() const {
        std::vector<std::string> list;
        for (const auto& r : server_.requests())
            if (r.path.rfind("/group", 0) == 0) list.push_back(r.path);
        return list;
    }
    // A class without a member file counts as 0, which the loader test relies on after it removes
    // the files.
    static std::size_t cachedMembers(std::int64_t classId) {
        return TeacherCourseInfoPersistenceManager::getCachedStudentListByClassId(classId).count();
    }
    // Writes `count` members with ids from 1000 up: a count of 2 gives 1000 "s0" and 1001 "s1". A
    // failed save ends this helper only; the calling test goes on.
    static void cacheMembers(std::int64_t classId, int count) {
        Value list = Value::array();
        for (int i = 0; i < count; ++i)
            list.append(
                Value::dictionary({{"id", 1000 + i}, {"realname", "s" + std::to_string(i)}}));
        ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveStudentList_classId(list, classId));
    }
    ui::testing::UIDriver driver_;
};

TEST_F(CourseClassChoiceTest, ClassInfoManagerArchivesClassesThenEachClassesMembers) {
    using Paths = std::vector<std::string>;
    // The class list has to come first, since its records name the classes whose members are then
    // fetched, in list order.
    const Paths all = {"/group", "/group/301", "/group/302"};
    struct Case {
        const char* name;
        bool foreground;
        // nullopt leaves the local service's own answer in place.
        std::optional<RouteOverride> classList, firstMembers;
        const char* callback;  // "succeed", "failed" or "" for neither
        // Counts expected in the cache after the run, not in the replies.
        std::size_t classes, members301, members302;
        Paths paths;
    };
    // A class count of 1 means the seeded "old" class survived; 2 means the service's list
    // replaced it. So the 500 on "/group" gives 1, 0, 0 and one request. A reply that is no list
    // ends the same way but still calls "succeed", and so does a run in which only the members of
    // 301 fail: 2, 0, 1 with all three requests made.
    const Case cases[] = {
        {"foreground", true, std::nullopt, std::nullopt, "succeed", 2, 2, 1, all},
        {"background calls neither callback", false, std::nullopt, std::nullopt, "", 2, 2, 1, all},
        {"server error keeps the archive",
         true,
         RouteOverride::answering(500),
         std::nullopt,
         "failed",
         1,
         0,
         0,
         {"/group"}},
        {"a reply that is no list keeps the archive and fetches no members",
         true,
         RouteOverride::answeringJson(R"({"error":"x"})"),
         std::nullopt,
         "succeed",
         1,
         0,
         0,
         {"/group"}},
        {"one class's members failing does not stop the next", true, std::nullopt,
         RouteOverride::answering(500), "succeed", 2, 0, 1, all},
    };
    for (const auto& c : cases) {
        // What an earlier run left: one class.
        ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveClassList(
            Value::array({Value::dictionary({{"id", 9}, {"name", "old"}})})));
        // (Members' files are written on the archive worker: the last case's writes end first.)
        background_archives::waitForPendingWrites();
        // Without this the members 301 and 302 saved by the case before would still be counted
        // where 0 is expected. Removing a file that does not exist is no error, so the first turn
        // passes as well.
        for (std::int64_t id : {301, 302})
            std::filesystem::remove(
                TeacherCourseInfoPersistenceManager::getStudentListInfoFilePathByClassId(id));
        // Overrides stay until they are reset; a 500 set for one case would otherwise answer the
        // next one too.
        server_.resetOverrides();
        if (c.classList) server_.setOverride("/group", *c.classList);
        if (c.firstMembers) server_.setOverride("/group/301", *c.firstMembers);
        server_.clearRequests();

        // Appended to rather than assigned, so a callback that runs twice, or both running, shows
        // up as a longer string and fails the comparison.
        std::string called;
        auto manager = std::make_shared<ClassInfoManager>();
        manager->setLoadingViewContainer(window_);
        manager->setGetInfoSucceed([&] { called += "succeed"; });
        manager->setGetInfoFailed([&] { called += "failed"; });
        if (c.foreground) {
            manager->getInfoFromServer();
        } else {
            manager->backgroundGetInfoFromServer();
        }
        // The overlay covers the screen while the class list loads in the foreground only.
        EXPECT_EQ(ui::testing::AlertDriver().huds().size(), c.foreground ? 1u : 0u) << c.name;
        ASSERT_TRUE(runUntil([&] { return !manager->isBusy(); })) << c.name;
        // One more second after the loader is idle, so that a late callback or an extra request is
        // seen by the checks below.
        driver_.runFor(1);
        EXPECT_TRUE(ui::testing::AlertDriver().huds().empty()) << c.name;
        EXPECT_EQ(called, c.callback) << c.name;
        EXPECT_EQ(TeacherCourseInfoPersistenceManager::getCachedClassList().count(), c.classes)
            << c.name;
        EXPECT_EQ(cachedMembers(301), c.members301) << c.name;
        EXPECT_EQ(cachedMembers(302), c.members302) << c.name;
        EXPECT_EQ(paths(), c.paths) << c.name;
    }
}

TEST_F(CourseClassChoiceTest, ClassPickerPostsTheChoiceWithTheExamType) {
    ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveClassList(
        Value::array({Value::dictionary({{"id", 301}, {"name", "三年级一班"}}),
                      Value::dictionary({{"id", 302}, {"name", "三年级二班"}})})));
    std::vector<Value> posted;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        "MsgDidSelectedClass", [&](const base::Notification& n) { posted.push_back(n.userInfo); });
    struct Case {
        const char* name;
        std::int64_t pageType;
        // The current class id set before the picker opens; classAfter is the id once the taps are
        // done.
        int classBefore;
        std::vector<std::string> taps;
        int classAfter;
        std::vector<Value> posts;
    };
    // Page types 0 and 9 are expected to post examType 1, page type 10 to post 0.
    const Value first = Value::dictionary({{"ClassName", "三年级一班"}, {"examType", 1}});
    // Opening the picker already drops the current class: 301 becomes -1 with no tap and no post.
    // In the last case the first tap chooses 301 and posts, and the second tap on the same row
    // sets -1 without posting, so one post remains.
    const Case cases[] = {
        {"course pages", 0, 302, {"三年级一班"}, 301, {first}},
        {"after-class test",
         10,
         -1,
         {"三年级二班"},
         302,
         {Value::dictionary({{"ClassName", "三年级二班"}, {"examType", 0}})}},
        {"opening and closing without a choice", 0, 301, {}, -1, {}},
        {"the current class again clears it", 9, -1, {"三年级一班", "三年级一班"}, -1, {first}},
    };
    for (const auto& c : cases) {
        posted.clear();
        TeacherGlobal::sharedInstance().setCurrentClassId(c.classBefore);
        auto picker = ClassListViewController::initWithPageType(c.pageType);
        window_->setRootViewController(ui::NavigationController::create(picker));
        driver_.runFor(0.5);
        for (const auto& tap : c.taps) {
            ASSERT_TRUE(driver_.tapText(tap)) << c.name;
            driver_.runFor(0.3);
        }
        EXPECT_EQ(TeacherGlobal::sharedInstance().currentClassId(), c.classAfter) << c.name;
        // Compares the whole list, so a surplus post fails as much as a wrong class name or
        // examType.
        EXPECT_EQ(posted, c.posts) << c.name;
    }

    // Without classes the one row is the teaching mode, and choosing it still tells the screen.
    ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveClassList(Value::array()));
    posted.clear();
    window_->setRootViewController(
        ui::NavigationController::create(ClassListViewController::initWithPageType(0)));
    driver_.runFor(0.5);
    ASSERT_TRUE(driver_.tapText("教学模式"));
    EXPECT_EQ(TeacherGlobal::sharedInstance().currentClassId(), -1);
    // Must stop the test on failure, as the next line reads the first element.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].get("ClassName"), Value("教学模式"));
}

TEST_F(CourseClassChoiceTest, RollCallShowsNothingWithoutAClassOrMembers) {
    // Class 301 does have members, so an empty result comes from the chosen id and not from empty
    // storage.
    cacheMembers(301, 2);
    // 303 has a saved but empty list, unlike 999, for which nothing is saved.
    ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveStudentList_classId(Value::array(), 303));
    struct Case {
        const char* name;
        int classId;
    };
    for (const Case c : {Case{"no class chosen", -1}, Case{"no cached members", 999},
                         Case{"an empty class", 303}}) {
        TeacherGlobal::sharedInstance().setCurrentClassId(c.classId);
        auto caller = RollCaller::create();
        auto container = ui::View::create(gfx::Rect{0, 0, 1024, 768});
        caller->setPromptContainer(container);
        caller->getRandomMemberName();
        EXPECT_EQ(caller->backView(), nullptr) << c.name;
        EXPECT_TRUE(caller->spokenName().empty()) << c.name;
        EXPECT_TRUE(container->subviews().empty()) << c.name;
    }
}

TEST_F(CourseClassChoiceTest, RollCallBandFollowsThePageAndTheClass) {
    // With a single member the random draw has one possible outcome. The record has a nickname but
    // no realname, so the nickname is what both the spoken name and realName() are expected to
    // give.
    Value members = Value::array({Value::dictionary({{"id", 1}, {"nickname", "小明"}})});
    ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveStudentList_classId(members, 301));
    TeacherGlobal::sharedInstance().setCurrentClassId(301);
    auto caller = RollCaller::create();
    auto container = ui::View::create(gfx::Rect{0, 0, 1024, 768});
    caller->setPromptContainer(container);
    caller->getRandomMemberName();
    ASSERT_NE(caller->backView(), nullptr);
    EXPECT_EQ(caller->spokenName(), "小明");
    EXPECT_EQ(caller->backView()->superview(), container);
    EXPECT_EQ(caller->backView()->frame().width(), 1024);

    auto& center = base::NotificationCenter::defaultCenter();
    center.post("DidPageShownInConsoleSize");
    // Read without running the clock: the band must be hidden as soon as the notification is
    // posted. Coming back is checked only after 0.6 seconds.
    EXPECT_EQ(caller->backView()->alpha(), 0);
    center.post("DidPageShownInNormalSize");
    driver_.runFor(0.6);
    EXPECT_EQ(caller->backView()->alpha(), 1);

    // A second call replaces the band instead of stacking one.
    caller->getRandomMemberName();
    EXPECT_EQ(container->subviews().size(), 1u);
    // A page swipe takes the band away altogether, from the caller and from its container, where
    // the console size only makes it transparent.
    center.post("DidPageSwiped", {}, Value::dictionary({{"SwipeDirectionKey", 0}}));
    EXPECT_EQ(caller->backView(), nullptr);
    EXPECT_TRUE(container->subviews().empty());

    // Another class whose members are not cached yet leaves the lists as they were.
    TeacherGlobal::sharedInstance().setCurrentClassId(302);
    center.post("MsgDidSelectedClass");
    // The id goes back to 301 without a post, so the last selection the caller was told about is
    // still 302, and the draw shows that its earlier list was kept.
    TeacherGlobal::sharedInstance().setCurrentClassId(301);
    auto student = caller->getRandomStudent();
    ASSERT_TRUE(student);
    EXPECT_EQ(student->realName(), "小明");
}

}  // namespace classchoicetest
