// The teacher's book tile against the local service: which taps reach the shelf (own books wait
// for a possible second tap, locked books only report their id, the adder shows no mark),
// deleting a practice book (the favourite, history and exam selections go; the shelf hears of it
// only after the tile's 0.2 s exit), renaming with the name rule, the failure messages, the
// lesson stamps after a cache clear, and the export mail with the selections attached.

#include "src/library/TeacherBookView.h"

#include <gtest/gtest.h>

#include "../net/NetTestWorld.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "services/MailComposeViewController.h"
#include "src/Common/state/HistoryInfo.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/exam/data/ExamInfoExporter.h"
#include "src/exam/data/ExamItemInfoManager.h"
#include "src/library/HistoryManager.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/storage/Book.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "testing/AlertDriver.h"
#include "testing/UIDriver.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"

namespace teacher_book_view_test {

using base::Value;

// Stands in for the shelf as the tile's delegate. It keeps the ids in call order, so a test can
// compare the whole list and a wrong, missing or repeated call shows. The id is read during the
// call, so changing the book afterwards does not alter the record.
class ShelfProbe : public BookViewDelegate {
  public:
    std::vector<std::string> selected;
    std::vector<std::string> locked;
    void didBookViewIsSelected(BookView& view) override { selected.push_back(view.book()->bookId); }
    void didLockedBookViewIsSelected(const std::string& bookId) override {
        locked.push_back(bookId);
    }
};

// Turns the three notifications into counters and clock times that the tests can wait on and
// compare. A post on kMsgUpdateCachedBookInfo serves as the signal that a successful answer has
// been handled.
class TeacherBookViewTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        TeacherStorageWrapper::sharedInstance()->initStorage();
        // Catalog 101 is also the one the history entry and the exam selections in the tests are
        // filed under.
        TeacherCourseInfoCacheManager::sharedInstance()->setCurrentCatalogId(101);
        auto& center = base::NotificationCenter::defaultCenter();
        // The observers capture this, so their tokens are kept and dropped in TearDown while the
        // fixture is still alive.
        tokens_.push_back(center.addObserver(BookView::kBookIsSelected,
                                             [this](const base::Notification&) { ++selects_; }));
        tokens_.push_back(center.addObserver(TeacherBookView::kMsgBookIsRemoved,
                                             [this](const base::Notification& n) {
                                                 removedAt_ = clock->now();
                                                 // Held as a shared pointer, so the posted tile can
                                                 // still be compared after it has left the window.
                                                 removedObject_ = n.object.objectAs<BookView>();
                                             }));
        tokens_.push_back(center.addObserver(TeacherBookView::kMsgUpdateCachedBookInfo,
                                             [this](const base::Notification&) {
                                                 cachedAt_ = clock->now();
                                                 ++cachedPosts_;
                                             }));
    }
    // Observers go first, so a notification posted while the tiles are released no longer reaches
    // the fixture. The base world goes last because the tiles live in its window.
    void TearDown() override {
        tokens_.clear();
        views_.clear();
        NetUIWorld::TearDown();
    }

    // A practice book made on the service, as the shelf's adder makes it.
    std::string makeServerBook(const std::string& name) {
        auto probe = std::make_shared<nettest::RecordingDelegate>();
        auto communicator = std::make_shared<TeacherServerCommunicator>();
        communicator->setDelegate(probe);
        communicator->createOneBookWithName_catalogs_cover_summary(
            name, std::vector<std::string>{"!!!练习册"}, std::string("3"), std::nullopt);
        // EXPECT rather than ASSERT: a fatal assertion cannot be used in a function that returns a
        // value. A failure comes back as an empty id or leads to one, so callers can check for
        // that.
        EXPECT_TRUE(runUntil([&] { return probe->done; }));
        auto parsed = base::Json::parse(probe->lastBody);
        return parsed.ok() ? parsed.value.get("id").stringValue() : std::string();
    }

    // Puts a tile for a new book into the window. One flag, own, sets both isBelongToCurrentUser
    // and isCustomizedBook, so the tests do not cover a book with only one of them.
    std::shared_ptr<TeacherBookView> place(const std::string& id, const std::string& title,
                                           bool own, bool locked = false, bool adder = false) {
        auto book = std::make_shared<Book>();
        book->bookId = id;
        book->title = title;
        book->isBelongToCurrentUser = own;
        book->isCustomizedBook = own;
        book->isLocked = locked;
        book->isAdder = adder;
        auto view = TeacherBookView::createWithBook(book);
        view->setDelegate(probe_);
        // Every tile gets the same centre. A test that places several must remove each from the
        // window before the next, or they pile up on one spot.
        view->setCenter(gfx::Point{300, 300});
        window_->addSubview(view);
        // This reference keeps the tile alive until TearDown, even after it has been removed from
        // the window.
        views_.push_back(view);
        return view;
    }

    // The lesson list of the book as the shelf caches it: two lessons and a group of one.
    static void cacheLessons(const std::string& bookId) {
        // The ids come in both JSON forms, strings and a number. 900000000123 does not fit in 32
        // bits, so it checks that a numeric id survives as the text "900000000123". The group
        // "Stories" has no id, only its inner lesson S1 has one.
        auto parsed = base::Json::parse(R"({"list":[
            {"id":"L1","name":"Unit 1"},{"id":900000000123,"name":"Unit 2"},
            {"name":"Stories","list":[{"id":"S1","name":"Story A"}]}],"lastModified":5})");
        // A fatal failure here leaves only this helper; the calling test goes on without a cached
        // list.
        ASSERT_TRUE(parsed.ok());
        TeacherCourseInfoCacheManager::sharedInstance()->cacheBookCategoryInfo_byBookId(
            parsed.value, bookId);
    }

    // One probe serves all tiles of a test, so its lists add up until the test clears them.
    std::shared_ptr<ShelfProbe> probe_ = std::make_shared<ShelfProbe>();
    std::vector<std::shared_ptr<TeacherBookView>> views_;
    std::vector<base::ObserverToken> tokens_;
    ui::testing::UIDriver driver_;
    ui::testing::AlertDriver alerts_;
    int selects_ = 0;
    int cachedPosts_ = 0;
    // A negative time means the notification has not come yet; the tests check for that with
    // removedAt_ < 0.
    double removedAt_ = -1;
    double cachedAt_ = -1;
    std::shared_ptr<BookView> removedObject_;
};

