// Exam making against the local service: the level first, then a condition, items page by page
// (the "Link" header followed only on the exam server), the selection reviewed and released to
// classes, and the release forms. Screens are real, on the tablet, and pictured for review.

#include <gtest/gtest.h>

#include "NetTestWorld.h"
#include "base/Json.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/Notifications.h"
#include "src/exam/DidSelectExamItemViewController.h"
#include "src/exam/MakeExamViewController.h"
#include "src/exam/ReleaseExamToClassViewController.h"
#include "src/exam/SelectExamItemViewController.h"
#include "src/exam/SelectExamLevelViewController.h"
#include "src/exam/SubmitExamErrorReportViewController.h"
#include "src/exam/TopicTableView.h"
#include "src/exam/data/ExamItemInfoManager.h"
#include "src/exam/data/UserLevelManager.h"
#include "src/net/EndpointAddresses.h"
#include "src/pages/TeacherPageManager.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "testing/AlertDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/PopoverController.h"
#include "ui/SegmentedControl.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace make_exam_flow_test {

using base::Value;
using devserver::RouteOverride;

constexpr const char* kPreview = "/pebase/lesson/c1/challenge_preview";
constexpr const char* kBuild = "/pebase/lesson/c1/challenge_build";
constexpr const char* kSend = "/pebase/lesson/c1/challenge/send";

class MakeExamFlowTest : public nettest::NetWorld {
  protected:
    virtual const char* device() const { return "tablet"; }
    void SetUp() override {
        NetWorld::SetUp();
        ASSERT_TRUE(ui::DeviceProfile::select(device()));
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        TeacherTemplateRegistry::registerTemplates();
        CommonInfoPersistenceManager::saveUsername(std::string("teacher"));
        auto& global = TeacherGlobal::sharedInstance();
        global.setCurrentCategoryId(std::string("c1"));
        global.setCurrentCategoryName(std::string("Unit 1"));
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        host_ = ui::ViewController::create();
        window_->setRootViewController(host_);
        driver_ = ui::testing::UIDriver(window_);
        driver_.runFor(0.2);
    }
    void TearDown() override {
        screen_.reset();
        host_.reset();
        window_.reset();
        NetWorld::TearDown();
    }

    void open() {
        screen_ = MakeExamViewController::create();
        screen_->setCategoryId("c1");
        screen_->setDidDismiss([this] { ++dismissed_; });
        host_->presentViewController(ui::NavigationController::create(screen_), false);
        driver_.runFor(0.7);
    }
    bool waitForRequests(const char* path, std::size_t n) {
        return runUntil([&] { return server_.requestsTo(path).size() >= n; }) &&
               runUntil([&] { return driver_.settle([] { return true; }); });
    }
    void settle(double seconds = 1.0) {
        base::RunLoop::main().runUntil([] { return false; }, 0.3);
        driver_.runFor(seconds);
    }
    bool shot(const char* name) {
        driver_.layout();
        return driver_.screenshot(ui::testing::screenshotPath(name));
    }

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::ViewController> host_;
    std::shared_ptr<MakeExamViewController> screen_;
    ui::testing::UIDriver driver_;
    int dismissed_ = 0;
};

TEST_F(MakeExamFlowTest, LinkHeadersNameTheNextPage) {
    struct Case {
        const char* header;
        std::optional<std::string> previous;
        std::optional<std::string> next;
    } cases[] = {
        {R"(<http://h/p?page=2>; rel="next")", std::nullopt, "http://h/p?page=2"},
        {R"(<http://h/p?page=1>; rel="prev",<http://h/p?page=3>; rel="next")", std::nullopt,
         "http://h/p?page=3"},
        {R"(<http://h/p?page=1>; rel="prev")", std::string("http://h/old"), "http://h/old"},
        {R"(<http://h/p?page=2>; rel="next" )", std::nullopt, std::nullopt},
        {"", std::string("<x>"), "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(MakeExamViewController::nextPageUrlFromLinkHeader(c.header, c.previous), c.next);
    }
    const std::string base = "http://127.0.0.1:8080/pebase";
    struct Place {
        const char* url;
        bool ok;
    } places[] = {
        {"http://127.0.0.1:8080/pebase/lesson/c1/challenge_preview?page=2", true},
        {"http://127.0.0.1:8080/other?page=2", true},
        {"https://127.0.0.1:8080/pebase/x", false},
        {"http://127.0.0.1:9090/pebase/x", false},
        {"http://evil.test/pebase/x", false},
        {"http://127.0.0.1:8080@evil.test/pebase/x", false},
        {"http://user@127.0.0.1:8080/pebase/x", false},
        {"/pebase/relative", false},
        {"javascript:alert(1)", false},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.url);
        EXPECT_EQ(MakeExamViewController::isOnExamServer(p.url, base), p.ok);
    }
}

