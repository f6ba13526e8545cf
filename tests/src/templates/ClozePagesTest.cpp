// The cloze page: the page creator's two routes to it, questions renumbered from 1 with their
// blanks and number pictures, question page n bringing blank n into sight (and back), an option
// written into its own blank, green and red option titles in two independent columns, the mode-1
// layout, the cap of 14 options, the students' table over the page (shown and hidden again
// without leaving recognisers behind), a pinched passage keeping its size after an answer, and
// pictures on the tablet and a phone.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "PageViewsTestSupport.h"
#include "TemplatePageTestSupport.h"
#include "base/Json.h"
#include "base/Strings.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/PLEUIScrollViewWithPageControl.h"
#include "src/Common/widgets/PLEZoomableUITextView.h"
#include "src/exam/ExamItemResultChartView.h"
#include "src/pages/ClozeTestCoordinator.h"
#include "src/pages/ClozeTextReadingViewHelper.h"
#include "src/pages/TeacherPageCreator.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "src/templates/teacher/ClozeTestItemTemplate.h"
#include "src/templates/teacher/StudentAnswerResultTableView.h"
#include "src/templates/teacher/TeacherClozeTestTemplate.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

namespace cloze_pages_test {

using base::Value;
using Page = TeacherClozeTestTemplate;
using Item = ClozeTestItemTemplate;

// Builds cloze pages from JSON records, shows them in a test window and drives them by taps and
// page turns, then checks the resulting texts, colours, frames and scroll offsets. Most tests
// start from one generated record of eleven questions, whose passage and question list must carry
// matching numbers. Choosing an option acts on two places at once, the option's title colour and
// the blank in the passage, so tests look at both. Class answers live in shared stores and state,
// and have to be in place before the page is made for its chart to appear.
const gfx::Color kGreen = gfx::Color::fromRGB255(102, 177, 50);
const gfx::Color kRed = gfx::Color::fromRGB255(255, 39, 18);
const gfx::Color kOption = gfx::Color::fromRGB255(52, 52, 52);

// A parse failure is reported with the JSON text, but the function still returns the parser's
// value, so the calling test goes on.
Value parse(const std::string& json) {
    auto parsed = base::Json::parse(json);
    EXPECT_TRUE(parsed.ok()) << json;
    return parsed.value;
}

// Eleven blanks numbered as in the exam (21 to 31), one right and three wrong options each.
std::string clozeRecord(const std::string& filler = "") {
    // The first word of each pair is the right answer, the second one of the wrong ones; two more
    // wrong options are made from the number below.
    const std::vector<std::pair<std::string, std::string>> blanks = {
        {"got", "went"},   {"brushed", "washed"}, {"to", "at"},   {"were", "was"},
        {"near", "into"},  {"it", "him"},         {"so", "but"},  {"ate", "eat"},
        {"rain", "rains"}, {"as", "too"},         {"some", "any"}};
    std::string text, questions;
    for (std::size_t i = 0; i < blanks.size(); ++i) {
        // For i = 0 this is 21, giving "Word ___(21) here." in the passage and a question cq21
        // with "got" as right and "went", "x21" and "y21" as wrong options.
        const std::string n = std::to_string(21 + i);
        // The filler follows every blank, so a long one spreads the blanks over a passage taller
        // than its view.
        text += "Word ___(" + n + ") here. " + filler;
        questions += std::string(i ? "," : "") + R"({"id":"cq)" + n + R"(","sequence":)" + n +
                     R"(,"right":[")" + blanks[i].first + R"("],"wrong":[")" + blanks[i].second +
                     R"(","x)" + n + R"(","y)" + n + R"("]})";
    }
    return R"({"type":0,"subtype":114,"checksum":"c12-cloze","text":")" + text +
           R"(","questions":[)" + questions + "]}";
}

class ClozePagesTest : public templatetest::PageWorld {
  protected:
    void SetUp() override {
        PageWorld::SetUp();
        // The user's folder is created before the storage in it is initialised. The category and
        // class set below are the ones storeClassAnswers files its data under, so the two places
        // have to change together.
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        TeacherStorageWrapper::sharedInstance()->initStorage();
        TeacherGlobal::sharedInstance().setCurrentCategoryId(std::string("c12"));
        TeacherGlobal::sharedInstance().setCurrentClassId(301);
    }
    void TearDown() override {
        // The flag sits in a shared object that outlives the test, and one test turns it on;
        // without this reset the tests after it would run in selecting mode.
        TeacherGlobal::sharedInstance().setIsSelectingExamItem(false);
        World::TearDown();
    }

