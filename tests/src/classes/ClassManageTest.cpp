// The class-management screen on a tablet against the local service: class cards and the guide,
// the pending-relationship loader, student tiles (grid, drop targets, move and delete forms),
// invitation cards (accept, refuse with a reason) and class editing (name rules, create, rename,
// delete), with the counts and the cached lists kept in step.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../library/TestNavigator.h"
#include "../net/NetTestWorld.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "gfx/TextLayout.h"
#include "net/ImageCache.h"
#include "services/CallRecord.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/classes/ApplyMessage.h"
#include "src/classes/ApplyMessageView.h"
#include "src/classes/ApplyMessageViewController.h"
#include "src/classes/ClassAdministrationViewController.h"
#include "src/classes/InviteView.h"
#include "src/classes/ManageClassCell.h"
#include "src/classes/ManageClassOfIntroduce.h"
#include "src/classes/ManageClassViewController.h"
#include "src/classes/RelationshipInfoManager.h"
#include "src/classes/ShowStudentDetailManager.h"
#include "src/classes/Student.h"
#include "src/classes/StudentContainerView.h"
#include "src/classes/StudentView.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "testing/AlertDriver.h"
#include "testing/ListDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/Button.h"
#include "ui/ImagePickerController.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/PageControl.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"

namespace {

using devserver::RouteOverride;
using Cache = TeacherCourseInfoPersistenceManager;

// Builds a tile without the service or a screen. The student has just an id and a real name; index
// and source class are left for the test to set.
std::shared_ptr<StudentView> tileFor(std::int64_t id, const std::string& name) {
    auto student = std::make_shared<Student>();
    student->setStudentId(id);
    student->setRealName(name);
    return StudentView::initWithInfo(student);
}

// Puts the class-management screens in a window against the local service. Answers arrive in real
// time while animations run on the test clock, so the tests wait with waitFor and then let driver_
// run on until the views have settled.
class ClassManageTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        PathTools::createUserStorageInfoPath();
    }
    // Class pictures go up to the service's object storage.
    base::Value extraSettings() override {
        // The storage address is built from the running server, so an uploaded picture lands in
        // the same request log and gets an address that starts with its base URL.
        return base::Value::dictionary(
            {{"objectStorage",
              base::Value::dictionary({{"endpoint", server_.baseURL() + "/oss"}})}});
    }
    std::shared_ptr<ManageClassCell> cardAt(
        const std::shared_ptr<ManageClassViewController>& screen, std::size_t row) {
        // Gives null when the table has no such cell for the row. The column may be redrawn with
        // other cells, so ask again after a change instead of keeping the card.
        return std::dynamic_pointer_cast<ManageClassCell>(
            screen->classTableView()->cellForRowAtIndexPath(ui::IndexPath{0, row}));
    }
    std::shared_ptr<ManageClassViewController> showManageClass() {
        auto screen = ManageClassViewController::create();
        // The first class is chosen without a tap: the screen counts as ready once that class's
        // two students are there. The waits use EXPECT because ASSERT cannot be used in a function
        // that returns a value.
        window_->setRootViewController(ui::NavigationController::create(screen));
        EXPECT_TRUE(waitFor([&] { return screen->studentArray().size() == 2; }));
        driver_.runFor(0.5);
        return screen;
    }
    void choose(const std::shared_ptr<ManageClassViewController>& screen, std::size_t row) {
        // A tap while a list loads only moves the highlight.
        ASSERT_TRUE(waitFor([&] { return !screen->isLoading(); }));
        // A failed ASSERT leaves just this helper and not the test that called it, so the checks
        // after a call to choose still run.
        ASSERT_TRUE(lists_.tapRow(*screen->classTableView(), ui::IndexPath{0, row}));
        // The tap starts the load of the chosen class; its tiles and ids may be read after this
        // wait.
        ASSERT_TRUE(waitFor([&] { return !screen->isLoading(); }));
        driver_.runFor(0.6);
    }
    // Answers come in real time, animations on the test clock: both move on while waiting.
    bool waitFor(const std::function<bool()>& condition, double seconds = 10) {
        // A turn moves the test clock by 0.1 s and then waits up to 0.05 s of real time. The
        // default of 10 seconds is thus 100 turns: 10 s on the test clock, but about 5 s of real
        // waiting. A condition that already holds costs neither.
        for (int i = 0; i < seconds * 10; ++i) {
            if (condition()) return true;
            driver_.runFor(0.1);
            if (runUntil(condition, 0.05)) return true;
        }
        // With zero seconds the loop is skipped and this is the one look at the condition.
        return condition();
    }
    // Matches the whole path, with or without the "/teacher" prefix, so "/group" does not pick up
    // "/group/move". The method is not looked at: callers that care about GET or POST must check
    // it themselves.
    std::vector<devserver::RecordedRequest> requestsTo(const std::string& path) const {
        std::vector<devserver::RecordedRequest> out;
        for (const auto& r : server_.requests())
            if (r.path == "/teacher" + path || r.path == path) out.push_back(r);
        return out;
    }
    // Takes the id as text because the column keeps it so; "-1" is the row "新申请".
    std::int64_t countOf(const std::shared_ptr<ManageClassViewController>& screen,
                         const std::string& classId) {
        for (const auto& info : screen->classArray())
            if (info.classId == classId) return info.studentCount;
        // No such class. The value lies far from real counts and from the -1 used as an id, so a
        // missing row fails a comparison clearly.
        return -100;
    }
    // A set drops order and duplicates, so it tells who is cached but not how often.
    std::set<std::int64_t> cachedIds(std::int64_t classId) {
        std::set<std::int64_t> ids;
        // The list is held in a variable so that it outlives the loop over its items.
        const base::Value list = Cache::getCachedStudentListByClassId(classId);
        for (const auto& m : list.items()) ids.insert(m.get("id").longLongValue());
        return ids;
    }

    // Besides finding and tapping views, this driver moves the test clock; nothing animated
    // advances unless runFor is called.
    ui::testing::UIDriver driver_;
    ui::testing::ListDriver lists_;
    ui::testing::AlertDriver alertsDriver_;
};

using Ids = std::set<std::int64_t>;