TEST_F(MakeExamFlowTest, TappedTypeAndTopicBecomeTheStoresRuleTypeCodeAndTitle) {
    auto picker = SelectExamItemViewController::create();
    std::vector<std::pair<std::string, std::string>> told;
    picker->setDidSelectKnowledgePoint(
        [&](const std::string& rule, const std::string& title) { told.emplace_back(rule, title); });
    host_->presentViewController(ui::NavigationController::create(picker), false);
    settle(0.7);
    auto& store = ExamItemInfoManager::sharedInstance();
    const auto& control = picker->examTypeSegmentedControl();
    ASSERT_TRUE(control);
    // The switch's segments left to right, and the store's code of each type.
    struct Case {
        int segment;
        std::int64_t code;
        const char* title;
    };
    const Case cases[] = {{1, 2, "完形填空"}, {2, 1, "阅读理解"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const gfx::Rect f = control->convertRect_toView(control->bounds(), nullptr);
        ASSERT_TRUE(
            driver_.tapAt({f.x() + f.width() * (2 * c.segment + 1) / 6, f.y() + f.height() / 2}));
        settle(0.3);
        EXPECT_EQ(picker->currentExamTypeIndex(), c.segment);
        auto list = c.segment == 1 ? picker->clozeTestTypeExamSelectionView()
                                   : picker->readingComprehensionExamSelectionView();
        ASSERT_TRUE(list);
        ASSERT_FALSE(list->topicArray().empty());
        auto row = list->cellForRowAtIndexPath({0, 0});
        ASSERT_TRUE(row);
        told.clear();
        ASSERT_TRUE(driver_.tap(row));
        settle(0.3);
        EXPECT_EQ(store.selectRule(), list->topicArray().front());
        EXPECT_EQ(store.currentExamItemType(), c.code);
        EXPECT_EQ(store.currentItemTypeString(), c.title);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], std::make_pair(list->topicArray().front(), std::string(c.title)));
    }

    // A switch with no segment chosen shows no condition and names none.
    control->setSelectedSegmentIndex(ui::SegmentedControl::NoSegment);
    picker->showExamContent(*control);
    EXPECT_EQ(picker->title(), "");
    EXPECT_EQ(picker->readingComprehensionExamSelectionView()->alpha(), 0);
    EXPECT_EQ(picker->clozeTestTypeExamSelectionView()->alpha(), 0);
}

