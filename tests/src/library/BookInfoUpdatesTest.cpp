// Keeping the teacher's cached bookshelf current against the local service: the coordinator's
// book list merged with the practice books, the list's version tag stored only together with the
// shelf it describes, the book view's update notifier and the lesson-list checker.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../net/NetTestWorld.h"
#include "base/Json.h"
#include "src/library/BookCategoryUpdateChecker.h"
#include "src/library/BookUpdateNotificationManager.h"
#include "src/library/TeacherBookInfoCoordinator.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "ui/View.h"

namespace {

using base::Value;
using devserver::BodyFault;
using devserver::RouteOverride;

// Hands on only the parsed value, not whether parsing succeeded, so a slip in a test's JSON
// literal shows up later as a wrong value and not here.
Value parse(const std::string& json) {
    return base::Json::parse(json).value;
}

// The cache calls for the shelf and the lesson lists take no catalog id and work on the current
// catalog, so a test calls openCatalog before it caches, fetches or compares. The cache, the
// storage and the coordinator are shared instances; the tests reach into them directly to set the
// state before a fetch and to read it afterwards.
class BookInfoUpdatesTest : public nettest::NetWorld {
  protected:
    void SetUp() override {
        NetWorld::SetUp();
        // Requests made while the base class sets up must not count, because the tests compare
        // exact numbers of requests.
        server_.clearRequests();
        server_.resetOverrides();
        TeacherStorageWrapper::sharedInstance()->initStorage();
        cache_ = TeacherCourseInfoCacheManager::sharedInstance();
        cache_->createRootCacheFolder();
        // The observer captures this fixture, so its token is a member and is kept as long as the
        // counter it adds to.
        doneToken_ = base::NotificationCenter::defaultCenter().addObserver(
            TeacherBookInfoCoordinator::kMsgNeedUpdateBookInfoDone,
            [this](const base::Notification&) { ++donePosts_; });
    }

    // Sets the quiz flag on each call, false unless given, so that a flag from a catalog opened
    // earlier does not carry over to this one.
    void openCatalog(std::int64_t catalogId, bool hasQuiz = false) {
        cache_->setCurrentCatalogId(catalogId);
        cache_->setHasQuiz(hasQuiz);
        cache_->createSubRootPathByCatalogId(catalogId);
    }
    // The key is the catalog id with a fixed ending, "101-BookShelfVersionInfo" for catalog 101.
    // An empty optional means that no tag was ever stored, which differs from a stored "old".
    std::optional<std::string> storedTag(std::int64_t catalogId) {
        return TeacherStorageWrapper::sharedInstance()->getVersionTagByInfoId(
            std::to_string(catalogId) + "-BookShelfVersionInfo");
    }
    // Writes past the coordinator, to give a test its starting tag. The key must stay the same as
    // in storedTag, or the two would look at different entries.
    void storeTag(std::int64_t catalogId, const std::string& tag) {
        TeacherStorageWrapper::sharedInstance()->setInfoVersionByInfoId_versionTag(
            std::to_string(catalogId) + "-BookShelfVersionInfo", tag);
    }
    // The "ETag" the service gives the shelf of a catalog today.
    std::string serviceTag(std::int64_t catalogId) {
        // Keeps the tag as soon as the headers arrive. A response without the header leaves an
        // empty string, which callers must tell from a real tag.
        struct TagReader : nettest::RecordingDelegate {
            std::string tag;
            void handleReceivedResponseHeaders(net::HttpRequest& r) override {
                tag = r.responseHeaders().get("Etag").value_or("");
            }
        };
        // Both objects are held here until the answer has come, since the wait below reads the
        // reader's done flag.
        auto reader = std::make_shared<TagReader>();
        auto communicator = std::make_shared<TeacherServerCommunicator>();
        communicator->prepare_loadingInView(reader, nullptr);
        communicator->getBookshelfInfoByCatalog(catalogId);
        EXPECT_TRUE(runUntil([&] { return reader->done; }));
        // Takes this helper's own request out of the log, so that a test expecting one request to
        // "/book" sees only the coordinator's. Overrides stay in force, so one set on "/book"
        // before this call would decide the tag returned.
        server_.clearRequests();
        return reader->tag;
    }
    // Reads each id as text, so 7 and "7" both come out as "7", and a record without an id comes
    // out as an empty string.
    std::vector<std::string> ids(const Value& books) {
        std::vector<std::string> out;
        for (const Value& b : books.items()) out.push_back(b.get("id").stringValue());
        return out;
    }

