// The self-choice panel over a container screen, against the local learning service: where a
// book's lesson list opens (a popover beside the turned book on tablets, pushed on phones), a
// second tap that only closes it, the certification prompt of a locked book, the refresh button's
// "new" badge, the practice-lesson actions of an own book (delete, rename with the name rule,
// create) reaching the service and reopening the list, and the exam-making screen's lifetime.

#include <gtest/gtest.h>

#include "../net/NetTestWorld.h"
#include "ShelvesOf.h"
#include "TestNavigator.h"
#include "base/NotificationCenter.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/widgets/BadgeBarButtonItem.h"
#include "src/library/AutonomySelectView.h"
#include "src/library/BookShelfHelper.h"
#include "src/library/BookShelfView.h"
#include "src/library/BookView.h"
#include "src/library/PracticeBookManager.h"
#include "src/library/TeacherCategoryViewController.h"
#include "src/storage/Book.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "testing/AlertDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/PopoverController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace {

using base::Value;

// The tests put books on an empty shelf, hand taps to the shelf's delegate and watch what the
// panel and its helper open. Lessons are either placed in the cache beforehand, built by this
// function, or left out so that the local service has to answer. A tapped book goes through the
// helper to a popover or a pushed list, and edits made there reach the service, whose reply
// updates the cache and reopens the list. Much of this takes animation time or a round trip, so
// checks follow a fixed run of the driver or a wait for a condition.
Value lessonInfo(std::initializer_list<std::pair<const char*, const char*>> lessons) {
    Value list = Value::array();
    for (const auto& [id, name] : lessons)
        list.append(Value::dictionary({{"id", id},
                                       {"name", name},
                                       {"lastModified", 1700000000},
                                       {"teacher", true},
                                       {"student", true}}));
    return Value::dictionary({{"list", list}, {"lastModified", 1700000001}});
}