TEST_F(ClassManageTest, CardLooksFollowTheEntryAndTheSelection) {
    // The flags say what must be visible, while the views report isHidden, hence the negations in
    // the checks.
    struct Case {
        const char* what;
        std::function<void(ManageClassCell&)> draw;
        bool veil, count, edit, add, mark, title;
    };
    // The selected class is the one look without the veil. For the two special rows the first
    // argument tells the add row from "新申请", and the second shows the mark for news.
    const std::vector<Case> cases = {
        {"class, unselected",
         [](ManageClassCell& c) { c.showStudentInfolViews(), c.showUnSelectedStateSubviews(); },
         true, true, true, false, false, true},
        {"class, selected",
         [](ManageClassCell& c) { c.showStudentInfolViews(), c.showSelectedStateSubviews(); },
         false, true, true, false, false, true},
        {"新申请 with news",
         [](ManageClassCell& c) { c.hideStudentInfolViewsIsAdd_hasNew(false, true); }, true, false,
         false, false, true, true},
        {"新申请 without news",
         [](ManageClassCell& c) { c.hideStudentInfolViewsIsAdd_hasNew(false, false); }, true, false,
         false, false, false, true},
        {"add row", [](ManageClassCell& c) { c.hideStudentInfolViewsIsAdd_hasNew(true, false); },
         true, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        // A fresh cell for each case, so a part left visible by the look before cannot hide a
        // mistake.
        auto cell = ManageClassCell::create();
        c.draw(*cell);
        EXPECT_EQ(!cell->backGroundShadeView()->isHidden(), c.veil) << c.what;
        EXPECT_EQ(!cell->studentCountLabel()->isHidden(), c.count) << c.what;
        EXPECT_EQ(!cell->editButton()->isHidden(), c.edit) << c.what;
        EXPECT_EQ(!cell->addLabel()->isHidden(), c.add) << c.what;
        EXPECT_EQ(!cell->newApplyMark()->isHidden(), c.mark) << c.what;
        EXPECT_EQ(!cell->titleTextView()->isHidden(), c.title) << c.what;
    }
    // Unselected: black text on white; selected: white text over the picture.
    auto cell = ManageClassCell::create();
    cell->showUnSelectedStateSubviews();
    EXPECT_EQ(cell->titleTextView()->textColor(), gfx::Color::black());
    EXPECT_EQ(cell->addLabel()->textColor(), gfx::Color::black());
    // The same cell goes from one look to the other, as a reused card does: both methods must set
    // the colours and not rely on the initial ones.
    cell->showSelectedStateSubviews();
    EXPECT_EQ(cell->titleTextView()->textColor(), gfx::Color::white());
    EXPECT_EQ(cell->addLabel()->textColor(), gfx::Color::white());

    // Every count up to a class of ten thousand shows whole in the card's 40-point label.
    for (const char* count : {"8人", "60人", "500人", "5000人", "10000人"}) {
        // A reference to the label itself, so the text set on the next line is the one measured.
        const auto& label = *cell->studentCountLabel();
        cell->studentCountLabel()->setText(count);
        EXPECT_FALSE(label.layoutFor(label.bounds().size, label.fontForDrawing(), 1).isTruncated())
            << count;
    }

    // One line keeps the title 36 high; a name that wraps makes it 50.
    cell->titleTextView()->setText("三年级一班");
    // The height is worked out from the current text, so this call has to follow setText.
    cell->setTextViewPosition();
    EXPECT_EQ(cell->titleTextView()->frame().height(), 36);
    cell->titleTextView()->setText("一个很长很长很长很长很长的班级名字");
    cell->setTextViewPosition();
    EXPECT_EQ(cell->titleTextView()->frame().height(), 50);

    // The editing notices switch every card's edit button.
    base::NotificationCenter::defaultCenter().post(ManageClassCell::kCannotEditMessage);
    // The card listens without being in a table, and the notice has taken effect by the time post
    // returns.
    EXPECT_FALSE(cell->editButton()->isUserInteractionEnabled());
    base::NotificationCenter::defaultCenter().post(ManageClassCell::kCanEditMessage);
    EXPECT_TRUE(cell->editButton()->isUserInteractionEnabled());
}

TEST_F(ClassManageTest, GuideOffersCancelOnlyAfterTheFirstVisitAndWalksItsPages) {
    // Saved before the guide is made, because two of its pages show this name.
    CommonInfoPersistenceManager::saveUsername(std::string("teacher"));
    auto guide = ManageClassOfIntroduce::create(window_->bounds());
    window_->addSubview(guide);
    // Null, not merely hidden: on the first visit the button does not exist, so code that uses it
    // must check.
    EXPECT_EQ(guide->cancelButton(), nullptr);
    EXPECT_EQ(guide->stepViewArray().size(), 4u);
    const double width = guide->introScrollView()->bounds().width();
    struct Page {
        int index;
        bool next;
        const char* number;
        const char* text;
    };
    // The opening page has no number or text of its own, so the printed numbers run one behind the
    // page count: the page at index 3 is the fourth and says "3". It is the last, so its next
    // button is hidden.
    for (const Page& p : std::vector<Page>{
             {0, true, "", ""},
             {1, true, "1", "把您的账号告诉学生们"},
             {2, true, "2",
              "学生在“找老师”中输入您的账号，搜索并申请加您为老师，就像申请加入QQ群一样"},
             {3, false, "3", "接受学生的申请，新建班级，然后拖动学生头像，加他们进班级"}}) {
        // Page n starts n widths from the left, so index 2 sits at twice the width. The offset is
        // set without animation, and the page's texts are read at once.
        guide->introScrollView()->setContentOffset(gfx::Point{p.index * width, 0});
        // The pages with a screen in them show the teacher's account on it.
        if (p.index == 1 || p.index == 2) EXPECT_TRUE(driver_.hasText("teacher")) << p.index;
        EXPECT_EQ(guide->introPageControl()->currentPage(), p.index);
        EXPECT_EQ(!guide->nextButt()->isHidden(), p.next) << p.index;
        EXPECT_EQ(guide->indexLable()->text(), p.number);
        EXPECT_EQ(guide->introLable()->text(), p.text);
        ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath(
            "manage_class_guide_page" + std::to_string(p.index + 1) + ".png")));
    }
    // The next-page button turns one page.
    guide->introScrollView()->setContentOffset(gfx::Point{0, 0});
    // Turning by the button is animated, so the page number is read after the clock has moved on.
    guide->goNext();
    driver_.runFor(1);
    EXPECT_EQ(guide->introPageControl()->currentPage(), 1);
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("manage_class_guide.png")));

    // Marks the first visit as done. The mark is read when a guide is created, so the change shows
    // in a new guide.
    FirstTimeGuideManager::hasEnterd(ManageClassOfIntroduce::kFirstTimeKey);
    auto later = ManageClassOfIntroduce::create(window_->bounds());
    window_->addSubview(later);
    ASSERT_NE(later->cancelButton(), nullptr);
    later->cancelButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(later->superview(), nullptr);
}