TEST_F(MakeExamFlowTest, ALevelComesFirstThenItemsArriveThreePagesWithAHostileLinkDropped) {
    open();
    ASSERT_TRUE(screen_->levelPopover()) << "no level yet: the level picker comes first";
    EXPECT_FALSE(screen_->selectExamItemViewController());
    EXPECT_TRUE(shot("exam-level-picker.png"));
    {
        // Two rows, and no line under the second marking off an empty third.
        auto levels = std::static_pointer_cast<ui::TableView>(
            screen_->selectExamLevelViewController()->view());
        driver_.layout();
        ASSERT_EQ(levels->visibleCells().size(), 2u);
        EXPECT_GT(levels->visibleCells()[0]->separatorView()->frame().width(), 0);
        EXPECT_EQ(levels->visibleCells()[1]->separatorView()->frame().width(), 0);
    }
    EXPECT_FALSE(screen_->popoverControllerShouldDismissPopover(*screen_->levelPopover()))
        << "an outside tap cannot close it while there is no level";
    screen_->selectExamLevelViewController()->tableView_didSelectRowAtIndexPath(
        *std::static_pointer_cast<ui::TableView>(screen_->selectExamLevelViewController()->view()),
        ui::IndexPath{0, 0});
    EXPECT_EQ(UserLevelManager::sharedInstance().getLevelByUserName("teacher"), "初中");
    settle(0.7);
    auto picker = screen_->selectExamItemViewController();
    ASSERT_TRUE(picker) << "the condition picker follows the level";
    EXPECT_TRUE(driver_.hasText("知识点目录")) << "the popover's bar names the catalogue";
    EXPECT_TRUE(shot("exam-condition-picker.png"));

    // The reading topics, then a knowledge point.
    picker->examTypeSegmentedControl()->setSelectedSegmentIndex(2);
    picker->showExamContent(*picker->examTypeSegmentedControl());
    ASSERT_TRUE(picker->readingComprehensionExamSelectionView());
    EXPECT_EQ(picker->readingComprehensionExamSelectionView()->topicArray().front(), "校园生活");
    EXPECT_EQ(picker->title(), "阅读理解");
    EXPECT_TRUE(shot("exam-topic-picker.png"));
    picker->examTypeSegmentedControl()->setSelectedSegmentIndex(0);
    picker->showExamContent(*picker->examTypeSegmentedControl());

    server_.clearRequests();
    picker->picked("一般现在时", ExamItemInfoManager::kTypeMultipleChoice, "选择题");
    ASSERT_TRUE(runUntil([&] { return screen_->previewExamItemArray().count() == 3; }));
    settle();
    const auto first = server_.requestsTo(kPreview).at(0);
    EXPECT_EQ(first.queryValue("catalogs"), "初中");
    EXPECT_EQ(first.formValue("name"), "一般现在时");
    EXPECT_EQ(first.formValue("type"), "选择题");
    EXPECT_EQ(first.formValue("v"), "1");
    EXPECT_TRUE(first.formValues("excludes").empty());
    EXPECT_FALSE(first.formValues("quantity").size() + first.formValues("difficulty").size());
    ASSERT_TRUE(screen_->nextPageUrl());
    EXPECT_NE(screen_->nextPageUrl()->find("page=2"), std::string::npos);
    EXPECT_EQ(screen_->previewExamItemArray().at(0).get("type").longLongValue(), 10);
    EXPECT_EQ(screen_->previewExamItemArray().at(0).get("examtype").stringValue(),
              "multiple_choice");
    EXPECT_TRUE(shot("exam-items-page1.png"));

    // Page two answers with a Link to another host: it is not followed (the token would go there).
    server_.setOverride(
        kPreview,
        RouteOverride::withHeader("Link", "<http://evil.test/pebase/steal?page=3>; rel=\"next\"")
            .only(1));
    screen_->handleOverLastPage();
    ASSERT_TRUE(runUntil([&] { return screen_->previewExamItemArray().count() == 6; }));
    settle();
    const auto second = server_.requestsTo(kPreview).at(1);
    EXPECT_EQ(second.queryValue("page"), "2");
    EXPECT_FALSE(second.queryValue("access_token").empty());
    EXPECT_EQ(second.formValues("excludes"), (std::vector<std::string>{"b-mc1", "b-mc2", "b-mc3"}));
    EXPECT_FALSE(screen_->nextPageUrl()) << "the foreign address was dropped";
    EXPECT_EQ(screen_->currentTestIndex(), 2) << "the engine goes on from the last page shown";
    EXPECT_EQ(screen_->testViewManager()->currentTestIndex(), 3);
    EXPECT_EQ(screen_->title(), "Unit 1(一般现在时-4/6)");

    // Page three is asked by condition again, the six shown items excluded.
    screen_->handleOverLastPage();
    ASSERT_TRUE(runUntil([&] { return screen_->previewExamItemArray().count() == 7; }));
    settle();
    const auto third = server_.requestsTo(kPreview).at(2);
    EXPECT_FALSE(third.hasQuery("page"));
    EXPECT_EQ(third.formValues("excludes").size(), 6u);

    // Nothing more: the list stays and the teacher is told.
    screen_->handleOverLastPage();
    ASSERT_TRUE(waitForRequests(kPreview, 4));
    EXPECT_TRUE(
        runUntil([&] { return driver_.hasText(MakeExamViewController::kNoMoreItemsMessage); }, 3));
    EXPECT_EQ(screen_->previewExamItemArray().count(), 7u);

    // A failed request leaves the list as it was.
    server_.setOverride(kPreview, RouteOverride::answering(500).only(1));
    screen_->handleOverLastPage();
    EXPECT_TRUE(
        runUntil([&] { return driver_.hasText(MakeExamViewController::kFetchFailedMessage); }, 5));
    EXPECT_EQ(screen_->previewExamItemArray().count(), 7u);
    // Both passing messages go away on their own.
    auto anyMessage = [&] {
        return driver_.hasText(MakeExamViewController::kNoMoreItemsMessage) ||
               driver_.hasText(MakeExamViewController::kFetchFailedMessage);
    };
    EXPECT_TRUE(driver_.settle([&] { return !anyMessage(); }));
    server_.clearRequests();

    // Another level: the pages and their backdrop go until items of that level are shown.
    ASSERT_TRUE(screen_->pageBackground());
    screen_->showSetting();
    settle();
    ASSERT_TRUE(screen_->selectExamLevelViewController());
    screen_->selectExamLevelViewController()->tableView_didSelectRowAtIndexPath(
        *std::static_pointer_cast<ui::TableView>(screen_->selectExamLevelViewController()->view()),
        ui::IndexPath{0, 1});
    EXPECT_EQ(UserLevelManager::sharedInstance().getLevelByUserName("teacher"), "高中");
    EXPECT_FALSE(screen_->testViewManager());
    EXPECT_FALSE(screen_->pageBackground());
    EXPECT_TRUE(shot("exam-level-changed.png"));
    settle(0.7);
    EXPECT_FALSE(anyMessage()) << "a level change asks for no items until a condition is picked";
    EXPECT_TRUE(server_.requestsTo(kPreview).empty());
    ASSERT_TRUE(screen_->selectExamItemViewController());
    screen_->selectExamItemViewController()->picked("一般现在时", 0, "选择题");
    ASSERT_TRUE(runUntil([&] { return screen_->previewExamItemArray().count() > 0; }));
    EXPECT_TRUE(screen_->pageBackground()) << "items of the new level bring the backdrop back";
}

