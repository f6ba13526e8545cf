#pragma once
// CourseRun: one run of the student through pages (a course's study pages, its exercise modules,
// the listening test and the exam practice, or the wrong-answer notebook). It holds what belongs
// to the run and nothing app-wide, in three parts:
//   - the run's state: its page list (StudentPageList) and the rest of what the run is doing
//     (RunState: the content source and section, the redo list and tally, scoring flags, the
//     listening and exam figures), read and moved through the operations below;
//   - its answers: the exam answers given in it (RunAnswers), which the exam manager sends;
//   - its archive: what it stored for the service (RunArchive): the learning-statistic row and
//     the answer file, and whether the service has taken its answers.
//
// The student course screen makes one for the runs it shows and hands it down: to its course
// opening (TestController), to the page engine (StudentPageManager::run), and through the engine
// to every page and the result page it brings in (StudentPageHooks::courseRun). TestInfoManager
// points at the run of the screen that began one last and is the app-wide facade over it, for
// the lesson lists, the exam manager and whatever else has no engine at hand; what is app-wide
// (the open book and course, the course lists, the exercise modules, the study periods) stays in
// TestInfoManager; the result files and the submission pass stay in TestResultManager. An
// operation that needs the open course as well (the items of a section, the progress text, a
// wrong answer's note) is TestInfoManager's. Main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "src/exam/run/StudentPageList.h"
#include "src/exam/run/TestStatusInfo.h"

// What a run is doing besides its pages.
struct RunState {
    std::int64_t contentSource = 0;  // 0 course, 1 wrong-answer notebook, 2 exam
    std::int64_t courseSection = 0;  // 0 study, 1 exercise, 2 listening, 3 exam practice
    base::Value wrongTestItemArray;
    bool hasCourse = false;
    bool hasExercise = false;
    bool hasListening = false;
    bool hasExam = false;
    std::int32_t totalExerciseCount = 0;
    // The parts of the course as its cover lists them (section name -> 1): what has to be done
    // for the course to be finished.
    base::Value courseSections;

    TestStatusInfo testStatusInfo;
    bool currentTestItemDoWronged = false;
    bool inTestDoWrongedItemsStatus = false;
    std::int32_t doRightInRowCount = 0;
    bool skipTestScoreView = false;
    bool didListen = false;
    bool isShowingDoWrongTips = false;
    base::Value firstAppearWordArray = base::Value::array();

    double phraseListeningDuration = 0;
    base::Value phraseListeningArray = base::Value::array();
    base::Value examStatisticInfo;
};

// The exam answers given in a run, in the order given; the first answer of an item counts.
class RunAnswers {
  public:
    void clear() { list_ = base::Value::array(); }
    // No item id, no answer or an item already answered: nothing.
    void add(const std::optional<std::string>& itemId, const base::Value& answer, float score);
    bool isAnswered(const std::string& itemId) const;
    // [{"question", "options", "score"}], what goes to the service.
    const base::Value& list() const { return list_; }

  private:
    base::Value list_ = base::Value::array();
};

// What a run stored for the service.
struct RunArchive {
    std::optional<std::string> statisticInfoId;      // the learning-statistic row
    std::optional<std::string> archivedAnswersPath;  // the answer file, until the service has it
    bool answersSent = false;                        // the run's own chain had them taken
};

class CourseRun {
  public:
    // Where the run's items come from.
    enum ContentSource : std::int64_t { Course = 0, WrongNote = 1, Exam = 2 };
    // The part of a course being run.
    enum CourseSection : std::int64_t { Study = 0, Exercise = 1, Listening = 2, ExamPractice = 3 };
    // Right answers in a row that earn the medal.
    static constexpr std::int32_t kDoRightInRowTarget = 20;

    StudentPageList pages;
    RunState state;
    RunAnswers answers;
    RunArchive archive;

    // A new, empty list of pending exam answers: the answers given so far and what was archived
    // or sent of them are forgotten (an exam or a listening test begins).
    void initExamResultArray() {
        answers.clear();
        archive.archivedAnswersPath.reset();
        archive.answersSent = false;
    }

    // ---- Contents ----
    std::int64_t contentSource() const { return state.contentSource; }
    void setContentSource(std::int64_t v) { state.contentSource = v; }
    std::int64_t courseSection() const { return state.courseSection; }
    void setCourseSection(std::int64_t v) { state.courseSection = v; }
    // The run's items in page order (an array; nil when the run was emptied).
    const base::Value& testItemArray() const { return pages.testItemArray; }
    void setTestItemArray(base::Value v) { pages.testItemArray = std::move(v); }
    const base::Value& wrongTestItemArray() const { return state.wrongTestItemArray; }
    void setWrongTestItemArray(base::Value v) { state.wrongTestItemArray = std::move(v); }
    bool hasCourse() const { return state.hasCourse; }
    bool hasExercise() const { return state.hasExercise; }
    bool hasListening() const { return state.hasListening; }
    bool hasExam() const { return state.hasExam; }
    void setHasExam(bool v) { state.hasExam = v; }
    void setHasListening(bool v) { state.hasListening = v; }
    const base::Value& courseSections() const { return state.courseSections; }
    void setCourseSections(base::Value sections) { state.courseSections = std::move(sections); }
    std::int32_t courseItemCount() const { return pages.courseItemCount; }
    void setCourseItemCount(std::int32_t v) { pages.courseItemCount = v; }
    std::int32_t totalExerciseCount() const { return state.totalExerciseCount; }
    const std::vector<std::int32_t>& titleViewIndexArray() const {
        return pages.titleViewIndexArray;
    }

