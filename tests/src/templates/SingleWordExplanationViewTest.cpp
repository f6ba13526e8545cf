// The single-word card of a one-card page: where its sentence panel hides and shows for each word
// position, stepping through three sentences, pronouncing by itself, and the page-wide tap that
// leaves the card's own controls alone.

#include "src/templates/teacher/SingleWordExplanationView.h"

#include <gtest/gtest.h>

#include "WordExplanationViewTestSupport.h"
#include "src/Common/state/SettingInfoManager.h"
#include "src/Common/widgets/TransitionTextView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"

namespace single_word_explanation_view_test {

using namespace wordcardtest;

// These tests build a card, let simulated time pass in short steps and compare positions, sounds
// and sentence indexes with expected values. A card comes from show(), which puts it in the window
// and hands it the current log as its delegate, so the log records what the card tells the page.
// The settings live in one shared manager, and each test that changes one does so before it builds
// the card. Because the motion is animated, checks made halfway and checks made after the end can
// expect different results.
struct PanelLog : SingleWordExplanationViewDelegate {
    void didShowSentence(const gfx::Rect& rect) override { shown.push_back(rect); }
    void didHideSentence() override { ++hidden; }
    std::vector<gfx::Rect> shown;
    int hidden = 0;
};

class SingleWordExplanationViewTest : public World {
  protected:
    // Overwrites the layout fields of the given info, so a test can't choose its own size or font
    // through it. The card gets whatever log_ points to at this moment. The 0.1 seconds run here
    // count towards the later timings of a test.
    std::shared_ptr<SingleWordExplanationView> show(std::shared_ptr<WordExplanationInfo> info) {
        info->imageAutoFitType = 1;
        info->imageFixHeight = 480;
        info->viewWidth = 1024;
        info->viewHeight = 768;
        info->fontSize = 40;
        info->textHeight = 300;
        auto card = SingleWordExplanationView::create(info, {0, 0, 1024, 768}, log_);
        window_->addSubview(card);
        driver_.runFor(0.1);
        return card;
    }
    // The first sentence comes from cardInfo and the list adds to it. The middle entry must vanish
    // together with its sound; otherwise the sounds after it would shift against the sentences.
    static std::shared_ptr<WordExplanationInfo> threeSentences() {
        auto info = cardInfo("apple", "I ate an apple.");
        info->sentenceList = base::Value::array(
            {base::Value::dictionary({{"sentence", "Apples grow on trees."},
                                      {"sentenceVoice", kSecondSentenceSoundId}}),
             base::Value::dictionary({{"sentenceVoice", kWordSoundId}}),  // no sentence: left out
             base::Value::dictionary({{"sentence", "She has an apple pie."}})});
        return info;
    }
    // Held by pointer so that a loop can swap in an empty log for each case and count from zero.
    std::shared_ptr<PanelLog> log_ = std::make_shared<PanelLog>();
};

TEST_F(SingleWordExplanationViewTest, ThePanelSlidesInFromTheEdgeOfTheWordPosition) {
    struct Case {
        int position;
    };
    // Position 1 slides down from above the top edge, 0 up from below the bottom edge.
    const std::vector<Case> cases = {{1}, {0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        SettingInfoManager::sharedInstance().setWordDisplayPosition(c.position);
        // Replaced before show(), because the card is given its delegate there; the counts below
        // hold for one card only.
        log_ = std::make_shared<PanelLog>();
        auto card = show(cardInfo("apple", "I ate an apple."));
        const auto& panel = card->textBaseView();
        ASSERT_TRUE(panel);
        const double h = panel->frame().height();
        const double pictureX = card->explanationImageView()->center().x;
        // Just outside the page: with h = 200 the centre is at -100, so the bottom edge touches 0,
        // or at 868, so the top edge touches 768.
        const gfx::Point hidden =
            c.position == 1 ? gfx::Point(pictureX, -h / 2) : gfx::Point(pictureX, 768 + h / 2);
        // Exactly one panel height further in, flush with the same edge: for h = 200 the centre is
        // at 100 or 668.
        const gfx::Point shown =
            c.position == 1 ? gfx::Point(pictureX, h / 2) : gfx::Point(pictureX, 768 - h / 2);
        EXPECT_EQ(card->wordsDisplayPosition(), c.position);
        EXPECT_EQ(panel->center(), hidden);
        EXPECT_FALSE(card->showExplanation());

        int altered = 0;
        card->setDidAlterInfo([&] { ++altered; });
        card->alterInfo();
        // The flag flips at once, while the callback counted in altered waits for the slide to end
        // between 0.4 and 0.6 seconds.
        EXPECT_TRUE(card->showExplanation());
        driver_.runFor(0.4);
        EXPECT_EQ(altered, 0);  // still sliding
        driver_.runFor(0.2);
        EXPECT_EQ(altered, 1);
        EXPECT_EQ(panel->center(), shown);
        ASSERT_EQ(log_->shown.size(), 1u);
        // The page is told the place where the panel comes to rest, not where the slide starts.
        const gfx::Rect told = log_->shown[0];
        EXPECT_EQ(told.size, card->sentenceBk()->bounds().size);
        EXPECT_EQ(told.y(), c.position == 1 ? 0 : 768 - h);
        // The text area sits inside the panel, 10 points above its bottom.
        EXPECT_NEAR(card->transitionTextView()->frame().maxY(), h - 10, 1e-6);

        // The same call closes an open panel, and the callback set once above fires for this
        // direction too.
        card->alterInfo();
        driver_.runFor(0.6);
        EXPECT_EQ(altered, 2);
        EXPECT_EQ(log_->hidden, 1);
        EXPECT_EQ(panel->center(), hidden);
        card->removeFromSuperview();
    }
}

TEST_F(SingleWordExplanationViewTest, PlusAndMinusStepThroughThreeSentences) {
    auto card = show(threeSentences());
    EXPECT_EQ(card->sentenceList(),
              (std::vector<std::string>{"I ate an apple.", "Apples grow on trees.",
                                        "She has an apple pie."}));
    // Sounds stay aligned with sentences by index: a sentence without a sound holds an empty
    // string instead of being skipped.
    EXPECT_EQ(card->sentenceVoiceList(),
              (std::vector<std::string>{kSentenceSoundId, kSecondSentenceSoundId, ""}));
    const auto& plus = card->plusButton();
    const auto& minus = card->minusButton();
    ASSERT_TRUE(plus && minus);
    // On the first sentence there is nothing to go back to, so minus exists but is fully
    // transparent.
    EXPECT_EQ(minus->alpha(), 0);
    EXPECT_EQ(plus->alpha(), 1);
    card->alterInfo();
    driver_.runFor(0.6);

    struct Step {
        const char* action;
        int index;
        double minusAlpha;
        double plusAlpha;
        double fontSize;
    };
    // The index stops at both ends: a third plus stays at 2 and a third minus stays at 0. Only the
    // first sentence uses the full 40 points; the added ones are set at 16.
    const std::vector<Step> steps = {
        {"plus", 1, 1, 1, 40 - 24},  {"plus", 2, 1, 0, 40 - 24}, {"plus", 2, 1, 0, 40 - 24},
        {"minus", 1, 1, 1, 40 - 24}, {"minus", 0, 0, 1, 40},     {"minus", 0, 0, 1, 40},
        {"plus", 1, 1, 1, 40 - 24},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << s.action << " to " << s.index);
        // A faded-out button cannot be tapped; the steps press them in code (the page-wide tap
        // test presses one by touch).
        if (std::string(s.action) == "plus")
            card->plus();
        else
            card->minus();
        // Long enough for the change to finish, so the alphas read below are final values and not
        // ones on the way.
        driver_.runFor(0.6);
        EXPECT_EQ(card->currentSentenceIndex(), s.index);
        EXPECT_EQ(minus->alpha(), s.minusAlpha);
        EXPECT_EQ(plus->alpha(), s.plusAlpha);
        const auto& text = card->sentenceWithMenuTextView();
        EXPECT_EQ(text->text(), card->sentenceList()[s.index]);
        EXPECT_EQ(text->font().pointSize(), s.fontSize);
    }
    // Taken after the last step, so the picture shows the second sentence with both buttons
    // visible.
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("teacher-single-word-card.png")));
}

