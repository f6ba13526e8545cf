// The word complex page: a folded word's two faces (single word, compare groups), the turn between
// them, the "Back" button that lives on the compare face, and the page's identity.

#include <gtest/gtest.h>

#include "PageViewsTestSupport.h"
#include "TemplatePageTestSupport.h"
#include "WordExplanationViewTestSupport.h"
#include "base/Json.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/templates/teacher/CompareContainerView.h"
#include "src/templates/teacher/CourseContentTemplate.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "src/templates/teacher/WordComplexView.h"
#include "src/templates/teacher/WordExplanationView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/SegmentedControl.h"

namespace word_complex_view_test {

using base::Value;
using pageviewstest::Recorder;

// Both faces' records carry this id, and the identity test expects it in the page id, so the three
// must use the same text.
constexpr const char* kCatPicture = "0123456789abcdef0123456789abcdef";

// Builds the folded record from JSON pieces. The tests tell the faces apart by their keys: the
// single-word record has "list", the compare record has "contrastInfo". With withCompare false the
// CompareInfo key is left out altogether rather than set to an empty object.
Value complexRecord(bool withCompare = true) {
    const std::string single = std::string(R"({"type":0,"subtype":100,"complex":true,"list":[
        {"word":"cat","image":")") +
                               kCatPicture + R"("}]})";
    // The groups are keyed by word, while contrastInfoKey fixes their order: cat is group 0 and
    // cap group 1. That is why a fresh compare face is expected to start at "cat" and a tap on
    // segment 1 to reach "cap".
    const std::string compare = std::string(R"({"type":0,"subtype":100,"complex":true,
        "word":"cat","contrastInfo":{"cat":{"list":[{"word":"cat","image":")") +
                                kCatPicture + R"("}]},"cap":{"list":[{"word":"cap"}]}},
        "contrastInfoKey":["cat","cap"]})";
    std::string json = R"({"type":0,"subtype":100,"type_string":"complex","word":"cat",
        "checksum":"folded","SingleWordInfo":)" +
                       single;
    if (withCompare) json += R"(,"CompareInfo":)" + compare;
    json += "}";
    auto result = base::Json::parse(json);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot stand in
    // a function that returns one. A broken record is reported with its text, and the test then
    // goes on with whatever value the parse left.
    EXPECT_TRUE(result.ok()) << json;
    return result.value;
}

using wordcardtest::tapSegment;

// Finds a child by pointer identity among the direct subviews; a view nested deeper, or one
// already removed, gives -1. Later subviews are drawn over earlier ones, so a larger index means
// nearer the top.
std::ptrdiff_t indexIn(const std::shared_ptr<ui::View>& parent,
                       const std::shared_ptr<ui::View>& child) {
    const auto& subviews = parent->subviews();
    auto it = std::find(subviews.begin(), subviews.end(), child);
    return it == subviews.end() ? -1 : it - subviews.begin();
}

class WordComplexViewTest : public templatetest::PageWorld {
  protected:
    void SetUp() override { PageWorld::SetUp(); }
    // The short run lets the page settle before a test posts to it. A null page is handed back as
    // it is, so each test asserts the result before using it.
    std::shared_ptr<WordComplexView> show(const Value& record) {
        auto page = showAs<WordComplexView>(record);
        driver_.runFor(0.3);
        return page;
    }
    // Long enough for either turn (fade, or fly then fade in).
    void finishTurn() { driver_.runFor(0.8); }
};