    // Class 301 answered the first question: one right, one wrong.
    static void storeClassAnswers() {
        // ASSERT needs a function returning void, and a failure here leaves this helper but not
        // the test that called it.
        ASSERT_TRUE(TeacherCourseInfoPersistenceManager::setExamResult_byCategory(
            parse(R"([{"id":301,"list":[
                {"question":"cq21","name":"王小明","options":["got"],"score":1},
                {"question":"cq21","name":"李丽","options":["went"],"score":-1}]}])"),
            "c12"));
        ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveStudentList_classId(
            parse(R"([{"id":2001,"username":"student","realname":"王小明"},
                      {"id":2002,"username":"lily","realname":"李丽"}])"),
            301));
        // Replaces the shared exam info with an empty value, so nothing set earlier stands beside
        // the answers just stored.
        TeacherGlobal::sharedInstance().setOneClassExamInfo(Value());
    }

    // Made the way the page creator makes it for the record, and shown.
    std::shared_ptr<Page> show(const std::string& json) { return showRecord(parse(json)); }
    // Takes a ready value rather than text, for tests that change a record before showing it. The
    // short run lets the page settle before it is measured or tapped.
    std::shared_ptr<Page> showRecord(const Value& record) {
        auto page = showAs<Page>(record);
        driver_.runFor(0.1);
        return page;
    }

    // Options are shuffled each time an item is made, so a test finds a button by its answer and
    // not by its position.
    static std::shared_ptr<AnswerItemButton> buttonOf(const Item& item, const std::string& answer) {
        for (const auto& b : item.answerButtonArray())
            if (b->answer() == answer) return b;
        ADD_FAILURE() << "no option " << answer;
        return nullptr;
    }

    // Scrolls the item's options to the option (a long list runs below the page) and taps it.
    bool tapOption(const Item& item, const std::string& answer) {
        auto button = buttonOf(item, answer);
        if (!button) return false;
        auto options = item.backScrollView();
        // How far the option's bottom edge lies below the visible area. An option ending at 300 in
        // a view 240 high needs an offset of 60; one ending at 200 gives -40, which the maximum
        // turns into 0 so the list stays at its top.
        const double below = button->frame().maxY() - options->bounds().height();
        options->setContentOffset({0, std::max(0.0, below)});
        return driver_.tap(button);
    }

    // Turns the question pages to `page` as a settled swipe does.
    static void turnTo(Page& page, int index) {
        // Moving the offset stands for the swipe, and calling the delegate method stands for its
        // coming to rest; the tests rely on that second step for what follows a page turn. Indexes
        // count from 0, so index 6 at a width of 900 means an offset of 5400.
        auto pages = page.scrollView();
        pages->scrollView()->setContentOffset({pages->scrollView()->bounds().width() * index, 0});
        pages->scrollViewDidEndDecelerating(*pages->scrollView());
    }
};

TEST_F(ClozePagesTest, BothRecordKindsMakeTheClozePage) {
    const Value course = parse(clozeRecord());
    const Value exam = parse(R"({"type":10,"examtype":"jumbled_sentence","id":"j1",
        "text":"I ___(41) a cat.","questions":[{"sequence":41,"right":["have"]}]})");
    // A course record is told by its type and subtype, an exam record by its type and exam type;
    // both have to lead to the same registered template.
    for (const Value& record : {course, exam}) {
        const std::string name = TeacherPageCreator::templateClassNameForRecord(record);
        EXPECT_EQ(name, "TeacherClozeTestTemplate");
        ASSERT_TRUE(TeacherPageCreator::isTemplateRegistered(name));
    }
    auto page = show(R"({"type":10,"examtype":"jumbled_sentence","id":"j1",
        "text":"I ___(41) a cat.","questions":[{"sequence":41,"right":["have"]}]})");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->backgroundColor(), gfx::Color::white());
    EXPECT_FALSE(page->additionalInfoButton()) << "the page builds no information button";
}

