// The student's course cover against the local service: which rows a course gets and in what
// order, the entry bits the swipe goes by, what the exam check does to the last row, the locks
// and their help, the first-time tips, and what each row starts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "NetTestWorld.h"
#include "base/FileManager.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/Notifications.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/library/CourseSectionView.h"
#include "src/pages/StudentPageCreator.h"
#include "src/storage/StudentCourseInfoCacheManager.h"
#include "src/storage/StudentStorageWrapper.h"
#include "src/templates/student/CourseCoverCell.h"
#include "src/templates/student/CourseCoverView.h"
#include "src/templates/student/StudentTemplateRegistry.h"
#include "testing/AlertDriver.h"
#include "testing/UIDriver.h"
#include "ui/Button.h"

namespace course_cover_view_test {

using base::Value;
using devserver::RouteOverride;

Value page(std::int64_t type, const std::string& checksum) {
    return Value::dictionary({{"type", type}, {"checksum", checksum}});
}

// Course data with the parts asked for: study pages, exercises of the first two shipped modules
// (picture choices, word choices), a listening test.
Value courseData(bool study, bool exercises, bool listening) {
    Value data = Value::dictionary({{"id", "c9"}, {"name", "Farm"}});
    if (study) data.set("courses", Value::array({page(200, "s1"), page(1, "s2")}));
    if (exercises)
        data.set("exercises", Value::array({page(1, "e1"), page(3, "e2"), page(2, "e3")}));
    if (listening) data.set("listening", Value::array({page(9, "l1")}));
    return data;
}

const Value kExamList = Value::array(
    {Value::dictionary({{"type", "reading_comprehension"}, {"id", "r1"}, {"text", "A farm."}})});

std::vector<std::string> titles(const CourseCoverView& cover) {
    std::vector<std::string> out;
    for (const auto& entry : cover.entries()) out.push_back(entry.title);
    return out;
}

class Posts {
  public:
    explicit Posts(const char* name)
        : token_(base::NotificationCenter::defaultCenter().addObserver(
              name, [this](const base::Notification& n) { infos.push_back(n.userInfo); })) {}
    std::vector<Value> infos;

  private:
    base::ObserverToken token_;
};

class CourseCoverViewTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        ASSERT_TRUE(ui::DeviceProfile::select("tablet"));
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        signInAsStudent();
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        StudentStorageWrapper::sharedInstance()->initStorage();
        StudentTemplateRegistry::registerTemplates();
        // A course of the student's own per-book files (not a catalog's).
        StudentGlobal::sharedInstance().setStudyType(3);
        run().setCurrentBookId(std::string("b1"));
    }

    static TestInfoManager& run() { return TestInfoManager::sharedInstance(); }

    // The run standing on the course `id` (one of the student's own courses) with `data` as its
    // course data, and its exam list cached (or not) as an earlier visit would have left it.
    void openCourse(const std::string& id, const Value& data, const Value& cachedExam = {}) {
        StudentStorageWrapper::sharedInstance()->saveMyCourseRecord(id);
        run().setContentSource(TestInfoManager::Course);
        run().setCurrentCategoryId(id);
        run().setCurrentTestInfo(data);
        run().getTestItems();
        if (!cachedExam.isNil()) {
            ASSERT_TRUE(StudentCourseInfoCacheManager::sharedInstance()->cacheExamInfo(cachedExam));
        }
    }

    // The cover as the page engine makes it, on the window and slid in.
    std::shared_ptr<CourseCoverView> showCover() {
        StudentPageCreator creator;
        auto cover = std::dynamic_pointer_cast<CourseCoverView>(creator.getTestViewCover());
        EXPECT_TRUE(cover);
        if (!cover) return nullptr;
        window_->addSubview(cover);
        cover->whenPageTransitionBegin();
        cover->whenPageTransitionFinished();
        return cover;
    }

    // The cover taken away for good, as the page engine does when the student leaves it.
    static void dismiss(const std::shared_ptr<CourseCoverView>& cover) {
        cover->removeFromSuperview();
        cover->clear();
    }

    bool examChecked(const CourseCoverView& cover) {
        return runUntil([&] {
            const auto t = titles(cover);
            return std::find(t.begin(), t.end(), CourseCoverView::kCheckingTitle) == t.end();
        });
    }

    static void offline() {
        NetworkTools::setLinkProbeForTesting([] { return false; });
    }
};

