// The student's fill-in-the-blanks test and look-and-say page as the student page creator makes
// them: the options and their places and titles, the points and coins right and wrong, the
// picture and requirement of the look-and-say page and its swipes, and how both look.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "StudentPageTestSupport.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/exam/run/ScoreCoinManager.h"
#include "src/templates/student/FillInTheBlanksTemplate.h"
#include "src/templates/student/StudentLookAndSayTemplate.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TextView.h"

namespace student_fill_look_say_test {

using base::Value;
using studentpagetest::pictureId;

// The sentence "The apple is red." has one right option, "apple", and the caller gives the wrong
// ones. With the default two wrong words the page gets three options; a third wrong word makes
// four.
Value fillRecord(std::vector<std::string> wrong = {"dog", "pear"}) {
    Value wrongs = Value::array();
    for (const auto& w : wrong) wrongs.append(w);
    return Value::dictionary({{"type", 3},
                              {"image", pictureId(2)},
                              {"question", "The ___ is red."},
                              {"answer", "The apple is red."},
                              {"checksum", "fill-apple"},
                              {"right", Value::array({"apple"})},
                              {"wrong", wrongs}});
}

class StudentFillAndLookSayTest : public studentpagetest::StudentPageWorld {
  protected:
    // Starts a run that holds the same record twice and opens it at index 1, so the page under
    // test is the second item. T must be the page class that belongs to the record's type, since
    // the result is handed back as that class.
    template <class T>
    std::shared_ptr<T> show(const Value& item) {
        startRun(Value::array({item, item}), 1);
        return showCurrent<T>();
    }
    // Finds an option by its answer and not by its place, so a test can tap "apple" whatever
    // letter it stands under. It gives null when no option has that answer.
    static std::shared_ptr<AnswerItemButton> option(const FillInTheBlanksTemplate& page,
                                                    const std::string& answer) {
        for (const auto& b : page.answerButtons())
            if (b->answer() == answer) return b;
        return nullptr;
    }
};

// Checks the places by arithmetic from the page's own layout values, on a tablet and on a phone,
// and the titles by place. The order of the answers is left open.
TEST_F(StudentFillAndLookSayTest, FillInOptionsStandInLetteredPlacesColumnByColumn) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        useDevice(device);
        auto page = show<FillInTheBlanksTemplate>(fillRecord());
        ASSERT_TRUE(page);
        ASSERT_EQ(page->answerButtons().size(), 3u) << "the fourth place stays empty";
        const auto l = FillInTheBlanksTemplate::layout();
        // The mark after the letter depends on the device: the first option is titled "a) ..." on
        // the tablet and "a. ..." on the phone.
        const std::string mark = std::string(device) == "tablet" ? ")" : ".";
        std::set<std::string> answers;
        // The options start below the question text, so their top is taken from its real frame and
        // moves with the height of the question.
        const double top = page->questionTextView()->frame().maxY() + l.optionsGap;
        for (std::size_t k = 0; k < 3; ++k) {
            const auto& b = page->answerButtons()[k];
            answers.insert(b->answer());
            EXPECT_EQ(b->titleForState(ui::ControlState::Normal),
                      std::string(1, char('a' + k)) + mark + " " + b->answer());
            EXPECT_EQ(b->showFlag(), AnswerItemButton::TitleColour);
            // The whole-number division k / 2 gives the column and k % 2 the row. Options 0 and 1
            // stand one above the other in the first column, and option 2 stands at the top of the
            // second, one button width and one columnGap to the right.
            EXPECT_NEAR(b->frame().minX(), l.left + (k / 2) * (b->frame().width() + l.columnGap),
                        0.01);
            EXPECT_NEAR(b->frame().minY(), top + (k % 2) * (b->frame().height() + l.rowGap), 0.01);
        }
        // The set ignores order. Together with the count of three checked above, it shows that
        // each of the three answers is used once and none is repeated.
        EXPECT_EQ(answers, (std::set<std::string>{"apple", "dog", "pear"}));
        EXPECT_NEAR(page->questionTextView()->frame().minX(), l.left, 0.01);
        EXPECT_GT(page->questionTextView()->frame().minY(),
                  page->questionImageView()->frame().maxY());
        // The page leaves the window before the next device is set, so two pages are not on show
        // together.
        page->removeFromSuperview();
    }
}

