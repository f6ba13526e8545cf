#pragma once
// TestInfoManager: the state of the student's current course run. It holds the book and course of
// the run, what is being worked through (the course, the wrong-answer notebook or an exam), the
// section of the course, the ordered items shown page by page and the current page, the redo list
// of wrongly answered items, the run's flags, its study periods and the figures the result pages
// send later. The page engine and the templates read and move it; it holds no screen.
//
// What belongs to one run (its page list, state, answers and archive) is a CourseRun; the manager
// holds the current one and its run operations act on it. The book and course, the course lists,
// the exercise modules of the open course and the study periods are app-wide and stay here.
//
// The run's book and course ids live in StudentGlobal, where the stores, downloads and recorders
// below read them. One instance for the process, made on first use; main thread only, except the
// wrong-answer note, which is written on a background queue from values captured here.
//
// Split by concern: TestInfoManager.cpp (life cycle, item lists, the current page),
// TestInfoManager_WrongAnswers.cpp (wrong answers and the redo pass),
// TestInfoManager_CourseLists.cpp (course selection, course lists, the repeated-item filter),
// TestInfoManager_Exercises.cpp (exercise modules), TestInfoManager_Events.cpp (study periods,
// listening figures, exam statistics, level-up).

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/TestReset.h"
#include "base/Value.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/exam/run/CourseRun.h"
#include "src/exam/run/ExerciseUnit.h"

class EventReporter;
class StudentServerCommunicator;
class StudyCoursePartEvent;
class StudyEvent;
namespace ui {
class View;
}

class TestInfoManager {
  public:
    // Where the run's items come from.
    enum ContentSource : std::int64_t { Course = 0, WrongNote = 1, Exam = 2 };
    // The part of a course being run.
    enum CourseSection : std::int64_t { Study = 0, Exercise = 1, Listening = 2, ExamPractice = 3 };
    // Right answers in a row that earn the medal.
    static constexpr std::int32_t kDoRightInRowTarget = 20;
    // How often a repeated page may be put into the runs of one course.
    static constexpr int kTopicShowings = 3;

    static TestInfoManager& sharedInstance();
    static void resetForTesting();

    // ---- The current run ----
    // The run the operations below read and move (never null: an empty run before the first).
    const std::shared_ptr<CourseRun>& currentRun() const { return currentRun_; }
    // Makes `run` the current one (nullptr: a new empty run). The book, the course, the course
    // lists and the study periods are the app's and stay.
    void setCurrentRun(std::shared_ptr<CourseRun> run);

    // ---- Book and course ----
    const std::optional<std::string>& currentBookId() const {
        return StudentGlobal::sharedInstance().currentRunBookId();
    }
    void setCurrentBookId(std::optional<std::string> v) {
        StudentGlobal::sharedInstance().setCurrentRunBookId(std::move(v));
    }
    const std::optional<std::string>& currentCategoryId() const {
        return StudentGlobal::sharedInstance().currentRunCategoryId();
    }
    // Also the app's current course.
    void setCurrentCategoryId(std::optional<std::string> v);
    const base::Value& currentBook() const { return currentBook_; }
    void setCurrentBook(base::Value v) { currentBook_ = std::move(v); }
    const std::optional<std::string>& currentBookName() const { return currentBookName_; }
    void setCurrentBookName(std::optional<std::string> v) { currentBookName_ = std::move(v); }
    const std::optional<std::string>& currentCategoryName() const { return currentCategoryName_; }
    void setCurrentCategoryName(std::optional<std::string> v) {
        currentCategoryName_ = std::move(v);
    }
    // The title over the run.
    const std::optional<std::string>& currentCourseName() const { return currentCourseName_; }
    void setCurrentCourseName(std::optional<std::string> v) { currentCourseName_ = std::move(v); }
    const std::optional<std::string>& currentCourseType() const { return currentCourseType_; }
    void setCurrentCourseType(std::optional<std::string> v) { currentCourseType_ = std::move(v); }
    const std::optional<std::string>& currentCourseCoverUrl() const {
        return currentCourseCoverUrl_;
    }
    void setCurrentCourseCoverUrl(std::optional<std::string> v) {
        currentCourseCoverUrl_ = std::move(v);
    }
    // A number, or a text read as a number (the course lists carry both).
    const base::Value& currentCourseDifficulty() const { return currentCourseDifficulty_; }
    void setCurrentCourseDifficulty(base::Value v) { currentCourseDifficulty_ = std::move(v); }
    std::int64_t currentCoursePrice() const { return currentCoursePrice_; }
    void setCurrentCoursePrice(std::int64_t v) { currentCoursePrice_ = v; }
    // The open course's cached data, loaded on the first read after it was set to nil.
    base::Value currentTestInfo();
    void setCurrentTestInfo(const base::Value& v) { currentTestInfo_ = v.copy(); }

