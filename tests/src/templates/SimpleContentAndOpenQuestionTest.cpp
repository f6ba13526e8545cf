// The simple content pages (mind map, lesson-part title with or without its updatable picture,
// summary) flying in from the side of the last swipe, the title picture's safe file name; the
// open question page: "Reference" only with a written answer, the caption that shrinks the video
// below it (moved up on a small screen), the answer sheet sliding in and out, and "Question"
// bringing the video back to the frame it had.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "PageViewsTestSupport.h"
#include "TemplatePageTestSupport.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "gfx/Animation.h"
#include "gfx/Bitmap.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "media/MoviePlayerController.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/media/MoviePlayerView.h"
#include "src/pages/TeacherPageCreator.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "src/templates/teacher/SimpleCourseContentTemplate.h"
#include "src/templates/teacher/TeacherOpenQuestionTemplate.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace simple_content_open_question_test {

using base::Value;
using Simple = SimpleCourseContentTemplate;
using OpenQuestion = TeacherOpenQuestionTemplate;

// Shows simple content pages and open question pages from JSON records and checks where their
// views stand, both while an animation runs and after it. Pictures and a sample video are first
// written to the paths the app looks them up at, then their ids are spliced into the records. The
// side a page flies in from is read from the shared TeacherGlobal, so it has to be set before a
// page is shown and is put back to 0 around each test. The open question tests follow one video
// view as it shrinks under a caption, moves onto the answer sheet and returns to the page. A
// record that does not parse is reported with its text, without ending the test.
Value parse(const std::string& json) {
    auto parsed = base::Json::parse(json);
    EXPECT_TRUE(parsed.ok()) << json;
    return parsed.value;
}

// Holds the helpers that store media and those that read a view's running animation.
class SimpleContentAndOpenQuestionTest : public templatetest::PageWorld {
  protected:
    void SetUp() override {
        PageWorld::SetUp();
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        TeacherGlobal::sharedInstance().setSwipeDirection(0);
    }
    void TearDown() override {
        // The swipe direction lives in a shared instance and would otherwise reach tests that
        // never set it.
        TeacherGlobal::sharedInstance().setSwipeDirection(0);
        World::TearDown();
    }

    template <class Page>
    std::shared_ptr<Page> show(const Value& record) {
        return showAs<Page>(record);
    }
    // A picture file of the size at `path`, its folders made.
    static void writePicture(const std::string& path, int width, int height) {
        // The path is cut at its last slash to get the folder, so it must contain one.
        base::FileManager::createDirectory(path.substr(0, path.rfind('/')));
        gfx::Bitmap pixels(width, height);
        pixels.fill(gfx::Color::fromRGB255(240, 150, 40));
        ASSERT_TRUE(gfx::Image::fromBitmap(std::move(pixels))->writePng(path));
    }
    // Returns the id so that a record can be built from it. As the method has a result it can only
    // use EXPECT, and so it tests the path again before following it.
    static std::string storeResourcePicture(const std::string& id, int width, int height) {
        auto path = PathTools::getResourcePath(id);
        EXPECT_TRUE(path);
        if (path) writePicture(*path, width, height);
        return id;
    }
    std::string storeVideo() { return pageviewstest::storeSampleVideo(); }
    // Reads where the view is displayed at this moment of an animation; frame() and center()
    // already give the place where it will end.
    static gfx::Point position(const std::shared_ptr<ui::View>& view) {
        return view->layer()->presentationValue("position").point();
    }
    // Takes the first animation on the layer and gives 0 when there is none, so it suits views
    // with a single running animation.
    static double animationSeconds(const std::shared_ptr<ui::View>& view) {
        const auto keys = view->layer()->animationKeys();
        return keys.empty() ? 0 : view->layer()->animationForKey(keys.front())->duration();
    }
};

// ---- Simple content ----

TEST_F(SimpleContentAndOpenQuestionTest, TitlePictureNamesStayInsideTheImageFolder) {
    // No value means that the title is refused: when empty, with a leading dot, with "..", with
    // either slash or with a zero byte. Spaces and apostrophes pass. The last title states its
    // length, since a string made from the literal alone would end at the zero byte and test plain
    // "a".
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"Speaking", "image/Speaking.png"},
        {"Let's Talk", "image/Let's Talk.png"},
        {"", std::nullopt},
        {".hidden", std::nullopt},
        {"../Library/secret", std::nullopt},
        {"a..b", std::nullopt},
        {"a/b", std::nullopt},
        {"a\\b", std::nullopt},
        {std::string("a\0b", 3), std::nullopt},
    };
    for (const auto& [title, subpath] : cases) {
        SCOPED_TRACE(title);
        EXPECT_EQ(Simple::titleImageSubpath(title), subpath);
    }
}

