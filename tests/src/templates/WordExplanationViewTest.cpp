// The word card: what a tap plays and records, the thumbnail's first tap, the zoom of two cards
// across their page, fitting a tall sentence into the card, the picture's place for the
// shared-picture transition, and the stand-in for a picture that cannot be read.

#include "src/templates/teacher/WordExplanationView.h"

#include <gtest/gtest.h>

#include "WordExplanationViewTestSupport.h"
#include "gfx/AttributedString.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/widgets/TransitionTextView.h"
#include "src/stats/WordsLearningRecorder.h"
#include "src/templates/teacher/TransitionInfo.h"
#include "src/templates/teacher/WordExplanationWithMenuView.h"
#include "testing/GestureInput.h"
#include "ui/ImageView.h"
#include "ui/TextView.h"

namespace word_explanation_view_test {

using namespace wordcardtest;

class WordExplanationViewTest : public World {
  protected:
    // Puts one card on the window. The same centre is given as its present position and as its
    // original one, so the card starts out at home. The info pointer is shared with the card,
    // which lets a test see what the card changes in it.
    std::shared_ptr<WordExplanationView> show(std::shared_ptr<WordExplanationInfo> info,
                                              gfx::Point center = {512, 384}) {
        auto card = WordExplanationView::create(std::move(info), {0, 0, 400, 600});
        window_->addSubview(card);
        card->setCenter(center);
        card->setLayoutMode(1);
        card->setOriginalCenter(center);
        card->setImageEffect();
        driver_.runFor(0.1);
        return card;
    }
    // A tap on the picture is only a single tap once the double tap has had its chance; the
    // picture then jumps and takes no touches until it has landed.
    void tapPicture(const std::shared_ptr<WordExplanationView>& card) {
        // A fatal failure here leaves only this helper; the calling test carries on to its own
        // checks.
        ASSERT_TRUE(driver_.tap(card->explanationImageView()));
        driver_.runFor(1.3);
    }
};

TEST_F(WordExplanationViewTest, AThumbnailShowsNoTextAndItsFirstTapOnlyAnnouncesItself) {
    auto info = cardInfo("apple", "I ate an apple.");
    info->isInitAsThumbnail = true;
    auto card = show(info);
    pageviewstest::Recorder tapped(WordExplanationView::kTappedNotification);
    EXPECT_EQ(card->transitionTextView()->alpha(), 0);

    tapPicture(card);
    EXPECT_EQ(tapped.posts.size(), 1u);
    // The card works on the same info object as the test, so the flag it clears is visible here.
    EXPECT_FALSE(info->isInitAsThumbnail);
    EXPECT_EQ(playing(*card->audioManager()), "");
    EXPECT_FALSE(WordsLearningRecorder::sharedInstance()->hasWordRecoder());

    // With the flag cleared, the second tap acts as on an ordinary card: it plays the sentence,
    // and the announcement count stays at one.
    tapPicture(card);
    EXPECT_EQ(tapped.posts.size(), 1u);
    EXPECT_EQ(playing(*card->audioManager()), kSentenceSoundId);
}

TEST_F(WordExplanationViewTest, ATapPlaysTheVoiceOfTheFaceShowing) {
    struct Case {
        const char* name;
        int flips;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"sentence face", 0, kSentenceSoundId},
        {"word face", 1, kWordSoundId},
        {"sentence face again", 2, kSentenceSoundId},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto card = show(cardInfo("apple", "I ate an apple."));
        for (int i = 0; i < c.flips; ++i) {
            card->alter();
            // Waits a little longer than one flip, so each alter starts from a card at rest.
            driver_.runFor(TransitionTextView::kFlipDuration + 0.1);
        }
        // A card starts on its sentence, so an even number of flips shows the sentence again and
        // an odd number the word: 0 and 2 give the sentence, 1 gives the word.
        EXPECT_EQ(card->showSentence(), c.flips % 2 == 0);
        tapPicture(card);
        EXPECT_EQ(playing(*card->audioManager()), c.expected);
        // Every case puts its card at the same centre, so the old one has to go before the next is
        // tapped.
        card->removeFromSuperview();
    }
}

