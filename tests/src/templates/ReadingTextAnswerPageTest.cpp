// The reading text answer page: the step form (question and options only once the steps have
// ended, a single text ending on the first tap, the empty step after a list), the highlighted
// form's cross-fade between the rendered text and the mark view, the option colours, the height
// the text may take with and without a question, course markup that the renderer must not act
// on, the listening bar and the page creator's mapping.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PageViewsTestSupport.h"
#include "TemplatePageTestSupport.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "gfx/AttributedString.h"
#include "media/PcmFile.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/PLEZoomableUITextView.h"
#include "src/media/PelinorAudioPlayer.h"
#include "src/pages/TeacherPageCreator.h"
#include "src/pages/TeacherTextMarkView.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "src/templates/teacher/SelectTextAnswerTemplate.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace reading_text_answer_test {

using base::Value;
using Page = SelectTextAnswerTemplate;

// Builds the reading text page from small JSON records and checks the views it exposes: mark view,
// rendered text, question, option buttons, alter button and audio player. The fixture's show()
// parses a record, puts the page in the test window and lets the clock run; the driver then taps
// as a user would, and the tests read the page's state back. Records differ in their text members,
// which choose between the step form and the highlighted form. Tests that loop over cases take
// each page off the window before the next, so that view searches and taps meet one page at a
// time.
const gfx::Color kGreen = gfx::Color::fromRGB255(102, 177, 50);
const gfx::Color kRed = gfx::Color::fromRGB255(255, 39, 18);
const gfx::Color kPlain = gfx::Color::fromRGB255(52, 52, 52);
// The listening bar test stores a sound under this id, and storeSound() asserts that it maps to a
// path. The same test uses "../../etc/passwd" as its counterpart, which gets a bar that stays
// silent.
const std::string kSoundId = "eeeeeeeeeeeeeeeeeeeeeeeeeeeeee01";

// A fragment of a JSON object without braces or outer commas: a record that splices it in must
// supply the comma before it and the closing brace after it. One right and two wrong answers make
// the three options the tests count.
const char* kOptions = R"("right":["By bus."],"wrong":["On foot.","By bike."])";

// A bad record is reported with its text but does not stop the test: googletest's ASSERT macros
// need a function that returns void, so a method with a result has to use EXPECT.
Value parse(const std::string& json) {
    auto parsed = base::Json::parse(json);
    EXPECT_TRUE(parsed.ok()) << json;
    return parsed.value;
}

// Adds a user storage path and a current category to the base world, which supplies window_ and
// driver_.
class ReadingTextAnswerPageTest : public pageviewstest::World {
  protected:
    void SetUp() override {
        World::SetUp();
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs without
        // the storage path.
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        TeacherGlobal::sharedInstance().setCurrentCategoryId(std::string("c13"));
    }

    // The returned pointer is a second hold on the page beside the window's, so a test that wants
    // the page gone must both take it off the window and drop the pointer. The short run of the
    // clock lets the page settle before the first check.
    std::shared_ptr<Page> show(const std::string& json) {
        auto page = Page::create({0, 0, 1024, 768}, parse(json));
        window_->addSubview(page);
        driver_.runFor(0.1);
        return page;
    }
    // A tap on the page away from its texts and buttons, as the teacher steps the text.
    void tapPage() {
        // The point lies 44 from the right edge and 48 from the bottom of the 1024 x 768 page. A
        // failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(driver_.tapAt({980, 720}));
        driver_.runFor(0.1);
    }
    // Makes comparisons independent of what separates the steps: "One.\nTwo." and "One. Two." both
    // become "One.Two.". Other white space, such as tabs, is kept.
    static std::string withoutSpace(std::string text) {
        std::erase_if(text, [](char ch) { return ch == ' ' || ch == '\n'; });
        return text;
    }
    static std::string shownText(const Page& page) {
        return page.textMarkView()->textView()->attributedText().string();
    }
    // Matches the bare answer, not the title, since the title carries a letter prefix such as "a)
    // ". An unknown answer is reported by name and gives null.
    std::shared_ptr<AnswerItemButton> buttonOf(const Page& page, const std::string& answer) {
        for (const auto& b : page.answerButtonList())
            if (b->answer() == answer) return b;
        ADD_FAILURE() << "no option " << answer;
        return nullptr;
    }
    static void storeSound(const std::string& id, double seconds) {
        // The file must lie exactly where the app looks the id up, so the path comes from
        // PathTools, and its folder is made first by cutting the path at the last slash.
        auto path = PathTools::getResourcePath(id);
        ASSERT_TRUE(path) << id;
        base::FileManager::createDirectory(path->substr(0, path->rfind('/')));
        // One constant value throughout: 6 seconds at 22050 samples a second give 132,300 samples.
        // A fraction of a sample is cut off.
        std::vector<std::int16_t> tone(std::size_t(22050 * seconds), 1000);
        ASSERT_TRUE(media::writePcmFile(*path, tone, 22050));
    }
};

