// The three speaking-task pages: the opening page that raises its topic and points from the
// bottom edge one tap at a time, each reveal quicker than the one before (1, 0.8 ... 0.2 s); its
// once-per-installation notice; the detail page whose model sentences grow below the keyword on
// taps, with the paused video in its framed snapshot coming a fifth of a second later; the
// summary page's read-only sentence and video below it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "PageViewsTestSupport.h"
#include "TemplatePageTestSupport.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/UserDefaults.h"
#include "gfx/Animation.h"
#include "gfx/Layer.h"
#include "media/MoviePlayerController.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/widgets/FramedSnapshotImageView.h"
#include "src/Common/widgets/PLEZoomableUITextView.h"
#include "src/media/MoviePlayerView.h"
#include "src/pages/StepByStepShowTextView.h"
#include "src/pages/TeacherPageCreator.h"
#include "src/pages/TeacherTextMarkView.h"
#include "src/templates/teacher/OralLearningDetailTemplate.h"
#include "src/templates/teacher/OralLearningSummaryTemplate.h"
#include "src/templates/teacher/OralLearningSurfaceTemplate.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "testing/AlertDriver.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace oral_learning_pages_test {

using base::Value;
using Surface = OralLearningSurfaceTemplate;
using Detail = OralLearningDetailTemplate;
using Summary = OralLearningSummaryTemplate;

// A malformed record is reported with its text, but the test goes on with whatever value the
// parser gave: gtest's ASSERT macros return without a value, so they cannot be used in a function
// that returns one.
Value parse(const std::string& json) {
    auto parsed = base::Json::parse(json);
    EXPECT_TRUE(parsed.ok()) << json;
    return parsed.value;
}

// The tests put a page up with show(), move it on with tapPage() and the driver's clock, and take
// it off again between the cases of a loop. The driver comes from the base fixture.
class OralLearningPagesTest : public templatetest::PageWorld {
  protected:
    // The base fixture is set up first. If the storage folder cannot be made, ASSERT_TRUE leaves
    // at once and gtest does not run the test body, so no page is tried without its storage.
    void SetUp() override {
        PageWorld::SetUp();
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        // Most tests are not about the first-time notice: it has been shown before.
        base::UserDefaults::standard().setBool_forKey(true, Surface::kHasShownKey);
    }

    // Makes the page the way the page creator does for the record and shows it.
    template <class Page>
    std::shared_ptr<Page> show(const Value& record) {
        // The layout pass comes before the return, so callers can read frames at once. Moving the
        // clock is left to the tests, which matters where they check what is there before a delay
        // has passed.
        auto page = showAs<Page>(record);
        driver_.layout();
        return page;
    }
    // A tap on an empty part of the page, as the teacher taps.
    void tapPage(const std::shared_ptr<ui::View>& page) {
        // The point is in the page's own coordinates; converting it to no view gives window
        // coordinates. It suits a page of 1024 by 768, where (900, 700) lies near the bottom
        // right, away from the left edge where the entries start. A failed ASSERT_TRUE leaves this
        // helper but not the test that called it.
        ASSERT_TRUE(driver_.tapAt(page->convertPoint_toView({900, 700}, nullptr)));
    }
    std::string storeVideo() { return pageviewstest::storeSampleVideo(); }
    // Reads the presentation value, which is where a running animation shows the view at this
    // moment. The view's center() already holds the end place, so comparing the two tells whether
    // the view is still on its way.
    static gfx::Point position(const std::shared_ptr<ui::View>& view) {
        return view->layer()->presentationValue("position").point();
    }

    ui::testing::AlertDriver alerts_;
};

