// The roll call's draw, its two cards and the stars given on them, against the cached member
// lists and the star store of a logged-in teacher.

#include <gtest/gtest.h>

#include <set>

#include "../net/NetTestWorld.h"
#include "base/Random.h"
#include "gfx/Bitmap.h"
#include "gfx/Image.h"
#include "media/AudioOutput.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/classes/RollCaller.h"
#include "src/classes/RollCallerCreator.h"
#include "src/classes/Student.h"
#include "src/net/OnlineConfigParameters.h"
#include "src/rewards/StudentStarInfo.h"
#include "src/rewards/UserStarsManager.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "testing/UIDriver.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Slider.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/View.h"

using base::Value;

namespace rollcalltest {

// Gives each test a signed-in user id, a page-sized container for the roll call's band and a
// counter of the star-saved notices. A test first caches a class, then makes the caller, draws
// with getRandomMemberName() and closes with hideCallView().
class RollCallTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        // Creates the storage folder before anything is saved, since the member lists and stars of
        // these tests go through the stores.
        PathTools::createUserStorageInfoPath();
        CommonInfoPersistenceManager::saveUserId(Value("12345"));
        container_ = ui::View::create(gfx::Rect{0, 0, 1024, 768});
        window_->addSubview(container_);
        saved_ = base::NotificationCenter::defaultCenter().addObserver(
            "MsgDidSaveStars", [this](const base::Notification&) { ++savedPosts_; });
    }
    // Saves count students under the class and makes that class the current one. Student i gets id
    // 1000 + i, login name "u" + i and real name "s" + i, so a class of one holds only 1000, "s0".
    // A failed save leaves this helper only, not the test, and the current class then stays
    // unchanged.
    static void cacheClass(std::int64_t classId, int count) {
        Value list = Value::array();
        for (int i = 0; i < count; ++i)
            list.append(Value::dictionary({{"id", 1000 + i},
                                           {"username", "u" + std::to_string(i)},
                                           {"realname", "s" + std::to_string(i)}}));
        ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveStudentList_classId(list, classId));
        TeacherGlobal::sharedInstance().setCurrentClassId(classId);
    }
    std::shared_ptr<RollCaller> caller() {
        auto c = RollCaller::create();
        c->setPromptContainer(container_);
        return c;
    }
    // Returns 0 both for a student without an entry and for one with no stars. It stops at the
    // first match, so a duplicate entry would go unnoticed here; the star test therefore checks
    // the number of entries too.
    static std::int64_t starsOf(std::int64_t studentId) {
        for (const Value& entry : TeacherGlobal::sharedInstance().classStarsInfo().items()) {
            auto info = entry.objectAs<StudentStarInfo>();
            if (info && info->student()->studentId() == studentId) return info->starCount();
        }
        return 0;
    }
    static gfx::Point centreOfStar(const RollCallerCreator& card, std::size_t index) {
        return card.starArray().at(index)->frame().center();
    }

    std::shared_ptr<ui::View> container_;
    base::ObserverToken saved_;
    int savedPosts_ = 0;
    ui::testing::UIDriver driver_;
};

TEST_F(RollCallTest, NobodyIsCalledTwiceWithinTheWindow) {
    struct Case {
        const char* name;
        Value online;  // "UmRollcallNotRepeatSpan"; nil when absent
        int members;
        std::int64_t window;
        // True slides the window one draw at a time. False checks back-to-back blocks, because a
        // class smaller than the limit has to start over after each pass, and the last draw of one
        // pass may be the first of the next.
        bool sliding;  // every run of `window` draws differs, or each pass through the class
    };
    const Case cases[] = {
        {"absent: 16", Value(), 20, 16, true},
        {"16 as text", Value("16"), 17, 16, true},
        {"1", Value("1"), 5, 1, true},
        {"0 counts as 1", Value("0"), 5, 1, true},
        {"text that is no number counts as 1", Value("many"), 5, 1, true},
        {"a class smaller than the window", Value(), 3, 3, false},
        {"one member", Value(), 1, 1, false},
    };
    for (const auto& c : cases) {
        if (c.online.isNil()) {
            // The parameters outlive a case, so an absent value has to be removed; skipping the
            // call would leave the one set by an earlier case.
            OnlineConfigParameters::resetForTesting();
        } else {
            OnlineConfigParameters::setForTesting("UmRollcallNotRepeatSpan", c.online);
        }
        cacheClass(301, c.members);
        auto rollCaller = caller();
        // For a class smaller than the limit, window holds the class size, while the limit itself
        // stays at the default: three members still give 16.
        const std::int64_t expectedLimit = c.sliding ? c.window : 16;
        EXPECT_EQ(rollCaller->maxLimitCount(), expectedLimit) << c.name;
        std::vector<std::int64_t> ids;
        // 64 draws give 49 overlapping windows of 16, or 21 full passes through a class of three
        // with one draw left over.
        for (int i = 0; i < 64; ++i) {
            auto student = rollCaller->getRandomStudent();
            ASSERT_TRUE(student) << c.name << ", draw " << i;
            ids.push_back(student->studentId());
        }
        const auto window = static_cast<std::size_t>(c.window);
        const std::size_t step = c.sliding ? 1 : window;
        for (std::size_t start = 0; start + window <= ids.size(); start += step) {
            // A set drops repeats, so its size equals the window only if nobody was called twice
            // in it. With a window of 1 this always holds; those cases rest on the limit above and
            // on the check that everyone is called.
            const std::set<std::int64_t> distinct(ids.begin() + start,
                                                  ids.begin() + start + window);
            EXPECT_EQ(distinct.size(), window) << c.name << ", from draw " << start;
        }
        // Everyone is called in the end.
        EXPECT_EQ(std::set<std::int64_t>(ids.begin(), ids.end()).size(),
                  static_cast<std::size_t>(c.members))
            << c.name;
    }
}

