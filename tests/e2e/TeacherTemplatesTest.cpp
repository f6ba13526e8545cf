// The teacher's page templates, end to end: the sample teacher opens the lesson "Unit 3 Word
// Cards" (downloaded from the local learning service, opened on the course screen) and goes to
// its pages one by one: the title page, a content page with its notes window, footnote panel and
// logic tree, word-card pages of one to four cards (turned by a swipe where two pages share a
// picture), a card with its sentence panel, a zoomed card, a compare page before and after a
// group switch, the compare face of a folded word, grammar covers and grammar points. Each state
// is written as templates-<what it shows>.png; the word cards again on a 4.7-inch phone held in
// landscape as phone-templates-word-cards-<n>.png.
//
// Pages are reached by their index in the course screen's page list, found by the record's
// checksum; the templates are driven by taps on their own buttons.
//
// Every template class these pages need must be registered with the page creator: a page the
// creator cannot make would show the "please upgrade" page, which fails the walk.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CourseRoadTest.h"
#include "base/NotificationCenter.h"
#include "gfx/Image.h"
#include "src/templates/teacher/CourseBaseTemplateView.h"
#include "src/templates/teacher/CourseContentTemplate.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "src/templates/teacher/LongSentencesShowContainer.h"
#include "src/templates/teacher/SingleWordExplanationView.h"
#include "src/templates/teacher/TeacherBaseTemplateView.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "src/templates/teacher/WordComplexView.h"
#include "src/templates/teacher/WordExplanationView.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/SegmentedControl.h"
#include "ui/ViewController.h"

namespace {

// Conversions to window coordinates.
const ui::View* const kWindow = nullptr;

class TeacherTemplatesTest : public e2etest::CourseRoadTest {
  protected:
    // Logs in and opens the word-card lesson of book 7 on the course screen.
    void openWordCardLesson() { openBookSevenLesson("c6", "Unit 3 Word Cards"); }

    // Whether the page creator can make `className`; a missing class fails the walk.
    bool landed(const std::string& className, const std::string& what) {
        if (TeacherTemplateRegistry::makerFor(className)) return true;
        ADD_FAILURE() << what << ": " << className << " is not registered with the page creator";
        return false;
    }

    // The index of the page whose record (or, for a folded word, whose word page) has `checksum`.
    std::int32_t indexOfWordOrPage(const std::string& checksum) const {
        return indexWhere(
            [&](const base::Value& r) {
                return r.get("checksum").stringValue() == checksum ||
                       r.get("SingleWordInfo").get("checksum").stringValue() == checksum;
            },
            "no page " + checksum);
    }
    std::shared_ptr<ui::View> goToPage(const std::string& checksum) {
        return goToIndex(indexOfWordOrPage(checksum));
    }
    void swipeToNextPage() {
        const gfx::Rect frame = engine().currentView()->frame();
        const double y = frame.height() * 0.55;
        EXPECT_TRUE(driver_.swipe({frame.width() * 0.8, y}, {frame.width() * 0.2, y}));
        settle([&] { return settled(); });
        driver_.runFor(1.5);
    }