TEST_F(ClassManageTest, RelationshipLoaderReportsListsAndFailuresButNoOtherBodies) {
    // Both callbacks are counted, because a body that is valid JSON but no list is expected to
    // call neither.
    struct Case {
        const char* what;
        std::optional<RouteOverride> override;
        int succeeded, failed;
        std::size_t records;
    };
    const std::vector<Case> cases = {
        {"a list", std::nullopt, 1, 0, 2},
        {"an empty list", RouteOverride::answeringJson("[]"), 1, 0, 0},
        {"a server error", RouteOverride::answering(500), 0, 1, 0},
        {"an object", RouteOverride::answeringJson(R"({"invite":[]})"), 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Overrides stay in force until they are reset, so the case before would otherwise answer
        // this one.
        server_.resetOverrides();
        if (c.override) server_.setOverride("/user/relationship/invite", *c.override);
        auto loader = std::make_shared<RelationshipInfoManager>();
        int succeeded = 0, failed = 0;
        base::Value records;
        loader->setDidGetInfoSucceed([&](const base::Value& list) { ++succeeded, records = list; });
        loader->setDidGetInfoFailed([&] { ++failed; });
        // The log is not cleared between cases; a longer log than this shows that the new request
        // has arrived.
        const std::size_t before = server_.requests().size();
        loader->requestRelationshipInfo();
        ASSERT_TRUE(waitFor([&] { return server_.requests().size() > before; }));
        // The result is ignored on purpose: for the body that is an object no callback comes, and
        // the wait simply runs out.
        waitFor([&] { return succeeded + failed > 0; }, 5);
        // Time for a second, unwanted callback to show up in the counts.
        driver_.runFor(0.5);
        EXPECT_EQ(succeeded, c.succeeded) << c.what;
        EXPECT_EQ(failed, c.failed) << c.what;
        if (c.succeeded) EXPECT_EQ(records.count(), c.records) << c.what;
        // The contents are checked for the service's own list alone. The applicant's id and name
        // are those of the record's source, the sender of the application.
        if (c.records && records.count() > 0) {
            const ApplyMessage apply = ApplyMessage::fromRecord(records.items()[0]);
            EXPECT_EQ(apply.applicantId, 2006);
            EXPECT_EQ(apply.realname, "赵磊");
            EXPECT_EQ(apply.additionalMessage, "老师您好，我是三年级的赵磊");
        }
    }
    // A record without a picture or a message gives an application without them.
    const ApplyMessage bare = ApplyMessage::fromRecord(base::Value::dictionary(
        {{"source", base::Value::dictionary({{"id", 5000000000LL}, {"realname", "甲"}})}}));
    // 5000000000 does not fit into 32 bits, so a narrower id on the way would show here.
    EXPECT_EQ(bare.applicantId, 5000000000LL);
    // Missing fields stay empty optionals and do not become empty texts.
    EXPECT_EQ(bare.avatar, std::nullopt);
    EXPECT_EQ(bare.additionalMessage, std::nullopt);
}

TEST_F(ClassManageTest, TilesFillTheGridAndCardsFollowTheLastTileRow) {
    struct Case {
        std::size_t tiles;
        double cardTop;  // top of the first card in the scroll area
    };
    // Card tops: no tiles 0, 5 tiles one row (120 + 22) + 25, 6 tiles two rows + 25.
    for (const Case& c : std::vector<Case>{{0, 0}, {5, 142 + 25}, {6, 2 * 142 + 25}}) {
        // Ids start at 1 and indexes at 0, so a mix-up of the two would move the tiles.
        std::vector<std::shared_ptr<StudentView>> tiles;
        for (std::size_t i = 0; i < c.tiles; ++i) {
            auto tile = tileFor(static_cast<std::int64_t>(i + 1), "学生");
            tile->setIndex(static_cast<std::int64_t>(i));
            tiles.push_back(tile);
        }
        // An application without picture or message; the layout under test needs no more.
        auto card = InviteView::initWithApplyInfo(ApplyMessage{7, "王", "", std::nullopt});
        // The area is built outside any screen or window, and its places are already final when it
        // is returned. The class id -1 stands for "新申请".
        auto area = StudentContainerView::initWithFrame_studentArray_inviteArray_classId_className(
            gfx::Rect{0, 0, 724, 660}, tiles, std::vector{card}, -1, "新申请");
        // Five tiles fill one row: 40 + 5 × 80 + 4 × 60 = 680, which fits into the width of 724,
        // while a sixth would not. So the card's top goes from 167 with five tiles to 2 × 142 + 25
        // = 309 with six.
        EXPECT_DOUBLE_EQ(card->frame().minY(), c.cardTop) << c.tiles;
        EXPECT_DOUBLE_EQ(card->frame().minX(), 40) << c.tiles;
        if (c.tiles == 6) {
            // Index 5 starts the second row; columns are 80 + 60 apart.
            EXPECT_EQ(tiles[1]->center(), (gfx::Point{40 + 140 + 40, 60}));
            EXPECT_EQ(tiles[5]->center(), (gfx::Point{80, 142 + 60}));
            // The place a tile returns to after a failed drop is already set by the layout.
            EXPECT_EQ(tiles[5]->originalPosition(), tiles[5]->center());
        }
    }
}

TEST_F(ClassManageTest, DropTargetsAreTheClassCardsInSight) {
    auto screen = showManageClass();
    auto table = screen->classTableView();
    auto tile = tileFor(1, "甲");
    // The screen gets to know the tile first; then the tile goes into the table, so that its
    // centre is given in the table's content coordinates.
    screen->addStudent(tile);
    table->addSubview(tile);
    struct Case {
        const char* what;
        gfx::Point centre;  // in the table's content
        std::int64_t row;
        std::int64_t target;
    };
    // Cards are 166 high: 167 is just inside the second one, and 2 × 166 + 80 = 412 is in the
    // third. Mind the two meanings of -1: as a row it says "no card here", as a target it is the
    // id of "新申请".
    const std::vector<Case> cases = {
        {"first card", {150, 83}, 0, 301},         {"second card's edge", {10, 166 + 1}, 1, 302},
        {"新申请", {150, 2 * 166 + 80}, 2, -1},    {"the add row", {150, 3 * 166 + 80}, -1, 301},
        {"beside the column", {400, 83}, -1, 301},
    };
    // With no card under the tile the target falls back to this source class, which is why the
    // last two cases expect 301.
    tile->setSourceClassId(301);
    for (const Case& c : cases) {
        tile->setCenter(c.centre);
        EXPECT_EQ(screen->getStudentViewMoveIndex(*tile), c.row) << c.what;
        EXPECT_EQ(screen->getStudentViewTargetClassId(*tile), c.target) << c.what;
        screen->checkIsStudentInClass(*tile);
        // Capture follows the row and not the target id: over "新申请" the target is -1 and the tile
        // is captured all the same.
        EXPECT_EQ(tile->isCaptured(), c.row >= 0) << c.what;
    }
    // A card scrolled out of sight is no target.
    table->setFrame(gfx::Rect{0, 0, 300, 200});
    table->setContentOffset(gfx::Point{0, 300});
    // The window of 200 points now shows the content from 300 to 500, so the first card, 0 to 166,
    // is out of sight. The table gets a moment to follow before the tile is put over that card's
    // old place.
    driver_.runFor(0.2);
    tile->setCenter({150, 83});
    EXPECT_EQ(screen->getStudentViewMoveIndex(*tile), -1);
}

TEST_F(ClassManageTest, MovesSendTheirFormsAndKeepCountsAndCachesInStep) {
    auto screen = showManageClass();
    struct Case {
        const char* what;
        std::size_t row;                                        // the class shown
        std::int64_t student;                                   // moved from it
        std::int64_t target;                                    // dropped on
        std::vector<std::pair<std::string, std::string>> form;  // "" for a field left out
        bool befriends;
    };
    // The order of the cases matters: the second takes student 2001 out of class 302, where the
    // first has just put it. Row 2 is "新申请", whose id -1 is not sent; the form leaves that field
    // out.
    const std::vector<Case> cases = {
        {"class to class",
         0,
         2001,
         302,
         {{"id", "2001"}, {"source", "301"}, {"target", "302"}},
         true},
        {"class to 新申请",
         1,
         2001,
         -1,
         {{"id", "2001"}, {"source", "302"}, {"target", ""}},
         false},
        {"新申请 to class",
         2,
         2004,
         301,
         {{"id", "2004"}, {"source", ""}, {"target", "301"}},
         true},
    };
    for (const Case& c : cases) {
        choose(screen, c.row);
        const std::int64_t source = screen->currentClassId();
        // The id -1 becomes "-1", the key under which countOf finds "新申请".
        const std::string sourceId = std::to_string(source), targetId = std::to_string(c.target);
        const std::int64_t sourceCount = countOf(screen, sourceId);
        const std::int64_t targetCount = countOf(screen, targetId);
        // The tile is looked up afresh each time, as choosing a row brings new tiles.
        std::shared_ptr<StudentView> tile;
        for (const auto& t : screen->studentArray())
            if (t->studentInfo()->studentId() == c.student) tile = t;
        ASSERT_TRUE(tile) << c.what;
        // Taken before the move, like the counts above: the cases build on each other, so only
        // differences can be checked.
        const std::size_t tiles = screen->studentContainer()->studentArray().size();
        // Drops the requests made by choosing the row, so the front entries below belong to this
        // move.
        server_.clearRequests();
        // Stands in for the drop: the target is set as dragging would set it, and then the tile
        // itself sends the change.
        tile->setTargetClassId(c.target);
        tile->askForChangeClass();
        ASSERT_TRUE(waitFor([&] { return !requestsTo("/group/move").empty(); })) << c.what;
        ASSERT_TRUE(waitFor([&] { return tile->superview() == nullptr; })) << c.what;
        if (c.befriends)
            ASSERT_TRUE(waitFor([&] { return !requestsTo("/friends_recommend/group").empty(); }));
        // Time for the remaining tiles to close up, and for an unwanted friends request to reach
        // the log before the requests are counted.
        driver_.runFor(1);
        const auto move = requestsTo("/group/move").front();
        for (const auto& [field, value] : c.form) {
            if (value.empty()) {
                // Counts the fields of that name, since it must be absent and not just empty. The
                // capture is written out because a structured binding cannot be captured plainly
                // in C++17.
                EXPECT_EQ(
                    std::count_if(move.form.begin(), move.form.end(),
                                  [&field = field](const auto& p) { return p.first == field; }),
                    0)
                    << c.what << " " << field;
            } else {
                EXPECT_EQ(move.formValue(field), value) << c.what << " " << field;
            }
        }
        const auto friends = requestsTo("/friends_recommend/group");
        // A student who lands in a class is recommended as a friend to that class, once; a move
        // back to "新申请" sends no such request.
        EXPECT_EQ(friends.size(), c.befriends ? 1u : 0u) << c.what;
        if (c.befriends && !friends.empty()) EXPECT_EQ(friends[0].formValue("group_id"), targetId);
        // Counts and cached members follow at once; the area closes the gap.
        if (source != -1) EXPECT_EQ(countOf(screen, sourceId), sourceCount - 1) << c.what;
        // The count of "新申请" is left out of these two checks, but its cached members are checked
        // below under the id -1.
        if (c.target != -1) EXPECT_EQ(countOf(screen, targetId), targetCount + 1) << c.what;
        EXPECT_EQ(cachedIds(source).count(c.student), 0u) << c.what;
        EXPECT_EQ(cachedIds(c.target).count(c.student), 1u) << c.what;
        EXPECT_EQ(screen->studentContainer()->studentArray().size(), tiles - 1) << c.what;
        EXPECT_EQ(tile->superview(), nullptr) << c.what;
    }
}

TEST_F(ClassManageTest, DroppedOnItsOwnClassOrRefusedATileGoesBack) {
    auto screen = showManageClass();
    auto tile = screen->studentArray()[0];
    // Read before the tile is touched: both the drop on its own class and the refused move must
    // end here.
    const gfx::Point home = tile->originalPosition();
    server_.clearRequests();
    // Student 2001 is already in 301, so there is nothing to change and no request may go out.
    tile->setTargetClassId(301);
    tile->askForChangeClass();
    driver_.runFor(1);
    EXPECT_TRUE(requestsTo("/group/move").empty());
    EXPECT_EQ(tile->center(), home);

    server_.setOverride("/group/move", RouteOverride::answering(500));
    tile->setTargetClassId(302);
    tile->askForChangeClass();
    ASSERT_TRUE(waitFor([&] { return driver_.hasText("调整班级失败"); }));
    driver_.runFor(1);
    // After a refusal the tile is back inside the scroll area, not merely at the right coordinates
    // somewhere else.
    EXPECT_EQ(tile->superview(), screen->studentContainer()->scrollArea());
    EXPECT_EQ(tile->center(), home);
    // Counts and cache show the state before the move, as the service has changed nothing.
    EXPECT_EQ(countOf(screen, "301"), 2);
    EXPECT_EQ(countOf(screen, "302"), 1);
    EXPECT_EQ(cachedIds(301), (Ids{2001, 2002}));
    EXPECT_TRUE(requestsTo("/friends_recommend/group").empty());
}

TEST_F(ClassManageTest, DeleteEndsTheRelationshipAndARefusedDeleteBringsTheTileBack) {
    auto screen = showManageClass();
    auto area = screen->studentContainer();
    auto first = screen->studentArray()[0];
    auto second = screen->studentArray()[1];
    const gfx::Point firstPlace = first->originalPosition();

    server_.setOverride("/user/relationship/2001", RouteOverride::answering(500));
    // The tile is taken out by hand first, so its return after the refusal can be seen.
    first->removeFromSuperview();
    first->executeRemoveAction();
    ASSERT_TRUE(waitFor([&] { return driver_.hasText("删除学生失败"); }));
    EXPECT_EQ(first->superview(), area->scrollArea());
    EXPECT_EQ(first->center(), firstPlace);
    EXPECT_EQ(countOf(screen, "301"), 2);

    server_.resetOverrides();
    server_.clearRequests();
    first->removeFromSuperview();
    first->executeRemoveAction();
    // The count falls after the service has agreed, so this wait also covers the answer.
    ASSERT_TRUE(waitFor([&] { return countOf(screen, "301") == 1; }));
    driver_.runFor(1);
    const auto deletes = requestsTo("/user/relationship/2001");
    ASSERT_EQ(deletes.size(), 1u);
    // The path alone does not say what was asked; the method makes it a deletion.
    EXPECT_EQ(deletes[0].method, "DELETE");
    EXPECT_EQ(cachedIds(301), (Ids{2002}));
    // The next tile takes the freed place.
    EXPECT_EQ(second->index(), 0);
    EXPECT_EQ(second->center(), firstPlace);
    // The tile asks for the pending relationships again; the answer comes in real time.
    EXPECT_TRUE(waitFor([&] { return !requestsTo("/user/relationship/invite").empty(); }));
}

TEST_F(ClassManageTest, NewApplicationsBecomeTilesWhenAccepted) {
    // Cleared before the screen exists, because the call for the notices is made while it loads.
    services::CallRecord::clear();
    auto screen = showManageClass();
    // Gives the details of the recorded calls with this name, as copies, so a later clear of the
    // record does not touch them.
    const auto callsOf = [](const char* client, const char* name) {
        std::vector<base::Value> found;
        for (const auto& call : services::CallRecord::callsOf(client))
            if (call.call == name) found.push_back(call.detail.copy());
        return found;
    };
    // The screen asks for the notices when it loads.
    EXPECT_EQ(callsOf("PushManager", "getNotificationList").size(), 1u);
    // A relationship notice marks "新申请"; answering the application reads it.
    base::NotificationCenter::defaultCenter().post(
        notify::kMsgFindNewRelationShip,
        base::Value(base::Value::array({base::Value::dictionary({{"id", base::Value(901)}})})));
    int done = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        notify::kMsgFindNewRelationShipDone, [&](const base::Notification&) { ++done; });
    // The chat friends are fetched again after an acceptance only.
    services::CallRecord::clear();
    const auto friendRefreshes = [] {
        int n = 0;
        for (const auto& call : services::CallRecord::callsOf("UserChatManager"))
            n += call.call == "getFriendsList";
        return n;
    };
    choose(screen, 2);
    ASSERT_EQ(screen->inviteArray().size(), 2u);
    // The two students in no class are tiles, and the two applicants are cards; both kinds share
    // this one area.
    EXPECT_EQ(screen->studentArray().size(), 2u);
    EXPECT_TRUE(screen->hasNewApply());
    for (const char* text :
         {"新申请", "陈杰", "刘敏", "赵磊", "老师您好，我是三年级的赵磊", "接受", "拒绝"})
        EXPECT_TRUE(driver_.hasText(text)) << text;
    // The applicants 2006 and 2007 are not in the cached list: they join the students once they
    // are accepted.
    EXPECT_EQ(cachedIds(-1), (Ids{2004, 2005}));
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("manage_class_new_apply.png")));

    auto area = screen->studentContainer();
    auto card = area->inviteArray()[0];
    // Both cards are held from here on, because the area's list shrinks as they are answered and
    // its indexes shift.
    auto other = area->inviteArray()[1];
    server_.clearRequests();
    ASSERT_TRUE(driver_.tap(card->acceptButton()));
    // The new tile shows that the acceptance came through; the time after it lets the remaining
    // card move up.
    ASSERT_TRUE(waitFor([&] { return area->studentArray().size() == 3; }));
    driver_.runFor(1.2);
    ASSERT_EQ(requestsTo("/user/relationship/2006/accept").size(), 1u);
    EXPECT_EQ(done, 1);
    const auto consumed = callsOf("NotificationReadManager", "consumeNotificationsWithArray");
    // One call with the id from the notice posted above, 901: answering reads that notice and no
    // other.
    ASSERT_EQ(consumed.size(), 1u);
    EXPECT_EQ(consumed[0], base::Value(base::Value::array({base::Value(901)})));
    EXPECT_EQ(friendRefreshes(), 1);
    EXPECT_FALSE(screen->hasNewApply());
    EXPECT_EQ(area->inviteArray().size(), 1u);
    // The accepted student goes to the end, behind the two tiles already there, so the index is 2.
    // The source class is -1 until the tile is dropped on a class.
    EXPECT_EQ(area->studentArray().back()->studentInfo()->studentId(), 2006);
    EXPECT_EQ(area->studentArray().back()->sourceClassId(), -1);
    EXPECT_EQ(area->studentArray().back()->index(), 2);
    // The remaining card takes the first card's place.
    EXPECT_EQ(other->center(), area->getInviteViewPosition_byIndex(*other, 0));
    EXPECT_EQ(card->superview(), nullptr);

    // A refused answer shows "操作失败" and keeps the card.
    server_.setOverride("/user/relationship/2007/accept", RouteOverride::answering(500));
    ASSERT_TRUE(driver_.tap(other->acceptButton()));
    ASSERT_TRUE(waitFor([&] { return driver_.hasText("操作失败"); }));
    EXPECT_EQ(area->inviteArray().size(), 1u);
    EXPECT_NE(other->superview(), nullptr);
    // Still the one refresh from the first acceptance: a failed answer does not fetch the friends
    // again.
    EXPECT_EQ(friendRefreshes(), 1);
}

