// The word slide show: which slides a course gives, the timing of a slide on the virtual clock
// (voice, cross-fade, end), pausing and going on, jumping, ending, and what a slide looks like.

#include "../EditionTestSupport.h"
#include "src/pages/WordSlider.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../media/MediaTestWorld.h"
#include "base/Json.h"
#include "base/Random.h"
#include "gfx/AttributedString.h"
#include "gfx/Layer.h"
#include "media/AudioPlayer.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/media/PLEAudioManager.h"
#include "src/storage/StorageEnvironment.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "testing/AlertDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Window.h"

using base::Value;

namespace word_slider_test {

// Pictures and voices under resource ids (32 hex digits, as downloaded).
constexpr const char* kDogPicture = "d0d0d0d0d0d0d0d0d0d0d0d0d0d0d0d0";
constexpr const char* kCityPicture = "c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1";
// Tests that need it store a recording of one second under this id.
constexpr const char* kVoice1s = "a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1";
// Nothing is ever stored under this id, so it stands for a voice that was not downloaded.
constexpr const char* kMissingVoice = "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee";

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A typing error in
// a test's JSON is reported with its text, and the test goes on with whatever value the parser
// gave.
Value parse(const std::string& json) {
    auto result = base::Json::parse(json);
    EXPECT_TRUE(result.ok()) << json;
    return result.value;
}

// A course of word pages, one word entry each, with the given entry bodies.
Value wordCourse(const std::vector<std::string>& entries) {
    // The document is glued together as text, so each entry must itself be valid JSON. Two entries
    // give two pages with the checksums p0 and p1, each with a list of one.
    std::string json = R"({"id":"c1","exercises":[)";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i) json += ",";
        json += R"({"type":0,"subtype":100,"checksum":"p)" + std::to_string(i) + R"(","list":[)" +
                entries[i] + "]}";
    }
    return parse(json + "]}");
}

// Gives each test a fresh window, a parent view for the show and a store for removed pages. Time
// moves only when a test calls run(), which is what lets the tests look a few milliseconds before
// and after an event.
class WordSliderTest : public mediatest::MediaTestWorld {
  protected:
    void SetUp() override {
        MediaTestWorld::SetUp();
        // The teacher edition keeps its own server choice.
        editiontest::useTeacherEdition();
        CommonInfoPersistenceManager::setServerId(0);
        // The removed pages are kept in this store, so it must be open before a test adds one or a
        // slider reads them.
        TeacherStorageWrapper::sharedInstance()->initStorage();
        makeScreen();
    }
    // The slider goes first because it works on a view inside the window, and both go before the
    // world they were made in.
    void TearDown() override {
        slider_.reset();
        window_.reset();
        MediaTestWorld::TearDown();
    }
    // Can be called again after another device is chosen; the new window and parent then replace
    // the old ones.
    void makeScreen() {
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        parent_ = ui::View::create(window_->bounds());
        window_->addSubview(parent_);
    }
    // Puts a picture from the app's bundle where a download would have put it, so the slider finds
    // it by its id. It returns nothing because the ASSERT macros need a void function.
    void storePicture(const std::string& id, const std::string& bundleName) {
        auto path = PathTools::getResourcePath(id);
        ASSERT_TRUE(path);
        // The folder is the path up to its last slash; it may not exist yet, and the write below
        // needs it.
        base::FileManager::createDirectory(path->substr(0, path->rfind('/')));
        auto bytes =
            base::FileManager::readFile(base::Bundle::main().path() + "/images/" + bundleName);
        ASSERT_TRUE(bytes);
        ASSERT_TRUE(base::FileManager::writeFileAtomically(*path, *bytes));
    }
    // The three calls belong in this order: collect the slides, build the views, then start. A new
    // show is not playing, so the first playPause() sets it going. The fixture keeps the slider
    // too, so a test may ignore the result.
    std::shared_ptr<WordSlider> start(const Value& course) {
        slider_ = std::make_shared<WordSlider>(parent_);
        EXPECT_TRUE(slider_->initSliderInfo(course));
        slider_->initView();
        slider_->playPause(false);
        return slider_;
    }
    // An empty answer means that there is no label, which is the case once a slide's zoom has
    // ended, or that the label is blank.
    std::string shownWord() const {
        auto label = slider_->textLabel();
        return label ? label->attributedText().string() : "";
    }
    // Null until a voice has been started, so the tests use it to tell whether a slide has spoken.
    std::shared_ptr<media::AudioPlayer> voicePlayer() const {
        return PLEAudioManager::sharedInstance()->player();
    }
    bool musicPlaying() const {
        return PLEAudioManager::sharedInstance()->isPlayingBackgroundMusic();
    }

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::View> parent_;
    std::shared_ptr<WordSlider> slider_;
    ui::testing::AlertDriver alerts_;
    ui::testing::UIDriver driver_;
};

