// The video and audio comprehension pages: the video that fills the screen a tenth of a second
// after the page becomes current (small when the lesson was opened from the history) and refuses
// a page turn while it does; the phone's only-full-screen mode behind a play button, and what a
// backward seek does with and without that button; the video test item's question key; the audio
// page that alternates passage and questions, shrinking its picture beside the question list and
// placing it for the passage by device.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "PageViewsTestSupport.h"
#include "TemplatePageTestSupport.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "gfx/Canvas.h"
#include "media/MoviePlayerController.h"
#include "media/PcmFile.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/widgets/PLTextViewWithDictionaryView.h"
#include "src/media/MoviePlayerView.h"
#include "src/media/PelinorAudioPlayer.h"
#include "src/pages/TeacherPageCreator.h"
#include "src/pages/TeacherTextMarkView.h"
#include "src/templates/teacher/AudioComprehensiveTemplate.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "src/templates/teacher/TeacherSimpleSelectTextAnswerTemplate.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "src/templates/teacher/UITextViewWithImageManager.h"
#include "src/templates/teacher/VideoComprehensiveTemplate.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace watch_and_listen_test {

using base::Value;
using VideoPage = VideoComprehensiveTemplate;
using AudioPage = AudioComprehensiveTemplate;

// SetUp stores a file under each of these two ids, and audioRecord refers to them, so a page made
// from it finds both its picture and its sound.
const std::string kPictureId = "eeeeeeeeeeeeeeeeeeeeeeeeeeeeee01";
const std::string kStoryId = "eeeeeeeeeeeeeeeeeeeeeeeeeeeeee02";
// The value is a bare JSON array, so that a test can put the same two questions under any key,
// such as "list", "subjects" or "questions".
const char* kQuestions = R"([{"id":"w1","question":"What colour is the kite?","right":["Red."],
    "wrong":["Blue.","Green."]},{"id":"w2","question":"Who climbs the tree?","right":["Sam."],
    "wrong":["Lily."]}])";

// Fails the test on a malformed fixture, showing its text, but still hands the value back.
Value parse(const std::string& json) {
    auto parsed = base::Json::parse(json);
    EXPECT_TRUE(parsed.ok()) << json;
    return parsed.value;
}

class WatchAndListenPagesTest : public templatetest::PageWorld {
  protected:
    void SetUp() override {
        // The order matters: the base world comes first, then the user's storage directory, and
        // only then the three files whose paths are asked from PathTools.
        PageWorld::SetUp();
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        // The course source lives in a shared object that outlasts a test. It is reset here and
        // again in TearDown, so that the history case, which sets it to 1, can't change the pages
        // of another test.
        TeacherGlobal::sharedInstance().setCourseSource(0);
        storeVideo();
        storePicture();
        storeSound();
    }
    void TearDown() override {
        TeacherGlobal::sharedInstance().setCourseSource(0);
        World::TearDown();
    }

    // Also creates the directory, so the caller can write to the path at once. When there is no
    // path, the failure is recorded and an empty string comes back.
    static std::string resourcePath(const std::string& id) {
        auto path = PathTools::getResourcePath(id);
        EXPECT_TRUE(path) << id;
        if (path) base::FileManager::createDirectory(path->substr(0, path->rfind('/')));
        return path.value_or("");
    }
    // The sample content's video, as a course download leaves it.
    void storeVideo() { videoId_ = pageviewstest::storeSampleVideo(); }
    // The proportions matter more than the drawing: 252 / 372 is about 0.677, so a width of 312
    // gives a height of about 211.4.
    static void storePicture() {
        gfx::Canvas canvas({372, 252});
        canvas.setFillColor(gfx::Color::fromRGB255(70, 140, 210));
        canvas.fillRect({0, 0, 372, 252});
        ASSERT_TRUE(base::FileManager::writeFileAtomically(resourcePath(kPictureId),
                                                           canvas.makeImage()->pngData()));
    }
    static void storeSound() {
        // Six seconds of sound at 22050 samples a second, all of one constant value; the tests
        // need a file that opens and lasts, not something to hear.
        std::vector<std::int16_t> tone(22050 * 6, 1000);
        ASSERT_TRUE(media::writePcmFile(resourcePath(kStoryId), tone, 22050));
    }