TEST_F(WordComplexViewTest, TheCompareButtonTurnsToTheCompareFaceAndBackReturns) {
    auto page = show(complexRecord());
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->currentView());
    EXPECT_TRUE(page->isShowingSingleWord());
    EXPECT_TRUE(page->currentView()->info().has("list"));
    EXPECT_FALSE(page->backButton());
    EXPECT_FALSE(page->additionalInfoButton()) << "the outer page shows no button of its own";

    base::NotificationCenter::defaultCenter().post("MsgGotoCompareView");
    // No time has run since the post, so the new face has to be built inside the notification
    // call. It waits in nextView during the turn and becomes currentView when the turn ends.
    ASSERT_TRUE(page->nextView());
    EXPECT_EQ(page->nextView()->info().get("CompareGroupKey").stringValue(), "cat");
    finishTurn();
    EXPECT_FALSE(page->isShowingSingleWord());
    // This reference keeps the old face alive after the page lets go of it, so its superview can
    // still be checked once the page has turned back.
    auto compareFace = page->currentView();
    EXPECT_TRUE(compareFace->info().has("contrastInfo"));
    EXPECT_EQ(compareFace->superview(), page);
    EXPECT_EQ(indexIn(page, compareFace), static_cast<std::ptrdiff_t>(page->subviews().size()) - 1)
        << "the single-word face is gone";

    auto back = page->backButton();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->superview(), compareFace) << "the button leaves with its face";
    // The rectangle is in the face's own coordinates: y is 768 - 60 = 708, so the button's lower
    // edge sits on the bottom of a 768-high page.
    EXPECT_EQ(back->frame(), (gfx::Rect{30, 768 - 60, 80, 60}));
    ASSERT_TRUE(back->titleLabel());
    EXPECT_EQ(back->titleLabel()->text(), "Back");
    EXPECT_EQ(back->titleLabel()->textColor(), gfx::Color::fromRGB255(240, 184, 0));
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("word-complex-compare-face.png")));

    ASSERT_TRUE(driver_.tapText("Back"));
    finishTurn();
    EXPECT_TRUE(page->isShowingSingleWord());
    EXPECT_TRUE(page->currentView()->info().has("list"));
    EXPECT_EQ(compareFace->superview(), nullptr);
    EXPECT_FALSE(driver_.hasText("Back"));

    // Faces are built anew: the compare face starts at its first group again.
    base::NotificationCenter::defaultCenter().post("MsgGotoCompareView");
    finishTurn();
    EXPECT_EQ(page->currentView()->info().get("CompareGroupKey").stringValue(), "cat");
}

// Button and group pages are children of the same face, so their order as subviews decides which
// covers the other. It is checked twice, while the new group is still nextView and again once it
// is currentView.
TEST_F(WordComplexViewTest, TheBackButtonStaysOnTopWhenTheFaceSwitchesGroups) {
    auto page = show(complexRecord());
    ASSERT_TRUE(page);
    base::NotificationCenter::defaultCenter().post("MsgGotoCompareView");
    finishTurn();
    auto face = page->currentView();
    auto back = page->backButton();
    ASSERT_TRUE(face && back && face->optSegmentedControl());

    // Set up only now, so the templates created while the page and the compare face were built are
    // not counted; the switch alone must account for the single post.
    Recorder created("DidAContentTemplateCreated");
    ASSERT_TRUE(tapSegment(driver_, face->optSegmentedControl(), 1));
    ASSERT_EQ(created.posts.size(), 1u);
    ASSERT_TRUE(face->nextView());
    EXPECT_GT(indexIn(face, back), indexIn(face, face->nextView()))
        << "the new group's page is built under the button";
    finishTurn();
    EXPECT_EQ(face->info().get("CompareGroupKey").stringValue(), "cap");
    EXPECT_GT(indexIn(face, back), indexIn(face, face->currentView()));
    EXPECT_TRUE(driver_.hasText("Back"));
}

TEST_F(WordComplexViewTest, ThePageIsKnownByItsSingleWordAndAMissingCompareFaceStillTurnsBack) {
    auto page = show(complexRecord(false));
    ASSERT_TRUE(page);
    // The id is the single word, a hyphen and its picture id, here
    // "cat-0123456789abcdef0123456789abcdef". The record's own checksum, "folded", plays no part
    // in it.
    EXPECT_EQ(page->getPageId(), std::string("cat-") + kCatPicture);
    page->deletePage();  // forgets the taught mark of that id; no class chosen here, so nothing

    base::NotificationCenter::defaultCenter().post("MsgGotoCompareView");
    finishTurn();
    EXPECT_FALSE(page->isShowingSingleWord());
    // The first currentView is the page's face, the second the group page inside that face.
    // Without CompareInfo the face is still made and still carries its Back button, but holds no
    // group.
    EXPECT_EQ(page->currentView()->currentView(), nullptr) << "an empty compare face";
    ASSERT_TRUE(driver_.tapText("Back"));
    finishTurn();
    EXPECT_TRUE(page->isShowingSingleWord());
}