    // Callbacks of the coordinator, in order.
    struct Calls {
        std::vector<std::string> events;
        // The list last handed to the book callback. It holds the service's books before any
        // practice book is merged in, so it can differ from the cached shelf.
        Value books;
    };
    // The callbacks hold a reference to calls, so it has to live as long as the coordinator may
    // still run them.
    void listen(TeacherBookInfoCoordinator& coordinator, Calls& calls) {
        coordinator.setDidGetBookInfo([&calls](const Value& books) {
            calls.events.push_back("books");
            calls.books = books;
        });
        coordinator.setDidGetBookInfoFailed([&calls] { calls.events.push_back("failed"); });
        coordinator.setDidGetAllBookInfo([&calls] { calls.events.push_back("all"); });
    }
    // A fetch ends with "all" or "failed"; "books" alone means the practice books are still
    // awaited. Only the last event is looked at, so a Calls that already ends this way returns at
    // once, and a second fetch needs an empty one.
    bool settled(const Calls& calls) {
        return runUntil([&] {
            return !calls.events.empty() &&
                   (calls.events.back() == "all" || calls.events.back() == "failed");
        });
    }

    std::shared_ptr<TeacherCourseInfoCacheManager> cache_;
    int donePosts_ = 0;
    base::ObserverToken doneToken_;
};

// Book 7 is the service's; the teacher's practice book "7" is the same book made his own, and
// "cb1" and "cb2" are two more practice books (text ids that are no numbers).
TEST_F(BookInfoUpdatesTest, PracticeBooksReplaceTheSameBookAndFollowTheServicesBooks) {
    openCatalog(101);
    // Set for GET only, so other methods on this path keep the service's own answer.
    server_.setOverride("/pebase/book",
                        RouteOverride::answeringJson(
                            R"([{"id":"7","name":"我的练习册","CUSTOM":true,"owner":"teacher"},
                                {"id":"cb1","name":"我的自然拼读","CUSTOM":true},
                                {"id":"cb2","name":"期末复习","CUSTOM":true}])"),
                        "GET");
    const std::string tag = serviceTag(101);
    // An empty tag would make the comparisons with the stored tag below mean nothing.
    ASSERT_FALSE(tag.empty());

    auto coordinator = TeacherBookInfoCoordinator::sharedInstance();
    Calls calls;
    listen(*coordinator, calls);
    coordinator->getBookshelfInfoFromServerByCatalogId(101);
    ASSERT_TRUE(settled(calls));

    EXPECT_EQ(calls.events, (std::vector<std::string>{"books", "all"}));
    EXPECT_EQ(ids(calls.books), (std::vector<std::string>{"7"}));  // the service's alone first
    const Value shelf = cache_->getCachedBookShelfInfo();
    // The service gave 7 and the practice list 7, cb1 and cb2. The practice 7 takes the place of
    // the service's 7, and the two without a match follow in their own order.
    EXPECT_EQ(ids(shelf), (std::vector<std::string>{"7", "cb1", "cb2"}));
    EXPECT_EQ(shelf[0].get("name").stringValue(), "我的练习册");
    EXPECT_EQ(storedTag(101), tag);
    EXPECT_EQ(coordinator->bookshelfVersionTag(), tag);
    EXPECT_TRUE(coordinator->customizedBooksVersionTag().has_value());
    EXPECT_EQ(donePosts_, 2);  // the stored tag, then the merged shelf

    // The log for "/book" does not take in "/pebase/book"; otherwise the two requests of this
    // fetch would both be counted here.
    const auto shelfRequests = server_.requestsTo("/book");
    ASSERT_EQ(shelfRequests.size(), 1u);
    EXPECT_EQ(shelfRequests[0].queryValue("catalog_id"), "101");
    // The shelf is asked for unconditionally, so the answer is the full list and not a 304 without
    // a body.
    EXPECT_FALSE(shelfRequests[0].hasHeader("If-None-Match"));
    const auto practiceRequests = server_.requestsTo("/pebase/book");
    ASSERT_EQ(practiceRequests.size(), 1u);
    EXPECT_EQ(practiceRequests[0].queryValue("catalog_id"), "101");
}