TEST_F(SimpleContentAndOpenQuestionTest, ATitlePageShowsItsPictureOrElseALargeCentredTitle) {
    // At 240 x 200 the picture is twice the size expected on the page, so the check can tell half
    // size from full size.
    writePicture(*PathTools::getSandBoxUpdatableResourcePathBySubpath("image/Speaking.png"), 240,
                 200);
    // A title that would climb out of the folder finds no picture even where one lies.
    writePicture(PathTools::getUpdatableResourcePath() + "/Escaped.png", 240, 200);
    struct Case {
        const char* what;
        std::string record;
        bool picture;
        // With a picture the title is white on a background and grey without one; with no picture
        // it is black either way.
        gfx::Color color;
        // Depends on the "background" member alone: the sheet is there exactly in the rows that
        // lack it.
        bool whiteSheet;
    };
    const gfx::Color grey = gfx::Color::fromRGB255(102, 102, 102);
    const Case cases[] = {
        {"picture, background", R"({"title":"Speaking","background":"x"})", true,
         gfx::Color::white(), false},
        {"picture, no background", R"({"title":"Speaking"})", true, grey, true},
        {"no picture", R"({"title":"Let's Practise","background":"x"})", false, gfx::Color::black(),
         false},
        {"unsafe title", R"({"title":"../Escaped"})", false, gfx::Color::black(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value record = parse(c.record);
        // Type and subtype are the same for all rows, so they are set here and the rows show only
        // what differs.
        record.set("type", 0);
        record.set("subtype", 200);
        auto page = show<Simple>(record);
        ASSERT_TRUE(page);
        // The frames are read once the fly-in has had time to end.
        driver_.runFor(1.0);
        auto title = page->titleLabel();
        ASSERT_TRUE(title);
        EXPECT_EQ(title->textColor(), c.color);
        EXPECT_EQ(static_cast<bool>(page->whiteSheet()), c.whiteSheet);
        if (c.picture) {
            auto picture = page->titleImageView();
            ASSERT_TRUE(picture);
            // Centred across the page: half of 1024 less half of 120 gives 452.
            EXPECT_EQ(picture->frame(), (gfx::Rect{512 - 60, 175, 120, 100})) << "half size";
            EXPECT_DOUBLE_EQ(title->font().pointSize(), 40);
            // The picture ends at 175 + 100 = 275, so the title starts at 302.
            EXPECT_NEAR(title->frame().y(), picture->frame().maxY() + 27, 1e-6);
            EXPECT_NEAR(title->center().x, 512, 1e-6);
        } else {
            EXPECT_FALSE(page->titleImageView());
            EXPECT_DOUBLE_EQ(title->font().pointSize(), 84);
            // The centre of the 1024 x 768 page, so without a picture the title stands in the
            // middle both ways.
            EXPECT_EQ(title->center(), (gfx::Point{512, 384}));
        }
        page->removeFromSuperview();
    }
}

// Frames hold their final values from the start, while the displayed positions are still off the
// page; the test checks both before the clock moves and compares them again at the end.
TEST_F(SimpleContentAndOpenQuestionTest, ControlsFlyInFromTheSideOfTheLastSwipe) {
    for (const std::int64_t direction : {1, 0}) {
        SCOPED_TRACE(direction);
        // Has to come before show(), which starts the animation from the side set at that time.
        TeacherGlobal::sharedInstance().setSwipeDirection(direction);
        auto page = show<Simple>(
            parse(R"({"type":0,"subtype":201,"title":"Summary","detail":"Use the past tense."})"));
        ASSERT_TRUE(page);
        auto title = page->titleLabel();
        auto detail = page->detailTextView();
        ASSERT_TRUE(title && detail);
        EXPECT_EQ(title->frame().origin, (gfx::Point{150, 100}));
        EXPECT_NEAR(detail->frame().y(), title->frame().maxY() + 20, 1e-6);
        EXPECT_EQ(detail->frame().size, (gfx::Size{600, 460}));
        EXPECT_EQ(detail->text(), "Use the past tense.");
        for (const auto& view :
             {std::shared_ptr<ui::View>(title), std::shared_ptr<ui::View>(detail)}) {
            // Direction 1 starts left of the page, direction 0 beyond its right edge at 1024.
            if (direction == 1) {
                EXPECT_LT(position(view).x, 0) << "from the left edge";
            } else {
                EXPECT_GT(position(view).x, 1024) << "from the right edge";
            }
        }
        EXPECT_NEAR(animationSeconds(title), 0.7, 1e-6);
        EXPECT_NEAR(animationSeconds(detail), 0.9, 1e-6);
        // Just past the longer of the two animations, 0.9 seconds, so both views have arrived.
        driver_.runFor(0.95);
        EXPECT_EQ(position(title), title->center());
        EXPECT_EQ(position(detail), detail->center());
        page->removeFromSuperview();
    }
}

TEST_F(SimpleContentAndOpenQuestionTest, MindMapPictureFitsItsBoxBelowTheTitle) {
    // The width decides here: 900 / 450 is 2 and 560 / 200 is 2.8, so the smaller factor gives 900
    // x 400. A picture that filled the box by height would be wider than the box.
    const std::string id = storeResourcePicture("cccccccccccccccccccccccccccccc01", 450, 200);
    auto page = show<Simple>(
        parse(R"({"type":0,"subtype":105,"title":"My Weekend","image":")" + id + "\"}"));
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->backgroundView());
    EXPECT_TRUE(page->backgroundView()->image()) << Simple::kMindMapBackground;
    auto title = page->titleLabel();
    auto picture = page->image();
    ASSERT_TRUE(title && picture);
    EXPECT_EQ(title->textColor(), gfx::Color::fromRGB255(109, 109, 109));
    driver_.runFor(1.0);
    EXPECT_NEAR(picture->frame().width(), 900, 0.5) << "inscribed in 900 x 560";
    EXPECT_NEAR(picture->frame().height(), 400, 0.5);
    EXPECT_NEAR(title->frame().x(), 95, 1e-6);
    EXPECT_NEAR(title->frame().y(), 82, 1e-6);
    EXPECT_NEAR(picture->frame().x(), 95, 1e-6);
    EXPECT_NEAR(picture->frame().y(), title->frame().maxY() + 30, 1e-6);

    // Another subtype shows the background only.
    auto other = show<Simple>(parse(R"({"type":0,"subtype":105})"));
    // Subtype 202 carries a title in its record, and still the page must show none, only the
    // background.
    auto plain =
        Simple::create({0, 0, 1024, 768}, parse(R"({"type":0,"subtype":202,"title":"x"})"));
    window_->addSubview(plain);
    EXPECT_FALSE(plain->titleLabel());
    EXPECT_TRUE(plain->backgroundView());
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->image()) << "no picture named";
}

