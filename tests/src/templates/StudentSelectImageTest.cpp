// The student's picture-choice page as the student page creator makes it: which pictures it
// shows and where, the points and coins of the read and listen kinds answered right and wrong,
// the listen kind's sound after the slide, the background count of its behaviour event, and the
// pictures before and after an answer on the tablet and the 4.7-inch phone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "StudentPageTestSupport.h"
#include "base/Json.h"
#include "media/PcmFile.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/exam/run/ScoreCoinManager.h"
#include "src/templates/student/ExplanationView.h"
#include "src/templates/student/StudentSelectImageTemplate.h"
#include "ui/Button.h"

namespace student_select_image_test {

using base::Value;
using Page = StudentSelectImageTemplate;
using studentpagetest::pictureId;

// pageRecord names this id as the record's "voice" and SetUp writes a tone at its resource path,
// so both must go on using the same id.
const std::string kVoiceId = "eeeeeeeeeeeeeeeeeeeeeeeeeeeeee01";
// Sets the length of the written tone, and through it the wait and the listening time that the
// listen test expects.
constexpr double kVoiceSeconds = 2;

// A page of `type` with `right` right and `wrong` wrong pictures (ids from 0, right first).
Value pageRecord(std::int64_t type, int right, int wrong, const std::string& word = "apple") {
    // pageRecord(1, 1, 5) puts id 0 under "right" and ids 1 to 5 under "wrong". With one right
    // picture, pictureId(0) is therefore the right tap and a higher id a wrong one.
    Value rights = Value::array(), wrongs = Value::array();
    for (int i = 0; i < right; ++i) rights.append(pictureId(i));
    for (int i = right; i < right + wrong; ++i) wrongs.append(pictureId(i));
    // The checksum depends on the type alone, so two records of one type share it even when their
    // pictures differ.
    return Value::dictionary({{"type", type},
                              {"word", word},
                              {"voice", kVoiceId},
                              {"checksum", "pic-" + std::to_string(type)},
                              {"right", rights},
                              {"wrong", wrongs}});
}

class StudentSelectImageTest : public studentpagetest::StudentPageWorld {
  protected:
    void SetUp() override {
        StudentPageWorld::SetUp();
        // The resource path depends on what the base SetUp prepares, so the base runs first.
        // Without a path the assertion ends the set-up before it is dereferenced.
        auto path = PathTools::getResourcePath(kVoiceId);
        ASSERT_TRUE(path);
        // The part of the path before its last slash is the folder, made first so that the file
        // has somewhere to go.
        base::FileManager::createDirectory(path->substr(0, path->rfind('/')));
        // 22050 samples a second for 2 seconds makes 44100 samples. All hold the same value, since
        // only the length matters to the tests.
        std::vector<std::int16_t> tone(std::size_t(22050 * kVoiceSeconds), 1000);
        ASSERT_TRUE(media::writePcmFile(*path, tone, 22050));
    }
    // The record is the run's only item, at index 0. The result can be null, so each test asserts
    // it before using the page.
    std::shared_ptr<Page> show(const Value& item, std::int64_t source = 0) {
        startRun(Value::array({item}), 0, source);
        return showCurrent<Page>();
    }
    // Looks a button up by the picture id it answers with. An id the page does not show gives
    // null, and the tests use the result at once, so they ask only for ids that fit in the grid.
    static std::shared_ptr<AnswerItemButton> button(const Page& page, const std::string& id) {
        for (const auto& b : page.answerButtons()) {
            if (b->answer() == id) return b;
        }
        return nullptr;
    }
};

TEST_F(StudentSelectImageTest, TheRightPictureAndTheFirstWrongOnesFillTheGridColumnByColumn) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        useDevice(device);
        // Six pictures are offered for four cells, so ids 4 and 5 have to stay out.
        auto page = show(pageRecord(1, 1, 5));
        ASSERT_TRUE(page);
        // Sets compare which pictures are shown and which places are filled without tying a
        // picture to a cell or the buttons to an order.
        std::set<std::string> shown;
        std::set<std::pair<double, double>> centres;
        for (const auto& b : page->answerButtons()) {
            shown.insert(b->answer());
            centres.insert({b->center().x, b->center().y});
            EXPECT_EQ(b->showFlag(), AnswerItemButton::CornerBadge);
        }
        EXPECT_EQ(shown,
                  (std::set<std::string>{pictureId(0), pictureId(1), pictureId(2), pictureId(3)}));
        // Read inside the loop, after useDevice, so that the measures belong to the device under
        // test.
        const Page::Layout l = Page::layout();
        std::set<std::pair<double, double>> grid;
        // k / 2 is the column and k % 2 the row: 0 is top left, 1 bottom left, 2 top right and 3
        // bottom right.
        for (int k = 0; k < 4; ++k) {
            // A centre is the margin, plus the whole cells and gaps before it, plus half a cell.
            // For k = 2 that is one cell and one gap to the right, in the top row.
            grid.insert(
                {l.leftMargin + (k / 2) * (l.cellWidth + l.cellGap) + l.cellWidth / 2,
                 page->imageOffsetY() + (k % 2) * (l.cellHeight + l.cellGap) + l.cellHeight / 2});
        }
        // The sets compare doubles exactly, so even a change in the order of the additions above
        // could make this fail by a last bit.
        EXPECT_EQ(centres, grid);
        EXPECT_TRUE(page->bounds().contains(page->answerButtons().front()->frame()));
        page->removeFromSuperview();
    }
}