TEST_F(ClassManageTest, RefusalReasonsAreCheckedBeforeTheyAreSent) {
    auto screen = showManageClass();
    choose(screen, 2);
    auto area = screen->studentContainer();
    ASSERT_EQ(area->inviteArray().size(), 2u);
    // The second card is the application of 2007, whose path is checked below.
    auto card = area->inviteArray()[1];

    // "取消" sends nothing.
    server_.clearRequests();
    ASSERT_TRUE(driver_.tap(card->refuseButton()));
    ASSERT_TRUE(alertsDriver_.waitForAlert());
    EXPECT_EQ(alertsDriver_.frontAlert()->message, "您可以输入拒绝理由");
    ASSERT_TRUE(alertsDriver_.pressButton("取消"));
    // Waits before looking, so that a request sent by mistake would have reached the log.
    driver_.runFor(1);
    EXPECT_TRUE(requestsTo("/user/relationship/2007/reject").empty());

    struct Case {
        std::string reason;
        std::optional<std::string> refusal;  // the check's message; nullopt: sent
    };
    std::string chinese33, latin64;
    // The limit goes by width and not by the number of characters: 33 Chinese characters are
    // refused, though 64 Latin letters pass. Counting a Chinese character as two, that is 66
    // against 64.
    for (int i = 0; i < 33; ++i) chinese33 += "字";
    for (int i = 0; i < 64; ++i) latin64 += "a";
    // The reason that is sent stands last, as its card leaves the area and could not be used for
    // another case.
    const std::vector<Case> cases = {
        {"人满了 ", "拒绝理由不支持空格"},
        {chinese33, "拒绝理由不能多于32个字"},
        {latin64, std::nullopt},
    };
    for (const Case& c : cases) {
        server_.clearRequests();
        // Calls the card's check directly with the text, past the alert in which it would be
        // typed.
        card->askForReject(c.reason);
        driver_.runFor(1);
        if (c.refusal) {
            ASSERT_TRUE(alertsDriver_.waitForAlert()) << c.reason;
            EXPECT_EQ(alertsDriver_.frontAlert()->message, *c.refusal);
            ASSERT_TRUE(alertsDriver_.pressButton("OK"));
            EXPECT_TRUE(requestsTo("/user/relationship/2007/reject").empty());
        } else {
            ASSERT_TRUE(waitFor([&] { return area->inviteArray().size() == 1; }));
            const auto sent = requestsTo("/user/relationship/2007/reject");
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].formValue("message"), c.reason);
        }
    }
    // An empty reason is sent as an empty message.
    auto first = area->inviteArray()[0];
    // Without this the log would still hold the refusal of the other card.
    server_.clearRequests();
    first->askForReject("");
    ASSERT_TRUE(waitFor([&] { return area->inviteArray().empty(); }));
    const auto sent = requestsTo("/user/relationship/2006/reject");
    ASSERT_EQ(sent.size(), 1u);
    // The field is counted as well as read, so an empty message cannot be confused with one that
    // was left out.
    EXPECT_EQ(std::count_if(sent[0].form.begin(), sent[0].form.end(),
                            [](const auto& p) { return p.first == "message"; }),
              1);
    EXPECT_EQ(sent[0].formValue("message"), "");
}