// Reduces the slides to their words, in order, so that a whole course can be compared in one line.
std::vector<std::string> words(const WordSlider& slider) {
    std::vector<std::string> out;
    for (const auto& slide : slider.sliderInfoArray()) out.push_back(slide.word);
    return out;
}

// Each case is a list of exercises put into a course of its own. Only the collecting step runs; no
// view is built and no time passes.
TEST_F(WordSliderTest, CollectsOneSlidePerWordOfTheCourseInOrder) {
    struct Case {
        const char* name;
        std::string exercises;
        // The ids show how a page is named: the page of type 0 and subtype 100 goes by its entry's
        // word and picture, "cat-IMG", though its checksum is "a", while the page of type 3 goes
        // by its checksum "c".
        std::vector<std::string> removedPageIds;
        std::vector<std::string> words;
    };
    // In the first case "cat" beats "kitten", and an english of null counts as missing, so "bird"
    // is taken. In the third, page a has no list, so its groups are read in the order of
    // contrastInfoKey, g2 before g1, giving plum and then pear. Page b has a list, so its group
    // with "kiwi" is not read.
    const Case cases[] = {
        {"english wins, answer stands in, entries with neither are skipped",
         R"([{"type":1,"checksum":"a","list":[{"english":"cat","answer":"kitten"},
             {"answer":"dog"},{"word":"mouse","image":"x"},{"english":null,"answer":"bird"}]}])",
         {},
         {"cat", "dog", "bird"}},
        {"a word given twice, or once with markup, is one slide",
         R"([{"type":0,"checksum":"a","list":[{"english":"<b>apple</b>"},{"english":"pear"}]},
             {"type":5,"checksum":"b","list":[{"answer":"apple"},{"english":"<i>pear</i>"},
             {"english":"<p></p>"}]}])",
         {},
         {"apple", "pear"}},
        {"a page without a list gives its compare groups in their order",
         R"([{"type":0,"subtype":100,"checksum":"a","word":"apple",
              "contrastInfo":{"g1":{"list":[{"answer":"pear"}]},"g2":{"list":[{"answer":"plum"}]}},
              "contrastInfoKey":["g2","g1"]},
             {"type":0,"checksum":"b","list":[{"english":"fig"}],
              "contrastInfo":{"g":{"list":[{"answer":"kiwi"}]}}}])",
         {},
         {"plum", "pear", "fig"}},
        {"removed pages give no slides, whatever their type",
         R"([{"type":0,"subtype":100,"checksum":"a","list":[{"word":"cat","image":"IMG","english":"cat"}]},
             {"type":9,"checksum":"b","list":[{"english":"dog"}]},
             {"type":3,"checksum":"c","list":[{"english":"cow"}]}])",
         {"cat-IMG", "c"},
         {"dog"}},
        {"damaged records and lists are passed over",
         R"([1,"x",{"type":0,"list":"apple"},{"type":0,"list":[3,{"english":"ant"}]}])",
         {},
         {"ant"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The distance from the start of the array is the number of the case. Separate course ids
        // keep the pages removed in one case, here course-3, from touching the others.
        const std::string course = "course-" + std::to_string(&c - cases);
        // A removal is stored for a user, a course, a page and a class together, so the class must
        // be the current one for the slider to find it.
        for (const auto& pageId : c.removedPageIds)
            ASSERT_TRUE(
                TeacherStorageWrapper::sharedInstance()
                    ->addRemovedPageWithUsername_categoryId_pageId_classId(
                        "alice", course, pageId, TeacherGlobal::sharedInstance().currentClassId()));
        WordSlider slider(parent_);
        const Value document =
            parse(R"({"id":")" + course + R"(","exercises":)" + c.exercises + "}");
        EXPECT_TRUE(slider.initSliderInfo(document));
        EXPECT_EQ(words(slider), c.words);
    }
}

