#pragma once
// TestInfoManager: the app-wide side of the student's course runs, and the facade over the current
// one. It holds the book and course of the run, the course lists, the exercise modules of the
// open course, the study periods and the level-up check, and it points at the current run (a
// CourseRun: the items shown page by page and the current page, what is being worked through, the
// section, the redo list, the flags and the figures the result pages send later).
//
// The student course screen makes the run it shows and hands it to its course opening, the page
// engine, the pages and the result page, which use it directly; when the screen loads or begins a
// run it makes that run the current one here. The run operations below act on the current run
// and keep their names for the callers with no engine at hand (the lesson lists and bookshelf,
// the notebook, the exam manager, the sharing, the word statistics). An operation that needs the
// open course as well (the items of a section, the progress text with the course name, a wrong
// answer's note) is this manager's. It holds no screen.
//
// The run's book and course ids live in StudentGlobal, where the stores, downloads and recorders
// below read them. One instance for the process, made on first use; main thread only, except the
// wrong-answer note, which is written on a background queue from values captured here.
//
// Split by concern: TestInfoManager.cpp (life cycle, the items of each section, the progress
// text), TestInfoManager_WrongAnswers.cpp (a wrong answer and its note),
// TestInfoManager_CourseLists.cpp (course selection, course lists, the repeated-item filter),
// TestInfoManager_Exercises.cpp (exercise modules), TestInfoManager_Events.cpp (study periods,
// listening and exam statistics of the open course, level-up).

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
    // Where the run's items come from, and the part of a course being run (the run's names).
    using ContentSource = CourseRun::ContentSource;
    using CourseSection = CourseRun::CourseSection;
    using enum CourseRun::ContentSource;
    using enum CourseRun::CourseSection;
    static constexpr std::int32_t kDoRightInRowTarget = CourseRun::kDoRightInRowTarget;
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

    // ---- Run contents (the current run's; CourseRun tells each) ----
    std::int64_t contentSource() const { return run().contentSource(); }
    void setContentSource(std::int64_t v) { run().setContentSource(v); }
    std::int64_t courseSection() const { return run().courseSection(); }
    void setCourseSection(std::int64_t v) { run().setCourseSection(v); }
    const base::Value& testItemArray() const { return run().testItemArray(); }
    void setTestItemArray(base::Value v) { run().setTestItemArray(std::move(v)); }
    const base::Value& wrongTestItemArray() const { return run().wrongTestItemArray(); }
    void setWrongTestItemArray(base::Value v) { run().setWrongTestItemArray(std::move(v)); }
    const std::vector<ExerciseUnit>& exerciseUnitArray() const { return exerciseUnitArray_; }
    void setExerciseUnitArray(std::vector<ExerciseUnit> v) { exerciseUnitArray_ = std::move(v); }
    std::int64_t excerciseSectionIndex() const { return excerciseSectionIndex_; }
    void setExcerciseSectionIndex(std::int64_t v) { excerciseSectionIndex_ = v; }
    bool hasCourse() const { return run().hasCourse(); }
    bool hasExercise() const { return run().hasExercise(); }
    bool hasListening() const { return run().hasListening(); }
    bool hasExam() const { return run().hasExam(); }
    void setHasExam(bool v) { run().setHasExam(v); }
    void setHasListening(bool v) { run().setHasListening(v); }
    std::int32_t courseItemCount() const { return run().courseItemCount(); }
    void setCourseItemCount(std::int32_t v) { run().setCourseItemCount(v); }
    std::int32_t totalExerciseCount() const { return run().totalExerciseCount(); }

    // ---- Page position (the current run's) ----
    std::int32_t currentTestIndex() const { return run().currentTestIndex(); }
    void setCurrentTestIndex(std::int32_t v) { run().setCurrentTestIndex(v); }
    std::int32_t currentTotalTestCount() const { return run().currentTotalTestCount(); }
    std::int32_t totalTestCountForStatistic() const { return run().totalTestCountForStatistic(); }
    const base::Value& testItemInfo() const { return run().testItemInfo(); }
    std::int64_t currentPageType() const { return run().currentPageType(); }
    bool isLastPage() const { return run().isLastPage(); }
    bool showSubTestIndex() const { return run().showSubTestIndex(); }
    void setShowSubTestIndex(bool v) { run().setShowSubTestIndex(v); }
    std::int64_t subTestIndex() const { return run().subTestIndex(); }
    void setSubTestIndex(std::int64_t v) { run().setSubTestIndex(v); }
    std::int32_t studyFurthestIndex() const { return run().studyFurthestIndex(); }
    void setStudyFurthestIndex(std::int32_t v) { run().setStudyFurthestIndex(v); }

    // ---- Answers and scoring (the current run's) ----
    TestStatusInfo& testStatusInfo() { return run().testStatusInfo(); }
    bool currentTestItemDoWronged() const { return run().currentTestItemDoWronged(); }
    bool inTestDoWrongedItemsStatus() const { return run().inTestDoWrongedItemsStatus(); }
    void setInTestDoWrongedItemsStatus(bool v) { run().setInTestDoWrongedItemsStatus(v); }
    std::int32_t doRightInRowCount() const { return run().doRightInRowCount(); }
    void setDoRightInRowCount(std::int32_t v) { run().setDoRightInRowCount(v); }
    bool skipTestScoreView() const { return run().skipTestScoreView(); }
    void setSkipTestScoreView(bool v) { run().setSkipTestScoreView(v); }
    bool didListen() const { return run().didListen(); }
    void setDidListen(bool v) { run().setDidListen(v); }
    bool isShowingDoWrongTips() const { return run().isShowingDoWrongTips(); }
    void setIsShowingDoWrongTips(bool v) { run().setIsShowingDoWrongTips(v); }
    base::Value& firstAppearWordArray() { return run().firstAppearWordArray(); }

    // ---- Course lists ----
    const base::Value& currentCategoryInfoList() const { return currentCategoryInfoList_; }
    void setCurrentCategoryInfoList(base::Value v) { currentCategoryInfoList_ = std::move(v); }
    base::Value& nestSelectedCategoryInfo() { return nestSelectedCategoryInfo_; }
    bool isGetAllCategoryInfo() const { return isGetAllCategoryInfo_; }
    void setIsGetAllCategoryInfo(bool v) { isGetAllCategoryInfo_ = v; }
    const std::vector<std::int32_t>& titleViewIndexArray() const {
        return run().titleViewIndexArray();
    }

    // ---- Life cycle, data sources and item lists (TestInfoManager.cpp) ----
    // Back to the course as content source; the course lists emptied.
    void clearStatus();
    base::Value getCourseInfo();
    base::Value getCourseResouceInfo();
    std::string getCourseInfoCacheSubPath();
    void getStudyItems();
    // One exercise module: the array itself becomes the run.
    void getExerciseItems(const base::Value& items) { run().getExerciseItems(items); }
    void getListeningItems();
    void getTestItems();
    void initTestStatus() { run().initTestStatus(); }

    // ---- Current page ----
    void setCurrentTestItemInfo() { run().setCurrentTestItemInfo(); }
    // The run's progress text; on tablets with the course name in front.
    std::string getProgressInfo() const { return getProgressInfo(run()); }
    // The progress text of `shown`, on tablets after the course name.
    std::string getProgressInfo(const CourseRun& shown) const;
    bool pageIndexIsNotOverLastPage() const { return run().pageIndexIsNotOverLastPage(); }
    void checkIsLastPage() { run().checkIsLastPage(); }
    bool isInStudyCoursePart() const { return run().isInStudyCoursePart(); }
    bool isExam() const { return run().isExam(); }
    bool notShowScore() const { return run().notShowScore(); }
    bool isCurrentPageLearned() const { return run().isCurrentPageLearned(); }
    void updateFurthestPageIndex() { run().updateFurthestPageIndex(); }
    base::Value addTitleViewInfo(const base::Value& items) { return run().addTitleViewInfo(items); }
    static bool isStudyWordTemplate(std::int64_t pageType) {
        return CourseRun::isStudyWordTemplate(pageType);
    }
    static bool isMultiMediaStudyTemplate(std::int64_t pageType) {
        return CourseRun::isMultiMediaStudyTemplate(pageType);
    }

    // ---- Wrong answers and the redo pass (TestInfoManager_WrongAnswers.cpp) ----
    void handleGetWrongAnswer(const base::Notification& notification);
    void testDoWrongedItems() { run().testDoWrongedItems(); }
    bool needRedoDoWrongedItems() const { return run().needRedoDoWrongedItems(); }
    void confirmDoRightItemNotAppearAgain() { run().confirmDoRightItemNotAppearAgain(); }
    void increaseDoWrongedItemCount() { run().increaseDoWrongedItemCount(); }
    std::int32_t getDoRightItemsCount() const { return run().getDoRightItemsCount(); }
    bool isDoRightInRowMeetTheTarget() { return run().isDoRightInRowMeetTheTarget(); }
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
    bool needExamStatistic() const { return run().needExamStatistic(); }
    // A new statistic for the current course.
    void initExamStatisticInfo();
    void addExamStatisticInfo(const base::Value& question) { run().addExamStatisticInfo(question); }
    const base::Value& examStatisticInfo() const { return run().examStatisticInfo(); }
    double phraseListeningDuration() const { return run().phraseListeningDuration(); }
    void setPhraseListeningDuration(double v) { run().setPhraseListeningDuration(v); }
    base::Value& phraseListeningArray() { return run().phraseListeningArray(); }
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
    CourseRun& run() { return *currentRun_; }
    const CourseRun& run() const { return *currentRun_; }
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