TEST_F(MakeExamFlowTest, TickedItemsAreReviewedAndReleasedThenTheScreenCloses) {
    UserLevelManager::sharedInstance().saveLevelToLocal_user("初中", "teacher");
    open();
    ASSERT_TRUE(screen_->selectExamItemViewController()) << "a stored level opens the conditions";
    EXPECT_FALSE(screen_->hasSelectedButton());
    auto& store = ExamItemInfoManager::sharedInstance();
    screen_->selectExamItemViewController()->picked("一般现在时", 0, "选择题");
    ASSERT_TRUE(runUntil([&] { return screen_->previewExamItemArray().count() == 3; }));
    store.addItemByItemId("b-mc1");
    store.addItemByItemId("b-mc3");
    store.setSelectRule("校园生活");
    store.setCurrentExamItemType(ExamItemInfoManager::kTypeReading);
    store.addItemByItemId("b-r1");
    base::NotificationCenter::defaultCenter().post(notify::kMsgQuestionSelectStateChanged,
                                                   Value(true));
    EXPECT_TRUE(screen_->hasSelectedButton()) << "a selection brings \"已选题\"";

    screen_->showSelectedExam();
    settle();
    auto list = screen_->didSelectExamItemViewController();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->typeStringArray(), (std::vector<std::string>{"选择题", "阅读理解"}));
    EXPECT_EQ(list->getCheckAllButtonTitle(), "查看全部(3)");
    EXPECT_TRUE(shot("exam-selected-list.png"));

    // The whole selection, by id, in type order; past its end nothing more is asked.
    server_.clearRequests();
    list->didSelectAll();
    ASSERT_TRUE(runUntil([&] { return screen_->previewExamItemArray().count() == 3; }));
    EXPECT_EQ(server_.requestsTo("/pebase/challenge").at(0).formValues("questionIds"),
              (std::vector<std::string>{"b-mc1", "b-mc3", "b-r1"}));
    EXPECT_FALSE(screen_->canAppend());
    settle();
    screen_->handleOverLastPage();
    EXPECT_TRUE(
        runUntil([&] { return driver_.hasText(MakeExamViewController::kLastItemMessage); }, 3));
    EXPECT_TRUE(server_.requestsTo(kPreview).empty());

    // Release to both classes the service lists.
    bool released = false, updated = false;
    auto releasedToken = base::NotificationCenter::defaultCenter().addObserver(
        notify::kMsgReleasedExam, [&](const base::Notification& n) {
            released = n.userInfo.get("IsReleasedExamSucceedKey").boolValue();
        });
    auto updateToken = base::NotificationCenter::defaultCenter().addObserver(
        notify::kMsgUpdateExam, [&](const base::Notification&) { updated = true; });
    screen_->releaseExam();
    ASSERT_TRUE(runUntil([&] {
        auto nav =
            std::dynamic_pointer_cast<ui::NavigationController>(screen_->presentedViewController());
        if (!nav) return false;
        auto release =
            std::dynamic_pointer_cast<ReleaseExamToClassViewController>(nav->topViewController());
        return release && !release->trainingClassInfoArray().empty();
    }));
    settle();
    auto release = std::dynamic_pointer_cast<ReleaseExamToClassViewController>(
        std::dynamic_pointer_cast<ui::NavigationController>(screen_->presentedViewController())
            ->topViewController());
    EXPECT_EQ(release->selectedClassArray().size(), release->trainingClassInfoArray().size())
        << "every class is chosen at first";
    EXPECT_TRUE(shot("exam-release.png"));
    release->setIsShuffle(false);
    release->releaseExam();
    ASSERT_TRUE(waitForRequests(kBuild, 1));
    // "发布成功" stays a second, then both screens go, on the virtual clock; a tap meanwhile
    // releases nothing more.
    settle(0.2);
    release->releaseExam();
    for (int i = 0; i < 20 && dismissed_ == 0; ++i) settle(0.5);
    EXPECT_EQ(server_.requestsTo(kBuild).size(), 1u);
    EXPECT_EQ(dismissed_, 1);
    EXPECT_TRUE(released);
    EXPECT_TRUE(updated) << "the library fetches the lesson's exam again";
    const auto build = server_.requestsTo(kBuild).at(0);
    EXPECT_EQ(build.formValues("questions"), (std::vector<std::string>{"b-mc1", "b-mc3", "b-r1"}));
    EXPECT_EQ(build.formValues("groups").size(), release->trainingClassInfoArray().size());
    EXPECT_FALSE(TeacherGlobal::sharedInstance().isSelectingExamItem());
    EXPECT_EQ(store.getExamInfoByCategoryId("c1").size(), 2u) << "the selection stays";
}