    // Views of the page on screen, front to back as the driver finds them.
    template <class T>
    std::vector<std::shared_ptr<T>> pageViews() const {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& view : driver_.findViews([](const ui::View& v) {
                 return dynamic_cast<const T*>(&v) != nullptr &&
                        ui::testing::UIDriver::isVisible(v);
             }))
            found.push_back(std::dynamic_pointer_cast<T>(view));
        return found;
    }
    std::size_t visibleCount(const std::string& className) const {
        std::size_t n = 0;
        for (const auto& view : driver_.findViewsByClass(className))
            if (ui::testing::UIDriver::isVisible(*view)) ++n;
        return n;
    }
    // The page's function button of `type` (9 page information, 6 sentence, 5 compare, 2 notes).
    std::shared_ptr<CourseFunctionButton> functionButton(int type) const {
        for (const auto& button : pageViews<CourseFunctionButton>())
            if (button->type() == type) return button;
        return nullptr;
    }
    bool tapFunctionButton(int type) {
        auto button = functionButton(type);
        if (!button) return false;
        const bool tapped = driver_.tap(button);
        driver_.runFor(1.0);
        return tapped;
    }
    // A first-time help over a word page takes the next tap, as it does for the teacher: the
    // tap closes it.
    void closeFirstTimeHelp() {
        for (const auto& page : pageViews<CourseContentTemplate>()) {
            for (const auto& help : {page->clickImageHelpView(), page->compareImageHelpView()}) {
                if (!help || !help->superview()) continue;
                EXPECT_TRUE(driver_.tap(help));
                driver_.runFor(0.5);
            }
        }
    }
    // Taps the centre of segment `index` of the page's group switch.
    bool tapSegment(std::size_t index) {
        auto switches = pageViews<ui::SegmentedControl>();
        if (switches.empty()) return false;
        const auto& control = switches.front();
        const gfx::Rect b = control->bounds();
        const double n = static_cast<double>(control->numberOfSegments());
        const gfx::Point p = control->convertPoint_toView(
            {b.width() * (static_cast<double>(index) + 0.5) / n, b.height() / 2}, kWindow);
        const bool tapped = driver_.tapAt(p);
        driver_.runFor(2.0);
        return tapped;
    }
    void wordCardPages(const std::string& prefix) {
        for (const auto& [checksum, cards] : std::vector<std::pair<std::string, std::size_t>>{
                 {"c6-word-1", 1}, {"c6-word-2", 2}, {"c6-word-3", 3}}) {
            SCOPED_TRACE(checksum);
            ASSERT_TRUE(goToPage(checksum));
            EXPECT_EQ(pageViews<WordExplanationView>().size(), cards);
            screenshot(prefix + "word-cards-" + std::to_string(cards) + ".png");
        }
        // The four-card page shares the pear with the page before: turned by a swipe, the
        // picture flies over.
        const std::int32_t before = engine().currentTestIndex();
        swipeToNextPage();
        EXPECT_EQ(engine().currentTestIndex(), before + 1);
        const auto four = pageViews<WordExplanationView>();
        EXPECT_EQ(four.size(), 4u);
        // Each card shows its whole picture: the crop to the card's proportions leaves the
        // shape whole, its ground along the top and bottom edges.
        for (const auto& card : four) {
            const auto& picture = card->explanationImageView();
            ASSERT_TRUE(picture && picture->image());
            const gfx::Image& image = *picture->image();
            const gfx::Size size = image.size();
            for (double x = 0.5; x < size.width; x += size.width / 16) {
                for (double y : {0.5, size.height - 0.5}) {
                    const gfx::Color c = image.colorAt({x, y});
                    EXPECT_GT(c.r + c.g + c.b, 2.7)
                        << "the shape is cut at (" << x << ", " << y << ") of " << size.width
                        << " x " << size.height;
                }
            }
        }
        screenshot(prefix + "word-cards-4.png");
    }
};

