// Choosing a lesson and opening its course, against the local learning service: when the course
// is fetched or taken from the cache, the fetch chain (course data, resource list, download, exam
// items) and how each of its failures ends, the exam merge after "MsgUpdateExam", and choices
// whose ids could not be file names. The course screen is a fake that records what it is told.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "../net/NetTestWorld.h"
#include "TestNavigator.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "net/Reachability.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/state/PLECommonTools_User.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "src/exam/data/TeacherExamManager.h"
#include "src/library/AutonomySelectView.h"
#include "src/library/BookShelfHelper.h"
#include "src/library/CourseChooseViewController.h"
#include "src/library/CourseInfoNetOperationHelper.h"
#include "src/library/CourseScreen.h"
#include "src/library/TeacherBookShelfView.h"
#include "src/net/MessageTextProvider.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "testing/AlertDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace {

using base::Value;
using devserver::RouteOverride;
using Choose = CourseChooseViewController;

constexpr double kLessonStamp = 1700000000;

// The course screen as the course choice sees it: every call in order.
class FakeCourseScreen : public CourseScreen {
  public:
    std::vector<std::string> calls;
    std::shared_ptr<ui::ViewController> controller = ui::ViewController::create();

    void setCourseId(const std::string& id) override { calls.push_back("courseId:" + id); }
    void setFromHistory(bool v) override { calls.push_back(v ? "history" : "library"); }
    void setIsCurrentBookOwner(bool v) override { calls.push_back(v ? "owner" : "not-owner"); }
    void setBookCategoryArray(const TeacherCategoryViewController::CategoryList&) override {
        calls.push_back("lessons");
    }
    void initTestViewByCachedData() override { calls.push_back("build"); }
    void initPageTypes(const Value&) override { calls.push_back("pageTypes"); }
    void stopPlayers() override { calls.push_back("stopPlayers"); }
    std::shared_ptr<ui::ViewController> viewController() override { return controller; }
};

class CourseChooseTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        server_.clearRequests();
        server_.resetOverrides();
        // The teacher's store is open, as after a login.
        TeacherStorageWrapper::sharedInstance()->initStorage();
        // The teacher has seen the bookshelf's first-time hints, which the self-choice panel's
        // shelf would otherwise show over the choice's own messages.
        if (const auto folder = PathTools::getUserStorageInfoPath())
            base::FileManager::createDirectory(*folder);
        FirstTimeGuideManager::hasEnterd(TeacherBookShelfView::kHasShownBookShelfKey);
        FirstTimeGuideManager::hasEnterdPracticeBookPosition();
        screens_.clear();
        navigator_ = TestNavigator::install();
        navigator_->courseScreen = [this] {
            auto screen = std::make_shared<FakeCourseScreen>();
            screens_.push_back(screen);
            return screen;
        };
        host_ = ui::ViewController::create();
        nav_ = ui::NavigationController::create(host_);
        window_->setRootViewController(nav_);
        // The catalog tab's dark bar, which the course choice is pushed under.
        PLECommonTools::setDarkNavigationBar(host_);
        TeacherGlobal::sharedInstance().setMainViewController(host_);
        cache_ = TeacherCourseInfoCacheManager::sharedInstance();
        cache_->setCurrentCatalogId(201);
        choose_ = Choose::create();
        choose_->setCatalogId(std::string("201"));
        choose_->setCatalogName(std::string("初中英语"));
        nav_->pushViewController(choose_, false);
        driver_.runFor(0.5);
    }
    void TearDown() override {
        net::Reachability::setForcedStatus(std::nullopt);
        navigator_.reset();
        choose_.reset();
        nav_.reset();
        host_.reset();
        NetUIWorld::TearDown();
    }

    // Posts the choice as the lesson list of book 8 does.
    void choose(const std::string& lesson, bool needUpdate,
                const std::string& subPath = "select/8") {
        base::NotificationCenter::defaultCenter().post(
            Choose::kCategoryIsSelected, {},
            Value::dictionary({{Choose::kSubPathKey, subPath},
                               {Choose::kIdKey, lesson},
                               {Choose::kNeedUpdateKey, needUpdate},
                               {Choose::kLastModifiedKey, kLessonStamp},
                               {Choose::kCanRecommendKey, true}}));
    }

    Value content(const std::string& relativePath) {
        const auto text = base::FileManager::readText(server_.contentRoot() + "/" + relativePath);
        return text ? base::Json::parse(*text).value : Value();
    }
    // The sample course and its resource list in the cache, as an earlier opening left them.
    void cacheCourse(const std::string& lesson) {
        ASSERT_TRUE(cache_->cacheCourseInfo_subPath_courseId(content("courses/" + lesson + ".json"),
                                                             "select/8", lesson));
        ASSERT_TRUE(cache_->cacheCourseResourceInfo_subPath_courseId(
            content("courses/" + lesson + ".resources.json"), "select/8", lesson));
    }
    void storeResources(const std::string& lesson) {
        const Value ids = content("courses/" + lesson + ".resources.json");
        for (const auto& id : ids.items()) {
            std::optional<base::Bytes> bytes;
            for (const char* suffix : {"", ".png", ".mp4"})
                if (!bytes)
                    bytes = base::FileManager::readFile(server_.contentRoot() + "/res/" +
                                                        id.string() + suffix);
            ASSERT_TRUE(bytes) << id.string();
            ASSERT_TRUE(PLECommonTools::saveDataToFile_withResourceId(*bytes, id.string()));
        }
    }
    Value cachedCourse(const std::string& lesson) {
        return cache_->getCachedCourseInfoBySubPath_courseId("select/8", lesson);
    }
    double storedStamp(const std::string& lesson) {
        return TeacherStorageWrapper::sharedInstance()->getLastModified(lesson);
    }
    // Checksums of course pages and ids of exam items, in page order.
    std::vector<std::string> pageNames(const std::string& lesson) {
        std::vector<std::string> names;
        const Value course = cachedCourse(lesson);
        for (const auto& page : course.get("exercises").items()) {
            if (page.get("examtype").stringValue() == "exam_group_cover") {
                names.push_back("cover");
            } else {
                names.push_back(page.has("examtype") ? page.get("id").stringValue()
                                                     : page.get("checksum").stringValue());
            }
        }
        return names;
    }

    // Course screens presented and told to build their pages.
    int openings() const {
        int n = 0;
        for (const auto& s : screens_)
            for (const auto& c : s->calls) n += c == "build";
        return n;
    }
    std::size_t requests(const std::string& path) const { return server_.requestsTo(path).size(); }
    // What the choice asked of the service, without the class list the screen loads for itself
    // and the bookshelf its self-choice panel loads.
    std::size_t courseRequests() const {
        std::size_t n = 0;
        for (const auto& r : server_.requests()) {
            const bool own = r.path.rfind("/group", 0) == 0 || r.path.rfind("/book", 0) == 0 ||
                             r.path.rfind("/pebase/book", 0) == 0;
            n += own ? 0 : 1;
        }
        return n;
    }
    std::string alertMessage() const {
        const auto front = alerts_.frontAlert();
        return front ? front->message : "";
    }
    bool settle(const std::function<bool()>& condition, double realSeconds = 30) {
        return driver_.settle(condition, realSeconds);
    }
    // The chain has sent its first request and nothing of it runs any more.
    bool chainIdle(const std::string& lesson) const {
        const auto& helper = choose_->netOperationManager();
        return requests("/teacher/exercise/" + lesson) > 0 && helper->serverCommunicator() &&
               !helper->serverCommunicator()->isRunning() &&
               !driver_.findViewByAccessibilityIdentifier("DownloadIndicator");
    }
    // Lets what is running end; then nothing more may happen.
    void quiet() {
        settle([] { return false; }, 1.5);
    }

    std::shared_ptr<TestNavigator> navigator_;
    std::vector<std::shared_ptr<FakeCourseScreen>> screens_;
    std::shared_ptr<ui::ViewController> host_;
    std::shared_ptr<ui::NavigationController> nav_;
    std::shared_ptr<TeacherCourseInfoCacheManager> cache_;
    std::shared_ptr<Choose> choose_;
    ui::testing::UIDriver driver_;
    ui::testing::AlertDriver alerts_;
};

