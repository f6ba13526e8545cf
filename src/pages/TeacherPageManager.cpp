// TeacherPageManager's page list: creation, the type filter, folding, removed and learned pages,
// the keyword filter, the error-rate order and the offsets of the extra pages. Turning, the hooks
// and the notifications are in TeacherPageManager_Turning.cpp.

#include "src/pages/TeacherPageManager.h"

#include <algorithm>
#include <unordered_set>

#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/SettingInfoManager.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PageType.h"
#include "src/Common/tools/ProgressWrapper.h"
#include "src/exam/data/ExamResultInfoGetter.h"
#include "src/pages/CourseDataDocument.h"
#include "src/pages/PageProgressView.h"
#include "src/pages/PageSorter.h"
#include "src/pages/TeacherPageCreator.h"
#include "src/pages/TeacherPageList.h"
#include "src/pages/WordSlider.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "src/storage/TeacherGlobal_Stores.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "ui/View.h"

using base::Value;

namespace {

// Builds and rebuilds the page list that the turning code shows. A rebuild starts from the course
// document: type filter, folding, a shuffle for course practice, then removed pages and, after a
// class is picked, learned words. Counts, error-rate order and summary follow, and the keyword
// filter works on that finished list, so it redoes the counts and the summary. The steps hand
// their result on through the records of the shared pageList_, so their order matters. User, class
// and the category of removed and learned pages come from app-wide state, not from the engine.
constexpr std::int64_t kListCoursePageType = pageTypeNumber(PageType::Course);
constexpr std::int64_t kListPracticePageType = pageTypeNumber(PageType::CoursePractice);

std::string listCurrentCategoryId() {
    return TeacherGlobal::sharedInstance().currentCategoryId().value_or(std::string());
}

// The word a page of the list is about, for the check that drops a word page's compare page
// with it.
std::string listRecordWord(const Value& record) {
    return record.get("word").stringValue();
}

}  // namespace

std::shared_ptr<TeacherPageManager> TeacherPageManager::create(
    const std::string& categoryId, std::int64_t pageType, const std::shared_ptr<ui::View>& parent) {
    return create(CourseDataDocument::getCachedCourse(categoryId).document(), categoryId, pageType,
                  parent);
}

std::shared_ptr<TeacherPageManager> TeacherPageManager::create(
    const base::Value& courseDocument, const std::string& categoryId, std::int64_t pageType,
    const std::shared_ptr<ui::View>& parent) {
    auto m = std::make_shared<TeacherPageManager>();
    // Category, document and manager type must be in place before setTestViewInfo:
    // getTestArray_withPageType uses the held document only when the category matches and the type
    // is 0.
    m->categoryId_ = categoryId;
    m->courseDocument_ = CourseDataDocument(courseDocument).document();
    m->pageType_ = pageType;
    m->parentView_ = parent;
    m->testViewManagerType_ = 0;
    auto& global = TeacherGlobal::sharedInstance();
    // The flag is app-wide and setTestViewInfo reads it, so a value left by an earlier engine
    // would sort this list too.
    global.setNeedSortByErrorRate(false);
    // The list of the course on screen: app-wide state reads its summary and flags from it.
    global.setCurrentPageList(m->pageList_);
    // The build comes before the three steps below: hasContent_ tells whether any record is left
    // once removed pages are gone, and checkFilterKeyword collects its words from the built
    // records.
    m->setTestViewInfo(true);
    m->hasContent_ = !m->pageList_->records().empty();
    m->initPageIndexOffset();
    m->checkFilterKeyword();
    // Needs a shared_ptr that already owns the engine, because the observers hold
    // weak_from_this(); the constructor could not do this.
    m->registerObservers(false);
    return m;
}