// A null picture or voice in the entry becomes an empty id, so later steps have only one form of
// "none" to deal with.
TEST_F(WordSliderTest, ASlideKeepsThePictureVoiceAndPhoneticOfItsEntry) {
    WordSlider slider(parent_);
    ASSERT_TRUE(slider.initSliderInfo(
        wordCourse({R"({"english":"apple","image":"IMG1","sentenceVoice":"WAV1","phonetic":"ˈæp"})",
                    R"({"english":"pear","image":null,"sentenceVoice":null})"})));
    // Stops the test if a slide is missing, since both are indexed below.
    ASSERT_EQ(slider.getTotalCount(), 2);
    const WordSliderInfo& apple = slider.sliderInfoArray()[0];
    EXPECT_EQ(apple.imageId, "IMG1");
    EXPECT_EQ(apple.wordVoiceId, "WAV1");
    EXPECT_EQ(apple.phonetic, "ˈæp");
    const WordSliderInfo& pear = slider.sliderInfoArray()[1];
    EXPECT_EQ(pear.imageId, "");
    EXPECT_EQ(pear.wordVoiceId, "");
}

TEST_F(WordSliderTest, ACourseWithoutWordsGivesNoSlides) {
    // Four ways to have no words: pages without a usable entry, a course without exercises, a
    // document that is a list, and no document at all. All must answer false rather than fail.
    for (
        const Value& document :
        {parse(
             R"({"id":"c","exercises":[{"type":1,"list":[{"word":"cat","image":"x"}]},{"type":5}]})"),
         parse(R"({"id":"c"})"), parse("[1,2]"), Value()}) {
        WordSlider slider(parent_);
        EXPECT_FALSE(slider.initSliderInfo(document)) << document.debugDescription();
        EXPECT_EQ(slider.getTotalCount(), 0);
    }
}

TEST_F(WordSliderTest, TheNoSlidesAlertTellsTheEngineWhenItCloses) {
    int closed = 0;
    // Called on the class, because there is no running show when a course has no slides. The
    // callback may run only once the button has closed the alert, hence the check for 0 before the
    // press.
    WordSlider::showNoSlidesAlert([&] { ++closed; });
    ASSERT_TRUE(alerts_.waitForAlert());
    auto shown = alerts_.frontAlert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, "提示");
    EXPECT_EQ(shown->message, "本课无幻灯片内容");
    EXPECT_EQ(shown->buttons, std::vector<std::string>{"确认"});
    EXPECT_EQ(closed, 0);
    ASSERT_TRUE(alerts_.pressButton("确认"));
    EXPECT_EQ(closed, 1);
}

