/*
 * Keeps the state of a student's run through a list of pages: the answers given, the current page,
 * the redo pass over wrong answers and the exam statistics. getExerciseItems installs a list and
 * resets the run, after which setCurrentTestItemInfo loads the page at currentTestIndex.
 * testDoWrongedItems later replaces the list with the items collected as wrong. Counts are stored
 * separately from the list, so code that changes the list has to update them.
 */
#include "src/exam/run/CourseRun.h"

#include "src/Common/tools/PageType.h"
#include "src/exam/run/ScoreCoinManager.h"

// The first answer to an item wins: later ones for the same id are ignored, as are a missing id
// and a nil or null answer.
void RunAnswers::add(const std::optional<std::string>& itemId, const base::Value& answer,
                     float score) {
    if (!itemId || answer.isNilOrNull() || isAnswered(*itemId)) return;
    list_.append(base::Value::dictionary(
        {{"question", *itemId}, {"options", answer}, {"score", static_cast<double>(score)}}));
}

bool RunAnswers::isAnswered(const std::string& itemId) const {
    for (const base::Value& entry : list_.items())
        if (entry.get("question").isString() && entry.get("question").string() == itemId)
            return true;
    return false;
}

// ---- Items and the current page -------------------------------------------------------------

namespace {
std::int32_t itemCount(const base::Value& list) {
    return static_cast<std::int32_t>(list.count());
}
}  // namespace

void CourseRun::initTestStatus() {
    pages.currentTotalTestCount = itemCount(pages.testItemArray);
    // Keeps the size of the full list for the statistics, because testDoWrongedItems later lowers
    // currentTotalTestCount to the number of redo items.
    pages.totalTestCountForStatistic = pages.currentTotalTestCount;
    state.firstAppearWordArray = base::Value::array();
    state.inTestDoWrongedItemsStatus = false;
    state.testStatusInfo.initProperties();
    ScoreCoinManager::sharedInstance().initStatus();
    state.doRightInRowCount = 0;
    pages.showSubTestIndex = false;
    pages.subTestIndex = 0;
    state.didListen = false;
    state.skipTestScoreView = false;
    state.isShowingDoWrongTips = false;
    pages.isLastPage = false;
}

void CourseRun::getExerciseItems(const base::Value& items) {
    // Anything but an array becomes an empty list, so the counts come out as 0. currentTestIndex
    // is not reset by either method.
    pages.testItemArray = items.isArray() ? items : base::Value::array();
    initTestStatus();
}

void CourseRun::setCurrentTestItemInfo() {
    state.currentTestItemDoWronged = false;
    // An index outside the list leaves the previous item and page type in place, though the
    // wrong-answer mark has already been cleared.
    if (pages.currentTestIndex < 0 || pages.currentTestIndex >= itemCount(pages.testItemArray))
        return;
    pages.testItemInfo = pages.testItemArray.at(std::size_t(pages.currentTestIndex));
    const base::Value type = pages.testItemInfo.get("type");
    // Numeric types are page types already; text types go through the table below, and text not
    // listed there leaves currentPageType unchanged.
    if (!type.isString()) {
        pages.currentPageType = type.integerValue();
        return;
    }
    struct Named {
        const char* text;
        PageType pageType;
    };
    static constexpr Named kNamedTypes[] = {
        {"multiple_choice", PageType::TextAnswer},
        {"jumbled_sentence", PageType::ListeningTest},
        {"reading_comprehension", PageType::ListeningTest},
        {"exam_group_cover", PageType::Course},
    };
    const std::string text = type.stringValue();
    for (const auto& named : kNamedTypes) {
        if (text == named.text) pages.currentPageType = pageTypeNumber(named.pageType);
    }
}

std::string CourseRun::progressText() const {
    // Indexes count from 0 and the text from 1: index 2 of 10 gives "第3页/共10页", and with sub-index
    // 0 shown "第3页-第1小题/共10页".
    const long page = long(pages.currentTestIndex) + 1;
    const long total = pages.currentTotalTestCount;
    return pages.showSubTestIndex
               ? "第" + std::to_string(page) + "页-第" +
                     std::to_string(long(pages.subTestIndex) + 1) + "小题/共" +
                     std::to_string(total) + "页"
               : "第" + std::to_string(page) + "页/共" + std::to_string(total) + "页";
}

void CourseRun::checkIsLastPage() {
    // Sets the flag but doesn't clear it; initTestStatus does that for a new list.
    if (pages.currentTestIndex + 1 == pages.currentTotalTestCount) pages.isLastPage = true;
}

bool CourseRun::isInStudyCoursePart() const {
    // The study part is the first courseItemCount pages, so with a count of 5 the indexes 0 to 4
    // belong to it.
    if (state.contentSource == Exam || pages.courseItemCount <= 0) return false;
    return pages.currentTestIndex < pages.courseItemCount;
}

