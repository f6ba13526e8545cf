// The answer option button: the verdict in each look (round mark, corner badge, title colour),
// what a verdict freezes, the pressed mark, the corner badge's picture and place on tablets and
// phones, the centre picture, and a picture of buttons in their states.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "base/RunLoop.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/UIView_Export.h"
#include "testing/ScreenshotPath.h"
#include "testing/TestWorld.h"
#include "tests/src/PictureTestSupport.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace answer_item_button_test {

// Title colours expected for a right and a wrong verdict. The table of looks and codes further
// down spells out the same numbers as text, so both places must change together.
const gfx::Color kRight = gfx::Color::fromRGB255(102, 177, 50);
const gfx::Color kWrong = gfx::Color::fromRGB255(255, 39, 18);

// Fixture that starts its tests on the tablet profile. Sizes and badge pictures depend on the
// selected device, so a test that switches to a phone has to select the tablet again before it
// relies on tablet figures.
class AnswerItemButtonTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        ui::DeviceProfile::select("tablet");
    }
    // Builds a 240 by 60 button with a black title in the given look. The badge and mark positions
    // expected below are worked out from this size, and black is the colour an unmarked title goes
    // back to.
    static std::shared_ptr<AnswerItemButton> titled(std::int32_t look) {
        auto button = AnswerItemButton::create({0, 0, 240, 60});
        button->setTitle_forState("apple", ui::ControlState::Normal);
        button->setTitleColor_forState(gfx::Color::black(), ui::ControlState::Normal);
        button->setShowFlag(look);
        return button;
    }
    // Searches the direct subviews only and returns the first match, or null if there is none.
    static std::shared_ptr<ui::View> subviewNamed(const ui::View& view, const std::string& id) {
        for (const auto& v : view.subviews())
            if (v->accessibilityIdentifier() == id) return v;
        return nullptr;
    }
    // The mark's identifier names the picture it shows and is empty while it shows none. The mark
    // is dereferenced unchecked, so createFlag must have been called on the button first.
    static std::string markName(const AnswerItemButton& button) {
        return button.flagImageView()->accessibilityIdentifier();
    }
};

TEST_F(AnswerItemButtonTest, CornerBadgeShowsTheVerdictPictureInTheCornerAndFreezes) {
    struct Case {
        const char* device;
        std::int32_t code;
        const char* badge;  // nullptr: none
        double offset;
    } cases[] = {
        {"tablet", AnswerItemButton::Wrong, "test_wrong", 6},
        {"tablet", AnswerItemButton::Right, "test_right", 6},
        {"phone-4.7", AnswerItemButton::Wrong, "test_wrong_iPhone", 3},
        {"tablet", AnswerItemButton::Selected, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.code));
        // The device is chosen before the button is built and marked, so that both happen under
        // the profile being tested.
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        auto button = titled(AnswerItemButton::CornerBadge);
        // Counted before the verdict, because the button may have subviews of its own; the badge
        // is judged by the difference.
        const size_t before = button->subviews().size();
        button->addFlag(c.code);
        // Holds for the Selected code too: it adds no badge, yet it still stops the button from
        // taking touches.
        EXPECT_FALSE(button->isUserInteractionEnabled());
        EXPECT_EQ(button->flag(), c.code);
        if (!c.badge) {
            EXPECT_EQ(button->subviews().size(), before);
            continue;
        }
        auto badge = std::dynamic_pointer_cast<ui::ImageView>(subviewNamed(*button, c.badge));
        ASSERT_TRUE(badge && badge->image());
        base::RunLoop::main().runFor(1);  // the pulse settles at full size
        // The offset is measured from the lower right corner: on the tablet the badge ends at 240
        // - 6 = 234 and 60 - 6 = 54, on the phone at 237 and 57.
        EXPECT_NEAR(badge->frame().maxX(), 240 - c.offset, 0.01);
        EXPECT_NEAR(badge->frame().maxY(), 60 - c.offset, 0.01);
        // The same verdict again adds no second badge.
        button->addFlag(c.code);
        EXPECT_EQ(button->subviews().size(), before + 1);
    }
}