// Each row is sampled twice, 0.1 s after the taps and 1 s later. For one tap on an own book the
// count goes 0, then 1: the tap is held until no second one can follow. For another's book it is 1
// both times.
TEST_F(TeacherBookViewTest, TapsReachTheShelfByKindOfBook) {
    struct Case {
        const char* what;
        bool own, locked, adder;
        int taps;
        // after the taps and 0.1 s (inside the double-tap interval) ...
        int selectsAtOnce;
        // ... and after 1 s more
        int selectsLater;
        bool renamePrompt;
        bool selectMark;
        bool lockedReported;
    };
    // Rows are filled by position in the order of the fields above, so a new field needs its value
    // at the same place in every row.
    const Case cases[] = {
        {"other's book, one tap", false, false, false, 1, 1, 1, false, true, false},
        {"other's book, double tap: one act, no prompt", false, false, false, 2, 1, 1, false, true,
         false},
        {"own book, one tap waits for the double tap to fail", true, false, false, 1, 0, 1, false,
         true, false},
        {"own book, double tap renames and selects nothing", true, false, false, 2, 0, 0, true,
         false, false},
        {"adder: posted, but no select mark", false, false, true, 1, 1, 1, false, false, false},
        {"locked book: only its id to the shelf", false, true, false, 1, 0, 0, false, false, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter and the probe's lists outlive a row, so they start afresh here; otherwise
        // the second row would see the first one's selection.
        selects_ = 0;
        probe_->selected.clear();
        probe_->locked.clear();
        auto view = place("b" + std::to_string(++n), "Book", c.own, c.locked, c.adder);
        // Only an own book carries the double-tap recognizer, which is why the other kinds can
        // answer a tap at once.
        EXPECT_EQ(view->doubleTap() != nullptr, c.own);
        ASSERT_TRUE(driver_.tap(view, c.taps));
        driver_.runFor(0.1);
        EXPECT_EQ(selects_, c.selectsAtOnce);
        driver_.runFor(1.0);
        EXPECT_EQ(selects_, c.selectsLater);
        // The notification and the delegate call go together: as many of one as of the other.
        EXPECT_EQ(probe_->selected.size(), static_cast<std::size_t>(c.selectsLater));
        EXPECT_EQ(view->isSelectMarkShown(), c.selectMark);
        // Comparing the whole list catches a wrong id or a second report as well as a missing one.
        EXPECT_EQ(probe_->locked, c.lockedReported ? std::vector<std::string>{view->book()->bookId}
                                                   : std::vector<std::string>{});
        const auto front = alerts_.frontAlert();
        // The prompt is told apart by its message, so some other alert in front does not count as
        // the rename prompt.
        EXPECT_EQ(front.has_value() && front->message == TeacherBookView::kRenamePrompt,
                  c.renamePrompt);
        if (front) {
            if (c.renamePrompt) {
                ASSERT_EQ(front->textFields.size(), 1u);
                EXPECT_EQ(front->textFields[0], "Book");
            }
            // Whatever alert is up gets dismissed, expected or not, so it does not stay over the
            // next row's tile.
            alerts_.pressButton("取消");
        }
        view->removeFromSuperview();
    }
}

TEST_F(TeacherBookViewTest, DeletingForgetsTheBookEverywhereAndTellsTheShelfAfterTheExit) {
    const std::string id = makeServerBook("我的练习册");
    ASSERT_FALSE(id.empty());
    auto view = place(id, "我的练习册", true);
    // The selections below are stored by catalog and lesson, without a book id. This cached list
    // is what ties L1, 900000000123 and S1 to the book.
    cacheLessons(id);
    auto store = TeacherStorageWrapper::sharedInstance();
    ASSERT_TRUE(store->addFavoriteBook(view->book()));
    auto history = std::make_shared<HistoryInfo>();
    history->bookId = id;
    history->catalogId = 101;
    history->categoryId = "L1";
    history->categoryName = "Unit 1";
    history->subPathForCache = "select/" + id;
    HistoryManager::sharedInstance().addToList(history);
    auto& exams = ExamItemInfoManager::sharedInstance();
    // "OTHER" is not in the cached list, so its selection must survive the deletion.
    for (const char* lesson : {"L1", "900000000123", "S1", "OTHER"})
        exams.addItemByItemId(std::string("item-") + lesson, "101", lesson, 0, "全部");

    // Cancelling the confirmation sends nothing.
    view->deleteBook();
    ASSERT_TRUE(alerts_.waitForAlert());
    EXPECT_EQ(alerts_.frontAlert()->message, TeacherBookView::kDeleteConfirmMessage);
    EXPECT_EQ(alerts_.frontAlert()->buttons, (std::vector<std::string>{"取消", "确认删除"}));
    alerts_.pressButton("取消");
    EXPECT_TRUE(server_.requestsTo("/pebase/book/" + id).empty());

    view->deleteBook();
    ASSERT_TRUE(alerts_.waitForAlert());
    // The request goes out on the press. The clock stays put until the answer is in: an answer
    // that came while the alert's dismissal ran on the clock would start the tile's shrinking
    // there, and it could end before the checks below.
    alerts_.pressButton("确认删除", /*finish=*/false);
    ASSERT_TRUE(runUntil([&] { return cachedPosts_ > 0; }));
    // Exactly one request over both rounds, so the cancelled dialog did not send one late either.
    // The check is fatal because the next line indexes the first entry.
    ASSERT_EQ(server_.requestsTo("/pebase/book/" + id).size(), 1u);
    EXPECT_EQ(server_.requestsTo("/pebase/book/" + id)[0].method, "DELETE");

    EXPECT_FALSE(store->isFavoriteBook(id));
    const auto list = HistoryManager::getHistoryList();
    // No stored history at all counts as an empty list, which passes too.
    for (const auto& entry : list.value_or(HistoryManager::HistoryList{}))
        EXPECT_NE(entry->bookId, id);
    for (const char* lesson : {"L1", "900000000123", "S1"})
        EXPECT_TRUE(exams.getExamInfoByCategoryId(lesson).empty()) << lesson;
    // Shows that the clearing goes by lesson and does not wipe the whole store of selections.
    EXPECT_EQ(exams.getExamInfoByCategoryId("OTHER").size(), 1u);

    // The shelf rebuilds on "MsgBookIsRemoved": not before the tile has shrunk away.
    EXPECT_LT(removedAt_, 0);
    // The two steps straddle the exit: 0.19 s is still short of 0.2 s, and 0.19 + 0.02 = 0.21 s is
    // past it.
    driver_.runFor(0.19);
    EXPECT_LT(removedAt_, 0);
    driver_.runFor(0.02);
    ASSERT_GE(removedAt_, 0);
    // The exit is timed from the post on the cached info, so both notifications are measured on
    // the same clock and no network time enters the difference.
    EXPECT_NEAR(removedAt_ - cachedAt_, TeacherBookView::kDisappearSeconds, 1e-6);
    EXPECT_EQ(removedObject_.get(), view.get());
}

// The limit counts characters, not bytes: the accepted name has 14 characters but takes 42 bytes
// in UTF-8. The refused one has 15.
TEST_F(TeacherBookViewTest, RenameKeepsTheNameRuleAndTheServersSpelling) {
    const std::string id = makeServerBook("旧名字");
    auto view = place(id, "旧名字", true);
    ASSERT_TRUE(TeacherStorageWrapper::sharedInstance()->addFavoriteBook(view->book()));
    const std::string path = "/pebase/book/" + id + "/rename";

    // Fifteen characters: the checker says why and nothing is sent.
    view->promptChangeName();
    ASSERT_TRUE(alerts_.waitForAlert());
    // The field starts with the shown title; the teacher clears it first.
    ASSERT_EQ(alerts_.frontAlert()->textFields, std::vector<std::string>{"旧名字"});
    view->renameAlert()->textFieldAtIndex(0)->setText("");
    alerts_.typeIntoTextField(0, "一二三四五六七八九十一二三四五");
    alerts_.pressButton("OK");
    // Gives the prompt time to leave and the checker's message time to take its place.
    driver_.runFor(0.5);
    ASSERT_TRUE(alerts_.frontAlert());
    EXPECT_EQ(alerts_.frontAlert()->title, "提示");
    EXPECT_EQ(alerts_.frontAlert()->message, "练习册名不能多于14个字");
    // The message has to be gone before the second round, which reads and types into the front
    // alert.
    alerts_.pressButton("OK");
    driver_.runFor(0.5);
    EXPECT_TRUE(server_.requestsTo(path).empty());
    EXPECT_EQ(view->book()->title, "旧名字");

    // Fourteen are fine.
    view->promptChangeName();
    ASSERT_TRUE(alerts_.waitForAlert());
    view->renameAlert()->textFieldAtIndex(0)->setText("");
    alerts_.typeIntoTextField(0, "一二三四五六七八九十一二三四");
    alerts_.pressButton("OK");
    ASSERT_TRUE(runUntil([&] { return cachedPosts_ > 0; }));
    // One request in total: only the second attempt reached the service.
    ASSERT_EQ(server_.requestsTo(path).size(), 1u);
    EXPECT_EQ(server_.requestsTo(path)[0].formValue("name"), "一二三四五六七八九十一二三四");
    EXPECT_EQ(view->book()->title, "一二三四五六七八九十一二三四");
    EXPECT_EQ(view->titleText()->text(), "一二三四五六七八九十一二三四");
    // Starts as false, so a favourite that has vanished fails the check just like one that kept
    // the old title.
    bool renamedFavourite = false;
    for (const auto& book : TeacherStorageWrapper::sharedInstance()->getFavoriteBooks())
        if (book->bookId == id) renamedFavourite = book->title == "一二三四五六七八九十一二三四";
    EXPECT_TRUE(renamedFavourite);
}

// The actions are called directly, past the confirmation and the prompt, so each row sends its
// request straight away.
TEST_F(TeacherBookViewTest, FailedRequestsSayWhichAndChangeNothing) {
    struct Case {
        const char* what;
        std::function<void(TeacherBookView&)> act;
        const char* message;
    };
    const Case cases[] = {
        {"delete of a book the service does not have",
         [](TeacherBookView& v) { v.requestForDeletingBook(); }, TeacherBookView::kDeleteFailed},
        {"rename of a book the service does not have",
         [](TeacherBookView& v) { v.renameBook("新名字"); }, TeacherBookView::kRenameFailed},
        // A colleague's practice book: the service refuses with 403.
        {"delete of a colleague's book",
         [](TeacherBookView& v) {
             // The id is swapped after the tile is placed, so the request names this book and not
             // "missing-book".
             v.book()->bookId = "pb2";
             v.requestForDeletingBook();
         },
         TeacherBookView::kDeleteFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = place("missing-book", "原来的", true);
        // The request log grows over all rows, hence the comparison with the count before. It
        // proves that the message follows a request that was sent, not a refusal on the device.
        const std::size_t before = server_.requests().size();
        c.act(*view);
        ASSERT_TRUE(runUntil([&] { return driver_.hasText(c.message); }));
        EXPECT_GT(server_.requests().size(), before);
        EXPECT_EQ(view->book()->title, "原来的");
        EXPECT_EQ(cachedPosts_, 0);
        // Longer than the 0.2 s exit, so a tile that wrongly started to shrink would have reported
        // its removal by now.
        driver_.runFor(0.5);
        EXPECT_LT(removedAt_, 0);
        // Time for the message to go away. The third row waits for the same text as the first, and
        // a leftover would satisfy that wait at once.
        driver_.runFor(3);
        view->removeFromSuperview();
    }
}

// All four stamps start at 77. The book's three lessons, the one inside the group included, must
// drop to 0, while "OTHER" keeps its 77.
TEST_F(TeacherBookViewTest, ClearedCacheMakesEveryLessonOfTheBookStale) {
    auto view = place("b9", "Book 9", false);
    cacheLessons("b9");
    auto store = TeacherStorageWrapper::sharedInstance();
    for (const char* lesson : {"L1", "900000000123", "S1", "OTHER"})
        store->saveCategoryLastModified_withCategoryId(77, lesson);
    view->initCategoryLastModifiedNumber();
    for (const char* lesson : {"L1", "900000000123", "S1"})
        EXPECT_EQ(store->getLastModified(lesson), 0) << lesson;
    EXPECT_EQ(store->getLastModified("OTHER"), 77);
}

TEST_F(TeacherBookViewTest, ExportMailsTheLessonsWithTheSelectionsZipped) {
    // The recipient list holds an empty entry on purpose; the mail must leave it out and go to one
    // recipient.
    base::Settings::reloadForTesting(Value::dictionary(
        {{"mail", Value::dictionary(
                      {{"canSendMail", true},
                       {"examExportRecipients", Value::array({"support@pelinor.test", ""})}})}}));
    ExamItemInfoManager::sharedInstance().addItemByItemId("item-1", "101", "L1", 0, "全部");
    auto presenter = ui::ViewController::create();
    window_->setRootViewController(presenter);
    // The mail sheet is looked for on this controller, so it is both the window's root and the
    // registered main controller.
    TeacherGlobal::sharedInstance().setMainViewController(presenter);
    auto view = place("b5", "Book 5", true);
    cacheLessons("b5");

    // Lessons inside a group are the book's lessons too; the group itself has no id.
    EXPECT_EQ(view->exportContent(),
              "课程名:Unit 1 课程id:L1\n课程名:Unit 2 课程id:900000000123\n"
              "课程名:Story A 课程id:S1\n");
    view->exportExam();
    driver_.runFor(0.5);
    // The cast gives null when nothing, or some other controller, is presented; the assertion
    // below then stops the test before the mail is used.
    auto mail = std::dynamic_pointer_cast<services::MailComposeViewController>(
        presenter->presentedViewController());
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->message().subject, "Book 5");
    EXPECT_EQ(mail->message().toRecipients, std::vector<std::string>{"support@pelinor.test"});
    EXPECT_FALSE(mail->message().isHTML);
    ASSERT_EQ(mail->message().attachments.size(), 1u);
    const auto& zip = mail->message().attachments[0];
    EXPECT_EQ(zip.fileName, "teacher.realm.zip");
    EXPECT_EQ(zip.mimeType, "application/zip");
    const std::string zipPath = TeacherStorageWrapper::getRealmPath() + ".zip";
    EXPECT_TRUE(base::FileManager::exists(zipPath));
    // The archive holds the store's bytes under the user's entry name.
    const auto store = base::FileManager::readFile(TeacherStorageWrapper::getRealmPath());
    ASSERT_TRUE(store);
    // Zips the store again and compares byte for byte. This holds only while nothing writes to the
    // store between the export and the read above.
    EXPECT_EQ(zip.data, ExamInfoExporter::zipOneEntry("teacher.realm", *store));
    // The signature that opens a ZIP entry. The line above uses zipOneEntry on the expected side
    // as well, so this check does not depend on it.
    EXPECT_EQ(std::string(zip.data.begin(), zip.data.begin() + 4), std::string("PK\x03\x04", 4));

    // Cancelling must clean up too: the archive on disk is needed only until the mail sheet is
    // finished.
    mail->finishWithResult(services::MailComposeResult::Cancelled);
    driver_.runFor(1);
    EXPECT_FALSE(base::FileManager::exists(zipPath));
}

}  // namespace teacher_book_view_test