    // Makes the page the way the page creator does for this record, shows it and lets it become
    // current (the page engine then adds its media).
    template <class Page>
    std::shared_ptr<Page> becomeCurrent(Value record) {
        // The page has to be shown before its media is added, and a page that could not be made is
        // returned as null without that step.
        auto page = showAs<Page>(record);
        if (!page) return nullptr;
        page->addMedia();
        return page;
    }
    // `extra` is pasted in straight after a value, so it must be empty or begin with a comma. This
    // method is not static because the video's id is known only after SetUp has stored the sample.
    Value videoRecord(const std::string& extra) const {
        return parse(R"({"type":9,"video":")" + videoId_ + "\"" + extra + "}");
    }
    static Value audioRecord(const std::string& extra) {
        return parse(R"({"type":9,"type_string":"group_test_item_audio","audio":")" + kStoryId +
                     R"(","image":")" + kPictureId + "\"" + extra + "}");
    }

    std::string videoId_;
};

// ---- Video ----

TEST_F(WatchAndListenPagesTest, VideoFillsTheScreenATenthAfterBecomingCurrentAndHoldsTheTurn) {
    // Full screen and refusing the turn are separate expectations: the page with questions only
    // goes to full screen but lets the turn through, and a page opened from the history does
    // neither.
    struct Case {
        const char* what;
        std::string extra;
        std::int64_t courseSource;
        bool fullScreen;  // after 0.1 s
        bool refusesTurn;
    };
    const Case cases[] = {
        {"a page with a text", R"(,"text":"Lily flies a kite.")", 0, true, true},
        {"a page with a logic tree", R"(,"tree":"Lily flies a kite.")", 0, true, true},
        {"a video with questions only", R"(,"questions":)" + std::string(kQuestions), 0, true,
         false},
        {"opened from the history", R"(,"text":"Lily flies a kite.")", 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the page is made, since the choice between small and full screen falls when
        // its media is added.
        TeacherGlobal::sharedInstance().setCourseSource(c.courseSource);
        auto page = becomeCurrent<VideoPage>(videoRecord(c.extra));
        ASSERT_TRUE(page);
        ASSERT_TRUE(page->moviePlayerView());
        ASSERT_TRUE(page->moviePlayerView()->player()) << "the video was found";
        EXPECT_FALSE(page->moviePlayerView()->isFullScreen());
        EXPECT_EQ(static_cast<bool>(page->maskView()), c.fullScreen)
            << "the page is covered while the video goes to full screen";
        // The two waits stand on either side of the tenth of a second: at 0.05 nothing has
        // happened yet, at 0.11 the change is due.
        driver_.runFor(0.05);
        EXPECT_FALSE(page->moviePlayerView()->isFullScreen());
        driver_.runFor(0.06);
        EXPECT_EQ(page->moviePlayerView()->isFullScreen(), c.fullScreen);
        // Holds for all cases: the cover is either never made or gone once the video fills the
        // screen.
        EXPECT_FALSE(page->maskView());

        if (c.refusesTurn) {
            // Asking is not a mere query: the refused request itself brings the video back from
            // full screen. That is why it is made once here and the next request gets a different
            // answer.
            EXPECT_EQ(page->canPageTransition(), std::optional<bool>(false));
            EXPECT_FALSE(page->moviePlayerView()->isFullScreen()) << "back to its small frame";
        }
        // The result is optional, and only an explicit false holds the turn; true and no answer
        // both let it go. For the page with questions only this is the first request, made while
        // the video still fills the screen.
        EXPECT_NE(page->canPageTransition(), std::optional<bool>(false)) << "the next turn goes";

        // Small on a tablet: below the text area, left edges aligned, and it can be dragged.
        const gfx::Rect movie = page->moviePlayerView()->frame();
        EXPECT_EQ(movie.size, (gfx::Size{350, 250}));
        // A page with questions only may have no text area to measure against, so the position is
        // checked only where there is one.
        if (page->textMarkView()) {
            // The text area's frame is in its superview's coordinates and the video's is in the
            // page's, so one is converted before they are compared.
            const gfx::Rect text = page->textMarkView()->superview()->convertRect_toView(
                page->textMarkView()->frame(), page.get());
            EXPECT_NEAR(movie.x(), text.x(), 1e-6);
            EXPECT_NEAR(movie.y(), text.maxY() + VideoPage::kMovieGap, 1e-6);
        }
        EXPECT_FALSE(page->moviePlayerView()->gestureRecognizers().empty());
        page->stopPlayers();
        EXPECT_FALSE(page->moviePlayerView());
        page->removeFromSuperview();
    }
}

TEST_F(WatchAndListenPagesTest, PhonesShowTheVideoOnlyInFullScreenBehindAPlayButton) {
    struct Case {
        const char* profile;
        std::string extra;
        bool onlyFullScreen;
    };
    // The device alone doesn't decide: on a phone a text or a test item gives the play button,
    // while a logic tree does not, and a tablet shows the small video beside its text.
    const Case cases[] = {
        {"tablet", R"(,"text":"Lily flies a kite.")", false},
        {"phone-4.7", R"(,"text":"Lily flies a kite.")", true},
        {"phone-4.7", R"(,"type_string":"group_test_item_video")", true},
        {"phone-5.5", R"(,"tree":"Lily flies a kite.")", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + c.extra);
        // The device has to be chosen before the page is made, as the page picks its video mode
        // from it.
        useLandscapeProfile(c.profile);
        auto page = becomeCurrent<VideoPage>(videoRecord(c.extra));
        ASSERT_TRUE(page);
        EXPECT_EQ(page->isOnlyShowFullScreen(), c.onlyFullScreen);
        EXPECT_EQ(static_cast<bool>(page->playButton()), c.onlyFullScreen);
        auto movie = page->moviePlayerView();
        ASSERT_TRUE(movie && movie->player());
        driver_.runFor(0.2);
        // Full screen is reached with and without a play button; the cases differ in what the page
        // looks like around it.
        ASSERT_TRUE(movie->isFullScreen());
        if (!c.onlyFullScreen) {
            // The video was just found in full screen, yet its frame in the page is still the
            // small one. With a play button, in contrast, the frame is the whole page, as checked
            // further down. A tablet has nothing more to check here.
            if (DeviceTools::isPhone()) {
                // Without a play button the video stays small and centred.
                EXPECT_EQ(movie->frame().size, VideoPage::movieSizeForDevice());
                EXPECT_NEAR(movie->center().x, page->bounds().midX(), 1e-6);
            }
            page->removeFromSuperview();
            continue;
        }
        EXPECT_EQ(movie->frame(), page->bounds());
        // Leaving full screen: paused, behind the page, shrunk into the button, then hidden.
        movie->setSmallScreen();
        EXPECT_EQ(movie->player()->playbackState(), media::MoviePlaybackState::Paused);
        // The first subview is the one furthest back, so the page's other views cover the
        // shrinking video. It must stay visible until the shrinking has ended, which is why hiding
        // is checked only after the wait.
        EXPECT_EQ(page->subviews().front(), movie);
        EXPECT_FALSE(movie->isHidden());
        driver_.runFor(VideoPage::kStretchSeconds + 0.05);
        EXPECT_TRUE(movie->isHidden());

        // The play button grows the video out of itself into full screen.
        ASSERT_TRUE(driver_.tap(page->playButton()->button()));
        // No time has passed since the tap, so these checks describe the start of the growth: the
        // video is already visible, in front and playing, but counts as full screen only when the
        // growth is over.
        EXPECT_FALSE(movie->isHidden());
        EXPECT_EQ(page->subviews().back(), movie);
        EXPECT_EQ(movie->player()->playbackState(), media::MoviePlaybackState::Playing);
        EXPECT_FALSE(movie->isFullScreen());
        driver_.runFor(VideoPage::kStretchSeconds + 0.05);
        EXPECT_TRUE(movie->isFullScreen());
        page->removeFromSuperview();
    }
}

TEST_F(WatchAndListenPagesTest, ABackwardSeekReturnsIntoThePlayButtonOnlyWhereThereIsOne) {
    struct Case {
        const char* what;
        std::string extra;
        bool backInTheButton;
    };
    // Both cases run on the same phone, so only the record decides whether there is a button to
    // return to.
    const Case cases[] = {
        {"with a play button", R"(,"text":"Lily flies a kite.")", true},
        // No button to go back into: the seek just rewinds, the video stays in view.
        {"without one", R"(,"tree":"Lily flies a kite.")", false},
    };
    useLandscapeProfile("phone-4.7");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = becomeCurrent<VideoPage>(videoRecord(c.extra));
        ASSERT_TRUE(page);
        auto movie = page->moviePlayerView();
        ASSERT_TRUE(movie && movie->player());
        // Well past the tenth of a second, so the video is in full screen and has had about a
        // second to play before it is sought backward.
        driver_.runFor(1.2);
        ASSERT_TRUE(movie->isFullScreen());
        movie->player()->beginSeekingBackward();
        // The seek is ended at once; it is the backward seek itself, not its length, that sends
        // the video back.
        movie->player()->endSeeking();
        driver_.runFor(VideoPage::kStretchSeconds + 0.05);
        // The two results are opposites: in the button the video is hidden and no longer in full
        // screen, without a button it is neither hidden nor made small.
        EXPECT_EQ(movie->isHidden(), c.backInTheButton);
        EXPECT_EQ(movie->isFullScreen(), !c.backInTheButton);
        page->removeFromSuperview();
    }
}