// With a length of 5 the timeline is: voice due at 0.1, zoom and word end at 5, a wait until 6, a
// fade until 8, and then the second picture is the current one. A voice of 1 s makes the length 1
// + 2 = 3 and moves the later steps forward by two seconds.
TEST_F(WordSliderTest, ASlideLastsFiveSecondsOrItsVoicePlusTwoThenCrossFades) {
    storeResource(kVoice1s, 1);
    struct Case {
        const char* name;
        std::string firstEntry;
        double length;
        // Whether a voice player should exist after the delay. An id without a stored recording
        // counts as no voice, so that slide keeps its 5 seconds.
        bool voice;
    };
    const Case cases[] = {
        {"no voice", R"({"english":"cat"})", 5, false},
        {"empty voice id", R"({"english":"cat","sentenceVoice":""})", 5, false},
        {"voice of 1 s", std::string(R"({"english":"cat","sentenceVoice":")") + kVoice1s + "\"}", 3,
         true},
        {"voice not on the device",
         std::string(R"({"english":"cat","sentenceVoice":")") + kMissingVoice + "\"}", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The audio manager is shared, and a player left by the voiced case would make the next
        // one seem to speak.
        PLEAudioManager::sharedInstance()->clear();
        auto slider = start(wordCourse({c.firstEntry, R"({"english":"dog"})"}));
        auto first = slider->currentView();
        auto second = slider->nextView();
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->superview(), parent_);
        EXPECT_EQ(second->alpha(), 0) << "the coming picture waits unseen";
        // The index names the slide that comes next, not the one on screen: 1 while "cat", slide
        // 0, is shown.
        EXPECT_EQ(slider->currentIndex(), 1);
        EXPECT_EQ(shownWord(), "cat");

        run(0.099);
        EXPECT_FALSE(voicePlayer()) << "the voice waits 0.1 s";
        // Now 0.101 s have passed, just beyond the delay.
        run(0.002);
        EXPECT_EQ(voicePlayer() != nullptr, c.voice);
        // Brings the clock to 0.009 s before the end of the zoom; the next step carries it to
        // 0.011 s after.
        run(c.length - 0.11);
        EXPECT_EQ(shownWord(), "cat") << "still zooming";
        run(0.02);
        EXPECT_EQ(shownWord(), "") << "the word goes when the zoom ends";
        EXPECT_EQ(slider->currentView(), first);
        EXPECT_EQ(second->alpha(), 1) << "the cross-fade has started (model value)";
        // 2.911 s after the zoom, still short of the 3 s that the wait and the fade take together;
        // the next 0.2 s pass that mark.
        run(2.9);
        EXPECT_EQ(slider->currentView(), first) << "1 s wait and 2 s fade are not over";
        run(0.2);
        EXPECT_EQ(slider->currentView(), second);
        EXPECT_FALSE(first->superview()) << "the old picture is gone";
        EXPECT_EQ(slider->currentIndex(), 2);
        EXPECT_EQ(shownWord(), "dog");
        // Ends the show before the next case starts one on the same parent view.
        slider->clear();
    }
}

// Runs a course of one word to its end and starts it again, which also covers the step from the
// last slide back to the first.
TEST_F(WordSliderTest, AfterTheLastSlideTheEndMessageOffersToStartAgain) {
    auto slider = start(wordCourse({R"({"english":"cat"})"}));
    EXPECT_TRUE(musicPlaying());
    ASSERT_TRUE(PLEAudioManager::sharedInstance()->backgroundAudioPlayer());
    EXPECT_EQ(
        std::filesystem::path(PLEAudioManager::sharedInstance()->backgroundAudioPlayer()->path())
            .filename(),
        WordSlider::kBackgroundMusic);
    auto only = slider->currentView();
    EXPECT_FALSE(slider->nextView()) << "a single slide has nothing to fade to";
    // The two runs look at 4.99 s and 5.01 s, either side of the end of the slide.
    run(4.99);
    EXPECT_FALSE(alerts_.frontAlert());
    run(0.02);
    ASSERT_TRUE(alerts_.waitForAlert());
    auto shown = alerts_.frontAlert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, "");
    EXPECT_EQ(shown->message, "已经到了最后一页。");
    EXPECT_EQ(shown->buttons, (std::vector<std::string>{"继续", "回到课程"}));
    // Back at the start, so that 继续 begins with the first slide.
    EXPECT_EQ(slider->currentIndex(), 0);
    EXPECT_FALSE(slider->isPlay());
    EXPECT_FALSE(musicPlaying());
    EXPECT_EQ(slider->currentView(), only) << "the last picture stays under the alert";

    ASSERT_TRUE(alerts_.pressButton("继续"));
    EXPECT_TRUE(slider->isPlay());
    EXPECT_TRUE(musicPlaying());
    EXPECT_EQ(shownWord(), "cat") << "the last picture leads into the first";
    // At the first start there was nothing to fade to. Now the old picture is still on screen, and
    // the first slide waits behind it as the next one.
    ASSERT_TRUE(slider->nextView());
    // The 5 s of the slide, then 1 s of waiting and 2 s of fading, and a little over.
    run(5 + 3 + 0.01);
    EXPECT_NE(slider->currentView(), only);
    // The only slide has been shown again, so the index is one past it.
    EXPECT_EQ(slider->currentIndex(), 1);
    EXPECT_EQ(shownWord(), "cat");
}

