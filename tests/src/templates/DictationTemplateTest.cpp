// The student's dictation test as the student page creator makes it: typed answers judged against
// the word (trimmed, "…" as "..."), any number of tries with the countdown restarted, the points,
// coins and behaviour event, the keyboard coming up with the bar above it and the field moved out
// of its way, spoken input refused, the sound and its replay, and how the page looks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../tracking/AppEventsTestSupport.h"
#include "StudentPageTestSupport.h"
#include "base/FileManager.h"
#include "base/Strings.h"
#include "media/PcmFile.h"
#include "src/exam/run/ScoreCoinManager.h"
#include "src/templates/student/DictationTemplate.h"
#include "src/templates/student/ExplanationView.h"
#include "testing/KeyboardDriver.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/TextField.h"

namespace dictation_template_test {

using base::Value;
using Page = DictationTemplate;
using studentpagetest::pictureId;
using ui::testing::KeyboardDriver;

const std::string kVoice = "eeeeeeeeeeeeeeeeeeeeeeeeeeeeee06";
constexpr double kVoiceSeconds = 2;

Value dictationRecord(const std::string& word) {
    return Value::dictionary({{"type", 6},
                              {"checksum", "dict-1"},
                              {"word", word},
                              {"voice", kVoice},
                              {"image", pictureId(3)}});
}

std::vector<std::int64_t> reportedCodes() {
    std::vector<std::int64_t> codes;
    for (const auto& e : trackingtest::appEvents())
        if (e.key == "exerciseRecord")
            codes.push_back(e.detail.get("answerResult").longLongValue());
    return codes;
}

class DictationTemplateTest : public studentpagetest::StudentPageWorld {
  protected:
    void SetUp() override {
        StudentPageWorld::SetUp();
        ui::Keyboard::resetForTesting();
        auto path = PathTools::getResourcePath(kVoice);
        ASSERT_TRUE(path);
        base::FileManager::createDirectory(path->substr(0, path->rfind('/')));
        std::vector<std::int16_t> tone(std::size_t(22050 * kVoiceSeconds), 1000);
        ASSERT_TRUE(media::writePcmFile(*path, tone, 22050));
    }
    std::shared_ptr<Page> show(const Value& record) {
        startRun(Value::array({record, record}), 1);
        trackingtest::clearRecorded();
        return showCurrent<Page>();
    }
    // Types `text` into the field and presses return; an explanation that opens is closed.
    void submit(Page& page, const std::string& text) {
        if (!page.textField()->isFirstResponder())
            ASSERT_TRUE(KeyboardDriver::focus(page.textField()));
        KeyboardDriver::clear();
        ASSERT_TRUE(KeyboardDriver::typeText(text));
        ASSERT_TRUE(KeyboardDriver::pressReturn());
        if (page.explanationView()) page.explanationView()->dismiss();
        driver_.runFor(0.6);
    }
    static ScoreCoinManager& tally() { return ScoreCoinManager::sharedInstance(); }
};

TEST_F(DictationTemplateTest, TheRightAnswerIsTheWordTrimmedWithItsEllipsisAsFullStops) {
    struct Case {
        const char* word;
        const char* answer;
    };
    const Case cases[] = {
        {"ice cream", "ice cream"},
        {"  ice cream \n", "ice cream"},
        {"wait\u2026", "wait..."},
        {"\u2026and then\u2026", "...and then..."},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Page::rightAnswerFromWord(c.word), c.answer) << c.word;
}

// Typed answers in order, each judged as it is submitted; the page ends with its first right
// answer. Points and coins: 30 right at the first try, else 30 wrong and no coins.
TEST_F(DictationTemplateTest, TypedAnswersAreJudgedExactlyWithAnyNumberOfTries) {
    struct Case {
        const char* what;
        Value record;
        std::vector<std::string> typed;
        std::vector<std::int64_t> codes;
        float right, wrong;
        std::int64_t coins, gold;
    };
    Value ownRight = dictationRecord("apple");
    ownRight.set("right", Value::array({"pear"}));
    const Case cases[] = {
        {"extra spaces around a phrase",
         dictationRecord("ice cream"),
         {"  ice cream  "},
         {0},
         30,
         0,
         30,
         30},
        {"another case, two inner spaces, a full stop, then right",
         dictationRecord("ice cream"),
         {"Ice cream", "ice  cream", "ice cream.", "ice cream"},
         {1, 1, 1},
         0,
         30,
         0,
         0},
        {"three full stops for the ellipsis",
         dictationRecord("wait\u2026"),
         {"wait..."},
         {0},
         30,
         0,
         30,
         30},
        {"the record's own right answer", ownRight, {"apple", "pear"}, {1}, 0, 30, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = show(c.record);
        ASSERT_TRUE(page);
        for (const std::string& t : c.typed) submit(*page, t);
        driver_.runFor(2);
        EXPECT_EQ(reportedCodes(), c.codes);
        EXPECT_EQ(wrongPosts(), c.typed.size() - 1) << "one \"GetWrongAnswer\" per wrong answer";
        EXPECT_EQ(rightPosts(), 1u);
        EXPECT_FLOAT_EQ(tally().rightTotalScore(), c.right);
        EXPECT_FLOAT_EQ(tally().wrongTotalScore(), c.wrong);
        EXPECT_EQ(tally().totalCoin(), c.coins);
        EXPECT_EQ(page->acquiredGold(), c.gold);
        std::vector<std::string> trimmed;
        for (const auto& t : c.typed) trimmed.push_back(base::trimmed(t));
        EXPECT_EQ(page->inputAnswerArray(), trimmed);
        const Value event = page->behaviourEventData();
        EXPECT_EQ(event.get("answers_array").count(), c.typed.size());
        EXPECT_EQ(event.get("gold"), Value(c.gold));
        EXPECT_EQ(event.get("text"), c.record.get("word"));
        page->removeFromSuperview();
    }
}

// A wrong answer keeps the text for correcting and restarts the 40-second countdown; forty
// seconds without a right answer count 30 wrong points and a time-out.
TEST_F(DictationTemplateTest, TheFortySecondCountdownRestartsOnAWrongAnswerAndEndsThePage) {
    auto page = show(dictationRecord("banana"));
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->countTimer());
    driver_.runFor(30);
    submit(*page, "bananna");
    EXPECT_EQ(page->textField()->text(), "bananna") << "kept for correcting";
    driver_.runFor(35);
    EXPECT_EQ(rightPosts(), 0u) << "the countdown started again at 40";
    EXPECT_FALSE(page->isTimeOut());
    driver_.runFor(6);
    EXPECT_TRUE(page->isTimeOut());
    EXPECT_EQ(rightPosts(), 1u);
    EXPECT_FLOAT_EQ(tally().wrongTotalScore(), 30);
    EXPECT_EQ(page->behaviourEventData().get("timeout"), Value(true));
}

// The keyboard comes up when the page has slid in, with the replay bar right above it and the
// input moved clear of it; return puts it down and everything back. A switch to spoken input
// puts it down too. A record without a word or right answer moves on unscored.
TEST_F(DictationTemplateTest, TheKeyboardComesUpWithTheBarAndTheInputClearOfIt) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        useDevice(device);
        auto page = show(dictationRecord("banana"));
        ASSERT_TRUE(page);
        driver_.runFor(1);
        ASSERT_TRUE(KeyboardDriver::isKeyboardVisible());
        EXPECT_TRUE(page->textField()->isFirstResponder());
        EXPECT_EQ(page->textField()->placeholder(), "typing the word");
        const gfx::Rect keyboard =
            page->convertRect_fromView(KeyboardDriver::keyboardFrame(), nullptr);
        EXPECT_NEAR(page->toolView()->frame().maxY(), keyboard.minY(), 1) << "bar on the keys";
        const gfx::Rect input =
            page->inputBk()->convertRect_toView(page->inputBk()->bounds(), page);
        EXPECT_LE(input.maxY(), keyboard.minY()) << "the input stays in sight";
        submit(*page, "pear");
        EXPECT_FALSE(KeyboardDriver::isKeyboardVisible());
        EXPECT_EQ(page->contentContainer()->center(), page->originalCenter());
        EXPECT_GE(page->toolView()->frame().minY(), page->bounds().height());