    // ---- Run contents ----
    std::int64_t contentSource() const { return status().contentSource; }
    void setContentSource(std::int64_t v) { status().contentSource = v; }
    std::int64_t courseSection() const { return status().courseSection; }
    void setCourseSection(std::int64_t v) { status().courseSection = v; }
    // The run's items in page order (an array; nil when the run was emptied).
    const base::Value& testItemArray() const { return pageList().testItemArray; }
    void setTestItemArray(base::Value v) { pageList().testItemArray = std::move(v); }
    const base::Value& wrongTestItemArray() const { return status().wrongTestItemArray; }
    void setWrongTestItemArray(base::Value v) { status().wrongTestItemArray = std::move(v); }
    const std::vector<ExerciseUnit>& exerciseUnitArray() const { return exerciseUnitArray_; }
    void setExerciseUnitArray(std::vector<ExerciseUnit> v) { exerciseUnitArray_ = std::move(v); }
    std::int64_t excerciseSectionIndex() const { return excerciseSectionIndex_; }
    void setExcerciseSectionIndex(std::int64_t v) { excerciseSectionIndex_ = v; }
    bool hasCourse() const { return status().hasCourse; }
    bool hasExercise() const { return status().hasExercise; }
    bool hasListening() const { return status().hasListening; }
    bool hasExam() const { return status().hasExam; }
    void setHasExam(bool v) { status().hasExam = v; }
    void setHasListening(bool v) { status().hasListening = v; }
    std::int32_t courseItemCount() const { return pageList().courseItemCount; }
    void setCourseItemCount(std::int32_t v) { pageList().courseItemCount = v; }
    std::int32_t totalExerciseCount() const { return status().totalExerciseCount; }

    // ---- Page position ----
    // -1 and below: the cover; the item count: past the last page.
    std::int32_t currentTestIndex() const { return pageList().currentTestIndex; }
    void setCurrentTestIndex(std::int32_t v) { pageList().currentTestIndex = v; }
    std::int32_t currentTotalTestCount() const { return pageList().currentTotalTestCount; }
    std::int32_t totalTestCountForStatistic() const {
        return pageList().totalTestCountForStatistic;
    }
    const base::Value& testItemInfo() const { return pageList().testItemInfo; }
    std::int64_t currentPageType() const { return pageList().currentPageType; }
    bool isLastPage() const { return pageList().isLastPage; }
    bool showSubTestIndex() const { return pageList().showSubTestIndex; }
    void setShowSubTestIndex(bool v) { pageList().showSubTestIndex = v; }
    std::int64_t subTestIndex() const { return pageList().subTestIndex; }
    void setSubTestIndex(std::int64_t v) { pageList().subTestIndex = v; }
    std::int32_t studyFurthestIndex() const { return pageList().studyFurthestIndex; }
    void setStudyFurthestIndex(std::int32_t v) { pageList().studyFurthestIndex = v; }

    // ---- Answers and scoring ----
    TestStatusInfo& testStatusInfo() { return status().testStatusInfo; }
    bool currentTestItemDoWronged() const { return status().currentTestItemDoWronged; }
    bool inTestDoWrongedItemsStatus() const { return status().inTestDoWrongedItemsStatus; }
    void setInTestDoWrongedItemsStatus(bool v) { status().inTestDoWrongedItemsStatus = v; }
    std::int32_t doRightInRowCount() const { return status().doRightInRowCount; }
    void setDoRightInRowCount(std::int32_t v) { status().doRightInRowCount = v; }
    bool skipTestScoreView() const { return status().skipTestScoreView; }
    void setSkipTestScoreView(bool v) { status().skipTestScoreView = v; }
    bool didListen() const { return status().didListen; }
    void setDidListen(bool v) { status().didListen = v; }
    bool isShowingDoWrongTips() const { return status().isShowingDoWrongTips; }
    void setIsShowingDoWrongTips(bool v) { status().isShowingDoWrongTips = v; }
    base::Value& firstAppearWordArray() { return status().firstAppearWordArray; }