// Online or not, needing an update or not, cached or not, with its files on the device or not:
// what is fetched, what is said and whether the course opens.
TEST_F(CourseChooseTest, TheChoiceFetchesOrOpensFromTheCache) {
    const std::string notFound =
        MessageTextProvider::sharedInstance().getCacheCourseInfoNotFoundMessage();
    const std::string needUpdateOffline =
        MessageTextProvider::sharedInstance().getCourseInfoNeedUpdateFoundMessage();
    struct Case {
        const char* name;
        bool online, needUpdate, cached, files;
        bool fetched;  // course data requested (the chain ran)
        bool opens;
        std::string message;  // message box
    };
    const Case cases[] = {
        {"current and complete: opens at once", true, false, true, true, false, true, ""},
        {"a new stamp is fetched although complete", true, true, true, true, true, true, ""},
        {"a missing file sends it through the chain", true, false, true, false, true, true, ""},
        {"never cached and new", true, true, false, false, true, true, ""},
        {"never cached, no update asked: nothing to open", true, false, false, false, false, false,
         notFound},
        {"offline, needs an update, cached", false, true, true, false, false, true,
         needUpdateOffline},
        {"offline, needs an update, never cached", false, true, false, false, false, false,
         notFound},
        {"offline, current", false, false, true, false, false, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.cached) cacheCourse("c4");
        if (c.files) storeResources("c4");
        if (!c.online)
            net::Reachability::setForcedStatus(net::Reachability::NetworkStatus::NotReachable);
        choose("c4", c.needUpdate);
        settle([&] { return openings() > 0 || !alertMessage().empty(); });
        quiet();
        EXPECT_EQ(requests("/teacher/exercise/c4"), c.fetched ? 1u : 0u);
        EXPECT_EQ(openings(), c.opens ? 1 : 0);
        EXPECT_EQ(alertMessage(), c.message);
        if (c.fetched) {
            // The chain ran to its end: resource list, exam items merged, stamp stored.
            EXPECT_EQ(requests("/course/c4/data"), 1u);
            EXPECT_EQ(pageNames("c4"),
                      (std::vector<std::string>{"c4-red", "c4-blue", "c4-t1", "cover", "q41"}));
            EXPECT_EQ(storedStamp("c4"), kLessonStamp);
            ASSERT_EQ(screens_.size(), 1u);
            EXPECT_EQ(screens_[0]->calls,
                      (std::vector<std::string>{"courseId:c4", "library", "not-owner", "lessons",
                                                "build"}));
        } else if (c.online && c.opens) {
            // Only the check of the exam part asks the service.
            EXPECT_TRUE(settle([&] { return requests("/pebase/lesson/c4/challenge") == 1; }));
            EXPECT_EQ(courseRequests(), 1u);
            EXPECT_EQ(storedStamp("c4"), 0);
        } else {
            EXPECT_EQ(courseRequests(), 0u);
            EXPECT_EQ(storedStamp("c4"), 0);
        }
    }
}