TEST_F(ClozePagesTest, QuestionsAndBlanksAreRenumberedFromOne) {
    auto page = show(clozeRecord());
    ASSERT_TRUE(page);
    // Read from the page's own info, since that is where the renumbered questions are kept; the
    // record passed in still says 21 to 31.
    const Value questions = page->info().get("questions");
    ASSERT_EQ(questions.count(), 11u);
    ASSERT_EQ(page->items().size(), 11u);
    ASSERT_EQ(page->numberLabels().size(), 11u);
    const std::string shown = page->readingText()->text();
    for (std::size_t i = 0; i < 11; ++i) {
        const std::string n = std::to_string(i + 1);
        SCOPED_TRACE(n);
        EXPECT_EQ(questions.at(i).get("sequence").stringValue(), n);
        EXPECT_NE(shown.find("___(" + n + ")"), std::string::npos);
        // The old range 21 to 31 and the new range 1 to 11 do not overlap, so a match here could
        // only be a number left unchanged.
        EXPECT_EQ(shown.find("___(" + std::to_string(21 + i) + ")"), std::string::npos);
        EXPECT_EQ(page->numberLabels()[i]->text(), n);
        EXPECT_EQ(page->items()[i]->itemIndex(), static_cast<std::int64_t>(i));
        // The line picture at its page's left edge; two-digit numbers sit further left on it.
        const double pageWidth = page->scrollView()->scrollView()->bounds().width();
        EXPECT_EQ(page->lineViews()[i]->frame().x(), pageWidth * i);
        // Indexes 0 to 8 carry the numbers 1 to 9 and start at x 15; indexes 9 and 10 carry 10 and
        // 11 and start at x 8.
        EXPECT_EQ(page->numberLabels()[i]->frame().origin, gfx::Point(i < 9 ? 15 : 8, 6));
    }
    // The item on each page keeps its question's id for the class chart.
    EXPECT_EQ(page->items()[0]->info().get("id").stringValue(), "cq21");
}

TEST_F(ClozePagesTest, QuestionPageNBringsBlankNIntoSightAndBack) {
    std::string filler;
    // Six extra sentences after each blank make the passage long enough to have to scroll between
    // the blanks tested.
    for (int i = 0; i < 6; ++i) filler += "More words of the story fill one more line of it. ";
    auto page = show(clozeRecord(filler));
    ASSERT_TRUE(page);
    auto text = page->readingText();
    EXPECT_EQ(page->scrollView()->delegate(), page->coordinator());

    struct Case {
        int page;
        const char* blank;
    };
    double last = -1;
    // The page index counts from 0 and the blanks from 1, so page 6 belongs to blank 7. The last
    // case goes back from page 10 to page 1, which tests scrolling upwards.
    for (const Case& c : {Case{6, "___(7)"}, Case{10, "___(11)"}, Case{1, "___(2)"}}) {
        SCOPED_TRACE(c.blank);
        turnTo(*page, c.page);
        // The caret rectangle is in the coordinates of the whole text, so it is compared with the
        // scroll offset: the blank is in sight when it lies between the offset and the offset plus
        // the visible height.
        const gfx::Rect caret =
            text->caretRectForPosition(base::rangeOf(text->text(), c.blank).location);
        const double top = text->contentOffset().y;
        EXPECT_GE(caret.y(), top);
        EXPECT_LE(caret.maxY(), top + text->bounds().height());
        if (c.page == 1) {
            // By now the value holds the offset reached for page 10, as it is updated at the end
            // of each round.
            EXPECT_LT(top, last) << "back up for an earlier page";
        }
        last = top;
    }
}

TEST_F(ClozePagesTest, AnOptionIsWrittenIntoItsOwnBlank) {
    std::string filler;
    for (int i = 0; i < 6; ++i) filler += "More words of the story fill one more line of it. ";
    auto page = show(clozeRecord(filler));
    ASSERT_TRUE(page);
    auto text = page->readingText();
    ASSERT_TRUE(driver_.tap(buttonOf(*page->items()[0], "went")));
    // The passage shows its end while the second page's options are chosen.
    turnTo(*page, 1);
    // The largest offset the text can have: a text 1200 high in a view 450 high ends at 750.
    const double end = text->contentSize().height - text->bounds().height();
    text->setContentOffset({0, end});
    ASSERT_TRUE(driver_.tap(buttonOf(*page->items()[1], "washed")));
    // Two choices for the same question: the second has to replace the first in blank 2, although
    // the marker it first found there is already overwritten by a word.
    ASSERT_TRUE(driver_.tap(buttonOf(*page->items()[1], "brushed")));
    driver_.runFor(0.1);

    const std::string shown = text->text();
    EXPECT_NE(shown.find("Word went(1) here."), std::string::npos);
    EXPECT_NE(shown.find("Word brushed(2) here."), std::string::npos) << "the later choice";
    EXPECT_EQ(shown.find("washed"), std::string::npos);
    EXPECT_NE(shown.find("Word ___(3) here."), std::string::npos) << "other blanks untouched";
    // The filling is in sight and gold.
    const size_t at = base::rangeOf(shown, "brushed(2)").location;
    // A smaller offset than the one set before the taps shows that the passage scrolled up by
    // itself to the filled blank.
    EXPECT_LT(text->contentOffset().y, end);
    EXPECT_GE(text->caretRectForPosition(at).y(), text->contentOffset().y);
    EXPECT_EQ(text->attributedText().attributesAt(at).foregroundColor,
              ClozeTextReadingViewHelper::markerColor());
}