        ASSERT_TRUE(KeyboardDriver::focus(page->textField()));
        ui::Keyboard::sharedInstance().setPrimaryLanguage("dictation");
        EXPECT_FALSE(KeyboardDriver::isKeyboardVisible()) << "spoken input is refused";
        ui::Keyboard::sharedInstance().setPrimaryLanguage("en-US");
        page->removeFromSuperview();
    }
    auto empty = show(Value::dictionary({{"type", 6}, {"checksum", "dict-empty"}}));
    ASSERT_TRUE(empty);
    submit(*empty, "anything");
    driver_.runFor(2);
    EXPECT_EQ(rightPosts(), 1u) << "the run moves on";
    EXPECT_FLOAT_EQ(tally().rightTotalScore(), 0) << "nothing was right";
    EXPECT_EQ(tally().totalCoin(), 0);
}

// The sound plays when the page has slid in; the replay before its end marks the first play
// interrupted; each play to its end counts.
TEST_F(DictationTemplateTest, TheSoundPlaysAndItsReplayBeforeTheEndIsAnInterruption) {
    struct Case {
        const char* what;
        double replayAfter;
        bool interrupted;
    };
    // The bar is tapped once it has come to rest above the keyboard.
    const Case cases[] = {{"replayed while playing", Page::kToolViewSeconds + 0.2, true},
                          {"replayed after the end", kVoiceSeconds + 0.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = show(dictationRecord("banana"));
        ASSERT_TRUE(page);
        driver_.runFor(c.replayAfter);
        ASSERT_TRUE(driver_.tap(page->voiceBtn()));
        driver_.runFor(kVoiceSeconds + 0.5005);
        const Value event = page->behaviourEventData();
        EXPECT_EQ(event.get("interrupted"), Value(c.interrupted));
        EXPECT_NE(std::fmod(event.get("duration").doubleValue(), 1.0), 0.0)
            << "the time on the page goes in milliseconds with their fractions";
        EXPECT_GE(page->audioPlayTimes(), 1);
        EXPECT_GT(run().phraseListeningDuration(), 0);
        page->removeFromSuperview();
    }
}

// The page on the tablet and the 4.7-inch phone: before an answer (keyboard up), after a wrong
// one and after the right one.
TEST_F(DictationTemplateTest, ScreenshotsOnTheTabletAndThePhone) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        useDevice(device);
        auto page = show(dictationRecord("banana"));
        ASSERT_TRUE(page);
        driver_.runFor(1);
        const std::string name = std::string("student-dictation-") + device;
        EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + "-before.png")));
        ASSERT_TRUE(KeyboardDriver::typeText("bananna"));
        ASSERT_TRUE(KeyboardDriver::pressReturn());
        driver_.runFor(0.6);
        EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + "-wrong.png")));
        if (page->explanationView()) page->explanationView()->dismiss();
        driver_.runFor(0.6);
        submit(*page, "banana");
        driver_.runFor(0.5);
        EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + "-right.png")));
        page->removeFromSuperview();
    }
}

}  // namespace dictation_template_test
