/*
 * Checks the feedback shown after a learner has spoken: a points label, a verdict picture and a
 * spoken praise word. The match ratio, the score and the article flag decide the verdict, and the
 * verdict decides the picture and the list the word comes from. The manager and the player for the
 * praise are shared by all tests, while the window and page are new for each one. Views remove
 * themselves after fixed times, so the tests step the clock to either side of those moments.
 */
#include "src/media/ShowSpeechResultManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "MediaTestWorld.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "media/AudioPlayer.h"
#include "src/media/PLEAudioManager.h"
#include "src/media/RecorderWithVolumeControlHelper.h"
#include "testing/UIDriver.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {

using Verdict = ShowSpeechResultManager::Verdict;

class ShowSpeechResultManagerTest : public mediatest::MediaTestWorld {
  protected:
    void SetUp() override {
        // The base fixture is set up before any window or view is made.
        MediaTestWorld::SetUp();
        window = ui::Window::create();
        window->makeKeyAndVisible();
        // The positions expected further down are worked out from this size, such as the centre at
        // 512, 384.
        page = ui::View::create(gfx::Rect(0, 0, 1024, 768));
        page->setBackgroundColor(gfx::Color::fromRGB255(250, 246, 236));
        window->addSubview(page);
    }
    // Looks at direct subviews only and keeps their order, so the expected lists depend on the
    // order in which the labels were added.
    static std::vector<std::string> texts(const ui::View& view) {
        std::vector<std::string> out;
        for (const auto& sub : view.subviews())
            if (auto label = std::dynamic_pointer_cast<ui::Label>(sub))
                out.push_back(label->text());
        return out;
    }
    // The bundle file the shared helper is sounding, "" when silent.
    static std::string praiseHeard() {
        const auto& player = PLEAudioManager::sharedInstance()->player();
        if (!player || !player->isPlaying()) return "";
        return std::filesystem::path(player->path()).filename().string();
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> page;
};

// A score of 0 wins over any ratio. For an article 0.9 is perfect and 0.75 great; otherwise only a
// full 1.0 is perfect and 0.7 is great. A ratio above 1 gives no verdict, as the 1.01 row shows.
TEST_F(ShowSpeechResultManagerTest, VerdictTable) {
    struct Case {
        double equal;
        std::int64_t score;
        bool article;
        Verdict verdict;
    };
    const std::vector<Case> cases = {
        {0.95, 0, true, Verdict::Zero},    {1.0, 0, false, Verdict::Zero},
        {0.9, 5, true, Verdict::Perfect},  {1.0, 5, true, Verdict::Perfect},
        {0.8999, 5, true, Verdict::Great}, {0.75, 5, true, Verdict::Great},
        {0.74, 5, true, Verdict::None},    {1.01, 5, true, Verdict::None},
        {1.0, 5, false, Verdict::Perfect}, {0.9999, 5, false, Verdict::Great},
        {0.7, 5, false, Verdict::Great},   {0.69, 5, false, Verdict::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShowSpeechResultManager::verdictFor(c.equal, c.score, c.article), c.verdict)
            << c.equal << " " << c.score << " " << c.article;
}

TEST_F(ShowSpeechResultManagerTest, DelayedPathGivesTheSameVerdictAsTheDirectOne) {
    auto& manager = ShowSpeechResultManager::sharedInstance();
    struct Case {
        double equal;
        std::string picture;
    };
    const std::vector<Case> cases = {
        {0.9, "speech_result_perfect"},  // a float would read 0.9 as 0.8999999762
        {0.8999999, "speech_result_great"},
        {0.75, "speech_result_great"},
        {0.74, ""},
    };
    for (const auto& c : cases) {
        auto direct =
            manager.showSpeechResultWithEqual_score_inView_isArticle(c.equal, 4, page, true);
        EXPECT_EQ(direct ? std::dynamic_pointer_cast<ui::ImageView>(direct)->image()->name() : "",
                  c.picture.empty() ? "" : c.picture + ".png")
            << c.equal;
        // Lets the direct picture leave the page, so that it is not counted or found in the
        // delayed half.
        run(3);
        manager.showSpeechResult_AfterShowScore_inView(c.equal, 4, page);
        // Counted after the call, so whatever it puts up at once is included and only the verdict
        // itself can change the number.
        const auto before = page->subviews().size();
        run(2.29);
        EXPECT_EQ(page->subviews().size(), before) << "the verdict waits 2.3 s";
        // 2.29 + 0.02 = 2.31 s, just past the wait of 2.3 s.
        run(0.02);
        std::string shown;
        // Only names that begin with "speech_result_" count, and the big yellow zero picture is
        // left out because it shares that beginning without being one of the verdicts expected
        // here.
        for (const auto& sub : page->subviews())
            if (auto image = std::dynamic_pointer_cast<ui::ImageView>(sub))
                if (image->image() && image->image()->name().rfind("speech_result_", 0) == 0 &&
                    image->image()->name() != "speech_result_zero_big_yellow.png")
                    shown = image->image()->name();
        EXPECT_EQ(shown, c.picture.empty() ? "" : c.picture + ".png") << "delayed " << c.equal;
        run(3);
    }
    // Text ratios, as older callers pass them, are read at double precision too.
    auto fromText = manager.showSpeechResultWithParams(base::Value::dictionary(
        {{"equal", "0.900000"},
         {"score", "3"},
         {"view", base::Value(std::static_pointer_cast<base::Object>(page))}}));
    ASSERT_TRUE(fromText);
    EXPECT_EQ(std::dynamic_pointer_cast<ui::ImageView>(fromText)->image()->name(),
              "speech_result_perfect.png");
    // Without a view there is nowhere to show a verdict, so nothing comes back.
    EXPECT_FALSE(manager.showSpeechResultWithParams(base::Value::dictionary({{"equal", "0.9"}})));
}

TEST_F(ShowSpeechResultManagerTest, PointsLabelShowsScoreAndCoinsThenRisesAndGoes) {
    auto& manager = ShowSpeechResultManager::sharedInstance();
    struct Case {
        std::int64_t score;
        std::string points, coins;
    };
    // Coins are half the score rounded down, but at least 1 for a score above 0: 7 gives 3, and 1
    // gives 1 instead of 0.
    const std::vector<Case> cases = {{1, "+1分", "1"}, {7, "+7分", "3"}, {20, "+20分", "10"}};
    for (const auto& c : cases) {
        auto box = manager.showScore_withEqual_inView(c.score, 0.5, page);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->frame().size, gfx::Size(150, 124));
        EXPECT_EQ(box->superview(), page);
        EXPECT_EQ(texts(*box), (std::vector<std::string>{c.points, c.coins}));
        // Read before any time has run, so this is the place where the rise will end, 768 - 40 -
        // 50 = 678, not what is on screen yet.
        EXPECT_DOUBLE_EQ(box->frame().maxY(), 768 - 40 - 50) << "ends 50 points higher";
        run(2.49);
        EXPECT_EQ(box->superview(), page);
        // Crosses 2.5 s, the moment the label leaves the page.
        run(0.02);
        EXPECT_FALSE(box->superview());
    }
    // A score of 0 makes no label, even with a full match.
    EXPECT_FALSE(manager.showScore_withEqual_inView(0, 1.0, page));
}

TEST_F(ShowSpeechResultManagerTest, VerdictPictureSpeaksAPraiseWordOfItsListAndGoes) {
    auto& manager = ShowSpeechResultManager::sharedInstance();
    auto picture = manager.showSpeechResultWithEqual_score_inView(1.0, 6, page);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->center(), gfx::Point(512, 384));
    EXPECT_EQ(picture->bounds().size, gfx::Size(180, 180)) << "half size on tablets";
    const auto& perfect = ShowSpeechResultManager::praiseWordsFor(Verdict::Perfect);
    // Any word of the list may be chosen, so the test asks for membership and not for one file
    // name.
    EXPECT_NE(std::find(perfect.begin(), perfect.end(), praiseHeard()), perfect.end())
        << praiseHeard();
    // The picture lives for 0.4 + 1 = 1.4 s: it is still there at 1.3 s and gone at 1.5 s.
    run(1.3);
    EXPECT_EQ(picture->superview(), page);
    run(0.2);
    EXPECT_FALSE(picture->superview()) << "pulse 0.4 s, then a 1 s fade";

