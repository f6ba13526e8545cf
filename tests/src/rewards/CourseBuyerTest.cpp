// Buying a course with coins against the local service: a bought course goes on at once, a free
// one is bought without a dialog, a priced one is offered with the balance; the service's answer
// sets the coins and records the course, and a refused or broken answer shows a message and
// leaves the student where they were.

#include "src/rewards/CourseBuyer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../account/SampleStudentTestSupport.h"
#include "../net/NetTestWorld.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentUser.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/rewards/CoursePriceRecorder.h"
#include "src/rewards/CustomAlertManager.h"
#include "src/storage/Achievement.h"
#include "src/storage/StudentStorageWrapper.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace course_buyer_test {

using devserver::RouteOverride;

class CourseBuyerTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        window_->setBackgroundColor(gfx::Color::white());
        samplestudent::signIn(server_);
        auto user = std::make_shared<StudentUser>();
        auto achievement = std::make_shared<Achievement>();
        achievement->setGold(100);  // the sample student's coins
        user->setAchievement(achievement);
        CurrentStudent::setCurrentUser(user);
        CoursePriceRecorder::install(prices_);
        CourseBuyer::setRecommendCourseSkipper([this] { ++skips_; });
        buyer_ = CourseBuyer::create();
    }
    void TearDown() override {
        buyer_.reset();
        CoursePriceRecorder::install(nullptr);
        CourseBuyer::setRecommendCourseSkipper({});
        NetUIWorld::TearDown();
    }
    void check(const std::string& course, std::int64_t price) {
        continued_ = 0;
        buyer_->checkCourseIsBought_price_hudContainer_callback(course, price, window_,
                                                                [this] { ++continued_; });
        driver_.runFor(0.1);
    }
    void settleBuy() {
        ASSERT_TRUE(runUntil([&] {
            return !server_.requestsTo("/buy").empty() &&
                   !buyer_->serverCommunicator()->isRunning();
        }));
        driver_.runFor(0.2);
    }
    bool dialogShown() const {
        const auto& shadow = buyer_->alertManager()->shadowView();
        return shadow && shadow->superview();
    }
    static std::int64_t coins() { return CurrentStudent::currentUser()->achievement()->gold(); }
    static bool bought(const std::string& course) { return CourseBuyer::isBoughtCategory(course); }

    std::shared_ptr<CourseBuyer> buyer_;
    ui::testing::UIDriver driver_;
    int continued_ = 0;
    int skips_ = 0;
    // Keeps the last price the buyer handed on (-1: none).
    struct Prices : CoursePriceRecorder {
        std::int64_t last = -1;
        void recordCoursePrice(std::int64_t price) override { last = price; }
    };
    std::shared_ptr<Prices> prices_ = std::make_shared<Prices>();
};

// An answer that buys the course but states no coin total leaves the coins as they were, the
// ones not yet reported included.
TEST_F(CourseBuyerTest, AnAnswerWithoutAGoldTotalKeepsTheCoins) {
    auto achievement = CurrentStudent::currentUser()->achievement();
    const std::int64_t before = coins();
    achievement->updateByCoin(15);
    server_.setOverride("/buy", RouteOverride::answeringJson(R"({"id": "free-2"})"));
    check("free-2", 0);
    settleBuy();
    EXPECT_EQ(continued_, 1);
    EXPECT_TRUE(bought("free-2"));
    EXPECT_EQ(coins(), before);
    EXPECT_EQ(achievement->coinIncrement(), 15);
}

TEST_F(CourseBuyerTest, BoughtAndFreeCoursesGoOnWithoutADialog) {
    ASSERT_TRUE(StudentStorageWrapper::sharedInstance()->saveMyCourseRecord("7"));
    check("7", 10);
    EXPECT_EQ(prices_->last, 10);
    EXPECT_EQ(continued_, 1);
    EXPECT_FALSE(dialogShown());
    EXPECT_TRUE(server_.requestsTo("/buy").empty());

    server_.setOverride("/buy", RouteOverride::withHeader("version", "5"));
    check("free-1", 0);
    EXPECT_FALSE(dialogShown());
    settleBuy();
    const auto sent = server_.requestsTo("/buy");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].formValue("id"), "free-1");
    EXPECT_EQ(continued_, 1);
    EXPECT_TRUE(bought("free-1"));
    EXPECT_EQ(StudentStorageWrapper::sharedInstance()->getRequestVersionByType(
                  CourseBuyer::kBoughtRequestType),
              "5");
}

