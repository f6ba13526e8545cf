// The teacher's course road, end to end against the local learning service: the sample teacher
// logs in, opens a catalog's course choice, picks lessons from a book's lesson list; each course
// is downloaded once (course data, resource list, resources under the download screen, exam
// items) and opens on the course screen, whose pages are turned by swipes through every tab to
// the border and back; chosen again, a lesson opens from the cache. The console size, the keyword
// search, the slide show and the re-entry from the course history are used as a teacher uses
// them. Every page shows the text its record gives it and is written as
// course-<id>-<type>-<index>.png; a lesson switched to in the course keeps each lesson's own name
// in the history.
//
// The catalog screen's own part (pushing the course choice for a tile) is done here the way that
// screen does it; the history list is opened from the catalog screen's own "历史" button.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>

#include "CourseRoadTest.h"
#include "base/Json.h"
#include "src/Common/state/CategoryInfo.h"
#include "src/Common/state/HistoryInfo.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/classes/SelectClassViewController.h"
#include "src/library/CourseChooseViewController.h"
#include "src/library/HistoryManager.h"
#include "src/library/HistoryViewController.h"
#include "src/library/TeacherCatalogViewController.h"
#include "src/library/TeacherCategoryViewController.h"
#include "src/pages/PageProgressView.h"
#include "src/pages/SuggestionsList.h"
#include "src/pages/TeacherPageContainerViewController.h"
#include "src/pages/TeacherPageManager.h"
#include "src/pages/WordSlider.h"
#include "src/storage/Book.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "src/templates/teacher/CourseCover.h"
#include "src/templates/teacher/TeacherLookAndSayTemplate.h"
#include "src/templates/teacher/TeacherOpenQuestionTemplate.h"
#include "ui/PopoverController.h"
#include "ui/Window.h"