    // 0.7 is great only because this call is not for an article, where great starts at 0.75.
    auto great = manager.showSpeechResultWithEqual_score_inView(0.7, 6, page);
    const auto& greatWords = ShowSpeechResultManager::praiseWordsFor(Verdict::Great);
    EXPECT_NE(std::find(greatWords.begin(), greatWords.end(), praiseHeard()), greatWords.end());
    run(2);
    // Ends a praise word that may still be sounding, so that the silence checked below belongs to
    // the next call alone.
    PLEAudioManager::sharedInstance()->stopPlayer();

    const auto before = page->subviews().size();
    EXPECT_FALSE(manager.showSpeechResultWithEqual_score_inView(0.69, 6, page));
    EXPECT_EQ(page->subviews().size(), before) << "no picture";
    EXPECT_EQ(praiseHeard(), "") << "no sound";
}

TEST_F(ShowSpeechResultManagerTest, ZeroPictureSitsBottomRightAndFadesAfterASecondSilently) {
    auto zero =
        ShowSpeechResultManager::sharedInstance().showSpeechResultWithEqual_score_inView_isArticle(
            0.95, 0, page, true);
    ASSERT_TRUE(zero);
    // Measured from the right and bottom edges of the page.
    EXPECT_DOUBLE_EQ(1024 - zero->frame().maxX(), 265);
    EXPECT_DOUBLE_EQ(768 - zero->frame().maxY(), 115);
    EXPECT_EQ(praiseHeard(), "");
    run(0.9);
    // The presentation value is the opacity during the animation; the layer's own value would not
    // show how far the fade has come.
    EXPECT_DOUBLE_EQ(zero->layer()->presentationValue("opacity").number(), 1.0);
    run(1.1);
    // At 2.0 s half of the fade is done: it starts after 1 s and lasts about 2 s, so the picture
    // is gone at the 3.1 s reached below.
    EXPECT_NEAR(zero->layer()->presentationValue("opacity").number(), 0.5, 0.05);
    run(1.1);
    EXPECT_FALSE(zero->superview());
}