// The chain's failures: each ends once (never a loop), opens what the cache holds or nothing, and
// stores the lesson's stamp only when the course is complete on the device.
TEST_F(CourseChooseTest, EveryFailureOfTheChainEndsOnce) {
    const auto& texts = MessageTextProvider::sharedInstance();
    struct Case {
        const char* name;
        std::string lesson;
        std::string route;
        RouteOverride override;
        bool cached;
        bool opens;
        bool stamp;
        std::string passing;             // passing message on the screen
        std::vector<std::string> pages;  // of the cached course afterwards
    };
    const std::vector<std::string> c4Course = {"c4-red", "c4-blue", "c4-t1"};
    const std::vector<std::string> c4WithExam = {"c4-red", "c4-blue", "c4-t1", "cover", "q41"};
    const Case cases[] = {
        {"course data 404: the exam alone is the course",
         "c5",
         "",
         {},
         false,
         true,
         true,
         "",
         {"cover", "q51", "q52", "cover", "q53"}},
        {"course data 500: the cached course opens as it was", "c4", "/teacher/exercise/c4",
         RouteOverride::answering(500), true, true, false, "", c4Course},
        {"course data broken: the chain stops", "c4", "/teacher/exercise/c4",
         RouteOverride::brokenBody(devserver::BodyFault::NotJson), true, false, false, "",
         c4Course},
        {"resource list 404: nothing to download, the exam follows", "c4", "/course/c4/data",
         RouteOverride::answering(404), false, true, true, "", c4WithExam},
        {"exam 404: opens without asking again", "c4", "/pebase/lesson/c4/challenge",
         RouteOverride::answering(404), false, true, true, "", c4Course},
        {"exam 500: opens without asking again", "c4", "/pebase/lesson/c4/challenge",
         RouteOverride::answering(500), false, true, true, "", c4Course},
        {"a resource the service lacks: the download fails", "c4",
         "/teacher/exercise/c4/data/740f58c9b5129506b18a707e0b0652f0",
         RouteOverride::answering(404), false, false, false, texts.getDownloadFailedMessage(),
         c4Course},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.cached) {
            cacheCourse(c.lesson);
            storeResources(c.lesson);
        }
        if (!c.route.empty()) server_.setOverride(c.route, c.override);
        choose(c.lesson, true);
        const bool ended = settle([&] {
            return openings() > 0 || (!c.passing.empty() && driver_.hasText(c.passing)) ||
                   (c.passing.empty() && chainIdle(c.lesson));
        });
        if (!c.passing.empty()) {
            EXPECT_TRUE(ended) << "the passing message shows";
            ASSERT_TRUE(driver_.screenshot(
                ui::testing::screenshotPath("course_choose_download_failed.png")));
        }
        quiet();
        EXPECT_EQ(openings(), c.opens ? 1 : 0);
        EXPECT_EQ(requests("/teacher/exercise/" + c.lesson), 1u);
        EXPECT_LE(requests("/pebase/lesson/" + c.lesson + "/challenge"), 1u);
        EXPECT_EQ(storedStamp(c.lesson), c.stamp ? kLessonStamp : 0);
        EXPECT_EQ(pageNames(c.lesson), c.pages);
        EXPECT_FALSE(choose_->netOperationManager()->serverCommunicator()->isRunning());
        // The screen shows its bar again.
        EXPECT_FALSE(nav_->isNavigationBarHidden());
    }
}

// A course-data request that stays silent past its watchdog opens the cached course.
TEST_F(CourseChooseTest, ACourseRequestThatTimesOutOpensTheCachedCourse) {
    cacheCourse("c4");
    storeResources("c4");
    server_.setOverride("/teacher/exercise/c4", RouteOverride::delayed(3));
    choose("c4", true);
    driver_.runFor(8);  // the clock passes the 5-second watchdog while the answer is held up
    EXPECT_TRUE(settle([&] { return openings() == 1; }));
    quiet();
    EXPECT_EQ(openings(), 1);
    EXPECT_EQ(requests("/course/c4/data"), 0u);
    EXPECT_EQ(storedStamp("c4"), 0);
}

// The download ends, but a file is gone from the device by then: the course is not complete.
TEST_F(CourseChooseTest, ADownloadThatEndsWithAFileMissingOpensNothing) {
    const std::string firstId = content("courses/c4.resources.json")[0].string();
    // The last file lands; before the run reports its end, the first one goes (a cache clean-up).
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        "UpdateDownloadInfo", [&](const base::Notification& n) {
            if (n.userInfo.get("DownloadedResourceNumber") !=
                n.userInfo.get("TotalDownloadResourceNumber"))
                return;
            for (const char* suffix : {"", ".mp3", ".mp4"})
                base::FileManager::remove(*PathTools::getResourcePath(firstId) + suffix);
        });
    choose("c4", true);
    const std::string missing =
        MessageTextProvider::sharedInstance().getHasDownloadFailedResourcesMessage();
    EXPECT_TRUE(settle([&] { return driver_.hasText(missing); }));
    quiet();
    EXPECT_EQ(openings(), 0);
    EXPECT_EQ(storedStamp("c4"), 0);
    EXPECT_EQ(requests("/pebase/lesson/c4/challenge"), 0u);
}