TEST_F(AnswerItemButtonTest, TitleColourLookMarksAndUnmarksAndStaysUsable) {
    auto button = titled(AnswerItemButton::TitleColour);
    // Replaces the black set by the helper before an action is added, so the remembered colour can
    // be told apart from the default one.
    button->setTitleColor_forState(gfx::Color::darkGray(), ui::ControlState::Normal);
    int taps = 0;
    button->addAction([&](ui::Control&) { ++taps; }, ui::ControlEvent::TouchUpInside);
    // Checked before it is dereferenced below, since the original colour can be absent.
    ASSERT_TRUE(button->originalColor());
    EXPECT_EQ(*button->originalColor(), gfx::Color::darkGray());

    // The steps run on one button, so a result may depend on the step before it. The unknown code
    // 4242 changes nothing and the title keeps the colour of the wrong verdict; Normal then
    // restores the original.
    struct Step {
        std::int32_t code;
        gfx::Color colour;
    } steps[] = {
        {AnswerItemButton::Selected, gfx::Color::blue()},
        {AnswerItemButton::Normal, gfx::Color::darkGray()},
        {AnswerItemButton::Right, kRight},
        {AnswerItemButton::Wrong, kWrong},
        {4242, kWrong},
        {AnswerItemButton::Normal, gfx::Color::darkGray()},
    };
    for (const auto& s : steps) {
        button->addFlag(s.code);
        EXPECT_EQ(button->titleColorForState(ui::ControlState::Normal), s.colour) << s.code;
        EXPECT_TRUE(button->isUserInteractionEnabled()) << s.code;
    }
    // After all those verdicts a tap must still reach the action exactly once.
    button->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(taps, 1);

    // A button marked before any target was added returns to the colour it started with.
    auto bare = titled(AnswerItemButton::TitleColour);
    bare->addFlag(AnswerItemButton::Selected);
    bare->addFlag(AnswerItemButton::Normal);
    EXPECT_EQ(bare->titleColorForState(ui::ControlState::Normal), gfx::Color::black());
}

