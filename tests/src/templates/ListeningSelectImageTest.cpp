// The student's listening picture page as the student page creator makes it: pictures closed
// until the audio begins, right and wrong choices with their points, coins, exam records and the
// "Text" button, a page with two right pictures, the listened duration of a clip, a damaged sound
// that opens the pictures at once,
// and pictures before and after the choice on the tablet and the 4.7-inch phone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StudentPageTestSupport.h"
#include "media/AudioPlayer.h"
#include "media/PcmFile.h"
#include "src/Common/tools/StringTools.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/exam/results/StudentExamManager.h"
#include "src/exam/run/ScoreCoinManager.h"
#include "src/media/PelinorAudioPlayer.h"
#include "src/pages/SelectImageByListenArticleTemplateHelper.h"
#include "src/templates/student/StudentSelectImageByListenArticleTemplate.h"
#include "ui/Button.h"
#include "ui/TextView.h"

namespace listening_select_image_test {

using base::Value;
using Page = StudentSelectImageByListenArticleTemplate;
using studentpagetest::pictureId;

const std::string kAudioId = "eeeeeeeeeeeeeeeeeeeeeeeeeeeeee02";
const std::string kDamagedId = "eeeeeeeeeeeeeeeeeeeeeeeeeeeeee03";
constexpr double kAudioSeconds = 40;
const char* kArticle = "Lily has a red kite. She flies it in the park with her father.";

// Pictures 0..right-1 are right, the next `wrong` ones wrong.
Value pageRecord(int right, int wrong, const std::string& audio = kAudioId) {
    Value rights = Value::array(), wrongs = Value::array();
    for (int i = 0; i < right; ++i) rights.append(pictureId(i));
    for (int i = right; i < right + wrong; ++i) wrongs.append(pictureId(i));
    return Value::dictionary(
        {{"type", 9},
         {"type_string", "group_test_item_picture"},
         {"checksum", "listen-pic"},
         {"id", "lp1"},
         {"audio", audio},
         {"start", 2},
         {"end", 32},
         {"text", kArticle},
         {"list", Value::array({Value::dictionary(
                      {{"right", rights}, {"wrong", wrongs}, {"question", "Which kite?"}})})}});
}

class ListeningSelectImageTest : public studentpagetest::StudentPageWorld {
  protected:
    void SetUp() override {
        StudentPageWorld::SetUp();
        auto path = PathTools::getResourcePath(kAudioId);
        ASSERT_TRUE(path);
        base::FileManager::createDirectory(path->substr(0, path->rfind('/')));
        std::vector<std::int16_t> tone(std::size_t(8000 * kAudioSeconds), 800);
        ASSERT_TRUE(media::writePcmFile(*path, tone, 8000));
        auto damaged = PathTools::getResourcePath(kDamagedId);
        ASSERT_TRUE(damaged);
        ASSERT_TRUE(
            base::FileManager::writeFileAtomically(*damaged, base::Bytes{'I', 'D', '3', 0}));
        StudentExamManager::sharedInstance()->initExamResultArray();
    }
    std::shared_ptr<Page> show(const Value& item, std::int64_t source = 0) {
        startRun(Value::array({item}), 0, source);
        return showCurrent<Page>();
    }
    static std::shared_ptr<AnswerItemButton> button(const Page& page, const std::string& id) {
        for (const auto& b : page.createHelper()->answerButtonArray()) {
            if (b->answer() == id) return b;
        }
        return nullptr;
    }
    void startAudio(const Page& page) {
        ASSERT_TRUE(page.audioPlayer());
        page.audioPlayer()->play();
        driver_.runFor(0.5);
    }
};

TEST_F(ListeningSelectImageTest, PicturesOpenOnlyOnceTheAudioBeginsAndThenLockThePlayer) {
    auto page = show(pageRecord(1, 2));
    ASSERT_TRUE(page);
    ASSERT_EQ(page->createHelper()->answerButtonArray().size(), 3u);
    for (const auto& b : page->createHelper()->answerButtonArray())
        EXPECT_FALSE(b->isUserInteractionEnabled());
    driver_.tap(button(*page, pictureId(0)));
    EXPECT_EQ(page->chosenCount(), 0u);
    startAudio(*page);
    EXPECT_FALSE(page->audioPlayer()->isUserInteractionEnabled());
    ASSERT_TRUE(driver_.tap(button(*page, pictureId(0))));
    EXPECT_TRUE(page->finishAnswer());
    EXPECT_TRUE(page->audioPlayer()->isUserInteractionEnabled());
}

TEST_F(ListeningSelectImageTest, AChoiceScoresRecordsAndWaitsForTheStudent) {
    struct Case {
        const char* what;
        int rights;
        std::vector<int> taps;  // picture numbers
        float rightTotal, wrongTotal;
        std::int64_t coins;
        std::size_t wrongPosts;
        float examScore;
        bool textAtOnce;
    };
    const Case cases[] = {
        {"right", 1, {0}, 30, 0, 30, 0, 3, false},
        {"wrong", 1, {2}, 0, 30, 0, 1, -3, true},
        {"two right pictures, both chosen", 2, {1, 0}, 30, 0, 30, 0, 3, false},
        {"two right pictures, a wrong one second", 2, {0, 3}, 0, 30, 0, 1, -3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StudentExamManager::sharedInstance()->initExamResultArray();
        auto page = show(pageRecord(c.rights, 2));
        ASSERT_TRUE(page);
        startAudio(*page);
        for (std::size_t i = 0; i < c.taps.size(); ++i) {
            EXPECT_FALSE(page->finishAnswer()) << "open before choice " << i;
            ASSERT_TRUE(driver_.tap(button(*page, pictureId(c.taps[i]))));
        }
        EXPECT_TRUE(page->finishAnswer());
        EXPECT_EQ(page->willShowText(), c.textAtOnce);
        driver_.runFor(3);  // the coins reach the board
        const auto& tally = ScoreCoinManager::sharedInstance();
        EXPECT_FLOAT_EQ(tally.rightTotalScore(), c.rightTotal);
        EXPECT_FLOAT_EQ(tally.wrongTotalScore(), c.wrongTotal);
        EXPECT_EQ(tally.totalCoin(), c.coins);
        EXPECT_EQ(wrongPosts(), c.wrongPosts);
        const Value records = StudentExamManager::sharedInstance()->examResult();
        ASSERT_EQ(records.count(), 1u);
        EXPECT_FLOAT_EQ(float(records.at(0).get("score").doubleValue()), c.examScore);
        EXPECT_TRUE(page->willShowText());
        EXPECT_TRUE(page->articleBtn());
        if (c.wrongPosts) {
            EXPECT_EQ(button(*page, pictureId(c.taps.back()))->flag(), AnswerItemButton::Wrong);
            EXPECT_EQ(button(*page, pictureId(0))->flag(), AnswerItemButton::Right);
        }
        // Every picture closed; the run moves on only by the student's arrow or swipe, once.
        for (const auto& b : page->createHelper()->answerButtonArray())
            EXPECT_FALSE(b->isUserInteractionEnabled());
        EXPECT_EQ(rightPosts(), 0u);
        ASSERT_TRUE(page->nextButton());
        ASSERT_TRUE(driver_.tap(page->nextButton()));
        page->gotoNextPage();
        EXPECT_EQ(rightPosts(), 1u);
        page->removeFromSuperview();
    }
}

TEST_F(ListeningSelectImageTest, TheListenedDurationRunsFromTheClipStart) {
    auto page = show(pageRecord(1, 2));
    ASSERT_TRUE(page);
    EXPECT_DOUBLE_EQ(page->listenedDuration(), 30);  // never started: the whole clip
    startAudio(*page);
    page->audioPlayer()->pause();
    page->audioPlayer()->audioPlayer()->setCurrentTime(12);
    EXPECT_NEAR(page->listenedDuration(), 10, 0.01);
    // Played to the end: the player rewinds to the clip's start, and the whole clip counts.
    page->audioPlayer()->play();
    driver_.runFor(25);
    EXPECT_NEAR(page->listenedDuration(), 30, 0.01);
}

TEST_F(ListeningSelectImageTest, TheTextSwitchShowsTheArticleAndTimesItsReading) {
    useDevice("phone-4.7");
    auto page = show(pageRecord(1, 2));
    ASSERT_TRUE(page);
    startAudio(*page);
    ASSERT_TRUE(driver_.tap(button(*page, pictureId(2))));
    ASSERT_TRUE(page->articleBtn());
    EXPECT_EQ(page->fullTextView()->alpha(), 0);
    ASSERT_TRUE(driver_.tap(page->articleBtn()));
    EXPECT_EQ(page->fullTextView()->alpha(), 1);
    EXPECT_EQ(page->articleBtn()->currentTitle(), "Question");
    EXPECT_TRUE(page->everShowText());
    // Hidden before the reading time ran out, the text starts its time again when shown.
    driver_.runFor(2);
    ASSERT_TRUE(driver_.tap(page->articleBtn()));
    EXPECT_EQ(page->fullTextView()->alpha(), 0);
    ASSERT_TRUE(driver_.tap(page->articleBtn()));
    const double words = double(StringTools::splitTextToWords(page->getText()).size());
    ASSERT_GT(words, 5);
    driver_.runFor(0.3 * words - 1);
    EXPECT_FALSE(page->readCompleted());
    driver_.runFor(2.5);
    EXPECT_TRUE(page->readCompleted());
}

TEST_F(ListeningSelectImageTest, ADamagedOrMissingSoundOpensThePicturesAtOnce) {
    // A sound that never begins would otherwise keep the student on the page for good.
    for (const std::string& audio : {kDamagedId, std::string("eeeeeeeeeeeeeeeeeeeeeeeeeeeeee04")}) {
        SCOPED_TRACE(audio);
        auto page = show(pageRecord(1, 2, audio));
        ASSERT_TRUE(page);
        if (page->audioPlayer()) page->audioPlayer()->play();
        driver_.runFor(1);
        for (const auto& b : page->createHelper()->answerButtonArray())
            EXPECT_TRUE(b->isUserInteractionEnabled());
        ASSERT_TRUE(driver_.tap(button(*page, pictureId(0))));
        EXPECT_TRUE(page->finishAnswer());
        driver_.runFor(3);
        page->removeFromSuperview();
    }
}

TEST_F(ListeningSelectImageTest, PicturesBeforeAndAfterTheChoice) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        useDevice(device);
        driver_ = ui::testing::UIDriver(window_);
        auto page = show(pageRecord(1, 2));
        ASSERT_TRUE(page);
        startAudio(*page);
        const std::string name = std::string("listening-select-image-") + device;
        EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + "-before.png")));
        ASSERT_TRUE(driver_.tap(button(*page, pictureId(2))));
        driver_.runFor(1);
        EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + "-after.png")));
        page->removeFromSuperview();
    }
}

}  // namespace listening_select_image_test