TEST_F(WatchAndListenPagesTest, AVideoTestItemAsksOnlyWhatItsListHolds) {
    struct Case {
        const char* what;
        std::string extra;
        std::optional<std::string> key;
    };
    // The same questions stand under every key, so a case can differ only in which key the page
    // picks.
    const std::string q = kQuestions;
    // A test item looks at "list" alone and ignores "questions", even when it has nothing else. A
    // plain page prefers "subjects" to "questions" and ignores "list". Without a usable key the
    // result is empty and there is no question button.
    const Case cases[] = {
        {"test item with a list and questions",
         R"(,"type_string":"group_test_item_video","list":)" + q + R"(,"questions":)" + q, "list"},
        {"test item with questions only",
         R"(,"type_string":"group_test_item_video","questions":)" + q, std::nullopt},
        {"plain page: subjects before questions", R"(,"subjects":)" + q + R"(,"questions":)" + q,
         "subjects"},
        {"plain page with a list only", R"(,"list":)" + q, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = becomeCurrent<VideoPage>(videoRecord(c.extra));
        ASSERT_TRUE(page);
        EXPECT_EQ(page->quesitionKey(), c.key);
        EXPECT_EQ(static_cast<bool>(page->questionButton()), c.key.has_value());
        page->stopPlayers();
        page->removeFromSuperview();
    }
}

// ---- Audio ----

TEST_F(WatchAndListenPagesTest, AudioPageAlternatesPassageAndQuestionsShrinkingItsPicture) {
    // The record has a sound, a picture, a passage with a footnote and a question list, so both
    // buttons exist and every change between the views can be tried on one page.
    auto page = becomeCurrent<AudioPage>(
        audioRecord(R"(,"text":"Amy and her dad go to the lake[^1].\n[^1]: A large water.",)"
                    R"("list":)" +
                    std::string(kQuestions)));
    ASSERT_TRUE(page);
    driver_.runFor(0.5);
    ASSERT_TRUE(page->audioPlayer());
    ASSERT_TRUE(page->questionButton() && page->textButton());
    auto picture = page->explanationImageView();
    ASSERT_TRUE(picture);
    // The expected places are taken from the page's own layout, so the test checks how the views
    // are arranged and not a second copy of the numbers.
    const AudioPage::Layout& l = page->layout();
    // At first the picture fills the area and the passage is hidden.
    const gfx::Rect area = page->textImageView()->frame();
    EXPECT_EQ(area,
              (gfx::Rect{l.leftSideMinX, l.smallImageMinY, l.imageTextWidth, l.rightSideHeight}));
    EXPECT_NEAR(picture->frame().height(), l.rightSideHeight, 1e-6) << "fitted by height";
    // The size of the picture at its largest is remembered before it shrinks. It later gives the
    // proportions of the small picture and the size to which a tap enlarges it.
    EXPECT_EQ(page->realImageSize(), picture->frame().size);
    EXPECT_DOUBLE_EQ(page->textImageManager()->textView()->alpha(), 0);
    // The list is not made in advance; it comes into being when the questions are first asked for.
    EXPECT_FALSE(page->questionScrollView());

    // Questions: the list fades in beside the small picture; the question button is spent.
    ASSERT_TRUE(driver_.tap(page->questionButton()->button()));
    driver_.runFor(AudioPage::kFadeSeconds + 0.05);
    auto list = page->questionScrollView();
    ASSERT_TRUE(list);
    EXPECT_DOUBLE_EQ(list->alpha(), 1);
    EXPECT_EQ(list->frame().origin, (gfx::Point{l.rightSideMinX, l.smallImageMinY}));
    EXPECT_EQ(list->frame().width(), 564);
    // Taken from the large picture, so the small one must keep the same proportions: about 0.677,
    // hence 312 wide and 211.4 high.
    const double aspect = page->realImageSize().height / page->realImageSize().width;
    EXPECT_NEAR(picture->frame().x(), 0, 1e-6);
    EXPECT_NEAR(picture->frame().y(), 20, 1e-6);
    EXPECT_NEAR(picture->frame().width(), 312, 1e-6);
    EXPECT_NEAR(picture->frame().height(), 312 * aspect, 1e-6);
    // The picture's frame counts from the left edge of its area, so that edge is added before
    // comparing with the list, which is placed in the page.
    EXPECT_LE(l.leftSideMinX + picture->frame().maxX(), list->frame().x()) << "side by side";
    // One of the two buttons is active at a time: the one that leads to the view not shown.
    EXPECT_FALSE(page->questionButton()->isUserInteractionEnabled());
    EXPECT_TRUE(page->textButton()->isUserInteractionEnabled());
    EXPECT_EQ(page->textImageManager()->bigImageSize(), page->realImageSize());
    std::size_t items = 0;
    // The list may hold other views besides the questions, so only those of the question
    // template's type are counted.
    for (const auto& v : list->subviews())
        items += std::dynamic_pointer_cast<TeacherSimpleSelectTextAnswerTemplate>(v) ? 1 : 0;
    EXPECT_EQ(items, 2u);

    // Passage: the list goes at once, the text fades in, the buttons swap again.
    ASSERT_TRUE(driver_.tap(page->textButton()->button()));
    // Checked before any time has passed, because the list vanishes without a fade while the
    // passage still needs kFadeSeconds to appear.
    EXPECT_DOUBLE_EQ(list->alpha(), 0);
    auto text = page->textImageManager()->textView();
    // The view's text is searched for a part of the passage rather than compared whole, since the
    // footnote mark in it and the footnote line are treated specially.
    EXPECT_NE(text->text().find("Amy and her dad go to the lake"), std::string::npos);
    EXPECT_EQ(text->text().find("A large water"), std::string::npos) << "no footnote lines";
    driver_.runFor(AudioPage::kFadeSeconds + 0.05);
    EXPECT_DOUBLE_EQ(text->alpha(), 1);
    EXPECT_TRUE(page->questionButton()->isUserInteractionEnabled());
    EXPECT_FALSE(page->textButton()->isUserInteractionEnabled());
    EXPECT_TRUE(page->textButton()->superview()) << "the passage button stays for the next turn";

    // And back to the questions, as often as the teacher likes.
    ASSERT_TRUE(driver_.tap(page->questionButton()->button()));
    driver_.runFor(AudioPage::kFadeSeconds + 0.05);
    // `list` is the pointer from the first visit, so this also shows that the same list view is
    // used again and not replaced by a new one.
    EXPECT_DOUBLE_EQ(list->alpha(), 1);
    EXPECT_DOUBLE_EQ(text->alpha(), 0);

    // The small picture enlarges on a tap.
    ASSERT_TRUE(driver_.tap(picture));
    driver_.runFor(UITextViewWithImageManager::kBigImageDuration + 0.05);
    EXPECT_TRUE(page->textImageManager()->bigImageDisplayView());
}

TEST_F(WatchAndListenPagesTest, AnAudioPageWithoutASoundOpensOnItsQuestionsElseItsPassage) {
    struct Case {
        const char* what;
        std::string record;
        bool questions;  // opens on its questions; else on its passage
    };
    // An empty sound id counts as no sound. With both questions and a passage the questions win;
    // the passage opens only when there is no question list.
    const Case cases[] = {
        {"questions and a passage",
         R"({"type":9,"type_string":"group_test_item_audio","audio":"","video":null,)"
         R"("text":"Apples are red or green.","list":)" +
             std::string(kQuestions) + "}",
         true},
        {"a passage only",
         R"({"type":9,"type_string":"group_test_item_audio","audio":"",)"
         R"("text":"Apples are red or green."})",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = becomeCurrent<AudioPage>(parse(c.record));
        ASSERT_TRUE(page);
        driver_.runFor(AudioPage::kFadeSeconds + 0.05);
        EXPECT_FALSE(page->audioPlayer()) << "no sound to play";
        driver_.layout();
        // The buttons must agree with what opened by itself: the question button is already spent,
        // as if it had been tapped.
        if (c.questions) {
            ASSERT_TRUE(page->questionScrollView());
            EXPECT_DOUBLE_EQ(page->questionScrollView()->alpha(), 1);
            EXPECT_TRUE(driver_.hasText("What colour is the kite?"));
            EXPECT_FALSE(page->questionButton()->isUserInteractionEnabled());
            EXPECT_TRUE(page->textButton()->isUserInteractionEnabled());
        } else {
            // Opening on the passage must not make a question list, not even a transparent one.
            EXPECT_FALSE(page->questionScrollView());
            ASSERT_TRUE(page->textImageManager() && page->textImageManager()->textView());
            EXPECT_DOUBLE_EQ(page->textImageManager()->textView()->alpha(), 1);
            EXPECT_TRUE(driver_.hasText("Apples are red or green."));
        }
        // A page that becomes current again keeps what it shows.
        page->addMedia();
        driver_.runFor(AudioPage::kFadeSeconds + 0.05);
        // The wait before this gives a second opening time to fade the questions out, were
        // addMedia to start one.
        if (c.questions) EXPECT_DOUBLE_EQ(page->questionScrollView()->alpha(), 1);
        page->removeFromSuperview();
    }
}

TEST_F(WatchAndListenPagesTest, ThePicturesPlaceAfterOpeningThePassageByDevice) {
    struct Case {
        const char* profile;
        double scroll;
        double x;
        double top;  // with the text scrolled by `scroll`
    };
    // On phone-4.7 the top of 20 is scaled twice without a scroll, giving about 27.5. After a
    // scroll of 6 the manager has set it to 14, which is scaled once, giving about 16.4. On
    // phone-5.5 the top is 10 whatever the scroll, and only x is scaled, to 6.47.
    const Case cases[] = {
        {"tablet", 0, 0, 20},
        {"phone-4.7", 0, 5 * 1.173, 20 * 1.173 * 1.173},
        // The manager follows the scroll: its picture top is 20 less the offset.
        {"phone-4.7", 6, 5 * 1.173, (20 - 6) * 1.173},
        {"phone-5.5", 0, 5 * 1.294, 10},
        {"phone-5.5", 6, 5 * 1.294, 10},
    };
    std::string longText;
    // Thirty sentences, about 1260 characters, give the text enough height to be scrolled.
    for (int i = 0; i < 30; ++i) longText += "Amy and her dad go to the lake on Sunday. ";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + " scrolled " + std::to_string(c.scroll));
        useLandscapeProfile(c.profile);
        auto page = becomeCurrent<AudioPage>(audioRecord(R"(,"text":")" + longText + "\""));
        ASSERT_TRUE(page);
        ASSERT_TRUE(page->explanationImageView());
        // The scroll must come before the passage opens, so that the picture's top already follows
        // the offset when its place is worked out. In the unscrolled cases the offset is not
        // touched at all, so the manager has not moved the picture.
        if (c.scroll > 0) {
            auto text = page->textImageManager()->textView();
            text->setContentOffset({0, c.scroll});
        }
        // Called directly instead of through the button, as only the resulting place matters. The
        // record has a sound, so the passage has not opened by itself.
        page->showFullTextView();
        driver_.runFor(AudioPage::kFadeSeconds + 0.05);
        const gfx::Rect picture = page->explanationImageView()->frame();
        EXPECT_NEAR(picture.x(), c.x, 1e-6);
        EXPECT_NEAR(picture.y(), c.top, 1e-6);
        EXPECT_NEAR(picture.width(), page->layout().smallImageSize.width, 1e-6);
        page->removeFromSuperview();
    }
}