// Each row gives the number of taps after which question and options must appear. With three
// texts, taps one and two bring neither and the third brings both. The rows with several text
// members also fix which one counts: new_text before text, text before texts.
TEST_F(ReadingTextAnswerPageTest, StepFormShowsQuestionAndOptionsOnceAfterTheLastStep) {
    struct Case {
        const char* what;
        const char* text;  // the record's text members
        // Taps that end the steps, and the text shown by then.
        int tapsToEnd;
        const char* fullText;
    };
    const Case cases[] = {
        {"three steps, then the appended empty one", R"("texts":["One.","Two.","Three."])", 3,
         "One.Two.Three."},
        {"a single text ends on the first tap", R"("text":"Only this.")", 1, "Only this."},
        {"text wins over texts", R"("text":"Only this.","texts":["One.","Two."])", 1, "Only this."},
        {"new_text wins over text", R"("new_text":"New one.","text":"Old one.")", 1, "New one."},
        {"a null highlightText is the step form", R"("highlightText":null,"texts":["A.","B."])", 2,
         "A.B."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The comma after a case's text members belongs to the second fragment, so the rows must
        // end without one.
        auto page = show(std::string("{\"type\":5,") + c.text +
                         R"(,"question":"How does Ben go to school?",)" + kOptions + "}");
        ASSERT_TRUE(page->showStepByStep());
        ASSERT_TRUE(page->textMarkView());
        EXPECT_FALSE(page->readingTextView());
        // Runs tapsToEnd - 1 times: twice for three texts, and not at all for a single text, whose
        // only tap is the one after the loop.
        for (int tap = 1; tap < c.tapsToEnd; ++tap) {
            tapPage();
            EXPECT_FALSE(page->questionTextView()) << "after tap " << tap;
            EXPECT_TRUE(page->answerButtonList().empty()) << "after tap " << tap;
        }
        tapPage();
        ASSERT_TRUE(page->questionTextView());
        EXPECT_EQ(page->answerButtonList().size(), 3u);
        EXPECT_EQ(withoutSpace(shownText(*page)), withoutSpace(c.fullText));
        // The question sits below the text, the options below the question.
        EXPECT_GE(page->questionTextView()->frame().y(), page->textMarkView()->frame().maxY());
        EXPECT_GE(page->answerButtonList().front()->frame().y(),
                  page->questionTextView()->frame().maxY());

        // Further taps make nothing new: one question, one set of options.
        const auto question = page->questionTextView();
        tapPage();
        tapPage();
        // Compares the pointers, so a new question view with the same words would fail.
        EXPECT_EQ(page->questionTextView(), question);
        EXPECT_EQ(page->answerButtonList().size(), 3u);
        // Searches the whole view tree, which would also find buttons left on screen that the
        // page's own list no longer holds.
        EXPECT_EQ(driver_.findViewsByClass("AnswerItemButton").size(), 3u);
        // A page left in the window would add its three buttons to the next case's search by
        // class.
        page->removeFromSuperview();
    }
}

// Two taps finish the two steps; the tap on an option must then be judged by the option alone and
// leave the text as it was.
TEST_F(ReadingTextAnswerPageTest, TapsOnOptionsDoNotStepTheText) {
    auto page =
        show(std::string(R"({"type":5,"texts":["One.","Two."],"question":"Q?",)") + kOptions + "}");
    tapPage();
    tapPage();
    ASSERT_EQ(page->answerButtonList().size(), 3u);
    // A wrong option is judged, and the finished steps keep what they show.
    const std::string before = shownText(*page);
    ASSERT_TRUE(driver_.tap(buttonOf(*page, "On foot.")));
    driver_.runFor(0.1);
    EXPECT_EQ(shownText(*page), before);
    EXPECT_EQ(buttonOf(*page, "On foot.")->currentTitleColor(), kRed);
}

// Follows one fade in each direction by the clock. The checks need a fade that lasts longer than
// 0.2 seconds and is over 0.7 seconds after the tap.
TEST_F(ReadingTextAnswerPageTest, HighlightedFormCrossFadesWithTheMarkView) {
    auto page = show(std::string(R"({"type":5,"highlightText":"Ben takes the <b>bus</b>.",
        "question":"How does Ben go to school?",)") +
                     kOptions + "}");
    ASSERT_TRUE(page->readingTextView());
    ASSERT_TRUE(page->textMarkView());
    EXPECT_FALSE(page->showStepByStep());
    // Question and options at once; the mark view holds the plain text, hidden.
    EXPECT_TRUE(page->questionTextView());
    EXPECT_EQ(page->answerButtonList().size(), 3u);
    EXPECT_EQ(shownText(*page), "Ben takes the bus.");
    EXPECT_EQ(page->textMarkView()->alpha(), 0);
    EXPECT_EQ(page->readingTextView()->alpha(), 1);
    ASSERT_TRUE(page->alterButton());

    // The first switch goes through the button and so covers its wiring; the later ones call
    // alter() directly.
    ASSERT_TRUE(driver_.tap(page->alterButton()->button()));
    driver_.runFor(0.2);
    EXPECT_TRUE(page->isAltering());
    // A tap while the fade runs changes nothing.
    page->alter();
    driver_.runFor(0.5);
    EXPECT_FALSE(page->isAltering());
    // Had the call during the fade been taken as a second switch, the mark view would be on its
    // way back to 0 here.
    EXPECT_EQ(page->textMarkView()->alpha(), 1);
    EXPECT_EQ(page->readingTextView()->alpha(), 0);

    page->alter();
    driver_.runFor(0.6);
    EXPECT_EQ(page->textMarkView()->alpha(), 0);
    EXPECT_EQ(page->readingTextView()->alpha(), 1);

    // Taps on the page step nothing in this form.
    tapPage();
    EXPECT_EQ(shownText(*page), "Ben takes the bus.");
    EXPECT_EQ(page->answerButtonList().size(), 3u);
}

// Colours stay once set: after "By bike." and then "By bus.", the first is still red while the
// second turns green, and the untouched "On foot." keeps the plain colour. Each case therefore
// needs a new page.
TEST_F(ReadingTextAnswerPageTest, OptionTitlesTurnGreenOrRedAndStayTappable) {
    struct Case {
        const char* what;
        std::vector<std::string> taps;
        // Title colour of "By bus.", "On foot.", "By bike." afterwards.
        std::vector<gfx::Color> colours;
    };
    const Case cases[] = {
        {"untouched", {}, {kPlain, kPlain, kPlain}},
        {"right", {"By bus."}, {kGreen, kPlain, kPlain}},
        {"wrong then right", {"By bike.", "By bus."}, {kGreen, kPlain, kRed}},
    };
    const std::vector<std::string> names = {"By bus.", "On foot.", "By bike."};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = show(std::string(R"({"type":5,"highlightText":"Ben takes the bus.",
            "question":"How?",)") +
                         kOptions + "}");
        // Lettered a) to c) in display order.
        for (std::size_t i = 0; i < page->answerButtonList().size(); ++i) {
            const auto& b = page->answerButtonList()[i];
            // The letter follows the position in the list, so the option at index 1 reads "b) "
            // and then its answer.
            EXPECT_EQ(b->currentTitle(), std::string(1, char('a' + i)) + ") " + b->answer());
        }
        for (const auto& answer : c.taps) {
            ASSERT_TRUE(driver_.tap(buttonOf(*page, answer)));
            driver_.runFor(0.05);
        }
        // Looks the options up by answer, so the expected colours hold in whatever order the page
        // displays them.
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(buttonOf(*page, names[i])->currentTitleColor(), c.colours[i]) << names[i];
            EXPECT_TRUE(buttonOf(*page, names[i])->isUserInteractionEnabled());
        }
        page->removeFromSuperview();
    }
}

