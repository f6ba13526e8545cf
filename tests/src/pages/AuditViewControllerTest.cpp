// The review popover: the summary a page shows as its sign, which status changes each reviewer
// role may make, the fetch from the local service's review table, and the table of rows driven by
// touches (single rows, the batch row, refusals), with a picture of the popover on a tablet.

#include "src/pages/AuditViewController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "NetTestWorld.h"
#include "base/Json.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/tools/StringTools.h"
#include "src/pages/AuditInfo.h"
#include "src/pages/AuditItemCell.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/Label.h"
#include "ui/PopoverController.h"
#include "ui/SegmentedControl.h"
#include "ui/TableView.h"

using base::Value;

namespace audittest {

// Reviewer user names of the roles (the deployment settings name them).
constexpr const char* kLeader = "lead";
constexpr const char* kChief = "chief";
constexpr const char* kSubLeader = "sub";
constexpr const char* kEditor = "li";

// Makes an item with nothing but a status and, if given, a reviewer. A null reviewer leaves
// auditOperator as a new AuditInfo has it, which stands for an item that nobody has reviewed yet.
std::shared_ptr<AuditInfo> item(int status, const char* reviewer = nullptr) {
    auto info = std::make_shared<AuditInfo>();
    info->status = status;
    if (reviewer) info->auditOperator = reviewer;
    return info;
}

// Drives the popover against the local test service. The fixture holds the host screen and the
// popover, so both outlive the helper that presents them and TearDown can close whatever a test
// left open.
class AuditViewControllerTest : public nettest::NetUIWorld {
  protected:
    // Tells the app which user names hold the special roles. "li" is in none of the three entries,
    // so signing in as kEditor gives an ordinary reviewer.
    Value extraSettings() override {
        return Value::dictionary({{"roles", Value::dictionary({{"chiefEditor", kChief},
                                                               {"auditLeader", kLeader},
                                                               {"auditSubLeader", kSubLeader}})}});
    }
    // The base class has to go first, since server_ and window_ are used right after it. The
    // layout comes last, because present() places its anchor from the height of the host view.
    void SetUp() override {
        NetUIWorld::SetUp();
        // The service knows the same leaders: they confirm what other reviewers decided.
        server_.setReviewLeaders({kLeader, kChief});
        ASSERT_TRUE(ui::DeviceProfile::select("tablet"));
        host_ = ui::ViewController::create();
        window_->setRootViewController(host_);
        driver_.layout();
    }
    // The popover goes before the view it was presented from, and both go before the base class
    // clears its world. The null check serves the tests that never present a popover.
    void TearDown() override {
        if (popover_) popover_->dismissPopoverAnimated(false);
        popover_.reset();
        host_.reset();
        NetUIWorld::TearDown();
    }
    // The reviewer signs in: his decisions go with his login.
    void loginAs(const std::string& user) {
        // The name and the token must belong to the same user: the app picks the role by the name,
        // and the posts carry it. An empty token means that the service does not know the user
        // yet, so an account is added and its token used instead.
        CommonGlobal::sharedInstance().setCurrentUsername(user);
        std::string token = server_.issueToken(user);
        if (token.empty()) token = server_.addAccount(user);
        CommonInfoPersistenceManager::saveTokenId(token);
    }