// Holds the screen, the drivers and the records of what was posted. A test calls build() first,
// since helper() goes through the panel that build() creates.
class AutonomySelectViewTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        // Requests made while the base world was being set up must not count in requests().
        server_.clearRequests();
        TeacherStorageWrapper::sharedInstance()->initStorage();
        cache_ = TeacherCourseInfoCacheManager::sharedInstance();
        // The catalog is chosen and its folder created before any test caches lessons, because
        // book() writes into this cache.
        cache_->setCurrentCatalogId(101);
        cache_->createSubRootPathByCatalogId(101);
        // The base shelf: what is on it is placed by each test, so the panel's own part shows.
        BookShelfViewMaker::install(std::make_shared<ShelvesOf<BookShelfView>>());
        // The object of each notification is kept, so a test can check the type of the id as well
        // as its value.
        access_ = base::NotificationCenter::defaultCenter().addObserver(
            AutonomySelectView::kMsgShowAccessCheck,
            [this](const base::Notification& n) { accessChecks_.push_back(n.object); });
        reopened_ = base::NotificationCenter::defaultCenter().addObserver(
            BookView::kBookIsSelected, [this](const base::Notification&) { ++reopenings_; });
    }
    void TearDown() override {
        // The observers go first, so nothing posted while the screens are taken down reaches this
        // object. The panel, the navigation and the host follow before the base world ends.
        access_.reset();
        reopened_.reset();
        panel_.reset();
        nav_.reset();
        host_.reset();
        BookShelfHelper::resetForTesting();
        NetUIWorld::TearDown();
    }

    // The panel over a container screen, as the course choice places it.
    void build() {
        // The host is both the root of the navigation and the container of the panel, so a pushed
        // list shows up in nav_ and a presented screen on host_.
        host_ = ui::ViewController::create();
        nav_ = ui::NavigationController::create(host_);
        window_->setRootViewController(nav_);
        // The catalog screen has already given the course choice's bar its dark grey.
        nav_->navigationBar()->setBarTintColor(gfx::Color::fromRGB255(50, 50, 50));
        TeacherGlobal::sharedInstance().setMainViewController(host_);
        driver_.runFor(0.2);
        panel_ = AutonomySelectView::createWithFrame(host_->view()->bounds());
        host_->view()->addSubview(panel_);
        // The helper gets its container before the button and the shelf are made; the button ends
        // up in that container's navigation item.
        helper()->setBookShelfContainerVC(host_);
        helper()->createRefreshButton();
        helper()->initBookShelf();
        driver_.runFor(0.5);
        // The shelf is not there at once, and book() adds views to it, so the build fails here and
        // not later in a test.
        ASSERT_TRUE(helper()->isBookShelfHasShown());
    }
    const std::shared_ptr<BookShelfHelper>& helper() const { return panel_->bookShelfHelper(); }

    // A book on the shelf with its centre at (x, 200), its lessons in the cache when given.
    std::shared_ptr<BookView> book(const std::string& id, double x, const Value& lessons = {},
                                   bool own = false, bool locked = false) {
        // The cover is left empty; the name, "Book " and the id, later serves as the title of the
        // lesson list.
        auto record = Value::dictionary(
            {{"id", id}, {"name", "Book " + id}, {"cover_v2", ""}, {"locked", locked}});
        auto model = Book::fromRecord(record);
        // Both flags follow own: a book that belongs to the user counts here as a customized one
        // too.
        model->isBelongToCurrentUser = own;
        model->isCustomizedBook = own;
        auto view = BookView::initWithBookInfo(model);
        // The view is 120 wide and 160 high. Starting at x - 60 and 120 puts its centre at x and
        // 200, which the anchor figures of the popover test build on.
        view->setFrame(gfx::Rect{x - 60, 120, 120, 160});
        helper()->bookShelfView()->addSubview(view);
        // The view has to be in the shelf's array as well as on screen, since adding a subview
        // does not fill that array.
        helper()->bookShelfView()->bookViewArray.push_back(view);
        if (!lessons.isNil()) {
            // Cached and current, as the shelf's background caching leaves a book.
            EXPECT_TRUE(cache_->cacheBookCategoryInfo_byBookId(lessons, id));
            // The stored version is the lastModified of the same lessons, so cache and version
            // agree and the lessons pass as current.
            TeacherStorageWrapper::sharedInstance()->setInfoVersionByInfoId_versionTag(
                id, lessons.get("lastModified").stringValue());
        }
        return view;
    }
    // The shelf hands a tapped book to its delegate, the helper.
    void tapBook(const std::shared_ptr<BookView>& view) {
        helper()->bookShelfView()->didBookViewIsSelected(*view);
        // Long enough for the book's turn and the short delay after it, so a popover is open when
        // this returns.
        driver_.runFor(0.6);
        driver_.layout();
    }
    std::shared_ptr<TeacherCategoryViewController> shownList() const {
        // Gives null at each step that does not fit: no popover, content that is not a navigation
        // controller, or a first screen that is not a lesson list. A list pushed on a phone is
        // therefore not found here.
        auto popover = helper()->popoverController();
        auto nav = popover ? std::dynamic_pointer_cast<ui::NavigationController>(
                                 popover->contentViewController())
                           : nullptr;
        return nav ? std::dynamic_pointer_cast<TeacherCategoryViewController>(
                         nav->viewControllers().front())
                   : nullptr;
    }
    std::size_t requests(const std::string& method, const std::string& path) const {
        std::size_t n = 0;
        // Each comparison adds 1 or 0. The path has to match exactly, and the method separates
        // calls that share a path, such as creating and deleting a lesson.
        for (const auto& r : server_.requests()) n += r.method == method && r.path == path;
        return n;
    }

    // The shared cache the helper reads, so a test can fill it beforehand and look into it after a
    // reply.
    std::shared_ptr<TeacherCourseInfoCacheManager> cache_;
    std::shared_ptr<ui::ViewController> host_;
    std::shared_ptr<ui::NavigationController> nav_;
    std::shared_ptr<AutonomySelectView> panel_;
    ui::testing::UIDriver driver_;
    ui::testing::AlertDriver alerts_;
    // Holding the tokens keeps the two observers registered for the length of a test.
    base::ObserverToken access_;
    base::ObserverToken reopened_;
    std::vector<Value> accessChecks_;
    // Counts each selection notice of a book, the first opening included, so a test compares it
    // with an earlier value and not with a fixed number.
    int reopenings_ = 0;
};