TEST_F(ReadingTextAnswerPageTest, WithoutAQuestionTheTextMayGrowHigher) {
    std::string longText;
    // Thirty times 47 characters make 1,410, enough for the text to reach even the higher limit of
    // 600.
    for (int i = 0; i < 30; ++i) longText += "Ben gets up early and takes the bus to school. ";
    struct Case {
        const char* what;
        std::string record;
        double limit;
    };
    const Case cases[] = {
        {"steps with a question", R"({"type":5,"text":")" + longText + R"(","question":"Q?"})",
         280},
        {"steps without a question", R"({"type":5,"text":")" + longText + R"("})", 600},
        {"highlighted with a question",
         R"({"type":5,"highlightText":")" + longText + R"(","question":"Q?"})", 280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = show(c.record);
        EXPECT_EQ(page->textMarkViewHeightLimit(), c.limit);
        // The page's limit and the mark view's own are checked apart, as a limit worked out by the
        // page has no effect until the view has it.
        EXPECT_EQ(page->textMarkView()->heightLimit(), c.limit);
        // A single text shows whole at once and is cut at the limit (it scrolls inside).
        if (page->showStepByStep()) EXPECT_EQ(page->textMarkView()->frame().height(), c.limit);
        // The rendered text of the highlighted form is held to the same limit as the mark view it
        // fades into.
        if (page->readingTextView()) EXPECT_EQ(page->readingTextView()->bounds().height(), c.limit);
        page->removeFromSuperview();
    }
}

// Attributes stand in single quotes so that the JSON strings around them need no escapes. Unknown
// tags are looked for as literal text, links by their attribute and the permitted font tag by its
// colour.
TEST_F(ReadingTextAnswerPageTest, CourseMarkupOutsideTheSubsetIsNotActedOn) {
    auto page = show(R"({"type":5,"highlightText":
        "<script>alert(1)</script><img src='file:///etc/passwd'><a href='javascript:alert(2)'>Go</a> <font color='#D0021B'>red</font>",
        "question":"<iframe src='http://example.com'></iframe>Which?","right":["x"],"wrong":["y"]})");
    ASSERT_TRUE(page->readingTextView());
    const gfx::AttributedString& text = page->readingTextView()->attributedText();
    const std::string shown = text.string();
    // Unknown tags are shown as their characters, never run or loaded; links lead nowhere.
    EXPECT_NE(shown.find("<script>alert(1)</script>"), std::string::npos) << shown;
    EXPECT_NE(shown.find("<img src='file:///etc/passwd'>"), std::string::npos) << shown;
    // Goes through all characters and not just "Go", so a link attached anywhere in the text would
    // show.
    for (std::size_t i = 0; i < text.length(); ++i)
        EXPECT_FALSE(text.attributesAt(i).link) << "character " << i;
    // The subset's own markup works: the highlighted word is red.
    const std::size_t red = shown.rfind("red");
    ASSERT_NE(red, std::string::npos);
    EXPECT_EQ(text.attributesAt(red).foregroundColor, gfx::Color::fromRGB255(0xD0, 0x02, 0x1B));
    // The question is course text as well, so its iframe tag must also come out as characters.
    ASSERT_TRUE(page->questionTextView());
    EXPECT_NE(page->questionTextView()->attributedText().string().find("<iframe"),
              std::string::npos);
}