std::shared_ptr<TeacherPageManager> TeacherPageManager::createWithViewInfo(
    const base::Value& list, const std::shared_ptr<ui::View>& parent) {
    auto m = std::make_shared<TeacherPageManager>();
    m->testViewManagerType_ = 1;
    m->parentView_ = parent;
    m->pageList_->setRecords(list);
    m->hasContent_ = !m->pageList_->empty();
    // The page count is the plain record count here: with manager type 1 there is no title, cover
    // or course count page to add.
    m->pageList_->setPageCount(static_cast<std::int32_t>(m->pageList_->count()));
    m->pageList_->setExtraPageCount(0);
    // The first record decides the page type for the whole list; an empty list keeps the default,
    // Course.
    if (!m->pageList_->empty())
        m->pageType_ = CourseDataDocument::pageType(m->pageList_->records().at(0));
    // setTestViewInfo, which otherwise makes the creator, does not run on this path, so the
    // creator is made here and told the manager type itself.
    m->testViewCreator_ = std::make_shared<TeacherPageCreator>(m->pageList_);
    m->testViewCreator_->setTestViewManagerType(1);
    m->registerObservers(true);
    return m;
}

TeacherPageManager::TeacherPageManager() = default;

TeacherPageManager::~TeacherPageManager() {
    // An engine dropped without an exit still takes its views down. After an explicit clear() this
    // is skipped, so the end-of-paging notification is not posted a second time.
    if (!cleared_) clear();
}

void TeacherPageManager::setTestViewInfoArray(const base::Value& list) {
    pageList_->setRecords(list);
}

// ---- Conditions and offsets ----

bool TeacherPageManager::needShowTitleView() const {
    // A given list (the exam maker) has no extra pages.
    if (testViewManagerType_ == 1) return false;
    return !TeacherGlobal::sharedInstance().isSelectingExamItem();
}

bool TeacherPageManager::needShowCourseCover() const {
    // A cover never appears without a title page, so these two give 0, 1 or 2 extra pages. The
    // cover also depends on the cached class list, so the answer can change while the engine
    // lives.
    if (!needShowTitleView()) return false;
    return !TeacherCourseInfoPersistenceManager::getCachedClassList().empty();
}

void TeacherPageManager::initPageIndexOffset() {
    // Sets the count afresh and so drops a keyword page counted earlier; checkFilterKeyword adds
    // that one again.
    pageList_->setExtraPageCount((needShowCourseCover() ? 1 : 0) + (needShowTitleView() ? 1 : 0));
}

void TeacherPageManager::checkFilterKeyword() {
    pageList_->setKeywords(getKeywordList());
    if (!pageList_->keywords().empty()) {
        // Starting again from title and cover keeps repeated calls from adding up: with both shown
        // the result is 3 each time, not 3, 4, 5. Without keywords the extra page count is left as
        // it was.
        initPageIndexOffset();
        pageList_->setExtraPageCount(pageList_->extraPageCount() + 1);
    }
}

void TeacherPageManager::resetTotalTestCountInModule() {
    // The 1 is the course count page behind the records, which exists only together with the
    // cover. Ten records with a cover give 11; the cover itself is counted in the extra pages.
    // Call this after each change to the number of records.
    pageList_->setPageCount(static_cast<std::int32_t>(pageList_->count()) +
                            (needShowCourseCover() ? 1 : 0));
}

base::Value TeacherPageManager::recordAtIndex(std::int32_t index) const {
    return pageList_->recordAtIndex(index);
}

// ---- Keywords ----

std::optional<std::string> TeacherPageManager::getKeyword(const base::Value& record) {
    // A folded word page carries its word itself; a compare page's "word" is not a keyword.
    if (record.has("word") && !record.has("contrastInfo")) return record.get("word").stringValue();
    const Value list = record.get("list");
    // Only a page about a single word has a keyword; a list of two or more entries gives none.
    if (list.isArray() && list.count() == 1)
        return TeacherGlobal::sharedInstance().getKeyword(record);
    return std::nullopt;
}

std::vector<std::string> TeacherPageManager::getKeywordList() {
    std::vector<std::string> keywords;
    std::unordered_set<std::string> seen;
    for (const Value& record : pageList_->records().items()) {
        if (!CourseDataDocument::isWordPage(record)) continue;
        const auto keyword = getKeyword(record);
        // insert() reports whether the word is new, so a word on several pages is listed once, at
        // the place of its first page.
        if (keyword && seen.insert(*keyword).second) keywords.push_back(*keyword);
    }
    return keywords;
}

