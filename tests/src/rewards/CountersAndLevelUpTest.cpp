// The lesson counters kept for the result view, its rows, and the level-up overlay: its stages
// run on the virtual clock, taps before the card do nothing, and closing posts the message once.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "src/Common/state/StudentAchievementInfo.h"
#include "src/Common/state/StudentAchievementManager.h"
#include "src/rewards/ShowAchievementInfo.h"
#include "src/rewards/UserLevelUpManager.h"
#include "testing/ScreenshotPath.h"
#include "testing/TestWorld.h"
#include "testing/UIDriver.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {

using base::Value;

// The first test expects no info at its start, so the shared counters must be empty when a test
// begins.
class LessonCountersTest : public TestWorld {};

TEST_F(LessonCountersTest, UpdatesResetsAndReportSums) {
    auto& counters = StudentAchievementManager::sharedInstance();
    EXPECT_EQ(counters.getCurrentCourseAchievementInfo(), nullptr);
    counters.updateKey_value(4, "9");  // not a counter: nothing is made
    EXPECT_EQ(counters.getCurrentCourseAchievementInfo(), nullptr);

    // The first valid key creates the info. Only the counter behind that key gets a value; the
    // word count stays without one, which is different from "0".
    counters.updateKey_value(1, "12");
    // The same object is read to the end of the test, so the later updates and the reset must
    // change it in place instead of putting a new one in its stead.
    auto info = counters.getCurrentCourseAchievementInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->speechCountString, "12");
    EXPECT_FALSE(info->wordCountString.has_value());
    EXPECT_TRUE(info->hasAchievement());

    // A report replaces words read and listening time with its sums; empty parts count as 0.
    counters.updateKey_value(2, "1000");
    // Durations add up to 1.5 + 2 + 0.25 + 4 = 7.75 and words to 10 + 5 + 7 + 3 = 25. Numbers and
    // numeric strings both count, the phrase part gives only time and the read part only words.
    // The time is written with six decimals, the words as a whole number.
    counters.updateAchievementsWithInfo(Value::dictionary(
        {{"listening", Value::array({Value::dictionary({{"duration", 1.5}, {"wordCount", 10}}),
                                     Value::dictionary({{"duration", "2"}, {"wordCount", "5"}})})},
         {"phrase", Value::dictionary({{"phraseListeningDuration", 0.25}})},
         {"questions",
          Value::array({Value::dictionary(
              {{"article", Value::dictionary({{"duration", 4}, {"wordCount", 7}})}})})},
         {"read", Value::array({Value::dictionary({{"wordCount", 3}})})}}));
    EXPECT_EQ(info->listeningCountString, "7.750000");
    EXPECT_EQ(info->readingCountString, "25");
    // A part of the wrong type counts as nothing, like the absent ones. The sums are set anew and
    // not added to the old ones, so 7.75 and 25 fall to zero.
    counters.updateAchievementsWithInfo(Value::dictionary({{"listening", "not a list"}}));
    EXPECT_EQ(info->listeningCountString, "0.000000");
    EXPECT_EQ(info->readingCountString, "0");
    EXPECT_EQ(info->speechCountString, "12");  // untouched by the report

    // Marking the result as shown clears the counters to "0", the never-filled word count
    // included. The 12 that made hasAchievement true no longer counts, and a "0" is not an
    // achievement.
    counters.setHasShownCurrentCourseAchievement();
    EXPECT_EQ(info->wordCountString, "0");
    EXPECT_FALSE(info->hasAchievement());
}

