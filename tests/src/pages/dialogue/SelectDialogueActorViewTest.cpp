// The role choice panel: its size and two-line title by device, the speakers' own pictures or the
// built-in ones (unsafe names included), and taps that pulse an avatar and then report its role,
// once per tap, with nothing reported while no block is set.

#include "src/pages/dialogue/SelectDialogueActorView.h"

#include <gtest/gtest.h>

#include "DialogueTestWorld.h"
#include "gfx/Layer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace select_dialogue_actor_view_test {

// Builds role choice panels and checks them in two ways: laid out in a window, where frames and
// taps count, and on their own, where just the chosen picture names matter. Taps go through the
// driver and the clock is run by hand, so the moment between a tap and its report can be observed.
// The left avatar stands for role 0 and the right one for role 1.
class SelectDialogueActorViewTest : public dialoguetest::World {
  protected:
    // The app ships the sample speakers' pictures "actor/Tom.png" and "actor/Amy.png" among its
    // updatable files; other names have none.
    // The panel centred over a backdrop, as the learner's dialogue page shows it.
    std::shared_ptr<SelectDialogueActorView> showPanel(const std::string& left,
                                                       const std::string& right) {
        auto backdrop = ui::View::create(window_->bounds());
        backdrop->setBackgroundColor(gfx::Color::fromRGB255(120, 170, 210));
        window_->addSubview(backdrop);
        auto panel = SelectDialogueActorView::initWithLeftActor_rightActor(left, right);
        // The centre is given in the backdrop's own coordinates, which is why its bounds are used
        // and not its frame.
        panel->setCenter({backdrop->bounds().midX(), backdrop->bounds().midY()});
        backdrop->addSubview(panel);
        driver_.runFor(0.1);
        return panel;
    }
};

