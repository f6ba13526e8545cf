// The pages round a lesson's content that the page engine adds itself: the "NEW WORDS" page
// (ticking keywords, the lesson's stored unticked words, the filter message on the next-page
// swipe) and the end-of-lesson page (taught words and their upload, the class's stars).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PageViewsTestSupport.h"
#include "base/Json.h"
#include "services/CallRecord.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/classes/Student.h"
#include "src/pages/TeacherPageCreator.h"
#include "src/rewards/StudentStarInfo.h"
#include "src/stats/LearningCountManager.h"
#include "src/stats/WordsLearningRecorder.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "src/templates/teacher/CandidateKeywordViewCell.h"
#include "src/templates/teacher/CourseCountTemplate.h"
#include "src/templates/teacher/KeywordCandidateView.h"
#include "src/templates/teacher/StudentBehaviorCell.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/SegmentedControl.h"

namespace keyword_and_count_pages_test {

using base::Value;
using pageviewstest::Recorder;
using Strings = std::vector<std::string>;

// Fixture for the two pages. The show helpers put a page on the window through the page creator,
// the cell helpers read back what the grid holds, and setStars and teach fill the global state a
// count page reads. Call setStars and teach before showCountPage if the page must have the data
// from the start; stars set later need the "MsgDidSaveStars" post to reach a page already showing.
class KeywordAndCountPagesTest : public pageviewstest::World {
  protected:
    // The order matters: the base world comes first, the user's storage folder is made before the
    // store that is initialised after it, and the call record is cleared last, so that calls made
    // during set-up do not add to the counts a test checks. The lesson "c1" is the one under which
    // unticked words are stored.
    void SetUp() override {
        World::SetUp();
        TeacherTemplateRegistry::registerTemplates();
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        TeacherStorageWrapper::sharedInstance()->initStorage();
        TeacherGlobal::sharedInstance().setCurrentCategoryId(std::string("c1"));
        services::CallRecord::clear();
    }

    // Made the way the page engine makes them.
    std::shared_ptr<KeywordCandidateView> showKeywordPage(const Strings& keywords) {
        // The creator gets an empty content list, because this page is built from the words passed
        // in and needs no lesson items.
        TeacherPageCreator creator(Value::array());
        auto page = std::dynamic_pointer_cast<KeywordCandidateView>(
            creator.createKeywordCandidateView(keywords));
        // EXPECT is used since a fatal ASSERT cannot stand in a function that returns a value. A
        // failed cast therefore returns null, and the caller has to check the page before using
        // it.
        EXPECT_TRUE(page);
        if (page) window_->addSubview(page);
        driver_.runFor(0.1);
        return page;
    }
    // With statistics the page has a words segment and a stars segment; without them it has the
    // stars segment alone. The stars and taught words are taken from global state, not from an
    // argument.
    std::shared_ptr<CourseCountTemplate> showCountPage(bool statistics) {
        TeacherPageCreator creator(Value::array());
        auto page = std::dynamic_pointer_cast<CourseCountTemplate>(
            creator.createCourseCountView(statistics));
        EXPECT_TRUE(page);
        if (page) window_->addSubview(page);
        driver_.runFor(0.1);
        return page;
    }

    // Searches the cells by word rather than by position, because a tick moves words about the
    // grid. Call it again after a tap instead of keeping the pointer; it gives null when no cell
    // shows the word.
    std::shared_ptr<CandidateKeywordViewCell> cellOf(const std::string& word) const {
        for (const auto& view : driver_.findViewsByClass("CandidateKeywordViewCell")) {
            auto cell = std::dynamic_pointer_cast<CandidateKeywordViewCell>(view);
            if (cell && cell->keyword() == word) return cell;
        }
        return nullptr;
    }
    // The grid as shown: each word with its tick.
    std::vector<std::pair<std::string, bool>> grid(const KeywordCandidateView& page) const {
        std::vector<std::pair<std::string, bool>> shown;
        for (std::size_t i = 0; i < page.keywordList().size(); ++i) {
            auto cell = std::dynamic_pointer_cast<CandidateKeywordViewCell>(
                page.collectionView()->cellForItemAtIndexPath(ui::IndexPath(0, i)));
            // An item without a cell is left out, so the result comes out shorter than the word
            // list and the comparison in the test fails instead of a null cell being read.
            if (cell) shown.emplace_back(cell->keyword(), cell->ticked());
        }
        return shown;
    }