TEST_F(ClassManageTest, ClassNamesFollowTheNameAndDuplicateRules) {
    auto screen = showManageClass();
    std::string ten, eleven, twenty, twentyOne;
    for (int i = 0; i < 10; ++i) ten += "班";
    // One step over each limit: ten Chinese characters or twenty Latin letters are accepted, which
    // fits a Chinese character counting as two.
    eleven = ten + "班";
    for (int i = 0; i < 20; ++i) twenty += "b";
    twentyOne = twenty + "b";
    struct Case {
        std::string name;
        std::optional<std::string> refusal;  // nullopt: created
    };
    // Spaces at the end are refused, one between characters is allowed, and a name of spaces alone
    // gets the message about spaces, not the one for an empty name. "新申请" is taken although it is
    // no real class. Created classes stay for the following cases, so the last one is compared
    // with the twenty letters before it.
    const std::vector<Case> cases = {
        {"一班 ", "班级名不支持空格"},
        {"   ", "班级名不支持空格"},
        {"", "班级名不能为空"},
        {eleven, "班级名不能多于10个字"},
        {twentyOne, "班级名不能多于10个字"},
        {"新申请", "班级名字不能重复"},
        {"三年级一班", "班级名字不能重复"},
        {ten, std::nullopt},
        {twenty, std::nullopt},
        {"一 班", std::nullopt},
        {"B" + twenty.substr(1), std::nullopt},  // differs from the one above only in case
    };
    for (const Case& c : cases) {
        server_.clearRequests();
        const std::size_t classes = screen->classArray().size();
        screen->actionsAfterAddClassName(c.name);
        if (c.refusal) {
            ASSERT_TRUE(alertsDriver_.waitForAlert()) << c.name;
            EXPECT_EQ(alertsDriver_.frontAlert()->message, *c.refusal) << c.name;
            ASSERT_TRUE(alertsDriver_.pressButton("OK"));
            driver_.runFor(0.5);
            // Reading the class list uses the same path, so a GET may be in the log; a creation
            // would be a POST.
            EXPECT_TRUE(requestsTo("/group").empty() || requestsTo("/group")[0].method == "GET")
                << c.name;
            EXPECT_EQ(screen->classArray().size(), classes);
        } else {
            ASSERT_TRUE(waitFor([&] { return screen->classArray().size() == classes + 1; }))
                << c.name;
            driver_.runFor(0.5);
            // The new class takes the old place of "新申请", which moves one down: with 3 rows
            // before, it is at index 2 and "新申请" at 3.
            EXPECT_EQ(screen->classArray()[classes - 1].className, c.name);
            EXPECT_TRUE(screen->classArray().back().isDefaultClass);
        }
    }
}