TEST_F(RollCallTest, TheSecondCardNeverShowsTheFirstCardsStudent) {
    // Three members: every second round the pool runs dry between the two cards, and the refill
    // puts the first card's student back.
    cacheClass(301, 3);
    auto rollCaller = caller();
    // The draw is random, so one round could pass by luck; many rounds make a repeated student
    // very likely to show.
    for (int round = 0; round < 40; ++round) {
        rollCaller->getRandomMemberName();
        ASSERT_TRUE(rollCaller->rollCallerCreator()) << round;
        ASSERT_TRUE(rollCaller->nextButton()) << round;
        // The second card is drawn against the first, so the order matters: getRandomMemberName()
        // opens a new round, and createNextCaller() then adds to it.
        rollCaller->createNextCaller();
        ASSERT_TRUE(rollCaller->rollCallerCreator2()) << round;
        EXPECT_NE(rollCaller->rollCallerCreator()->student()->studentId(),
                  rollCaller->rollCallerCreator2()->student()->studentId())
            << "round " << round;
        EXPECT_TRUE(rollCaller->vsImageView()) << round;
    }
}

TEST_F(RollCallTest, AOneMemberClassHasNoNextControl) {
    cacheClass(301, 1);
    auto rollCaller = caller();
    rollCaller->getRandomMemberName();
    // Shows that the call itself opened, so the missing next button below comes from the class
    // size and not from a call that never started.
    ASSERT_TRUE(rollCaller->backView());
    EXPECT_EQ(rollCaller->nextButton(), nullptr);
    // The real name "s0" is spoken, not the login name "u0".
    EXPECT_EQ(rollCaller->spokenName(), "s0");
}

// Each call speaks the drawn name into the audio output; the second card's name cuts the first's.
TEST_F(RollCallTest, TheCalledNamesAreSpokenOneAtATime) {
    cacheClass(301, 3);
    auto rollCaller = caller();
    auto& output = media::AudioOutput::shared();
    rollCaller->getRandomMemberName();
    EXPECT_EQ(output.activeCount(), 1u);
    rollCaller->createNextCaller();
    EXPECT_EQ(rollCaller->spokenName(), rollCaller->rollCallerCreator2()->student()->realName());
    // Still one: two would mean that both names sound together, none that the second was not
    // started.
    EXPECT_EQ(output.activeCount(), 1u) << "the first name still speaks under the second";
    // Long enough for the short name to end by itself; the output must then be free again.
    driver_.runFor(5);
    EXPECT_EQ(output.activeCount(), 0u);
}

// The band hides the page's own top line (a cover's class name and "本课成绩统计"): nothing of
// the page reads through beside the card.
TEST_F(RollCallTest, TheBandCoversThePageUnderIt) {
    cacheClass(301, 2);
    container_->setBackgroundColor(gfx::Color::white());
    // Covers x 100 to 300 and y 10 to 70. The pixel read at (200, 40) lies inside it and the one
    // at (200, 75) just below it.
    auto header = ui::View::create(gfx::Rect{100, 10, 200, 60});
    header->setBackgroundColor(gfx::Color{1, 0, 0, 1});
    container_->addSubview(header);
    auto rollCaller = caller();
    rollCaller->getRandomMemberName();
    // Lets the band settle before the picture is taken, so that a half-shown band does not count
    // as see-through.
    driver_.runFor(1);
    ASSERT_TRUE(rollCaller->backView());
    const gfx::ImagePtr shot = driver_.screenshot(1);
    ASSERT_TRUE(shot);
    const gfx::Color under = shot->bitmap().pixel(200, 40);
    const gfx::Color beside = shot->bitmap().pixel(200, 75);
    // Red and green are equal in a grey or white pixel, while a trace of the pure red header would
    // lift red above green. The second check compares with the spot beside the header, so an even
    // tint would be noticed as well.
    EXPECT_NEAR(under.r, under.g, 0.02) << "the red header shows through the band";
    EXPECT_NEAR(under.r, beside.r, 0.02);
}

