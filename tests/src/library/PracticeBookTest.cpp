// Practice books: the two-step screen (covers offered, the name rule, the step results, the return
// key), the practice requests against the local service (success, a refusal with and without a
// reason, a server failure), and a practice book made end to end: cover and title, the book on
// the server, the first practice, then renamed and deleted.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../net/NetTestWorld.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/widgets/Carousel.h"
#include "src/library/CustomizedBookNetOperationHelper.h"
#include "src/library/PracticeBookManager.h"
#include "src/library/PracticeBookViewController.h"
#include "src/net/ResourceUpdateManager.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/TeacherServerCommunicator.h"
#include "testing/AlertDriver.h"
#include "testing/KeyboardDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"

using base::Value;

namespace practice_book_test {

// What a caller of the screen hears.
struct Heard {
    // Copies of the step-one results, one for each time the screen asked its caller to make the
    // book.
    std::vector<Value> ok;
    // The step-two results: the book id and the title of its first practice.
    std::vector<Value> finish;
    // Cancelling in step one counts here and cancelling in step two counts in backs, so a test can
    // tell which of the two callbacks ran.
    int cancels = 0;
    int backs = 0;
};

// The owner side of a request the test sends itself (a book made or deleted, the book list).
class Waiter : public ServerCommunicatorDelegate {
  public:
    // Set on success and on failure alike, so a wait on it ends with any answer; whether the
    // answer was the expected one is read from status.
    bool done = false;
    int status = 0;
    Value reply;
    // Optional. It runs while the answer is being delivered, after status and reply have been
    // filled in.
    std::function<void(int status, const Value& reply)> onDone;
    std::string etag;
    void handleReceivedResponseHeaders(net::HttpRequest& r) override {
        etag = r.responseHeaders().value("ETag");
    }
    void handleRequestCompletion(net::HttpRequest& r) override { finish(r); }
    void handleRequestFail(net::HttpRequest& r) override { finish(r); }
    // Tells the communicator that this delegate wants failures as well. A refused request then
    // also reaches finish() and ends the wait.
    bool respondsToRequestFail() const override { return true; }