TEST_F(TeacherTemplatesTest, TitleAndContentPageWithNotesFootnotesAndLogicTree) {
    openWordCardLesson();
    // The title page is one of the pages before the course's own (the cover when the teacher
    // has classes, the title, the keyword candidates).
    for (std::int32_t index = 0;
         index < engine().pageIndexOffset() && visibleCount("CourseTitleView") == 0; ++index)
        goToIndex(index);
    ASSERT_EQ(visibleCount("CourseTitleView"), 1u);
    EXPECT_TRUE(driver_.hasText("Unit 3 Word Cards"));
    screenshot("templates-title-page.png");

    if (!landed("CourseBaseTemplateView", "the content page, its notes, footnotes and tree"))
        return;
    auto page = std::dynamic_pointer_cast<CourseBaseTemplateView>(goToPage("c6-notes"));
    ASSERT_TRUE(page);
    screenshot("templates-content-page.png");

    // The page-information button opens the notes window: one page per note.
    ASSERT_TRUE(tapFunctionButton(9)) << "the page has notes";
    ASSERT_EQ(visibleCount("PopupView"), 1u);
    EXPECT_TRUE(driver_.hasText("Background"));
    EXPECT_FALSE(page->canSlide()) << "no page turns while the notes show";
    screenshot("templates-notes-window-open.png");
    // A tap on the dimmed area closes it.
    ASSERT_TRUE(driver_.tapAt({30, 30}));
    driver_.runFor(1.0);
    EXPECT_EQ(visibleCount("PopupView"), 0u);
    EXPECT_TRUE(page->canSlide());

    // The footnote button lists the text's footnotes, numbered, in the panel. A plain content
    // page builds only the base's parts, so the button is added the way a subclass adds it.
    page->createAnnotationButton();
    driver_.layout();
    ASSERT_TRUE(tapFunctionButton(2)) << "the page's text has footnotes";
    ASSERT_EQ(visibleCount("PLETeacherArticleAnnotationTextView"), 1u);
    EXPECT_TRUE(driver_.hasText("注释"));
    EXPECT_TRUE(driver_.hasText("Most birds sing at dawn."));
    screenshot("templates-footnote-panel-open.png");
    ASSERT_TRUE(driver_.tapAt({30, 30}));
    driver_.runFor(1.0);
    EXPECT_EQ(visibleCount("PLETeacherArticleAnnotationTextView"), 0u);

    // The logic tree: through the page's "Structure" button when it has one; a plain content
    // page builds no tree face of its own, so there the tree is shown on the face that button
    // turns to, made from the page's record.
    std::shared_ptr<ui::View> tree;
    if (auto structure = page->alterLogicTreeButton()) {
        ASSERT_TRUE(driver_.tap(structure));
        driver_.runFor(1.5);
        tree = driver_.findViewByClass("LongSentencesShowContainer");
    } else {
        tree = LongSentencesShowContainer::create(
            page->bounds(), TeacherBaseTemplateView::getLogicTree(page->info()).stringValue());
        page->addSubview(tree);
        driver_.runFor(0.5);
    }
    ASSERT_TRUE(tree);
    const gfx::Point middle = tree->convertPoint_toView(
        {tree->bounds().width() / 2, tree->bounds().height() / 2}, kWindow);
    for (int tap = 0; tap < 2; ++tap) {
        ASSERT_TRUE(driver_.tapAt(middle));
        driver_.runFor(1.5);
    }
    EXPECT_TRUE(driver_.hasText("I saw a bird"));
    EXPECT_TRUE(driver_.hasText("that could sing"));
    screenshot("templates-logic-tree-two-taps.png");
}