namespace {

class CourseOpeningTest : public e2etest::CourseRoadTest {
  protected:
    void swipe(bool forward) {
        // The first dialogue page of an installation tells the teacher to tap the screen; the
        // teacher closes the notice before turning on. The first speaking-task opening page
        // likewise tells how to use it.
        if (auto front = alerts_.frontAlert();
            front && (front->message == "点击屏幕显示对话" ||
                      front->message == "点击空白处显示更多内容，左右滑动可翻页。")) {
            EXPECT_TRUE(alerts_.pressButton("OK"));
        }
        // Low on the page: a video in the middle (the open question's) is dragged, not swiped.
        const gfx::Point left{200, 700}, right{820, 700};
        EXPECT_TRUE(forward ? driver_.swipe(right, left) : driver_.swipe(left, right));
        driver_.runFor(1.2);
    }
    // The lesson's cover asks for the class before its page turns: the teacher takes the first
    // one the chooser offers.
    void chooseClassIfAsked(TeacherPageManager& engine) {
        auto cover = std::dynamic_pointer_cast<CourseCover>(engine.currentView());
        if (!cover || cover->hasSelectedClass()) return;
        ASSERT_TRUE(settle([&] {
            return cover->selectClassVC() && cover->selectClassVC()->tableView() &&
                   cover->selectClassVC()->tableView()->window();
        }));
        ASSERT_TRUE(ui::testing::ListDriver(driver_).tapRow(*cover->selectClassVC()->tableView(),
                                                            ui::IndexPath(0, 0)));
        ASSERT_TRUE(settle([&] { return cover->hasSelectedClass(); }));
        driver_.runFor(1.0);
    }
    // Two pages keep their text until the teacher brings it in: the look-and-say page drops its
    // task in on a sheet (its question button), the open question shows its caption ("Caption").
    void bringTextIn(TeacherPageManager& engine) {
        const auto& page = engine.currentView();
        if (auto look = std::dynamic_pointer_cast<TeacherLookAndSayTemplate>(page)) {
            ASSERT_TRUE(look->questionButton());
            EXPECT_TRUE(driver_.tap(look->questionButton()));
        } else if (std::dynamic_pointer_cast<TeacherOpenQuestionTemplate>(page)) {
            EXPECT_TRUE(driver_.tapText(TeacherOpenQuestionTemplate::kCaptionTitle));
        } else {
            return;
        }
        driver_.runFor(1.0);
    }
    // The look-and-say page's sheet goes with a tap on the dimmed page, before the page turns.
    void putTextAway(TeacherPageManager& engine) {
        auto look = std::dynamic_pointer_cast<TeacherLookAndSayTemplate>(engine.currentView());
        if (!look || !look->coverView()) return;
        const auto& cover = look->coverView();
        EXPECT_TRUE(driver_.tapAt(cover->convertPoint_toView(
            {40, cover->bounds().height() * 0.75}, static_cast<const ui::View*>(nullptr))));
        driver_.runFor(1.0);
        EXPECT_FALSE(look->coverView());
    }
    // A course page drew the text its record gives it (its title, question, keyword, task or
    // caption), not only a background: the record's first such text is on screen.
    void expectRecordTextShown(TeacherPageManager& engine, std::int32_t index) {
        const auto& records = engine.testViewInfoArray().items();
        const std::int64_t at = std::int64_t{index} - engine.pageIndexOffset();
        if (at < 0 || at >= static_cast<std::int64_t>(records.size())) return;
        const base::Value& record = records[static_cast<std::size_t>(at)];
        // Course pages; exam items show their questions by their own rules.
        if (record.get("type").intValue() != 0) return;
        for (const char* key :
             {"title", "question", "keyword", "detail", "requirement", "question_text"}) {
            const auto text = record.get(key).asString();
            if (!text) continue;
            // The opening words, before any markup the page turns into styling.
            std::string probe;
            for (char c : *text) {
                if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ') break;
                probe += c;
            }
            probe = probe.substr(0, 12);
            while (!probe.empty() && probe.back() == ' ') probe.pop_back();
            if (probe.size() < 3) continue;
            driver_.layout();
            EXPECT_TRUE(driver_.hasText(probe)) << record.get("checksum").stringValue()
                                                << " shows its " << key << " \"" << probe << "\"";
            return;
        }
    }
    // Turns forward to the border, writing every page, then back to the first page.
    void walkTab(const std::string& courseId, TeacherPageManager& engine, std::int64_t type) {
        ASSERT_EQ(engine.currentTestIndex(), 0);
        const std::int32_t last = engine.totalTestCountInModule() + engine.pageIndexOffset() - 1;
        for (std::int32_t index = 0;; ++index) {
            ASSERT_EQ(engine.currentTestIndex(), index);
            bringTextIn(engine);
            screenshot("course-" + courseId + "-" + std::to_string(type) + "-" +
                       std::to_string(index) + ".png");
            expectRecordTextShown(engine, index);
            putTextAway(engine);
            chooseClassIfAsked(engine);
            swipe(true);
            if (index == last) break;
        }
        EXPECT_EQ(engine.currentTestIndex(), last) << "the border keeps the last page";
        EXPECT_TRUE(driver_.hasText("Mission completed."));
        driver_.runFor(3);
        for (std::int32_t index = last; index > 0; --index) {
            chooseClassIfAsked(engine);
            swipe(false);
        }
        EXPECT_EQ(engine.currentTestIndex(), 0);
    }
    // The teacher taps "历史" on the catalog screen and chooses the entry: the catalog screen adds
    // its invisible course choice, which opens the course at the stored page.
    void reenterFromHistory(const std::string& name, std::int64_t pageIndex,
                            const std::string& courseId) {
        auto nav = catalogNavigation();
        nav->popToRootViewControllerAnimated(false);
        driver_.runFor(0.6);
        driver_.layout();
        ASSERT_TRUE(driver_.tapText("历史"));
        ASSERT_TRUE(settle([&] { return driver_.hasText("历史记录"); }));
        driver_.runFor(0.6);
        screenshot("history.png");
        server_.clearRequests();
        ASSERT_TRUE(driver_.tapText(HistoryViewController::rowText(name, pageIndex)));
        // The catalog stays visible while the course is found: no blank screen over it.
        driver_.runFor(0.05);
        auto catalog = nav->viewControllers().front();
        auto invisible =
            std::dynamic_pointer_cast<TeacherCatalogViewController>(catalog)->courseChooseVC();
        if (invisible && invisible->isViewLoaded() && invisible->view()->superview()) {
            EXPECT_EQ(invisible->view()->backgroundColor().a, 0.0);
        }
        auto screen = waitForCourse(courseId);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->pageManager()->currentTestIndex(), pageIndex);
        EXPECT_EQ(requests("/teacher/exercise/" + courseId), 0u) << "re-entered from the cache";
    }
    void walkEveryTab(const std::string& courseId) {
        auto screen = waitForCourse(courseId);
        ASSERT_TRUE(screen);
        const auto types = screen->pageTypes();
        ASSERT_FALSE(types.empty()) << courseId;
        for (std::size_t tab = 0; tab < types.size(); ++tab) {
            SCOPED_TRACE(courseId + " tab " + std::to_string(types[tab]));
            if (tab > 0) {
                screen->selectTestModule(static_cast<int>(tab));
                settle(
                    [&] { return screen->pageManager() && screen->pageManager()->currentView(); });
                driver_.runFor(1.0);
            }
            ASSERT_EQ(screen->currentPageType(), types[tab]);
            walkTab(courseId, *screen->pageManager(), types[tab]);
        }
    }
};