TEST_F(OralLearningPagesTest, EachSubtypeMakesItsPageOnItsNotebook) {
    struct Case {
        int subtype;
        const char* className;
    };
    // Two runs of subtypes lead to the same three classes in the same order: 106 and 109 open, 107
    // and 110 show details, 108 and 111 sum up.
    const Case cases[] = {
        {106, "OralLearningSurfaceTemplate"}, {109, "OralLearningSurfaceTemplate"},
        {107, "OralLearningDetailTemplate"},  {110, "OralLearningDetailTemplate"},
        {108, "OralLearningSummaryTemplate"}, {111, "OralLearningSummaryTemplate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subtype);
        // The pages are held by their common base type, so one loop can make them all; className()
        // then tells which class was really made. For 106 the record reads
        // {"type":0,"subtype":106}, with no content at all, and the page must still come up.
        auto page = show<CourseBaseTemplateView>(
            parse(R"({"type":0,"subtype":)" + std::to_string(c.subtype) + "}"));
        ASSERT_TRUE(page);
        EXPECT_EQ(page->className(), c.className);
        ASSERT_TRUE(page->backgroundView());
        EXPECT_TRUE(page->backgroundView()->image()) << "the notebook picture is in the bundle";
        page->removeFromSuperview();
    }
}

TEST_F(OralLearningPagesTest, EachTapRaisesTheNextEntryFasterUntilAFifthOfASecond) {
    auto page =
        show<Surface>(parse(R"({"type":0,"subtype":106,"question":"Talk about your weekend.",
        "topic":"My Weekend","pointlist":["Where?","Who with?","What?","How?","Why?"]})"));
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->questionLabel());
    EXPECT_EQ(page->questionLabel()->frame().origin, (gfx::Point{60, 120}));
    // baseOffset() is the height at which the next entry will be placed. With a question it starts
    // 40 points under the question's bottom edge.
    EXPECT_NEAR(page->baseOffset(), page->questionLabel()->frame().maxY() + 40, 1e-6);
    EXPECT_TRUE(page->pointLabels().empty()) << "only the heading before the first tap";

    // One duration for each entry, the topic first. The time falls by 0.2 s a tap and stops there:
    // the sixth entry takes 0.2 s again, where a further step down would give 0.
    const double durations[] = {1, 0.8, 0.6, 0.4, 0.2, 0.2};
    // The topic stands without a bullet, while the five points after it are given one by the page;
    // the record holds them plain.
    const char* texts[] = {"My Weekend", "● Where?", "● Who with?", "● What?", "● How?", "● Why?"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // Read before the tap, because the tap moves baseOffset() on past the new label, and the
        // label must start at the old value.
        const double top = page->baseOffset();
        tapPage(page);
        ASSERT_EQ(page->pointLabels().size(), std::size_t(i + 1));
        auto label = page->pointLabels().back();
        EXPECT_EQ(label->superview(), page);
        EXPECT_EQ(label->text(), texts[i]);
        EXPECT_DOUBLE_EQ(label->font().pointSize(), i == 0 ? 38 : 32);
        // The frame already gives the final place although the label has yet to rise; the moving
        // place is read through position().
        const gfx::Rect f = label->frame();
        EXPECT_NEAR(f.x(), 60, 1e-6);
        EXPECT_NEAR(f.y(), top, 1e-6);
        EXPECT_GT(position(label).y, page->bounds().height()) << "it starts below the page";
        // The keys are read before the clock moves, while the rise is still attached to the layer.
        // The ASSERT guards keys.front(), which must not be called on an empty list.
        const auto keys = label->layer()->animationKeys();
        ASSERT_FALSE(keys.empty());
        EXPECT_NEAR(label->layer()->animationForKey(keys.front())->duration(), durations[i], 1e-6);
        // On the clock: still rising halfway through its time, in place just after it.
        driver_.runFor(durations[i] / 2);
        // The margin of one point makes sure the label is visibly short of its place, not merely
        // off by rounding.
        EXPECT_GT(position(label).y, label->center().y + 1);
        // Together the two runs last 0.02 s longer than the animation, for example 1.02 s for the
        // topic, so the end is surely passed when the exact comparison follows.
        driver_.runFor(durations[i] / 2 + 0.02);
        EXPECT_EQ(position(label), label->center());
        // The topic leaves a gap of 30 points and a point leaves 10. If the topic ended at y =
        // 200, the first point would start at 230.
        EXPECT_NEAR(page->baseOffset(), f.maxY() + (i == 0 ? 30 : 10), 1e-6);
    }
    // Every entry is out: taps change nothing.
    tapPage(page);
    EXPECT_EQ(page->pointLabels().size(), 6u);
    // The index stops at the number of entries, one topic and five points, so a seventh tap has
    // nothing to fetch and does not push it further.
    EXPECT_EQ(page->currentPointIndex(), 6u);
}