  private:
    void finish(net::HttpRequest& r) {
        done = true;
        status = r.responseStatus();
        reply = ServerCommunicator::parseObjectFromRequest(r);
        if (onDone) onDone(status, reply);
    }
};

// Holds a plain root controller for the practice book screen to be presented on, the manager that
// opens that screen, and an optional helper for practice requests. What the callbacks report is
// collected in heard_.
class PracticeBookTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        root_ = ui::ViewController::create();
        window_->setRootViewController(root_);
        driver_.runFor(0.1);
    }
    void TearDown() override {
        // Assigning a new manager drops the old one's hold on the screen and on callbacks that
        // capture this fixture. Helper and root follow, all before the base class takes the window
        // and server down.
        manager_ = PracticeBookManager();
        helper_.reset();
        root_.reset();
        NetUIWorld::TearDown();
    }

    // The service's resource list, as the resource update leaves it on the device.
    static void installResourceList(const std::string& text) {
        const std::string path = PathTools::getUpdatableResourcePath() + "/res.json";
        // The folder may not exist yet on a fresh device, and the file cannot be written without
        // it.
        std::filesystem::create_directories(PathTools::getUpdatableResourcePath());
        ASSERT_TRUE(base::FileManager::writeFileAtomically(path, text));
    }
    // Uses the list the local service itself serves, so the covers named in it are ones that can
    // be downloaded.
    void installServiceResourceList() {
        installResourceList(
            *base::FileManager::readText(server_.contentRoot() + "/assets/res/res.json"));
    }
    // Fetches the practice covers the way the bookshelf fetches covers: only listed files, over
    // the asset server.
    void downloadCovers() {
        installServiceResourceList();
        // The default cover and the 26 numbered ones, 27 files in all. Numbering starts at 1, as
        // in the file names.
        std::vector<std::string> covers{"cover/default.jpg"};
        for (int n = 1; n <= 26; ++n) covers.push_back(PracticeBookViewController::coverSubPath(n));
        ResourceUpdateManager::sharedInstance()->downloadCoverResourceByPathArray_hud(covers,
                                                                                      nullptr);
        // Completion is read from the disk: the wait goes on as long as one of the covers has no
        // path or no file.
        ASSERT_TRUE(runUntil(
            [&] {
                for (const auto& cover : covers) {
                    const auto path = PathTools::getSandBoxUpdatableResourcePathBySubpath(cover);
                    if (!path || !base::FileManager::exists(*path)) return false;
                }
                return true;
            },
            30));
    }

    std::shared_ptr<PracticeBookViewController> showStepOne() {
        manager_.showSelectBookCoverOn_withCancelCall_andOk(
            root_, [this] { ++heard_.cancels; },
            [this](const Value& info, const std::shared_ptr<ui::View>&) {
                // Copied, so that later changes to the value handed over cannot alter what the
                // test has recorded.
                heard_.ok.push_back(info.copy());
            });
        // Lets the presentation finish, so that the title is being edited and the buttons can be
        // tapped when the controller is returned.
        driver_.runFor(1);
        return manager_.bookViewController();
    }
    // Puts the text in directly, past the keyboard, so neither the return key nor the clearing of
    // the placeholder plays a part.
    static void setTitle(PracticeBookViewController& vc, const std::string& text) {
        vc.titleTextView()->setText(text);
    }
    // Title and message joined by "|", or an empty string without an alert. One comparison can
    // therefore check the wording or that nothing was shown.
    std::string alertMessage() const {
        const auto alert = alerts_.frontAlert();
        return alert ? alert->title + "|" + alert->message : std::string();
    }
    void closeAlert() const {
        if (alerts_.frontAlert()) alerts_.pressButton("OK");
        driver_.runFor(0.5);
    }

    // Sends one request of the test's own and waits for its answer.
    Value send(const std::function<void(TeacherServerCommunicator&)>& request,
               int* status = nullptr, std::string* etag = nullptr) {
        // Each request gets its own waiter and client, so no state is left from an earlier answer.
        // Both stay alive in this function until the wait is over.
        auto waiter = std::make_shared<Waiter>();
        auto client = std::make_shared<TeacherServerCommunicator>();
        client->prepare_loadingInView(std::static_pointer_cast<ServerCommunicatorDelegate>(waiter),
                                      nullptr);
        request(*client);
        // Does not stop the test: after a timeout the caller gets status 0 and an empty reply, and
        // its own checks fail as well.
        EXPECT_TRUE(runUntil([&] { return waiter->done; }));
        if (status) *status = waiter->status;
        if (etag) *etag = waiter->etag;
        return waiter->reply;
    }
    std::shared_ptr<CustomizedBookNetOperationHelper> makeHelper(std::vector<Value>* replies) {
        helper_ = CustomizedBookNetOperationHelper::create();
        helper_->setMainView(root_->view());
        // The callback writes into the caller's vector, so no practice request may still be open
        // when that vector goes out of scope. The helper itself lives on until TearDown.
        helper_->setNeedRefreshCustomizedBookCategoryInfo(
            [replies](const Value& reply) { replies->push_back(reply.copy()); });
        return helper_;
    }
    // Works on the answer to a practice request and on a book from the shelf, since both keep
    // their practices under "list".
    static std::vector<std::string> practiceNames(const Value& info) {
        std::vector<std::string> names;
        for (const auto& practice : info["list"].items())
            names.push_back(practice["name"].stringValue());
        return names;
    }

    std::shared_ptr<ui::ViewController> root_;
    PracticeBookManager manager_;
    std::shared_ptr<CustomizedBookNetOperationHelper> helper_;
    Heard heard_;
    ui::testing::UIDriver driver_;
    ui::testing::AlertDriver alerts_;
};