bool CourseRun::notShowScore() const {
    return state.courseSection == Study && !state.didListen && state.contentSource == Course;
}

void CourseRun::updateFurthestPageIndex() {
    if (pages.currentTestIndex > pages.studyFurthestIndex)
        pages.studyFurthestIndex = pages.currentTestIndex;
}

bool CourseRun::isStudyWordTemplate(std::int64_t pageType) {
    return pageType == PageType::WordStudy;
}

bool CourseRun::isMultiMediaStudyTemplate(std::int64_t pageType) {
    return pageType == PageType::MultiMediaStudy || pageType == PageType::MultiMediaStudyAlt ||
           pageType == PageType::MultiMediaStudyAlt2 || pageType == PageType::ListeningTest;
}

// Inserts a title page wherever the list changes between word study and multimedia pages, working
// on a copy. With M for multimedia, W for words and T for a title, M M W W M becomes M M T W W T
// M, and titleViewIndexArray holds 2 and 5, positions in the new list. A list that starts with
// word study is returned unchanged.
base::Value CourseRun::addTitleViewInfo(const base::Value& items) {
    pages.titleViewIndexArray.clear();
    if (!items.isArray() || items.empty()) return items;
    if (isStudyWordTemplate(items.at(0).get("type").integerValue())) return items;
    base::Value list = items.copy();
    for (std::size_t i = 1; i < list.count(); ++i) {
        const std::int64_t before = list.at(i - 1).get("type").integerValue();
        const std::int64_t current = list.at(i).get("type").integerValue();
        std::optional<std::int64_t> titleKind;
        if (isMultiMediaStudyTemplate(before) && isStudyWordTemplate(current)) titleKind = 0;
        if (isStudyWordTemplate(before) && isMultiMediaStudyTemplate(current)) titleKind = 1;
        if (!titleKind) continue;
        list.insert(i,
                    base::Value::dictionary({{"type", base::Value(pageTypeNumber(PageType::Title))},
                                             {"StudentTitleViewType", base::Value(*titleKind)}}));
        pages.titleViewIndexArray.push_back(static_cast<std::int32_t>(i));
        // Each title lengthens the study part by one page, which keeps isInStudyCoursePart right
        // for the pages moved back.
        ++pages.courseItemCount;
        ++i;  // past the inserted title
    }
    return list;
}

// ---- Wrong answers and the redo pass --------------------------------------------------------

void CourseRun::confirmDoRightItemNotAppearAgain() {
    // An item answered wrongly during its current showing stays in the redo list; one answered
    // without a mistake is taken out, if it is there.
    if (state.currentTestItemDoWronged) return;
    base::Value& redo = state.testStatusInfo.doWrongedItemArray;
    const std::size_t at = redo.indexOf(pages.testItemInfo);
    if (at != std::size_t(-1)) redo.removeAt(at);
}

void CourseRun::testDoWrongedItems() {
    state.inTestDoWrongedItemsStatus = true;
    pages.currentTestIndex = 0;
    pages.testItemArray = state.testStatusInfo.doWrongedItemArray;
    pages.currentTotalTestCount = static_cast<std::int32_t>(pages.testItemArray.count());
    setCurrentTestItemInfo();
    // Assigns a new array instead of emptying the old one, which has just become the page list.
    // Mistakes made during the redo pass are collected here for another pass.
    state.testStatusInfo.doWrongedItemArray = base::Value::array();
}

bool CourseRun::isDoRightInRowMeetTheTarget() {
    if (state.doRightInRowCount < kDoRightInRowTarget) return false;
    // Starting again from 0 means the next success needs a full new row of kDoRightInRowTarget
    // right answers.
    state.doRightInRowCount = 0;
    return true;
}

// ---- Exam statistics ------------------------------------------------------------------------

void CourseRun::addExamStatisticInfo(const base::Value& question) {
    // Does nothing until initExamStatisticInfo has put a "questions" array in place.
    base::Value questions = state.examStatisticInfo.get("questions");
    if (questions.isArray()) questions.append(question);
}

void CourseRun::initCourseStatus(const std::optional<std::string>& lessonId) {
    state.phraseListeningDuration = 0;
    state.phraseListeningArray.removeAll();
    state.phraseListeningArray = base::Value::array();
    // The exam record is started just for runs that need it, so other runs keep whatever
    // examStatisticInfo held before.
    if (needExamStatistic()) initExamStatisticInfo(lessonId);
}

void CourseRun::initExamStatisticInfo(const std::optional<std::string>& lessonId) {
    // A missing lesson id is stored as a nil value, so the "lessonId" key is still given.
    state.examStatisticInfo =
        base::Value::dictionary({{"lessonId", lessonId ? base::Value(*lessonId) : base::Value()},
                                 {"questions", base::Value::array()}});
}