    // Replaces the class's whole star list. Students get the ids 1, 2, 3 and so on in the order
    // given, before any sorting, so {"A", 3}, {"B", 7} makes A student 1 and B student 2. The
    // check of the collector's JSON relies on these ids.
    static void setStars(const std::vector<std::pair<std::string, std::int64_t>>& stars) {
        Value list = Value::array();
        std::int64_t id = 1;
        for (const auto& [name, count] : stars) {
            auto student = std::make_shared<Student>();
            student->setStudentId(id++);
            student->setRealName(name);
            list.append(Value(std::static_pointer_cast<base::Object>(
                std::make_shared<StudentStarInfo>(student, count))));
        }
        TeacherGlobal::sharedInstance().setClassStarsInfo(list);
    }
    // Reads the page's own sorted array, not the table cells, so students scrolled out of sight
    // are included.
    static Strings namesOf(const CourseCountTemplate& page) {
        Strings names;
        for (const auto& info : page.starsArray()) names.push_back(info->student()->realName());
        return names;
    }
    // Narrows the recorded calls of one client to those with the given name. The record is cleared
    // in SetUp, so the number covers everything since the test began.
    static std::size_t callsOf(const std::string& client, const std::string& call) {
        const auto calls = services::CallRecord::callsOf(client);
        return static_cast<std::size_t>(std::count_if(
            calls.begin(), calls.end(), [&](const auto& c) { return c.call == call; }));
    }
    // Records taught words for class 1 in the lesson, as the word pages do.
    static void teach(const std::vector<std::pair<std::string, std::string>>& items) {
        // The recorder is handed the word and sentence alone; the class comes from this global, so
        // it is set before the first save.
        TeacherGlobal::sharedInstance().setCurrentClassId(1);
        for (const auto& [word, sentence] : items) {
            WordsLearningRecorder::sharedInstance()->saveWordInfo(
                Value::dictionary({{"word", word}, {"sentence", sentence}}));
        }
    }
};

// Follows one page through a chain of ticks and checks three things after each: the grid order,
// the stored unticked words and the count label. They must change together, as the store decides
// what is unticked on the next visit.
TEST_F(KeywordAndCountPagesTest, TickingMovesWordsBetweenTheGroupsAndStoresThemForTheLesson) {
    // Called for its side effect: it uses up the first visit, so the help does not lie over the
    // grid and catch the taps below.
    FirstTimeGuideManager::hasEnterdNewWordsFilter();
    auto store = TeacherStorageWrapper::sharedInstance();
    // "kiwi" was unticked on an earlier visit and is no longer a candidate; it still shows.
    for (const char* word : {"pear", "kiwi"})
        ASSERT_TRUE(store->unselectKeyword_categoryId(word, "c1"));
    // The same word is unticked under a different lesson. It must not untick "apple" here, which
    // shows that the store keeps its lists by lesson.
    ASSERT_TRUE(store->unselectKeyword_categoryId("apple", "another lesson"));
    auto page = showKeywordPage({"apple", "pear", "plum", "giraffe", "kangaroo", "elephant"});
    ASSERT_TRUE(page);
    using Grid = std::vector<std::pair<std::string, bool>>;
    // Ticked words come first in candidate order, then the unticked ones in stored order. "pear"
    // therefore leaves second place for the end group, and "kiwi" follows it although it was not
    // passed in.
    EXPECT_EQ(grid(*page), (Grid{{"apple", true},
                                 {"plum", true},
                                 {"giraffe", true},
                                 {"kangaroo", true},
                                 {"elephant", true},
                                 {"pear", false},
                                 {"kiwi", false}}));
    // Six candidates less the unticked "pear" leave 5; "kiwi" adds nothing, as it is not ticked.
    EXPECT_EQ(page->selectedKeywordCountLabel()->text(), "5");
    EXPECT_TRUE(driver_.hasText("NEW WORDS"));
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("teacher-keyword-page.png")));

    // One tap and the whole state expected after it. Steps build on one another, so removing or
    // reordering one changes what the later ones must expect.
    struct Step {
        const char* word;
        const char* tapOn;  // the box or the word: either flips the tick
        Grid grid;
        Strings stored;
        const char* count;
    };
    // A word that changes group goes to the end of its new group. "apple" unticked lands after
    // "kiwi" and the count falls from 5 to 4; ticked again it lands after "elephant", not back in
    // first place, and the count is 5. Ticking "kiwi" then puts it after "apple", leaves "pear"
    // alone in the store and makes 6.
    const Step steps[] = {
        {"apple",
         "word",
         {{"plum", true},
          {"giraffe", true},
          {"kangaroo", true},
          {"elephant", true},
          {"pear", false},
          {"kiwi", false},
          {"apple", false}},
         {"pear", "kiwi", "apple"},
         "4"},
        {"apple",
         "box",
         {{"plum", true},
          {"giraffe", true},
          {"kangaroo", true},
          {"elephant", true},
          {"apple", true},
          {"pear", false},
          {"kiwi", false}},
         {"pear", "kiwi"},
         "5"},
        {"kiwi",
         "box",
         {{"plum", true},
          {"giraffe", true},
          {"kangaroo", true},
          {"elephant", true},
          {"apple", true},
          {"kiwi", true},
          {"pear", false}},
         {"pear"},
         "6"},
    };
    for (const Step& s : steps) {
        // Looked up afresh because the step before may have moved the word to another cell.
        auto cell = cellOf(s.word);
        ASSERT_TRUE(cell) << s.word;
        // Both branches are cast to the base view, since the conditional operator needs one common
        // pointer type for the box and the label.
        ASSERT_TRUE(driver_.tap(std::string(s.tapOn) == "box"
                                    ? std::static_pointer_cast<ui::View>(cell->selectFlagView())
                                    : std::static_pointer_cast<ui::View>(cell->keywordLabel())))
            << s.word;
        driver_.runFor(0.1);
        EXPECT_EQ(grid(*page), s.grid) << s.word;
        // The stored order is the order of the unticked group on screen, so a later visit can show
        // the same sequence.
        EXPECT_EQ(store->getUnselectedKeywordList("c1"), s.stored) << s.word;
        EXPECT_EQ(page->selectedKeywordCountLabel()->text(), s.count) << s.word;
    }
    // None of the ticks above touched the other lesson's list.
    EXPECT_EQ(store->getUnselectedKeywordList("another lesson"), Strings{"apple"});

    // A word that cannot be stored (no lesson) is not shown as changed either.
    TeacherGlobal::sharedInstance().setCurrentCategoryId(std::nullopt);
    // "plum" is ticked at this point, so the tap asks to untick it. With no lesson id the store
    // has nowhere to put it, and the tick and the count of 6 must both stay.
    ASSERT_TRUE(driver_.tap(cellOf("plum")->keywordLabel()));
    driver_.runFor(0.1);
    EXPECT_TRUE(cellOf("plum")->ticked());
    EXPECT_EQ(page->selectedKeywordCountLabel()->text(), "6");
}