TEST_F(WatchAndListenPagesTest, AnAudioPageWithOnlyAPictureShowsItUnderThePlayer) {
    // Nothing is added to the record, so it has neither a passage nor questions; with nothing to
    // switch between, the page makes no text area and no buttons.
    auto page = becomeCurrent<AudioPage>(audioRecord(""));
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->textImageView());
    EXPECT_FALSE(page->questionButton());
    EXPECT_FALSE(page->textButton());
    ASSERT_TRUE(page->audioPlayer());
    std::shared_ptr<ui::ImageView> picture;
    // The page gives no accessor for this picture here, so it is found among the page's direct
    // subviews as an image view that really holds an image. If several did, the last would be
    // taken.
    for (const auto& v : page->subviews())
        if (auto p = std::dynamic_pointer_cast<ui::ImageView>(v); p && p->image()) picture = p;
    ASSERT_TRUE(picture);
    // Compared with the player's frame before stopPlayers, because afterwards there is no player
    // left to measure from.
    EXPECT_NEAR(picture->frame().y(), page->audioPlayer()->frame().maxY() + 40, 1e-6);
    EXPECT_NEAR(picture->center().x, page->audioPlayer()->center().x, 1e-6);
    // Stopping the players drops only the player.
    page->stopPlayers();
    EXPECT_FALSE(page->audioPlayer());
    EXPECT_TRUE(picture->superview());
}

}  // namespace watch_and_listen_test
