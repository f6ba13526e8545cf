// The student's way to a teacher against the local service: the find-a-teacher screen's search
// (the keyword reaches the service as one value; a keyword with a space is never sent; no result
// keeps the list), the application dialog's checks, and an application that the teacher then
// sees among the pending applications of class management.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../EditionTestSupport.h"
#include "../net/NetTestWorld.h"
#include "services/ChatClient.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/tools/Notifications.h"
#include "src/classes/ApplyViewProvider.h"
#include "src/classes/LookForTeacherViewController.h"
#include "src/classes/RelationshipInfoManager.h"
#include "src/classes/RelationshipManager.h"
#include "src/net/StudentServerCommunicator.h"
#include "testing/AlertDriver.h"
#include "testing/ListDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace find_teacher_test {

using devserver::RouteOverride;

class FindTeacherTest : public nettest::NetUIWorld,
                        public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        ASSERT_TRUE(ui::DeviceProfile::select(GetParam()));
        signInAsStudent();
        RelationshipManager::resetForTesting();
        window_->setFrame(ui::DeviceProfile::current().screenBounds());
        screen_ = LookForTeacherViewController::create();
        window_->setRootViewController(ui::NavigationController::create(screen_));
        driver_.runFor(0.5);
    }
    void TearDown() override {
        screen_.reset();
        RelationshipManager::resetForTesting();
        NetUIWorld::TearDown();
    }
    void search(const std::string& keyword) {
        screen_->searchTxt()->setText(keyword);
        screen_->textFieldShouldReturn(*screen_->searchTxt());
    }
    std::vector<devserver::RecordedRequest> requestsTo(const std::string& path) const {
        std::vector<devserver::RecordedRequest> out;
        for (const auto& r : server_.requests())
            if (r.path == path) out.push_back(r);
        return out;
    }
    bool waitFor(const std::function<bool()>& condition, double seconds = 10) {
        return driver_.settle(condition, seconds);
    }

    std::shared_ptr<LookForTeacherViewController> screen_;
    ui::testing::UIDriver driver_;
    ui::testing::AlertDriver alerts_;
    ui::testing::ListDriver lists_;
};

// The keyword is one value however it is written; one with a space is refused on the device.
TEST_P(FindTeacherTest, SearchSendsTheKeywordWholeAndRefusesSpaces) {
    // A touch outside the controls puts the keyboard away.
    ASSERT_TRUE(screen_->searchTxt()->becomeFirstResponder());
    const gfx::Rect area = screen_->view()->bounds();
    ASSERT_TRUE(driver_.tapAt(screen_->view()->convertPoint_toView(
        gfx::Point{area.width() / 2, area.height() - 20}, static_cast<const ui::View*>(nullptr))));
    EXPECT_FALSE(screen_->searchTxt()->isFirstResponder());

    search("王&co#1");
    ASSERT_TRUE(waitFor([&] { return !requestsTo("/search/users").empty(); }));
    EXPECT_EQ(requestsTo("/search/users")[0].queryValue("q"), "王&co#1");
    // Nothing matches it: the no-result alert, the table still hidden.
    ASSERT_TRUE(waitFor([&] { return alerts_.frontAlert().has_value(); }));
    EXPECT_EQ(alerts_.frontAlert()->title, LookForTeacherViewController::kNoTeacherTitle);
    EXPECT_TRUE(screen_->teacherTableView()->isHidden());
    ASSERT_TRUE(alerts_.pressButton("OK"));

    search("tea cher");
    ASSERT_TRUE(waitFor([&] { return alerts_.frontAlert().has_value(); }));
    EXPECT_EQ(alerts_.frontAlert()->message, LookForTeacherViewController::kNoTeacherMessage);
    ASSERT_TRUE(alerts_.pressButton("OK"));
    driver_.runFor(0.5);
    EXPECT_EQ(requestsTo("/search/users").size(), 1u);

    // A failed search: the manager's passing message, nothing listed.
    server_.setOverride("/search/users", RouteOverride::answering(500));
    search("teacher");
    EXPECT_TRUE(waitFor([&] { return driver_.hasText(RelationshipManager::kSearchFailed); }));
    EXPECT_TRUE(screen_->dataArray().empty());
}