TEST_F(WordExplanationViewTest, TapsAndFlipsRecordEachWordOnceInTheOrderOfItsLastShowing) {
    // At 400 wide, centres 300 and 724 give spans of 100 to 500 and 524 to 924, so the two cards
    // do not overlap and each tap reaches the card it is meant for.
    auto apple = show(cardInfo("apple", "I ate an apple."), {300, 384});
    auto pearInfo = cardInfo("pear", "A pear is sweet.");
    pearInfo->imageId = kOtherPictureId;
    auto pear = show(pearInfo, {724, 384});
    auto& recorder = *WordsLearningRecorder::sharedInstance();

    tapPicture(apple);
    // Apple is shown by a tap, a flip and a last tap after pear. The list goes from [apple]
    // through [apple, pear] to [pear, apple]: a repeated word moves to the end instead of being
    // added again.
    apple->alter();
    driver_.runFor(0.6);
    tapPicture(pear);
    tapPicture(apple);

    const base::Value record = recorder.getSavedWordInfo();
    std::vector<std::string> words;
    for (const auto& item : record.get("learning").items())
        words.push_back(item.get("word").stringValue());
    EXPECT_EQ(words, (std::vector<std::string>{"pear", "apple"}));
    // Index 1 is apple, moved behind pear by its last tap.
    EXPECT_EQ(record.get("learning").at(1).get("sentence").stringValue(), "I ate an apple.");
    EXPECT_EQ(record.get("groupId").stringValue(), "7");
    EXPECT_EQ(record.get("lesson").stringValue(), "lesson-3");
    EXPECT_EQ(record.get("status").stringValue(), "current");
    EXPECT_GT(record.get("createTime").longLongValue(), 0);
    // Reading the whole record does not use it up: the list is still there afterwards.
    // savedWordInfo gives just the "learning" list, without the group, lesson, status and time
    // around it.
    EXPECT_EQ(recorder.savedWordInfo(), record.get("learning"));

    // The course screen throws the record away; the next word starts a new one.
    recorder.deleteSavedWordInfo();
    EXPECT_FALSE(recorder.hasWordRecoder());
    tapPicture(pear);
    // A count of one shows that the new record holds only pear and that nothing of the deleted
    // list came back.
    EXPECT_EQ(recorder.getSavedWordInfo().get("learning").count(), 1u);

    // Without a class in front of the teacher nothing is recorded.
    recorder.deleteSavedWordInfo();
    // This part comes last because the class stays unset for the rest of the test, and no later
    // tap would be recorded.
    TeacherGlobal::sharedInstance().setCurrentClassId(-1);
    tapPicture(apple);
    EXPECT_FALSE(recorder.hasWordRecoder());
}

