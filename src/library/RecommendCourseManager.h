#pragma once
// RecommendCourseManager: the student's study line and course recommendations. It keeps the
// current and earlier recommended courses and the study preference as keyed archives in the
// user's folder ("recommendCourse.courseInfo", "recommendCourses.courseInfo",
// "recommendHistoryCourses.courseInfo", "recommendHistoryCoursesDate.courseInfo",
// "userPreference.preference"), each rewritten whole; turns the service's course records into
// StudentCourseInfo; orders course lists for display; builds the dictionary a course is opened
// with; and passes requests for the next course and for skipping one on to the study-line
// screen, only while the study type is the study line's own (2).
//
// The current course is the run's (TestInfoManager).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"

class StudentCourseInfo;
namespace ui {
class View;
}
class UserPreference;

// What the study-line screen offers the manager (the screen registered as
// StudentGlobal::studyLineViewController implements it).
class StudyLineScreen {
  public:
    virtual ~StudyLineScreen() = default;
    virtual void askForNextCourseSkip(bool skip) = 0;
    // Moving on from a course: skipped or not, and whether the course was finished.
    virtual void askForNextCourseSkip_finished(bool skip, bool finished) = 0;
    // Today's figures changed (a lesson's statistics were answered): the title shows them anew.
    virtual void updateTitleView() {}
};

// The course-with-cover list (StudentGlobal::pleCouseWithCoverListViewController) and the course
// list of a history date (StudentGlobal::couseListViewController) open their next course when the
// student moves on from a finished one.
class CourseWithCoverListScreen {
  public:
    virtual ~CourseWithCoverListScreen() = default;
    virtual void goToNextCourse() = 0;
};
class HistoryCourseListScreen {
  public:
    virtual ~HistoryCourseListScreen() = default;
    virtual void goToNextCourseShowInView(const std::shared_ptr<ui::View>& view) = 0;
};

class RecommendCourseManager {
  public:
    using CourseList = std::vector<std::shared_ptr<StudentCourseInfo>>;
    static constexpr const char* kCurrentCourseFile = "recommendCourse.courseInfo";
    static constexpr const char* kCurrentCoursesFile = "recommendCourses.courseInfo";
    static constexpr const char* kHistoryCoursesFile = "recommendHistoryCourses.courseInfo";
    static constexpr const char* kHistoryDatesFile = "recommendHistoryCoursesDate.courseInfo";
    static constexpr const char* kSkipCourseEvent = "SkipCourse";
    static constexpr int kSystemRecommendedStudyType = 2;

    static RecommendCourseManager& sharedInstance();
    // The run's current course id (nullopt when none).
    static std::optional<std::string> currentCourseId();

    // --- Next course and skipping ----------------------------------------------------------------
    void skipRecommendCourse();
    void askForNextRecommendCourse();
    // Only with study type 2: tells the study-line screen; a skip also counts "SkipCourse".
    void askForNextRecommendCourseIsSkip(bool skip);

    // --- Study-line files ------------------------------------------------------------------------
    static bool saveStudentCurrentRecommendCourse(const std::shared_ptr<StudentCourseInfo>& course);
    static std::shared_ptr<StudentCourseInfo> getStudentCurrentRecommendCategoryInfo();
    // The list writers do nothing (and answer false) when given nothing.
    static bool saveStudentCurrentRecommendCourses(const std::optional<CourseList>& courses);
    static std::optional<CourseList> getStudentCurrentRecommendsCategoryInfo();
    static bool saveStudentHistoryRecommendCourses(const std::optional<CourseList>& courses);
    static std::optional<CourseList> getStudentHistoryRecommendsCategoryInfo();
    static bool saveStudentHistoryRecommendCourseDates(const std::optional<base::Value>& dates);
    static std::optional<base::Value> getStudentHistoryRecommendsDates();

    // Archives the whole preference; false without a user folder or when the write failed.
    static bool savePreference(const std::shared_ptr<const UserPreference>& preference);
    static bool hasLocalPreferenceFile();
    // nullptr when the file is missing or damaged.
    static std::shared_ptr<UserPreference> getPreferenceFromLocal();

    // --- Course records --------------------------------------------------------------------------
    // A record of a recommended list (recommend true) or of the course history.
    static std::shared_ptr<StudentCourseInfo> getCourseInfoFrom_recommend(const base::Value& record,
                                                                          bool recommend);
    // The empty text for nothing or null, else the value's text form.
    static std::string getValuedStringByOriginal(const base::Value& value);
    static base::Value getDictionaryForCheckUpdateFromInfo(const StudentCourseInfo& info);
    // Current courses, then not finished (1), then unmarked (0, and any mark this version does
    // not know), then finished (2); each group in its input order.
    static CourseList getSortedCourseArray(const CourseList& courses);

  private:
    RecommendCourseManager() = default;
};