// The dialog offers the price with the balance; buying spends the coins on the service.
TEST_F(CourseBuyerTest, APricedCourseIsBoughtThroughTheDialog) {
    struct Case {
        const char* device;
        const char* course;
        std::int64_t coinsAfter;  // the service's prices: "8" 30 coins, others 10
    };
    for (const Case& c : {Case{"tablet", "8", 70}, Case{"phone-4.7", "9", 60}}) {
        SCOPED_TRACE(c.device);
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        window_ = ui::Window::create();
        window_->setBackgroundColor(gfx::Color::white());
        window_->makeKeyAndVisible();
        buyer_ = CourseBuyer::create();
        check(c.course, 30);
        ASSERT_TRUE(dialogShown());
        EXPECT_TRUE(driver_.hasText("30"));
        EXPECT_TRUE(driver_.hasText("余额：" + std::to_string(coins())));
        EXPECT_TRUE(driver_.hasText("取消"));
        ASSERT_TRUE(driver_.screenshot(
            ui::testing::screenshotPath(std::string("buy_course_") + c.device + ".png")));
        if (std::string(c.device) == "tablet") {
            // The first dialog carried the help picture; a later one has none.
            EXPECT_TRUE(buyer_->alertManager()->fishImageView());
            buyer_->alertManager()->hideShadowView();
            check(c.course, 30);
            EXPECT_FALSE(buyer_->alertManager()->fishImageView());
        }
        ASSERT_TRUE(driver_.tap(buyer_->alertManager()->buyButton()));
        EXPECT_FALSE(dialogShown());
        settleBuy();
        EXPECT_EQ(continued_, 1);
        EXPECT_TRUE(bought(c.course));
        EXPECT_EQ(coins(), c.coinsAfter);
        server_.clearRequests();
    }
}

// Cancelling, or tapping the dimmed area, closes the dialog and nothing else happens; in
// study-line mode the left button skips to the next recommended course.
TEST_F(CourseBuyerTest, CancelTapOutsideAndSkip) {
    check("8", 30);
    ASSERT_TRUE(driver_.tap(buyer_->alertManager()->skipButton()));
    EXPECT_FALSE(dialogShown());
    check("8", 30);
    ASSERT_TRUE(driver_.tapAt({5, 5}));
    driver_.runFor(0.5);
    EXPECT_FALSE(dialogShown());
    EXPECT_EQ(skips_, 0);

    StudentGlobal::sharedInstance().setStudyType(2);
    check("8", 30);
    EXPECT_TRUE(driver_.hasText("跳过"));
    ASSERT_TRUE(driver_.tap(buyer_->alertManager()->skipButton()));
    EXPECT_EQ(skips_, 1);
    driver_.runFor(0.5);
    EXPECT_TRUE(server_.requestsTo("/buy").empty());
    EXPECT_EQ(continued_, 0);
    EXPECT_FALSE(bought("8"));
}

// Too few coins (the service's sample student with 20), server errors with and without a message,
// a success whose answer is not an object and a cut one: the coins and the course list stay, a
// message shows, and the course is not opened.
TEST_F(CourseBuyerTest, RefusedAndBrokenAnswersLeaveTheStudentWhereTheyWere) {
    struct Case {
        const char* name;
        std::optional<RouteOverride> answer;
        const char* message;
    };
    const Case cases[] = {
        {"too few coins", std::nullopt, "金币不足"},
        {"server error with a message", RouteOverride::answering(500), "answer forced by the test"},
        {"server error without one",
         [] {
             auto o = RouteOverride::answering(502);
             o.body = devserver::BodyFault::NotJson;
             return o;
         }(),
         CourseBuyer::kBuyFailedText},
        {"not an object", RouteOverride::answeringJson(R"(["ok"])"), CourseBuyer::kBuyFailedText},
        {"cut answer", RouteOverride::brokenBody(devserver::BodyFault::Truncated),
         CourseBuyer::kBuyFailedText},
    };
    CurrentStudent::currentUser()->achievement()->setGold(20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.resetOverrides();
        server_.clearRequests();
        CommonInfoPersistenceManager::saveTokenId(
            server_.issueToken(c.answer ? "student" : "newstudent"));
        if (c.answer) server_.setOverride("/buy", *c.answer);
        check("8", 30);
        ASSERT_TRUE(driver_.tap(buyer_->alertManager()->buyButton()));
        settleBuy();
        EXPECT_TRUE(driver_.hasText(c.message));
        EXPECT_EQ(continued_, 0);
        EXPECT_EQ(coins(), 20);
        EXPECT_FALSE(bought("8"));
        driver_.runFor(5);
        EXPECT_FALSE(driver_.hasText(c.message));
    }
}

}  // namespace course_buyer_test