// The sample catalog 301 has quizzes: its shelf holds books 7 and "7", 9, 10 and 11, and the
// teacher's practice books there are "pb1", 9 (his own copy of book 9) and "pb2".
TEST_F(BookInfoUpdatesTest, SampleShelfMergesItsOverlappingPracticeBookInPlace) {
    openCatalog(301, true);
    auto coordinator = TeacherBookInfoCoordinator::sharedInstance();
    Calls calls;
    listen(*coordinator, calls);
    coordinator->getBookshelfInfoFromServerByCatalogId(301);
    ASSERT_TRUE(settled(calls));
    EXPECT_EQ(calls.events, (std::vector<std::string>{"books", "all"}));
    const Value shelf = cache_->getCachedBookShelfInfo();
    // Practice book 9 matches the third record and replaces it there, while pb1 and pb2 go to the
    // end. The service's own two 7s both stay, since merging compares practice books with the
    // service's and does not clear duplicates within the service's list.
    EXPECT_EQ(ids(shelf), (std::vector<std::string>{"7", "7", "9", "10", "11", "pb1", "pb2"}));
    EXPECT_EQ(shelf[2].get("name").stringValue(), "Reading B 练习");  // took book 9's place
    // The second 7 has no practice counterpart, so it still carries the name it had before the
    // merge.
    EXPECT_EQ(shelf[1].get("name").stringValue(), calls.books[1].get("name").stringValue());
    EXPECT_TRUE(storedTag(301).has_value());
}

TEST_F(BookInfoUpdatesTest, SameBookIdTellsNumbersFromNames) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // Ids that hold an integer compare by value, so "07" equals 7. The long id is 2^53 + 1, which
    // as a double would round to 9007199254740992 and wrongly match the third pair. A missing id
    // equals nothing, not even another missing one.
    const Case cases[] = {
        {"7", "\"7\"", true},
        {"9007199254740993", "\"9007199254740993\"", true},  // beyond 32 bits, beyond doubles
        {"9007199254740993", "9007199254740992", false},
        {"\"cb1\"", "\"cb2\"", false},  // both have no integer: compared as text
        {"\"cb1\"", "\"cb1\"", true},
        {"\"cb1\"", "0", false},
        {"\"07\"", "7", true},
        {"null", "null", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(TeacherBookInfoCoordinator::isSameBookId(parse(c.a), parse(c.b)), c.same);
    }
    // Two practice books with text ids both stay; the one naming book 7 takes its place.
    const Value merged = TeacherBookInfoCoordinator::mergeBookInfo_withCustomizedBooks(
        parse(R"([{"id":7},{"id":8}])"),
        parse(R"([{"id":"cb1"},{"id":"8","CUSTOM":true},{"id":"cb2"},{"name":"no id"}])"));
    // Practice book "8" takes index 1 from the service's 8. The record without an id matches
    // nothing and is appended like cb1 and cb2, so its empty id comes last.
    EXPECT_EQ(ids(merged), (std::vector<std::string>{"7", "8", "cb1", "cb2", ""}));
    EXPECT_TRUE(merged[1].get("CUSTOM").boolValue());
}