bool TeacherPageManager::hasKeywordList() {
    // Collects the words only while none are stored, and leaves the extra page count alone;
    // checkFilterKeyword is the call that also makes room for the keyword page.
    if (pageList_->keywords().empty()) pageList_->setKeywords(getKeywordList());
    return !pageList_->keywords().empty();
}

// ---- Building ----

base::Value TeacherPageManager::getTestArray_withPageType(const std::string& categoryId,
                                                          std::int64_t pageType) {
    if (categoryId == categoryId_ && testViewManagerType_ == 0)
        return CourseDataDocument(courseDocument_).recordsOfPageType(pageType);
    return CourseDataDocument::getCachedCourse(categoryId).recordsOfPageType(pageType);
}

base::Value TeacherPageManager::getAllTestViewInfo() {
    pageList_->setRecords(getTestArray_withPageType(categoryId_, pageType_));
    // Folding has to come before the shuffle, since it finds a compare page only directly behind
    // its word page. The shuffle runs on each call, so course practice gets a new order with each
    // full rebuild. Removed pages are still in the list here; the callers filter them out.
    if (SettingInfoManager::sharedInstance().isFoldCompare()) foldCompareInfo();
    if (pageType_ == kListPracticePageType)
        pageList_->setRecords(PLECommonTools::shuffle(pageList_->records()));
    return pageList_->records();
}

// Joins a word page and the compare page right behind it into one record. Pages A, compare A, B
// become A with its compare page, then B: three records turn into two, and the positions behind
// the pair move up by one.
void TeacherPageManager::foldCompareInfo() {
    Value folded = Value::array();
    const auto& records = pageList_->records().items();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Value& record = records[i];
        const Value entries = CourseDataDocument::wordEntries(record);
        if (CourseDataDocument::isWordPage(record) && !entries.empty() && i + 1 < records.size()) {
            // The word of the page's first entry is what the compare page must carry in its own
            // "word". A page without entries, or the last record, has nothing to pair with and is
            // kept as it is.
            const std::string word = entries.at(0).get("word").stringValue();
            const Value& next = records[i + 1];
            if (CourseDataDocument::isWordPage(next) && next.get("contrastInfo").isDictionary() &&
                next.has("word") && next.get("word").stringValue() == word) {
                // The "complex" mark is set on copies of the two records, which then travel inside
                // the folded one.
                Value single = record.copy();
                single.set("complex", true);
                Value compare = next.copy();
                compare.set("complex", true);
                folded.append(Value::dictionary({{"type", pageTypeNumber(PageType::Course)},
                                                 {"subtype", std::int64_t{CourseSubtype::Word}},
                                                 {"type_string", "complex"},
                                                 {"word", word},
                                                 {"SingleWordInfo", single},
                                                 {"CompareInfo", compare}}));
                // Steps over the compare page, which is now inside the folded record; otherwise it
                // would also appear as a page of its own.
                ++i;
                continue;
            }
        }
        folded.append(record);
    }
    // The list is replaced only after the loop, because records is read from it until then.
    pageList_->setRecords(folded);
}

base::Value TeacherPageManager::filtDeletedPages(const base::Value& list) {
    const auto& global = TeacherGlobal::sharedInstance();
    const auto username = CommonGlobal::sharedInstance().currentUsername();
    std::vector<std::string> removed;
    if (username) {
        removed = TeacherStorageWrapper::sharedInstance()
                      ->getRemovedPageIdsWithUsername_categoryId_classId(
                          *username, listCurrentCategoryId(), global.currentClassId());
    }
    // With no user signed in, or nothing removed, the list passes through unfiltered; a value that
    // is not an array becomes an empty one.
    if (removed.empty()) return list.isArray() ? list : Value::array();
    const std::unordered_set<std::string> gone(removed.begin(), removed.end());
    Value kept = Value::array();
    for (const Value& record : list.items()) {
        const auto pageId = global.getPageId(record);
        // A page without an id cannot be matched against the removed ids, so it stays.
        if (!pageId || !gone.count(*pageId)) kept.append(record);
    }
    return kept;
}

