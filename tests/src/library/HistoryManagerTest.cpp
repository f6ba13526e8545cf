// The teacher's reading history: its file, order, limit, one entry per course, the page shift when
// classes came or went, and what a damaged file or a bad entry does.

#include "src/library/HistoryManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "../net/NetTestWorld.h"
#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "src/Common/state/HistoryInfo.h"
#include "src/Common/state/PathTools.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"

namespace {

// These tests drive the shared HistoryManager through real files: entries go in by addToList or a
// hand-made archive, and the ids in memory are compared with the ids read back from disk. Besides
// the manager's own list, the outcome depends on two pieces of shared state: the current username,
// which selects the history file, and the saved class list, which decides the page shift. Both
// must be set before the call that uses them. The entry built here is valid as it stands, so a
// test changes only the fields it is about.
std::shared_ptr<HistoryInfo> historyEntry(const std::string& categoryId,
                                          const std::string& bookId = "b1") {
    auto info = std::make_shared<HistoryInfo>();
    info->bookId = bookId;
    info->bookName = "Book " + bookId;
    info->catalogId = 101;
    info->categoryId = categoryId;
    info->categoryName = "Lesson " + categoryId;
    info->subPathForCache = "select/" + bookId;
    info->pageIndex = 3;
    info->totalPageCount = 30;
    return info;
}

// Keeps the list's order and any repeats, so one comparison of the result checks order, length and
// duplicates together. Entries must not be null.
std::vector<std::string> historyIds(const HistoryManager::HistoryList& list) {
    std::vector<std::string> out;
    for (const auto& info : list) out.push_back(info->categoryId);
    return out;
}

class HistoryManagerTest : public nettest::NetWorld {
  protected:
    HistoryManager& history() { return HistoryManager::sharedInstance(); }
    // An absent list and an empty one both give an empty vector here; a test that must tell them
    // apart checks historyList() itself.
    std::vector<std::string> listedIds() {
        return history().historyList() ? historyIds(*history().historyList())
                                       : std::vector<std::string>{};
    }
    // Goes through the static getHistoryList instead of the manager's list in memory, so agreement
    // with listedIds shows that a change reached the file.
    std::vector<std::string> savedIds() {
        const auto saved = HistoryManager::getHistoryList();
        return saved ? historyIds(*saved) : std::vector<std::string>{};
    }
    // Writes a root straight to the history file, past the checks of addToList, which is the way
    // to get bad entries or a wrong root type into it. The path is dereferenced unchecked, so a
    // user must be logged in.
    void archiveRaw(const base::Value& root) {
        HistoryInfo::registerForArchiving();
        ASSERT_TRUE(base::KeyedArchive::archiveRootObject_toFile(
            root, *HistoryManager::getHistoryListFilePath()));
    }
    // The upcast lets the Value hold the entry as an object, so an array can mix entries with
    // plain values such as a string.
    static base::Value object(const std::shared_ptr<HistoryInfo>& info) {
        return base::Value(std::shared_ptr<base::Object>(info));
    }
    // One saved class stands for a teacher who has classes now, an empty array for one who has
    // none. The page shift weighs this against the hasClass stored in the entry.
    void setHasClasses(bool yes) {
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveClassList(
            yes ? base::Value::array({base::Value::dictionary({{"id", 7}, {"name", "1班"}})})
                : base::Value::array()));
    }
};

TEST_F(HistoryManagerTest, KeepsTheTenNewestCoursesOnceEachNewestFirst) {
    // Eleven additions, c0 to c10, are one more than the limit, so the oldest, c0, drops off the
    // end.
    for (int i = 0; i <= 10; ++i) history().addToList(historyEntry("c" + std::to_string(i)));
    const std::vector<std::string> newestTen = {"c10", "c9", "c8", "c7", "c6",
                                                "c5",  "c4", "c3", "c2", "c1"};
    EXPECT_EQ(listedIds(), newestTen);
    EXPECT_EQ(savedIds(), newestTen) << "the file is rewritten after each change";

    // Leaving a listed course again moves it to the front with its new page.
    auto again = historyEntry("c4");
    // The page differs from the helper's 3, so reading 12 back proves that the new entry replaced
    // the old one, not that the old one was merely moved.
    again->pageIndex = 12;
    history().addToList(again);
    const std::vector<std::string> moved = {"c4", "c10", "c9", "c8", "c7",
                                            "c6", "c5",  "c3", "c2", "c1"};
    EXPECT_EQ(listedIds(), moved);
    EXPECT_EQ(savedIds(), moved);
    EXPECT_EQ(HistoryManager::getHistoryList()->front()->pageIndex, 12);
}

