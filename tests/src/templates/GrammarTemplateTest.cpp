// The grammar page: its titles by kind of page, the opening that plays once per page index, the
// introduction that its button reveals, the explanation's notes window and the card models it
// makes from the entries of its list.

#include <gtest/gtest.h>

#include "PageViewsTestSupport.h"
#include "WordExplanationViewTestSupport.h"
#include "base/Json.h"
#include "gfx/Renderer.h"
#include "src/Common/state/SettingInfoManager.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/widgets/PLEZoomableUITextView.h"
#include "src/Common/widgets/TransitionTextView.h"
#include "src/pages/TeacherPageList.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "src/templates/teacher/GrammarTemplate.h"
#include "src/templates/teacher/PopupView.h"
#include "src/templates/teacher/WordExplanationInfo.h"
#include "src/templates/teacher/WordExplanationView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace grammar_template_test {

using base::Value;

// A parse failure is recorded as an expectation with the offending text, and the test still goes
// on with whatever value the result holds. The first failure reported for a malformed record is
// therefore the one to read; later ones may only follow from it.
Value parseJson(const std::string& json) {
    auto result = base::Json::parse(json);
    EXPECT_TRUE(result.ok()) << json;
    return result.value;
}

// One complete list entry. The title tests care only about how many entries a record holds, so the
// same entry serves for all of them.
const char* kEntry = R"({"english":"I have eaten.","chinese":"我吃过了。","image":"aa"})";

// Builds a JSON array by repeating the entry, with the comma written before each one but the
// first: 2 gives "[entry,entry]" and 0 gives "[]". The text is pasted into a larger record, so it
// has to be valid JSON on its own.
std::string listOf(int n) {
    std::string list = "[";
    for (int i = 0; i < n; ++i) list += std::string(i ? "," : "") + kEntry;
    return list + "]";
}

// A page list of `count` pages made the one on screen, every page's opening not yet played.
std::shared_ptr<TeacherPageList> onScreenList(int count) {
    // The pages are empty dictionaries because the tests use only their number: it decides which
    // page indices have an opening flag. A list of 3 covers the indices 0 to 2.
    auto list = std::make_shared<TeacherPageList>(
        Value::array(std::vector<Value>(static_cast<std::size_t>(count), Value::dictionary())));
    // The list goes into a shared instance that outlives the page and the test, so a test that
    // needs unplayed openings has to install a new list first.
    TeacherGlobal::sharedInstance().setCurrentPageList(list);
    return list;
}

// Opens the card-model step to the tests.
class ModelProbe : public GrammarTemplate {
  public:
    using GrammarTemplate::getWordExplanationInfo;
    using GrammarTemplate::GrammarTemplate;
    // Reads the picture size that the page itself keeps. The card test compares it with the size
    // in the model for four cards.
    gfx::Size autofit() const { return autofitSize_; }
};

// Each test starts with a list of three pages on screen. The fixture holds on to that list so that
// a test can read the opening flags after the page that set them is gone.
class GrammarTemplateTest : public pageviewstest::World {
  protected:
    void SetUp() override {
        World::SetUp();
        pageList_ = onScreenList(3);
    }
    // Makes a tablet-sized page, puts it in the window and runs the clock for 0.01 s, far less
    // than an opening takes, so the caller still sees the starting layout. The default index of -1
    // names no page of the list, which suits tests that don't look at the flags.
    std::shared_ptr<GrammarTemplate> show(const std::string& json, std::int32_t pageIndex = -1) {
        auto page = GrammarTemplate::create({0, 0, 1024, 768}, parseJson(json), pageIndex);
        window_->addSubview(page);
        driver_.runFor(0.01);
        return page;
    }
    // Asks the list and not a page, so the answer shows what the next page made for this index
    // will find.
    bool played(int index) const { return pageList_->grammarViewStatus(index); }
    std::shared_ptr<TeacherPageList> pageList_;
};