    // The called flag is needed because zeros are also a genuine answer: page 123 has no items and
    // reports state 0 and count 0.
    struct Fetched {
        bool called = false;
        int state = 0, count = 0;
        bool hasUntreated = false;
    };
    // A fetch with a summary callback, as a page asks for its sign.
    Fetched fetchSummary(const std::shared_ptr<AuditViewController>& audit) {
        // The callback stays in the controller after this method returns, so it shares ownership
        // of the result. Capturing a local variable by reference would leave it dangling if the
        // controller reported again later.
        auto result = std::make_shared<Fetched>();
        audit->setDidAuditInfoGotten([result](int state, int count, bool untreated) {
            *result = {true, state, count, untreated};
        });
        audit->getInfoFromServer(host_->view());
        // First waits for the request to end, then gives the loop another 0.1 s, so that a
        // callback delivered just after the request still reaches the result before it is copied.
        runUntil([&] { return !audit->serverCommunicator()->isRunning(); });
        driver_.runFor(0.1);
        return *result;
    }
    // Presents the popover the way the course screen does and waits for its table.
    std::shared_ptr<AuditViewController> present(const std::string& auditId,
                                                 bool signFirst = true) {
        // With signFirst the items are known before the popover is made, so its height follows the
        // rows. Without it the popover has to fetch them itself and starts at its default height.
        // A caller that presents a second popover dismisses the first one beforehand, since
        // popover_ holds just one.
        auto audit = AuditViewController::create(auditId);
        if (signFirst) fetchSummary(audit);
        popover_ = ui::PopoverController::create(audit);
        popover_->presentPopoverFromRect_inView_permittedArrowDirections_animated(
            gfx::Rect{10, host_->view()->bounds().height() / 2, 1, 1}, host_->view(),
            ui::PopoverArrow::Any, false);
        // This has to be EXPECT, because a gtest ASSERT cannot be used in a function that returns
        // a value. The table appears only after the fetch, and the layout below gives the rows
        // their frames before a test taps them.
        EXPECT_TRUE(runUntil([&] { return audit->auditTable() != nullptr; }));
        driver_.runFor(0.5);
        driver_.layout();
        return audit;
    }
    // Gives null when the table has no cell at the index or the cell is of another class, so a
    // caller that is not sure of the row must check the result.
    std::shared_ptr<AuditItemCell> row(const AuditViewController& audit, std::size_t index) {
        return std::dynamic_pointer_cast<AuditItemCell>(
            audit.auditTable()->cellForRowAtIndexPath(ui::IndexPath(0, index)));
    }
    // Taps the middle of a segment as a finger would, so the control's own touch handling is
    // tested too. The segment must be a real index: -1 would become a huge size_t. A failed ASSERT
    // here leaves this helper, not the calling test.
    void tapSegment(const ui::SegmentedControl& control, int segment) {
        const gfx::Point p = control.convertPoint_toView(
            control.rectForSegmentAtIndex(static_cast<std::size_t>(segment)).center(), nullptr);
        ASSERT_TRUE(driver_.tapAt(p));
    }
    // Waits until no row nor the popover has a request running.
    void settle(const AuditViewController& audit) {
        // The cells are looked up again on each poll, as the table may replace them meanwhile. A
        // row without a communicator counts as idle. The outcome of the wait is not checked here,
        // so a timeout shows up in the expectations that follow.
        runUntil([&] {
            for (std::size_t i = 0; i < audit.auditItemArray().size(); ++i) {
                auto cell = row(audit, i);
                if (cell && cell->serverCommunicator() && cell->serverCommunicator()->isRunning())
                    return false;
            }
            return true;
        });
        driver_.runFor(0.1);
    }
    // Reads what the rows show, not what the items store. Segment 0 is a problem, 1 preliminary, 2
    // the sub-leader's preliminary, 3 confirmed, and -1 none. Statuses 1, 2, 1, 2 therefore read
    // as 1, 3, 1, 3. The batch row lies past the last item and is left out. Every item needs a
    // loaded cell.
    std::vector<int> segments(const AuditViewController& audit) {
        std::vector<int> shown;
        for (std::size_t i = 0; i < audit.auditItemArray().size(); ++i)
            shown.push_back(row(audit, i)->statusControl()->selectedSegmentIndex());
        return shown;
    }
    // Lists the status changes in the order they reached the service, each as id:status:username,
    // for example "900501:2:lead". Requests count from the last clearRequests(), and the GET
    // fetches are skipped.
    std::vector<std::string> auditPosts() {
        std::vector<std::string> posts;
        for (const auto& r : server_.requests()) {
            if (r.method == "POST" && r.path == "/manager/audit")
                posts.push_back(r.formValue("id") + ":" + r.formValue("status") + ":" +
                                r.formValue("username"));
        }
        return posts;
    }