TEST_F(SimpleContentAndOpenQuestionTest, OnPhonesTheMindMapBoxLeavesEachPhoneClassItsRoomBelow) {
    // A tall picture fills its box's height, so the picture shows what the box leaves below.
    struct Case {
        const char* profile;
        double roomBelow;
    };
    // The room grows with the phone: 110.262 is 94 x 1.173, the factor that also appears in the
    // caption test for the same phone, while the two smallest phones keep 94.
    for (const Case& c : {Case{"phone-5.5", 122.93}, Case{"phone-4.7", 110.262},
                          Case{"phone-4", 94}, Case{"phone-3.5", 94}}) {
        SCOPED_TRACE(c.profile);
        useLandscapeProfile(c.profile);
        // At 40 x 4000 the height is what limits the scale, so the picture becomes exactly as tall
        // as its box.
        const std::string id = storeResourcePicture("cccccccccccccccccccccccccccccc02", 40, 4000);
        auto page = show<Simple>(
            parse(R"({"type":0,"subtype":105,"title":"My Weekend","image":")" + id + "\"}"));
        ASSERT_TRUE(page && page->image());
        driver_.runFor(1.0);
        // Page height less picture height is the room left below, whatever size the phone's screen
        // has.
        EXPECT_NEAR(page->image()->frame().height(), page->bounds().height() - c.roomBelow, 0.01);
        EXPECT_TRUE(
            driver_.screenshot(pageviewstest::shotPath(std::string(c.profile) + "-mind-map.png")));
        page->removeFromSuperview();
    }
}

// ---- Open question ----