// Each row makes one page and reads its title label: the cover's label for subtype 103, the
// grammar point's for subtype 104. The rows for four and five entries stand on either side of the
// limit at which the title is dropped.
TEST_F(GrammarTemplateTest, TitlesTakeTheirFontAndColourFromTheKindOfPage) {
    struct Case {
        const char* name;
        std::string record;
        bool cover;
        const char* font;  // nullptr: no title label
        double size;
        gfx::Color color;
    };
    const gfx::Color white = gfx::Color::white();
    const Case cases[] = {
        {"cover with its background", R"({"subtype":103,"title":"Tenses","background":"b"})", true,
         "", 60, white},
        {"cover on white", R"({"subtype":103,"title":"Tenses"})", true, "", 60,
         gfx::Color::fromRGB255(77, 77, 77)},
        {"point with an introduction",
         R"({"subtype":104,"title":"Passive","introduction":"be + done"})", false, "palatino", 81,
         white},
        {"point without an introduction", R"({"subtype":104,"title":"Passive"})", false,
         "Gill Sans", 72, gfx::Color::fromRGB255(253, 154, 0)},
        {"four entries still have a title",
         R"({"subtype":104,"title":"Passive","list":)" + listOf(4) + "}", false, "Gill Sans", 72,
         gfx::Color::fromRGB255(253, 154, 0)},
        {"five entries leave no room for a title",
         R"({"subtype":104,"title":"Passive","list":)" + listOf(5) + "}", false, nullptr, 0, white},
        {"no title", R"({"subtype":104,"introduction":"be + done"})", false, nullptr, 0, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = show(c.record);
        auto label = c.cover ? page->coverTitleLabel() : page->grammarTitleLabel();
        // A row without a font expects no label at all. It has to stop here, since every later
        // check reads the label.
        if (!c.font) {
            EXPECT_FALSE(label);
            page->removeFromSuperview();
            continue;
        }
        ASSERT_TRUE(label);
        // An empty font name means that the name is not compared. The cover rows use it, so only
        // their size, colour and position are held.
        if (*c.font) {
            EXPECT_EQ(label->font().fontName(), c.font);
        }
        EXPECT_EQ(label->font().pointSize(), c.size);
        EXPECT_EQ(label->textColor(), c.color);
        EXPECT_EQ(label->center(), (gfx::Point{512, 384})) << "centred on the page";
        EXPECT_EQ(label->superview(), page);
        if (c.cover) {
            // On white, the white view hides whatever the page built before the title.
            const bool onWhite = !page->info().has("background");
            // Subviews are ordered from back to front and the title is the last, so the view
            // before it lies directly underneath. The size test comes first because the count is
            // unsigned: with one subview, 1 - 2 would wrap round to a huge index.
            auto covering = page->subviews().size() >= 2
                                ? page->subviews()[page->subviews().size() - 2]
                                : nullptr;
            // A sheet counts only if it fills the whole page and is white. A smaller view or one
            // of another colour would let what lies below show through.
            const bool hasWhiteSheet = covering && covering->frame() == page->bounds() &&
                                       covering->backgroundColor() == white;
            // Compared in both directions: a cover with a background must not have the sheet,
            // because it would hide that background.
            EXPECT_EQ(hasWhiteSheet, onWhite);
            if (onWhite) {
                EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("grammar-cover.png")));
            }
        }
        // Takes the page away before the next row, so pages don't pile up in the window and each
        // screenshot shows one record.
        page->removeFromSuperview();
    }
}