TEST_F(AnswerItemButtonTest, RoundMarkFollowsPressAndVerdict) {
    struct Case {
        std::int32_t placement;
        // For a press the number is not used; it only fills the pair.
        std::vector<std::pair<const char*, std::int32_t>> steps;  // "press" / "flag" with code
        std::vector<std::string> marks;                           // the mark after each step
    } cases[] = {
        {0,
         {{"press", 0}, {"flag", AnswerItemButton::Right}, {"press", 0}},
         {"answerCircleDark.png", "rightCircleLight.png", "rightCircleDark.png"}},
        {1, {{"flag", AnswerItemButton::Wrong}}, {"wrongCircleLight.png"}},
        {0, {{"flag", AnswerItemButton::Selected}}, {"answerCircleLight.png"}},
        // Placed left of the option, the mark stays empty until a verdict comes.
        {2,
         {{"press", 0}, {"flag", AnswerItemButton::Normal}, {"flag", AnswerItemButton::Right}},
         {"", "", "rightCircleLight.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placement);
        auto button = titled(AnswerItemButton::RoundMark);
        // Creates the mark in the wanted placement before any step, because both a press and a
        // verdict change its picture.
        button->createFlag(c.placement);
        ASSERT_TRUE(button->flagImageView());
        for (size_t i = 0; i < c.steps.size(); ++i) {
            // Turned into a std::string so that the text is compared; two plain character pointers
            // would be compared by address.
            if (std::string(c.steps[i].first) == "press")
                button->sendActionsForControlEvents(ui::ControlEvent::TouchDown);
            else
                button->addFlag(c.steps[i].second);
            EXPECT_EQ(markName(*button), c.marks[i]) << i;
            // The name and the picture have to agree: an empty name goes with no image, any other
            // name with one.
            EXPECT_EQ(button->flagImageView()->image() != nullptr, !c.marks[i].empty()) << i;
        }
        // The first case is left out because it ends with a press. That press comes after the
        // verdict and is sent straight to the control, and it still changes the mark to the dark
        // picture.
        if (c.steps.back().first == std::string("flag")) {
            EXPECT_FALSE(button->isUserInteractionEnabled());
        }
    }
}

// Every look against every result code: whether the button still takes taps and what the
// verdict leaves on it (a corner badge, a round-mark picture, a title colour, or nothing).
TEST_F(AnswerItemButtonTest, EachLookAgainstEachResultCode) {
    // The order matters: the strings in each row of the table below are matched to these codes by
    // index.
    const std::int32_t codes[] = {AnswerItemButton::Right, AnswerItemButton::Wrong,
                                  AnswerItemButton::Selected, AnswerItemButton::Normal};
    struct Case {
        std::int32_t look;
        bool usable;                    // after any code
        std::vector<std::string> left;  // per code: badge or mark name, or "colour r,g,b"
    } cases[] = {
        {AnswerItemButton::NoMark, false, {"", "", "", ""}},
        {AnswerItemButton::CornerBadge, false, {"test_right", "test_wrong", "", ""}},
        {AnswerItemButton::RoundMark,
         false,
         {"rightCircleLight.png", "wrongCircleLight.png", "answerCircleLight.png",
          "answerCircleLight.png"}},
        {AnswerItemButton::TitleColour,
         true,
         {"colour 102,177,50", "colour 255,39,18", "colour 0,0,255", "colour 0,0,0"}},
    };
    for (const auto& c : cases) {
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE("look " + std::to_string(c.look) + " code " + std::to_string(codes[i]));
            auto button = titled(c.look);
            // Only this look has its mark read by name below, so only here must the mark exist
            // beforehand.
            if (c.look == AnswerItemButton::RoundMark) button->createFlag(0);
            const std::size_t before = button->subviews().size();
            button->addFlag(codes[i]);
            EXPECT_EQ(button->isUserInteractionEnabled(), c.usable);
            const std::string& left = c.left[i];
            if (c.look == AnswerItemButton::RoundMark) {
                EXPECT_EQ(markName(*button), left);
            } else if (c.look == AnswerItemButton::TitleColour) {
                const gfx::Color colour = button->titleColorForState(ui::ControlState::Normal);
                // Colour parts are fractions from 0 to 1. Rounding rather than cutting off keeps a
                // part such as 102 / 255 from coming back as 101 after the multiplication.
                const auto byte = [](double v) {
                    return std::to_string(int(std::lround(v * 255)));
                };
                EXPECT_EQ("colour " + byte(colour.r) + "," + byte(colour.g) + "," + byte(colour.b),
                          left);
            } else if (left.empty()) {
                // No verdict picture for this look and code means no new subview at all, not
                // merely one without a name.
                EXPECT_EQ(button->subviews().size(), before);
            } else {
                EXPECT_TRUE(subviewNamed(*button, left));
            }
        }
    }
}

TEST_F(AnswerItemButtonTest, MarkPlacementsAndCentrePicture) {
    struct Case {
        const char* device;
        std::int32_t type;
    } cases[] = {{"tablet", 0}, {"tablet", 1}, {"tablet", 2}, {"phone-4", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.type));
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        auto button = titled(AnswerItemButton::RoundMark);
        button->createFlag(c.type);
        const auto mark = button->flagImageView()->frame();
        const double w = mark.width(), h = mark.height();
        // Scale of the gap in placement 2: 10 points on the tablet, 5 on the phone.
        const double s = c.device == std::string("tablet") ? 1 : 0.5;
        ASSERT_GT(w, 0);
        EXPECT_DOUBLE_EQ(w, c.device == std::string("tablet") ? 30 : 20) << "the mark's side";
        EXPECT_DOUBLE_EQ(h, w);
        // Placement 0 lies inside the button, 10 from its left edge; 1 and 2 lie outside to the
        // left. With a 30 point mark the centres are (25, 30), (-19, 23) and (-25, 30); the 20
        // point mark on the phone gives (-15, 30).
        const gfx::Point expected = c.type == 0   ? gfx::Point{w / 2 + 10, 30}
                                    : c.type == 1 ? gfx::Point{-4 - w / 2, h / 2 + 8}
                                                  : gfx::Point{-10 * s - w / 2, 30};
        EXPECT_DOUBLE_EQ(mark.midX(), expected.x);
        EXPECT_DOUBLE_EQ(mark.midY(), expected.y);
    }

    // The last case above left a phone selected.
    ASSERT_TRUE(ui::DeviceProfile::select("tablet"));
    auto big = AnswerItemButton::create({0, 0, 300, 200});
    big->addAvatarAnimation("1pixel-transparent.png");
    base::RunLoop::main().runFor(1);
    auto avatar = subviewNamed(*big, "1pixel-transparent.png");
    ASSERT_TRUE(avatar);
    EXPECT_DOUBLE_EQ(avatar->frame().width(), 120);  // min(300, 200) - 80
    EXPECT_DOUBLE_EQ(avatar->frame().midX(), 150);
    EXPECT_DOUBLE_EQ(avatar->frame().midY(), 100);
    // Guards the index below, which would wrap around with fewer than two subviews. The dark layer
    // is expected directly beneath the avatar and covers the whole button.
    ASSERT_GE(big->subviews().size(), 2u);
    auto mask = big->subviews()[big->subviews().size() - 2];
    EXPECT_DOUBLE_EQ(mask->alpha(), 0.7);
    EXPECT_EQ(mask->frame(), big->bounds());
    auto small = AnswerItemButton::create({0, 0, 90, 70});
    // The shorter side is 70, and 70 - 80 = -10 would be no usable size, so the lower limit of 60
    // takes effect.
    small->addAvatarAnimation("x");
    base::RunLoop::main().runFor(1);
    EXPECT_DOUBLE_EQ(subviewNamed(*small, "x")->frame().width(), 60) << "never below 60";
}