TEST_F(SimpleContentAndOpenQuestionTest, ReferenceOnlyWithAWrittenAnswer) {
    const std::string video = storeVideo();
    struct Case {
        const char* what;
        // Begins with its own comma, so that an empty text leaves the record valid.
        std::string extra;
        bool reference;
    };
    const Case cases[] = {
        {"text and video", R"(,"answer_text":"Because.","answer_video":")" + video + "\"", true},
        {"text only", R"(,"answer_text":"Because.")", true},
        {"video only", R"(,"answer_video":")" + video + "\"", false},
        {"neither", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = show<OpenQuestion>(parse(R"({"type":14,"question_video":")" + video +
                                             R"(","question_text":"Why?")" + c.extra + "}"));
        ASSERT_TRUE(page);
        driver_.runFor(0.3);
        EXPECT_EQ(page->backgroundColor(), gfx::Color::black());
        ASSERT_TRUE(page->captionBtn());
        EXPECT_EQ(page->captionBtn()->superview(), page);
        EXPECT_EQ(static_cast<bool>(page->answerBtn()), c.reference);
        // Looks for the title on screen as well as for the button, so a button that exists but is
        // not shown would fail.
        EXPECT_EQ(driver_.hasText(OpenQuestion::kReferenceTitle), c.reference);
        // 866 wide and centred: (1024 - 866) / 2 gives 79 on the left.
        EXPECT_EQ(page->moviePlayer()->frame(), (gfx::Rect{(1024 - 866) / 2.0, 128, 866, 486}));
        page->removeFromSuperview();
    }
}

// With no question_video in the record, the id has to come from the plain "video" member.
TEST_F(SimpleContentAndOpenQuestionTest, WithoutAQuestionVideoThePageVideoPlays) {
    const std::string video = storeVideo();
    auto page = show<OpenQuestion>(parse(R"({"type":14,"video":")" + video + "\"}"));
    ASSERT_TRUE(page && page->moviePlayer());
    EXPECT_EQ(page->moviePlayer()->info().get("video").stringValue(), video);
    // The info holds the id whether or not a file exists; that there is a player shows the file
    // was found.
    ASSERT_TRUE(page->moviePlayer()->player()) << "the page's own video was found";
}

TEST_F(SimpleContentAndOpenQuestionTest, ALongCaptionIsCutAndTheVideoEndsAboveTheBottom) {
    useLandscapeProfile("phone-4.7");
    const std::string video = storeVideo();
    std::string longText;
    // Thirty times 39 characters, 1,170 in all, more than the caption may show on this screen.
    for (int i = 0; i < 30; ++i) longText += "What did the children do last weekend? ";
    auto page = show<OpenQuestion>(parse(R"({"type":14,"question_video":")" + video +
                                         R"(","question_text":")" + longText + "\"}"));
    ASSERT_TRUE(page);
    auto caption = page->captionTextView();
    ASSERT_TRUE(caption);
    // The caption has its final size from the start and is only transparent, so its frame can be
    // checked before the tap.
    EXPECT_DOUBLE_EQ(caption->alpha(), 0);
    // The sizes scale by 1.173: 270 gives 316.71 in height and 500 gives 586.5 in width. The
    // video's 330 x 210 gives 387.09 x 246.33 in the same way.
    EXPECT_NEAR(caption->frame().height(), 316.71, 0.01);
    EXPECT_NEAR(caption->frame().width(), 586.5, 0.01);
    ASSERT_TRUE(driver_.tap(page->captionBtn()->button()));
    driver_.runFor(0.6);
    EXPECT_DOUBLE_EQ(caption->alpha(), 1);
    const double height = page->bounds().height();
    const gfx::Rect movie = page->moviePlayer()->frame();
    EXPECT_NEAR(movie.width(), 387.09, 0.01);
    EXPECT_NEAR(movie.height(), 246.33, 0.01);
    // The cut caption leaves too little height for the video below it, so its place is measured
    // from the bottom: 5 x 1.173 = 5.865 above the edge.
    EXPECT_NEAR(movie.maxY(), height - 5 * 1.173, 0.01);
    EXPECT_NEAR(movie.x(), caption->frame().x(), 1e-6);
    // The page still holds the button; only its place in the view tree is gone.
    EXPECT_FALSE(page->captionBtn()->superview()) << "the caption button leaves the row";
}