TEST_F(MakeExamFlowTest, ReleaseFormsRefuseWhatCannotGoOut) {
    auto& store = ExamItemInfoManager::sharedInstance();
    auto present = [&] {
        auto release = ReleaseExamToClassViewController::create();
        host_->presentViewController(ui::NavigationController::create(release), false);
        EXPECT_TRUE(runUntil([&] { return !release->trainingClassInfoArray().empty(); }));
        driver_.runFor(0.5);
        return release;
    };
    auto release = present();
    release->releaseExam();
    EXPECT_TRUE(driver_.hasText("您还没有生成题目"));
    EXPECT_TRUE(server_.requestsTo(kBuild).empty()) << "nothing ticked, nothing sent";

    store.addItemByItemId("b-mc2", "0", "c1", 0, "一般现在时");
    store.addItemByItemId("b-j1", "0", "c1", 2, "家庭生活");
    store.addItemByItemId("b-mc5", "0", "c1", 0, "一般现在时");
    // No class chosen, no mail.
    const auto rows = release->trainingClassInfoArray().size();
    for (std::size_t i = 0; i < rows; ++i)
        release->tableView_didSelectRowAtIndexPath(*release->tableView(), ui::IndexPath{0, i});
    EXPECT_TRUE(release->selectedClassArray().empty());
    driver_.runFor(2);
    release->releaseExam();
    EXPECT_TRUE(driver_.hasText("请选择班级"));

    // A mail field is drawn with the table; a bad address blocks even with classes chosen.
    release->tableView_didSelectRowAtIndexPath(*release->tableView(), ui::IndexPath{0, 0});
    driver_.layout();
    ASSERT_TRUE(release->mailTextField());
    release->mailTextField()->setText("not-an-address");
    driver_.runFor(2);
    release->releaseExam();
    EXPECT_TRUE(driver_.hasText("邮件格式不符合要求。"));
    EXPECT_TRUE(server_.requestsTo(kBuild).empty());

    // A good address without classes: released with no "groups", then mailed; types in order.
    release->tableView_didSelectRowAtIndexPath(*release->tableView(), ui::IndexPath{0, 0});
    release->mailTextField()->setText("teacher@example.com");
    release->setIsShuffle(false);
    release->releaseExam();
    release->releaseExam();  // a second tap while releasing sends nothing
    ASSERT_TRUE(waitForRequests(kSend, 1));
    release->releaseExam();  // nor one while the mail goes out or the success shows
    driver_.runFor(0.5);
    ASSERT_EQ(server_.requestsTo(kBuild).size(), 1u);
    const auto build = server_.requestsTo(kBuild).at(0);
    EXPECT_TRUE(build.formValues("groups").empty());
    EXPECT_EQ(build.formValues("questions"), (std::vector<std::string>{"b-mc2", "b-mc5", "b-j1"}));
    EXPECT_EQ(server_.requestsTo(kSend).at(0).formValue("to"), "teacher@example.com");
    EXPECT_EQ(base::UserDefaults::standard().stringForKey("teacher-MailAddress"),
              "teacher@example.com");
}