TEST_F(SelectDialogueActorViewTest, PanelSizeTitleAndAvatarsFollowTheDevice) {
    struct Case {
        const char* device;
        double width, height, avatar, offsetX, offsetY, titleFont, titleTop;
    };
    // The phone-4.7 row is the phone-4 row times 1.173, for example 188 * 1.173 = 220.524 for the
    // width and 51 * 1.173 = 59.823 for the avatar.
    const std::vector<Case> cases = {
        {"tablet", 325, 214, 77, 64, 40, 21, 40},
        {"phone-5.5", 243, 203, 66, 39, 31, 19, 34},
        {"phone-4.7", 220.524, 184.161, 59.823, 35.19, 28.152, 17.595, 30.498},
        {"phone-4", 188, 157, 51, 30, 24, 15, 26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        // Comes before the panel is built, because it swaps the window and the panel takes its
        // sizes from the current device.
        useDevice(c.device);
        auto panel = showPanel("Amy", "Tom");
        EXPECT_NEAR(panel->bounds().width(), c.width, 1e-9);
        EXPECT_NEAR(panel->bounds().height(), c.height, 1e-9);
        EXPECT_DOUBLE_EQ(panel->layerRef().cornerRadius(), 10);
        EXPECT_TRUE(panel->clipsToBounds());
        const gfx::Rect left = panel->leftAvatar()->frame();
        const gfx::Rect right = panel->rightAvatar()->frame();
        EXPECT_NEAR(left.height(), c.avatar, 1e-3);
        EXPECT_NEAR(right.height(), c.avatar, 1e-3);
        EXPECT_NEAR(left.minX(), c.offsetX, 1e-3);
        // Offsets are measured inwards from the panel's edges, the same on both sides: on the
        // tablet the left avatar starts at 64 and the right one ends at 325 - 64 = 261.
        EXPECT_NEAR(right.maxX(), c.width - c.offsetX, 1e-3);
        // Vertical offsets count from the bottom edge: on the tablet 214 - 40 = 174, which puts
        // the top of a 77 point avatar at 97.
        EXPECT_NEAR(left.maxY(), c.height - c.offsetY, 1e-3);
        EXPECT_NEAR(right.maxY(), c.height - c.offsetY, 1e-3);
        const auto& title = panel->titleLabel();
        EXPECT_EQ(title->text(), "选择角色\n练习对话");
        EXPECT_DOUBLE_EQ(title->font().pointSize(), c.titleFont);
        EXPECT_NEAR(title->frame().minY(), c.titleTop, 1e-3);
        EXPECT_NEAR(title->frame().midX(), c.width / 2, 1e-3);
        EXPECT_GT(title->frame().height(), title->font().pointSize() * 2) << "two lines";
        // On the tablet the title starts at 40 and is more than 42 high, so it has to end between
        // 82 and 97.
        EXPECT_LT(title->frame().maxY(), std::min(left.minY(), right.minY()))
            << "the title stays clear of the avatars";
        // The std::string makes this a comparison of text; two const char pointers would be
        // compared by address.
        if (c.device == std::string("tablet")) {
            EXPECT_TRUE(driver_.screenshot(dialoguetest::shotPath("role-choice-panel.png")));
        }
        if (c.device == std::string("phone-4.7")) {
            EXPECT_TRUE(driver_.screenshot(dialoguetest::shotPath("phone-role-choice-panel.png")));
        }
    }
}

TEST_F(SelectDialogueActorViewTest, SpeakersWithoutASafePictureShowTheBuiltInOnes) {
    struct Case {
        std::string left, right, leftShown, rightShown;
    };
    // The fallback belongs to the side, not to the speaker: potatofish on the left, pelinor on the
    // right. "../actor/Tom" would lead back to Tom's existing picture if it were simply joined to
    // the folder, so its fallback shows that the name itself is refused.
    const std::vector<Case> cases = {
        {"Ann", "Tom", "potatofish.png", "actor/Tom.png"},
        {"Tom", "Ben", "actor/Tom.png", "pelinor.png"},
        {"../actor/Tom", "actor/Tom", "potatofish.png", "pelinor.png"},
        {".Tom", "", "potatofish.png", "pelinor.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left + " | " + c.right);
        auto panel = SelectDialogueActorView::initWithLeftActor_rightActor(c.left, c.right);
        EXPECT_EQ(panel->leftImageName(), c.leftShown);
        EXPECT_EQ(panel->rightImageName(), c.rightShown);
        // Checked for fallbacks as well, so a built-in name that leads to no picture fails here.
        EXPECT_TRUE(panel->leftAvatar()->image());
        EXPECT_TRUE(panel->rightAvatar()->image());
    }
    // The plain initializer gives a bare view, without title or avatars.
    auto plain = SelectDialogueActorView::initWithFrame({0, 0, 50, 50});
    EXPECT_TRUE(plain->subviews().empty());
}

TEST_F(SelectDialogueActorViewTest, EachTapPulsesItsAvatarAndThenReportsItsRole) {
    auto panel = showPanel("Ann", "Tom");
    // Without a block a tap only pulses.
    ASSERT_TRUE(driver_.tap(panel->leftAvatar()));
    // Lets the first pulse end before a block is set; a late report from it would put an extra 0
    // at the front of roles.
    driver_.runFor(1);
    std::vector<std::int32_t> roles;
    panel->setDidSelectActor([&](std::int32_t role) { roles.push_back(role); });
    ASSERT_TRUE(driver_.tap(panel->rightAvatar()));
    EXPECT_TRUE(roles.empty()) << "reported after the pulse";
    driver_.runFor(1);
    ASSERT_TRUE(driver_.tap(panel->leftAvatar()));
    driver_.runFor(1);
    ASSERT_TRUE(driver_.tap(panel->rightAvatar()));
    driver_.runFor(1);
    // The right avatar is tapped twice with the left in between, so an avatar that answered just
    // once would leave the list short.
    EXPECT_EQ(roles, (std::vector<std::int32_t>{1, 0, 1}));
}

}  // namespace select_dialogue_actor_view_test