// Two cards share a 1024 by 768 page. A double tap on one gives it 60% of the page width, 614.4,
// and shrinks the other to 20%, 204.8, leaving a gap of 40 between them. A second double tap must
// bring both home exactly. The cases mirror each other, so each side's fixed edge is checked.
TEST_F(WordExplanationViewTest, EnlargingOneOfTwoCardsKeepsItsOuterEdgeAndShrinksTheOtherBeside) {
    struct Case {
        const char* name;
        int enlarged;
    };
    const std::vector<Case> cases = {{"left card", 0}, {"right card", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = ui::View::create({0, 0, 1024, 768});
        page->setBackgroundColor(gfx::Color::fromRGB255(40, 60, 90));
        window_->addSubview(page);
        std::vector<std::shared_ptr<WordExplanationView>> cards;
        const gfx::Point homes[] = {{290, 330}, {734, 330}};
        for (int i = 0; i < 2; ++i) {
            auto info = cardInfo(i == 0 ? "apple" : "pear", "I ate an apple.");
            info->viewHeight = 380;
            if (i == 1) info->imageId = kOtherPictureId;
            auto card = WordExplanationWithMenuView::create(info, {0, 0, 300, 380});
            page->addSubview(card);
            card->setCenter(homes[i]);
            // The index matches the card's place in the vector and on the page: 0 on the left, 1
            // on the right. Layout mode 2 is used here for a pair, where a card shown alone gets
            // mode 1.
            card->setIndex(i);
            card->setLayoutMode(2);
            card->setOriginalCenter(homes[i]);
            card->setImageEffect();
            cards.push_back(card);
        }
        driver_.runFor(0.1);
        auto& big = cards[c.enlarged];
        auto& small = cards[1 - c.enlarged];
        // A copy, taken before the zoom, since the frame changes with it and the outer edge has to
        // be compared with where it was.
        const gfx::Rect bigHome = big->frame();

        ui::testing::GestureInput fingers(window_);
        ASSERT_TRUE(fingers.doubleTap(big->explanationImageView()));
        driver_.runFor(2.0);
        // The size modes seen here are 0 for a card at home, 1 for the enlarged card and 2 for the
        // one that makes room.
        EXPECT_EQ(big->sizeMode(), 1);
        EXPECT_EQ(small->sizeMode(), 2);
        EXPECT_NEAR(big->frame().width(), 1024 * 0.6, 0.01);
        EXPECT_NEAR(big->center().y, 384, 0.01);
        EXPECT_NEAR(small->frame().width(), 1024 * 0.2, 0.01);
        EXPECT_NEAR(small->frame().maxY(), 768 - 80, 0.01);
        if (c.enlarged == 0) {
            // A 300-wide card centred at 290 starts at x 140. Enlarged, it still starts there and
            // ends at 754.4, so the small card runs from 794.4 to 999.2 and stays on the page.
            EXPECT_NEAR(big->frame().x(), bigHome.x(), 0.01);
            EXPECT_NEAR(small->frame().x(), big->frame().maxX() + 40, 0.01);
            EXPECT_TRUE(
                driver_.screenshot(pageviewstest::shotPath("teacher-word-cards-zoomed.png")));
        } else {
            // The mirror image: a right edge at 734 + 150 = 884 stays put, so the enlarged card
            // begins at 269.6. The small card then ends at 229.6 and begins at 24.8.
            EXPECT_NEAR(big->frame().maxX(), bigHome.maxX(), 0.01);
            EXPECT_NEAR(small->frame().maxX(), big->frame().x() - 40, 0.01);
        }
        // The enlarged card sounds once it has arrived.
        EXPECT_NE(playing(*big->audioManager()), "");

        ASSERT_TRUE(fingers.doubleTap(big->explanationImageView()));
        driver_.runFor(2.0);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(cards[i]->sizeMode(), 0);
            // The zoom must be undone completely; a leftover scale would upset the size and
            // position of whatever is laid out next.
            EXPECT_TRUE(cards[i]->transform().isIdentity());
            EXPECT_EQ(cards[i]->center(), homes[i]);
        }
        page->removeFromSuperview();
    }
}