    std::shared_ptr<ui::ViewController> host_;
    std::shared_ptr<ui::PopoverController> popover_;
    ui::testing::UIDriver driver_;
};

// The state is the sum of the statuses, so three confirmed items give 3 x 2 = 6. A problem turns
// it into -1 whatever stands beside it. A sub-leader's review moves it to the thousands: 1001 when
// all items are his, 1002 when the others are confirmed by leaders, and 1000 when an unreviewed or
// ordinary preliminary item remains.
TEST_F(AuditViewControllerTest, SummaryOfThePageItems) {
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<AuditInfo>> items;
        int state;
        bool hasUntreated;
    };
    // The first two rows both give state 0 and differ only in hasUntreated, so a page needs both
    // values to tell "nothing to review" from "nothing reviewed yet".
    const std::vector<Case> cases = {
        {"no items", {}, 0, false},
        {"all unreviewed", {item(0), item(0), item(0)}, 0, true},
        {"all preliminary (count)",
         {item(1, kEditor), item(1, kEditor), item(1, kEditor)},
         3,
         false},
        {"all confirmed (twice the count)",
         {item(2, kLeader), item(2, kLeader), item(2, kLeader)},
         6,
         false},
        {"a problem wins", {item(2, kLeader), item(-1, kEditor), item(1, kEditor)}, -1, false},
        {"a problem first stays negative",
         {item(-1, kEditor), item(2, kLeader), item(2, kLeader)},
         -1,
         false},
        {"unreviewed beside a problem", {item(-1, kEditor), item(0)}, -1, true},
        {"sub-leader only", {item(1, kSubLeader), item(1, kSubLeader)}, 1001, false},
        {"sub-leader and a leader", {item(2, kLeader), item(1, kSubLeader)}, 1002, false},
        {"sub-leader and the chief editor", {item(2, kChief), item(1, kSubLeader)}, 1002, false},
        {"sub-leader and an unreviewed item",
         {item(2, kLeader), item(1, kSubLeader), item(0)},
         1000,
         true},
        {"sub-leader and an editor", {item(1, kSubLeader), item(1, kEditor)}, 1000, false},
        {"sub-leader beside a problem", {item(1, kSubLeader), item(-1, kEditor)}, -1, false},
        {"sub-leader marked a problem", {item(-1, kSubLeader), item(2, kLeader)}, -1, false},
    };
    // summarize() is static and works on the items alone, so the cases need neither a fetch nor a
    // login.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto summary = AuditViewController::summarize(c.items);
        EXPECT_EQ(summary.state, c.state);
        EXPECT_EQ(summary.count, static_cast<int>(c.items.size()));
        EXPECT_EQ(summary.hasUntreated, c.hasUntreated);
    }
}

TEST_F(AuditViewControllerTest, StatusChangesEachRoleMayMake) {
    using D = AuditItemCell::Decision;
    // Editor is the role with neither flag set: decide() and isBatchAllowed() take two booleans,
    // and both are false for him.
    enum Role { Leader, SubLeader, Editor };
    struct Case {
        Role role;
        // The stored status and the segment use different scales. Status -1 is segment 0, status 1
        // is segment 1 or 2 depending on the reviewer, and status 2 is segment 3. The row {Leader,
        // 1, 3} thus means preliminary to confirmed.
        int stored;
        int segment;
        D decision;
    };
    const std::vector<Case> cases = {
        // Which segments a role may choose at all.
        {Leader, 0, 2, D::RoleRefused},
        {SubLeader, 0, 1, D::RoleRefused},
        {SubLeader, 1, 3, D::RoleRefused},
        {Editor, 1, 2, D::RoleRefused},
        {Editor, 1, 3, D::RoleRefused},
        {Editor, 0, -1, D::RoleRefused},
        // From unreviewed: a problem or preliminary, never straight to confirmed.
        {Leader, 0, 0, D::Send},
        {Leader, 0, 1, D::Send},
        {Leader, 0, 3, D::OrderRefused},
        {SubLeader, 0, 2, D::Send},
        {Editor, 0, 1, D::Send},
        // From preliminary: a leader confirms; the others review it again.
        {Leader, 1, 3, D::Send},
        {Leader, 1, 1, D::OrderRefused},
        {SubLeader, 1, 2, D::Send},
        {Editor, 1, 1, D::Send},
        {Editor, 1, 0, D::Send},
        // From a problem: only back to preliminary.
        {Leader, -1, 3, D::OrderRefused},
        {Leader, -1, 1, D::Send},
        {SubLeader, -1, 2, D::Send},
        {Editor, -1, 0, D::OrderRefused},
        // From confirmed: only to a problem.
        {Leader, 2, 0, D::Send},
        {Leader, 2, 1, D::OrderRefused},
        {Editor, 2, 1, D::OrderRefused},
        // An unknown stored status accepts nothing.
        {Leader, 7, 0, D::OrderRefused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "role " << c.role << " from " << c.stored << " segment " << c.segment);
        EXPECT_EQ(AuditItemCell::decide(c.role == Leader, c.role == SubLeader, c.stored, c.segment),
                  c.decision);
    }
    // The batch row has three segments of its own, and its numbers are not those of the item rows:
    // batch segment 2 confirms, while segment 2 of an item row is the sub-leader's preliminary
    // review.
    struct BatchCase {
        Role role;
        std::vector<int> allowed;
    };
    for (const auto& c :
         std::vector<BatchCase>{{Leader, {0, 2}}, {SubLeader, {1}}, {Editor, {0}}}) {
        std::vector<int> allowed;
        // Tries each batch segment and compares the whole list, so a segment wrongly allowed fails
        // the test just as a missing one does.
        for (int i = 0; i < 3; ++i) {
            if (AuditViewController::isBatchAllowed(c.role == Leader, c.role == SubLeader, i))
                allowed.push_back(i);
        }
        EXPECT_EQ(allowed, c.allowed) << "role " << c.role;
    }
}