// Where the mail row is shown, in window points.
gfx::Rect mailRowOnScreen(const ReleaseExamToClassViewController& release) {
    auto& table = *release.tableView();
    return table.convertRect_toView(table.rectForRowAtIndexPath(ui::IndexPath{1, 0}), nullptr);
}

TEST_F(MakeExamFlowTest, TheMailRowStaysAboveTheKeyboardAndTheTableComesBack) {
    auto& store = ExamItemInfoManager::sharedInstance();
    store.addItemByItemId("b-mc2", "0", "c1", 0, "一般现在时");
    std::string sixClasses = "[";
    for (int i = 1; i <= 6; ++i)
        sixClasses += std::string(i > 1 ? "," : "") + R"({"id": )" + std::to_string(400 + i) +
                      R"(, "name": "班级)" + std::to_string(i) + R"(", "checked": false})";
    sixClasses += "]";
    struct Case {
        const char* name;
        std::optional<std::string> classes;  // the service's own list when none
        bool scrolledToEnd;
    } cases[] = {{"two classes", std::nullopt, false}, {"six classes", sixClasses, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.classes)
            server_.setOverride("/pebase/lesson/c1/challenge_group",
                                RouteOverride::answeringJson(*c.classes).only(1));
        auto release = ReleaseExamToClassViewController::create();
        host_->presentViewController(ui::NavigationController::create(release), false);
        ASSERT_TRUE(runUntil([&] { return !release->trainingClassInfoArray().empty(); }));
        driver_.runFor(0.5);
        driver_.layout();
        ASSERT_TRUE(release->mailTextField());
        auto& table = *release->tableView();
        const gfx::Rect tableOnScreen = table.convertRect_toView(table.bounds(), nullptr);

        ASSERT_TRUE(release->mailTextField()->becomeFirstResponder());
        driver_.runFor(0.5);
        driver_.layout();
        const gfx::Rect keyboard = ui::Keyboard::sharedInstance().frame();
        ASSERT_GT(keyboard.height(), 0);
        EXPECT_EQ(release->keyboardOverlap(), tableOnScreen.maxY() - keyboard.minY())
            << "the sheet reaches under the keyboard by that much";
        EXPECT_EQ(table.contentInset().bottom, release->keyboardOverlap());
        const gfx::Rect row = mailRowOnScreen(*release);
        EXPECT_LE(row.maxY(), keyboard.minY()) << "the field being edited is above the keyboard";
        EXPECT_GE(row.minY(), tableOnScreen.minY()) << "and not scrolled away under the bar";
        if (c.scrolledToEnd) {
            EXPECT_EQ(table.contentOffset().y, table.maximumContentOffset().y);
            EXPECT_TRUE(shot("exam-release-keyboard.png"));
        }

        release->mailTextField()->setText("head@example.com");
        release->mailTextField()->resignFirstResponder();
        driver_.runFor(0.5);
        EXPECT_EQ(release->keyboardOverlap(), 0);
        EXPECT_EQ(table.contentInset().bottom, 0) << "the table is as it was";
        EXPECT_LE(table.contentOffset().y, std::max(0.0, table.maximumContentOffset().y));
        EXPECT_EQ(base::UserDefaults::standard().stringForKey("teacher-MailAddress"),
                  "head@example.com");
        release->dismissViewControllerAnimated(false);
        driver_.runFor(0.5);
    }
}

TEST_F(MakeExamFlowTest, ErrorReportFormFitsItsPopover) {
    auto form = SubmitExamErrorReportViewController::create();
    form->view();
    auto popover = ui::PopoverController::create(ui::NavigationController::create(form));
    popover->setPopoverContentSize(
        {form->preferredContentSize().width, form->preferredContentSize().height + 44});
    popover->presentPopoverFromRect_inView_permittedArrowDirections_animated(
        gfx::Rect{500, 100, 0, 0}, host_->view(), ui::PopoverArrow::Up, false);
    driver_.runFor(0.5);
    EXPECT_EQ(form->title(), "提交错误报告");
    EXPECT_EQ(form->preferredContentSize().width, 260);
    EXPECT_EQ(form->errorReportTextField()->placeholder(), "请输入报告");
    EXPECT_EQ(form->submitButton()->frame().maxY(), 250);
    EXPECT_TRUE(shot("exam-error-report.png"));
}