TEST_F(SingleWordExplanationViewTest, WithAutoPronounceTheSentenceSoundsHalfASecondLater) {
    struct Case {
        const char* name;
        bool autoPronounce;
        const char* sentence;
        bool sounds;
    };
    const std::vector<Case> cases = {
        {"setting on", true, "I ate an apple.", true},
        {"setting off", false, "I ate an apple.", false},
        {"no sentence", true, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingInfoManager::sharedInstance().setAutoPronounce(c.autoPronounce);
        auto card = show(cardInfo("apple", c.sentence));
        // Silent although show() has already run 0.1 seconds; the next wait brings the total to
        // 0.6, past the half second.
        EXPECT_EQ(playing(*card->audioManager()), "");
        driver_.runFor(0.5);
        EXPECT_EQ(playing(*card->audioManager()), c.sounds ? kSentenceSoundId : "");
        // Without a sentence no panel or buttons are made, and the text area starts at or below
        // the bottom edge of the card.
        if (c.sentence[0] == '\0') {
            EXPECT_FALSE(card->textBaseView());
            EXPECT_FALSE(card->plusButton());
            EXPECT_GE(card->transitionTextView()->frame().y(), card->bounds().height());
        }
        card->removeFromSuperview();
    }
}

TEST_F(SingleWordExplanationViewTest, ACardWithNoSentenceAtAllJumpsItsPictureInsteadOfSliding) {
    struct Case {
        const char* name;
        bool setSentence;
        bool jumps;
    };
    // An empty sentence still counts as a sentence: the (absent) panel "slides" and the page is
    // told; only a card whose sentence was never set makes its picture jump twice.
    const std::vector<Case> cases = {{"never set", false, true}, {"empty", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log_ = std::make_shared<PanelLog>();
        // Built by hand because the case that never calls setSentence is the one under test.
        auto info = std::make_shared<WordExplanationInfo>();
        info->setWord(base::Value("apple"));
        info->setExplanation(base::Value("苹果"));
        if (c.setSentence) info->setSentence(base::Value(""));
        info->imageId = kPictureId;
        auto card = show(info);
        const auto& picture = card->explanationImageView();
        const gfx::Point home = picture->center();

        int done = 0;
        // The completion passed here must run exactly once, whichever way the card answers.
        card->alterInfo(nullptr, [&] { ++done; });
        EXPECT_TRUE(card->showExplanation());
        driver_.runFor(0.1);
        if (c.jumps)
            EXPECT_LT(picture->center().y, home.y);  // on its way up
        else
            EXPECT_EQ(picture->center(), home);
        // The page hears of a shown sentence even when there is no panel to slide, but not when
        // the picture jumps.
        EXPECT_EQ(log_->shown.size(), c.jumps ? 0u : 1u);
        driver_.runFor(0.4);
        if (c.jumps) EXPECT_EQ(done, 0);  // the second, lower jump is still to come
        driver_.runFor(0.5);
        EXPECT_EQ(done, 1);
        // Both jumps must end where they began, or repeated calls would let the picture drift.
        EXPECT_EQ(picture->center(), home);
        card->removeFromSuperview();
    }
}

TEST_F(SingleWordExplanationViewTest, ATapOnTheBlankPagePlaysButTheCardsOwnControlsDoNot) {
    // With this off, a sound heard later can only come from a tap.
    SettingInfoManager::sharedInstance().setAutoPronounce(false);
    auto card = show(threeSentences());
    // Opens the panel first, since the plus button and the sentence have to be on the page to be
    // touched.
    card->alterInfo();
    driver_.runFor(0.6);
    auto& audio = *card->audioManager();

    ASSERT_TRUE(driver_.tap(card->plusButton()));
    driver_.runFor(0.6);
    // The second sentence has a sound of its own, so the silence checked next is not for want of
    // one.
    EXPECT_EQ(card->currentSentenceIndex(), 1);
    EXPECT_EQ(playing(audio), "");
    // A tap on the sentence flips the text area to the word face; it plays nothing.
    ASSERT_TRUE(driver_.tap(card->sentenceWithMenuTextView()));
    driver_.runFor(0.6);
    // The word face is now up, which is why the blank tap below plays the word's sound and not the
    // sentence's.
    EXPECT_FALSE(card->showSentence());
    EXPECT_EQ(playing(audio), "");

    // A blank spot of the page, beside the picture: the face's sound plays and the text jumps.
    const gfx::Point textHome = card->transitionTextView()->center();
    ASSERT_TRUE(driver_.tapAt({40, 300}));
    EXPECT_LT(card->transitionTextView()->center().y, textHome.y);
    // The card takes no touches while the text jumps, and takes them again once it is back in
    // place.
    EXPECT_FALSE(card->isUserInteractionEnabled());
    driver_.runFor(1.0);
    EXPECT_EQ(playing(audio), kWordSoundId);
    EXPECT_EQ(card->transitionTextView()->center(), textHome);
    EXPECT_TRUE(card->isUserInteractionEnabled());
}

TEST_F(SingleWordExplanationViewTest, TheBigFontSettingSetsTheWordFaceAtSixTenthsOfTheFont) {
    struct Case {
        bool bigFont;
        double wordFontSize;
    };
    // 40 * 0.6 gives 24 points with the setting on; off, the word keeps the full 40.
    for (const auto& c : std::vector<Case>{{true, 40 * 0.6}, {false, 40}}) {
        SCOPED_TRACE(c.bigFont);
        SettingInfoManager::sharedInstance().setDisplayByBigFont(c.bigFont);
        auto card = show(cardInfo("apple", "I ate an apple."));
        EXPECT_DOUBLE_EQ(card->wordFontSize(), c.wordFontSize);
        // The label is checked as well as the computed size, so a size that never reached the text
        // would show up.
        EXPECT_DOUBLE_EQ(card->wordLabel()->font().pointSize(), c.wordFontSize);
        card->removeFromSuperview();
    }
}

}  // namespace single_word_explanation_view_test