// Visits index 1 twice and then two other indices. The pages share nothing but the flags of the
// list on screen, so the second visit can differ from the first only through the flag that the
// first one set.
TEST_F(GrammarTemplateTest, TheOpeningPlaysOncePerPageIndex) {
    const std::string record = R"({"subtype":104,"title":"Present Perfect"})";
    auto first = show(record, 1);
    // The coefficient is 1 while the opening is still to be played and 0 once it has been, which
    // is how the later animations of a revisited page become instant.
    EXPECT_EQ(first->durationAdjustCoff(), 1.0f);
    ASSERT_TRUE(first->grammarTitleLabel());
    EXPECT_EQ(first->grammarTitleLabel()->font().pointSize(), 72) << "large in the middle";
    EXPECT_FALSE(played(1));

    // A tap on a small picture plays the opening (0.5 s).
    base::NotificationCenter::defaultCenter().post("WordExplanationImageIsTapped");
    // The two runs of 0.3 s stand on either side of the end of the 0.5 s opening: at 0.3 s the
    // flag must still be clear, at 0.6 s it must be set.
    driver_.runFor(0.3);
    EXPECT_FALSE(played(1)) << "marked when the opening ends";
    driver_.runFor(0.3);
    EXPECT_TRUE(played(1));
    auto title = first->grammarTitleLabel();
    EXPECT_EQ(title->font().fontName(), "Gill Sans");
    EXPECT_EQ(title->font().pointSize(), 40);
    // The top edge is what is fixed, at 60, so the centre depends on the height of the text: a
    // label 50 high has its centre at 85.
    EXPECT_EQ(title->center(), (gfx::Point{512, 60 + title->frame().height() / 2}));
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("grammar-point-opened.png")));
    // The first page leaves the window and its last reference here is dropped before the second is
    // made, so the two never stand in the window together.
    first->removeFromSuperview();
    first.reset();

    // Back on the same page: the final layout at once, with every later animation instant.
    auto again = show(record, 1);
    EXPECT_EQ(again->durationAdjustCoff(), 0.0f);
    EXPECT_EQ(again->grammarTitleLabel()->font().pointSize(), 40);
    again->removeFromSuperview();
    again.reset();

    struct Case {
        int pageIndex;
        float coff;
    };
    // Index 2 has a flag that is still clear, while 9 lies beyond the three flags. Both must
    // behave as not yet played.
    for (const Case& c : {Case{2, 1.0f}, Case{9, 1.0f}}) {
        SCOPED_TRACE(c.pageIndex);
        auto other = show(R"({"subtype":104,"title":"Present Perfect"})", c.pageIndex);
        EXPECT_EQ(other->durationAdjustCoff(), c.coff) << "another index plays its own opening";
        // Marks the opening as played without running it. For index 2 this sets the flag; for 9
        // there is no flag to set, and the call must neither fail nor make the array longer.
        other->markPageAnimationOperated();
        other->removeFromSuperview();
    }
    EXPECT_TRUE(played(2));
    EXPECT_EQ(TeacherGlobal::sharedInstance().grammarViewStatusArray().count(), 3u)
        << "an index outside the flags changes nothing";
}