TEST_F(PracticeBookTest, CoversOfferedFollowTheResourceListButNeverFewerThanTwentySix) {
    struct Case {
        int listed;
        std::size_t offered;
    };
    // The count is the larger of the listed custom covers and 26: 30 stays 30, while 10 and 0 both
    // become 26.
    for (const Case& c : {Case{30, 30}, Case{10, 26}, Case{0, 26}}) {
        std::string files;
        for (int n = 1; n <= c.listed; ++n) {
            // A comma goes before every entry but the first. The book_7 entry leads the list and
            // gets its comma only if custom covers follow, so a count of 0 still gives valid JSON.
            files += std::string(files.empty() ? "" : ",") + R"({"file":"cover/custom_)" +
                     std::to_string(n) + R"(.jpg","md5":"x"})";
        }
        // Other covers do not count.
        installResourceList(R"({"files":[{"file":"cover/book_7.png","md5":"y"})" +
                            std::string(files.empty() ? "" : ",") + files + "]}");
        EXPECT_EQ(PracticeBookViewController::coverCount(), c.offered) << c.listed;
    }
    // The service lists exactly the 26 it has.
    installServiceResourceList();
    EXPECT_EQ(PracticeBookViewController::coverCount(), 26u);
    auto vc = showStepOne();
    ASSERT_TRUE(vc);
    ASSERT_EQ(vc->items().size(), 26u);
    // The items are cover numbers and start at 1, while the ring counts its positions from 0.
    // Position 0 therefore shows cover 1 and position 25 shows cover 26.
    EXPECT_EQ(vc->items().front(), 1);
    EXPECT_EQ(vc->items().back(), 26);
    EXPECT_EQ(vc->carousel()->numberOfItems(), 26u);
}

TEST_F(PracticeBookTest, TitlesFollowTheNameRuleAndTheChosenCoverNamesItsFile) {
    auto vc = showStepOne();
    ASSERT_TRUE(vc);
    struct Case {
        std::string title;
        std::string refusal;  // empty: accepted
    };
    // A Chinese character counts twice as much as a Latin letter: 14 of them fill the limit just
    // as 28 letters do, and a fifteenth character or a twenty-ninth letter is refused.
    const std::string fourteen = "一二三四五六七八九十一二三四";
    const std::vector<Case> cases = {
        {fourteen, ""},
        {fourteen + "五", "练习册名不能多于14个字"},
        {std::string(28, 'a'), ""},
        {std::string(29, 'a'), "练习册名不能多于14个字"},
        {"Unit 2 ", "练习册名不支持空格"},
        // The placeholder is still there: the teacher typed nothing.
        {PracticeBookViewController::kTitlePlaceholder, "练习册名不支持空格"},
        {"", "练习册名不能为空"},
        {"书\xF0\x9F\x98\x80", "练习册名不支持此类表情的使用"},
    };
    // Position 4 is the fifth cover, so every accepted title below must come with custom_5.jpg.
    vc->carousel()->setCurrentItemIndex(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Emptied for each case, so the result counted below belongs to this title.
        heard_.ok.clear();
        setTitle(*vc, c.title);
        vc->nextStep();
        driver_.runFor(0.3);
        if (c.refusal.empty()) {
            ASSERT_EQ(heard_.ok.size(), 1u);
            EXPECT_EQ(heard_.ok[0]["cover_title"].stringValue(), c.title);
            EXPECT_EQ(heard_.ok[0]["cover_index"].stringValue(), "cover/custom_5.jpg");
            // The button stays off while the caller is busy with the book request, which keeps a
            // second press from asking for another book.
            EXPECT_FALSE(vc->rightButton()->isEnabled());
            EXPECT_EQ(alertMessage(), "");
            // The book request failed: step one stays, "确定" is usable again.
            manager_.addNewBookFailed();
            EXPECT_TRUE(vc->rightButton()->isEnabled());
            EXPECT_FALSE(vc->isNextStep());
        } else {
            // A refused title must not reach the caller, and the button stays usable so that the
            // teacher can correct the name.
            EXPECT_TRUE(heard_.ok.empty());
            EXPECT_EQ(alertMessage(), "提示|" + c.refusal);
            EXPECT_TRUE(vc->rightButton()->isEnabled());
            // alertMessage() reads the front alert, so one left open would be taken for the next
            // case's result.
            closeAlert();
        }
    }
}