    // ---- Course lists ----
    const base::Value& currentCategoryInfoList() const { return currentCategoryInfoList_; }
    void setCurrentCategoryInfoList(base::Value v) { currentCategoryInfoList_ = std::move(v); }
    base::Value& nestSelectedCategoryInfo() { return nestSelectedCategoryInfo_; }
    bool isGetAllCategoryInfo() const { return isGetAllCategoryInfo_; }
    void setIsGetAllCategoryInfo(bool v) { isGetAllCategoryInfo_ = v; }
    const std::vector<std::int32_t>& titleViewIndexArray() const {
        return pageList().titleViewIndexArray;
    }

    // ---- Life cycle, data sources and item lists (TestInfoManager.cpp) ----
    // Back to the course as content source; the course lists emptied.
    void clearStatus();
    base::Value getCourseInfo();
    base::Value getCourseResouceInfo();
    std::string getCourseInfoCacheSubPath();
    void getStudyItems();
    // One exercise module: the array itself becomes the run.
    void getExerciseItems(const base::Value& items);
    void getListeningItems();
    void getTestItems();
    // Restarts the run's counts and flags for a new list; the page index is the caller's.
    void initTestStatus();

    // ---- Current page ----
    void setCurrentTestItemInfo();
    std::string getProgressInfo() const;
    bool pageIndexIsNotOverLastPage() const {
        return pageList().currentTestIndex < pageList().currentTotalTestCount;
    }
    // Marks the last page; never clears the mark.
    void checkIsLastPage();
    bool isInStudyCoursePart() const;
    bool isExam() const { return status().contentSource == Exam; }
    // Answers of study pages outside a listened run are left out of the score.
    bool notShowScore() const;
    bool isCurrentPageLearned() const {
        return pageList().studyFurthestIndex >= pageList().currentTestIndex;
    }
    void updateFurthestPageIndex();
    base::Value addTitleViewInfo(const base::Value& items);
    static bool isStudyWordTemplate(std::int64_t pageType);
    static bool isMultiMediaStudyTemplate(std::int64_t pageType);

    // ---- Wrong answers and the redo pass (TestInfoManager_WrongAnswers.cpp) ----
    void handleGetWrongAnswer(const base::Notification& notification);
    void testDoWrongedItems();
    bool needRedoDoWrongedItems() const {
        return !status().testStatusInfo.doWrongedItemArray.empty();
    }
    void confirmDoRightItemNotAppearAgain();
    void increaseDoWrongedItemCount() { ++status().testStatusInfo.doWrongedItemCount; }
    std::int32_t getDoRightItemsCount() const {
        return pageList().totalTestCountForStatistic - status().testStatusInfo.doWrongedItemCount;
    }
    // True once the run reached the target, which restarts the count.
    bool isDoRightInRowMeetTheTarget();
    // Where the wrong-answer notes are written (a background queue; tests run them in place).
    using BackgroundExecutor = std::function<void(std::function<void()>)>;
    void setNoteWriter(BackgroundExecutor executor) { noteWriter_ = std::move(executor); }

    // ---- Course selection and lists (TestInfoManager_CourseLists.cpp) ----
    void prepareForSelectCategory(const base::Value& category);
    std::string getCoverImageUrl(const std::string& resourceName);
    void initCurrentCategoryInfoListByInfo(const base::Value& level);
    base::Value getCategoryListByInfo(const base::Value& level);
    base::Value getRecursiveCategoryList(const base::Value& level);
    base::Value getNextCategoryInfo();
    base::Value getNextCategoryInfo(const std::string& categoryId);
    base::Value getNextCategoryInfo_infoList(const std::string& categoryId,
                                             const base::Value& infoList);
    bool isCurrentCategoryFavorited();
    // Fetched course data with the pages shown too often in the course left out.
    base::Value countTopicId(const base::Value& courseData);
    base::Value getFilteredInfo_categoryId(const base::Value& items, const std::string& categoryId);
    base::Value getFilteredInfo_categoryId_needClear(const base::Value& items,
                                                     const std::string& categoryId, bool needClear);
    static bool isCanBeFilterdByType(std::int64_t pageType);