// Follows the button from the first visit to the second: the title moves, then the introduction
// appears, then the flag is set, and a new page for the same index starts from that end state.
TEST_F(GrammarTemplateTest, TheIntroductionButtonMovesTheTitleUpAndRevealsTheIntroduction) {
    const std::string record =
        R"({"subtype":104,"title":"Passive Voice","introduction":"be + past participle"})";
    auto page = show(record, 0);
    auto title = page->grammarTitleLabel();
    auto intro = page->introductionLabel();
    auto button = page->infoButton();
    // All three are read below, so a missing one ends the test here instead of being dereferenced.
    ASSERT_TRUE(title && intro && button);
    EXPECT_EQ(intro->alpha(), 0);
    EXPECT_EQ(button->type(), 6);
    EXPECT_EQ(button->frame().maxX(), 1024 - 20) << "in the corner";
    EXPECT_EQ(button->frame().maxY(), 768 - 20);
    EXPECT_EQ(title->center(), (gfx::Point{512, 384}));
    EXPECT_FALSE(page->textViewShouldBeginEditing(*intro)) << "read, never edited";

    ASSERT_TRUE(button->button());
    // Fires the button's action directly, without a touch, so the test depends neither on hit
    // testing nor on where the button stands.
    button->button()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    // Checked before the clock runs again: the title already reports the end of its move and the
    // button is already hidden, while the introduction is still at 0. That separates the first
    // step from the one that follows it.
    EXPECT_EQ(title->center(), (gfx::Point{512, title->frame().height() / 2 + 60}));
    EXPECT_EQ(button->alpha(), 0);
    EXPECT_EQ(intro->alpha(), 0) << "the introduction follows once the title has moved";
    // Long enough for the title's move to end and the introduction to follow. The flag is read
    // after this run too, so revealing the introduction must count as having played the opening.
    driver_.runFor(0.32);
    EXPECT_EQ(intro->alpha(), 1);
    const gfx::Rect f = intro->frame();
    EXPECT_EQ(f.x(), 100);
    // The position is derived from the title's lower edge, which depends on the text height, so
    // half a point of tolerance is allowed here but none for the fixed left edge.
    EXPECT_NEAR(f.y(), title->frame().maxY() + 40, 0.5);
    EXPECT_TRUE(played(0));
    driver_.runFor(0.3);
    page->removeFromSuperview();
    page.reset();

    auto again = show(record, 0);
    EXPECT_FALSE(again->infoButton()) << "revealed once; shown again it is already there";
    driver_.runFor(0.01);
    EXPECT_EQ(again->introductionLabel()->alpha(), 1);
    EXPECT_EQ(again->introductionLabel()->frame().x(), 100);
}

// Asks for the explanation once with text in the record and once without. With no text the request
// must open nothing, not an empty window.
TEST_F(GrammarTemplateTest, TheExplanationOpensInANotesWindow) {
    for (const bool withExplanation : {true, false}) {
        SCOPED_TRACE(withExplanation);
        auto page = show(withExplanation ? R"({"subtype":104,"explanation":"用于被动语态。"})"
                                         : R"({"subtype":104})");
        page->alter();
        auto popup = driver_.findViewByClass("PopupView");
        EXPECT_EQ(popup != nullptr, withExplanation);
        if (popup) {
            EXPECT_EQ(popup->superview(), page);
            // The page stands at the origin of its window, so its frame and its own bounds are the
            // same rectangle and the popup covers it completely.
            EXPECT_EQ(popup->frame(), page->frame());
        }
        page->removeFromSuperview();
    }
}