TEST_F(StudentSelectImageTest, TheListenKindCountsTwentyPointsRightOrWrong) {
    // `right` and `wrong` are the run's score totals, `coins` the run's coin total and `gold` what
    // the page itself reports. The last two differ in a notebook run, where the page still reports
    // 20 while the run's coins stay at 0.
    struct Case {
        const char* what;
        std::int64_t type, source;
        bool wrongFirst;
        float right, wrong;
        std::int64_t coins, gold;
    };
    const Case cases[] = {
        {"read, right", 1, 0, false, 10, 0, 10, 10},
        {"listen, right", 2, 0, false, 20, 0, 20, 20},
        {"listen, wrong then right", 2, 0, true, 0, 20, 0, 0},
        {"listen, right in a notebook run", 2, 1, false, 20, 0, 0, 20},
    };
    // Totals and post counts are compared as absolute numbers for each case, so they rely on
    // show() starting a new run each time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = show(pageRecord(c.type, 1, 3), c.source);
        ASSERT_TRUE(page);
        // With one right picture, id 2 is a wrong one. The right tap after it still marks its
        // button Right, but the full 20 points go to the wrong total and no coins are given.
        if (c.wrongFirst) {
            ASSERT_TRUE(driver_.tap(button(*page, pictureId(2))));
        }
        ASSERT_TRUE(driver_.tap(button(*page, pictureId(0))));
        EXPECT_EQ(button(*page, pictureId(0))->flag(), AnswerItemButton::Right);
        // The totals and the posts are read only after the page has had time to finish its
        // reaction to the answer.
        driver_.runFor(2);
        const auto& tally = ScoreCoinManager::sharedInstance();
        EXPECT_FLOAT_EQ(tally.rightTotalScore(), c.right);
        EXPECT_FLOAT_EQ(tally.wrongTotalScore(), c.wrong);
        EXPECT_EQ(tally.totalCoin(), c.coins);
        EXPECT_EQ(page->acquireGold(), c.gold);
        EXPECT_EQ(rightPosts(), 1u);
        EXPECT_EQ(wrongPosts(), c.wrongFirst ? 1u : 0u);
        page->removeFromSuperview();
    }
}

TEST_F(StudentSelectImageTest, TheListenKindPlaysItsSoundAfterTheSlideAndCountsTheListening) {
    auto page = show(pageRecord(2, 1, 3));
    ASSERT_TRUE(page);
    // Checked before any time runs: the sound must not have started while the page is still coming
    // in.
    EXPECT_TRUE(page->neverPlayed());
    // 2.5 seconds must hold the start delay and the whole 2-second tone, which leaves half a
    // second for everything before the sound.
    driver_.runFor(kVoiceSeconds + 0.5);
    EXPECT_FALSE(page->neverPlayed());
    EXPECT_EQ(page->audioPlayTimes(), 1);
    EXPECT_DOUBLE_EQ(run().phraseListeningDuration(), kVoiceSeconds);
    ASSERT_TRUE(page->playButton());
    // This second play is cut short by the answer on the next line, so "phrase_audio_times" below
    // stays at 1.
    ASSERT_TRUE(driver_.tap(page->playButton()));
    ASSERT_TRUE(driver_.tap(button(*page, pictureId(0))));  // during the second play
    EXPECT_FALSE(page->interruptFirstPlaying()) << "the sound had played through once";
    // Two trips to the background while the page is shown.
    for (int i = 0; i < 2; ++i)
        base::NotificationCenter::defaultCenter().post(notify::kAppDidEnterBackground);
    // Half a millisecond more gives the duration a fraction to keep. A value such as 2500.5 leaves
    // 0.5 after fmod, while one cut to whole milliseconds would leave 0.
    driver_.runFor(0.0005);
    const Value event = page->behaviourEventData();
    EXPECT_EQ(event.get("exit_times"), Value(2));
    EXPECT_EQ(event.get("phrase_audio_times"), Value(1));
    EXPECT_EQ(event.get("answers_array"), Value::array({pictureId(0)}));
    EXPECT_EQ(event.get("text"), Value("apple"));
    EXPECT_NE(std::fmod(event.get("duration").doubleValue(), 1.0), 0.0)
        << "the time on the page goes in milliseconds with their fractions";
}