// Found teachers are listed; a later search without result keeps them; a tap opens the dialog
// with the search text of the moment; the application reaches the teacher's pending list (the
// sample student already belongs to the sample teacher: the new sample student applies).
TEST_P(FindTeacherTest, FindTheSampleTeacherAndApply) {
    CommonGlobal::sharedInstance().setCurrentUsername(std::string("newstudent"));
    CommonInfoPersistenceManager::saveTokenId(server_.issueToken("newstudent"));
    // Typing lifts the views over the keyboard; once the search is sent the first result is
    // below the navigation bar, within reach.
    screen_->textFieldShouldBeginEditing(*screen_->searchTxt());
    driver_.runFor(0.5);
    search("teacher");
    ASSERT_TRUE(waitFor([&] { return !screen_->dataArray().empty(); }));
    EXPECT_FALSE(screen_->teacherTableView()->isHidden());
    // The results lie under the search panel, as wide as it, without lines between them.
    const auto& results = *screen_->teacherTableView();
    EXPECT_EQ(results.separatorStyle(), ui::TableViewCellSeparatorStyle::None);
    EXPECT_EQ(results.backgroundColor(), gfx::Color::clear());
    EXPECT_DOUBLE_EQ(results.frame().width(), screen_->findImageView()->frame().width());
    EXPECT_DOUBLE_EQ(results.frame().minX(), screen_->findImageView()->frame().minX());
    driver_.runFor(0.5);
    auto firstRow = screen_->teacherTableView()->cellForRowAtIndexPath(ui::IndexPath{0, 0});
    ASSERT_TRUE(firstRow);
    const auto bar = screen_->navigationController()->navigationBar();
    const double barBottom =
        ui::testing::UIDriver::windowCenterOf(*bar).y + bar->bounds().height() / 2;
    EXPECT_GT(ui::testing::UIDriver::windowCenterOf(*firstRow).y, barBottom);
    EXPECT_EQ(screen_->dataArray()[0].tid, "1001");
    EXPECT_EQ(screen_->dataArray()[0].userName, "teacher");
    EXPECT_EQ(screen_->dataArray()[0].userNickname, "王老师");
    driver_.runFor(0.5);
    ASSERT_TRUE(driver_.screenshot(
        ui::testing::screenshotPath(std::string("find_teacher_") + GetParam() + ".png")));

    const std::size_t found = screen_->dataArray().size();
    search("nobody");
    ASSERT_TRUE(waitFor([&] { return alerts_.frontAlert().has_value(); }));
    ASSERT_TRUE(alerts_.pressButton("OK"));
    EXPECT_EQ(screen_->dataArray().size(), found);

    screen_->searchTxt()->setText("teacher");
    ASSERT_TRUE(lists_.tapRow(*screen_->teacherTableView(), ui::IndexPath{0, 0}));
    driver_.runFor(0.3);
    auto provider = screen_->applyViewProvider();
    ASSERT_TRUE(provider && provider->applyView());
    EXPECT_EQ(provider->userId(), "1001");
    EXPECT_EQ(provider->searchText(), std::optional<std::string>("teacher"));
    provider->realNameField()->setText("小明");
    provider->messageBox()->setText("王老师好，我是三班的小明");
    driver_.runFor(0.3);
    ASSERT_TRUE(driver_.screenshot(
        ui::testing::screenshotPath(std::string("apply_teacher_") + GetParam() + ".png")));

    int listUpdates = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        notify::kMsgUpdateApplyStatusList, [&](const base::Notification&) { ++listUpdates; });
    ASSERT_TRUE(driver_.tapText("确认"));
    EXPECT_FALSE(provider->applyView());
    ASSERT_TRUE(waitFor([&] { return !requestsTo("/user/relationship/1001").empty(); }));
    EXPECT_EQ(requestsTo("/user/relationship/1001")[0].formValue("message"),
              "王老师好，我是三班的小明");
    EXPECT_TRUE(waitFor([&] { return listUpdates == 1; }));
    EXPECT_EQ(CommonInfoPersistenceManager::getSavedRealName(), std::optional<std::string>("小明"));
    ASSERT_TRUE(waitFor([&] { return provider->lastBehaviourEvent().isDictionary(); }));
    EXPECT_EQ(provider->lastBehaviourEvent().get("teacher_id").stringValue(), "1001");
    EXPECT_EQ(provider->lastBehaviourEvent().get("search_text").stringValue(), "teacher");
    EXPECT_EQ(provider->lastBehaviourEvent().get("find_method").stringValue(), "add_teacher");
    // Pushes now carry the real name the student gave.
    EXPECT_EQ(services::ChatClient::sharedInstance().pushOptions().nickname, "小明");

    // The teacher's class management lists the application.
    CommonGlobal::sharedInstance().setCurrentUsername(std::string("teacher"));
    CommonInfoPersistenceManager::saveTokenId(server_.issueToken("teacher"));
    editiontest::useTeacherEdition();
    auto loader = std::make_shared<RelationshipInfoManager>();
    base::Value pending;
    loader->setDidGetInfoSucceed([&](const base::Value& list) { pending = list; });
    loader->requestRelationshipInfo();
    ASSERT_TRUE(waitFor([&] { return pending.isArray(); }));
    base::Value mine;
    for (const auto& p : pending.items())
        if (p.get("source").get("username").stringValue() == "newstudent") mine = p;
    ASSERT_TRUE(mine.isDictionary());
    EXPECT_EQ(mine.get("message").stringValue(), "王老师好，我是三班的小明");
}