TEST_F(AuditViewControllerTest, ItemsFromTheServiceBecomeTheSummaryOfTheSign) {
    struct Case {
        const char* auditId;
        int state, count;
        bool hasUntreated;
    };
    // Pages 9003 and 9005 both give state 6, once from 2+2+2 and once from 1+2+1+2. Only the count
    // beside it, 3 or 4, shows that the second page is not fully confirmed.
    const std::vector<Case> cases = {
        {"9001", 0, 3, true},  {"9002", 3, 3, false}, {"9003", 6, 3, false},
        {"9004", -1, 4, true}, {"9005", 6, 4, false}, {"123", 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.auditId);
        // A new controller for each page, so no items can be carried over from the case before.
        auto audit = AuditViewController::create(c.auditId);
        const Fetched got = fetchSummary(audit);
        EXPECT_TRUE(got.called);
        EXPECT_EQ(got.state, c.state);
        EXPECT_EQ(got.count, c.count);
        EXPECT_EQ(got.hasUntreated, c.hasUntreated);
        EXPECT_EQ(audit->auditItemArray().size(), static_cast<std::size_t>(c.count));
        EXPECT_EQ(audit->auditTable(), nullptr) << "a sign fetch builds no table";
    }
    const auto& requests = server_.requests();
    // back() on an empty list is undefined, hence the ASSERT. The last case in the table was page
    // 123, so its request is the newest one.
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().path, "/manager/audit/123");
    EXPECT_FALSE(requests.back().hasQuery("access_token")) << "the inner server takes no token";

    // The items as they came: wire milliseconds become whole seconds.
    auto audit = AuditViewController::create("9005");
    fetchSummary(audit);
    ASSERT_EQ(audit->auditItemArray().size(), 4u);
    const AuditInfo& first = *audit->auditItemArray()[0];
    EXPECT_EQ(first.auditId, 9005);
    // The two ids differ: auditId names the page, while auditNumberId names the single row and is
    // the one sent when its status changes.
    EXPECT_EQ(first.auditNumberId, 900501);
    EXPECT_EQ(first.key, "文字内容");
    EXPECT_EQ(first.status, 1);
    EXPECT_EQ(first.auditOperator, std::optional<std::string>(kEditor));
    EXPECT_EQ(first.lastModified, 1700000000);
}

TEST_F(AuditViewControllerTest, AReplyThatIsNotAnArrayOrAFailureChangesNothing) {
    auto audit = AuditViewController::create("9002");
    // A good fetch comes first, so that there are three items which a bad reply could wrongly
    // clear.
    ASSERT_TRUE(fetchSummary(audit).called);
    devserver::RouteOverride notAnArray;
    // This is valid JSON of the wrong type, so it passes the parser and reaches the check for an
    // array.
    notAnArray.jsonBody = R"({"a":1})";
    server_.setOverride("/manager/audit/*", notAnArray);
    EXPECT_FALSE(fetchSummary(audit).called);
    EXPECT_EQ(audit->auditItemArray().size(), 3u);

    server_.setOverride("/manager/audit/*", devserver::RouteOverride::answering(500));
    EXPECT_FALSE(fetchSummary(audit).called);
    EXPECT_EQ(audit->auditItemArray().size(), 3u);
    // Checked straight after the fetch, while the message is still on screen. The other tests
    // allow 2 s for a message to disappear.
    EXPECT_TRUE(driver_.hasText("获取审核信息失败。"));
}