TEST_F(PracticeBookTest, ReturnKeyInTheTitleConfirmsInsteadOfBreakingTheLine) {
    auto vc = showStepOne();
    ASSERT_TRUE(vc);
    // Starts editing the way a tap on the title would, which setTitle() does not do.
    ASSERT_TRUE(ui::testing::KeyboardDriver::focus(vc->titleTextView()));
    // Editing clears the placeholder.
    EXPECT_EQ(vc->titleTextView()->text(), "");
    ASSERT_TRUE(ui::testing::KeyboardDriver::typeText("My Book"));
    // The result of typing is not asserted here, because the screen takes the return key as a
    // confirmation and the line break must not enter the text.
    ui::testing::KeyboardDriver::typeText("\n");
    driver_.runFor(0.3);
    ASSERT_EQ(heard_.ok.size(), 1u);
    EXPECT_EQ(heard_.ok[0]["cover_title"].stringValue(), "My Book");
    // The ring was not turned, so the cover is the one at position 0.
    EXPECT_EQ(heard_.ok[0]["cover_index"].stringValue(), "cover/custom_1.jpg");
    EXPECT_EQ(vc->titleTextView()->text(), "My Book");
}

TEST_F(PracticeBookTest, OnATabletTheCoversGoFullScreenWhileTheTeacherPutsTheKeyboardAway) {
    auto vc = showStepOne();
    ASSERT_TRUE(vc);
    // Step one opens with the title being edited, so the keyboard is up and the small layout is
    // the starting point.
    ASSERT_TRUE(vc->titleTextView()->isEditing());
    const gfx::Rect normal = vc->carousel()->frame();
    EXPECT_EQ(normal, gfx::Rect(0, 40, 1024, 368));
    const double smallWidth = vc->carousel()->itemWidth();
    ASSERT_TRUE(ui::testing::KeyboardDriver::dismiss());
    driver_.runFor(0.5);
    // The flag tells the teacher's own dismissal from the screen hiding the keyboard itself; the
    // larger layout belongs to the first alone.
    EXPECT_TRUE(vc->keyboardRealHide());
    EXPECT_FALSE(vc->showSmall());
    EXPECT_DOUBLE_EQ(vc->imageSpace(), 1.1);
    EXPECT_EQ(vc->carousel()->frame(), gfx::Rect(0, 0, 1024, 768));
    // The covers grow along with the frame, to one and a half times their width beside the
    // keyboard.
    EXPECT_DOUBLE_EQ(vc->carousel()->itemWidth(), smallWidth * 1.5);
    // Turning the ring now leaves the keyboard down.
    vc->carousel()->scrollToItemAtIndex_animated(3, true);
    EXPECT_FALSE(vc->titleTextView()->isEditing());
    EXPECT_FALSE(vc->titleTextView()->isHidden());
    ASSERT_TRUE(ui::testing::KeyboardDriver::focus(vc->titleTextView()));
    driver_.runFor(0.5);
    EXPECT_TRUE(vc->showSmall());
    // Editing again brings back the exact earlier frame, and the cover turned to at full size
    // stays chosen.
    EXPECT_EQ(vc->carousel()->frame(), normal);
    EXPECT_EQ(vc->carousel()->currentItemIndex(), 3u);
    // Going on to the next step puts the keyboard away without the full-screen covers.
    setTitle(*vc, "Book");
    vc->nextStep();
    driver_.runFor(0.5);
    // The small layout surviving nextStep() shows that this hiding of the keyboard was not taken
    // for the teacher's.
    EXPECT_TRUE(vc->showSmall());
    ASSERT_EQ(heard_.ok.size(), 1u);
    EXPECT_EQ(heard_.ok[0]["cover_index"].stringValue(), "cover/custom_4.jpg");
}

TEST_F(PracticeBookTest, CancelAndBackCloseTheScreenAndTellTheCaller) {
    auto vc = showStepOne();
    ASSERT_TRUE(vc && vc->presentingViewController());
    ASSERT_TRUE(driver_.tapText("取消"));
    driver_.runFor(0.5);
    EXPECT_EQ(heard_.cancels, 1);
    EXPECT_FALSE(vc->presentingViewController());

    // Opens the screen directly on its second step for an existing book, with cover and title
    // given by the caller. The empty braces leave out the finish callback.
    manager_.addNewCatagoryWithId_cover_title_cancelCall_andOk_onViewController(
        "pb1", "cover/custom_3.jpg", "我的练习册", [this] { ++heard_.backs; }, {}, root_);
    driver_.runFor(1);
    auto second = manager_.bookViewController();
    ASSERT_TRUE(second && second->isNextStep());
    // The second step shows the one chosen cover, so the ring has to be out of the view tree.
    EXPECT_FALSE(second->carousel()->superview());
    ASSERT_TRUE(driver_.tapText("取消"));
    driver_.runFor(0.5);
    // The same button text now leads to the second step's callback; the count from step one stays
    // at 1.
    EXPECT_EQ(heard_.backs, 1);
    EXPECT_EQ(heard_.cancels, 1);
}

