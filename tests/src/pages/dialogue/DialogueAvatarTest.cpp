// The speaking avatar: its corner at rest, the first tap that shows the bubble and speaks, later
// taps that only speak and jump, the text alignment of the model, the flip between sentence and
// explanation with the strip following each face, the drum of a bubble without back, the swipe
// back, and a teardown that leaves the app's shared audio alone.

#include "src/pages/dialogue/DialogueAvatar.h"

#include <gtest/gtest.h>

#include "DialogueTestWorld.h"
#include "gfx/Layer.h"
#include "media/AudioPlayer.h"
#include "src/Common/widgets/TransitionTextView.h"
#include "src/media/PLEAudioManager.h"
#include "ui/ImageView.h"
#include "ui/TextView.h"

namespace dialogue_avatar_test {

constexpr const char* kVoice = "b2000000000000000000000000000001";
// A single tap fires once the double tap it might have been has failed.
constexpr double kTapWait = 0.36;
// Moving beside the bubble (0.5 s), then the reveal (0.4 s) and the two jumps (0.8 s) together.
constexpr double kShowSeconds = 1.4;

// Counts the delegate calls, so a test can tell that the bubble was opened once and that later
// taps did not open it again.
struct Listener : DialogueAvatarDelegate {
    int will = 0, did = 0;
    void willDialogueContentShow() override { ++will; }
    void didDialogueContentShowed() override { ++did; }
};

class DialogueAvatarTest : public dialoguetest::World {
  protected:
    // The base set-up has to run first because it provides the window whose bounds the page takes.
    // The page is the parent view in which the avatar places itself and its bubble.
    void SetUp() override {
        World::SetUp();
        page_ = ui::View::create(window_->bounds());
        page_->setBackgroundColor(gfx::Color::fromRGB255(70, 110, 90));
        window_->addSubview(page_);
        storeResource(kVoice, 1.0);
    }
    // An empty explanation gives a bubble without back. Any other text gives a card with two
    // faces.
    std::shared_ptr<DialogueAvatarInfo> info(const std::string& explanation = "") {
        auto i = DialogueAvatarInfo::create();
        i->avatarImage = "pelinor";  // 200 x 160 pixels: 100 x 80 points
        i->soundId = kVoice;
        i->sentence = "Where did you go last summer?";
        i->explanation = explanation;
        return i;
    }
    // The jump is a layer animation, so a running one shows as a key on the layer. The view's
    // frame would not reveal it.
    static bool jumping(const ui::View& view) { return !view.layerRef().animationKeys().empty(); }
    // The avatar speaks through the app's shared audio helper. Its player may be null, which is
    // why callers test it before asking whether it plays.
    static std::shared_ptr<media::AudioPlayer> sharedPlayer() {
        return PLEAudioManager::sharedInstance()->player();
    }
    std::shared_ptr<ui::View> page_;
};

TEST_F(DialogueAvatarTest, RestsInItsCornerAndTheFirstTapShowsTheBubbleAndSpeaks) {
    auto avatar = DialogueAvatar::initWithType_parentView_info(0, page_, info());
    EXPECT_EQ(avatar->avatar()->superview(), page_);
    // At rest the avatar is scaled to 0.5, so 100 x 80 points become 50 x 40. Its centre then lies
    // 25 from the right edge and 20 from the top.
    EXPECT_EQ(avatar->originalCenter(), gfx::Point(1024 - 25, 20)) << "top-right corner";
    EXPECT_EQ(avatar->avatar()->center(), avatar->originalCenter());
    auto bottom = DialogueAvatar::initWithType_parentView_info_scale(1, page_, info(), 1.0);
    // With a scale of 1.0 the full 100 x 80 is used, so the centre is 50 from the left and 40
    // above the bottom.
    EXPECT_EQ(bottom->originalCenter(), gfx::Point(50, 768 - 40)) << "bottom-left corner";

    auto listener = std::make_shared<Listener>();
    avatar->setDelegate(listener);
    ASSERT_TRUE(driver_.tap(avatar->avatar()));
    run(kTapWait);
    EXPECT_EQ(listener->will, 1);
    EXPECT_TRUE(avatar->isContentShowed());
    ASSERT_TRUE(avatar->textView());
    // The bubble already exists but is still transparent while the avatar moves beside it. The
    // avatar's scale of 0.8 can be read at once, before the move has finished.
    EXPECT_EQ(avatar->textView()->alpha(), 0);
    EXPECT_DOUBLE_EQ(avatar->avatar()->transform().a, 0.8);
    // The tap was recognised at 0.35 s and this reaches 0.91 s, just after the 0.5 s move. The
    // did-call and the voice therefore come when the reveal starts, not when it ends.
    run(0.55);
    EXPECT_EQ(avatar->textView()->alpha(), 1);
    EXPECT_EQ(listener->did, 1);
    ASSERT_TRUE(sharedPlayer()) << "the sentence is spoken";
    EXPECT_TRUE(sharedPlayer()->isPlaying());
    EXPECT_TRUE(jumping(*avatar->avatar()));
    const auto strip = avatar->bkView();
    EXPECT_DOUBLE_EQ(strip->frame().minY(), 0) << "type 0 hangs from the top edge";
    EXPECT_DOUBLE_EQ(strip->frame().width(), 1024);
    EXPECT_EQ(avatar->sentenceTextView()->textAlignment(), gfx::TextAlignment::Right);

    // Lets the 1.0 s voice and the jumps run out, so that the sound and jump seen below can only
    // come from the second tap.
    run(1.5);
    const auto text = avatar->textView();
    ASSERT_TRUE(driver_.tap(avatar->avatar())) << "a second tap only speaks and jumps";
    run(kTapWait);
    EXPECT_EQ(avatar->textView(), text);
    EXPECT_EQ(listener->will, 1);
    EXPECT_TRUE(sharedPlayer() && sharedPlayer()->isPlaying());
    EXPECT_TRUE(jumping(*avatar->avatar()));
}

TEST_F(DialogueAvatarTest, TheModelsAlignmentWinsOverTheTypesDefault) {
    struct Case {
        std::int64_t type;
        std::int32_t alignment;
        gfx::TextAlignment shown;
    };
    // An alignment of -1 means that the model leaves the choice to the type, which gives right for
    // type 0 and left for type 1. Centre overrides both.
    const std::vector<Case> cases = {{0, -1, gfx::TextAlignment::Right},
                                     {1, -1, gfx::TextAlignment::Left},
                                     {0, 1, gfx::TextAlignment::Center},
                                     {1, 1, gfx::TextAlignment::Center}};
    for (const auto& c : cases) {
        // Gives each case its own number: -1, 9, 1 and 11 in this order.
        SCOPED_TRACE(c.type * 10 + c.alignment);
        auto model = info();
        model->textAlignment = c.alignment;
        auto avatar = DialogueAvatar::initWithType_parentView_info(c.type, page_, model);
        avatar->showAnimation();
        EXPECT_EQ(avatar->sentenceTextView()->textAlignment(), c.shown);
        EXPECT_FALSE(avatar->sentenceTextView()->isEditable());
        // The cases share one page, so the bubble is put away and its removal awaited before the
        // next avatar is built.
        avatar->hideContent();
        run(0.6);
    }
}

TEST_F(DialogueAvatarTest, TapsOnTheTextFlipToTheExplanationAndBackWithTheStripFollowing) {
    auto avatar = DialogueAvatar::initWithType_parentView_info(
        1, page_, info("I went to the seaside with my family, and we swam every day."));
    ASSERT_TRUE(driver_.tap(avatar->avatar()));
    run(kTapWait + kShowSeconds);
    const auto card = avatar->transitionView();
    ASSERT_TRUE(card);
    EXPECT_EQ(avatar->textView(), card);
    const auto strip = avatar->bkView();
    const double sentenceHeight = avatar->sentenceTextView()->bounds().height();
    const double explanationHeight = avatar->explanationTextView()->bounds().height();
    // If both faces had the same height, the checks on the strip could not tell whether it
    // followed the flip.
    ASSERT_NE(sentenceHeight, explanationHeight);
    // The strip is 10 points taller than the face on show. Since type 1 keeps its lower edge at
    // 768, a change of height moves the upper edge, and the avatar has to move with it.
    EXPECT_DOUBLE_EQ(strip->frame().height(), sentenceHeight + 10);
    EXPECT_DOUBLE_EQ(strip->frame().maxY(), 768) << "type 1 stands on the bottom edge";

    ASSERT_TRUE(driver_.tap(avatar->sentenceTextView()));
    run(kTapWait + 0.6);
    EXPECT_FALSE(card->displayingPrimary());
    EXPECT_DOUBLE_EQ(strip->frame().height(), explanationHeight + 10);
    EXPECT_DOUBLE_EQ(strip->frame().maxY(), 768);
    EXPECT_DOUBLE_EQ(avatar->refWidth(), avatar->explanationTextView()->bounds().width());
    EXPECT_DOUBLE_EQ(avatar->avatar()->frame().minY(), strip->frame().minY())
        << "the avatar sits beside the strip";
    EXPECT_TRUE(driver_.screenshot(dialoguetest::shotPath("dialogue-avatar-flipped.png")));

    ASSERT_TRUE(driver_.tap(avatar->explanationTextView()));
    run(kTapWait + 0.6);
    EXPECT_TRUE(card->displayingPrimary());
    EXPECT_DOUBLE_EQ(strip->frame().height(), sentenceHeight + 10);
}

// With no explanation there is nothing to flip to, so a tap on the bubble answers with a drum
// sound and a jump and leaves the text and the strip as they are.
TEST_F(DialogueAvatarTest, ABubbleWithoutBackDrumsAndJumpsOnATapAndDoesNotFlip) {
    auto avatar = DialogueAvatar::initWithType_parentView_info(0, page_, info());
    avatar->showAnimation();
    // The move takes 0.5 s and the voice 1.0 s, so all is quiet after 1.5 s. The jumps end at 1.3
    // s, which means that the sound and jump below belong to the tap.
    run(1.6);  // shown and the sentence spoken to its end
    ASSERT_FALSE(avatar->transitionView());
    ASSERT_FALSE(sharedPlayer() && sharedPlayer()->isPlaying());
    const auto strip = avatar->bkView();
    const double height = strip->frame().height();
    ASSERT_TRUE(driver_.tapAt({10, strip->frame().midY()}));  // the strip beside the text
    run(kTapWait);
    ASSERT_TRUE(sharedPlayer());
    EXPECT_TRUE(sharedPlayer()->isPlaying());
    EXPECT_NE(sharedPlayer()->path().find("drum.wav"), std::string::npos) << sharedPlayer()->path();
    EXPECT_TRUE(jumping(*avatar->avatar()));
    run(0.6);
    EXPECT_DOUBLE_EQ(strip->frame().height(), height);
    EXPECT_EQ(avatar->textView(), avatar->sentenceTextView());
}

TEST_F(DialogueAvatarTest, ASwipeOnTheAvatarPutsEverythingBack) {
    struct Case {
        std::int64_t type;
        double dy;
    };
    // The swipe goes towards the edge the avatar belongs to: up for type 0 at the top and down for
    // type 1 at the bottom.
    for (const auto& c : std::vector<Case>{{0, -45}, {1, 45}}) {
        SCOPED_TRACE(c.type);
        auto avatar = DialogueAvatar::initWithType_parentView_info(c.type, page_, info());
        ASSERT_TRUE(driver_.tap(avatar->avatar()));
        run(kTapWait + kShowSeconds);
        const auto text = avatar->textView();
        const auto strip = avatar->bkView();
        // The swipe starts from where the avatar now stands beside the bubble, not from its
        // resting corner.
        const gfx::Point from = avatar->avatar()->center();
        ASSERT_TRUE(driver_.swipe(from, {from.x, from.y + c.dy}, 0.2));
        // The state changes as soon as the swipe is recognised, while the views leave only after
        // the closing animation. That is why their removal is checked after a further wait.
        EXPECT_FALSE(avatar->isContentShowed());
        run(0.6);
        EXPECT_FALSE(text->superview());
        EXPECT_FALSE(strip->superview());
        EXPECT_EQ(avatar->avatar()->center(), avatar->originalCenter());
        EXPECT_DOUBLE_EQ(avatar->avatar()->transform().a, 0.5);
        ASSERT_TRUE(driver_.tap(avatar->avatar())) << "and a tap shows it again";
        run(kTapWait);
        EXPECT_TRUE(avatar->isContentShowed());
        run(1.0);
        avatar->hideContent();
        run(0.6);
    }
}

// The avatar borrows the shared audio helper that recordings and background music also use. Its
// teardown may take away its own views but must not stop that helper as a whole.
TEST_F(DialogueAvatarTest, GoingAwayRemovesTheAvatarButLeavesTheAppsRecordingAndMusicAlone) {
    microphoneHears(10);
    auto shared = PLEAudioManager::sharedInstance();
    ASSERT_TRUE(shared->recordWithDelegate({}));
    // The second file is tried only if the first cannot be played. Either will do, since the test
    // needs just some music running.
    ASSERT_TRUE(shared->playBackgoundMusic("download-bgm1.m4a") ||
                shared->playBackgoundMusic("clocktick.wav"));
    auto avatar = DialogueAvatar::initWithType_parentView_info(0, page_, info());
    avatar->showAnimation();
    // The move takes 0.5 s, so the avatar goes away while its bubble is open and it has begun to
    // speak.
    run(0.6);
    // Image and strip are kept here because the avatar cannot be asked for them after the reset.
    // The checks show that its destruction took both out of the page.
    const auto image = avatar->avatar();
    const auto strip = avatar->bkView();
    avatar.reset();
    EXPECT_FALSE(image->superview());
    EXPECT_FALSE(strip->superview());
    EXPECT_TRUE(shared->isRecording());
    EXPECT_TRUE(shared->isPlayingBackgroundMusic());
}

}  // namespace dialogue_avatar_test