TEST_F(AuditViewControllerTest, PopoverShowsOneRowPerItemAndTheBatchRow) {
    loginAs(kLeader);
    auto audit = present("9005");
    // The height is 44 for each of the four items plus 44 for the batch row, 220 in all.
    EXPECT_EQ(audit->preferredContentSize(), (gfx::Size{900, 44 * 5}));
    ASSERT_EQ(audit->auditTable()->numberOfRowsInSection(0), 5u);
    EXPECT_EQ(segments(*audit), (std::vector<int>{1, 3, 1, 3}));
    auto first = row(*audit, 0);
    EXPECT_EQ(first->textLabel()->text(), "文字内容");
    // The expected time goes through the same formatter as the label, so the check does not depend
    // on how or in which time zone the time is written.
    EXPECT_EQ(first->operatorInfoLabel()->text(),
              std::string(kEditor) + " " + StringTools::getDateTimeString(1700000000));
    EXPECT_EQ(first->statusControl()->frame(), (gfx::Rect{200, 0, 400, 44}));
    EXPECT_EQ(first->operatorInfoLabel()->frame().minX(), 620);
    auto batch = audit->batchControl();
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->frame(), (gfx::Rect{300, 0, 300, 44}));
    // The batch row stands for no stored status, so it starts with no segment selected.
    EXPECT_EQ(batch->selectedSegmentIndex(), ui::SegmentedControl::NoSegment);
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("audit-popover-9005.png")));

    // A popover presented before its items are known is 700 high.
    popover_->dismissPopoverAnimated(false);
    auto fresh = present("9001", false);
    // The size stays at 700 although the three rows have arrived by now, since present() waits for
    // the table before returning.
    EXPECT_EQ(fresh->preferredContentSize(), (gfx::Size{900, 700}));
    EXPECT_EQ(segments(*fresh), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(row(*fresh, 0)->operatorInfoLabel()->text(), "");
}

TEST_F(AuditViewControllerTest, ALeaderConfirmsARowAndTheServiceKeepsIt) {
    loginAs(kLeader);
    auto audit = present("9005");
    // Row 0 holds status 1, from which a leader may confirm. Segment 3 is sent as status 2, which
    // the posted text below shows.
    tapSegment(*row(*audit, 0)->statusControl(), AuditItemCell::kSegmentConfirmed);
    settle(*audit);
    EXPECT_EQ(auditPosts(), (std::vector<std::string>{"900501:2:lead"}));
    const AuditInfo& info = *audit->auditItemArray()[0];
    EXPECT_EQ(info.status, 2);
    EXPECT_EQ(info.auditOperator, std::optional<std::string>(kLeader));
    EXPECT_EQ(segments(*audit), (std::vector<int>{3, 3, 1, 3}));
    // rfind with position 0 tests for a prefix. The time after the name is that of the change
    // itself, so only the name is compared.
    EXPECT_EQ(row(*audit, 0)->operatorInfoLabel()->text().rfind("lead ", 0), 0u);

    // The next sign fetch sees the change.
    auto again = AuditViewController::create("9005");
    const Fetched got = fetchSummary(again);
    EXPECT_EQ(got.state, 7);
}

TEST_F(AuditViewControllerTest, RefusedChoicesShowWhyAndSendNothing) {
    struct Case {
        const char* user;
        const char* auditId;
        int segment;
        const char* message;
    };
    // The first two users pick a segment that is not open to their role. The leader may use both
    // of his, but the step is wrong: unreviewed straight to confirmed, then confirmed back to
    // preliminary.
    const std::vector<Case> cases = {
        {kSubLeader, "9001", AuditItemCell::kSegmentPreliminary,
         AuditItemCell::kRoleRefusedMessage},
        {kEditor, "9002", AuditItemCell::kSegmentConfirmed, AuditItemCell::kRoleRefusedMessage},
        {kLeader, "9001", AuditItemCell::kSegmentConfirmed, AuditItemCell::kOrderRefusedMessage},
        {kLeader, "9003", AuditItemCell::kSegmentPreliminary, AuditItemCell::kOrderRefusedMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.auditId);
        loginAs(c.user);
        auto audit = present(c.auditId);
        const std::vector<int> before = segments(*audit);
        // Forgets the requests made so far, so that the list checked below can hold only what this
        // tap sent.
        server_.clearRequests();
        tapSegment(*row(*audit, 0)->statusControl(), c.segment);
        // The message has to be looked for before the 2 s wait. The posts are checked after it, so
        // a request sent late would still be noticed.
        EXPECT_TRUE(driver_.hasText(c.message));
        EXPECT_EQ(segments(*audit), before) << "the stored status is shown again";
        driver_.runFor(2);  // the message goes
        EXPECT_TRUE(auditPosts().empty());
        popover_->dismissPopoverAnimated(false);
    }
}