// Calls the model step directly with a number of cards, so the page needs no list. Each row gives
// that number, whether the page has a title, and the sizes expected in the model.
TEST_F(GrammarTemplateTest, CardModelsFollowTheNumberOfCards) {
    struct Case {
        int count;
        bool title;
        int fit;
        // Compared only when the fit type is 4. The zero size in the row for five cards is a
        // filler and not an expectation.
        gfx::Size fitSize;
        double fontSize;
        // The title changes this offset for three cards, from 200 to 220, but not for one card,
        // where it stays at 180. That is why both counts appear twice in the table.
        double offsetY;
        double width;
        double height;
    };
    const Case cases[] = {
        {1, false, 4, {567, 378}, 32, 180, 0, 768},
        {1, true, 4, {567, 378}, 32, 180, 0, 768},
        {2, false, 4, {390, 310}, 36, 200, 390, 768},
        {3, false, 4, {262, 262}, 24, 200, 262, 768},
        {3, true, 4, {262, 262}, 24, 220, 262, 768},
        {4, false, 4, {336, 224}, 24, 0, 336, 328},
        // Five or more keep the base size, which the teacher's big-font setting scales.
        {5, false, 0, {0, 0}, 42, 0, 0, 768},
    };
    // Big font is on until the teacher turns it off: the fixed sizes of one to four cards must
    // not grow with it, the base size of five does.
    ASSERT_TRUE(SettingInfoManager::sharedInstance().displayByBigFont());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + (c.title ? " with title" : ""));
        auto probe = ui::View::make<ModelProbe>(
            gfx::Rect{0, 0, 1024, 768},
            parseJson(c.title ? R"({"subtype":104,"title":"T"})" : R"({"subtype":104})"));
        auto model = probe->getWordExplanationInfo(
            parseJson(R"({"english":"It was built.","chinese":"它被建成了。","image":"img",
                          "voice":"snd"})"),
            c.count);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->imageAutoFitType, c.fit);
        if (c.fit == 4) {
            EXPECT_EQ(model->imageAutoFitSize, c.fitSize);
        }
        // Only the row with fit type 0 is scaled. If the page's coefficient were 1.5, five cards
        // would expect 42 × 1.5 = 63, while three cards would still expect 24.
        const double bigFont = c.fit == 0 ? probe->fontAdjustCoff() : 1.0;
        EXPECT_DOUBLE_EQ(model->fontSize, c.fontSize * bigFont);
        EXPECT_EQ(model->imageOffsetY, c.offsetY);
        EXPECT_EQ(model->viewWidth, c.width);
        EXPECT_EQ(model->viewHeight, c.height);
        EXPECT_EQ(model->isInitAsThumbnail, c.title) << "a titled page starts small";
        EXPECT_EQ(model->word(), "It was built.") << "no word: the sentence stands for it";
        EXPECT_EQ(model->sentence(), "It was built.");
        EXPECT_EQ(model->sentenceExplanation(), "它被建成了。");
        EXPECT_EQ(model->imageId, "img");
        EXPECT_EQ(model->soundId, "snd");
        // The entry has a single voice, which has to serve both the word and the sentence, just as
        // the English text does above.
        EXPECT_EQ(model->sentenceSoundId, "snd");
        EXPECT_EQ(model->htmlFontColor, "#ffffff");
        // Four cards also get a fixed text height, and the page must remember the same picture
        // size that it wrote into the model.
        if (c.count == 4) {
            EXPECT_EQ(model->textHeight, 80);
            EXPECT_EQ(probe->autofit(), (gfx::Size{336, 224}));
        }
    }
}

// Real cards with stored pictures, on the tablet and on a 4.7-inch phone held sideways.
class GrammarCardsTest : public wordcardtest::World {
  protected:
    void SetUp() override {
        wordcardtest::World::SetUp();
        pageList_ = onScreenList(2);
    }
    // Selects the profile before making the window, so that the window is created for the chosen
    // device; it replaces the one from the set-up. A failed assertion leaves only this helper, and
    // the calling test carries on.
    void useDevice(const char* device) {
        ASSERT_TRUE(ui::DeviceProfile::select(device));
        window_ = ui::Window::create();
        window_->setBackgroundColor(gfx::Color::white());
        window_->makeKeyAndVisible();
    }
    std::shared_ptr<GrammarTemplate> show(const std::string& json, std::int32_t pageIndex = -1) {
        auto page = GrammarTemplate::create(DeviceTools::getDeviceViewHorizontalFrame(),
                                            parseJson(json), pageIndex);
        window_->addSubview(page);
        driver_.runFor(0.1);
        return page;
    }
    // Makes entries that differ from each other: the year rises from 1990 and the two stored
    // pictures take turns. For 3 entries the years are 1990, 1991 and 1992, and the first and
    // third share a picture.
    static std::string entries(int n) {
        std::string list = "[";
        for (int i = 0; i < n; ++i) {
            list += std::string(i ? "," : "") + R"({"english":"The bridge was built in )" +
                    std::to_string(1990 + i) + R"(.","chinese":"这座桥建于那一年。","image":")" +
                    (i % 2 ? wordcardtest::kOtherPictureId : wordcardtest::kPictureId) + "\"}";
        }
        return list + "]";
    }
    std::shared_ptr<TeacherPageList> pageList_;
};

