// Opening a course, end to end: the sample teacher logs in, picks a book of a catalog and chooses
// a lesson as the lesson list does ("CategoryIsSelected"); the course data, resource list,
// resources (under the download screen) and exam items come from the local learning service and
// the course opens; chosen again, it opens from the cache with only the exam check sent.
// The course screen is a stand-in that records what it is told until the real one is merged.

#include <gtest/gtest.h>

#include "LocalServiceLaunchTest.h"
#include "src/Common/TeacherGlobal.h"
#include "src/library/CourseChooseViewController.h"
#include "src/library/CourseInfoNetOperationHelper.h"
#include "src/library/CourseScreen.h"
#include "src/shell/TeacherHomeViewController.h"
#include "src/storage/Book.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "testing/AlertDriver.h"
#include "testing/KeyboardDriver.h"
#include "testing/UIDriver.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"

namespace {

using Choose = CourseChooseViewController;

class StandInCourseScreen : public CourseScreen {
  public:
    int builds = 0;
    std::string courseId;
    std::shared_ptr<ui::ViewController> controller = ui::ViewController::create();
    void setCourseId(const std::string& id) override { courseId = id; }
    void setFromHistory(bool) override {}
    void setIsCurrentBookOwner(bool) override {}
    void setBookCategoryArray(const TeacherCategoryViewController::CategoryList&) override {}
    void initTestViewByCachedData() override { ++builds; }
    void initPageTypes(const base::Value&) override {}
    void stopPlayers() override {}
    std::shared_ptr<ui::ViewController> viewController() override { return controller; }
};

class CourseOpeningTest : public shelltest::LocalServiceLaunchTest {
  protected:
    void SetUp() override {
        LocalServiceLaunchTest::SetUp();
        CourseScreen::setMaker([this] {
            auto screen = std::make_shared<StandInCourseScreen>();
            screens_.push_back(screen);
            return screen;
        });
    }
    void TearDown() override {
        CourseScreen::setMaker(nullptr);
        choose_.reset();
        screens_.clear();
        LocalServiceLaunchTest::TearDown();
    }

    std::shared_ptr<TeacherHomeViewController> home() const {
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(
            delegate_->window()->rootViewController());
        if (!nav) return nullptr;
        return std::dynamic_pointer_cast<TeacherHomeViewController>(nav->viewControllers().front());
    }
    bool settle(const std::function<bool()>& condition, double realSeconds = 30) {
        return driver_.settle(condition, realSeconds);
    }
    void typeInto(const std::string& placeholder, const std::string& text) {
        driver_.runFor(0.6);
        driver_.layout();
        auto field = std::dynamic_pointer_cast<ui::TextField>(driver_.findViewByText(placeholder));
        ASSERT_TRUE(field) << placeholder;
        ASSERT_TRUE(driver_.tap(field));
        ASSERT_TRUE(ui::testing::KeyboardDriver::typeText(text));
    }
    // Launch, the guide, the login form and the greeting of the sample teacher.
    void logInAsTheSampleTeacher() {
        delegate_ = std::make_shared<AppDelegate>();
        auto& app = ui::Application::sharedApplication();
        app.setDelegate(delegate_);
        app.simulateLaunch();
        ASSERT_TRUE(settle([&] { return driver_.hasText("开始"); }));
        ASSERT_TRUE(driver_.tapText("开始"));
        typeInto("邮箱/用户名", "teacher");
        typeInto("密   码", "teach123");
        driver_.runFor(0.6);
        driver_.layout();
        ASSERT_TRUE(driver_.tapText("登 录"));
        ASSERT_TRUE(settle([&] { return home() && home()->tabBarController(); }));
        ASSERT_TRUE(settle([&] {
            auto front = alerts_.frontAlert();
            return front && front->title == "身份认证结果";
        }));
        ASSERT_TRUE(alerts_.pressButton("确定"));
    }
    // The catalog screen's part: the catalog's cache folder, then the course choice on top.
    void openCatalog() {
        auto cache = TeacherCourseInfoCacheManager::sharedInstance();
        cache->setCurrentCatalogId(201);
        cache->createSubRootPathByCatalogId(201);
        choose_ = Choose::create();
        choose_->setCatalogId(std::string("201"));
        choose_->setCatalogName(std::string("初中英语"));
        home()->navigationController()->pushViewController(choose_, false);
        driver_.runFor(0.5);
    }
    // The lesson list's part: the book becomes current and the lesson is posted.
    void chooseLesson(const std::string& lesson, bool needUpdate) {
        book_ = std::make_shared<Book>();
        book_->bookId = "8";
        book_->title = "Colourful English";
        book_->owner = "pelinor";
        auto& global = TeacherGlobal::sharedInstance();
        global.setCurrentBook(book_);
        global.setCurrentBookId(std::string("8"));
        base::NotificationCenter::defaultCenter().post(
            Choose::kCategoryIsSelected, {},
            base::Value::dictionary({{Choose::kSubPathKey, "select/8"},
                                     {Choose::kIdKey, lesson},
                                     {Choose::kNeedUpdateKey, needUpdate},
                                     {Choose::kLastModifiedKey, 1700000000.0},
                                     {Choose::kCanRecommendKey, true}}));
    }
    int builds() const {
        int n = 0;
        for (const auto& s : screens_) n += s->builds;
        return n;
    }
    void screenshot(const std::string& name) {
        const char* dir = std::getenv("PELINOR_BINARY_DIR");
        driver_.layout();
        EXPECT_TRUE(driver_.screenshot(std::string(dir ? dir : ".") + "/" + name));
    }

    std::shared_ptr<AppDelegate> delegate_;
    std::shared_ptr<Choose> choose_;
    std::shared_ptr<Book> book_;
    std::vector<std::shared_ptr<StandInCourseScreen>> screens_;
    ui::testing::UIDriver driver_;
    ui::testing::AlertDriver alerts_;
};

TEST_F(CourseOpeningTest, ALessonIsDownloadedOnceAndThenOpensFromTheCache) {
    logInAsTheSampleTeacher();
    openCatalog();
    chooseLesson("c4", true);

    // The download screen covers the course choice while the resources come.
    ASSERT_TRUE(settle(
        [&] { return driver_.findViewByAccessibilityIdentifier("DownloadIndicator") != nullptr; }));
    screenshot("download.png");
    ASSERT_TRUE(settle([&] { return builds() == 1; }));
    EXPECT_EQ(screens_.back()->courseId, "c4");
    for (const char* path :
         {"/teacher/exercise/c4", "/course/c4/data", "/pebase/lesson/c4/challenge"})
        EXPECT_EQ(server_.requestsTo(path).size(), 1u) << path;
    EXPECT_EQ(TeacherStorageWrapper::sharedInstance()->getLastModified("c4"), 1700000000.0);
    const base::Value cached =
        TeacherCourseInfoCacheManager::sharedInstance()->getCachedCourseInfoBySubPath_courseId(
            "select/8", "c4");
    EXPECT_EQ(cached.get("exercises").count(), 5u) << "three course pages, a cover, one item";

    // The stamp now matches: the lesson list says no update is needed.
    server_.clearRequests();
    chooseLesson("c4", false);
    ASSERT_TRUE(settle([&] { return builds() == 2; }));
    EXPECT_TRUE(server_.requestsTo("/teacher/exercise/c4").empty());
    EXPECT_TRUE(server_.requestsTo("/course/c4/data").empty());
    // Only the check of the exam part asks the service.
    EXPECT_TRUE(
        settle([&] { return server_.requestsTo("/pebase/lesson/c4/challenge").size() == 1; }));
}

}  // namespace