// Pairs a word that fits with one that cannot, so that shrinking is shown to apply to the long one
// and not to both.
TEST_F(KeywordAndCountPagesTest, AWordWiderThanItsCellShrinksWithinIt) {
    FirstTimeGuideManager::hasEnterdNewWordsFilter();
    const std::string longWord = "an extraordinarily long keyword phrase for the grid";
    auto page = showKeywordPage({"ox", longWord});
    ASSERT_TRUE(page);
    for (const std::string& word : {std::string("ox"), longWord}) {
        auto cell = cellOf(word);
        ASSERT_TRUE(cell) << word;
        const auto& label = *cell->keywordLabel();
        // The label's right edge is measured against the cell's own width; the 0.01 allows for
        // rounding in the layout.
        EXPECT_LE(label.frame().maxX(), cell->bounds().width() + 0.01) << word;
        // Expected true for the long phrase and false for "ox", so short words keep their normal
        // size.
        EXPECT_EQ(label.adjustsFontSizeToFitWidth(), word == longWord) << word;
        EXPECT_EQ(label.font().fontName(), "HelveticaNeue-Bold") << word;
    }
}

// This test leaves the first-visit flag unset, unlike the two above, because it needs the help to
// appear once. It then checks which swipes post the filter message and which turn the page.
TEST_F(KeywordAndCountPagesTest, OnlyTheNextPageSwipeAsksForFilteringAndTheHelpShowsOnce) {
    Recorder filtered("MsgDidManuallyFilteredKeyword");
    Recorder swiped("DidPageSwiped");
    auto page = showKeywordPage({"apple", "pear"});
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->helpBackview());
    EXPECT_TRUE(page->helpBackview()->superview());
    ASSERT_TRUE(driver_.tap(page->helpBackview()));
    driver_.runFor(0.5);  // a single tap waits out the double tap
    // The help counts as gone whether the page has dropped its pointer or just taken the view off
    // its parent.
    EXPECT_FALSE(page->helpBackview() && page->helpBackview()->superview());

    struct Case {
        const char* name;
        bool canSwipe;
        bool leftward;  // leftward: on to the next page
        std::size_t filtered, swiped;
    };
    // The filter message depends on the direction and the page turn on the switch. Swiping on
    // posts both messages; with swiping off the filter message still goes out but no page turn
    // follows; swiping back turns the page without asking for filtering.
    const Case cases[] = {{"next page", true, true, 1, 1},
                          {"next page, swiping off", false, true, 1, 0},
                          {"previous page", true, false, 0, 1}};
    for (const Case& c : cases) {
        // The recorders live through all the cases, so their posts are emptied to make each case
        // count from zero.
        filtered.posts.clear();
        swiped.posts.clear();
        TeacherGlobal::sharedInstance().setCanSwipe(c.canSwipe);
        // The finger travels 600 points level at y 735, to the left for the next page and to the
        // right for the previous one.
        ASSERT_TRUE(c.leftward ? driver_.swipe({900, 735}, {300, 735})
                               : driver_.swipe({300, 735}, {900, 735}))
            << c.name;
        driver_.runFor(0.1);
        EXPECT_EQ(filtered.posts.size(), c.filtered) << c.name;
        EXPECT_EQ(swiped.posts.size(), c.swiped) << c.name;
    }
    // The old page is taken off the window before a second is built, so that the new one is shown
    // by itself.
    page->removeFromSuperview();

    page = showKeywordPage({"apple", "pear"});
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->helpBackview()) << "the help shows the first time only";
}