// Saves three pictures of the feedback on full pages. The checks only ask that each one could be
// written; how they look is not compared.
TEST_F(ShowSpeechResultManagerTest, FeedbackOverAPageScreenshot) {
    auto title = ui::Label::create(gfx::Rect(80, 60, 864, 60));
    title->setText("Unit 3  Reading aloud");
    title->setFont(gfx::Font::boldSystemFont(34));
    title->setTextColor(gfx::Color::fromRGB255(60, 60, 60));
    page->addSubview(title);
    auto sentence = ui::Label::create(gfx::Rect(80, 150, 864, 120));
    sentence->setNumberOfLines(0);
    sentence->setText("The little fox jumped over the quiet river and ran home before dark.");
    sentence->setFont(gfx::Font::systemFont(30));
    sentence->setTextColor(gfx::Color::fromRGB255(40, 40, 40));
    page->addSubview(sentence);

    auto& manager = ShowSpeechResultManager::sharedInstance();
    manager.showScore_withEqual_inView(7, 0.95, page);
    manager.showSpeechResultWithEqual_score_inView_isArticle(0.95, 7, page, true);
    // Just after the pulse of 0.4 s, when the fade has hardly begun and the verdict is still easy
    // to see.
    run(0.45);
    ui::testing::UIDriver driver(window);
    const auto path = std::filesystem::current_path() / "pelinor-speech-result.png";
    ASSERT_TRUE(driver.screenshot(path.string()));

    // A good answer while the record button still follows the voice.
    auto greatPage = ui::View::create(gfx::Rect(0, 0, 1024, 768));
    greatPage->setBackgroundColor(gfx::Color::fromRGB255(250, 246, 236));
    // As large as the first page and added later, so it covers it in the next picture.
    window->addSubview(greatPage);
    microphoneHears(10, 0.6);
    auto recorder = PLEAudioManager::create();
    std::vector<std::string> pictures;
    for (int i = 0; i < 19; ++i) pictures.push_back("black-solid-mic-" + std::to_string(i));
    auto helper = RecorderWithVolumeControlHelper::initWithVolumeImages_defaultIndex_recorder(
        pictures, 0, recorder);
    auto button = helper->createRecorderButtonWithTarget_action({});
    button->setCenter(gfx::Point(512, 690));
    greatPage->addSubview(button);
    recorder->recordWithDelegate({});
    helper->startAnimation();
    manager.showSpeechResultWithEqual_score_inView(0.8, 5, greatPage);
    // Long enough for the helper's first tick at 0.4 s as well, so the button shows the voice
    // level and not its rest picture.
    run(0.45);
    ASSERT_TRUE(
        driver.screenshot((std::filesystem::current_path() / "pelinor-speech-great.png").string()));
    // The timer that reads the recorder's level stops before the recorder is cleared.
    helper->stopAnimation();
    recorder->clear();

    auto zeroPage = ui::View::create(gfx::Rect(0, 0, 1024, 768));
    zeroPage->setBackgroundColor(gfx::Color::fromRGB255(250, 246, 236));
    window->addSubview(zeroPage);
    manager.showSpeechResultWithEqual_score_inView_isArticle(0.95, 0, zeroPage, true);
    // Still inside the first second, in which the zero picture has not begun to fade.
    run(0.5);
    ASSERT_TRUE(
        driver.screenshot((std::filesystem::current_path() / "pelinor-speech-zero.png").string()));
}

}  // namespace