// After a wrong picture the explanation slides up. While it is up the page takes no touch: a tap
// on the panel leaves it open, a tap anywhere beside it (the right picture included) only closes
// it, and the right picture is taken by the next tap once the panel has gone.
TEST_F(StudentSelectImageTest, WhileTheExplanationIsUpOnlyTheBackgroundTakesATap) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        useDevice(device);
        // The explanation text is what makes a wrong tap open the panel; pageRecord leaves it out.
        Value record = pageRecord(1, 1, 2);
        record.set("explanation", "An apple is round and red or green.");
        auto page = show(record);
        ASSERT_TRUE(page);
        driver_.runFor(0.5);
        ASSERT_TRUE(driver_.tap(button(*page, pictureId(1))));
        driver_.runFor(ExplanationView::kSlideSeconds + 0.1);
        auto explanation = page->explanationView();
        ASSERT_TRUE(explanation) << "a wrong picture opens the explanation";
        if (std::string(device) == "tablet")
            EXPECT_TRUE(driver_.screenshot(
                pageviewstest::shotPath("student-select-image-explanation-open.png")));

        ASSERT_TRUE(driver_.tapAt(driver_.windowCenterOf(*explanation->panel())));
        // Waits as long as a closing slide would take, so a panel that had begun to close would be
        // gone by the check.
        driver_.runFor(ExplanationView::kSlideSeconds + 0.1);
        EXPECT_EQ(page->explanationView(), explanation) << "a tap on the panel keeps it open";

        // A point of the right picture that the panel does not cover.
        auto right = button(*page, pictureId(0));
        // Converting to a null view gives window coordinates, the ones tapAt takes. Both
        // rectangles must be in them to be compared.
        const gfx::Rect r = right->convertRect_toView(right->bounds(), nullptr);
        const gfx::Rect panel =
            explanation->panel()->convertRect_toView(explanation->panel()->bounds(), nullptr);
        // The visible part of the picture ends at its own bottom or at the panel's top, whichever
        // comes first. For a picture from 100 to 300 and a panel top at 250 it ends at 250, and
        // the tap goes to y = 175.
        const double bottom = std::min(r.maxY(), panel.minY());
        // At least 4 points of the picture must stick out above the panel, otherwise the tap would
        // land on the panel and prove nothing.
        ASSERT_LT(r.minY() + 4, bottom);
        const gfx::Point onRight{r.midX(), (r.minY() + bottom) / 2};
        ASSERT_TRUE(driver_.tapAt(onRight));
        driver_.runFor(ExplanationView::kSlideSeconds + 0.1);
        EXPECT_FALSE(page->explanationView()) << "the tap beside the panel closed it";
        EXPECT_NE(right->flag(), AnswerItemButton::Right) << "and was no answer";
        // A right answer leaves this array once it is given, so one entry means the right picture
        // is still waiting to be chosen.
        EXPECT_EQ(page->rightAnswerArray().size(), 1u);

        // The very same point now reaches the picture, which shows that the panel was what had
        // held the first tap back.
        ASSERT_TRUE(driver_.tapAt(onRight));
        EXPECT_EQ(right->flag(), AnswerItemButton::Right);
        driver_.runFor(2);
        EXPECT_EQ(rightPosts(), 1u);
        page->removeFromSuperview();
    }
}

TEST_F(StudentSelectImageTest, PicturesBeforeAndAfterAnAnswer) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        for (const std::int64_t type : {1, 2}) {
            SCOPED_TRACE(std::string(device) + " type " + std::to_string(type));
            useDevice(device);
            auto page = show(pageRecord(type, 1, 3));
            ASSERT_TRUE(page);
            driver_.runFor(0.5);
            // Device and type are both in the name, as in
            // "student-select-image-tablet-type2-before.png", so the four rounds do not overwrite
            // each other's pictures.
            const std::string name =
                std::string("student-select-image-") + device + "-type" + std::to_string(type);
            EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + "-before.png")));
            ASSERT_TRUE(driver_.tap(button(*page, pictureId(0))));
            driver_.runFor(0.1);  // the coins on their way to the board
            EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + "-after.png")));
            // Lets the answer's animation run out before the page is removed and the next round
            // begins.
            driver_.runFor(2);
            page->removeFromSuperview();
        }
    }
}

}  // namespace student_select_image_test