TEST_F(CourseCoverViewTest, RowsAndEntryBitsFollowThePartsOfTheCourse) {
    offline();
    using S = CourseCoverView::SwipeStart;
    struct Case {
        const char* name;
        Value data;
        bool cachedExam;
        std::vector<std::string> rows;
        std::int32_t bits;
        S swipe;
    };
    const Case cases[] = {
        {"every part",
         courseData(true, true, true),
         true,
         {"自主学习", "单词训练", "句子训练", "听力测验", "考题实战"},
         15,
         S::Study},
        {"modules only",
         courseData(false, true, false),
         false,
         {"单词训练", "句子训练"},
         2,
         S::FirstModule},
        {"listening and exam",
         courseData(false, false, true),
         true,
         {"听力测验", "考题实战"},
         12,
         S::Listening},
        {"listening only", courseData(false, false, true), false, {"听力测验"}, 4, S::Listening},
        {"exam only", courseData(false, false, false), true, {"考题实战"}, 8, S::Exam},
        {"nothing", courseData(false, false, false), false, {}, 0, S::Nothing},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = "k" + std::to_string(n++);
        openCourse(id, c.data, c.cachedExam ? kExamList : Value());
        auto cover = showCover();
        ASSERT_TRUE(cover);
        EXPECT_EQ(titles(*cover), c.rows);
        EXPECT_EQ(cover->entryIndex(), c.bits);
        EXPECT_EQ(CourseCoverView::swipeStartFor(cover->entryIndex()), c.swipe);
        EXPECT_EQ(cover->tableView()->numberOfRowsInSection(0), c.rows.size());
        // The parts that make the course complete are the rows' sections.
        EXPECT_EQ(cover->refDoneSectionInfo().count(), c.rows.size());
        EXPECT_EQ(run().hasExam(), c.cachedExam);
        dismiss(cover);
    }
    // The modules the cover lists are the run's, in row order.
    openCourse("modules", courseData(true, true, false));
    auto cover = showCover();
    ASSERT_EQ(run().exerciseUnitArray().size(), 2u);
    EXPECT_EQ(run().exerciseUnitArray()[0].exerciseId, "TYPE_TRAINING_1");
    EXPECT_EQ(cover->refDoneSectionInfo().get("TYPE_TRAINING_2").intValue(), 1);
}

TEST_F(CourseCoverViewTest, TheExamCheckDecidesTheLastRowAndCachesWhatItFinds) {
    struct Case {
        const char* name;
        RouteOverride answer;
        bool cachedBefore;
        std::vector<std::string> rows;
        bool hasExam;
        bool cachedAfter;
    };
    const Case cases[] = {
        {"a list",
         RouteOverride::answeringJson(R"([{"type":"reading_comprehension","id":"r9"}])"),
         false,
         {"自主学习", "考题实战"},
         true,
         true},
        {"an empty list", RouteOverride::answeringJson("[]"), false, {"自主学习"}, false, true},
        {"no list",
         RouteOverride::answeringJson(R"({"code":"x"})"),
         false,
         {"自主学习"},
         false,
         false},
        {"a failure, cached list",
         RouteOverride::answering(500),
         true,
         {"自主学习", "考题实战"},
         true,
         true},
    };
    // Lessons whose sample exam list exists: the service answers them, the test says with what.
    const char* ids[] = {"c2", "c3", "c6", "c7"};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = ids[n++];
        server_.setOverride("/pebase/lesson/" + id + "/challenge", c.answer);
        openCourse(id, courseData(true, false, false), c.cachedBefore ? kExamList : Value());
        auto cover = showCover();
        ASSERT_TRUE(cover && examChecked(*cover));
        EXPECT_EQ(titles(*cover), c.rows);
        EXPECT_EQ(cover->hasExam(), c.hasExam);
        EXPECT_EQ(run().hasExam(), c.hasExam);
        EXPECT_EQ(StudentCourseInfoCacheManager::sharedInstance()->hasLocalExamInfoFile(),
                  c.cachedAfter);
        // Every reset reports whether all parts are done; nothing is done yet.
        ASSERT_TRUE(runUntil([&] {
            for (const auto& report : server_.requestsTo("/user/lesson/finished"))
                if (report.formValue("id") == id) return true;
            return false;
        }));
        EXPECT_EQ(server_.requestsTo("/user/lesson/finished").back().formValue("finished"), "0");
        dismiss(cover);
    }
}