TEST_F(LessonCountersTest, ResultRowsCarryTheirNamesUnitsAndSounds) {
    struct Row {
        // A pointer to the setter under test, which lets one loop drive them all; each takes a
        // single 64-bit number.
        void (ShowAchievementInfo::*fill)(std::int64_t);
        std::int64_t value;
        const char* name;
        std::optional<std::string> unit;
        bool isTime;
        std::optional<std::string> audio;
    };
    // Listening time appears twice to pin the change of unit: 59 is labelled in seconds, 60 in
    // minutes. The row's value still has to be the number passed in, so 60 stays 60 and only the
    // unit and isTime tell how to read it.
    const Row rows[] = {
        {&ShowAchievementInfo::setScoreAchievementInfo, 88, "本课分数", "分", false,
         "statistic_score"},
        {&ShowAchievementInfo::setNewLearnedWordCount, 5, "新学单词", std::nullopt, false,
         "statistic_words"},
        {&ShowAchievementInfo::setListenInfo, 59, "听力时长", "秒", true, "statistic_listening"},
        {&ShowAchievementInfo::setListenInfo, 60, "听力时长", "分 ", true, "statistic_listening"},
        {&ShowAchievementInfo::setReadInfo, 300, "阅读量", "词", false, "statistic_read"},
        {&ShowAchievementInfo::setSpeechInfo, 40, "口语积分", "分", false, std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ShowAchievementInfo row;
        // A setter that has no sound must clear this text; on a fresh row, a setter that forgot
        // audioName would go unnoticed.
        row.audioName = "left over";
        (row.*r.fill)(r.value);
        EXPECT_EQ(row.name, r.name);
        EXPECT_EQ(row.value, r.value);
        EXPECT_EQ(row.unit, r.unit);
        EXPECT_EQ(row.isTime, r.isTime);
        EXPECT_EQ(row.audioName, r.audio);
    }
}

class LevelUpTest : public TestWorld {
  protected:
    // Starts over for one device, so a test can call it in a loop. The profile is selected before
    // the window is created, and the count of closing messages goes back to 0.
    void show(const char* device) {
        ASSERT_TRUE(ui::DeviceProfile::select(device));
        window_ = ui::Window::create();
        window_->setBackgroundColor(gfx::Color::white());
        window_->makeKeyAndVisible();
        checked_ = 0;
        // Assigning the new token has to end the previous device's observer; otherwise one message
        // in the second pass would be counted twice.
        token_ = base::NotificationCenter::defaultCenter().addObserver(
            "MsgHasCheckedLevelUp", [this](const base::Notification&) { ++checked_; });
    }
    std::shared_ptr<ui::Window> window_;
    ui::testing::UIDriver driver_;
    int checked_ = 0;
    // Declared after checked_, so it is destroyed before it, while the counter that the observer's
    // lambda writes to still exists.
    base::ObserverToken token_;
};

TEST_F(LevelUpTest, PicturesAndOffsetsFollowTheLevelName) {
    show("tablet");
    struct Case {
        const char* name;
        const char* picture;
        gfx::Size offset;
    };
    // The last name has no picture of its own and shows the fallback: an empty file name and a
    // zero offset.
    const Case cases[] = {{"呀呀", "level_yaya.png", {18, 22}},
                          {"大神", "level_dashen.png", {24, 50}},
                          {"宗师", "", {0, 0}}};
    for (const Case& c : cases) {
        auto manager = UserLevelUpManager::create({0, 0, 100, 100}, c.name, "3", "msg");
        EXPECT_EQ(manager->getLevelImageName(), c.picture) << c.name;
        EXPECT_EQ(manager->getLevelImageViewPositionOffset(), c.offset) << c.name;
    }
    // The same questions on a phone give a file name ending in _iPhone and an offset of its own.
    // No new window is needed, because nothing is presented here.
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    auto phone = UserLevelUpManager::create({0, 0, 100, 100}, "滔滔", "2", "msg");
    EXPECT_EQ(phone->getLevelImageName(), "level_taotao_iPhone.png");
    EXPECT_EQ(phone->getLevelImageViewPositionOffset(), gfx::Size(10, 16));
}

// The stages run on the virtual clock; only a tap on the shown card closes the overlay.
TEST_F(LevelUpTest, StagesRunInOrderAndOnlyTheShownCardCloses) {
    // Counted from the start, the checks fall at about 0.9, 1.9, 2.9 and 5.0 seconds, each inside
    // the stage it names. A change to a stage's length can therefore move a check into the
    // neighbouring stage.
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        show(device);
        // The level number arrives as the number 4 and is kept as the text "4".
        UserLevelUpManager::presentForReply(
            Value::dictionary({{"levelUp", 1},
                               {"levelName", "达人"},
                               {"levelNumber", 4},
                               {"levelUpMessage", "恭喜你升到了第四级，继续加油！"}}),
            nullptr);
        // Holding the manager here lets the test read its stage after the overlay has closed.
        auto manager = UserLevelUpManager::current();
        ASSERT_TRUE(manager);
        EXPECT_EQ(manager->levelNumber(), "4");
        EXPECT_EQ(manager->backView()->frame(), ui::Screen::mainScreen().bounds());
        EXPECT_EQ(manager->stage(), UserLevelUpManager::Stage::kBanner);
        // A tap during the banner must neither close the overlay nor hurry it; the stage checks
        // after it would show either.
        driver_.tapAt({50, 50});
        driver_.runFor(0.9);
        EXPECT_EQ(manager->stage(), UserLevelUpManager::Stage::kFlower);
        driver_.runFor(1.0);
        EXPECT_EQ(manager->stage(), UserLevelUpManager::Stage::kWaiting);
        // Repeats the early tap in the waiting stage, the last one before the card begins to fade
        // in.
        driver_.tapAt({50, 50});
        driver_.runFor(1.0);
        EXPECT_EQ(manager->stage(), UserLevelUpManager::Stage::kCardFading);
        driver_.runFor(2.1);
        // Asserted, because the closing tap below has an effect only in this stage.
        ASSERT_EQ(manager->stage(), UserLevelUpManager::Stage::kCardShown);
        EXPECT_EQ(checked_, 0);
        EXPECT_TRUE(driver_.hasText("4"));
        EXPECT_TRUE(driver_.hasText("恭喜你升到了第四级，继续加油！"));
        ASSERT_TRUE(driver_.screenshot(
            ui::testing::screenshotPath(std::string("level_up_") + device + ".png")));

        // The tap lands near the corner, so closing does not depend on hitting the middle of the
        // card.
        ASSERT_TRUE(driver_.tapAt({20, 20}));
        driver_.runFor(0.5);
        EXPECT_EQ(manager->stage(), UserLevelUpManager::Stage::kClosed);
        // Closing lets go of the view as well, while the manager itself can still be asked for its
        // stage.
        EXPECT_EQ(manager->backView(), nullptr);
        EXPECT_FALSE(driver_.hasText("4"));
        manager->removeDetailView();  // closing twice posts nothing more
        EXPECT_EQ(checked_, 1);
    }
}

}  // namespace
