// A lesson's course data gone bad, on the device and on the wire. A cached document that cannot
// be read shows the not-found message and is removed with the lesson's stamp, so choosing the
// lesson again downloads it. A course-data answer that is no course says so, and the course last
// kept stays in the cache as it was.

#include <gtest/gtest.h>

#include "CourseRoadTest.h"
#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "base/NotificationCenter.h"
#include "src/net/MessageTextProvider.h"
#include "src/storage/TeacherStorageWrapper.h"

namespace {

constexpr double kStampOfC4 = 1700000000.0;  // the lesson's stamp in the sample book 8

class DamagedCourseTest : public e2etest::CourseRoadTest {
  protected:
    // The sample teacher downloads "Colours" (c4) once; it is then cached with its stamp.
    void downloadColours() {
        logInAsTheSampleTeacher();
        openCatalog(201, "初中英语");
        showLessonList("8", "Colourful English");
        chooseLesson("Colours");
        ASSERT_TRUE(waitForCourse("c4"));
        leaveCourse();
        lessonPopover_->dismissPopoverAnimated(false);
        driver_.runFor(0.5);
        good_ = base::FileManager::readFile(cachePath()).value_or(base::Bytes{});
        ASSERT_FALSE(good_.empty());
    }
    std::string cachePath() const {
        return TeacherCourseInfoCacheManager::sharedInstance()
            ->getCourseInfoCachePathBySubPath_andcourseId("select/8", "c4");
    }
    double storedStamp() const {
        return TeacherStorageWrapper::sharedInstance()->getLastModified("c4");
    }
    // The lesson list's choice of c4, with "new" as the list decides it from the stored stamp.
    void chooseColours() {
        base::NotificationCenter::defaultCenter().post(
            Choose::kCategoryIsSelected, {},
            base::Value::dictionary({{Choose::kSubPathKey, "select/8"},
                                     {Choose::kIdKey, "c4"},
                                     {Choose::kNeedUpdateKey, storedStamp() != kStampOfC4},
                                     {Choose::kLastModifiedKey, kStampOfC4}}));
    }
    void closeMessage(const std::string& message) {
        ASSERT_TRUE(alertSays(message));
        ASSERT_TRUE(alerts_.pressButtonAtIndex(0));
        driver_.runFor(0.3);
    }

    base::Bytes good_;
};

TEST_F(DamagedCourseTest, AnUnreadableCachedCourseIsRemovedWithItsStampAndDownloadedAgain) {
    downloadColours();
    const std::string notFound =
        MessageTextProvider::sharedInstance().getCacheCourseInfoNotFoundMessage();
    const base::Bytes wrongRoot =
        base::KeyedArchive::archivedDataWithRootObject(base::Value::array({"c4"}));
    const struct {
        const char* name;
        base::Bytes bytes;
    } cases[] = {
        {"truncated", base::Bytes(good_.begin(), good_.begin() + good_.size() / 2)},
        {"garbage",
         base::Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'a', 'r', 'c', 'h', 'i', 'v', 'e'}},
        {"empty", {}},
        {"wrong root", wrongRoot},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(base::FileManager::writeFileAtomically(cachePath(), c.bytes));
        TeacherStorageWrapper::sharedInstance()->saveCategoryLastModified_withCategoryId(kStampOfC4,
                                                                                         "c4");
        server_.clearRequests();
        chooseColours();
        closeMessage(notFound);
        EXPECT_EQ(courseScreen(), nullptr);
        EXPECT_FALSE(base::FileManager::exists(cachePath()));
        EXPECT_EQ(storedStamp(), 0.0);
        EXPECT_EQ(requests("/teacher/exercise/c4"), 0u) << "the damaged cache was only read";
    }

    // The next choice downloads the lesson again and it opens.
    chooseColours();
    ASSERT_TRUE(waitForCourse("c4"));
    EXPECT_EQ(requests("/teacher/exercise/c4"), 1u);
    EXPECT_EQ(storedStamp(), kStampOfC4);
    EXPECT_EQ(TeacherCourseInfoCacheManager::sharedInstance()
                  ->getCachedCourseInfoBySubPath_courseId("select/8", "c4")
                  .get("exercises")
                  .count(),
              5u);
}

TEST_F(DamagedCourseTest, ACourseAnswerThatIsNoCourseIsReportedAndTheLastGoodCacheStays) {
    downloadColours();
    const std::string damaged = MessageTextProvider::sharedInstance().getCourseInfoDamagedMessage();
    using devserver::BodyFault;
    using devserver::RouteOverride;
    const struct {
        const char* name;
        RouteOverride answer;
    } cases[] = {
        {"truncated JSON", RouteOverride::brokenBody(BodyFault::Truncated)},
        {"an HTML page", RouteOverride::brokenBody(BodyFault::NotJson)},
        {"a top-level array", RouteOverride::answeringJson(R"([{"id": "c4"}])")},
        {"exercises not a list",
         RouteOverride::answeringJson(R"({"id": "c4", "types": [0], "exercises": "pages"})")},
        {"types not a list",
         RouteOverride::answeringJson(R"({"id": "c4", "types": {"0": 1}, "exercises": []})")},
        {"pages that are no pages",
         RouteOverride::answeringJson(R"({"id": "c4", "types": [0], "exercises": [1, "two"]})")},
        {"a page type that is text",
         RouteOverride::answeringJson(
             R"({"id": "c4", "types": [0], "exercises": [{"type": "zero"}]})")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_.setOverride("/teacher/exercise/c4", c.answer);
        // The lesson counts as changed, so the choice asks the service.
        TeacherStorageWrapper::sharedInstance()->saveCategoryLastModified_withCategoryId(0, "c4");
        server_.clearRequests();
        chooseColours();
        closeMessage(damaged);
        EXPECT_EQ(requests("/teacher/exercise/c4"), 1u);
        EXPECT_EQ(requests("/course/c4/data"), 0u) << "the chain stopped at the course data";
        EXPECT_EQ(courseScreen(), nullptr);
        EXPECT_EQ(base::FileManager::readFile(cachePath()), good_) << "the last good cache stays";
        EXPECT_EQ(storedStamp(), 0.0);
    }
}

}  // namespace