TEST_F(OralLearningPagesTest,
       WithoutTopicTheFirstPointTakesTheTopicStyleAndWithNeitherTapsDoNothing) {
    struct Case {
        const char* record;
        std::vector<std::string> shown;  // after three taps
    };
    // In the first record "The zoo" is a point but comes first, so it is shown without a bullet
    // and in the large font; "When?" gets the bullet as usual. The last two records have nothing
    // to raise, with and without a question.
    const Case cases[] = {
        {R"({"type":0,"subtype":109,"question":"Plan a trip.","pointlist":["The zoo","When?"]})",
         {"The zoo", "● When?"}},
        {R"({"type":0,"subtype":106,"question":"Plan a trip.","topic":"Trips"})", {"Trips"}},
        {R"({"type":0,"subtype":106,"question":"Plan a trip."})", {}},
        {R"({"type":0,"subtype":106})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        auto page = show<Surface>(parse(c.record));
        ASSERT_TRUE(page);
        // Three taps are more than any of these records has entries, so the surplus taps are tried
        // too. The 1.5 s that follow outlast the longest rise, which takes 1 s.
        for (int i = 0; i < 3; ++i) tapPage(page);
        driver_.runFor(1.5);
        std::vector<std::string> shown;
        for (const auto& label : page->pointLabels()) shown.emplace_back(label->text());
        EXPECT_EQ(shown, c.shown);
        // front() may be called only when something is shown; two of the cases end with an empty
        // list.
        if (!shown.empty()) {
            EXPECT_DOUBLE_EQ(page->pointLabels().front()->font().pointSize(), 38);
        }
        page->removeFromSuperview();
    }
}

TEST_F(OralLearningPagesTest, TheNoticeComesWithTheFirstOpeningPageOfAnInstallation) {
    // Takes back the flag that SetUp stored, so the page finds the state of a fresh installation.
    base::UserDefaults::standard().removeObjectForKey(Surface::kHasShownKey);
    const Value record = parse(R"({"type":0,"subtype":106,"topic":"My Weekend"})");
    show<Surface>(record);
    ASSERT_TRUE(alerts_.waitForAlert());
    ASSERT_TRUE(alerts_.frontAlert());
    EXPECT_EQ(alerts_.frontAlert()->message, Surface::kFirstTimeNotice);
    // The notice is closed here; left open, it would be taken for a new one by the checks for no
    // front alert below.
    ASSERT_TRUE(alerts_.pressButton("OK"));

    // Another opening page, and the same after the app starts again: no notice.
    show<Surface>(record);
    EXPECT_FALSE(alerts_.frontAlert());
    // Stands for a restart of the app: the flag must come back from what was saved, not from the
    // object in memory.
    base::UserDefaults::resetForTesting();
    show<Surface>(record);
    EXPECT_FALSE(alerts_.frontAlert()) << "the flag was saved at once";
    // The other speaking-task pages never show it.
    base::UserDefaults::standard().removeObjectForKey(Surface::kHasShownKey);
    // The flag was removed just before, so silence here comes from the pages themselves and not
    // from a notice already shown.
    show<Detail>(parse(R"({"type":0,"subtype":107,"keyword":"went"})"));
    show<Summary>(parse(R"({"type":0,"subtype":108})"));
    EXPECT_FALSE(alerts_.frontAlert());
}

TEST_F(OralLearningPagesTest, DetailSentencesGrowBelowTheKeywordAndTheVideoComesAsAFramedSnapshot) {
    const std::string video = storeVideo();
    struct Case {
        const char* what;
        bool withVideo;
        double keywordSize, gap;
    };
    // The video changes the keyword as well: 64 points with a gap of 100 below it, against 36
    // points with a gap of 30 on a page of text alone.
    const Case cases[] = {{"with a video", true, 64, 100}, {"without a video", false, 36, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The record is left without its closing brace, so that the video member can be added
        // before show() closes it. The line break inside the list is plain white space to JSON.
        std::string record = R"({"type":0,"subtype":107,"keyword":"went","simpleSentence":
            ["I went to the park.","We went boating.","We went home by bus."])";
        if (c.withVideo) record += R"(,"video":")" + video + "\"";
        auto page = show<Detail>(parse(record + "}"));
        ASSERT_TRUE(page);
        auto keyword = page->keywordLabel();
        ASSERT_TRUE(keyword);
        EXPECT_EQ(keyword->text(), "went");
        EXPECT_DOUBLE_EQ(keyword->font().pointSize(), c.keywordSize);
        EXPECT_EQ(keyword->frame().origin, (gfx::Point{60, 120}));
        EXPECT_NEAR(page->baseOffset(), keyword->frame().maxY() + c.gap, 1e-6);

        auto text = page->textMarkView();
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->textView()->text().empty()) << "no sentence before the first tap";
        EXPECT_FALSE(page->stepByStepShowTextView()->pinch()) << "the page has no pinch of its own";
        EXPECT_EQ(text->delegate().get(), page->stepByStepShowTextView().get())
            << "the teacher's marks come through the step-by-step text";

        // Checked before the clock moves: even the page with a video has no player yet. The 0.25 s
        // after it pass the delay with a small margin.
        EXPECT_FALSE(page->moviePlayer());
        driver_.runFor(0.25);
        if (c.withVideo) {
            auto movie = page->moviePlayer();
            ASSERT_TRUE(movie);
            // The film spans x = 764 to 964 and y = 120 to 270, leaving 60 points to the right
            // edge of the page. The snapshot spans 744 to 984 and 100 to 290, which gives a border
            // of 20 points on all four sides.
            EXPECT_EQ(movie->frame(), (gfx::Rect{1024 - 60 - 200, 120, 200, 150}));
            ASSERT_TRUE(movie->player());
            EXPECT_NE(movie->player()->playbackState(), media::MoviePlaybackState::Playing)
                << "the teacher starts it";
            auto snapshot = page->snapshotView();
            ASSERT_TRUE(snapshot);
            EXPECT_EQ(snapshot->frame(), (gfx::Rect{1024 - 60 - 220, 100, 240, 190}));
            EXPECT_TRUE(snapshot->image()) << Detail::kSnapshotImage;
            // Subviews are drawn in list order, so the snapshot must come before the film or it
            // would cover it.
            const auto& order = page->subviews();
            EXPECT_LT(std::find(order.begin(), order.end(), snapshot),
                      std::find(order.begin(), order.end(), movie))
                << "the video stands on its snapshot";
        } else {
            EXPECT_FALSE(page->moviePlayer());
            EXPECT_FALSE(page->snapshotView());
        }

        const char* expected[] = {"I went to the park.", "We went boating.",
                                  "We went home by bus."};
        double height = 0;
        for (int i = 0; i < 3; ++i) {
            tapPage(page);
            driver_.runFor(0.5);
            EXPECT_NE(text->textView()->text().find(expected[i]), std::string::npos) << i;
            // After a tap the following sentence must still be missing. The last round has no
            // following sentence, and expected[3] would lie outside the array.
            if (i + 1 < 3) {
                EXPECT_EQ(text->textView()->text().find(expected[i + 1]), std::string::npos);
            }
            EXPECT_NEAR(text->frame().x(), 60, 1e-6);
            EXPECT_NEAR(text->frame().y(), page->baseOffset(), 1e-6)
                << "the top stays below the keyword";
            // Equal heights are accepted, since a sentence may be added without the view having to
            // grow.
            EXPECT_GE(text->frame().height(), height) << "the text never shrinks";
            height = text->frame().height();
        }
        // Three taps for three sentences are enough; no extra tap is needed to finish the text.
        EXPECT_TRUE(page->stepByStepShowTextView()->isFinished());
        page->removeFromSuperview();
    }
}