TEST_F(ClozePagesTest, OptionsInTwoColumnsTurnGreenOrRed) {
    auto page = show(R"({"type":0,"subtype":114,"text":"A ___(1).","questions":[{"id":"q",
        "sequence":1,"right":["right one"],"wrong":["wrong one",
        "a very long wrong option that needs several lines in its column to be shown whole",
        "short"]}]})");
    ASSERT_TRUE(page);
    auto item = page->items()[0];
    const auto& buttons = item->answerButtonArray();
    ASSERT_EQ(buttons.size(), 4u);
    // Each column takes half the item's width and leaves the gap free at its right: at a width of
    // 900 the columns start at 0 and 450 and the buttons are 430 wide.
    const double gap = 20, half = item->bounds().width() / 2;
    const std::vector<std::string> letters = {"a", "b", "c", "d"};
    for (std::size_t k = 0; k < buttons.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(buttons[k]->currentTitle(), letters[k] + ") " + buttons[k]->answer());
        EXPECT_EQ(buttons[k]->currentTitleColor(), kOption);
        // Even indexes form the left column and odd ones the right, so c stands under a and d
        // under b.
        EXPECT_EQ(buttons[k]->frame().x(), k % 2 ? half : 0);
        EXPECT_EQ(buttons[k]->frame().width(), half - gap);
        // Each column grows on its own: under the one above it in its column.
        EXPECT_EQ(buttons[k]->frame().y(), k < 2 ? 0 : buttons[k - 2]->frame().maxY() + gap);
    }
    // A fresh order each time the page is made.
    std::set<std::string> firsts;
    // Stops as soon as each of the four options has come first once. With an even shuffle, the
    // chance that one of them is still missing after 40 tries is about 4 in 100,000, so a failure
    // points to the order and not to bad luck.
    for (int made = 0; made < 40 && firsts.size() < 4; ++made)
        firsts.insert(Item::create({0, 0, 900, 200}, item->info())->answerArray().at(0).string());
    EXPECT_EQ(firsts.size(), 4u);

    struct Case {
        const char* tap;
        gfx::Color colour;
    };
    // The wrong option is tapped first, so this also shows that a right choice still turns green
    // after a mistake.
    for (const Case& c : {Case{"short", kRed}, Case{"right one", kGreen}}) {
        ASSERT_TRUE(tapOption(*item, c.tap));
        EXPECT_EQ(buttonOf(*item, c.tap)->currentTitleColor(), c.colour) << c.tap;
    }
    EXPECT_EQ(buttonOf(*item, "wrong one")->currentTitleColor(), kOption);
    EXPECT_TRUE(buttonOf(*item, "short")->isUserInteractionEnabled()) << "tappable again";
}

TEST_F(ClozePagesTest, ModeOneMovesThePagesUpOnce) {
    struct Case {
        std::vector<int> modes;
        double shift;
    };
    // The last case sets mode 1 twice with mode 0 between, and the total must still be 44, not 88.
    for (const Case& c : {Case{{0}, 0}, Case{{1}, 44}, Case{{1, 0, 1}, 44}}) {
        auto page = show(clozeRecord());
        ASSERT_TRUE(page);
        // Both frames are taken before any mode is set, as the starting point for the shifts
        // below.
        const gfx::Rect passage = page->readingText()->frame();
        const gfx::Rect pages = page->scrollView()->frame();
        // Tablet layout: the passage 50 from the top, the pages right under it.
        EXPECT_EQ(passage, gfx::Rect(50, 50, 924, 450));
        EXPECT_EQ(pages, gfx::Rect(50, 500, 924, 240));
        for (int mode : c.modes) page->setTestViewManagerType(mode);
        // The passage keeps its top and loses 44 in height, from 450 to 406, while the question
        // pages move from 500 to 456. The two stay in contact, with no gap or overlap.
        EXPECT_EQ(page->readingText()->frame().height(), passage.height() - c.shift);
        EXPECT_EQ(page->scrollView()->frame().y(), pages.y() - c.shift);
        page->removeFromSuperview();
    }
}