TEST_F(GrammarCardsTest, SmallPicturesInTheCornerOpenIntoTheFullLayout) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        useDevice(device);
        // Both devices use index 0, and the opening played on the tablet sets its flag. Without a
        // new list the phone's page would come up already opened, with no small pictures to check.
        pageList_ = onScreenList(1);
        auto page = show(R"({"subtype":104,"title":"The Passive Voice","explanation":"be + done",
                             "list":)" +
                             entries(3) + "}",
                         0);
        const auto& cards = page->wordExplanationViewArray();
        ASSERT_EQ(cards.size(), 3u);
        const gfx::Rect bounds = page->bounds();
        // On the phone the distance to the edges shrinks and the gap grows: 40 / 1.173 is about
        // 34.1 and 20 × 1.173 is about 23.5. On the tablet both keep their plain values.
        const double k = DeviceTools::isPad() ? 1.0 : 1.173;
        // Small in a row at the bottom right corner, 40 (÷ k) from the edges, 20 (× k) apart.
        for (std::size_t i = 0; i < cards.size(); ++i) {
            SCOPED_TRACE(i);
            // The cards are laid out at full size and scaled to a fifth, so the frames below are
            // the small ones: a card 300 wide has a frame 60 wide.
            EXPECT_NEAR(cards[i]->transform().a, 0.2, 1e-9);
            EXPECT_EQ(cards[i]->layoutMode(), 3);
            EXPECT_EQ(cards[i]->transitionTextView()->alpha(), 0) << "only the picture shows";
            EXPECT_NEAR(cards[i]->frame().maxY(), bounds.height() - 40 / k, 1e-6);
            if (i + 1 < cards.size())
                EXPECT_NEAR(cards[i + 1]->frame().x() - cards[i]->frame().maxX(), 20 * k, 1e-6);
        }
        EXPECT_NEAR(cards.back()->frame().maxX(), bounds.width() - 40 / k, 1e-6);
        ASSERT_TRUE(page->grammarTitleLabel());
        EXPECT_EQ(page->grammarTitleLabel()->center(), bounds.center()) << "large in the middle";
        ASSERT_TRUE(page->alterButton());
        EXPECT_EQ(page->alterButton()->alpha(), 0) << "the explanation waits for the opening";

        // A tap on a small picture opens the page: the cards grow to their homes.
        auto picture = cards[1]->explanationImageView();
        ASSERT_TRUE(picture);
        const gfx::Rect r = picture->bounds();
        if (DeviceTools::isPad()) {
            // The centre is given in the picture's own coordinates and has to be converted to the
            // window's, where the tap is made. The conversion also takes in the card's scale.
            ASSERT_TRUE(driver_.tapAt(picture->convertPoint_toView(r.center(), nullptr)));
        } else {
            // The test window stands upright on phones, so the sideways page's corner lies
            // outside it: the card's own notice of the tap stands in for the finger there.
            base::NotificationCenter::defaultCenter().post("WordExplanationImageIsTapped");
        }
        driver_.runFor(1.0);
        auto title = page->grammarTitleLabel();
        for (const auto& card : cards) {
            // With the scale gone and the centre back at the stored home, the card has its full
            // layout. Its model must also have stopped saying that it starts small.
            EXPECT_TRUE(card->transform().isIdentity());
            EXPECT_EQ(card->center(), card->originalCenter());
            EXPECT_EQ(card->transitionTextView()->alpha(), 1);
            EXPECT_FALSE(card->info()->isInitAsThumbnail);
            // The picture is nested inside its card, so its rectangle is converted to the page's
            // coordinates before it is compared with the title's frame and the page's height.
            const gfx::Rect shown = card->explanationImageView()->convertRect_toView(
                card->explanationImageView()->bounds(), page);
            EXPECT_GE(shown.y(), title->frame().maxY()) << "the pictures stay below the title";
            EXPECT_LE(shown.maxY(), bounds.height()) << "and on the page";
        }
        EXPECT_EQ(title->font().fontName(), "Gill Sans");
        // On the phone the top edge depends on the title's height: 40 × 25 / 50 gives 20 for a
        // title 50 high, and a taller title starts higher up.
        EXPECT_NEAR(title->frame().y(),
                    DeviceTools::isPad() ? 60 : 40 * 25 / title->frame().height(), 1e-6);
        EXPECT_EQ(page->alterButton()->alpha(), 1);
        // The explanation button stands whole on the page, in from the bottom-right corner.
        const gfx::Rect button = page->alterButton()->frame();
        EXPECT_NEAR(button.maxX(), bounds.width() - (DeviceTools::isPad() ? 0 : 20 * k), 1e-6);
        EXPECT_NEAR(button.maxY(), bounds.height() - (DeviceTools::isPad() ? 0 : 20 * k), 1e-6);
        EXPECT_TRUE(TeacherGlobal::sharedInstance().grammarViewStatusArray().at(0).boolValue());
        // The page alone: on phones the test window stands upright and would cut it.
        gfx::Renderer::Options options;
        options.scale = 1;
        EXPECT_TRUE(gfx::Renderer::renderToPng(
            *page->layer(),
            pageviewstest::shotPath(std::string("grammar-point-opened-") + device + ".png"),
            options));
        page->removeFromSuperview();
    }
}