// The service's message passes before the application list is told to reload; an answer
// without a message (absent or null) shows nothing and posts nothing.
TEST_P(FindTeacherTest, ApplicationAnswerMessageComesBeforeTheListUpdate) {
    int listUpdates = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        notify::kMsgUpdateApplyStatusList, [&](const base::Notification&) { ++listUpdates; });
    RelationshipManager::sharedInstance()->applyTo_message_hudContainer("1002", "",
                                                                        screen_->view());
    // The answer arrives in real time; the message's own time is the test clock's.
    auto manager = RelationshipManager::sharedInstance();
    ASSERT_TRUE(runUntil([&] { return !manager->serverCommunicator()->isRunning(); }));
    driver_.runFor(0.3);
    EXPECT_TRUE(driver_.hasText("申请已发送，请等待老师同意"));
    EXPECT_EQ(listUpdates, 0);
    driver_.runFor(3);
    EXPECT_FALSE(driver_.hasText("申请已发送，请等待老师同意"));
    EXPECT_EQ(listUpdates, 1);
    listUpdates = 0;
    for (const char* body : {R"({"code":"success"})", R"({"code":"success","message":null})"}) {
        SCOPED_TRACE(body);
        server_.setOverride("/user/relationship/1001", RouteOverride::answeringJson(body));
        const auto before = requestsTo("/user/relationship/1001").size();
        RelationshipManager::sharedInstance()->applyTo_message_hudContainer("1001", "",
                                                                            screen_->view());
        ASSERT_TRUE(waitFor([&] { return requestsTo("/user/relationship/1001").size() > before; }));
        driver_.runFor(3);
        EXPECT_EQ(listUpdates, 0);
    }
    server_.setOverride("/user/relationship/1001", RouteOverride::answering(500));
    RelationshipManager::sharedInstance()->applyTo_message_hudContainer("1001", "", nullptr);
    EXPECT_TRUE(waitFor([&] { return driver_.hasText(RelationshipManager::kApplyFailed); }));
    EXPECT_EQ(listUpdates, 0);
}

// The dialog's checks in their order; a failed check sends nothing and keeps the dialog open.
TEST_P(FindTeacherTest, ApplicationChecksKeepTheDialogOpen) {
    struct Case {
        const char* name;
        const char* message;
        std::optional<std::string> error;
    };
    const std::vector<Case> cases = {
        {"", "", ApplyViewProvider::kNoRealName},
        {" \t ", "", ApplyViewProvider::kNoRealName},
        {"一二三四五六七八九十", "", std::nullopt},
        {"一二三四五六七八九十一", "", std::string("真实姓名长度不能多于10个字")},
        {"小明😀#", "", ApplyViewProvider::kRealNameEmoji},
        {"小明", "你好😀", ApplyViewProvider::kRealNameEmoji},
        {"小明#", "", ApplyViewProvider::kRealNameSpecial},
        {"Ming Li", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ApplyViewProvider::validInputByRealName_additionalInfo(std::string(c.name),
                                                                         std::string(c.message)),
                  c.error);
    }
    EXPECT_EQ(ApplyViewProvider::validInputByRealName_additionalInfo(std::nullopt, std::nullopt),
              std::optional<std::string>(ApplyViewProvider::kNoRealName));

    auto provider = ApplyViewProvider::create();
    provider->createApplyMsgBox_hudContainer("1001", screen_->view());
    ASSERT_TRUE(provider->applyView());
    // A message with a space at its end fails the input check first.
    EXPECT_FALSE(provider->sendApplyToUserId_withRealName_additionInfo_alertView_hudContainer(
        "1001", "小明", "你好 ", provider->applyView(), screen_->view()));
    ASSERT_TRUE(waitFor([&] { return alerts_.frontAlert().has_value(); }));
    EXPECT_EQ(alerts_.frontAlert()->message, "附加信息不支持空格");
    ASSERT_TRUE(alerts_.pressButton("OK"));
    EXPECT_FALSE(provider->sendApplyToUserId_withRealName_additionInfo_alertView_hudContainer(
        "1001", "   ", "", provider->applyView(), screen_->view()));
    EXPECT_TRUE(provider->applyView());
    driver_.runFor(1);
    EXPECT_TRUE(requestsTo("/user/relationship/1001").empty());
}

INSTANTIATE_TEST_SUITE_P(Devices, FindTeacherTest, ::testing::Values("tablet", "phone-4.7"),
                         [](const auto& info) {
                             std::string n = info.param;
                             for (auto& ch : n)
                                 if (ch == '-' || ch == '.') ch = '_';
                             return n;
                         });

}  // namespace find_teacher_test