// The folded word with its picture stored: the turn flies the word's picture to its place on
// the compare face.
class WordComplexRealCardsTest : public wordcardtest::World {};

TEST_F(WordComplexRealCardsTest, TheWordsPictureFliesToTheCompareFace) {
    // This fixture builds on the word-card world, not on PageWorld, so the test registers the
    // templates itself before it makes the page.
    TeacherTemplateRegistry::registerTemplates();
    // The same text goes into the single-word list and into the first compare group, so both faces
    // show the picture under one id and the flight has a place to land.
    const std::string cat = std::string(R"({"word":"cat","english":"The cat sleeps.",
        "chinese":"猫在睡觉。","image":")") +
                            wordcardtest::kPictureId + "\"}";
    const std::string cap = std::string(R"({"word":"cap","english":"Put on your cap.",
        "chinese":"戴上帽子。","image":")") +
                            wordcardtest::kOtherPictureId + "\"}";
    auto parsed = base::Json::parse(
        R"({"type":0,"subtype":100,"type_string":"complex","word":"cat","checksum":"f2",
            "SingleWordInfo":{"type":0,"subtype":100,"complex":true,"list":[)" +
        cat + R"(]},
            "CompareInfo":{"type":0,"subtype":100,"complex":true,"word":"cat",
              "contrastInfo":{"cat":{"list":[)" +
        cat + "," + cap + R"(]},
                              "cap":{"list":[)" +
        cap + R"(]}},
              "contrastInfoKey":["cat","cap"]}})");
    ASSERT_TRUE(parsed.ok());
    auto page = templatetest::makeAs<WordComplexView>(parsed.value);
    ASSERT_TRUE(page);
    auto board = ui::View::create({0, 0, 1024, 768});
    board->setBackgroundColor(gfx::Color::fromRGB255(38, 70, 58));
    board->addSubview(page);
    window_->addSubview(board);
    driver_.runFor(1);
    auto singleFace = page->currentView();
    ASSERT_TRUE(singleFace && singleFace->currentView());
    ASSERT_EQ(singleFace->currentView()->wordExplanationViewArray().size(), 1u);
    auto picture = singleFace->currentView()->wordExplanationViewArray()[0]->explanationImageView();
    ASSERT_TRUE(picture);

    base::NotificationCenter::defaultCenter().post("MsgGotoCompareView");
    // Taken before any time runs, because nextView holds the incoming face only during the turn.
    auto compareFace = page->nextView();
    ASSERT_TRUE(compareFace && compareFace->currentView());
    const auto& cards = compareFace->currentView()->wordExplanationViewArray();
    ASSERT_EQ(cards.size(), 2u);
    auto target = cards[0]->explanationImageView();
    ASSERT_TRUE(target);
    // The picture must already hang on the face's page instead of its card when the post returns,
    // and the flight then moves it there.
    EXPECT_EQ(picture->superview(), singleFace->currentView()) << "lifted off its card";
    driver_.runFor(0.5);
    // Where the picture landed is where the compare card shows it, on screen.
    const gfx::Rect landed = picture->convertRect_toView(picture->bounds(), nullptr);
    // Picture and target have different parents, so their frames cannot be compared directly; both
    // bounds are converted to the same outer coordinates first. The picture has landed by 0.5
    // seconds, and the second half second lets the faces change over.
    const gfx::Rect home = target->convertRect_toView(target->bounds(), nullptr);
    EXPECT_NEAR(landed.center().x, home.center().x, 1);
    EXPECT_NEAR(landed.center().y, home.center().y, 1);
    EXPECT_NEAR(landed.width(), home.width(), 1);
    driver_.runFor(0.5);
    EXPECT_FALSE(page->isShowingSingleWord());
    // The face that was nextView at the start must itself become current; a rebuilt copy would
    // fail here.
    EXPECT_EQ(page->currentView(), compareFace);
    EXPECT_EQ(singleFace->superview(), nullptr);
    EXPECT_TRUE(driver_.hasText("Back"));
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("word-complex-compare-real.png")));
}

}  // namespace word_complex_view_test