    // ---- Page position ----
    // -1 and below: the cover; the item count: past the last page.
    std::int32_t currentTestIndex() const { return pages.currentTestIndex; }
    void setCurrentTestIndex(std::int32_t v) { pages.currentTestIndex = v; }
    std::int32_t currentTotalTestCount() const { return pages.currentTotalTestCount; }
    std::int32_t totalTestCountForStatistic() const { return pages.totalTestCountForStatistic; }
    const base::Value& testItemInfo() const { return pages.testItemInfo; }
    std::int64_t currentPageType() const { return pages.currentPageType; }
    bool isLastPage() const { return pages.isLastPage; }
    bool showSubTestIndex() const { return pages.showSubTestIndex; }
    void setShowSubTestIndex(bool v) { pages.showSubTestIndex = v; }
    std::int64_t subTestIndex() const { return pages.subTestIndex; }
    void setSubTestIndex(std::int64_t v) { pages.subTestIndex = v; }
    std::int32_t studyFurthestIndex() const { return pages.studyFurthestIndex; }
    void setStudyFurthestIndex(std::int32_t v) { pages.studyFurthestIndex = v; }
    bool pageIndexIsNotOverLastPage() const {
        return pages.currentTestIndex < pages.currentTotalTestCount;
    }
    // Takes the item at the index as the current one and sets its page type (a number, or the
    // type an exam kind is shown as); past the end only the current item's wrong mark is cleared.
    void setCurrentTestItemInfo();
    // The progress text ("第%li页/共%li页", with the sub-question shown), without the course name.
    std::string progressText() const;
    // Marks the last page; never clears the mark.
    void checkIsLastPage();
    bool isInStudyCoursePart() const;
    bool isExam() const { return state.contentSource == Exam; }
    // Answers of study pages outside a listened run are left out of the score.
    bool notShowScore() const;
    bool isCurrentPageLearned() const { return pages.studyFurthestIndex >= pages.currentTestIndex; }
    void updateFurthestPageIndex();
    // The items with a title page put in where word pages and media pages meet (counted in the
    // course items and noted in titleViewIndexArray).
    base::Value addTitleViewInfo(const base::Value& items);
    // Restarts the counts and flags for a new list of items; the page index is the caller's.
    void initTestStatus();
    // One exercise module: the array itself becomes the run's items.
    void getExerciseItems(const base::Value& items);

    // ---- Answers and scoring ----
    TestStatusInfo& testStatusInfo() { return state.testStatusInfo; }
    bool currentTestItemDoWronged() const { return state.currentTestItemDoWronged; }
    bool inTestDoWrongedItemsStatus() const { return state.inTestDoWrongedItemsStatus; }
    void setInTestDoWrongedItemsStatus(bool v) { state.inTestDoWrongedItemsStatus = v; }
    std::int32_t doRightInRowCount() const { return state.doRightInRowCount; }
    void setDoRightInRowCount(std::int32_t v) { state.doRightInRowCount = v; }
    bool skipTestScoreView() const { return state.skipTestScoreView; }
    void setSkipTestScoreView(bool v) { state.skipTestScoreView = v; }
    bool didListen() const { return state.didListen; }
    void setDidListen(bool v) { state.didListen = v; }
    bool isShowingDoWrongTips() const { return state.isShowingDoWrongTips; }
    void setIsShowingDoWrongTips(bool v) { state.isShowingDoWrongTips = v; }
    base::Value& firstAppearWordArray() { return state.firstAppearWordArray; }
    // The redo pass: the wrong items become the run's items from the first, with a new empty
    // wrong list.
    void testDoWrongedItems();
    bool needRedoDoWrongedItems() const { return !state.testStatusInfo.doWrongedItemArray.empty(); }
    // A current item answered right without a wrong answer leaves the redo list.
    void confirmDoRightItemNotAppearAgain();
    void increaseDoWrongedItemCount() { ++state.testStatusInfo.doWrongedItemCount; }
    std::int32_t getDoRightItemsCount() const {
        return pages.totalTestCountForStatistic - state.testStatusInfo.doWrongedItemCount;
    }
    // True once the run reached the target, which restarts the count.
    bool isDoRightInRowMeetTheTarget();

    // ---- Listening figures and exam statistics ----
    bool needExamStatistic() const { return state.contentSource != WrongNote; }
    // At the cover: the listening record restarts and, unless in the notebook, a new exam
    // statistic for the lesson.
    void initCourseStatus(const std::optional<std::string>& lessonId);
    void initExamStatisticInfo(const std::optional<std::string>& lessonId);
    void addExamStatisticInfo(const base::Value& question);
    const base::Value& examStatisticInfo() const { return state.examStatisticInfo; }
    double phraseListeningDuration() const { return state.phraseListeningDuration; }
    void setPhraseListeningDuration(double v) { state.phraseListeningDuration = v; }
    base::Value& phraseListeningArray() { return state.phraseListeningArray; }

    static bool isStudyWordTemplate(std::int64_t pageType);
    static bool isMultiMediaStudyTemplate(std::int64_t pageType);
};