// Covers the order of the stars, the height of the list and the look of a row, including rows that
// are filled a second time after scrolling.
TEST_F(KeywordAndCountPagesTest, StarsSortMostFirstAndShowAsAStripOrAsText) {
    // Equal counts keep the earlier student first.
    setStars({{"A", 3}, {"B", 7}, {"C", 7}, {"D", 1}});
    auto page = showCountPage(false);
    ASSERT_TRUE(page);
    // B and C both have 7 and stay in the order they were given; A with 3 and D with 1 follow.
    EXPECT_EQ(namesOf(*page), (Strings{"B", "C", "A", "D"}));
    auto stars =
        base::Json::parse(PLEDataCollectorGlobal::sharedInstance().jsonStudentStars().value_or(""));
    ASSERT_TRUE(stars.ok());
    // The collector's record is keyed by student id with the count as a string. A was given first,
    // so it is "1" with "3", even though it is third in the sorted list.
    EXPECT_EQ(stars.value, Value::dictionary({{"1", "3"}, {"2", "7"}, {"3", "7"}, {"4", "1"}}));
    // Without statistics the single segment shows the stars at once.
    EXPECT_EQ(page->typeSegment()->numberOfSegments(), 1u);
    EXPECT_EQ(page->typeSegment()->titleForSegmentAtIndex(0), "个人表现");
    EXPECT_FALSE(page->starsTableView()->isHidden());
    EXPECT_TRUE(page->courseCountTableView()->isHidden());
    // Four rows of 73 points make 292, which is below the 470 limit, so the table is as tall as
    // its rows.
    EXPECT_DOUBLE_EQ(page->starsTableView()->frame().height(), 292);
    EXPECT_FALSE(page->saveButton()) << "no word record";
    EXPECT_FALSE(page->countView());
    EXPECT_EQ(callsOf("UserStarsManager", "uploadRecord"), 1u) << "awards upload when built";
    page->removeFromSuperview();

    // Eleven students: the list stops at 470 points and scrolls; rows are reused on the way.
    setStars({{"S12", 12},
              {"S10", 10},
              {"S9", 9},
              {"S8", 8},
              {"S7", 7},
              {"S6", 6},
              {"S5", 5},
              {"S4", 4},
              {"S3", 3},
              {"S2", 2},
              {"S0", 0}});
    page = showCountPage(false);
    ASSERT_TRUE(page);
    auto& table = *page->starsTableView();
    // Eleven rows of 73 points would need 803, so the height is held at 470 and the rest is
    // reached by scrolling.
    EXPECT_DOUBLE_EQ(table.frame().height(), 470);
    EXPECT_GT(table.contentSize().height, 470);
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("teacher-count-stars.png")));

    // Gives null when the table has no cell for the row, which is why check asserts the cell
    // before reading it.
    auto rowOf = [&](std::size_t row) {
        return std::dynamic_pointer_cast<StudentBehaviorCell>(
            table.cellForRowAtIndexPath(ui::IndexPath(0, row)));
    };
    struct Row {
        std::size_t row;
        const char* name;
        // The strip stands for nine stars: 4 stars fill 4/9 of it and 9 fill it all. A higher
        // count keeps the strip full and writes the number beside it, so 12 gives a share of 1 and
        // the text "12".
        double stripShare;  // of the full strip
        const char* text;
    };
    // Returns nothing, so ASSERT may be used inside; a failure there ends this one check and the
    // test goes on to the next row.
    auto check = [&](const Row& r, const char* when) {
        auto cell = rowOf(r.row);
        ASSERT_TRUE(cell) << r.name << " " << when;
        // With a width of zero the comparison of strip widths below would hold for any share.
        ASSERT_GT(cell->starsViewWidth(), 0);
        EXPECT_EQ(cell->nameLabel()->text(), r.name) << when;
        EXPECT_NEAR(cell->starBackView()->frame().width(), r.stripShare * cell->starsViewWidth(),
                    0.01)
            << r.name << " " << when;
        EXPECT_EQ(cell->starLabel()->text(), r.text) << r.name << " " << when;
        EXPECT_TRUE(cell->headerImageView()->image()) << "the default figure until it loads";
    };
    check({0, "S12", 1, "12"}, "first showing");
    check({2, "S9", 1, ""}, "first showing");
    // The content height less the visible height is the furthest offset, which brings the last
    // row, "S0", into view.
    table.setContentOffset({0, table.contentSize().height - table.bounds().height()});
    driver_.runFor(0.1);
    // A row used before may still hold another student's strip and number, so both must be set
    // again: "S4" has to show no text even if its cell last showed "12".
    check({7, "S4", 4.0 / 9, ""}, "in a reused row");
    check({10, "S0", 0, ""}, "in a reused row");
    table.setContentOffset({0, 0});
    driver_.runFor(0.1);
    check({0, "S12", 1, "12"}, "in a reused row");
}