TEST_F(SimpleContentAndOpenQuestionTest, TheAnswerSheetSlidesInAndQuestionRestoresTheCaptionFrame) {
    const std::string video = storeVideo();
    auto page = show<OpenQuestion>(
        parse(R"({"type":14,"question_video":")" + video +
              R"(","question_text":"Why do the children go to the park?","answer_video":")" +
              video + R"(","answer_text":"To fly a kite."})"));
    ASSERT_TRUE(page && page->answerBtn());
    // The same video view moves to the sheet and back, so this one pointer serves for the whole
    // test.
    auto movie = page->moviePlayer();
    // The question's caption first: the video shrinks below it.
    ASSERT_TRUE(driver_.tap(page->captionBtn()->button()));
    driver_.runFor(0.6);
    // Kept as the frame that "Question" must bring back at the end, which is not the full-size
    // frame the video started with.
    const gfx::Rect captionFrame = movie->frame();
    EXPECT_EQ(captionFrame, (gfx::Rect{page->captionTextView()->frame().x(),
                                       page->captionTextView()->frame().maxY() + 30, 350, 250}));

    ASSERT_TRUE(driver_.tap(page->answerBtn()->button()));
    auto sheet = page->answerView();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->superview(), page);
    // The page is 1024 wide, so a sheet standing just right of it has its centre at 1024 + 512 =
    // 1536. Read before the clock moves.
    EXPECT_NEAR(position(sheet).x, 1024 + 512, 1e-6) << "it starts beyond the right edge";
    // The video pauses while the sheet slides and plays again once it has arrived; the way back
    // does the same.
    EXPECT_EQ(movie->player()->playbackState(), media::MoviePlaybackState::Paused);
    driver_.runFor(0.6);
    EXPECT_EQ(sheet->frame(), page->bounds());
    EXPECT_EQ(movie->superview(), sheet) << "the video lives on the sheet";
    EXPECT_EQ(movie->frame(), (gfx::Rect{(1024 - 866) / 2.0, 128, 866, 486}));
    EXPECT_EQ(movie->player()->playbackState(), media::MoviePlaybackState::Playing);
    // The page remembers the shrunk frame, taken before the video grew to its size on the sheet.
    EXPECT_EQ(page->moviePlayerOriFrame(), captionFrame);
    ASSERT_TRUE(page->answerBackBtn());
    EXPECT_EQ(page->answerBackBtn()->frame().origin, (gfx::Point{20, 29}));
    EXPECT_EQ(page->answerBackBtn()->titleForState(ui::ControlState::Normal), "Question");
    ASSERT_TRUE(page->answerCaptionBtn());
    EXPECT_EQ(page->answerCaptionBtn()->superview(), sheet);

    ASSERT_TRUE(driver_.tap(page->answerBackBtn()));
    EXPECT_EQ(movie->player()->playbackState(), media::MoviePlaybackState::Paused);
    driver_.runFor(0.6);
    EXPECT_FALSE(page->answerView());
    // The page has dropped the sheet by now; the local pointer keeps it alive so that its
    // superview can still be asked for.
    EXPECT_FALSE(sheet->superview());
    EXPECT_EQ(movie->superview(), page);
    EXPECT_EQ(movie->frame(), captionFrame) << "back where it was, caption frame included";
    EXPECT_EQ(movie->player()->playbackState(), media::MoviePlaybackState::Playing);
}

// The record has a written answer but no answer video, and yet the page's video moves to the sheet
// and shrinks under the answer's caption there.
TEST_F(SimpleContentAndOpenQuestionTest, TheAnswersCaptionTakesQuestionAway) {
    const std::string video = storeVideo();
    auto page = show<OpenQuestion>(
        parse(R"({"type":14,"question_video":")" + video + R"(","answer_text":"To fly a kite."})"));
    ASSERT_TRUE(page && page->answerBtn());
    ASSERT_TRUE(driver_.tap(page->answerBtn()->button()));
    driver_.runFor(0.6);
    // Both buttons are held here because the page lets go of "Question" once the caption opens,
    // and the checks below still need to ask for its superview.
    auto back = page->answerBackBtn();
    auto caption = page->answerCaptionBtn();
    ASSERT_TRUE(back && caption);
    ASSERT_TRUE(driver_.tap(caption));
    driver_.runFor(0.6);
    EXPECT_DOUBLE_EQ(page->answerTextView()->alpha(), 1);
    EXPECT_TRUE(driver_.hasText("To fly a kite."));
    EXPECT_FALSE(caption->superview());
    EXPECT_FALSE(back->superview());
    EXPECT_FALSE(page->answerBackBtn());
    const gfx::Rect text = page->answerTextView()->frame();
    // The same placing as for the question's caption: left edges in line, 30 below the text, 350 x
    // 250.
    EXPECT_EQ(page->moviePlayer()->frame(), (gfx::Rect{text.x(), text.maxY() + 30, 350, 250}));
    // Opening the caption moves the video within the sheet and does not hand it back to the page.
    EXPECT_EQ(page->moviePlayer()->superview(), page->answerView());
}

}  // namespace simple_content_open_question_test