// With no sentence list in the record, one tap takes the step-by-step text straight to its end,
// with nothing added to the text view.
TEST_F(OralLearningPagesTest, ADetailPageWithoutSentencesShowsTheKeywordAndTheFirstTapEndsIt) {
    auto page = show<Detail>(parse(R"({"type":0,"subtype":110,"keyword":"went"})"));
    ASSERT_TRUE(page);
    EXPECT_TRUE(driver_.hasText("went"));
    tapPage(page);
    EXPECT_TRUE(page->stepByStepShowTextView()->isFinished());
    EXPECT_TRUE(page->textMarkView()->textView()->text().empty());
}

TEST_F(OralLearningPagesTest, SummarySentenceIsReadOnlyCappedByTheVideoAndTheVideoStandsBelowIt) {
    const std::string video = storeVideo();
    std::string longText;
    // Forty copies of a 46-character sentence make 1840 characters, enough to fill both the
    // 300-point and the 600-point limit exactly as the checks below expect.
    for (int i = 0; i < 40; ++i) longText += "We went boating on the lake and had a picnic. ";
    struct Case {
        const char* what;
        std::string sentences;
        bool withVideo;
        const char* shown;  // nullptr: the long text
        double maxHeight;
    };
    // Just the first sentence of the list is shown, which "Not shown." proves, and an empty list
    // gives an empty text. The height limit is 300 points when a film has to fit below and 600
    // when there is none.
    const Case cases[] = {
        {"long, with a video", "[\"" + longText + "\",\"Not shown.\"]", true, nullptr, 300},
        {"long, without a video", "[\"" + longText + "\"]", false, nullptr, 600},
        {"an empty list", "[]", false, "", 600},
        {"short", "[\"I was happy.\"]", true, "I was happy.", 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string record = R"({"type":0,"subtype":108,"simpleSentence":)" + c.sentences;
        if (c.withVideo) record += R"(,"video":")" + video + "\"";
        auto page = show<Summary>(parse(record + "}"));
        ASSERT_TRUE(page);
        auto sentence = page->sentenceView();
        ASSERT_TRUE(sentence);
        EXPECT_EQ(sentence->text(), c.shown ? std::string(c.shown) : longText);
        EXPECT_EQ(sentence->tag(), Summary::kSentenceTag);
        EXPECT_EQ(sentence->frame().origin, (gfx::Point{50, 100}));
        EXPECT_LE(sentence->frame().height(), c.maxHeight + 1e-6);
        // The long text must reach its limit; the short and the empty one may stay below it.
        if (!c.shown) {
            EXPECT_NEAR(sentence->frame().height(), c.maxHeight, 1e-6);
        }
        // The page is asked directly, as the text view's delegate would be, and its refusal is
        // what keeps the sentence from being edited.
        EXPECT_FALSE(page->textViewShouldBeginEditing(*sentence)) << "not for editing";
        EXPECT_FALSE(page->gestureRecognizers().empty());

        if (c.withVideo) {
            auto movie = page->moviePlayer();
            ASSERT_TRUE(movie);
            // With the long text the sentence ends at 100 + 300 = 400, so the film spans y = 420
            // to 670 and its snapshot 400 to 690, still inside a page 768 points high.
            EXPECT_EQ(movie->frame(), (gfx::Rect{70, sentence->frame().maxY() + 20, 300, 250}));
            ASSERT_TRUE(page->snapshotView());
            EXPECT_EQ(page->snapshotView()->frame(),
                      (gfx::Rect{50, sentence->frame().maxY(), 340, 290}));
        } else {
            EXPECT_FALSE(page->moviePlayer());
        }
        page->removeFromSuperview();
    }
}