// A pause in the middle of a fade must not leave two half-visible pictures. The change is finished
// at once, and going on starts from the new picture.
TEST_F(WordSliderTest, PausingMidFadeShowsTheNextPictureAndContinueGoesOnFromIt) {
    auto slider = start(wordCourse({R"({"english":"cat"})", R"({"english":"dog"})"}));
    auto first = slider->currentView();
    auto second = slider->nextView();
    run(5 + 1 + 1);  // half way through the fade
    // Makes sure that the change has not happened by itself, or the checks after the tap would
    // prove nothing.
    ASSERT_EQ(slider->currentView(), first);

    // A tap on the show, as the teacher does.
    ASSERT_TRUE(driver_.tapAt(gfx::Point(500, 300)));
    EXPECT_FALSE(slider->isPlay());
    EXPECT_TRUE(slider->stopAnimation());
    EXPECT_FALSE(musicPlaying());
    // Taking the animation away runs its completion, and that is what makes the next picture the
    // current one and removes the old one.
    EXPECT_EQ(slider->currentView(), second) << "removing the fade completes it";
    EXPECT_EQ(second->alpha(), 1);
    EXPECT_FALSE(second->layer()->hasAnimations());
    EXPECT_FALSE(first->superview());
    EXPECT_EQ(slider->currentIndex(), 2);
    ASSERT_TRUE(alerts_.waitForAlert());
    auto shown = alerts_.frontAlert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->message, "") << "a pause has no message";
    EXPECT_EQ(shown->buttons, (std::vector<std::string>{"继续", "回到课程"}));
    // Longer than the 8 s that a slide and its fade take, so a timer left running would show.
    run(10);
    EXPECT_EQ(slider->currentView(), second) << "nothing moves while paused";

    ASSERT_TRUE(alerts_.pressButton("继续"));
    EXPECT_TRUE(slider->isPlay());
    EXPECT_TRUE(musicPlaying());
    EXPECT_EQ(shownWord(), "dog");
    // "dog" gets its full 5 s after the pause: no alert at 4.9 s, and the end message by 5.1 s.
    run(4.9);
    EXPECT_FALSE(alerts_.frontAlert());
    run(0.2);
    ASSERT_TRUE(alerts_.waitForAlert());
    EXPECT_EQ(alerts_.frontAlert()->message, "已经到了最后一页。");
}

// The voice starts by a delay of 0.1 s, so a pause within that time has to cancel the pending
// start and not just stop a player.
TEST_F(WordSliderTest, PausingBeforeTheVoiceStartsKeepsItSilent) {
    storeResource(kVoice1s, 1);
    auto slider =
        start(wordCourse({std::string(R"({"english":"cat","sentenceVoice":")") + kVoice1s + "\"}",
                          R"({"english":"dog"})"}));
    // Half of the delay, so the start of the voice is still pending.
    run(0.05);
    slider->playPauseWithIsShowOptions(false);
    EXPECT_FALSE(alerts_.frontAlert()) << "a pause without a sender shows no options";
    // Long past the moment at which the voice would have started.
    run(1);
    EXPECT_FALSE(voicePlayer());
    const bool zoomedIn = slider->isZoomIn();
    // The same call that starts a show also resumes a paused one.
    slider->playPause(false);
    EXPECT_NE(slider->isZoomIn(), zoomedIn) << "the paused picture zooms back the other way";
    EXPECT_TRUE(slider->currentView()->layer()->hasAnimations());
    run(0.11);
    ASSERT_TRUE(voicePlayer()) << "going on starts the slide again, voice included";
    EXPECT_TRUE(voicePlayer()->isPlaying());
    // Counted from going on, the clock is now at 2.99 s of the 3 s that a voice of 1 s gives; the
    // next step takes it to 3.01 s.
    run(3 - 0.11 - 0.01);
    EXPECT_EQ(shownWord(), "cat") << "the slide lasts its whole length again";
    run(0.02);
    EXPECT_EQ(shownWord(), "");
}