TEST_F(CourseCoverViewTest, ANewerExamListWaitsForTheNextVisitAndAnExamFoundLaterStartsOnASwipe) {
    auto cache = StudentCourseInfoCacheManager::sharedInstance();
    server_.setOverride("/pebase/lesson/c5/challenge",
                        RouteOverride::answeringJson(R"([{"type":"multiple_choice","id":"n1"}])"));
    openCourse("c5", courseData(false, false, false), kExamList);
    auto cover = showCover();
    ASSERT_TRUE(cover);
    // The cached list shows the row at once; the newer one waits as the candidate.
    EXPECT_EQ(titles(*cover), std::vector<std::string>{"考题实战"});
    ASSERT_TRUE(runUntil(
        [&] { return base::FileManager::exists(cache->getCurrentCandidateExamInfoFilePath()); }));
    EXPECT_EQ(cache->getExamInfo().at(0).get("id").stringValue(), "r1");
    dismiss(cover);
    auto next = showCover();
    EXPECT_EQ(cache->getExamInfo().at(0).get("id").stringValue(), "n1");
    EXPECT_FALSE(base::FileManager::exists(cache->getCurrentCandidateExamInfoFilePath()));
    dismiss(next);

    // A first visit of an exam-only course: the row comes with the check, and the swipe starts
    // the exam (its first-time tip first).
    server_.setOverride("/pebase/lesson/c6/challenge",
                        RouteOverride::answeringJson(R"([{"type":"multiple_choice","id":"m"}])"));
    openCourse("c6", courseData(false, false, false));
    auto fresh = showCover();
    ASSERT_TRUE(fresh && examChecked(*fresh));
    EXPECT_EQ(titles(*fresh), std::vector<std::string>{"考题实战"});
    EXPECT_EQ(CourseCoverView::swipeStartFor(fresh->entryIndex()),
              CourseCoverView::SwipeStart::Exam);
    fresh->handleSwipeLeft();
    ASSERT_TRUE(fresh->tipView());
    EXPECT_EQ(fresh->tipView()->tag(), CourseCoverView::ExamTip);
}

TEST_F(CourseCoverViewTest, AServiceAnswerThatDiffersFromTheCachedListRebuildsTheRows) {
    struct Case {
        const char* name;
        Value cached;
        const char* answer;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"the exam is gone", kExamList, "[]", {"自主学习", "听力测验"}},
        {"an exam has come",
         Value::array(),
         R"([{"type":"multiple_choice","id":"n1"}])",
         {"自主学习", "听力测验", "考题实战"}},
    };
    const char* ids[] = {"c2", "c3"};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = ids[n++];
        server_.setOverride("/pebase/lesson/" + id + "/challenge",
                            RouteOverride::answeringJson(c.answer));
        openCourse(id, courseData(true, false, true), c.cached);
        // The study part is done, so the later rows are open.
        StudentStorageWrapper::sharedInstance()->saveMyCourseRecord_sectionIsDone(id,
                                                                                  "TYPE_LEARNING");
        auto cover = showCover();
        ASSERT_TRUE(cover);
        // The rows first come from the cached list, then from the service's answer.
        ASSERT_TRUE(runUntil([&] { return titles(*cover) == c.rows; }))
            << "rows: " << titles(*cover).size();
        EXPECT_EQ(cover->hasExam(), c.rows.size() == 3);
        // Each row starts its own part: the listening row never starts the exam.
        run().setCourseSection(TestInfoManager::Study);
        cover->selectRow(1);
        if (cover->tipView()) {
            EXPECT_EQ(cover->tipView()->tag(), CourseCoverView::ListeningTip);
            cover->hideTipView();
        }
        EXPECT_EQ(run().courseSection(), TestInfoManager::Listening);
        dismiss(cover);
    }
}