// Catalog 201 has no practice books: one request, and what the tag and the cache become.
TEST_F(BookInfoUpdatesTest, TheShelfTagIsStoredOnlyWithTheShelfItDescribes) {
    // Accepted runs the book callback and then the closing one, Failed runs only the failure
    // callback, and Ignored runs none, so the test has to wait for it in another way.
    enum class Outcome { Accepted, Failed, Ignored };  // Ignored: a body of another form
    struct Case {
        const char* name;
        std::int64_t catalog;
        // Empty means that the service answers with its own data.
        std::optional<RouteOverride> override;
        Outcome outcome;
        bool tagStored;  // the service's tag replaced "old"
        // Storing the tag and caching the shelf post once each: 2 when both happen, 1 when only
        // the shelf is cached, 0 when neither is.
        int donePosts;
    };
    RouteOverride failedWithTag = RouteOverride::answering(500);
    // The headers of a failed response carry a tag too; it must not reach the storage.
    failedWithTag.etag = "\"new\"";
    RouteOverride notModified = RouteOverride::answering(304);
    // The same tag as the stored one. A 304 brings no list, and the coordinator reports it as a
    // failure that leaves the cached shelf alone.
    notModified.etag = "\"old\"";
    const Case cases[] = {
        {"a fresh list", 201, std::nullopt, Outcome::Accepted, true, 2},
        // The service has no shelf for catalog 901: an empty list without a tag.
        {"no Etag header", 901, std::nullopt, Outcome::Accepted, false, 1},
        {"catalog 0", 0, RouteOverride::withEtag("\"zero\""), Outcome::Accepted, false, 1},
        {"500 carrying an Etag", 201, failedWithTag, Outcome::Failed, false, 0},
        {"304", 201, notModified, Outcome::Failed, false, 0},
        {"cut JSON", 201, RouteOverride::brokenBody(BodyFault::Truncated), Outcome::Ignored, false,
         0},
        {"not JSON", 201, RouteOverride::brokenBody(BodyFault::NotJson), Outcome::Ignored, false,
         0},
        {"an object, not a list", 201, RouteOverride::answeringJson(R"({"id":8})"),
         Outcome::Ignored, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.resetOverrides();
        openCatalog(c.catalog);
        // Book 99 is in none of the answers, so a shelf left untouched can be told from one
        // fetched again.
        const Value earlier = parse(R"([{"id":99,"name":"earlier"}])");
        ASSERT_TRUE(cache_->cacheBookShelfInfo(earlier));
        if (c.catalog > 0) storeTag(c.catalog, "old");
        // Read before the case's override is set, or the 500 case would yield its own "new" tag
        // instead of the service's.
        const std::string tag = c.catalog == 201 ? serviceTag(201) : "";
        if (c.override) server_.setOverride("/book", *c.override);
        // Counts only what the fetch below posts, not the preparation or the case before it.
        donePosts_ = 0;

        // The coordinator is a shared instance; a new one for each case keeps callbacks and tags
        // of the last case out of this one.
        TeacherBookInfoCoordinator::resetForTesting();
        auto coordinator = TeacherBookInfoCoordinator::sharedInstance();
        Calls calls;
        listen(*coordinator, calls);
        coordinator->getBookshelfInfoFromServerByCatalogId(c.catalog);
        if (c.outcome == Outcome::Ignored) {
            // No callback will come, so the test waits for the request to reach the service and
            // then for the communicator to stop. With the second wait alone, a request not yet
            // sent would look like a finished one.
            ASSERT_TRUE(runUntil([&] { return !server_.requestsTo("/book").empty(); }));
            ASSERT_TRUE(runUntil([&] { return !coordinator->serverCommunicator()->isRunning(); }));
        } else {
            ASSERT_TRUE(settled(calls));
        }

        switch (c.outcome) {
            case Outcome::Accepted:
                EXPECT_EQ(calls.events, (std::vector<std::string>{"books", "all"}));
                // Neither catalog of these cases has practice books, so the merged shelf equals
                // the service's list. For catalog 901 that is an empty list, which still replaces
                // the earlier shelf.
                EXPECT_EQ(cache_->getCachedBookShelfInfo(), calls.books);
                break;
            case Outcome::Failed:
                EXPECT_EQ(calls.events, (std::vector<std::string>{"failed"}));
                EXPECT_EQ(cache_->getCachedBookShelfInfo(), earlier);
                break;
            case Outcome::Ignored:
                EXPECT_TRUE(calls.events.empty());
                EXPECT_EQ(cache_->getCachedBookShelfInfo(), earlier);
                break;
        }
        if (c.catalog > 0) {
            EXPECT_EQ(storedTag(c.catalog), c.tagStored ? tag : "old");
        } else {
            // Catalog 0 was given no "old" tag, so nothing at all may be stored for it, although
            // the answer carried an Etag.
            EXPECT_FALSE(storedTag(0).has_value());
        }
        EXPECT_EQ(donePosts_, c.donePosts);
        coordinator->clear();
    }
}

TEST_F(BookInfoUpdatesTest, AFailedPracticeRequestKeepsTheServicesBooksButNotTheNewTag) {
    openCatalog(101);
    storeTag(101, "old");
    server_.setOverride("/pebase/book", RouteOverride::answering(500), "GET");
    auto coordinator = TeacherBookInfoCoordinator::sharedInstance();
    Calls calls;
    listen(*coordinator, calls);
    coordinator->getBookshelfInfoFromServerByCatalogId(101);
    ASSERT_TRUE(settled(calls));
    // The service's books are cached before the practice request is made, hence "books" first and
    // "failed" after it.
    EXPECT_EQ(calls.events, (std::vector<std::string>{"books", "failed"}));
    EXPECT_EQ(ids(cache_->getCachedBookShelfInfo()), (std::vector<std::string>{"7"}));
    // The new tag would describe a shelf whose practice books never came. With "old" kept, the
    // stored tag still differs from the service's.
    EXPECT_EQ(storedTag(101), "old");
    EXPECT_EQ(donePosts_, 0);
}

TEST_F(BookInfoUpdatesTest, BackgroundFetchShowsNoOverlayAndRunsNoEarlierCallback) {
    openCatalog(201);
    auto coordinator = TeacherBookInfoCoordinator::sharedInstance();
    Calls calls;
    listen(*coordinator, calls);
    auto container = ui::View::create(gfx::Rect(0, 0, 100, 100));
    coordinator->setHudContainer(container);
    coordinator->getBookshelfInfoFromServerBackgroundByCatalogId(201);
    // Checked while the request has only just begun: a container is set, and the background fetch
    // still must not use it.
    EXPECT_EQ(coordinator->serverCommunicator()->loadingParentView(), nullptr);
    // The callbacks stay silent here, so the two done posts, for tag and shelf, are the only sign
    // that the fetch has ended.
    ASSERT_TRUE(runUntil([&] { return donePosts_ == 2; }));
    EXPECT_TRUE(calls.events.empty());
    EXPECT_EQ(ids(cache_->getCachedBookShelfInfo()), (std::vector<std::string>{"8"}));
    EXPECT_EQ(storedTag(201), coordinator->bookshelfVersionTag());

    // A shelf that sets its callbacks again hears its own fetch, under its overlay.
    listen(*coordinator, calls);
    coordinator->getBookshelfInfoFromServerByCatalogId(201);
    EXPECT_EQ(coordinator->serverCommunicator()->loadingParentView(), container);
    ASSERT_TRUE(settled(calls));
    EXPECT_EQ(calls.events, (std::vector<std::string>{"books", "all"}));
}

// After a practice book was renamed or deleted: the tag the notifier stores comes with the shelf
// it describes, practice books included.
TEST_F(BookInfoUpdatesTest, UpdateNotifierCachesTheShelfWithItsTag) {
    openCatalog(101);
    const Value earlier = parse(R"([{"id":99,"name":"earlier"}])");
    ASSERT_TRUE(cache_->cacheBookShelfInfo(earlier));
    storeTag(101, "old");
    const std::string tag = serviceTag(101);

    auto notifier = BookUpdateNotificationManager::create();
    // Holds for one request only, so the second getBookInfo below gets the real answer without a
    // reset. The tag is read above, before this, because that request would have used the override
    // up.
    server_.setOverride("/book", RouteOverride::brokenBody(BodyFault::Truncated).only(1));
    notifier->getBookInfo();
    ASSERT_TRUE(runUntil([&] { return !server_.requestsTo("/book").empty(); }));
    ASSERT_TRUE(runUntil([&] { return !notifier->serverCommunicator()->isRunning(); }));
    EXPECT_EQ(storedTag(101), "old");
    EXPECT_EQ(cache_->getCachedBookShelfInfo(), earlier);
    EXPECT_EQ(donePosts_, 0);

    notifier->getBookInfo();
    // The notifier posts once for tag and shelf together, where the coordinator posts twice.
    ASSERT_TRUE(runUntil([&] { return donePosts_ == 1; }));
    EXPECT_EQ(storedTag(101), tag);
    // The service's list for this catalog holds book 7 alone, so 21 can only come from the
    // practice books.
    EXPECT_EQ(ids(cache_->getCachedBookShelfInfo()), (std::vector<std::string>{"7", "21"}));
    EXPECT_EQ(notifier->serverCommunicator()->loadingParentView(), nullptr);
}

class LessonListCheckTest : public BookInfoUpdatesTest {
  protected:
    void SetUp() override {
        // Goes first, because cache_ is set there and the helpers below use it.
        BookInfoUpdatesTest::SetUp();
        openCatalog(101);
        // Book 7's cached lesson list is older than the shelf says; book 8's is current; book 9
        // was never opened; "cb1" is a practice book with a stale list.
        auto store = TeacherStorageWrapper::sharedInstance();
        // A list is stale when its own lastModified differs from the version stored under the bare
        // book id: 1 against 1700000000 for book 7, equal values for book 8.
        cacheList("7", 1);
        store->setInfoVersionByInfoId_versionTag(std::string("7"), std::string("1700000000"));
        cacheList("8", 1700000000);
        store->setInfoVersionByInfoId_versionTag(std::string("8"), std::string("1700000000"));
        cacheList("cb1", 1);
        store->setInfoVersionByInfoId_versionTag(std::string("cb1"), std::string("2"));
    }
    // A failed assertion here ends only this helper; the calling test runs on.
    void cacheList(const std::string& id, std::int64_t stamp) {
        ASSERT_TRUE(cache_->cacheBookCategoryInfo_byBookId(
            Value::dictionary({{"lastModified", stamp}, {"list", Value::array()}}), id));
    }
    std::int64_t cachedStamp(const std::string& id) {
        return cache_->getCachedBookCategoryInfoByBookId(id).get("lastModified").longLongValue();
    }
    // Mixes number and text ids and ends with a record without one, since real shelves hold both
    // forms.
    const Value shelf_ = parse(R"([{"id":7},{"id":"8"},{"id":9},{"id":"cb1"},{"name":"no id"}])");
};

TEST_F(LessonListCheckTest, StaleListsAreQueuedOnceAndFetchedIntoTheCache) {
    auto checker = BookCategoryUpdateChecker::sharedInstance();
    // Book 8 is current, book 9 has no cached list to renew, the practice book is left out
    // although its list is stale, and the last record has no id.
    EXPECT_EQ(checker->getUpdateCandidateBookId(shelf_), (std::vector<std::string>{"7"}));
    // Keeps the first fetch open long enough for the second check to find book 7 still queued.
    server_.setOverride("/book/7", RouteOverride::delayed(0.3).only(1));
    checker->checkByBookList(shelf_);
    checker->checkByBookList(shelf_);
    EXPECT_EQ(checker->updateCandidatedBookList(), (std::vector<std::string>{"7"}));
    ASSERT_TRUE(runUntil([&] { return checker->updateCandidatedBookList().empty(); }));
    EXPECT_EQ(cachedStamp("7"), 1700000000);
    EXPECT_EQ(cachedStamp("cb1"), 1);
    // Reading "cb1" or a missing id as a number would give 0 and ask for this path.
    EXPECT_TRUE(server_.requestsTo("/book/0").empty());

    // A damaged cached list counts as stale.
    ASSERT_TRUE(cache_->cacheBookCategoryInfo_byBookId(Value::array({1}), "8"));
    EXPECT_TRUE(checker->checkIsBookCategoryNeedUpdate(Value(8)));
}

TEST_F(LessonListCheckTest, AFailedListStaysQueuedBehindTheOthers) {
    cacheList("8", 1);  // book 8 is stale too now
    auto checker = BookCategoryUpdateChecker::sharedInstance();
    server_.setOverride("/book/7", RouteOverride::answering(500));
    checker->checkByBookList(shelf_);
    ASSERT_TRUE(runUntil([&] { return !server_.requestsTo("/book/7").empty(); }));
    ASSERT_TRUE(runUntil([&] { return !checker->serverCommunicator()->isRunning(); }));
    // The failure moves book 7 behind book 8 and stops the run, so book 8 has not been fetched yet
    // either.
    EXPECT_EQ(checker->updateCandidatedBookList(), (std::vector<std::string>{"8", "7"}));
    EXPECT_EQ(cachedStamp("7"), 1);

    // The next check renews book 8 first, then stops again at book 7.
    checker->checkByBookList(shelf_);
    ASSERT_TRUE(runUntil([&] { return cachedStamp("8") == 1700000000; }));
    ASSERT_TRUE(runUntil([&] { return !checker->serverCommunicator()->isRunning(); }));
    EXPECT_EQ(checker->updateCandidatedBookList(), (std::vector<std::string>{"7"}));

    // A shelf without book 7 (another catalog, or the book is gone) drops it.
    server_.resetOverrides();
    // Book 8 is current by now and book 7 is not in this list, so the queue is empty straight
    // after the call, without waiting for a fetch.
    checker->checkByBookList(parse(R"([{"id":8}])"));
    EXPECT_TRUE(checker->updateCandidatedBookList().empty());
}

}  // namespace