TEST_F(AutonomySelectViewTest, OnATabletTheListOpensBesideTheTurnedBook) {
    build();
    const double width = helper()->bookShelfView()->bounds().width();
    struct Case {
        const char* what;
        double x;
        ui::PopoverArrowDirection arrow;
        double anchorX;  // of the 2 x 2 rect in the shelf
    };
    // The anchor lies 1 point outside the edge of the book facing the list. For a book centred at
    // 200 that is 200 + 60 + 1 = 261; on the right half the same distances are subtracted.
    const Case cases[] = {
        {"left half: on its right, arrow left", 200, ui::PopoverArrow::Left, 200 + 60 + 1},
        {"right half: on its left, arrow right", width - 200, ui::PopoverArrow::Right,
         width - 200 - 60 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = book("8", c.x, lessonInfo({{"c4", "Colours"}, {"c5", "Colour Quiz"}}));
        tapBook(view);
        auto popover = helper()->popoverController();
        ASSERT_TRUE(popover && popover->isPopoverVisible());
        EXPECT_EQ(popover->popoverArrowDirection(), c.arrow);
        const gfx::Rect anchor = popover->anchorRectInWindow();
        // The anchor is read in window coordinates, so the expected point is converted from the
        // shelf to the window (a null view). Its top is 199 because a rect 2 high is centred on
        // the book's middle at 200.
        const gfx::Point expected =
            helper()->bookShelfView()->convertPoint_toView(gfx::Point{c.anchorX, 199}, nullptr);
        EXPECT_DOUBLE_EQ(anchor.minX(), expected.x);
        EXPECT_DOUBLE_EQ(anchor.minY(), expected.y);
        EXPECT_DOUBLE_EQ(anchor.width(), 2);
        // The book turned towards its list.
        EXPECT_FALSE(view->transform3D().isIdentity());
        auto list = shownList();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->categories().size(), 2u);
        EXPECT_EQ(list->title(), "Book 8");
        EXPECT_EQ(TeacherGlobal::sharedInstance().currentBookId(), std::optional<std::string>("8"));

        // A second tap while the list is open only closes it.
        tapBook(view);
        // The helper lets go of the popover at once, while the popover itself is still animating
        // away. The local pointer keeps it alive for the visibility check half a second later.
        EXPECT_FALSE(helper()->popoverController());
        driver_.runFor(0.5);
        EXPECT_FALSE(popover->isPopoverVisible());
        // The next case adds another book with the same id, so this one leaves the screen first.
        view->removeFromSuperview();
    }

    // Choosing a lesson closes the list at once.
    auto view = book("8", 200, lessonInfo({{"c4", "Colours"}}));
    tapBook(view);
    ASSERT_TRUE(helper()->popoverController());
    // The choice is posted as the list would announce it, and no time runs before the check, so
    // the helper must drop the popover while handling the notification.
    base::NotificationCenter::defaultCenter().post("CategoryIsSelected", {},
                                                   Value::dictionary({{"CategoryIdKey", "c4"}}));
    EXPECT_FALSE(helper()->popoverController());
}

TEST_F(AutonomySelectViewTest, OnAPhoneTheListIsPushed) {
    // The profile has to be chosen before the window is created, and the window before build(),
    // which sets the root controller of the window it finds.
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    window_ = ui::Window::create();  // the phone's screen
    window_->makeKeyAndVisible();
    build();
    auto view = book("8", 100, lessonInfo({{"c4", "Colours"}}));
    // Goes to the delegate directly, as tapBook() would let 0.6 seconds pass and miss the moment
    // when nothing has been pushed yet.
    helper()->bookShelfView()->didBookViewIsSelected(*view);
    driver_.runFor(0.1);
    EXPECT_EQ(nav_->viewControllers().size(), 1u) << "the list comes 0.2 s after the turn";
    driver_.runFor(0.8);
    EXPECT_FALSE(helper()->popoverController());
    ASSERT_EQ(nav_->viewControllers().size(), 2u);
    // The list sits directly on the navigation stack here, so shownList(), which looks inside a
    // popover, would not find it.
    auto list = std::dynamic_pointer_cast<TeacherCategoryViewController>(nav_->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->categories().size(), 1u);
    driver_.runFor(0.5);
    driver_.layout();
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("self-choice-phone.png")));
}

TEST_F(AutonomySelectViewTest, ALessonInfoWithoutAListSaysSoAndOpensNothing) {
    build();
    // The service answers the book's lessons without a list.
    server_.setOverride("/book/99",
                        devserver::RouteOverride::answeringJson(R"({"lastModified": 5})"));
    // Without lessons nothing is cached for this book, so the tap has to ask the service and gets
    // the answer set above.
    auto view = book("99", 200);
    tapBook(view);
    // The reply comes in its own time, so the test waits for the message before it checks that no
    // list opened.
    ASSERT_TRUE(
        driver_.settle([&] { return driver_.hasText(BookShelfHelper::kNoCategoryMessage); }));
    EXPECT_FALSE(helper()->popoverController());
}