TEST_F(AnswerItemButtonTest, ButtonStatesPicture) {
    auto window = ui::Window::create({0, 0, 1024, 540});
    window->setBackgroundColor(gfx::Color::fromRGB255(245, 245, 245));
    window->makeKeyAndVisible();
    auto heading = [&](const char* text, double y) {
        auto label = ui::Label::create({40, y, 900, 30});
        label->setText(text);
        label->setFont(gfx::Font::boldSystemFont(20));
        label->setTextColor(gfx::Color::darkGray());
        window->addSubview(label);
    };
    // Builds one button of the sheet. It is added to the window before the caller marks it, and
    // the returned pointer is used to press it or give it a verdict.
    auto option = [&](const char* title, std::int32_t look, gfx::Rect frame) {
        auto button = AnswerItemButton::create(frame);
        button->setTitle_forState(title, ui::ControlState::Normal);
        button->setTitleColor_forState(gfx::Color::black(), ui::ControlState::Normal);
        button->titleLabel()->setFont(gfx::Font("Helvetica", 24));
        button->setBackgroundColor(gfx::Color::white());
        button->setShowFlag(look);
        button->addAction([](ui::Control&) {}, ui::ControlEvent::TouchUpInside);
        window->addSubview(button);
        return button;
    };

    heading("Round mark: none, pressed, right, wrong", 30);
    // 0 and -1 are signals of this loop, not verdicts: 0 leaves the button untouched and -1
    // presses it. Only positive values are passed to addFlag.
    const std::int32_t codes[] = {0, -1, AnswerItemButton::Right, AnswerItemButton::Wrong};
    for (int i = 0; i < 4; ++i) {
        auto b = option("apple", AnswerItemButton::RoundMark, {40.0 + i * 240, 70, 220, 60});
        // Moves the title 40 points in, since the 30 point mark takes up the space from 10 to 40.
        b->setContentEdgeInsets({0, 40, 0, 0});
        b->createFlag(0);
        if (codes[i] == -1) b->sendActionsForControlEvents(ui::ControlEvent::TouchDown);
        if (codes[i] > 0) b->addFlag(codes[i]);
    }

    heading("Corner badge: right, wrong, right over the dark layer", 170);
    const std::int32_t badges[] = {AnswerItemButton::Right, AnswerItemButton::Wrong};
    for (int i = 0; i < 2; ++i) {
        auto b = option("", AnswerItemButton::CornerBadge, {40.0 + i * 240, 210, 200, 150});
        b->setBackgroundColor(gfx::Color::fromRGB255(170, 205, 235));
        b->addFlag(badges[i]);
    }
    auto masked = option("", AnswerItemButton::CornerBadge, {520, 210, 200, 150});
    masked->setBackgroundColor(gfx::Color::fromRGB255(170, 205, 235));
    // Asks for the badge directly instead of through addFlag, because this call has the switch for
    // the dark layer beneath it.
    masked->showBottomRightFlagAnimation_needMask("test_right", true);

    heading("Title colour: normal, selected, right, wrong", 400);
    const std::int32_t titles[] = {AnswerItemButton::Normal, AnswerItemButton::Selected,
                                   AnswerItemButton::Right, AnswerItemButton::Wrong};
    for (int i = 0; i < 4; ++i)
        option("banana", AnswerItemButton::TitleColour, {40.0 + i * 240, 440, 220, 60})
            ->addFlag(titles[i]);

    // Lets the badge animations come to rest first, so the sheet shows them at full size.
    base::RunLoop::main().runFor(1);
    const std::string shot = ui::testing::screenshotPath("answer_buttons.png");
    // At scale 1 a point is a pixel, so the file measures 1024 by 540 and window coordinates can
    // be used to sample it. The two button samples, (50, 220) and (290, 220), lie 10 points in
    // from the upper left corners, far from the badges at the lower right.
    EXPECT_TRUE(UIView_Export::writeToFileAtPath_scale(*window, shot, 1));
    // The sheet, and the corner-badge buttons' own colour beside their badges.
    picturetest::expectPicture(shot, {1024, 540},
                               {{{1010, 530}, gfx::Color::fromRGB255(245, 245, 245)},
                                {{50, 220}, gfx::Color::fromRGB255(170, 205, 235)},
                                {{290, 220}, gfx::Color::fromRGB255(170, 205, 235)}});
}

}  // namespace answer_item_button_test