// The first picture plays on after the jump. When the show began "dog" was waiting as the next
// picture, so the jump has to put "pig" in its place.
TEST_F(WordSliderTest, JumpingShowsTheChosenSlideAtTheNextFade) {
    auto slider = start(wordCourse({R"({"english":"cat"})", R"({"english":"dog"})",
                                    R"({"english":"cow"})", R"({"english":"pig"})"}));
    run(1);
    slider->setCurrentIndex(3);
    EXPECT_EQ(slider->currentIndex(), 3);
    // With four slides the valid positions are 0 to 3, so 4 is the first one too high and -1 the
    // first one too low.
    slider->setCurrentIndex(4);
    slider->setCurrentIndex(-1);
    EXPECT_EQ(slider->currentIndex(), 3) << "positions outside the slides are ignored";
    // One second has already passed, so this brings the clock to 8.01 s, just after the first
    // fade.
    run(4 + 3 + 0.01);
    EXPECT_EQ(slider->shownSlideIndex(), 3);
    EXPECT_EQ(shownWord(), "pig");
    // One past the slide on screen, which here equals the number of slides.
    EXPECT_EQ(slider->currentIndex(), 4);
    EXPECT_FALSE(slider->nextView()) << "pig is the last slide";
}

// Ending must undo all that the show added to the parent view, which lives on after it: the views,
// the tap recogniser, the music and the pending timers.
TEST_F(WordSliderTest, BackToTheCourseEndsTheShowAndRemovesEverything) {
    auto slider = start(wordCourse({R"({"english":"cat"})", R"({"english":"dog"})"}));
    int returned = 0;
    slider->setDidReturnToCourse([&] { ++returned; });
    ASSERT_TRUE(slider->bkView());
    EXPECT_EQ(parent_->gestureRecognizers().size(), 1u);
    run(2);
    // True asks for the options alert along with the pause; false pauses without it.
    slider->playPause(true);
    ASSERT_TRUE(alerts_.waitForAlert());
    ASSERT_TRUE(alerts_.pressButton("回到课程"));
    EXPECT_EQ(returned, 1);
    EXPECT_TRUE(parent_->subviews().empty());
    EXPECT_TRUE(parent_->gestureRecognizers().empty());
    EXPECT_EQ(slider->getTotalCount(), 0);
    EXPECT_EQ(slider->currentIndex(), 0);
    EXPECT_FALSE(musicPlaying());
    // The two slides would have been over after 5 + 3 + 5 = 13 s, so a timer that survived would
    // have brought up the end message by now.
    run(20);
    EXPECT_FALSE(alerts_.frontAlert()) << "an ended show never comes back";
    EXPECT_TRUE(parent_->subviews().empty());
}