void TeacherPageManager::setTestViewInfo(bool reread) {
    // With false the records the caller has just filtered are kept. Reading them again would undo
    // that filtering and, for course practice, shuffle them.
    if (reread) {
        getAllTestViewInfo();
        pageList_->setRecords(filtDeletedPages(pageList_->records()));
    }
    resetTotalTestCountInModule();
    auto& global = TeacherGlobal::sharedInstance();
    if (global.needSortByErrorRate()) {
        // Only the first unbroken run of multiple-choice pages is ordered; the rest stay put.
        const auto& records = pageList_->records().items();
        // Finds the run as the half-open range from begin to end. For cover, choice, choice,
        // reading, choice it is 1 to 3: the two choices are sorted, while the choice at position 4
        // stays where it is.
        std::size_t begin = 0;
        while (begin < records.size() &&
               records[begin].get("examtype").stringValue() != "multiple_choice")
            ++begin;
        std::size_t end = begin;
        while (end < records.size() &&
               records[end].get("examtype").stringValue() == "multiple_choice")
            ++end;
        if (begin < end) {
            Value run =
                Value::array(std::vector<Value>(records.begin() + begin, records.begin() + end));
            const Value sorted = PageSorter::sortByErrorRate(run);
            Value ordered =
                Value::array(std::vector<Value>(records.begin(), records.begin() + begin));
            for (const Value& record : sorted.items()) ordered.append(record);
            for (std::size_t i = end; i < records.size(); ++i) ordered.append(records[i]);
            pageList_->setRecords(ordered);
        }
        if (auto progress = ProgressWrapper::sharedProgressWrapper()) progress->hide();
    }
    // The creator reads the engine's own list.
    if (!testViewCreator_) {
        // Made on the first build only; later builds change the shared list under the same
        // creator, so it need not be replaced.
        testViewCreator_ = std::make_shared<TeacherPageCreator>(pageList_);
        testViewCreator_->setCurrentTestIndex(0);
        testViewCreator_->setTestViewManagerType(testViewManagerType_);
    }
    // The summary is derived from the records, so it has to follow the sort, as it must follow any
    // other change to them.
    setPageSummaryArray();
    pageList_->resetGrammarViewStatus();
}

void TeacherPageManager::setPageSummaryArray() {
    pageList_->setPageSummaryArray(
        TeacherPageList::summaryOfRecords(pageList_->records(), pageType_));
}

// ---- Class selection, learned words and keywords ----

void TeacherPageManager::actionAfterSelectedClass() {
    getAllTestViewInfo();
    pageList_->setRecords(filtDeletedPages(pageList_->records()));
    // Learned words are dropped after removed pages, and the build then finishes with false so
    // that neither filter is undone.
    removeRepeatedPages();
    setTestViewInfo(false);
}

void TeacherPageManager::removeRepeatedPages() {
    auto& global = TeacherGlobal::sharedInstance();
    auto& settings = SettingInfoManager::sharedInstance();
    // Learned counts are kept per class, so nothing is dropped while no class is chosen (-1).
    if (!settings.autoDeleteWords() || global.currentClassId() == -1) return;
    const std::int64_t limit = settings.wordRepeatLimit();
    auto store = TeacherStorageWrapper::sharedInstance();
    Value kept = Value::array();
    const auto& records = pageList_->records().items();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Value& record = records[i];
        if (!CourseDataDocument::isWordPage(record)) {
            kept.append(record);
            continue;
        }
        const auto pageId = global.getPageId(record);
        if (!pageId) continue;
        const int learned = store->getPageLearnedCountByClass_withCategoryId_pageId(
            global.currentClassId(), listCurrentCategoryId(), *pageId);
        // The limit itself already counts as enough: with a limit of 3, a page learned twice stays
        // and one learned three times goes.
        if (learned < limit) {
            kept.append(record);
            continue;
        }
        removeRepeatedPageByPageId(*pageId);
        // Its compare page goes with it, whatever its own count.
        const auto keyword = global.getKeyword(record);
        if (keyword && i + 1 < records.size() && listRecordWord(records[i + 1]) == *keyword) {
            if (const auto nextId = global.getPageId(records[i + 1]))
                removeRepeatedPageByPageId(*nextId);
            // Skips the compare page so that it does not reach kept.
            ++i;
        }
    }
    pageList_->setRecords(kept);
    setPageSummaryArray();
}