TEST_F(AuditViewControllerTest, TheSubLeadersPreliminaryReviewHasItsOwnSegment) {
    loginAs(kSubLeader);
    auto audit = present("9001");
    // Segment 2 is posted as status 1, like an ordinary preliminary review. The reviewer's name
    // makes the difference: the same status from "li" would be shown on segment 1.
    tapSegment(*row(*audit, 1)->statusControl(), AuditItemCell::kSegmentSubLeaderPreliminary);
    settle(*audit);
    EXPECT_EQ(auditPosts(), (std::vector<std::string>{"900102:1:sub"}));
    EXPECT_EQ(segments(*audit), (std::vector<int>{-1, 2, -1}));
}

TEST_F(AuditViewControllerTest, BatchRowAppliesEachRowsChecks) {
    // 9004: preliminary, problem, unreviewed, confirmed.
    loginAs(kLeader);
    auto audit = present("9004");
    server_.clearRequests();
    tapSegment(*audit->batchControl(), 2);
    // The batch control drops its selection at once, as it shows no stored status.
    EXPECT_EQ(audit->batchControl()->selectedSegmentIndex(), ui::SegmentedControl::NoSegment);
    // Each refused row shows its own message, so two are expected. The confirmed row adds none: it
    // already has the chosen status. This is checked before settle(), while the messages are still
    // visible.
    EXPECT_EQ(driver_.findViewsByText(AuditItemCell::kOrderRefusedMessage).size(), 2u)
        << "the problem row and the unreviewed row cannot be confirmed";
    settle(*audit);
    EXPECT_EQ(auditPosts(), (std::vector<std::string>{"900401:2:lead"}))
        << "only the preliminary row is confirmed; the confirmed row sends nothing";
    EXPECT_EQ(segments(*audit), (std::vector<int>{3, 0, -1, 3}));
    driver_.runFor(2);

    // An ordinary reviewer may not use the confirm-all segments.
    loginAs(kEditor);
    // The popover opened by the leader is still on screen. Segment 2 worked for him and is now
    // refused, so the role is taken at the moment of the tap, not when the popover was presented.
    server_.clearRequests();
    for (int segment : {1, 2}) {
        tapSegment(*audit->batchControl(), segment);
        EXPECT_TRUE(driver_.hasText(AuditItemCell::kRoleRefusedMessage));
        // Lets the message go before the next segment is tapped, otherwise the first refusal could
        // pass for the second.
        driver_.runFor(2);
    }
    EXPECT_TRUE(auditPosts().empty());
    EXPECT_EQ(segments(*audit), (std::vector<int>{3, 0, -1, 3}));
}

TEST_F(AuditViewControllerTest, RowsLeftInTheReusePoolTakeNoPartInABatch) {
    loginAs(kLeader);
    auto audit = present("9002");
    // The page's items shrink to one (a later fetch): two rows go back to the reuse pool.
    audit->setAuditItemArray({audit->auditItemArray().front()});
    audit->auditTable()->reloadData();
    driver_.layout();
    server_.clearRequests();
    // All three items of this page were preliminary, so a leader could confirm each. If the two
    // pooled cells still took part, three posts would arrive instead of one.
    tapSegment(*audit->batchControl(), 2);
    settle(*audit);
    EXPECT_EQ(auditPosts(), (std::vector<std::string>{"900201:2:lead"}));
}

TEST_F(AuditViewControllerTest, AFailedChangeShowsTheStoredStatusAgain) {
    loginAs(kLeader);
    auto audit = present("9002");
    // Only POST is overridden, and only after the popover has loaded. The change itself is allowed
    // for a leader, so the request really goes out and the failure comes from the service.
    server_.setOverride("/manager/audit", devserver::RouteOverride::answering(500), "POST");
    tapSegment(*row(*audit, 2)->statusControl(), AuditItemCell::kSegmentConfirmed);
    settle(*audit);
    EXPECT_TRUE(driver_.hasText("提交审核信息失败。"));
    // The tapped row returns from segment 3 to 1, and the item keeps status 1 as well: a change is
    // stored only once the service has accepted it.
    EXPECT_EQ(segments(*audit), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(audit->auditItemArray()[2]->status, 1);
}

}  // namespace audittest