TEST_F(HistoryManagerTest, AnEntryComesBackFromTheFileFieldForField) {
    auto info = historyEntry("c1", "b7");
    info->pageType = 9;
    info->isBelongToCurrentUser = true;
    info->hasClass = true;
    info->canRecommend = true;
    info->categoryType = "grammar";
    info->categoryDifficulty = 2.3;  // not representable as a float
    info->pageIndex = 17;
    info->totalPageCount = 40;
    info->subPathForCache = "recommend/55";
    history().addToList(info);

    const auto saved = HistoryManager::getHistoryList();
    // The size is checked before front() is used, since front() on an empty list is undefined.
    ASSERT_TRUE(saved && saved->size() == 1);
    const HistoryInfo& back = *saved->front();
    EXPECT_EQ(back.bookId, "b7");
    EXPECT_EQ(back.bookName, "Book b7");
    EXPECT_EQ(back.catalogId, 101);
    EXPECT_EQ(back.categoryName, "Lesson c1");
    EXPECT_EQ(back.pageIndex, 17);
    EXPECT_EQ(back.totalPageCount, 40);
    EXPECT_EQ(back.pageType, 9);
    EXPECT_TRUE(back.isBelongToCurrentUser);
    EXPECT_TRUE(back.hasClass);
    EXPECT_TRUE(back.canRecommend);
    EXPECT_EQ(back.subPathForCache, "recommend/55");
    EXPECT_EQ(back.categoryType, "grammar");
    EXPECT_EQ(back.categoryDifficulty, 2.3) << "the difficulty keeps its full precision";
    EXPECT_TRUE(back.categoryInfoArray.isArray());

    // Files written before keep working: the keys are exactly these, misspellings included.
    const auto bytes = base::FileManager::readFile(*HistoryManager::getHistoryListFilePath());
    ASSERT_TRUE(bytes);
    const std::string raw(bytes->begin(), bytes->end());
    for (const char* key :
         {"BookIdKey", "BookNameKey", "CatalogIdKey", "CategoryIdKey", "CateoryNameKey",
          "PageIndexKey", "TotalPageCountKey", "CateoryInfoArrayKey", "NSTestTypeKey",
          "NSIsCustomBookKey", "NSHasClass", "NSSubPathForCache", "NSCanRecommend",
          "CategoryTypeKey", "CategoryDifficultyKey", "HistoryInfo"}) {
        EXPECT_NE(raw.find(key), std::string::npos) << key;
    }
}