TEST_F(ClassManageTest, CreateRenameAndDeleteKeepTheColumnAndTheCacheInStep) {
    auto screen = showManageClass();
    // Creating: before "新申请", in the cache, and the first row chosen again.
    screen->actionsAfterAddClassName("四年级一班");
    ASSERT_TRUE(waitFor([&] { return screen->classArray().size() == 4; }));
    driver_.runFor(0.6);
    // The service gives the id, so it is read from the column; it is text there and is turned into
    // a number for the calls below.
    const std::string id = screen->classArray()[2].classId;
    EXPECT_EQ(screen->classArray()[2].className, "四年级一班");
    // The choice goes back to the first row and does not follow the new class.
    EXPECT_EQ(screen->currentSelectedIndex(), 0);
    // One less than the column's four rows: "新申请" is shown there but is not part of the cached
    // class list.
    EXPECT_EQ(Cache::getCachedClassList().count(), 3u);

    // Renaming: the column, the cache and the area's title follow the service's record.
    choose(screen, 2);
    // Receives the new name from the notice that the open area's title follows.
    std::string titles;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        StudentContainerView::kEditingClassNameMessage,
        [&](const base::Notification& n) { titles = n.object.stringValue(); });
    screen->actionsAfterEditClassName_classId("四年级二班", std::stoll(id));
    ASSERT_TRUE(waitFor([&] { return screen->classArray()[2].className == "四年级二班"; }));
    driver_.runFor(0.5);
    EXPECT_EQ(Cache::getCachedClassList().items()[2].get("name").stringValue(), "四年级二班");
    EXPECT_EQ(titles, "四年级二班");
    EXPECT_EQ(screen->studentContainer()->titleLabel()->text(), "四年级二班");

    // Deleting asks first; "取消" keeps the class, "确定" removes it from column and cache.
    Cache::saveStudentList_classId(base::Value::array(), std::stoll(id));
    // The argument is the row plus 200, so 202 is the row at index 2, the renamed class.
    screen->removeClass(200 + 2);
    ASSERT_TRUE(alertsDriver_.waitForAlert());
    EXPECT_EQ(alertsDriver_.frontAlert()->title,
              "删除班级不会删掉班里的学生。确定删除班级“四年级二班”吗？");
    ASSERT_TRUE(alertsDriver_.pressButton("取消"));
    driver_.runFor(0.5);
    EXPECT_EQ(screen->classArray().size(), 4u);
    screen->removeClass(200 + 2);
    ASSERT_TRUE(alertsDriver_.waitForAlert());
    ASSERT_TRUE(alertsDriver_.pressButton("确定"));
    ASSERT_TRUE(waitFor([&] { return screen->classArray().size() == 3; }));
    EXPECT_EQ(Cache::getCachedClassList().count(), 2u);
    // After the deletion the member list still reads as an array, so code that goes through it
    // needs no special case.
    EXPECT_TRUE(Cache::getCachedStudentListByClassId(std::stoll(id)).isArray());
    // "新申请" is never deleted.
    server_.clearRequests();
    // The same number now means another row: with the class gone, index 2 is "新申请", and not even
    // the question appears.
    screen->removeClass(200 + 2);
    driver_.runFor(0.5);
    EXPECT_FALSE(alertsDriver_.frontAlert());

    // A failed creation says so and changes nothing.
    server_.setOverride("/group", RouteOverride::answering(500), "POST");
    screen->actionsAfterAddClassName("五年级一班");
    // The message is the sign that the refusal was handled, so the row count below is read after
    // it.
    ASSERT_TRUE(waitFor([&] { return driver_.hasText("创建班级失败,请确认网络联通"); }));
    EXPECT_EQ(screen->classArray().size(), 3u);
}

TEST_F(ClassManageTest, ATappedTileOpensItsStudentsCard) {
    auto screen = showManageClass();
    auto tile = screen->studentArray()[0];
    ASSERT_TRUE(driver_.tap(tile));
    driver_.runFor(0.5);
    // One card object serves the whole app, so it has to be closed again before a tile is tapped
    // anew.
    auto& card = ShowStudentDetailManager::sharedInstance();
    ASSERT_NE(card.coverView(), nullptr);
    EXPECT_EQ(card.studentInfo(), tile->studentInfo());
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("manage_class_student_detail.png")));
    // The card's picture follows the button under the finger.
    const auto pictureWith = [&](const std::shared_ptr<ui::Button>& button, bool down) {
        // The button is set and the event sent by hand, as no finger is on the screen. Letting go
        // uses TouchUpOutside, which ends the touch without counting as a press, so the card stays
        // open.
        button->setHighlighted(down);
        button->sendActionsForControlEvents(down ? ui::ControlEvent::TouchDown
                                                 : ui::ControlEvent::TouchUpOutside);
        return card.backImageView()->image()->name();
    };
    // Looks for the picture's name as a part, so anything around it in the full name does not
    // matter.
    EXPECT_NE(pictureWith(card.showScoreButton(), true).find("manage-class-alert-score"),
              std::string::npos);
    EXPECT_NE(pictureWith(card.showScoreButton(), false).find("manage-class-alert-background"),
              std::string::npos);
    EXPECT_NE(pictureWith(card.showChatButton(), true).find("manage-class-alert-chat"),
              std::string::npos);
    EXPECT_NE(pictureWith(card.showChatButton(), false).find("manage-class-alert-background"),
              std::string::npos);
    card.hideCoveView();
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("manage_class_members.png")));

    // "消息" closes the card and opens the chat with that student, named by the decimal id.
    const auto navigator = TestNavigator::install();
    // The test's navigator notes the request instead of opening a chat, so the id can be compared.
    std::vector<ScreenNavigator::ChatRequest> chats;
    navigator->studentChat = [&](const ScreenNavigator::ChatRequest& r) { chats.push_back(r); };
    ASSERT_TRUE(driver_.tap(tile));
    driver_.runFor(0.5);
    card.gotoChat();
    // The card is gone by the time the chat is asked for; it would otherwise cover the next tap.
    EXPECT_EQ(card.coverView(), nullptr);
    ASSERT_EQ(chats.size(), 1u);
    EXPECT_EQ(chats[0].chatterId, std::to_string(tile->studentInfo()->studentId()));

    // The bar's "消息" pushes the message centre; its back button returns here.
    std::vector<bool> made;
    // Hands back an empty controller, which is enough to see the push; the flag passed along is
    // kept and must be true, since there are students.
    navigator->messageCentre = [&](bool hasStudent) {
        made.push_back(hasStudent);
        return ui::ViewController::create();
    };
    ASSERT_TRUE(driver_.tapText("消息"));
    driver_.runFor(0.5);
    EXPECT_EQ(made, (std::vector<bool>{true}));
    ASSERT_TRUE(screen->navigationController());
    // This screen plus the pushed one; popToSelf then takes off what lies above the screen.
    EXPECT_EQ(screen->navigationController()->viewControllers().size(), 2u);
    screen->popToSelf();
    driver_.runFor(0.5);
    EXPECT_EQ(screen->navigationController()->topViewController(), screen);
}

// A relationship record as the service writes it.
std::string relationshipRecord(std::int64_t id, const std::string& username,
                               const std::string& name, const std::string& status) {
    // The values go into the JSON as they are, without escaping: a quote or a backslash in a name
    // would break the record. The picture is present but empty, and the message is the same for
    // all.
    return R"({"status":")" + status + R"(","source":{"id":)" + std::to_string(id) +
           R"(,"username":")" + username + R"(","realname":")" + name +
           R"(","figure_url":""},"message":"请收下我"})";
}