// Starts with neither words nor stars, so each segment shows its note, and then brings in stars
// while the page is open.
TEST_F(KeywordAndCountPagesTest, NoStarsSaysSoAndNewStarsReloadTheList) {
    auto page = showCountPage(true);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->typeSegment()->numberOfSegments(), 2u);
    EXPECT_FALSE(page->courseCountTableView()->isHidden()) << "an empty list without a record";
    EXPECT_DOUBLE_EQ(page->courseCountTableView()->frame().height(), 0);
    EXPECT_FALSE(page->saveButton());
    // Nothing taught yet: the note says so instead of a blank area.
    EXPECT_FALSE(page->noWordsLabel()->isHidden());
    EXPECT_TRUE(driver_.hasText("本课尚无讲授词句。"));
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("teacher-count-nothing-taught.png")));
    page->typeSegment()->setSelectedSegmentIndex(1);
    // Called by hand because setting the index in code stands in for a tap, and this is the step
    // that switches the lists and notes.
    page->segmentDidAction();
    EXPECT_TRUE(page->starsTableView()->isHidden());
    EXPECT_TRUE(page->noWordsLabel()->isHidden());
    EXPECT_FALSE(page->noStarsLabel()->isHidden());
    EXPECT_TRUE(driver_.hasText("本课尚无评星。"));

    setStars({{"Amy", 2}, {"Tom", 5}});
    // setStars changes the global list alone; this message makes the open page read it again, sort
    // it and size the table.
    base::NotificationCenter::defaultCenter().post("MsgDidSaveStars");
    EXPECT_EQ(namesOf(*page), (Strings{"Tom", "Amy"}));
    EXPECT_FALSE(page->starsTableView()->isHidden());
    EXPECT_TRUE(page->noStarsLabel()->isHidden());
    EXPECT_DOUBLE_EQ(page->starsTableView()->frame().height(), 2 * 73);

    // Collection switched off: no stars handed to the collector.
    CommonGlobal::sharedInstance().setAllowToCollectDatas(false);
    base::NotificationCenter::defaultCenter().post("MsgDidSaveStars");
    // The second post must also clear the JSON left by the first, not merely skip writing a new
    // one.
    EXPECT_FALSE(PLEDataCollectorGlobal::sharedInstance().jsonStudentStars());
}