TEST_F(CourseCoverViewTest, ACourseWithoutPartsSaysSoWhenOnline) {
    ui::testing::AlertDriver alerts;
    server_.setOverride("/pebase/lesson/z1/challenge", RouteOverride::answeringJson("[]"));
    openCourse("z1", courseData(false, false, false));
    auto cover = showCover();
    ASSERT_TRUE(cover && examChecked(*cover));
    EXPECT_TRUE(cover->entries().empty());
    ASSERT_TRUE(runUntil([&] { return alerts.frontAlert().has_value(); }, 2));
    EXPECT_EQ(alerts.frontAlert()->message, CourseCoverView::kNoContentMessage);
}

TEST_F(CourseCoverViewTest, LockedPartsShowTheLockHelpUntilTheStudyPartIsDone) {
    offline();
    Posts shown(notify::kMsgShowTestContent);
    openCourse("c7", courseData(true, true, false));
    auto cover = showCover();
    ASSERT_TRUE(cover);
    // The study part's entry on the cover picture: no flag yet, bobbing once the cover is shown.
    auto section = cover->studySectionView();
    ASSERT_TRUE(section);
    EXPECT_FALSE(section->flagImageView());
    EXPECT_TRUE(cover->coverImageView()->frame().contains(section->frame()));
    EXPECT_LE(section->frame().maxY(), cover->courseInfoView()->frame().minY());
    base::NotificationCenter::defaultCenter().post(CourseCoverView::kMsgShowCourseSectionAnimation);
    EXPECT_TRUE(section->isAnimating());
    const auto first = cover->rowStateAt(0), module = cover->rowStateAt(1);
    EXPECT_FALSE(first.showLock);
    EXPECT_TRUE(module.locked && module.showLock && !module.finished);
    auto cell = std::dynamic_pointer_cast<CourseCoverCell>(
        cover->tableView_cellForRowAtIndexPath(*cover->tableView(), {0, 1}));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->markView()) << "a locked row shows its lock instead of a mark";
    EXPECT_EQ(cell->markTint(), gfx::Color::fromRGB255(152, 152, 152));

    cover->selectRow(1);
    ASSERT_TRUE(cover->lockHelpView());
    EXPECT_EQ(cover->lockHelpView()->superview(), window_);
    EXPECT_TRUE(shown.infos.empty());
    cover->hideHelpView();
    EXPECT_FALSE(cover->lockHelpView());

    // The study part done (at the end of its run): the next cover opens the modules.
    StudentStorageWrapper::sharedInstance()->saveMyCourseRecord_sectionIsDone("c7",
                                                                              "TYPE_LEARNING");
    dismiss(cover);
    cover = showCover();
    EXPECT_TRUE(cover->rowStateAt(0).finished);
    ASSERT_TRUE(cover->studySectionView());
    EXPECT_TRUE(cover->studySectionView()->flagImageView()) << "the done study part's red flag";
    // Its picture starts the study part, as its row does.
    ASSERT_TRUE(ui::testing::UIDriver().tap(cover->studySectionView()->imageButton()));
    ASSERT_EQ(shown.infos.size(), 1u);
    EXPECT_TRUE(shown.infos[0].get("ShowStudyOnlyKey").boolValue());
    shown.infos.clear();
    EXPECT_FALSE(cover->rowStateAt(2).locked);
    cover->selectRow(2);
    EXPECT_FALSE(cover->lockHelpView());
    ASSERT_EQ(shown.infos.size(), 1u);
    EXPECT_EQ(run().excerciseSectionIndex(), 1) << "the second module: the row less the study row";
    EXPECT_EQ(run().courseSection(), TestInfoManager::Exercise);
}