TEST_F(CourseOpeningTest, ALessonIsDownloadedOnceAndThenOpensFromTheCache) {
    logInAsTheSampleTeacher();
    openCatalog(201, "初中英语");
    showLessonList("8", "Colourful English");
    chooseLesson("Colours");

    // The download screen covers the course choice while the resources come.
    ASSERT_TRUE(settle(
        [&] { return driver_.findViewByAccessibilityIdentifier("DownloadIndicator") != nullptr; }));
    screenshot("download.png");
    ASSERT_TRUE(waitForCourse("c4"));
    for (const char* path :
         {"/teacher/exercise/c4", "/course/c4/data", "/pebase/lesson/c4/challenge"})
        EXPECT_EQ(requests(path), 1u) << path;
    EXPECT_EQ(TeacherStorageWrapper::sharedInstance()->getLastModified("c4"), 1700000000.0);
    const base::Value cached =
        TeacherCourseInfoCacheManager::sharedInstance()->getCachedCourseInfoBySubPath_courseId(
            "select/8", "c4");
    EXPECT_EQ(cached.get("exercises").count(), 5u) << "three course pages, a cover, one item";
    leaveCourse();

    // The stamp now matches: the list shows no "new" badge, and the lesson opens from the cache.
    server_.clearRequests();
    chooseLesson("Colours");
    ASSERT_TRUE(waitForCourse("c4"));
    EXPECT_EQ(requests("/teacher/exercise/c4"), 0u);
    EXPECT_EQ(requests("/course/c4/data"), 0u);
    EXPECT_TRUE(settle([&] { return requests("/pebase/lesson/c4/challenge") == 1; }))
        << "only the check of the exam part asks the service";
}

TEST_F(CourseOpeningTest, EveryPageOfEveryPrimarySampleCourseTurnsToTheBorderAndBack) {
    logInAsTheSampleTeacher();
    openCatalog(101, "小学英语");
    showLessonList("7", "Fun English 1");
    for (const auto& [title, id] : std::vector<std::pair<std::string, std::string>>{
             {"Unit 1 Fruit", "c1"}, {"Unit 2 Animals", "c2"}}) {
        chooseLesson(title);
        walkEveryTab(id);
        leaveCourse();
    }
    // A group of lessons opens its own list; its lesson opens like any other.
    chooseLesson("Listening");
    driver_.runFor(1.0);
    chooseLesson("Listening 1");
    walkEveryTab("c3");
    leaveCourse();
}

TEST_F(CourseOpeningTest, EveryPageOfEveryMiddleSchoolSampleCourseTurnsToTheBorderAndBack) {
    logInAsTheSampleTeacher();
    openCatalog(201, "初中英语");
    showLessonList("8", "Colourful English");
    for (const auto& [title, id] : std::vector<std::pair<std::string, std::string>>{
             {"Colours", "c4"}, {"Colour Quiz", "c5"}}) {
        chooseLesson(title);
        walkEveryTab(id);
        leaveCourse();
    }
}