// Plays the same question twice, once answered at once and once after a wrong try, and compares
// the shared tally with what the page itself reports.
TEST_F(StudentFillAndLookSayTest, FillInCountsTwentyPointsRightOrWrong) {
    struct Case {
        const char* what;
        bool wrongFirst;
        float right, wrong;
        std::int64_t coins, gold;
    };
    // The first choice decides the score. "apple" at once gives 20 right points, 20 coins and 20
    // gold; "dog" and then "apple" gives 20 wrong points, and the later right answer earns
    // nothing.
    const Case cases[] = {{"right at once", false, 20, 0, 20, 20},
                          {"right after a wrong one", true, 0, 20, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = show<FillInTheBlanksTemplate>(fillRecord());
        ASSERT_TRUE(page);
        if (c.wrongFirst) ASSERT_TRUE(driver_.tap(option(*page, "dog")));
        ASSERT_TRUE(driver_.tap(option(*page, "apple")));
        // The odd half millisecond matters: 2.0005 seconds are 2000.5 milliseconds, so a duration
        // that keeps its fraction leaves a remainder in the check below. A run of exactly two
        // seconds could not tell a rounded duration from an exact one.
        driver_.runFor(2.0005);
        const auto& tally = ScoreCoinManager::sharedInstance();
        // The tally is one shared instance and these totals are absolute, not differences. The
        // second case therefore passes only when the points of the first are gone once its page
        // has been shown.
        EXPECT_FLOAT_EQ(tally.rightTotalScore(), c.right);
        EXPECT_FLOAT_EQ(tally.wrongTotalScore(), c.wrong);
        EXPECT_EQ(tally.totalCoin(), c.coins);
        EXPECT_EQ(page->acquireGold(), c.gold);
        const Value event = page->behaviourEventData();
        EXPECT_EQ(event.get("question"), Value("The ___ is red."));
        EXPECT_NE(std::fmod(event.get("duration").doubleValue(), 1.0), 0.0)
            << "the time on the page goes in milliseconds with their fractions";
        // The event keeps the wrong try as well as the right one: two entries for "dog" and then
        // "apple", one entry for "apple" alone.
        EXPECT_EQ(event.get("answers_array").count(), c.wrongFirst ? 2u : 1u);
        page->removeFromSuperview();
    }
}

// Runs three lengths of requirement on both devices. The picture must keep its place and size in
// each case, while the text view takes the height that is left.
TEST_F(StudentFillAndLookSayTest, LookAndSayShowsThePictureAndItsRequirementAndSwipesBothWays) {
    std::string longText;
    // Sixty repeats of a 33-character sentence make 1980 characters, meant to be more than the
    // text view can show at once on either device.
    for (int i = 0; i < 60; ++i) longText += "Say what you see in the picture. ";
    struct Case {
        const char* what;
        Value requirement;
        bool scrolls;
    };
    const Case cases[] = {
        {"a short requirement", Value("Look at the picture and say what the cat is doing."), false},
        {"a long requirement", Value(longText), true},
        {"no requirement", Value(), false},
    };
    for (const char* device : {"tablet", "phone-4.7"}) {
        useDevice(device);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(device) + ": " + c.what);
            Value record = Value::dictionary({{"type", 4}, {"image", pictureId(3)}});
            // Without a requirement the key is left out of the record altogether, so this case
            // covers a missing entry and not an empty text.
            if (!c.requirement.isNil()) record.set("requirement", c.requirement);
            auto page = show<StudentLookAndSayTemplate>(record);
            ASSERT_TRUE(page);
            const auto l = StudentLookAndSayTemplate::layout();
            const gfx::Rect picture = page->imageView()->frame();
            EXPECT_NEAR(picture.minX(), l.left, 0.01);
            EXPECT_NEAR(picture.minY(), l.top, 0.01);
            EXPECT_NEAR(picture.width(), l.pictureWidth, 0.01);
            EXPECT_NEAR(picture.height(), l.pictureHeight, 0.01);
            const auto& text = page->textView();
            // The text view begins one gap below the picture and reaches the page's bottom edge.
            // Longer text must therefore scroll inside it and not make it taller.
            EXPECT_NEAR(text->frame().minY(), page->imageView()->frame().maxY() + l.gap, 0.01);
            EXPECT_NEAR(text->frame().width(), l.pictureWidth, 0.01);
            EXPECT_NEAR(text->frame().maxY(), page->bounds().height(), 0.01);
            EXPECT_EQ(text->contentSize().height > text->bounds().height(), c.scrolls);
            // Other kinds of recognizer are passed over by the cast. Two recognizers with the same
            // direction would leave one entry in the set, and so would a single one for both
            // directions; the check needs two separate ones.
            std::set<unsigned> directions;
            for (const auto& r : page->gestureRecognizers())
                if (auto* s = dynamic_cast<ui::SwipeGestureRecognizer*>(r.get()))
                    directions.insert(s->direction());
            EXPECT_EQ(directions.size(), 2u) << "left and right at once";
            // The file name holds the device but not the case, so only the short requirement is
            // pictured. A second picture for the same device would have the same name.
            if (c.requirement.isString() && !c.scrolls)
                EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(
                    std::string("student-look-and-say-") + device + ".png")));
            page->removeFromSuperview();
        }
    }
}

// Three wrong words fill all four places here. The picture after the answer is taken with a wrong
// and a right option tapped, so it shows both results together.
TEST_F(StudentFillAndLookSayTest, FillInPicturesBeforeAndAfterAnAnswer) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        useDevice(device);
        auto page = show<FillInTheBlanksTemplate>(fillRecord({"dog", "pear", "banana"}));
        ASSERT_TRUE(page);
        driver_.runFor(0.6);
        const std::string name = std::string("student-fill-in-") + device;
        EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + "-before.png")));
        ASSERT_TRUE(driver_.tap(option(*page, "dog")));
        ASSERT_TRUE(driver_.tap(option(*page, "apple")));
        driver_.runFor(0.1);
        EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + "-after.png")));
        // The page stays in the window two seconds more, so that what the right answer sets going
        // can run before the page is removed.
        driver_.runFor(2);
        page->removeFromSuperview();
    }
}

}  // namespace student_fill_look_say_test