void TeacherPageManager::manuallyFilterKeyword() {
    // Rebuilds from the course first, so a word that was unselected earlier and is selected again
    // comes back.
    actionAfterSelectedClass();
    const auto unselectedList =
        TeacherStorageWrapper::sharedInstance()->getUnselectedKeywordList(categoryId_);
    if (!unselectedList.empty()) {
        const std::unordered_set<std::string> unselected(unselectedList.begin(),
                                                         unselectedList.end());
        const auto& global = TeacherGlobal::sharedInstance();
        Value kept = Value::array();
        const auto& records = pageList_->records().items();
        for (std::size_t i = 0; i < records.size(); ++i) {
            const Value& record = records[i];
            const auto keyword = getKeyword(record);
            // Pages that are not word pages, or have no keyword, cannot be unselected and stay.
            if (!CourseDataDocument::isWordPage(record) || !keyword ||
                !unselected.count(*keyword)) {
                kept.append(record);
                continue;
            }
            // The compare page behind a dropped word page goes as well; it is found by the keyword
            // that TeacherGlobal gives, as in removeRepeatedPages.
            const auto listKeyword = global.getKeyword(record);
            if (listKeyword && i + 1 < records.size() &&
                listRecordWord(records[i + 1]) == *listKeyword)
                ++i;
        }
        pageList_->setRecords(kept);
    }
    resetTotalTestCountInModule();
    setPageSummaryArray();
}

// Works on storage only. The record stays in pageList_ until the caller filters or rebuilds the
// list, as handlePageDeleted does.
void TeacherPageManager::deletePageByPageId(const std::string& pageId) {
    const auto username = CommonGlobal::sharedInstance().currentUsername();
    if (username) {
        TeacherStorageWrapper::sharedInstance()
            ->addRemovedPageWithUsername_categoryId_pageId_classId(
                *username, listCurrentCategoryId(), pageId,
                TeacherGlobal::sharedInstance().currentClassId());
    }
    removeRepeatedPageByPageId(pageId);
}

void TeacherPageManager::removeRepeatedPageByPageId(const std::string& pageId) {
    TeacherStorageWrapper::sharedInstance()->deletePageLearnedByClass_withCategoryId_pageId(
        TeacherGlobal::sharedInstance().currentClassId(), listCurrentCategoryId(), pageId);
}

// ---- Notifications that rebuild the list ----

void TeacherPageManager::handleSelectedClass(const base::Value& userInfo) {
    if (!pageList_->keywords().empty()) {
        // On the title, cover or keyword page a course with keywords is left as it is; its list is
        // rebuilt only when a page behind the extra pages is current.
        if (pageList_->currentIndex() >= pageList_->extraPageCount()) manuallyFilterKeyword();
    } else {
        actionAfterSelectedClass();
    }
    const Value examType = userInfo.get("examType");
    ExamResultInfoGetter::sharedInstance().updateExamResultInfoWithType(
        examType.isNil() ? 1 : examType.intValue());
}

void TeacherPageManager::handleSortMethod(const base::Value& userInfo) {
    auto& global = TeacherGlobal::sharedInstance();
    // The flag must be set before the rebuild, which reads it. A value other than 1 leaves out the
    // sort, and the reread list comes back without the error-rate order.
    global.setNeedSortByErrorRate(userInfo.get("SortMethodKey").intValue() == 1);
    TeacherGlobal_Stores::getExamResult(global);
    setTestViewInfo(true);
}