TEST_F(OralLearningPagesTest, OnAPhoneTheSummaryFilmStandsBesideTheSentenceWithinThePage) {
    // The device is chosen before the page is made, since the page places its film by the screen
    // it finds.
    useLandscapeProfile("phone-4.7");
    const std::string video = storeVideo();
    const std::string text =
        "Last weekend I went to the park with my family. We went boating and had a picnic. I was "
        "tired but very happy.";
    auto page = show<Summary>(parse(R"({"type":0,"subtype":108,"simpleSentence":[")" + text +
                                    R"("],"video":")" + video + "\"}"));
    ASSERT_TRUE(page && page->moviePlayer() && page->snapshotView() && page->sentenceView());
    const gfx::Rect bounds = page->bounds();
    const gfx::Rect movie = page->moviePlayer()->frame();
    const gfx::Rect frame = page->snapshotView()->frame();
    const gfx::Rect sentence = page->sentenceView()->frame();
    // The film is measured from the right edge. On a page 667 points wide it would start at x =
    // 407 with its frame from 387 to 627, and the sentence would have to end at 367 or before.
    EXPECT_EQ(movie, (gfx::Rect{bounds.width() - 60 - 200, 120, 200, 150}));
    EXPECT_EQ(frame, (gfx::Rect{movie.x() - 20, 100, 240, 190}));
    EXPECT_TRUE(bounds.contains(frame)) << "the film and its frame lie within the page";
    EXPECT_EQ(sentence.origin, (gfx::Point{50, 100}));
    EXPECT_LE(sentence.maxX(), frame.x() - 20 + 1e-6) << "the sentence ends left of the film";
    EXPECT_LE(sentence.maxY(), bounds.height() - 20 + 1e-6);
    EXPECT_EQ(page->sentenceView()->text(), text);
}

}  // namespace oral_learning_pages_test