class MakeExamPhoneTest : public MakeExamFlowTest {
  protected:
    const char* device() const override { return "phone-4.7"; }
    std::shared_ptr<ui::ViewController> top() const {
        return screen_->navigationController()->topViewController();
    }
    // Every visible list, switch, search bar and label (outside lists) of the top screen lies
    // inside the screen's view.
    void expectInsideTheScreen(const char* what) {
        SCOPED_TRACE(what);
        driver_.layout();
        const gfx::Rect screen =
            top()->view()->convertRect_toView(top()->view()->bounds(), nullptr);
        for (const auto& view : driver_.findViews([](const ui::View& v) {
                 return ui::testing::UIDriver::isVisible(v) &&
                        (v.className() == "Label" || v.className() == "TableView" ||
                         v.className() == "TopicTableView" || v.className() == "SegmentedControl" ||
                         v.className() == "SearchBar");
             })) {
            const gfx::Rect frame = view->convertRect_toView(view->bounds(), nullptr);
            if (!frame.intersects(screen)) continue;  // another screen's
            bool inList = false;                      // a list's rows scroll inside it
            for (auto up = view->superview(); up && !inList; up = up->superview())
                inList = up->className().find("TableView") != std::string::npos;
            if (inList) continue;
            EXPECT_GE(frame.minX(), screen.minX() - 0.5) << view->className();
            EXPECT_LE(frame.maxX(), screen.maxX() + 0.5) << view->className();
            EXPECT_LE(frame.maxY(), screen.maxY() + 0.5) << view->className();
        }
    }
};

TEST_F(MakeExamPhoneTest, PickersArePushedAndFitThePhone) {
    open();
    settle();
    auto level = std::dynamic_pointer_cast<SelectExamLevelViewController>(top());
    ASSERT_TRUE(level) << "without a level the level picker is pushed first";
    EXPECT_FALSE(screen_->levelPopover());
    EXPECT_TRUE(shot("exam-phone-level.png"));
    level->tableView_didSelectRowAtIndexPath(
        *std::static_pointer_cast<ui::TableView>(level->view()), ui::IndexPath{0, 1});
    settle(1.5);
    auto picker = std::dynamic_pointer_cast<SelectExamItemViewController>(top());
    ASSERT_TRUE(picker) << "the condition picker is pushed next";
    EXPECT_TRUE(shot("exam-phone-condition.png"));
    expectInsideTheScreen("knowledge points");

    picker->examTypeSegmentedControl()->setSelectedSegmentIndex(1);
    picker->showExamContent(*picker->examTypeSegmentedControl());
    ASSERT_TRUE(picker->clozeTestTypeExamSelectionView());
    EXPECT_NEAR(picker->topicViewFrame().height(), 258.06, 0.01);
    EXPECT_TRUE(shot("exam-phone-topics.png"));
    expectInsideTheScreen("topics");
    picker->examTypeSegmentedControl()->setSelectedSegmentIndex(0);
    picker->showExamContent(*picker->examTypeSegmentedControl());

    picker->picked("一般现在时", ExamItemInfoManager::kTypeMultipleChoice, "选择题");
    ASSERT_TRUE(runUntil([&] { return screen_->previewExamItemArray().count() == 3; }));
    settle();
    EXPECT_EQ(top(), screen_) << "back on the exam-making screen";
    ASSERT_TRUE(screen_->indicator());
    EXPECT_FALSE(screen_->indicator()->isHidden()) << "under \"选题\"";
    EXPECT_TRUE(shot("exam-phone-items.png"));

    auto& store = ExamItemInfoManager::sharedInstance();
    store.addItemByItemId("b-mc1");
    store.setSelectRule("校园生活");
    store.setCurrentExamItemType(ExamItemInfoManager::kTypeReading);
    store.addItemByItemId("b-r1");
    base::NotificationCenter::defaultCenter().post(notify::kMsgQuestionSelectStateChanged,
                                                   Value(true));
    screen_->showSelectedExam();
    settle();
    auto list = std::dynamic_pointer_cast<DidSelectExamItemViewController>(top());
    ASSERT_TRUE(list);
    EXPECT_TRUE(screen_->indicator()->isHidden()) << "the shared bar is the list's now";
    EXPECT_EQ(list->navigationItem()->leftBarButtonItem()->displayTitle(), screen_->title());
    EXPECT_EQ(list->navigationItem()->leftBarButtonItem()->tintColor(), gfx::Color::black());
    EXPECT_TRUE(shot("exam-phone-selected.png"));
    expectInsideTheScreen("selected list");
    // Deleting the reading row takes its section and only its record.
    list->tableView_commitEditingStyle_forRowAtIndexPath(
        *list->tableView(), ui::TableViewCellEditingStyle::Delete, ui::IndexPath{1, 0});
    EXPECT_EQ(list->typeStringArray(), std::vector<std::string>{"选择题"});
    EXPECT_EQ(list->getCheckAllButtonTitle(), "查看全部(1)");
    EXPECT_EQ(store.getExamInfoByCategoryId("c1").size(), 1u);

    screen_->releaseExam();
    std::shared_ptr<ReleaseExamToClassViewController> release;
    ASSERT_TRUE(runUntil([&] {
        auto nav =
            std::dynamic_pointer_cast<ui::NavigationController>(screen_->presentedViewController());
        release = nav ? std::dynamic_pointer_cast<ReleaseExamToClassViewController>(
                            nav->topViewController())
                      : nullptr;
        return release && !release->trainingClassInfoArray().empty();
    }));
    settle();
    EXPECT_TRUE(shot("exam-phone-release.png"));
    ASSERT_TRUE(release->mailTextField() && release->mailTextField()->becomeFirstResponder());
    driver_.runFor(0.5);
    driver_.layout();
    auto& table = *release->tableView();
    EXPECT_GT(release->keyboardOverlap(), 0);
    EXPECT_GT(table.contentOffset().y, 0) << "on a phone the table goes toward its end";
    const gfx::Rect row = mailRowOnScreen(*release);
    EXPECT_LE(row.maxY(), ui::Keyboard::sharedInstance().frame().minY());
    EXPECT_GE(row.minY(), table.convertRect_toView(table.bounds(), nullptr).minY())
        << "but not past the field being edited";
    EXPECT_TRUE(shot("exam-phone-release-keyboard.png"));
    release->mailTextField()->resignFirstResponder();
}