TEST_F(PracticeBookTest, PracticeRequestsRefreshOnSuccessAndReportFailures) {
    std::vector<Value> replies;
    auto helper = makeHelper(&replies);

    // Made, renamed, deleted: each answer is the book's lesson information.
    helper->createCatagoryWithBookId_name_summary_showLoadingOnView("pb1", "练习二", std::nullopt,
                                                                    root_->view());
    // The refresh callback adds to replies once for each successful answer, so its size marks the
    // step that has been reached.
    ASSERT_TRUE(runUntil([&] { return replies.size() == 1; }));
    EXPECT_EQ(practiceNames(replies[0]), (std::vector<std::string>{"练习一", "练习二"}));
    // A summary of std::nullopt must be left out of the request altogether, not sent as an empty
    // value.
    EXPECT_FALSE(server_.requestsTo("/pebase/book/pb1/list").back().hasQuery("summary"));
    // The new practice comes after the one pb1 already had, so its id is at index 1. The rename
    // and the deletion below both use it.
    const std::string made = replies[0]["list"][1]["id"].stringValue();
    helper->renameCategoryByBookId_categoryId_name("pb1", made, "练习 B");
    ASSERT_TRUE(runUntil([&] { return replies.size() == 2; }));
    EXPECT_EQ(practiceNames(replies[1]), (std::vector<std::string>{"练习一", "练习 B"}));
    helper->deleteOneCatagoryWithBookId_categoryId("pb1", made);
    // Set as soon as the deletion is asked for and emptied once the answer is in, which the check
    // after the wait confirms.
    EXPECT_EQ(helper->deletingCategoryId(), made);
    ASSERT_TRUE(runUntil([&] { return replies.size() == 3; }));
    EXPECT_EQ(practiceNames(replies[2]), (std::vector<std::string>{"练习一"}));
    EXPECT_EQ(helper->deletingCategoryId(), "");

    struct Case {
        const char* what;
        std::function<void()> request;
        std::string alert;    // "title|message" of the alert, or empty
        std::string passing;  // the passing message, or empty
    };
    const std::vector<Case> cases = {
        // Somebody else's book: the service's own reason.
        {"refused with a reason",
         [&] {
             helper->createCatagoryWithBookId_name_summary_showLoadingOnView("pb2", "练习", {},
                                                                             root_->view());
         },
         "提示|只能修改自己的练习册", ""},
        {"refused without a reason",
         [&] {
             // A refusal whose body has no "msg". The helper has no reason to show and is expected
             // to stay quiet, with neither an alert nor a passing message.
             devserver::RouteOverride refusal;
             refusal.status = 403;
             refusal.jsonBody = R"({"code":"error"})";
             server_.setOverride("/pebase/book/pb1/list", refusal.only(1), "POST");
             helper->createCatagoryWithBookId_name_summary_showLoadingOnView("pb1", "练习", {},
                                                                             root_->view());
         },
         "", ""},
        {"create, server failure",
         [&] {
             // Limited to one answer and to POST, so that other requests to the same route still
             // reach the real handler.
             server_.setOverride("/pebase/book/pb1/list",
                                 devserver::RouteOverride::answering(500).only(1), "POST");
             helper->createCatagoryWithBookId_name_summary_showLoadingOnView("pb1", "练习", {},
                                                                             root_->view());
         },
         "", "创建练习失败"},
        {"delete, server failure",
         [&] {
             server_.setOverride("/pebase/book/pb1/list",
                                 devserver::RouteOverride::answering(500).only(1), "DELETE");
             helper->deleteOneCatagoryWithBookId_categoryId("pb1", "pl1");
         },
         "", "删除练习失败"},
        {"rename, no such practice",
         [&] { helper->renameCategoryByBookId_categoryId_name("pb1", "missing", "练习"); }, "",
         "修改练习名失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the previous case set up, so an override that was not used up cannot answer
        // this request.
        server_.resetOverrides();
        const std::size_t before = server_.requests().size();
        c.request();
        // Waits for a new request and then for the communicator to be idle; idleness alone would
        // already hold before the request had started.
        ASSERT_TRUE(runUntil([&] {
            return server_.requests().size() > before && !helper->serverCommunicator()->isRunning();
        }));
        driver_.runFor(0.2);
        // The three entries come from the successful calls above. A failed request must not hand
        // the owner new lesson information.
        EXPECT_EQ(replies.size(), 3u) << "nothing refreshed";
        EXPECT_EQ(alertMessage(), c.alert);
        if (c.passing.empty()) {
            EXPECT_FALSE(driver_.hasText("练习失败")) << "no passing message";
        } else {
            EXPECT_TRUE(driver_.findViewByText(c.passing));
        }
        // Holds after a failed deletion too; otherwise the practice would go on being treated as
        // the one being deleted.
        EXPECT_EQ(helper->deletingCategoryId(), "");
        closeAlert();
        driver_.runFor(3);  // the passing message goes
    }
    // Nothing of the failures reached the book.
    server_.resetOverrides();
    // Asks the service again instead of trusting what the helper holds, so a change made on the
    // server despite a failure answer would show up.
    const Value books = send([](auto& c) { c.getCustomizedBooks(std::string("301")); });
    for (const auto& book : books.items()) {
        if (book["id"].stringValue() == "pb1") {
            EXPECT_EQ(practiceNames(book), (std::vector<std::string>{"练习一"}));
        }
    }
}

TEST_F(PracticeBookTest, BookRoutesTagTheListAndJudgeOwnersWithoutCase) {
    int status = 0;
    std::string etag;
    const Value shelf =
        send([](auto& c) { c.getCustomizedBooks(std::string("301")); }, &status, &etag);
    ASSERT_EQ(status, 200);
    std::vector<std::string> ids;
    for (const auto& book : shelf.items()) {
        // Book ids arrive as strings or as numbers, so both are turned into text before the
        // comparison.
        ids.push_back(book["id"].isString() ? book["id"].stringValue()
                                            : std::to_string(book["id"].longLongValue()));
    }
    // The practice book 9 shares its id with a book of the same shelf.
    EXPECT_EQ(ids, (std::vector<std::string>{"pb1", "9", "pb2"}));
    ASSERT_FALSE(etag.empty());
    // The same shelf asked for with the tag it was just given, before anything has changed.
    send([&](auto& c) { c.getCustomizedBooks_etag(std::string("301"), etag); }, &status);
    EXPECT_EQ(status, 304);

    struct Case {
        const char* what;
        std::function<void(TeacherServerCommunicator&)> request;
        int status;
    };
    const std::vector<Case> cases = {
        // "Teacher" owns pb1: the signed-in "teacher" in another case.
        {"own book, owner in another case",
         [](auto& c) { c.createOneCatagoryWithBookId_name_summary("pb1", "练习", std::nullopt); },
         200},
        {"a numeric id", [](auto& c) { c.renameBookByBookId_name("9", "Reading C"); }, 200},
        {"somebody else's book", [](auto& c) { c.renameBookByBookId_name("pb2", "Mine"); }, 403},
        {"somebody else's book, delete", [](auto& c) { c.deleteBookWithBookId("pb2"); }, 403},
    };
    // Two of the four requests change the shelf: a new practice in pb1 and a new name for book 9.
    // That is what makes the tag outdated for the last request; the refused ones must change
    // nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Value reply = send(c.request, &status);
        EXPECT_EQ(status, c.status);
        if (c.status == 403) {
            EXPECT_EQ(reply["msg"].stringValue(), "只能修改自己的练习册");
        }
    }
    // The list changed, so the old tag no longer matches.
    send([&](auto& c) { c.getCustomizedBooks_etag(std::string("301"), etag); }, &status);
    EXPECT_EQ(status, 200);
}