TEST_F(ClassManageTest, ApplicationListShowsOnlyOtherUsersPendingApplications) {
    // The list leaves out applications by this user name, so it has to be set before a screen
    // loads.
    CommonGlobal::sharedInstance().setCurrentUsername(std::string("teacher"));
    struct Case {
        const char* what;
        std::optional<RouteOverride> override;
        std::vector<std::string> names;  // the cards, in place order
        std::optional<std::string> message;
    };
    // Of these four records the first and the last remain: the second is no longer pending and the
    // third comes from the current user.
    const std::string mixed = "[" + relationshipRecord(2006, "leo", "赵磊", "invite") + "," +
                              relationshipRecord(3001, "amy", "王芳", "accept") + "," +
                              relationshipRecord(1, "teacher", "李老师", "invite") + "," +
                              relationshipRecord(5000000001LL, "ann", "林安", "invite") + "]";
    const std::string othersOnly = "[" + relationshipRecord(3001, "amy", "王芳", "reject") + "," +
                                   relationshipRecord(1, "teacher", "李老师", "invite") + "]";
    // An empty answer and an answer whose records are all left out look alike in that no card
    // appears, but only the empty one brings the message.
    const std::vector<Case> cases = {
        {"the service's applications", std::nullopt, {"赵磊", "孙悦"}, std::nullopt},
        {"other states and own applications left out",
         RouteOverride::answeringJson(mixed),
         {"赵磊", "林安"},
         std::nullopt},
        {"only records that are left out",
         RouteOverride::answeringJson(othersOnly),
         {},
         std::nullopt},
        {"an empty list", RouteOverride::answeringJson("[]"), {}, "暂时没有收到申请"},
        {"a server error", RouteOverride::answering(500), {}, "未能成功获取到申请信息"},
    };
    // Each case opens a new screen, because the list is asked for when the screen appears.
    for (const Case& c : cases) {
        server_.resetOverrides();
        if (c.override) server_.setOverride("/user/relationship/invite", *c.override);
        const std::size_t before = server_.requests().size();
        auto screen = ApplyMessageViewController::create();
        window_->setRootViewController(ui::NavigationController::create(screen));
        ASSERT_TRUE(waitFor([&] { return server_.requests().size() > before; })) << c.what;
        if (!c.names.empty()) {
            waitFor([&] { return !screen->messageViews().empty(); }, 5);
        } else if (c.message) {
            waitFor([&] { return driver_.hasText(*c.message); }, 5);
        } else {
            // Nothing visible marks the end here, so the wait is for a condition that cannot come
            // true: ten turns, one second on the test clock.
            waitFor([] { return false; }, 1);  // an answer that shows nothing
        }
        std::vector<std::string> names;
        for (const auto& card : screen->messageViews()) {
            // Collected in the order of the cards, so the comparison covers the order as well as
            // the selection.
            names.push_back(card->applyMessage().realname.value_or(""));
            EXPECT_EQ(card->superview(), screen->scrollView()) << c.what;
        }
        EXPECT_EQ(names, c.names) << c.what;
        // A case without a message compares unequal to both texts, so neither may be on the
        // screen.
        for (const char* text : {"暂时没有收到申请", "未能成功获取到申请信息"})
            EXPECT_EQ(driver_.hasText(text), c.message == text) << c.what << " " << text;
        // Holds for the mixed list alone: the service's own list also has two names, but no
        // override.
        if (c.names.size() == 2 && c.override) {
            // 64-bit ids stay whole.
            EXPECT_EQ(screen->messageViews()[1]->applyMessage().applicantId, 5000000001LL);
        }
    }
}

TEST_F(ClassManageTest, ApplicationCardsStandThreeToARowAndLeaveOnceTheListIsReloaded) {
    std::string records = "[";
    const char* names[] = {"赵磊", "孙悦", "林安", "周宁"};
    // The comma goes before each record except the first. The ids run from 2006 to 2009.
    for (int i = 0; i < 4; ++i)
        records += (i ? "," : "") +
                   relationshipRecord(2006 + i, "s" + std::to_string(i), names[i], "invite");
    records += "]";
    server_.setOverride("/user/relationship/invite", RouteOverride::answeringJson(records));
    auto screen = ApplyMessageViewController::create();
    int updates = 0;
    screen->setUpdateStudents([&] { ++updates; });
    auto nav = ui::NavigationController::create(screen);
    window_->setRootViewController(nav);
    ASSERT_TRUE(waitFor([&] { return screen->messageViews().size() == 4; }));
    driver_.runFor(0.5);
    // A copy of the list: the numbers in cards keep naming the same applications while the
    // screen's own list shrinks.
    const auto cards = screen->messageViews();
    const gfx::Size size = cards[0]->frame().size;
    for (std::int64_t i = 0; i < 4; ++i) {
        EXPECT_EQ(cards[i]->index(), i);
        // The column is i % 3 and the row i / 3. The fourth card, i = 3, is in column 0 and row 1:
        // its centre is 60 + half a width across, and 80 + one height + 30 + half a height down.
        EXPECT_EQ(cards[i]->center(),
                  (gfx::Point{60 + (i % 3) * (size.width + 50) + size.width / 2,
                              80 + (i / 3) * (size.height + 30) + size.height / 2}));
        // Every card lies inside the screen.
        EXPECT_LE(cards[i]->frame().maxX(), screen->scrollView()->bounds().width());
    }
    for (const char* text : {"赵磊", "周宁", "请收下我", "接受", "拒绝"})
        EXPECT_TRUE(driver_.hasText(text)) << text;
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("apply_message_list.png")));

    // A failed answer keeps the card.
    server_.setOverride("/user/relationship/2006/accept", RouteOverride::answering(500));
    ASSERT_TRUE(driver_.tap(cards[0]->acceptButton()));
    ASSERT_TRUE(waitFor([&] { return driver_.hasText("操作失败"); }));
    // Time for the failure message to go and for a late removal to show.
    driver_.runFor(3);
    EXPECT_EQ(screen->messageViews().size(), 4u);

    // Accepted, and the list reloaded: the card leaves and the later ones close the gap; the
    // second card of the first row takes the first place, the first of the second row moves up.
    server_.resetOverrides();
    // The reset also dropped the list of four, so it is set again; the service's own list would
    // come otherwise. It still names 2006, so the card leaves because it was answered and not
    // because the record is missing.
    server_.setOverride("/user/relationship/invite", RouteOverride::answeringJson(records));
    int done = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        ApplyMessageView::kDoneMessage, [&](const base::Notification&) { ++done; });
    server_.clearRequests();
    ASSERT_TRUE(driver_.tap(cards[0]->acceptButton()));
    ASSERT_TRUE(waitFor([&] { return screen->messageViews().size() == 3; }));
    EXPECT_TRUE(driver_.hasText("操作成功"));
    driver_.runFor(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(requestsTo("/user/relationship/2006/accept").size(), 1u);
    // One reload for one answer; the card goes once that has arrived.
    EXPECT_EQ(requestsTo("/user/relationship/invite").size(), 1u);
    EXPECT_EQ(cards[0]->superview(), nullptr);
    // The card numbered i + 1 now has place i. So the card of 2009, alone in the second row
    // before, ends at index 2, the last place of the first row.
    for (std::int64_t i = 0; i < 3; ++i) {
        EXPECT_EQ(cards[i + 1]->index(), i);
        EXPECT_EQ(cards[i + 1]->center(), ApplyMessageViewController::messageViewCenter(i, size));
    }

    // Refusing: "取消" sends nothing; a reason is sent with the refusal.
    server_.clearRequests();
    // The second card is the application of 2007; its number in cards is unchanged, although it is
    // now the first on the screen.
    ASSERT_TRUE(driver_.tap(cards[1]->rejectButton()));
    ASSERT_TRUE(alertsDriver_.waitForAlert());
    ASSERT_TRUE(alertsDriver_.pressButton("取消"));
    driver_.runFor(1);
    EXPECT_TRUE(requestsTo("/user/relationship/2007/reject").empty());
    ASSERT_TRUE(driver_.tap(cards[1]->rejectButton()));
    ASSERT_TRUE(alertsDriver_.waitForAlert());
    ASSERT_TRUE(alertsDriver_.typeIntoTextField(0, "人满了"));
    ASSERT_TRUE(alertsDriver_.pressButton("确定"));
    ASSERT_TRUE(waitFor([&] { return screen->messageViews().size() == 2; }));
    const auto refused = requestsTo("/user/relationship/2007/reject");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].formValue("message"), "人满了");

    // Answered, but the pending list cannot be loaded: "操作失败", and the card stays.
    server_.setOverride("/user/relationship/invite", RouteOverride::answering(500));
    // The acceptance gets a fixed success, so the reload of the list is the one step that fails.
    server_.setOverride("/user/relationship/2008/accept",
                        RouteOverride::answeringJson(R"({"code":"success"})"));
    driver_.runFor(2);  // "操作成功" has gone
    ASSERT_TRUE(driver_.tap(cards[2]->acceptButton()));
    ASSERT_TRUE(waitFor([&] { return driver_.hasText("操作失败"); }));
    driver_.runFor(1);
    // The service did take the answer, although the user reads a failure and keeps the card: the
    // failure message does not prove that nothing was changed.
    EXPECT_EQ(requestsTo("/user/relationship/2008/accept").size(), 1u);
    EXPECT_EQ(screen->messageViews().size(), 2u);
    EXPECT_NE(cards[2]->superview(), nullptr);

    // Leaving the screen lets its opener reload the students.
    EXPECT_EQ(updates, 0);
    // Another screen is put on top and this one is not closed, so being covered is enough to make
    // the callback run.
    nav->pushViewController_animated(ui::ViewController::create(), false);
    driver_.runFor(1);
    EXPECT_EQ(updates, 1);
}