// The direction, the kind of zoom and the place of the word are chosen at random. The test reads
// the choices from the slider, works out the expected geometry from them and notes which kinds it
// has seen.
TEST_F(WordSliderTest, PicturesZoomAndDriftAndTheWordSitsNearTheTopOrTheBottom) {
    struct Case {
        const char* device;
        // On the phone the margins and the font are half as large as on the tablet.
        double scale;
    };
    for (const Case& c : {Case{"tablet", 1}, Case{"phone-4.7", 0.5}}) {
        SCOPED_TRACE(c.device);
        // The device is chosen before the screen is made, because the window and the parent view
        // take their size from it.
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        makeScreen();
        storePicture(kDogPicture, "a cute doggy.jpg");
        const gfx::Rect area = parent_->bounds();
        bool sawIn = false, sawOut = false, sawTop = false, sawBottom = false;
        for (std::uint64_t seed = 1; seed <= 12; ++seed) {
            // A fixed seed makes each round repeatable, so a failure comes back with the same
            // choices.
            base::Random::resetForTesting(seed);
            auto slider = start(
                wordCourse({std::string(R"({"english":"cat","image":")") + kDogPicture + "\"}"}));
            ASSERT_TRUE(slider->bkView());
            EXPECT_EQ(slider->bkView()->frame(), area);
            EXPECT_EQ(slider->bkView()->backgroundColor(), gfx::Color::black());
            auto picture = slider->currentView();
            ASSERT_TRUE(picture && picture->image());
            // The picture fills the page; its model values are where the zoom ends.
            const gfx::Rect original = slider->orginalBounds();
            // Within the rounding of the picture's crop to whole pixels.
            EXPECT_NEAR(original.width(), area.width(), area.width() / 100);
            EXPECT_NEAR(original.height(), area.height(), area.height() / 100);
            // The drift is a tenth of the picture's own size, sideways and up or down.
            const double dx = 0.1 * original.width(), dy = 0.1 * original.height();
            // Indexed by zoomDirectionType(), so the order matters. With y growing downwards the
            // entries are left and down, left and up, right and down, right and up, and no drift.
            const gfx::Point drift[] = {{-dx, dy}, {-dx, -dy}, {dx, dy}, {dx, -dy}, {0, 0}};
            const int direction = slider->zoomDirectionType();
            // Both limits are asserted because the number is used as an index into drift just
            // below.
            ASSERT_GE(direction, 0);
            ASSERT_LE(direction, 4);
            if (slider->isZoomIn()) {
                sawIn = true;
                // A picture of 1000 by 700 that zooms in ends at 1400 by 980, with its centre
                // moved by up to 100 and 70.
                EXPECT_DOUBLE_EQ(picture->bounds().width(), original.width() * 1.4);
                EXPECT_DOUBLE_EQ(picture->bounds().height(), original.height() * 1.4);
                EXPECT_EQ(picture->center(), gfx::Point(area.center().x + drift[direction].x,
                                                        area.center().y + drift[direction].y));
            } else {
                sawOut = true;
                // Zooming out ends at the original size in the middle, whatever the direction, so
                // the drift is not part of the end values.
                EXPECT_EQ(picture->bounds().size, original.size);
                EXPECT_EQ(picture->center(), area.center());
            }
            auto label = slider->textLabel();
            ASSERT_TRUE(label);
            // Leaves 50 points on each side on the tablet and 25 on the phone.
            EXPECT_DOUBLE_EQ(label->frame().width(), area.width() - 100 * c.scale);
            EXPECT_EQ(label->center().x, area.center().x);
            const double half = label->frame().height() / 2;
            if (label->center().y > area.center().y) {
                sawBottom = true;
                // The gap between the label and the edge is 50 points times the scale. In an area
                // 700 high, a label of 80 has its centre at 700 - 40 - 50 = 610, or at 40 + 50 =
                // 90 when it sits at the top.
                EXPECT_DOUBLE_EQ(label->center().y, area.height() - half - 50 * c.scale);
            } else {
                sawTop = true;
                EXPECT_DOUBLE_EQ(label->center().y, half + 50 * c.scale);
            }
            // Held in a local because look below refers to a run inside it.
            const gfx::AttributedString text = label->attributedText();
            ASSERT_FALSE(text.runs().empty());
            const gfx::TextAttributes& look = text.runs().front().attributes;
            // All three are optional and are dereferenced in the next lines.
            ASSERT_TRUE(look.font && look.shadow && look.foregroundColor);
            EXPECT_DOUBLE_EQ(look.font->pointSize(), 60 * c.scale);
            EXPECT_EQ(*look.foregroundColor, gfx::Color::white());
            EXPECT_EQ(look.shadow->offset, gfx::Size(0, 2));
            EXPECT_EQ(look.shadow->blurRadius, 5);
            EXPECT_EQ(look.shadow->color, gfx::Color::black().withAlpha(0.75));
            slider->clear();
        }
        EXPECT_TRUE(sawIn && sawOut && sawTop && sawBottom) << "twelve seeds show every choice";
    }
}

// Takes a picture of the show in motion and one of the options over the paused show. Both slides
// have stored pictures, so real images are drawn.
TEST_F(WordSliderTest, SnapshotsOfTheShowPlayingAndItsOptions) {
    storePicture(kDogPicture, "a cute doggy.jpg");
    storePicture(kCityPicture, "San Francisco.jpg");
    auto slider = start(wordCourse(
        {std::string(R"({"english":"a cute doggy","image":")") + kDogPicture + "\"}",
         std::string(R"({"english":"San Francisco","image":")") + kCityPicture + "\"}"}));
    run(2.5);  // half way through the zoom
    EXPECT_TRUE(driver_.hasText("a cute doggy"));
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("word-slider-playing.png")));
    // Pauses during the zoom, so the alert appears over a slide that is only partly done.
    slider->playPause(true);
    ASSERT_TRUE(alerts_.waitForAlert());
    EXPECT_TRUE(alerts_.screenshot(ui::testing::screenshotPath("word-slider-options.png")));
}

}  // namespace word_slider_test