// "MsgUpdateExam" after the course opened from the cache merges the new exam into the cached
// course: its pages stay.
TEST_F(CourseChooseTest, AnExamUpdateAfterACachedOpeningKeepsTheCoursePages) {
    cacheCourse("c4");
    storeResources("c4");
    choose("c4", false);
    ASSERT_TRUE(settle([&] { return openings() == 1; }));
    server_.setOverride(
        "/pebase/lesson/c4/challenge",
        RouteOverride::answeringJson(
            R"([{"type":"multiple_choice","id":"n1"},{"type":"essay","id":"n2"}])"));
    base::NotificationCenter::defaultCenter().post("MsgUpdateExam");
    ASSERT_TRUE(settle([&] { return openings() == 2; }));
    EXPECT_EQ(pageNames("c4"),
              (std::vector<std::string>{"c4-red", "c4-blue", "c4-t1", "cover", "n1", "n2"}));
    // One course screen at a time: the first was dismissed for the second.
    auto presented =
        std::dynamic_pointer_cast<ui::NavigationController>(nav_->presentedViewController());
    ASSERT_TRUE(presented);
    EXPECT_EQ(presented->viewControllers().front(), screens_.back()->controller);
}

// Ids that would name files outside their folders are dropped before anything is written.
TEST_F(CourseChooseTest, UnsafeIdsReachNoFile) {
    struct Case {
        const char* name;
        std::string lesson, subPath;
    };
    const Case cases[] = {
        {"lesson climbing out", "../c4", "select/8"},
        {"lesson with a slash", "c4/x", "select/8"},
        {"sub-path climbing out", "c4", "select/../../x"},
        {"empty lesson", "", "select/8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        choose(c.lesson, true, c.subPath);
        quiet();
        EXPECT_EQ(courseRequests(), 0u);
        EXPECT_EQ(openings(), 0);
        EXPECT_EQ(alertMessage(), "");
    }
    EXPECT_EQ(TeacherGlobal::sharedInstance().currentCategoryId(), std::nullopt);

    // Resource ids of a reply that are not identifiers are dropped: only real ones are kept,
    // downloaded and cached.
    server_.setOverride(
        "/course/c4/data",
        RouteOverride::answeringJson(R"(["../../secret", "10872d477ea2a63ce2064f9f0d920153", 7])"));
    choose("c4", true);
    ASSERT_TRUE(settle([&] { return openings() == 1; }));
    EXPECT_EQ(choose_->netOperationManager()->resourceIdArray(),
              (std::vector<std::string>{"10872d477ea2a63ce2064f9f0d920153"}));
    EXPECT_EQ(cache_->getCachedCourseResourceInfoBySubPath_courseId("select/8", "c4"),
              Value::array({"10872d477ea2a63ce2064f9f0d920153"}));
}

}  // namespace

namespace {

// History re-entry: an invisible course choice opens the course, then leaves its host and hears
// no further choices.
TEST_F(CourseChooseTest, AnInvisibleChoiceOpensOnceAndLeaves) {
    cacheCourse("c4");
    storeResources("c4");
    // The normal screen goes, so only the invisible one listens.
    nav_->popViewControllerAnimated(false);
    choose_.reset();
    driver_.runFor(0.5);
    auto invisible = Choose::initWithInvisibleMode();
    host_->addChildViewController(invisible);
    host_->view()->addSubview(invisible->view());
    invisible->didMoveToParentViewController(host_.get());
    driver_.runFor(0.2);
    EXPECT_EQ(invisible->view()->backgroundColor(), gfx::Color::clear());

    choose("c4", false);
    ASSERT_TRUE(settle([&] { return openings() == 1; }));
    EXPECT_EQ(screens_[0]->calls,
              (std::vector<std::string>{"courseId:c4", "library", "not-owner", "build"}));
    EXPECT_TRUE(host_->childViewControllers().empty());
    EXPECT_EQ(invisible->view()->superview(), nullptr);
    choose("c4", false);
    quiet();
    EXPECT_EQ(openings(), 1);
}

}  // namespace