TEST_F(WordExplanationViewTest, ATallSentenceShrinksUntilItFitsAndNeverBelowTheFloor) {
    const std::string longSentence =
        "The little red apple rolled all the way down the long green hill, past the sleepy "
        "farmer and his old brown dog, until it stopped by the river where the ducks were "
        "swimming in the warm afternoon sun.";
    struct Case {
        const char* name;
        double imageOffsetY;
        bool fits;
    };
    const std::vector<Case> cases = {
        {"picture at the top", 0, true},
        // The picture's bottom is already past the card's height: no size can ever fit.
        {"picture below the card", 700, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto info = cardInfo("apple", longSentence.c_str());
        // A starting size far too big for this sentence, so the card has to shrink the text in
        // both cases.
        info->fontSize = 60;
        info->imageOffsetY = c.imageOffsetY;
        auto card = show(info);
        const auto& text = card->sentenceTextView();
        // The lower edge of the text in the card's coordinates: a centre at 400 with a height of
        // 300 gives 550. This is the value that has to stay within viewHeight.
        const double bottom = text->center().y + text->bounds().height() / 2;
        if (c.fits) {
            EXPECT_LT(card->sentenceFontSize(), 60);
            // Staying strictly above the floor shows that the shrinking stopped because the text
            // fitted, not because it ran out of sizes.
            EXPECT_GT(card->sentenceFontSize(), WordExplanationView::kMinSentenceFontSize);
            EXPECT_LE(bottom, info->viewHeight);
        } else {
            // With no size that fits, the search has to end exactly at the floor. The text may
            // then run past the card, so its lower edge is not checked in this case.
            EXPECT_EQ(card->sentenceFontSize(), WordExplanationView::kMinSentenceFontSize);
        }
        card->removeFromSuperview();
    }
}

// The card renders its sentence as HTML: the course's emphasis shows as emphasis (the grammar
// page's cards), while the taught-word record and the plain-text cards get the words alone.
TEST_F(WordExplanationViewTest, EmphasisInTheSentenceIsDrawnBoldAndRecordedAsPlainText) {
    auto info = cardInfo("apple", "I ate an <b>apple</b>.");
    EXPECT_EQ(info->sentence(), "I ate an apple.");
    auto card = show(info);
    const gfx::AttributedString shown = card->sentenceTextView()->attributedText();
    // Fatal, because the positions used below only make sense in exactly this text.
    ASSERT_EQ(shown.string(), "I ate an apple.");
    // A character without a font of its own counts as regular, so the check does not depend on
    // whether plain text carries an explicit font.
    auto weightAt = [&](std::size_t index) {
        const auto font = shown.attributesAt(index).font;
        return font ? font->weight() : gfx::FontWeight::Regular;
    };
    EXPECT_EQ(weightAt(0), gfx::FontWeight::Regular) << "\"I\"";
    // With the tags gone, "apple" takes up positions 9 to 13 and the full stop is at 14. Checking
    // both sides shows that the bold begins and ends with the tag.
    EXPECT_EQ(weightAt(9), gfx::FontWeight::Bold) << "\"apple\"";
    EXPECT_EQ(weightAt(14), gfx::FontWeight::Regular) << "\".\"";

    tapPicture(card);
    const base::Value learning = WordsLearningRecorder::sharedInstance()->savedWordInfo();
    ASSERT_EQ(learning.count(), 1u);
    EXPECT_EQ(learning.at(0).get("sentence").stringValue(), "I ate an apple.");

    // Made from the same info, so the markup is still in the source; this card's text view must
    // show the words without the tags.
    auto menuCard = WordExplanationWithMenuView::create(info, {0, 0, 400, 600});
    window_->addSubview(menuCard);
    EXPECT_EQ(menuCard->sentenceWithMenuTextView()->text(), "I ate an apple.");
}

TEST_F(WordExplanationViewTest, TransitionTargetsFollowTheCardsZoom) {
    auto card = show(cardInfo("apple", "I ate an apple."));
    const auto& picture = card->explanationImageView();
    const gfx::Rect home = picture->frame();

    // A card answers only for the picture it shows. Any other id gives null from both lookups,
    // which lets a caller ask several cards in turn.
    EXPECT_EQ(card->getTransitionInfo(kOtherPictureId), nullptr);
    EXPECT_EQ(card->getImageView(kOtherPictureId), nullptr);
    auto atHome = card->getTransitionInfo(kPictureId);
    ASSERT_TRUE(atHome);
    EXPECT_EQ(card->getTransformScale(), 1);
    EXPECT_EQ(atHome->targetCenter, picture->center());
    EXPECT_EQ(atHome->targetRect.size, home.size);
    EXPECT_EQ(atHome->layoutMode, 1);

    // Scaling the card does not change the picture's centre or frame in the card's own
    // coordinates. The target has to include the zoom, so a picture centred at (200, 150) is
    // reported at (400, 300), measured from the card's origin.
    card->setTransform(gfx::AffineTransform::makeScale(2, 2));
    auto zoomed = card->getTransitionInfo(kPictureId);
    ASSERT_TRUE(zoomed);
    EXPECT_NEAR(card->getTransformScale(), 2, 1e-9);
    EXPECT_NEAR(zoomed->targetCenter.x, picture->center().x * 2, 1e-9);
    EXPECT_NEAR(zoomed->targetCenter.y, picture->center().y * 2, 1e-9);
    EXPECT_NEAR(zoomed->targetRect.width(), home.width() * 2, 1e-9);
    EXPECT_NEAR(zoomed->targetRect.height(), home.height() * 2, 1e-9);
}

// The layout mode of the target decides, not that of the source: modes 3 and 4 are covered, 1 and
// 2 are fitted. The pair 3 to 1 shows that a picture leaving a cropped cell is still fitted.
TEST_F(WordExplanationViewTest, AFlyingPictureFitsItsTargetOrCoversACroppedCell) {
    struct Case {
        int from;
        int to;
        bool covers;
    };
    const std::vector<Case> cases = {{2, 2, false}, {1, 3, true}, {2, 4, true}, {3, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        auto card = show(cardInfo("apple", "I ate an apple."));
        card->setLayoutMode(c.from);
        // Read after the layout mode is set and before the flight, so the expected sizes start
        // from the picture as this mode shows it.
        const gfx::Rect home = card->explanationImageView()->frame();
        TransitionInfo target;
        target.targetCenter = {100, 120};
        // The two sides grow by different factors so that the rules give different answers.
        // Fitting takes the smaller, 1.25, and covering the larger, 2: a 200 by 160 picture with a
        // 400 by 200 target becomes 250 wide when fitted and 400 when covering.
        target.targetRect = {0, 0, home.width() * 2, home.height() * 1.25};
        target.layoutMode = c.to;
        card->transition(target, kPictureId);
        // No time runs after the transition call, so the picture must hold its final frame as soon
        // as the call returns.
        const gfx::Rect flown = card->explanationImageView()->frame();
        EXPECT_NEAR(flown.width(), home.width() * (c.covers ? 2 : 1.25), 1e-6);
        EXPECT_EQ(card->explanationImageView()->center(), target.targetCenter);
        card->removeFromSuperview();
    }
}

TEST_F(WordExplanationViewTest, AnUnreadablePictureGetsAWhiteStandInAndOneClearCacheOffer) {
    struct Case {
        const char* name;
        const char* imageId;
        bool storeGarbage;
        bool offers;
    };
    // Only a file that exists but cannot be decoded leads to the offer. That case stands last
    // because the alert state lives in a shared object and the loop does not reset it; placed
    // earlier, it could show up in the cases after it.
    const std::vector<Case> cases = {
        {"never downloaded", "cccccccccccccccccccccccccccccc01", false, false},
        {"id that is no resource id", "../../pictures/apple", false, false},
        {"stored but unreadable", "cccccccccccccccccccccccccccccc02", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.storeGarbage) {
            // Four bytes of plain text under the picture's own path: the file is found, but it is
            // no image.
            ASSERT_TRUE(base::FileManager::writeFileAtomically(resourcePath(c.imageId),
                                                               base::Bytes{'n', 'o', 'p', 'e'}));
        }
        auto info = cardInfo("apple", "I ate an apple.");
        info->imageId = c.imageId;
        info->imageAutoFitSize = {};
        auto card = WordExplanationView::create(info, {0, 0, 500, 400});
        const auto& picture = card->explanationImageView();
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->frame().size, gfx::Size(400, 300));
        EXPECT_EQ(picture->backgroundColor(), gfx::Color::white());
        EXPECT_EQ(CommonGlobal::sharedInstance().alertIsShowing(), c.offers);
    }
}

}  // namespace word_explanation_view_test