// Each case spoils one field of an otherwise valid entry, so the refusal can only come from that
// field. A refused entry must also leave no file behind, which shows that addToList stops before
// saving.
TEST_F(HistoryManagerTest, InvalidOrUnsafeEntriesAreNeverAdded) {
    struct Case {
        const char* what;
        std::function<void(HistoryInfo&)> spoil;
    };
    const Case cases[] = {
        {"catalog 0", [](HistoryInfo& i) { i.catalogId = 0; }},
        {"no course name", [](HistoryInfo& i) { i.categoryName.clear(); }},
        {"no course id", [](HistoryInfo& i) { i.categoryId.clear(); }},
        {"no sub-path", [](HistoryInfo& i) { i.subPathForCache.clear(); }},
        {"course id climbs out", [](HistoryInfo& i) { i.categoryId = "../../x"; }},
        {"sub-path climbs out", [](HistoryInfo& i) { i.subPathForCache = "select/../../.."; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto info = historyEntry("c1");
        c.spoil(*info);
        EXPECT_TRUE(HistoryManager::isInvalidInfo(info));
        history().addToList(info);
        EXPECT_TRUE(listedIds().empty());
        EXPECT_FALSE(std::filesystem::exists(*HistoryManager::getHistoryListFilePath()));
    }
    EXPECT_TRUE(HistoryManager::isInvalidInfo(nullptr));
    // The counter-check: the unspoiled entry passes, so the refusals above are not a blanket
    // answer.
    EXPECT_FALSE(HistoryManager::isInvalidInfo(historyEntry("c1")));
}

TEST_F(HistoryManagerTest, AMissingOrDamagedFileReadsAsAnEmptyListAndBadEntriesAreDropped) {
    history().initHistoryList();
    ASSERT_TRUE(history().historyList());
    EXPECT_TRUE(history().historyList()->empty()) << "no file yet";

    const std::string path = *HistoryManager::getHistoryListFilePath();
    // Nothing has been saved yet, so the folder is made here before the file is written into it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The bytes begin like a binary property list and then break off, so the file exists and can
    // be read but cannot be unarchived.
    ASSERT_TRUE(
        base::FileManager::writeFileAtomically(path, base::Bytes{'b', 'p', 'l', 'i', 's', 't', 0}));
    history().initHistoryList();
    ASSERT_TRUE(history().historyList());
    EXPECT_TRUE(history().historyList()->empty()) << "a damaged file";

    auto noSubPath = historyEntry("c2");
    noSubPath->subPathForCache.clear();
    auto unsafeId = historyEntry("../c3");
    auto unsafeSubPath = historyEntry("c4");
    unsafeSubPath->subPathForCache = "/etc";
    // The good entries stand first and last with four bad items between them, so the result shows
    // that reading goes on past a bad item and keeps the order.
    archiveRaw(base::Value::array({object(historyEntry("c1")), object(noSubPath), object(unsafeId),
                                   object(unsafeSubPath), base::Value("not an entry"),
                                   object(historyEntry("c5"))}));
    history().initHistoryList();
    EXPECT_EQ(listedIds(), (std::vector<std::string>{"c1", "c5"}));

    // A well-formed archive whose root is a dictionary instead of an array also counts as an empty
    // list.
    archiveRaw(base::Value::dictionary({{"not", "a list"}}));
    history().initHistoryList();
    EXPECT_TRUE(listedIds().empty());
}

// Losing the classes moves the page back by one, gaining them moves it on by one, and no change
// leaves it alone. Page 7 of 30 thus becomes 6 or 8. Page 0 cannot go lower, 30 of 30 lies past
// the last index 29 and ends at 28, and a total of 0 leaves the page unshifted.
TEST_F(HistoryManagerTest, TheStartPageShiftsWhenClassesCameOrWent) {
    struct Case {
        std::int64_t pageIndex, totalPageCount;
        bool hadClass, hasClassNow;
        std::int64_t want;
    };
    const Case cases[] = {
        {7, 30, true, false, 6},  {30, 30, true, false, 28}, {0, 30, true, false, 0},
        {7, 30, false, true, 8},  {7, 0, true, false, 7},    {7, 30, true, true, 7},
        {7, 30, false, false, 7}, {1, 30, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pageIndex << " of " << c.totalPageCount << " had "
                                          << c.hadClass << " has " << c.hasClassNow);
        // The saved class list is rewritten for each case before the reset, because the reset
        // compares the entry with what is saved at that moment.
        setHasClasses(c.hasClassNow);
        auto info = historyEntry("c1");
        info->pageIndex = c.pageIndex;
        info->totalPageCount = c.totalPageCount;
        info->hasClass = c.hadClass;
        history().resetSelectedHistoryPageIndexWithHistory(*info);
        EXPECT_EQ(history().selectedHistoryPageIndex(), c.want);
    }
}

// The page is held between 0 and pageCount - 1: 28 in 20 pages gives 19, and so does 20, which is
// one past the end. A course with no pages gives 0, as does a negative page.
TEST_F(HistoryManagerTest, TheStartPageStaysInsideACourseThatShrank) {
    struct Case {
        std::int64_t selected, pageCount, want;
    };
    for (const Case& c :
         {Case{5, 20, 5}, Case{28, 20, 19}, Case{20, 20, 19}, Case{3, 0, 0}, Case{-4, 10, 0}}) {
        history().setSelectedHistoryPageIndex(c.selected);
        EXPECT_EQ(history().startPageIndexForPageCount(c.pageCount), c.want)
            << c.selected << " in " << c.pageCount;
    }
}

TEST_F(HistoryManagerTest, RemovingABookOrACourseRewritesTheFile) {
    // Added in this order the list reads c4, c3, c2, c1. Removing book b1 takes out c3 and c1,
    // which are not neighbours, and leaves c4, c2.
    for (auto info : {historyEntry("c1", "b1"), historyEntry("c2", "b2"), historyEntry("c3", "b1"),
                      historyEntry("c4", "b2")})
        history().addToList(info);
    history().removeHistoryByBookId("b1");
    EXPECT_EQ(savedIds(), (std::vector<std::string>{"c4", "c2"}));
    history().removeHistoryByCategoryId("c4");
    EXPECT_EQ(savedIds(), std::vector<std::string>{"c2"});
    history().removeHistoryByBookId("");
    history().removeHistoryByCategoryId("");
    EXPECT_EQ(savedIds(), std::vector<std::string>{"c2"}) << "no id removes nothing";
    EXPECT_EQ(listedIds(), std::vector<std::string>{"c2"});

    history().clear();
    // After clear() the list is absent, not just empty, and its file is gone too.
    EXPECT_FALSE(history().historyList());
    EXPECT_FALSE(std::filesystem::exists(*HistoryManager::getHistoryListFilePath()));
}

TEST_F(HistoryManagerTest, EachTeacherHasAHistoryOfTheirOwn) {
    history().addToList(historyEntry("mine"));
    const std::string teacherFile = *HistoryManager::getHistoryListFilePath();

    // Logging out forgets the list; the next teacher's first change reads their own file.
    history().setHistoryList(std::nullopt);
    CommonGlobal::sharedInstance().setCurrentUsername(std::string("colleague"));
    const std::string colleagueFile = *HistoryManager::getHistoryListFilePath();
    EXPECT_NE(colleagueFile, teacherFile);
    // No initHistoryList comes before this call, so addToList itself has to cope with an absent
    // list. It must not bring back the first teacher's entry.
    history().addToList(historyEntry("theirs"));
    EXPECT_EQ(listedIds(), std::vector<std::string>{"theirs"});

    CommonGlobal::sharedInstance().setCurrentUsername(std::string("teacher"));
    // Changing the username alone does not swap the list in memory, which still holds the
    // colleague's entry; it has to be read again.
    history().initHistoryList();
    EXPECT_EQ(listedIds(), std::vector<std::string>{"mine"});

    // Nobody logged in: no file, nothing saved, nothing read.
    CommonGlobal::sharedInstance().setCurrentUsername(std::nullopt);
    EXPECT_FALSE(HistoryManager::getHistoryListFilePath());
    history().initHistoryList();
    EXPECT_TRUE(listedIds().empty());
    EXPECT_FALSE(history().saveHistoryList());
}

TEST_F(HistoryManagerTest, ReEnteringPostsTheCourseChoiceWithTheStartPageSet) {
    std::vector<base::Value> posted;
    // The token is declared after the vector, so it is destroyed first, while the vector that the
    // observer refers to still exists.
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        "CategoryIsSelected", [&](const base::Notification& n) { posted.push_back(n.userInfo); });
    // With no classes now and hasClass true in the entry, page 7 shifts to 6. The checks follow
    // without waiting, so the page must be set and the notification delivered before
    // enterCourseFromHistory returns.
    setHasClasses(false);
    auto info = historyEntry("c1", "b7");
    info->pageIndex = 7;
    info->hasClass = true;
    info->canRecommend = true;
    history().enterCourseFromHistory(info);
    EXPECT_EQ(history().selectedHistoryPageIndex(), 6);
    ASSERT_EQ(posted.size(), 1u);
    // The whole dictionary is compared, so an extra, missing or changed key fails the test. The
    // sub-path, the id and the recommend flag come from the entry.
    const base::Value want = base::Value::dictionary({{"CategorySubPathKey", "select/b7"},
                                                      {"CategoryIdKey", "c1"},
                                                      {"CategoryNeedUpdate", false},
                                                      {"CategoryLastModifiedKey", std::int64_t{0}},
                                                      {"CourseCanRecommend", true}});
    EXPECT_EQ(posted[0], want);

    // An entry that names no course (or an unsafe one) still sets the page but posts nothing.
    for (const char* subPath : {"", "../.."}) {
        auto broken = historyEntry("c2");
        broken->subPathForCache = subPath;
        broken->pageIndex = 4;
        // This matches the saved state of no classes, so no shift applies and page 4 stays 4.
        broken->hasClass = false;
        history().enterCourseFromHistory(broken);
        EXPECT_EQ(history().selectedHistoryPageIndex(), 4);
    }
    // Still the one notification from the valid entry above.
    EXPECT_EQ(posted.size(), 1u);
}

}  // namespace