TEST_F(ReadingTextAnswerPageTest, ListeningBarPlaysFromTheBuild) {
    // Six seconds outlast the short run in show(), so the sound is still playing when the case
    // checks it.
    storeSound(kSoundId, 6);
    struct Case {
        const char* what;
        // Holds its own trailing comma, so that an empty text leaves a valid record without the
        // member.
        std::string audio;
        bool bar;
        bool playing;
    };
    const Case cases[] = {
        {"a stored sound plays at once", R"("audio":")" + kSoundId + R"(",)", true, true},
        {"an id that is not one shows a silent bar", R"("audio":"../../etc/passwd",)", true, false},
        {"no audio, no bar", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page =
            show(R"({"type":5,)" + c.audio + R"("texts":["One."],"question":"Q?","right":["x"]})");
        ASSERT_EQ(static_cast<bool>(page->audioPlayer()), c.bar);
        if (c.bar) {
            EXPECT_EQ(page->audioPlayer()->isPlaying(), c.playing);
            EXPECT_EQ(page->audioPlayer()->center(), gfx::Point(410, 40));
            // The bar sits inside the scroll view, so the centre checked above is in that view's
            // coordinates and the bar scrolls with the content.
            EXPECT_EQ(page->audioPlayer()->superview().get(), page->backScrollView().get());
        }
        // This copy keeps the player alive past its page. Only then can the check at the end ask
        // whether the page's end stopped the sound, and not merely whether the player is gone.
        auto player = page->audioPlayer();
        page->removeFromSuperview();
        page.reset();
        if (player) EXPECT_FALSE(player->isPlaying()) << "the sound goes with its page";
    }
}

// The tests above create the class directly; this one goes from a record's type to the class.
TEST_F(ReadingTextAnswerPageTest, ThePageCreatorMakesItForType5) {
    EXPECT_TRUE(templatetest::makeAs<Page>(parse(R"({"type":5,"text":"One.","question":"Q?"})")));
}

}  // namespace reading_text_answer_test