TEST_F(ClassManageTest, ADeletedClasssStudentsAreCountedUnderNewApplicationsAgain) {
    auto screen = showManageClass();
    ASSERT_EQ(screen->classArray().size(), 3u);
    // 三年级二班 (2003) goes; the first row stays chosen and still loads its students, and the
    // students in no class are fetched again beside it.
    server_.clearRequests();
    // 200 plus row 1, the class 302.
    screen->removeClass(200 + 1);
    ASSERT_TRUE(alertsDriver_.waitForAlert());
    ASSERT_TRUE(alertsDriver_.pressButton("确定"));
    // Student 2003, the deleted class's one member, joins 2004 and 2005, who were in no class
    // before.
    ASSERT_TRUE(waitFor([&] { return cachedIds(-1) == Ids{2003, 2004, 2005}; }));
    ASSERT_TRUE(waitFor([&] { return !screen->isLoading(); }));
    driver_.runFor(0.6);
    // The count in the column follows the fetched list, although another row is open.
    EXPECT_EQ(countOf(screen, "-1"), 3);
    EXPECT_EQ(screen->currentClassId(), 301);
    EXPECT_EQ(screen->studentArray().size(), 2u);
    // A single fetch: the reload of the first row must not ask for the same list a second time.
    EXPECT_EQ(requestsTo("/group/pending").size(), 1u);

    // With the last class gone, "新申请" is the first row: its own load counts them, once.
    server_.clearRequests();
    // Row 0 is class 301, the last one left.
    screen->removeClass(200 + 0);
    ASSERT_TRUE(alertsDriver_.waitForAlert());
    ASSERT_TRUE(alertsDriver_.pressButton("确定"));
    // The two students of 301 and the three from before make five, now as tiles, because "新申请" has
    // become the open row.
    ASSERT_TRUE(waitFor([&] { return screen->studentArray().size() == 5; }));
    driver_.runFor(0.6);
    EXPECT_EQ(cachedIds(-1), (Ids{2001, 2002, 2003, 2004, 2005}));
    EXPECT_EQ(countOf(screen, "-1"), 5);
    EXPECT_EQ(requestsTo("/group/pending").size(), 1u);
}

TEST_F(ClassManageTest, ANewCoverGoesUpAndShowsOnceTheServiceHasTakenIt) {
    // This id becomes part of the upload address that is checked below.
    CommonInfoPersistenceManager::saveUserId(base::Value(42));
    gfx::Canvas canvas(gfx::Size{1200, 900}, true, 1);
    canvas.setFillColor(gfx::Color(0.2, 0.6, 0.4));
    canvas.fillRect({0, 0, 1200, 900});
    canvas.setFillColor(gfx::Color(0.95, 0.8, 0.2));
    canvas.fillRect({300, 200, 600, 500});
    // The drawn picture is the library's only one, so it can be picked as "picture-0". At 1200 by
    // 900 it differs in shape from the 640 by 360 cover, so it has to be cropped.
    ui::ImagePickerController::setLibraryImages({canvas.makeImage()});
    auto screen = showManageClass();
    auto card = cardAt(screen, 0);
    ASSERT_TRUE(card);
    // The button for the cover is reached through the card's editing look, so editing comes first.
    ASSERT_TRUE(driver_.tap(card->editButton()));
    driver_.runFor(1);
    ASSERT_TRUE(driver_.tap(card->changeClassCoverImageButton()));
    driver_.runFor(1);
    // Leaving the editing look redraws the column as the keyboard goes: "新申请" and the add row
    // keep neither a count nor an edit button.
    for (std::size_t row : {2u, 3u}) {
        EXPECT_TRUE(cardAt(screen, row)->studentCountLabel()->isHidden()) << row;
        EXPECT_TRUE(cardAt(screen, row)->editButton()->isHidden()) << row;
    }
    ASSERT_TRUE(driver_.tap(driver_.findViewByText("从相册选择", true)));
    driver_.runFor(1);
    ASSERT_TRUE(driver_.tap(driver_.findViewByAccessibilityIdentifier("picture-0")));
    driver_.runFor(1);
    // Cleared just before the picture is confirmed, so the requests read below were caused by this
    // upload.
    server_.clearRequests();
    ASSERT_TRUE(driver_.tapText("选取"));
    // The address appears in the column once the service has taken the change, not as soon as the
    // picture is stored.
    ASSERT_TRUE(waitFor(
        [&] { return screen->classArray()[0].classBackGroundImageUrl.value_or("") != ""; }));
    driver_.runFor(1);
    const std::string address = screen->classArray()[0].classBackGroundImageUrl.value_or("");
    // Searching backwards from position 0 tests the beginning of the address. The rest is the name
    // of the stored file, which the test does not fix.
    EXPECT_EQ(address.rfind(server_.baseURL() + "/oss/pelinor-local/class/42/figure/", 0), 0u)
        << address;
    std::vector<devserver::RecordedRequest> changes;
    // Reads of the class list use the same path, so the changes are picked out by their method.
    for (const auto& r : requestsTo("/group"))
        if (r.method == "POST") changes.push_back(r);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].formValue("id"), "301");
    EXPECT_EQ(changes[0].formValue("background"), address);
    // The unchanged name goes along with the new background.
    EXPECT_EQ(changes[0].formValue("name"), "三年级一班");
    // The card shows the uploaded picture (640 × 360 points), kept in the image cache under its
    // address.
    const auto kept = net::ImageCache::sharedImageCache().imageDataForKey(address);
    ASSERT_TRUE(kept);
    // Read at two pixels to the point: 640 by 360 points are 1280 by 720 pixels.
    const auto uploaded = gfx::Image::fromData(*kept, 2);
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->size(), (gfx::Size{640, 360}));
    // The card is looked up again on every try, as the column may have replaced its cell. An empty
    // name tells a decoded picture from one that comes with the app, and the pixel size ties it to
    // the upload.
    EXPECT_TRUE(waitFor([&] {
        card = cardAt(screen, 0);
        const auto shown = card ? card->classCoverImageView()->image() : nullptr;
        return shown && shown->name().empty() && shown->pixelWidth() == uploaded->pixelWidth() &&
               shown->pixelHeight() == uploaded->pixelHeight();
    }));
    driver_.runFor(2);  // "上传成功" has gone
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("manage_class_cover.png")));

    // The service keeps it: the next class list carries it, and so does the cached list.
    screen->getClassList();
    // Waiting for the rows alone would not do, as the old ones may still be there; the loading
    // flag must be down too.
    ASSERT_TRUE(waitFor([&] { return screen->classArray().size() == 3 && !screen->isLoading(); }));
    EXPECT_EQ(screen->classArray()[0].classBackGroundImageUrl, address);
    EXPECT_EQ(Cache::getCachedClassList().items()[0].get("background").stringValue(), address);

    // A refused change leaves the shown picture as it was.
    server_.setOverride("/group", RouteOverride::answering(500), "POST");
    server_.clearRequests();
    // Reports a finished upload directly, without the picker, so just the change at the service is
    // left to fail.
    screen->imageDidUploadToAliYun(base::Value::dictionary(
        {{"preview", server_.baseURL() + "/oss/pelinor-local/class/42/figure/other.jpg"}}));
    // Waits for the refused request itself, because the shown address stays the same and gives
    // nothing to wait for.
    ASSERT_TRUE(waitFor([&] { return !requestsTo("/group").empty(); }));
    driver_.runFor(1);
    EXPECT_EQ(screen->classArray()[0].classBackGroundImageUrl, address);
}

}  // namespace