TEST_F(CourseOpeningTest, TheTeacherUsesTheConsoleKeywordsSlideShowAndHistory) {
    logInAsTheSampleTeacher();
    openCatalog(101, "小学英语");
    showLessonList("7", "Fun English 1");
    chooseLesson("Unit 1 Fruit");
    auto screen = waitForCourse("c1");
    ASSERT_TRUE(screen);
    auto engine = screen->pageManager();
    for (int i = 0; i < 4; ++i) {
        chooseClassIfAsked(*engine);
        swipe(true);
    }

    // A double tap shows the page smaller with the page slider, and the navigation bar.
    ASSERT_TRUE(driver_.tapAt({512, 420}, 2));
    driver_.runFor(1.0);
    EXPECT_TRUE(engine->isConsoleMode());
    ASSERT_TRUE(engine->pageProgressView());
    screenshot("console.png");

    // The keyword field offers the page words of the course; choosing one goes to its page.
    auto field = screen->keywordTextField();
    ASSERT_TRUE(field);
    ASSERT_TRUE(driver_.tap(field));
    ASSERT_TRUE(ui::testing::KeyboardDriver::typeText("a"));
    driver_.runFor(0.6);
    ASSERT_FALSE(screen->suggList()->matchedStrings().empty());
    screenshot("keywords.png");
    const std::string word = screen->suggList()->matchedStrings().front();
    const auto before = engine->currentTestIndex();
    driver_.layout();
    auto rows = driver_.findViewsByText(word);
    ASSERT_FALSE(rows.empty());
    ASSERT_TRUE(driver_.tap(rows.back()));
    driver_.runFor(2.0);
    EXPECT_NE(engine->currentTestIndex(), before) << "went to the page of " << word;

    // The operation menu starts the slide show of the course's words; a double tap brings the
    // navigation bar back when it is hidden.
    driver_.layout();
    if (!driver_.hasText("操作")) {
        ASSERT_TRUE(driver_.tapAt({512, 420}, 2));
        driver_.runFor(1.0);
        driver_.layout();
    }
    ASSERT_TRUE(driver_.tapText("操作"));
    driver_.runFor(0.6);
    ASSERT_TRUE(driver_.tapText("观看幻灯片"));
    driver_.runFor(1.5);
    ASSERT_TRUE(engine->wordSlider());
    EXPECT_TRUE(engine->wordSlider()->isPlay());
    screenshot("slideshow.png");
    ASSERT_TRUE(driver_.tapAt({512, 420}));
    ASSERT_TRUE(settle([&] { return driver_.hasText("回到课程"); }));
    ASSERT_TRUE(alerts_.pressButton("回到课程"));
    driver_.runFor(1.0);
    EXPECT_FALSE(engine->wordSlider());
    driver_.layout();
    EXPECT_TRUE(driver_.hasText("操作")) << "back in the course with the navigation bar";
    EXPECT_TRUE(engine->isConsoleMode()) << "and the page slider";

    // Leaving keeps the reading position; the history list re-enters the course at that page.
    const auto leftAt = engine->currentTestIndex();
    ASSERT_GT(leftAt, 0);
    leaveCourse();
    lessonPopover_->dismissPopoverAnimated(false);
    reenterFromHistory("Unit 1 Fruit", leftAt, "c1");
    screenshot("history-reentered.png");
}

TEST_F(CourseOpeningTest, ALessonSwitchedToInTheCourseKeepsItsOwnNameInTheHistory) {
    logInAsTheSampleTeacher();
    openCatalog(101, "小学英语");
    showLessonList("7", "Fun English 1");
    chooseLesson("Unit 1 Fruit");
    auto screen = waitForCourse("c1");
    ASSERT_TRUE(screen);
    lessonPopover_->dismissPopoverAnimated(false);
    // The course screen lists the book's lessons as the self-choice panel hands them over.
    screen->setBookCategoryArray(bookLessons_);
    for (int i = 0; i < 2; ++i) {
        chooseClassIfAsked(*screen->pageManager());
        swipe(true);
    }
    const auto leftAt = screen->pageManager()->currentTestIndex();

    // The course screen's lesson list switches to a lesson still to download (a new course
    // screen), then back to the first one, which is on the device (switched in place).
    auto switchTo = [&](const std::string& title, const std::string& courseId) {
        screen->showCategoryInfoInPage();
        driver_.runFor(0.6);
        ASSERT_TRUE(driver_.tapText(title));
        screen = waitForCourse(courseId);
        ASSERT_TRUE(screen);
        screen->setBookCategoryArray(bookLessons_);
    };
    switchTo("Unit 2 Animals", "c2");
    const auto& history = HistoryManager::sharedInstance();
    ASSERT_TRUE(history.historyList());
    ASSERT_EQ(history.historyList()->size(), 1u);
    EXPECT_EQ(history.historyList()->front()->categoryId, "c1");
    EXPECT_EQ(history.historyList()->front()->categoryName, "Unit 1 Fruit")
        << "the lesson left keeps its own name";
    EXPECT_EQ(history.historyList()->front()->pageIndex, leftAt);

    switchTo("Unit 1 Fruit", "c1");
    ASSERT_EQ(history.historyList()->size(), 2u);
    EXPECT_EQ(history.historyList()->front()->categoryId, "c2");
    EXPECT_EQ(history.historyList()->front()->categoryName, "Unit 2 Animals");
    leaveCourse();
    EXPECT_EQ(history.historyList()->front()->categoryId, "c1");
    EXPECT_EQ(history.historyList()->front()->categoryName, "Unit 1 Fruit");
}

}  // namespace