TEST_F(RollCallTest, StarsCountWhenTheCardGoesAwayAndAddUpPerStudent) {
    // With a single member each draw gives student 1000, so the stars of several cards must land
    // on the same student.
    cacheClass(301, 1);
    auto rollCaller = caller();
    rollCaller->getRandomMemberName();
    auto card = rollCaller->rollCallerCreator();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->starPanel()->tag(), RollCallerCreator::kStarPanelTag);

    struct Tap {
        const char* name;
        gfx::Point point;
        std::int64_t stars;
    };
    const gfx::Rect first = card->starArray()[0]->frame();
    const gfx::Rect second = card->starArray()[1]->frame();
    // The order matters: the tap in the gap follows two stars and must clear them, and the first
    // star follows three and must lower the count. A tap sets the count; it does not add to it.
    for (const Tap& t :
         {Tap{"the second star", centreOfStar(*card, 1), 2},
          Tap{"between two stars", {(first.maxX() + second.minX()) / 2, first.center().y}, 0},
          Tap{"the third star", centreOfStar(*card, 2), 3},
          Tap{"the first star", centreOfStar(*card, 0), 1}}) {
        card->tapStar(t.point);
        EXPECT_EQ(card->starCount(), t.stars) << t.name;
        // The slider stands a little before the star's full third: 1 star gives 0.233, 2 give
        // 0.567 and 3 give 0.9. For 0 stars the formula falls to -0.1 and is held at 0.
        EXPECT_NEAR(card->slider()->value(), std::max(0.0, t.stars / 3.0 - 0.1), 1e-9) << t.name;
    }
    // Sliding to the end lights all three.
    card->slider()->setValue(1);
    // The last tap left one star, so the three below can only come from the slider. The handler is
    // called directly after the value is set.
    card->sliderValueChanged();
    EXPECT_EQ(card->starCount(), 3);

    // The next roll call closes the card and saves its stars; closing again saves nothing more.
    rollCaller->getRandomMemberName();
    // Closes the second card, which has no stars. The first is closed once more through the test's
    // own pointer, and the count of notices must stay at one.
    rollCaller->hideCallView();
    card->hideCallView();
    EXPECT_EQ(savedPosts_, 1);
    EXPECT_EQ(starsOf(1000), 3);
    auto stored = UserStarsManager::sharedInstance()->storedAwards();
    ASSERT_EQ(stored.count(), 1u);
    EXPECT_EQ(stored.at(0).get("number").longLongValue(), 3);
    EXPECT_EQ(stored.at(0).get("studentId").longLongValue(), 1000);

    // Two more stars for the same student add up in the one entry.
    rollCaller->getRandomMemberName();
    rollCaller->rollCallerCreator()->tapStar(centreOfStar(*rollCaller->rollCallerCreator(), 1));
    rollCaller->hideCallView();
    // 3 + 2 = 5 in the class's running total, which keeps one entry a student.
    EXPECT_EQ(starsOf(1000), 5);
    EXPECT_EQ(TeacherGlobal::sharedInstance().classStarsInfo().count(), 1u);
    EXPECT_EQ(savedPosts_, 2);

    // A card closed with no stars saves nothing and tells nobody.
    rollCaller->getRandomMemberName();
    rollCaller->hideCallView();
    EXPECT_EQ(savedPosts_, 2);
    // The stored awards are not merged like the class total: each card closed with stars adds its
    // own, so two cards give two entries, and the empty card adds none.
    EXPECT_EQ(UserStarsManager::sharedInstance()->storedAwards().count(), 2u);
}

TEST_F(RollCallTest, ASwipeOverTheBandTurnsThePageAndClosesIt) {
    cacheClass(301, 2);
    auto rollCaller = caller();
    std::vector<Value> swipes;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        "DidPageSwiped", [&](const base::Notification& n) { swipes.push_back(n.userInfo); });
    rollCaller->getRandomMemberName();
    ASSERT_TRUE(rollCaller->backView());
    // Touches on a card are the stars', not a swipe.
    const auto& card = rollCaller->rollCallerCreator()->userBackView();
    // The card's frame is read next, so it must have reached its place first.
    driver_.runFor(1);
    EXPECT_FALSE(rollCaller->canRecieveGesture(card->frame().center()));
    // A point near the corner, on the band but off the card, is open to swipes.
    EXPECT_TRUE(rollCaller->canRecieveGesture({5, 5}));

    // The swipes sit on the page's container and not on the band, so removing the band alone would
    // not remove them; the last check below depends on this.
    EXPECT_EQ(container_->gestureRecognizers().size(), 2u) << "left and right";
    auto right = std::make_shared<ui::SwipeGestureRecognizer>();
    right->setDirection(ui::SwipeDirection::Right);
    // The recognizer is built by hand and passed straight to the handler, so only its direction
    // counts and no touch is played.
    rollCaller->handleSwipe(*right);
    ASSERT_EQ(swipes.size(), 1u);
    // A swipe to the right is announced as 1 under this key, once for the one swipe.
    EXPECT_EQ(swipes[0].get("SwipeDirectionKey"), Value(1));
    // The page turn closes the band and takes the swipes off the page with it.
    EXPECT_EQ(rollCaller->backView(), nullptr);
    EXPECT_TRUE(container_->subviews().empty());
    EXPECT_TRUE(container_->gestureRecognizers().empty());
}

}  // namespace rollcalltest