TEST_F(CourseCoverViewTest, EachRowStartsItsPartAndTheTipsShowOncePerUser) {
    offline();
    Posts shown(notify::kMsgShowTestContent);
    Posts listening(notify::kBeginListening);
    openCourse("c8", courseData(true, false, true), kExamList);
    StudentStorageWrapper::sharedInstance()->saveMyCourseRecord_sectionIsDone("c8",
                                                                              "TYPE_LEARNING");
    auto cover = showCover();
    ASSERT_TRUE(cover);
    ASSERT_EQ(titles(*cover), (std::vector<std::string>{"自主学习", "听力测验", "考题实战"}));

    cover->selectRow(0);
    ASSERT_EQ(shown.infos.size(), 1u);
    EXPECT_TRUE(shown.infos[0].get("ShowStudyOnlyKey").boolValue());
    EXPECT_FALSE(shown.infos[0].get("ShowCoverKey").boolValue());
    EXPECT_EQ(run().courseSection(), TestInfoManager::Study);

    // The listening test: the tip first, its tap starts the test; the next time it starts at once.
    cover->selectRow(1);
    ASSERT_TRUE(cover->tipView());
    EXPECT_EQ(cover->tipView()->tag(), CourseCoverView::ListeningTip);
    EXPECT_TRUE(listening.infos.empty());
    cover->hideTipView();
    EXPECT_EQ(listening.infos.size(), 1u);
    EXPECT_EQ(run().courseSection(), TestInfoManager::Listening);
    cover->selectRow(1);
    EXPECT_FALSE(cover->tipView());
    EXPECT_EQ(listening.infos.size(), 2u);

    // Each tip once per user and device.
    EXPECT_TRUE(CourseCoverView::isFirstDoTest(CourseCoverView::kExamTipKey));
    EXPECT_FALSE(CourseCoverView::isFirstDoTest(CourseCoverView::kExamTipKey));
    CommonGlobal::sharedInstance().setCurrentUsername(std::string("lily"));
    EXPECT_TRUE(CourseCoverView::isFirstDoTest(CourseCoverView::kExamTipKey));
    EXPECT_TRUE(CourseCoverView::isFirstDoTest(CourseCoverView::kListenTipKey));
}

TEST_F(CourseCoverViewTest, TheCoverOnTheTabletAndThePhone) {
    offline();
    const char* shots = std::getenv("PELINOR_BINARY_DIR");
    const std::string folder = std::string(shots ? shots : "/tmp") + "/screenshots";
    base::FileManager::createDirectory(folder);
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        ASSERT_TRUE(ui::DeviceProfile::select(device));
        ui::DeviceProfile::current().setStatusBarOrientation(ui::InterfaceOrientation::Portrait);
        window_ = ui::Window::create();
        window_->setBackgroundColor(gfx::Color::white());
        window_->makeKeyAndVisible();
        run().setCurrentCourseName(std::string("Unit 25 Farm Friends"));
        run().setCurrentCourseType(std::string("1"));
        run().setCurrentCourseDifficulty(Value(2));
        openCourse(std::string("look-") + device, courseData(true, true, true), kExamList);
        StudentStorageWrapper::sharedInstance()->saveMyCourseRecord_sectionIsDone(
            std::string("look-") + device, "TYPE_LEARNING");
        auto cover = showCover();
        ASSERT_TRUE(cover);
        // Everything the cover shows lies inside it.
        EXPECT_LE(cover->tableView()->frame().maxY(), cover->bounds().height());
        EXPECT_LE(cover->cellHeight() * cover->entries().size(),
                  cover->tableView()->bounds().height());
        ASSERT_TRUE(cover->coverImageView()->image()) << "the default cover picture";
        ui::testing::UIDriver driver;
        EXPECT_TRUE(driver.screenshot(folder + "/student-course-cover-" + device + ".png"));
        dismiss(cover);
    }
}

}  // namespace course_cover_view_test