TEST_F(AutonomySelectViewTest, ALockedBookAsksForCertification) {
    build();
    const std::string id = "9007199254740993";  // beyond 32 bits, beyond a double's precision
    helper()->bookShelfView()->didLockedBookViewIsSelected(id);
    auto shown = alerts_.frontAlert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, "");
    EXPECT_EQ(shown->message, "\n本课程只对教师开放，您需要认证。\n");
    EXPECT_EQ(shown->buttons, (std::vector<std::string>{"取消", "认证"}));
    ASSERT_TRUE(alerts_.pressButton("取消"));
    // Cancelling posts nothing; the locked book has to be selected again because the press closed
    // the first alert.
    EXPECT_TRUE(accessChecks_.empty());

    helper()->bookShelfView()->didLockedBookViewIsSelected(id);
    ASSERT_TRUE(alerts_.pressButton("认证"));
    ASSERT_EQ(accessChecks_.size(), 1u);
    EXPECT_TRUE(accessChecks_[0].isInt());
    // The id is 2^53 + 1. Passed through a double it would come back as 9007199254740992, so this
    // check catches a lossy conversion that a small id would hide.
    EXPECT_EQ(accessChecks_[0].longLongValue(), 9007199254740993LL);
    EXPECT_EQ(panel_->currentLockedBookId(), id);
}

TEST_F(AutonomySelectViewTest, TheRefreshButtonShowsOnlyWithANewShelf) {
    build();
    helper()->createRefreshButton();  // again: still one item
    const auto& items = host_->navigationItem()->rightBarButtonItems();
    ASSERT_EQ(items.size(), 1u);
    auto item = helper()->refreshBarButtonItem();
    // The cast is needed to compare the badge item with the bar's list, which holds pointers to
    // the base class.
    EXPECT_EQ(items[0], std::static_pointer_cast<ui::BarButtonItem>(item));
    EXPECT_EQ(helper()->refreshButton()->titleForState(ui::ControlState::Normal),
              std::optional<std::string>("更新课程"));
    EXPECT_TRUE(helper()->refreshButton()->isHidden());
    EXPECT_FALSE(item->isBadgeShown());

    auto& center = base::NotificationCenter::defaultCenter();
    // This notice shows the button and the badge at once; the matching Done notice is followed by
    // half a second before the button is checked.
    center.post("MsgNeedUpdateBookInfo");
    EXPECT_FALSE(helper()->refreshButton()->isHidden());
    EXPECT_TRUE(item->isBadgeShown());
    EXPECT_EQ(item->badge()->text(), "new");
    driver_.layout();
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("self-choice-update-badge.png")));
    center.post("MsgNeedUpdateBookInfoDone");
    driver_.runFor(0.5);
    EXPECT_TRUE(helper()->refreshButton()->isHidden());
    EXPECT_FALSE(item->isBadgeShown());
    // The value itself has to be gone, not just the badge hidden.
    EXPECT_FALSE(item->badgeValue());
}