TEST_F(ClozePagesTest, AtMostFourteenOptionsWithEveryRightOne) {
    std::string wrong;
    // Twenty wrong options, w0 to w19, and two right ones make 22 candidates for 14 places, so 12
    // wrong ones may stay.
    for (int i = 0; i < 20; ++i) wrong += (i ? ",\"w" : "\"w") + std::to_string(i) + "\"";
    const Value question = parse(R"({"sequence":1,"right":["r1","r2"],"wrong":[)" + wrong + "]}");
    // Repeated because the choice is random: in a single try both right options could be among the
    // 14 by chance.
    for (int made = 0; made < 10; ++made) {
        auto item = Item::create({0, 0, 924, 175}, question);
        const auto& buttons = item->answerButtonArray();
        ASSERT_EQ(buttons.size(), 14u);
        // The letter n is the 14th, so the letters run on without a break to the last button.
        EXPECT_EQ(buttons.back()->currentTitle().substr(0, 3), "n) ");
        int rights = 0;
        // Right answers begin with r and wrong ones with w; each comparison adds 1 or 0.
        for (const auto& b : buttons) rights += b->answer()[0] == 'r';
        EXPECT_EQ(rights, 2);
        // Seven rows: the item scrolls to its last one.
        EXPECT_GE(item->backScrollView()->contentSize().height, buttons.back()->frame().maxY());
    }
}

TEST_F(ClozePagesTest, StudentsTableOverThePageLeavesNoRecognisersBehind) {
    // Stored before the page is made, so that its first item finds answers to its question cq21
    // and shows a chart.
    storeClassAnswers();
    auto page = show(clozeRecord());
    ASSERT_TRUE(page);
    auto item = page->items()[0];
    ASSERT_TRUE(item->chart());
    EXPECT_EQ(item->chart()->frame().maxX(), item->bounds().width());
    EXPECT_EQ(item->chart()->frame().y(), 80);
    // The count with no table shown, which every closing below has to return to.
    const std::size_t recognisers = page->gestureRecognizers().size();

    // Three rounds, because a recogniser left behind would add up and show in the count of a later
    // round.
    for (int showing = 0; showing < 3; ++showing) {
        SCOPED_TRACE(showing);
        ASSERT_TRUE(driver_.tap(item->chart()));
        driver_.runFor(0.5);
        // Holding the table here keeps it alive after the item lets go of it, so its superview can
        // still be checked once it is closed.
        auto table = item->resultView();
        ASSERT_TRUE(table);
        // The table is placed on the whole page rather than inside the item, which is just a strip
        // below the passage.
        EXPECT_EQ(table->superview().get(), static_cast<ui::View*>(page.get()));
        EXPECT_EQ(table->bounds().size, gfx::Size(500, 500));
        // A table of 500 by 500 around this point covers x 262 to 762 and y 134 to 634. The
        // closing tap at 100, 700 therefore falls outside it, on the mask.
        EXPECT_EQ(table->center(), gfx::Point(512, 384));
        ASSERT_TRUE(item->mask());
        EXPECT_EQ(item->mask()->backgroundColor(), gfx::Color::black().withAlpha(0.3));
        EXPECT_TRUE(driver_.hasText("李丽"));
        EXPECT_EQ(page->gestureRecognizers().size(), recognisers + 1);

        // A tap on the dimmed page closes it; the options beneath are not reached.
        ASSERT_TRUE(driver_.tapAt({100, 700}));
        driver_.runFor(0.5);
        EXPECT_FALSE(item->resultView());
        EXPECT_FALSE(item->mask());
        EXPECT_FALSE(table->superview());
        EXPECT_EQ(page->gestureRecognizers().size(), recognisers);
    }
    // With no table shown the options take their taps as before.
    ASSERT_TRUE(driver_.tap(buttonOf(*item, "got")));
    EXPECT_EQ(buttonOf(*item, "got")->currentTitleColor(), kGreen);
    EXPECT_NE(page->readingText()->text().find("got(1)"), std::string::npos);
}