TEST_F(GrammarCardsTest, CoversWithAndWithoutTheirBackground) {
    for (const bool background : {true, false}) {
        SCOPED_TRACE(background);
        // The background brings its own leading comma, so the record stays valid JSON when it is
        // left out.
        auto page =
            show(std::string(R"({"subtype":103,"title":"Tenses of the Past")") +
                 (background ? R"(,"background":"b")" : "") + R"(,"list":)" + entries(2) + "}");
        ASSERT_TRUE(page->coverTitleLabel());
        // The cards from the list are on the page as well, so being the last subview is what keeps
        // the title in front of them.
        EXPECT_EQ(page->subviews().back(), page->coverTitleLabel()) << "the title is on top";
        EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(
            std::string("grammar-cover-") + (background ? "background" : "white") + ".png")));
        page->removeFromSuperview();
    }
}

TEST_F(GrammarCardsTest, TheRevealedIntroductionStaysOnThePageBelowTheTitle) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        useDevice(device);
        // A new list for each device, because revealing the introduction on the tablet sets the
        // flag of index 0 and a revisited page has no button to press.
        pageList_ = onScreenList(1);
        auto page = show(R"({"subtype":104,"title":"The Passive Voice",
            "introduction":"We use the passive when the action matters more than who does it: the object of the active sentence becomes the subject, and the verb takes be + past participle."})",
                         0);
        ASSERT_TRUE(page->infoButton() && page->infoButton()->button());
        page->infoButton()->button()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
        driver_.runFor(0.6);
        auto intro = page->introductionLabel();
        auto title = page->grammarTitleLabel();
        ASSERT_TRUE(intro && title);
        EXPECT_EQ(intro->alpha(), 1);
        const gfx::Rect f = intro->frame();
        // Only limits are checked here, since the height of the wrapped text differs with the
        // device: the introduction must start below the title and stay inside the page on the
        // other three sides.
        EXPECT_GE(f.y(), title->frame().maxY());
        EXPECT_GE(f.x(), 0);
        EXPECT_LE(f.maxX(), page->bounds().width());
        EXPECT_LE(f.maxY(), page->bounds().height());
        gfx::Renderer::Options options;
        options.scale = 1;
        EXPECT_TRUE(gfx::Renderer::renderToPng(
            *page->layer(),
            pageviewstest::shotPath(std::string("grammar-point-introduction-") + device + ".png"),
            options));
        page->removeFromSuperview();
    }
}

}  // namespace grammar_template_test