namespace {

// The course screen switches to another lesson of the book ("UpdateCourseParameter"): nothing is
// fetched then, and an exam update afterwards joins that lesson's cached course, never the
// document fetched for the lesson before.
TEST_F(CourseChooseTest, AnExamUpdateJoinsTheLessonNowChosen) {
    cacheCourse("c1");
    choose("c4", true);
    ASSERT_TRUE(settle([&] { return openings() == 1; }));
    server_.clearRequests();
    base::NotificationCenter::defaultCenter().post(
        Choose::kUpdateCourseParameter, {},
        Value::dictionary({{Choose::kSubPathKey, "select/8"}, {Choose::kIdKey, "c1"}}));
    quiet();
    EXPECT_EQ(courseRequests(), 0u);
    EXPECT_EQ(openings(), 1);
    EXPECT_EQ(choose_->courseId(), "c1");

    base::NotificationCenter::defaultCenter().post("MsgUpdateExam");
    ASSERT_TRUE(settle([&] { return openings() == 2; }));
    EXPECT_EQ(requests("/pebase/lesson/c1/challenge"), 1u);
    const auto pages = pageNames("c1");
    EXPECT_EQ(std::count(pages.begin(), pages.end(), "c4-red"), 0);
    EXPECT_EQ(std::count(pages.begin(), pages.end(), "c1-p0"), 1);
    EXPECT_EQ(std::count(pages.begin(), pages.end(), "old-exam-item"), 0) << "old exam replaced";
    ASSERT_GE(pages.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(pages.end() - 8, pages.end()),
              (std::vector<std::string>{"cover", "q1", "q2", "cover", "q3", "cover", "q4", "q5"}));
}

}  // namespace

namespace {

// The self-choice panel: the screen's segment builds it over the view with the shelf's refresh
// button in the bar (a new one replaces the old), a chosen lesson closes its lesson popover, and
// the course screen's exam request opens the exam-making screen for the chosen lesson.
TEST_F(CourseChooseTest, AnOwnLessonWithoutCourseDataOpensForItsExamOthersAreNotFound) {
    const std::string notFound =
        MessageTextProvider::sharedInstance().getCacheCourseInfoNotFoundMessage();
    for (const bool owner : {true, false}) {
        SCOPED_TRACE(owner ? "own book" : "another's book");
        TearDown();
        SetUp();
        ASSERT_TRUE(settle([&] { return choose_->autonomySelectView() != nullptr; }));
        choose_->autonomySelectView()->setIsCurrentBookOwner(owner);
        // "cl1" has neither course data nor exam items on the service.
        choose("cl1", true);
        settle([&] { return openings() > 0 || !alertMessage().empty(); });
        quiet();
        EXPECT_EQ(openings(), owner ? 1 : 0);
        EXPECT_EQ(alertMessage(), owner ? "" : notFound);
        if (owner) {
            ASSERT_FALSE(screens_.empty());
            EXPECT_NE(
                std::find(screens_.back()->calls.begin(), screens_.back()->calls.end(), "owner"),
                screens_.back()->calls.end());
        }
    }
}

TEST_F(CourseChooseTest, ThePanelHoldsTheShelfAndMakesTheExamOfTheChosenLesson) {
    ASSERT_TRUE(settle([&] { return choose_->autonomySelectView() != nullptr; }));
    auto first = choose_->autonomySelectView();
    EXPECT_EQ(first->superview(), choose_->view());
    EXPECT_EQ(first->frame(), choose_->view()->bounds());
    auto helper = first->bookShelfHelper();
    EXPECT_EQ(helper->bookShelfContainerVC(), choose_);
    ASSERT_TRUE(settle([&] { return helper->isBookShelfHasShown(); }));
    choose_->segmentChanged();
    EXPECT_EQ(first->superview(), nullptr);
    auto panel = choose_->autonomySelectView();
    ASSERT_NE(panel, first);
    EXPECT_EQ(choose_->navigationItem()->rightBarButtonItems().size(), 1u)
        << "one refresh button, whichever panel put it";

    std::vector<std::string> exams;
    navigator_->examScreen = [&](const std::string& categoryId, std::function<void()>) {
        exams.push_back(categoryId);
        return ui::ViewController::create();
    };
    cacheCourse("c4");
    storeResources("c4");
    choose("c4", false);
    ASSERT_TRUE(settle([&] { return openings() == 1; }));
    base::NotificationCenter::defaultCenter().post(Choose::kMsgNeedShowExamPanel);
    EXPECT_TRUE(exams.empty()) << "after the poster has finished";
    ASSERT_TRUE(settle([&] { return !exams.empty(); }));
    EXPECT_EQ(exams, (std::vector<std::string>{"c4"}));
    EXPECT_EQ(panel->categoryId(), "c4");
}

}  // namespace