TEST_F(ClozePagesTest, APinchedPassageKeepsItsSizeAfterAnAnswer) {
    auto page = show(clozeRecord());
    ASSERT_TRUE(page);
    auto text = page->readingText();
    text->applyZoomScale(3, true);
    const double zoomed = text->font().pointSize();
    // Makes sure the zoom took effect; otherwise the comparison after the answer would prove
    // nothing.
    ASSERT_GT(zoomed, 36);
    ASSERT_TRUE(driver_.tap(buttonOf(*page->items()[0], "got")));
    const auto& shown = text->attributedText();
    // Checks the start of the passage and the filled blank, since writing the answer could reset
    // the size of the inserted word or of the text around it.
    for (size_t at : {size_t{0}, base::rangeOf(shown.string(), "got(1)").location})
        EXPECT_EQ(shown.attributesAt(at).font->pointSize(), zoomed) << at;
}

TEST_F(ClozePagesTest, APageWithoutQuestionsShowsThePassageAlone) {
    // With both texts present the page shows new_text. The number in the blank stays as it is
    // here.
    auto page = show(R"({"type":0,"subtype":114,"new_text":"Shown ___(1).","text":"Not shown."})");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->readingText()->text(), "Shown ___(1).");
    EXPECT_FALSE(page->coordinator());
    EXPECT_TRUE(page->items().empty());
    EXPECT_EQ(page->scrollView()->pageCount(), 0);
    EXPECT_FALSE(page->sourceInfoLabel());
}

TEST_F(ClozePagesTest, SourceLineAboveThePassage) {
    // The source line is built from the part of each tag after its colon: year, region, then the
    // question number after a comma.
    auto page = show(R"({"type":10,"examtype":"jumbled_sentence","id":"j1",
        "text":"I ___(41) a cat.","questions":[{"sequence":41,"right":["have"]}],
        "tags":[{"name":"时间：2016"},{"name":"地区：上海"},{"name":"题号：41"}]})");
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->sourceInfoLabel());
    EXPECT_EQ(page->sourceInfoLabel()->text(), "2016 上海 , 41");
    EXPECT_EQ(page->sourceInfoLabel()->frame().x(), page->readingText()->frame().x());
    // The line ends 10 above the passage and shares its left edge.
    EXPECT_EQ(page->sourceInfoLabel()->frame().maxY(), page->readingText()->frame().y() - 10);
    // Set before the next page is made and its exam item id read; TearDown switches it off again.
    TeacherGlobal::sharedInstance().setIsSelectingExamItem(true);
    EXPECT_EQ(
        show(R"({"type":10,"examtype":"jumbled_sentence","id":"j1","text":"x"})")->examItemId(),
        "j1");
}

TEST_F(ClozePagesTest, Pictures) {
    storeClassAnswers();
    struct Shot {
        const char* profile;
        const char* name;
    };
    for (const Shot& shot :
         {Shot{"tablet", "cloze-page.png"}, Shot{"phone-4.7", "phone-cloze-page.png"}}) {
        SCOPED_TRACE(shot.profile);
        // The tablet is the profile the world starts with, so only the phone needs a switch, made
        // before the page is built so that the layout follows it.
        if (std::string(shot.profile) != "tablet") useLandscapeProfile(shot.profile);
        Value record = parse(clozeRecord());
        // Turns the course record into an exam record with tags, so that the picture also shows
        // the source line.
        record.set("type", std::int64_t{10});
        record.set("examtype", "jumbled_sentence");
        record.set("tags", parse(R"([{"name":"时间：2016"},{"name":"地区：上海"},
            {"name":"题号：21-31"}])"));
        auto page = showRecord(record);
        ASSERT_TRUE(page);
        // Wrong first and then right, so that the picture holds a red and a green option together
        // with the filled blank.
        ASSERT_TRUE(driver_.tap(buttonOf(*page->items()[0], "went")));
        ASSERT_TRUE(driver_.tap(buttonOf(*page->items()[0], "got")));
        driver_.runFor(0.5);
        EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(shot.name)));
        page->removeFromSuperview();
    }
}

}  // namespace cloze_pages_test