    // ---- Exercise modules (TestInfoManager_Exercises.cpp) ----
    void beginExercise();
    void beginExercise(std::int64_t index);
    std::optional<std::string> getCurrentExerciseId() const;
    std::optional<std::string> getCurrentExerciseTitle() const;
    std::optional<std::string> getNextExerciseTitle() const;

    // ---- Study periods and run figures (TestInfoManager_Events.cpp) ----
    // Starting the course already being studied keeps its period; another course first ends the
    // running one. The period's parent is CommonGlobal's current app event.
    void startRecordStudyEvent(const std::optional<std::string>& courseId);
    void endRecordStudyEvent();
    // Only when no part is running: a part of the current course under the running study period.
    void startRecordCoursePartEvent(const std::optional<std::string>& chapterId);
    void endRecordCoursePartEvent();
    // Ends the study period, then the part.
    void checkIfEndStudyEventRecord();
    void checkIfEndCoursePartEventRecord();
    bool isRecordingStudyEvent() const { return studyEvent_ != nullptr; }
    bool isRecordingCoursePartEvent() const { return coursePartEvent_ != nullptr; }
    const std::shared_ptr<StudyEvent>& studyEvent() const { return studyEvent_; }
    const std::shared_ptr<StudyCoursePartEvent>& coursePartEvent() const {
        return coursePartEvent_;
    }
    void initCourseStatus();
    bool needExamStatistic() const { return status().contentSource != WrongNote; }
    void initExamStatisticInfo();
    void addExamStatisticInfo(const base::Value& question);
    const base::Value& examStatisticInfo() const { return status().examStatisticInfo; }
    double phraseListeningDuration() const { return status().phraseListeningDuration; }
    void setPhraseListeningDuration(double v) { status().phraseListeningDuration = v; }
    base::Value& phraseListeningArray() { return status().phraseListeningArray; }
    void handleDialogueTextLearned(const base::Notification& notification);
    void handleDialogueAudioListened(const base::Notification& notification);
    // A learned dialogue text is counted by the installed DialogueTextCounter.
    // A reply announcing a level-up shows the rewards' celebration in the container; any other
    // reply posts "MsgHasCheckedLevelUp".
    void checkLevelUp_container(const base::Value& reply, ui::View* container);
    // Installs the current run as the behaviour collector's StudentRunSource (at launch).
    static void registerCollectorSources();
    // Installs the current run as the course buyer's CoursePriceRecorder (at launch).
    static void registerCoursePriceRecorder();

    ~TestInfoManager();

  private:
    TestInfoManager();
    void observe();
    StudentPageList& pageList() { return currentRun_->pages; }
    const StudentPageList& pageList() const { return currentRun_->pages; }
    RunState& status() { return currentRun_->state; }
    const RunState& status() const { return currentRun_->state; }
    // The run's own reporter, made at start.
    EventReporter& eventReporter();
    // The notebook file, list name and index of the current item, when one is to be written.
    struct NoteRow {
        std::string file;
        std::string section;
        std::int64_t index = 0;
    };
    std::optional<NoteRow> wrongNoteForCurrentItem() const;
    static std::mutex& instanceMutex();
    static std::unique_ptr<TestInfoManager>& instanceSlot();

    base::Value currentBook_;
    std::optional<std::string> currentBookName_;
    std::optional<std::string> currentCategoryName_;
    std::optional<std::string> currentCourseName_ = std::string("练习题");
    std::optional<std::string> currentCourseType_;
    std::optional<std::string> currentCourseCoverUrl_;
    base::Value currentCourseDifficulty_;
    std::int64_t currentCoursePrice_ = 0;
    base::Value currentTestInfo_;

    std::vector<ExerciseUnit> exerciseUnitArray_;
    std::int64_t excerciseSectionIndex_ = 0;

    base::Value currentCategoryInfoList_ = base::Value::array();
    base::Value categoryInfoWorkingList_ = base::Value::array();
    base::Value nestSelectedCategoryInfo_ = base::Value::array();
    bool isGetAllCategoryInfo_ = false;

    std::shared_ptr<CourseRun> currentRun_ = std::make_shared<CourseRun>();
    std::shared_ptr<EventReporter> eventReporter_;
    std::shared_ptr<StudyEvent> studyEvent_;
    std::shared_ptr<StudyCoursePartEvent> coursePartEvent_;
    std::shared_ptr<StudentServerCommunicator> pictureAddressCommunicator_;
    BackgroundExecutor noteWriter_;
    std::vector<base::ObserverToken> observers_;
};