TEST_F(MakeExamPhoneTest, AKeyboardOfTheOtherOrientationIsTakenAwayAndGivenBack) {
    UserLevelManager::sharedInstance().saveLevelToLocal_user("初中", "teacher");
    open();
    settle();
    auto picker = std::dynamic_pointer_cast<SelectExamItemViewController>(top());
    ASSERT_TRUE(picker && picker->multiChoiceExamSelectionView());
    auto conditions = picker->multiChoiceExamSelectionView();
    auto search = conditions->searchBar();
    ASSERT_TRUE(search && search->becomeFirstResponder());
    driver_.runFor(0.5);
    ui::testing::AlertDriver alerts;
    EXPECT_FALSE(alerts.frontAlert()) << "a keyboard as wide as the screen is left alone";

    // A keyboard laid out for portrait arrives while the screen is in landscape.
    const gfx::Rect screen = ui::Keyboard::onScreenFrame();
    base::NotificationCenter::defaultCenter().post(
        ui::KeyboardWillShowNotification, {},
        Value::dictionary({{ui::KeyboardFrameEndUserInfoKey,
                            ui::Keyboard::rectValue(gfx::Rect{0, 0, screen.height(), 216})}}));
    ASSERT_TRUE(alerts.waitForAlert());
    EXPECT_EQ(alerts.frontAlert()->title, "提示");
    EXPECT_EQ(alerts.frontAlert()->message,
              SelectionExamConditionSettingView::kKeyboardCorrectedMessage);
    EXPECT_EQ(alerts.frontAlert()->buttons, std::vector<std::string>{"好的"});
    EXPECT_FALSE(search->isFirstResponderOrEditing()) << "the wrong keyboard is taken away";
    EXPECT_TRUE(alerts.screenshot(ui::testing::screenshotPath("exam-phone-keyboard-alert.png")));
    driver_.runFor(2.1);
    EXPECT_FALSE(alerts.frontAlert()) << "the alert goes by itself";
    EXPECT_TRUE(search->isFirstResponderOrEditing()) << "and the search bar has its keyboard back";
    search->resignFirstResponder();
}

}  // namespace make_exam_flow_test