TEST_F(TeacherTemplatesTest, WordCardsPanelZoomAndCompareFaces) {
    openWordCardLesson();
    if (!landed("CompareContainerView", "the word-card and compare pages")) return;
    wordCardPages("templates-");

    // One card: the sentence button slides the sentence panel in; plus shows the next sentence.
    ASSERT_TRUE(goToPage("c6-word-1"));
    auto cards = pageViews<SingleWordExplanationView>();
    ASSERT_EQ(cards.size(), 1u);
    ASSERT_TRUE(tapFunctionButton(6));
    driver_.runFor(1.0);
    EXPECT_TRUE(driver_.hasText("I eat an apple every day."));
    screenshot("templates-word-card-panel.png");
    if (auto plus = cards.front()->plusButton()) {
        closeFirstTimeHelp();
        ASSERT_TRUE(driver_.tap(plus));
        driver_.runFor(1.0);
        EXPECT_TRUE(driver_.hasText("An apple a day keeps the doctor away."));
        screenshot("templates-word-card-panel-next-sentence.png");
    }

    // A double tap on a card's picture shows the card zoomed.
    ASSERT_TRUE(goToPage("c6-word-2"));
    auto pair = pageViews<WordExplanationView>();
    ASSERT_EQ(pair.size(), 2u);
    const double before = pair.front()->frame().width();
    ASSERT_TRUE(driver_.tap(pair.front()->explanationImageView(), 2));
    driver_.runFor(1.5);
    const gfx::Rect zoomed = pair.front()->convertRect_toView(pair.front()->bounds(), kWindow);
    EXPECT_GT(zoomed.width(), before) << "the card grew";
    screenshot("templates-word-card-zoomed.png");

    // A compare page: the first group, then the second through the group switch.
    ASSERT_TRUE(goToPage("c6-compare"));
    EXPECT_EQ(visibleCount("CompareContainerView"), 1u);
    EXPECT_TRUE(driver_.hasText("Colours"));
    EXPECT_EQ(pageViews<WordExplanationView>().size(), 2u);
    screenshot("templates-compare-before-switch.png");
    ASSERT_TRUE(tapSegment(1));
    EXPECT_TRUE(driver_.hasText("Fruit"));
    EXPECT_EQ(pageViews<WordExplanationView>().size(), 3u);
    screenshot("templates-compare-after-switch.png");

    if (!landed("WordComplexView", "the folded word's compare face")) return;
    // A folded word: its card first; after the sentence was shown the compare button turns
    // the page to the compare face of the same word.
    auto complex = std::dynamic_pointer_cast<WordComplexView>(goToPage("c6-fold-word"));
    ASSERT_TRUE(complex);
    ASSERT_TRUE(tapFunctionButton(6));
    driver_.runFor(1.5);
    closeFirstTimeHelp();
    ASSERT_TRUE(tapFunctionButton(5)) << "the compare button shows after the sentence";
    driver_.runFor(1.5);
    EXPECT_FALSE(complex->isShowingSingleWord());
    EXPECT_TRUE(driver_.hasText("Dog or cat?"));
    EXPECT_TRUE(driver_.hasText("Back"));
    screenshot("templates-complex-compare-face.png");
}

TEST_F(TeacherTemplatesTest, GrammarCoversAndPoints) {
    openWordCardLesson();
    if (!landed("CompareContainerView", "the grammar covers and points")) return;
    ASSERT_TRUE(goToPage("c6-grammar-cover-bg"));
    EXPECT_TRUE(driver_.hasText("This and That"));
    screenshot("templates-grammar-cover-background.png");
    ASSERT_TRUE(goToPage("c6-grammar-cover"));
    EXPECT_TRUE(driver_.hasText("Plural Nouns"));
    screenshot("templates-grammar-cover.png");

    // A grammar point opens from small pictures in the corner: a tap on one lays the cards out,
    // the sentence button then brings the introduction in under the title.
    ASSERT_TRUE(goToPage("c6-grammar-point"));
    screenshot("templates-grammar-point-start.png");
    auto cards = pageViews<WordExplanationView>();
    ASSERT_EQ(cards.size(), 2u);
    ASSERT_TRUE(driver_.tap(cards.front()));
    driver_.runFor(1.5);
    ASSERT_TRUE(tapFunctionButton(6)) << "the introduction button";
    driver_.runFor(1.5);
    EXPECT_TRUE(driver_.hasText("Add -s to most nouns"));
    screenshot("templates-grammar-point-opened.png");

    ASSERT_TRUE(goToPage("c6-grammar-point-plain"));
    cards = pageViews<WordExplanationView>();
    ASSERT_EQ(cards.size(), 4u);
    ASSERT_TRUE(driver_.tap(cards.front()));
    driver_.runFor(1.5);
    EXPECT_TRUE(driver_.hasText("This or That"));
    screenshot("templates-grammar-point-without-introduction.png");
}

TEST_F(TeacherTemplatesTest, WordCardsOnAPhoneInLandscape) {
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    openWordCardLesson();
    // The teacher holds the phone in landscape.
    ui::DeviceProfile::current().setOrientation(ui::DeviceOrientation::LandscapeLeft);
    ui::ViewController::attemptRotationToDeviceOrientation();
    driver_.runFor(1.0);
    if (!landed("CompareContainerView", "the word-card pages on a phone")) return;
    wordCardPages("phone-templates-");
}

}  // namespace