// The bookshelf's part of making a book: the book request with the step-one result, then the
// screen's second step; the self-choice panel's part: the first practice.
class PracticeBookMakingTest : public PracticeBookTest,
                               public ::testing::WithParamInterface<const char*> {};

// Runs once for each device. Book and practice are made through the screen and its callbacks as
// the bookshelf would do it, then the practice is renamed and deleted through the helper and the
// book is deleted with a request of its own.
TEST_P(PracticeBookMakingTest, BookMadeWithAFirstPracticeThenRenamedAndDeleted) {
    const std::string profile = GetParam();
    // SetUp has already made a window and a root under the earlier profile, so both are made again
    // once the device is chosen.
    ASSERT_TRUE(ui::DeviceProfile::select(profile));
    window_ = ui::Window::create();
    window_->makeKeyAndVisible();
    root_ = ui::ViewController::create();
    window_->setRootViewController(root_);
    downloadCovers();
    // Keeps the two devices from writing their screenshots to the same files.
    const std::string suffix = profile == "tablet" ? "" : "-phone";

    std::vector<Value> replies;
    auto helper = makeHelper(&replies);
    std::string bookId;
    std::shared_ptr<ui::View> overlayView;
    // As the bookshelf does: the book request runs while the screen waits, and its answer moves
    // the screen on.
    auto maker = std::make_shared<Waiter>();
    // Client and waiter stay in scope for the whole test, because the answer arrives during a
    // later wait, after the callback that sent the request has returned.
    auto makerClient = std::make_shared<TeacherServerCommunicator>();
    // Any status but 200 sends the screen back to a usable step one. On success the new book's id
    // is read from the answer and passed on, since the second step hands it back with the
    // practice.
    maker->onDone = [&](int status, const Value& book) {
        if (status != 200) return manager_.addNewBookFailed();
        manager_.addNewBookSuccessed();
        bookId = book["id"].stringValue();
        manager_.showAddNewCatagoryAfterCreateBookWithId_cancelCall_andOk(
            bookId, [] {},
            [&](const Value& practice, const std::shared_ptr<ui::View>& view) {
                heard_.finish.push_back(practice.copy());
                // Kept to check later that the screen handed over its own view.
                overlayView = view;
                helper->createCatagoryWithBookId_name_summary_showLoadingOnView(
                    practice["bookId"].stringValue(), practice["practice_title"].stringValue(),
                    std::nullopt, view);
            });
    };
    manager_.showSelectBookCoverOn_withCancelCall_andOk(
        root_, [] {},
        [&](const Value& info, const std::shared_ptr<ui::View>& view) {
            // The view passed by the screen is where the loading sign goes, so it has to be given
            // before the request is sent.
            makerClient->prepare_loadingInView(
                std::static_pointer_cast<ServerCommunicatorDelegate>(maker), view);
            makerClient->createOneBookWithName_catalogs_cover_summary(
                info["cover_title"].stringValue(), std::vector<std::string>{"!!!练习册"},
                info["cover_index"].stringValue(), std::nullopt);
        });
    driver_.runFor(1.5);
    auto vc = manager_.bookViewController();
    ASSERT_TRUE(vc);
    // The third cover, turned to by dragging the ring two covers to the left.
    vc->carousel()->beginDrag();
    // Two covers lie apart by the item width times the spacing. Twice that distance, negative for
    // a drag to the left, moves the ring from position 0 to 2.
    vc->carousel()->dragBy(-2 * vc->carousel()->itemWidth() * vc->carousel()->spacing());
    vc->carousel()->endDrag();
    driver_.runFor(0.5);
    ASSERT_EQ(vc->carousel()->currentItemIndex(), 2u);
    // The keyboard driver types into whatever is being edited, so the title must still have the
    // focus after the drag.
    ASSERT_TRUE(vc->titleTextView()->isEditing());
    ASSERT_TRUE(ui::testing::KeyboardDriver::typeText("Unit 10 练习"));
    driver_.runFor(0.5);
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("practice-book" + suffix + ".png")));

    ASSERT_TRUE(driver_.tapText("确定"));
    vc->nextStep();  // the return key while the book request runs
    // The second step is reached from inside maker->onDone, so this wait covers the whole way from
    // the request to the changed screen.
    ASSERT_TRUE(runUntil([&] { return vc->isNextStep(); }));
    EXPECT_EQ(server_.requestsTo("/pebase/book").size(), 1u) << "one book made";
    ASSERT_FALSE(bookId.empty());
    driver_.runFor(2);  // the name field fades in
    // The button that confirmed step one is used again: its text changes from "确定" to "创建", and it
    // has to be switched back on after the book request.
    EXPECT_EQ(vc->rightButton()->titleForState(ui::ControlState::Normal), "创建");
    EXPECT_TRUE(vc->rightButton()->isEnabled());
    EXPECT_EQ(vc->coverTitleView()->text(), "Unit 10 练习");
    ASSERT_TRUE(vc->lessonTextField()->isEditing());
    ASSERT_TRUE(ui::testing::KeyboardDriver::typeText("第一课"));
    driver_.runFor(0.5);
    EXPECT_TRUE(
        driver_.screenshot(ui::testing::screenshotPath("practice-book-name" + suffix + ".png")));

    ASSERT_TRUE(driver_.tapText("创建"));
    // A second press while the screen goes makes no second practice.
    vc->finishCreate();
    ASSERT_TRUE(runUntil([&] { return replies.size() == 1; }));
    // The tap and the direct finishCreate() call together must give a single result.
    ASSERT_EQ(heard_.finish.size(), 1u);
    EXPECT_EQ(heard_.finish[0]["practice_title"].stringValue(), "第一课");
    EXPECT_EQ(heard_.finish[0]["bookId"].stringValue(), bookId);
    EXPECT_EQ(overlayView, vc->view());
    driver_.runFor(1);
    EXPECT_FALSE(vc->presentingViewController());
    EXPECT_EQ(practiceNames(replies[0]), (std::vector<std::string>{"第一课"}));

    // The book is on the shelf of any catalogue with its cover, owner and practice.
    Value books = send([](auto& c) { c.getCustomizedBooks(std::string("101")); });
    Value made;
    for (const auto& book : books.items()) {
        if (book["id"].stringValue() == bookId) made = book;
    }
    // Stays something other than a dictionary when no book has the new id, so a missing book is
    // reported here before its fields are read.
    ASSERT_TRUE(made.isDictionary());
    EXPECT_EQ(made["name"].stringValue(), "Unit 10 练习");
    // Type and owner were not among the values sent with the request, so the service has to fill
    // them in; the owner is the signed-in teacher.
    EXPECT_EQ(made["type"].stringValue(), "CUSTOM");
    EXPECT_EQ(made["cover_v2"].stringValue(), "cover/custom_3.jpg");
    EXPECT_EQ(made["owner"].stringValue(), "teacher");

    // The service gives out the practice's id, so it is taken from the first answer for the rename
    // and the deletion.
    const std::string practiceId = replies[0]["list"][0]["id"].stringValue();
    helper->renameCategoryByBookId_categoryId_name(bookId, practiceId, "第二课");
    ASSERT_TRUE(runUntil([&] { return replies.size() == 2; }));
    EXPECT_EQ(practiceNames(replies[1]), (std::vector<std::string>{"第二课"}));
    helper->deleteOneCatagoryWithBookId_categoryId(bookId, practiceId);
    ASSERT_TRUE(runUntil([&] { return replies.size() == 3; }));
    // Deleting the last practice leaves the book in place with an empty list, which is why the
    // book needs a deletion of its own.
    EXPECT_TRUE(practiceNames(replies[2]).empty());
    int status = 0;
    send([&](auto& c) { c.deleteBookWithBookId(bookId); }, &status);
    EXPECT_EQ(status, 200);
    books = send([](auto& c) { c.getCustomizedBooks(std::string("101")); });
    // A status of 200 alone does not show that the book is gone, so the shelf is read again and
    // searched for its id.
    for (const auto& book : books.items()) EXPECT_NE(book["id"].stringValue(), bookId);
}

INSTANTIATE_TEST_SUITE_P(Devices, PracticeBookMakingTest, ::testing::Values("tablet", "phone-4.7"),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "phone-4.7" cannot be used as it stands.
                             return std::string(info.param) == "tablet" ? "Tablet" : "Phone";
                         });

}  // namespace practice_book_test