// Goes from taught words through the count figure and the row heights to the save button, then
// over to the stars segment of the same page.
TEST_F(KeywordAndCountPagesTest, TaughtWordsCountAndSaveOnce) {
    teach({{"giraffe", "The giraffe is tall."},
           {"panda", "Pandas eat bamboo."},
           {"elephant", "The elephant has a long nose and big ears that flap in the wind."}});
    setStars({{"Amy", 3}, {"Tom", 12}});
    auto page = showCountPage(true);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->wordsArray().count(), 3u);
    ASSERT_TRUE(page->countView());
    EXPECT_FALSE(page->countView()->isHidden());
    // Checked before front() is called, which is undefined on an empty list.
    ASSERT_FALSE(page->countView()->subviews().empty());
    auto figure = std::dynamic_pointer_cast<ui::Label>(page->countView()->subviews().front());
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->text(), "3");
    EXPECT_TRUE(driver_.hasText("ACHIEVEMENTS OF THIS LESSON"));
    const auto& rows = page->learningCountManager()->wordsHeightArray();
    // The size is asserted first because the rows are indexed directly below.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_DOUBLE_EQ(rows[0], 63) << "a short row takes the least height";
    EXPECT_GT(rows[2], 63) << "a long sentence wraps";
    EXPECT_FALSE(page->courseCountTableView()->isHidden());
    EXPECT_TRUE(page->noWordsLabel()->isHidden());
    EXPECT_TRUE(page->starsTableView()->isHidden());
    ASSERT_TRUE(page->saveButton());
    EXPECT_EQ(page->saveButton()->titleLabel()->text(), "保存词句统计");
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("teacher-count-words.png")));

    ASSERT_TRUE(driver_.tap(page->saveButton()));
    (void)driver_.tap(page->saveButton());  // takes no touches any more
    driver_.runFor(0.1);
    // Two taps must give one upload, since the button stops taking touches after the first.
    EXPECT_EQ(callsOf("WordsLearningRecorder", "uploadSavedWordInfo"), 1u);
    EXPECT_EQ(page->saveButton()->titleLabel()->text(), "已保存");
    EXPECT_FALSE(page->saveButton()->isUserInteractionEnabled());
    {
        // The white title stands out from the done grey (contrast of at least 3 to 1).
        auto luminance = [](gfx::Color c) {
            // The standard sRGB step from a channel value between 0 and 1 to linear light: a short
            // straight part near black, a power curve above it. A channel of 1 stays 1.
            auto lin = [](double v) {
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
        };
        const gfx::Color text = page->saveButton()->titleLabel()->textColor();
        const gfx::Color ground = page->saveButton()->backgroundColor();
        const double a = luminance(text), b = luminance(ground);
        // The lighter colour goes on top, so it does not matter which one is the text. White has
        // luminance 1, so the ratio is 1.05 / (ground + 0.05), and 3 is reached while the ground
        // is at most 0.30.
        EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 3.0);
    }
    const auto& collector = PLEDataCollectorGlobal::sharedInstance();
    EXPECT_TRUE(collector.isSavedCourse());
    EXPECT_EQ(collector.savedWordsArray(), (Strings{"giraffe", "panda", "elephant"}));

    // The other segment: the stars, most first.
    const gfx::Rect segment = page->typeSegment()->frame();
    // A quarter of the width in from the right edge is the middle of the second of two equal
    // segments.
    ASSERT_TRUE(driver_.tapAt({segment.maxX() - segment.width() / 4, segment.midY()}));
    driver_.runFor(0.1);
    EXPECT_EQ(page->typeSegment()->selectedSegmentIndex(), 1);
    EXPECT_FALSE(page->starsTableView()->isHidden());
    EXPECT_TRUE(page->courseCountTableView()->isHidden());
    EXPECT_TRUE(page->countView()->isHidden());
    EXPECT_EQ(namesOf(*page), (Strings{"Tom", "Amy"}));
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("teacher-count-stars-segment.png")));
}

}  // namespace keyword_and_count_pages_test