TEST_F(AutonomySelectViewTest, PracticeLessonsOfAnOwnBookReachTheServiceAndTheListReopens) {
    build();
    auto view = book("21", 200, lessonInfo({{"cl1", "短元音"}}), /*own=*/true);
    tapBook(view);
    EXPECT_TRUE(panel_->isCurrentBookOwner());
    auto list = shownList();
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->canEdit()) << "an own book's list edits its lessons";

    // Rename: a name the rule refuses keeps the list open and asks nothing.
    auto table = list->tableView();
    ASSERT_TRUE(table);
    // The cell is used for both rename attempts, which works because the refused name leaves the
    // list open.
    auto cell = table->cellForRowAtIndexPath(ui::IndexPath(0, 0));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(driver_.tap(cell, 2));
    driver_.runFor(0.5);
    ASSERT_TRUE(alerts_.typeIntoTextField(0, " "));  // after the old name
    ASSERT_TRUE(alerts_.pressButton("OK"));
    auto refusal = alerts_.frontAlert();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, "练习名不支持空格");
    ASSERT_TRUE(alerts_.pressButton("OK"));
    EXPECT_TRUE(helper()->popoverController()) << "the list stays open";
    // A refused name is stopped before any request is made.
    EXPECT_EQ(requests("POST", "/pebase/book/21/rename"), 0u);

    // A good name goes to the service; the list closes and opens again with the reply's lessons.
    ASSERT_TRUE(driver_.tap(cell, 2));
    driver_.runFor(0.5);
    ASSERT_TRUE(alerts_.typeIntoTextField(0, "二"));
    ASSERT_TRUE(alerts_.pressButton("OK"));
    // Waits until the service has received the rename. By then the old list is closed, and the new
    // one opens only after the reply.
    ASSERT_TRUE(driver_.settle([&] { return requests("POST", "/pebase/book/21/rename") == 1; }));
    EXPECT_FALSE(helper()->popoverController());
    // Taken before the wait, so that the first opening of the book cannot satisfy it.
    const int before = reopenings_;
    ASSERT_TRUE(driver_.settle([&] { return reopenings_ > before; }));
    // The new name, the old 短元音 with 二 typed after it, has to reach both the cache and the book
    // model behind the view on the shelf.
    const Value renamed = cache_->getCachedBookCategoryInfoByBookId("21");
    ASSERT_TRUE(renamed.get("list").isArray());
    EXPECT_EQ(renamed.get("list").at(0).get("name").stringValue(), "短元音二");
    EXPECT_EQ(view->book()->categoryArray.at(0).get("name").stringValue(), "短元音二");

    // Delete, after the list's own confirmation.
    tapBook(view);
    // The earlier pointer belongs to the list that was closed by the rename, so the list is
    // fetched again.
    list = shownList();
    ASSERT_TRUE(list);
    // Calls the table's delegate method in place of a swipe; it asks for confirmation first, and
    // nothing is sent before that button is pressed.
    list->tableView_commitEditingStyle_forRowAtIndexPath(
        *list->tableView(), ui::TableViewCellEditingStyle::Delete, ui::IndexPath(0, 0));
    ASSERT_TRUE(alerts_.pressButton("确认删除"));
    EXPECT_EQ(panel_->categoryId(), "cl1");
    ASSERT_TRUE(driver_.settle([&] { return requests("DELETE", "/pebase/book/21/list") == 1; }));
    // The request is seen before its reply has been handled, so the emptied list in the cache
    // needs a wait of its own.
    ASSERT_TRUE(driver_.settle(
        [&] { return cache_->getCachedBookCategoryInfoByBookId("21").get("list").empty(); }));

    // Create, as the practice-book page of the teacher shelf asks for it.
    base::NotificationCenter::defaultCenter().post(
        notify::kCreateCategory, {},
        Value::dictionary(
            {{"PracticeInfo", Value::dictionary({{"bookId", "21"}, {"practice_title", "长元音"}})},
             {"PracticeHudContainer",
              Value(std::static_pointer_cast<base::Object>(host_->view()))}}));
    ASSERT_TRUE(driver_.settle([&] { return requests("POST", "/pebase/book/21/list") == 1; }));
    // The delete left the list empty, so a count of 1 can only be the new lesson.
    ASSERT_TRUE(driver_.settle(
        [&] { return cache_->getCachedBookCategoryInfoByBookId("21").get("list").count() == 1; }));
    // The stored version must follow the reply's lastModified; if the two drifted apart, the
    // cached lessons would no longer match their version.
    EXPECT_EQ(
        TeacherStorageWrapper::sharedInstance()->getVersionTagByInfoId(std::string("21")),
        std::optional<std::string>(
            cache_->getCachedBookCategoryInfoByBookId("21").get("lastModified").stringValue()));
}

TEST_F(AutonomySelectViewTest, AnOwnBookWithoutLessonsOpensTheNewLessonPage) {
    build();
    // The list is present but empty, unlike the reply without any list in the test of book 99; for
    // an own book this leads to the page for a new lesson.
    auto view = book("22", 200, lessonInfo({}), /*own=*/true);
    tapBook(view);
    EXPECT_FALSE(helper()->popoverController()) << "no list for an empty own book";
    ASSERT_TRUE(panel_->practiceBookManager());
    auto page = panel_->practiceBookManager()->bookViewController();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->currentBookId(), "22");
}

TEST_F(AutonomySelectViewTest, TheExamScreenIsHeldWhileShown) {
    build();
    std::function<void()> dismiss;
    std::string madeFor;
    auto navigator = TestNavigator::install();
    // Stands in for the real exam screen and keeps the callback, so the test decides when the
    // screen reports that it was dismissed.
    navigator->examScreen = [&](const std::string& categoryId, std::function<void()> didDismiss) {
        madeFor = categoryId;
        dismiss = std::move(didDismiss);
        return ui::ViewController::create();
    };
    panel_->createExam();
    EXPECT_FALSE(panel_->makeExamViewController()) << "no lesson, no exam";
    // The lesson is set by hand here, and the exam is made for exactly this id, as madeFor shows.
    panel_->setCategoryId("c4");
    panel_->createExam();
    driver_.runFor(0.6);
    EXPECT_EQ(madeFor, "c4");
    ASSERT_TRUE(panel_->makeExamViewController());
    auto presented =
        std::dynamic_pointer_cast<ui::NavigationController>(host_->presentedViewController());
    ASSERT_TRUE(presented);
    // The exam screen is presented inside a navigation controller, and the panel holds the inner
    // screen, not the wrapper.
    EXPECT_EQ(presented->viewControllers().front(), panel_->makeExamViewController());
    // The panel lets go of the screen inside this callback, so it holds none right afterwards.
    dismiss();
    EXPECT_FALSE(panel_->makeExamViewController());
}

}  // namespace
