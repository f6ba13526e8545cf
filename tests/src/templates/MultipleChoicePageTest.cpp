// The multiple-choice question page: the source line from the exam item's tags, the options
// lettered a) to n) in a fresh order, green and red titles after a tap, the right options shown
// at once in page list mode 1, which records get the class chart and where it sits, the embedded
// item that sizes itself to its content, the cap of 14 options, and the page creator's mapping.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "PageViewsTestSupport.h"
#include "TemplatePageTestSupport.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/exam/ExamItemResultChartView.h"
#include "src/exam/data/TeacherExamManager.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "src/templates/teacher/TeacherSimpleSelectTextAnswerTemplate.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace multiple_choice_test {

using base::Value;
using Page = TeacherSimpleSelectTextAnswerTemplate;

// Expected title colours after a tap: green for a right option, red for a wrong one. They are
// compared exactly, so a change of shade in the page has to be made here too.
const gfx::Color kGreen = gfx::Color::fromRGB255(102, 177, 50);
const gfx::Color kRed = gfx::Color::fromRGB255(255, 39, 18);

// Uses EXPECT, since gtest's ASSERT macros need a function returning void. Malformed JSON marks
// the test as failed, prints the text, and the caller goes on with whatever value the parser left.
Value parse(const std::string& json) {
    auto parsed = base::Json::parse(json);
    EXPECT_TRUE(parsed.ok()) << json;
    return parsed.value;
}

// One right and three wrong answers make four options. The id "q1" ties the item to the answers in
// storeClassAnswers, and the four tags yield the source line "2015 北京 初二, 12", so editing either
// breaks several tests.
const char* kExamItem = R"({"type":10,"examtype":"multiple_choice","id":"q1",
    "question":"Which of these words names a fruit that grows on trees in cold countries?",
    "right":["apple"],"wrong":["carrot","potato","onion"],
    "tags":[{"name":"时间：2015"},{"name":"地区：北京"},{"name":"分级：初二"},{"name":"题号：12"}]})";

// Tests put a page into the window with show, tap options found by their answer text through
// buttonOf, then read colours, frames and chart from the page. Lookup by text is needed because
// the option order changes with each page.
class MultipleChoicePageTest : public pageviewstest::World {
  protected:
    // The user's storage path is made before initStorage. Category "c7" and class 301 must match
    // what storeClassAnswers writes, or the chart would look for answers under other keys.
    void SetUp() override {
        World::SetUp();
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        TeacherStorageWrapper::sharedInstance()->initStorage();
        TeacherGlobal::sharedInstance().setCurrentCategoryId(std::string("c7"));
        TeacherGlobal::sharedInstance().setCurrentClassId(301);
        // The course screen's dark ground behind the page (the page draws no picture of its own).
        window_->setBackgroundColor(gfx::Color::fromRGB255(38, 62, 92));
    }
    // The selecting flag lives in a shared instance and would outlast the test. ChartRules leaves
    // it on, which would take the chart away from pages in later tests.
    void TearDown() override {
        TeacherGlobal::sharedInstance().setIsSelectingExamItem(false);
        World::TearDown();
    }

    // Class 301 answered q1: two chose apple, one carrot.
    static void storeClassAnswers() {
        // Results are filed under the category set in SetUp and name students by real name, the
        // same names the list for class 301 carries. A failed ASSERT leaves this helper but does
        // not stop the test that called it.
        ASSERT_TRUE(TeacherCourseInfoPersistenceManager::setExamResult_byCategory(
            parse(R"([{"id":301,"list":[
                {"question":"q1","name":"王小明","options":["apple"],"score":1},
                {"question":"q1","name":"李丽","options":["apple"],"score":1},
                {"question":"q1","name":"赵强","options":["carrot"],"score":-1}]}])"),
            "c7"));
        ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveStudentList_classId(
            parse(R"([{"id":1,"username":"wang","realname":"王小明"},
                      {"id":2,"username":"li","realname":"李丽"},
                      {"id":3,"username":"zhao","realname":"赵强"}])"),
            301));
        TeacherGlobal::sharedInstance().setOneClassExamInfo(Value());
    }

    // The page goes into the window and the driver runs briefly, so it can be tapped and measured.
    // It stays there until removeFromSuperview, which is why loops remove each page before showing
    // the next.
    std::shared_ptr<Page> show(const std::string& json,
                               gfx::Rect frame = gfx::Rect{0, 0, 1024, 768}) {
        auto page = Page::create(frame, parse(json));
        window_->addSubview(page);
        driver_.runFor(0.1);
        return page;
    }

    // A miss records a failure and returns null. Callers that dereference the result at once
    // therefore rely on the answer being one of the record's options.
    std::shared_ptr<AnswerItemButton> buttonOf(const Page& page, const std::string& answer) {
        for (const auto& b : page.answerButtonArray())
            if (b->answer() == answer) return b;
        ADD_FAILURE() << "no option " << answer;
        return nullptr;
    }
};

TEST_F(MultipleChoicePageTest, SourceLineFromTheTags) {
    struct Case {
        const char* what;
        const char* tags;
        const char* line;
    };
    // The line is time, space, region, space, then grade and category, with ", number" at the end.
    // Missing time and region keep their spaces: time 2016 with no region gives "2016  初一 期中", and
    // a lone 7 gives "  , 7". When no tag is recognised the result is empty, without even the two
    // spaces.
    const Case cases[] = {
        {"time, region, grade, number", R"([{"name":"时间：2015"},{"name":"地区：北京"},
            {"name":"分级：初二"},{"name":"题号：12"}])",
         "2015 北京 初二, 12"},
        {"grade and category joined, a later time wins", R"([{"name":"时间：2014"},
            {"name":"类别：期中"},{"name":"分级：初一"},{"name":"时间：2016"}])",
         "2016  初一 期中"},
        {"grading category only when neither grade nor category",
         R"([{"name":"分级类别：中考"},{"name":"其他"}])", "  中考"},
        {"category alone", R"([{"name":"类别：期末"}])", "  期末"},
        {"a lone number", R"([{"name":"题号：7"}])", "  , 7"},
        {"nothing known", R"([{"name":"难度：3"},{"title":"x"},5])", ""},
        {"no list", R"("text")", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TeacherExamManager::getExamItemSourceInfo(parse(c.tags)), c.line);
    }

    // On the page: white, one line, above the question with the gap, left edges aligned.
    auto page = show(kExamItem);
    ASSERT_TRUE(page->sourceLabel());
    EXPECT_EQ(page->sourceLabel()->text(), "2015 北京 初二, 12");
    EXPECT_EQ(page->sourceLabel()->textColor(), gfx::Color::white());
    EXPECT_EQ(page->sourceLabel()->frame().x(), page->questionLabel()->frame().x());
    // The label's bottom edge lies 20 above the question's top. With the question at y 86, the
    // source line ends at 66.
    EXPECT_NEAR(page->sourceLabel()->frame().maxY(), page->questionLabel()->frame().y() - 20, 0.01);
    // A record without tags has no source line.
    EXPECT_FALSE(show(R"({"type":10,"question":"Q?","right":["a"],"wrong":["b"]})")->sourceLabel());
}

TEST_F(MultipleChoicePageTest, OptionsAreLetteredInDisplayOrderAndShuffledEachTime) {
    auto page = show(kExamItem);
    // The exam item page's layout: title-coloured question at (100, 86), white options below.
    EXPECT_EQ(page->questionLabel()->frame().origin, gfx::Point(100, 86));
    EXPECT_EQ(page->questionLabel()->textColor(), gfx::Color::fromRGB255(253, 193, 49));
    const auto& buttons = page->answerButtonArray();
    ASSERT_EQ(buttons.size(), 4u);
    // Expected top edge of the next option: 20 below the question for the first, then 10 below the
    // real bottom of the one before. Following the actual frames keeps the check valid when
    // options differ in height.
    double top = page->questionLabel()->frame().maxY() + 20;
    const std::vector<std::string> letters = {"a", "b", "c", "d"};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // The letter comes from the position and the text from the button, so this holds for any
        // order: if potato is drawn first, its title is "a) potato". The next check ties
        // answerArray to the same display order.
        EXPECT_EQ(buttons[i]->currentTitle(), letters[i] + ") " + buttons[i]->answer());
        EXPECT_EQ(buttons[i]->answer(), page->answerArray().at(i).stringValue());
        EXPECT_EQ(buttons[i]->currentTitleColor(), gfx::Color::white());
        EXPECT_EQ(buttons[i]->showFlag(), AnswerItemButton::TitleColour);
        EXPECT_NEAR(buttons[i]->frame().y(), top, 0.01) << i;
        EXPECT_EQ(buttons[i]->frame().x(), page->questionLabel()->frame().x());
        top = buttons[i]->frame().maxY() + 10;
    }
    // A fresh order is drawn each time the page is made.
    std::set<std::string> firsts;
    // Stops once each of the four answers has come first. If all orders are equally likely, the
    // chance that some answer is never first in 40 pages is about 4 in 100,000, so a failure
    // points to the shuffle and not to bad luck.
    for (int made = 0; made < 40 && firsts.size() < 4; ++made)
        firsts.insert(
            Page::create({0, 0, 1024, 768}, parse(kExamItem))->answerArray().at(0).stringValue());
    EXPECT_EQ(firsts.size(), 4u);
}

TEST_F(MultipleChoicePageTest, TapColoursAndModeOneShowsTheRightOptions) {
    struct Case {
        const char* what;
        int mode;
        std::vector<std::string> taps;
        // Title colour of apple, carrot, potato afterwards.
        std::vector<gfx::Color> colours;
    };
    const gfx::Color white = gfx::Color::white();
    // In the third case carrot stays red after apple turns green, so a later tap does not wipe an
    // earlier verdict. In mode 1 apple is green with no tap at all, yet tapping potato still turns
    // it red.
    const Case cases[] = {
        {"mode 0, untouched", 0, {}, {white, white, white}},
        {"mode 0, right tap", 0, {"apple"}, {kGreen, white, white}},
        {"mode 0, wrong then right", 0, {"carrot", "apple"}, {kGreen, kRed, white}},
        {"mode 1, right shown before any tap", 1, {}, {kGreen, white, white}},
        {"mode 1, a wrong tap still marks red", 1, {"potato"}, {kGreen, white, kRed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = show(kExamItem);
        // The mode is set after the page is built and shown, so mode 1 has to colour buttons that
        // already exist.
        page->setTestViewManagerType(c.mode);
        for (const auto& answer : c.taps) {
            ASSERT_TRUE(driver_.tap(buttonOf(*page, answer)));
            driver_.runFor(0.05);
        }
        const std::vector<std::string> names = {"apple", "carrot", "potato"};
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(buttonOf(*page, names[i])->currentTitleColor(), c.colours[i]) << names[i];
        // Buttons stay tappable after a verdict.
        EXPECT_TRUE(buttonOf(*page, "apple")->isUserInteractionEnabled());
        page->removeFromSuperview();
    }
}

TEST_F(MultipleChoicePageTest, ChartRules) {
    struct Case {
        const char* what;
        const char* record;
        bool chart;
    };
    // A chart is expected for type 10, for a missing type and for a type that is text; the numeric
    // type 3 gets none. The records without a "wrong" list show that it plays no part in this.
    const Case cases[] = {
        {"exam item page", kExamItem, true},
        {"no type", R"({"id":"q1","question":"Q?","right":["apple"],"wrong":["pear"]})", true},
        {"type as text", R"({"type":"x","id":"q1","question":"Q?","right":["apple"]})", true},
        {"numeric type 3", R"({"type":3,"id":"q1","question":"Q?","right":["apple"]})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = show(c.record);
        ASSERT_EQ(page->chart() != nullptr, c.chart);
        if (!c.chart) continue;
        // In the scroll view, 15 points in from its bottom right.
        EXPECT_EQ(page->chart()->superview().get(),
                  static_cast<ui::View*>(page->backScrollView().get()));
        // On the 1024 by 768 page the chart's right edge is at 1009 and its bottom edge at 753.
        EXPECT_NEAR(page->chart()->frame().maxX(), 1024 - 15, 0.01);
        EXPECT_NEAR(page->chart()->frame().maxY(), 768 - 15, 0.01);
        page->removeFromSuperview();
    }

    // No chart while exam items are picked; the select box only for a "multiple_choice" item.
    TeacherGlobal::sharedInstance().setIsSelectingExamItem(true);
    auto picked = show(kExamItem);
    EXPECT_FALSE(picked->chart());
    EXPECT_EQ(picked->examItemId(), "q1");
    EXPECT_TRUE(picked->selectButton());
    // Same type 10 as the picked item, so the missing select button comes down to the differing
    // examtype.
    auto other = show(R"({"type":10,"examtype":"essay","id":"q2","question":"Q?","right":["a"]})");
    EXPECT_FALSE(other->selectButton());
}

TEST_F(MultipleChoicePageTest, AfterATapTheChartShowsOneBarPerOption) {
    // The answers are stored before the page is made, so the chart can find them when the tap
    // comes.
    storeClassAnswers();
    auto page = show(kExamItem);
    ASSERT_TRUE(page->chart());
    EXPECT_TRUE(page->chart()->optionBars().empty());
    ASSERT_TRUE(driver_.tap(buttonOf(*page, "carrot")));
    driver_.runFor(0.1);
    // Bar, letter and count for each of the four options.
    EXPECT_EQ(page->chart()->optionBars().size(), 3 * 4u);
}

TEST_F(MultipleChoicePageTest, OnAPhoneTheChartIsHigherForMultipleChoiceItems) {
    // The profile has to change first, because the screen frame read next depends on it.
    useLandscapeProfile("phone-4.7", gfx::Color::fromRGB255(38, 62, 92));
    const gfx::Rect screen = DeviceTools::getDeviceViewHorizontalFrame();
    // The second value is the gap between the chart's bottom edge and the screen's: 20 for the
    // record with examtype "multiple_choice", 21.35 for the one without type or examtype. The
    // right margin is 21.35 for both.
    for (const auto& [record, dy] : std::vector<std::pair<std::string, double>>{
             {kExamItem, 20},
             {R"({"id":"q1","question":"Q?","right":["a"],"wrong":["b"]})", 21.35}}) {
        auto page = show(record, screen);
        ASSERT_TRUE(page->chart());
        EXPECT_NEAR(page->chart()->frame().maxX(), screen.width() - 21.35, 0.01);
        EXPECT_NEAR(page->chart()->frame().maxY(), screen.height() - dy, 0.01);
        page->removeFromSuperview();
    }
}

TEST_F(MultipleChoicePageTest, EmbeddedItemsSizeThemselvesToTheirContent) {
    // With options: the content's height plus 60; without: the question plus 20.
    auto item =
        Page::create({0, 0, 900, 0}, parse(R"({"type":3,"question":"Pick one.","right":["yes"],
                                       "wrong":["no","maybe"]})"),
                     true);
    ASSERT_EQ(item->answerButtonArray().size(), 3u);
    // The content ends 10 below the last option, the usual gap between options. If that option
    // ended at 200, the content would be 210 high and the item 270.
    const double content = item->answerButtonArray().back()->frame().maxY() + 10;
    EXPECT_NEAR(item->frame().height(), content + 60, 0.01);
    // The scroll view grows with the item and has scrolling turned off, so the whole content shows
    // without a scroll of its own.
    EXPECT_EQ(item->backScrollView()->frame().height(), item->frame().height());
    EXPECT_FALSE(item->backScrollView()->isScrollEnabled());

    auto bare =
        Page::create({0, 0, 900, 0}, parse(R"({"type":3,"question":"Say why.","right":[]})"), true);
    EXPECT_TRUE(bare->answerButtonArray().empty());
    EXPECT_NEAR(bare->frame().height(), bare->questionLabel()->frame().height() + 20, 0.01);
    EXPECT_FALSE(bare->backScrollView()->isScrollEnabled());
    // Not embedded: the page keeps its frame.
    EXPECT_EQ(show(R"({"type":3,"question":"Pick.","right":["a"]})")->frame().height(), 768);
}

TEST_F(MultipleChoicePageTest, AtMostFourteenOptionsAndEveryRightOneAmongThem) {
    std::string wrong;
    // Builds "w0" to "w19" with a comma before each entry but the first. With two right answers
    // that makes 22 candidates for 14 places, so 8 wrong ones must be dropped.
    for (int i = 0; i < 20; ++i) wrong += (i ? ",\"w" : "\"w") + std::to_string(i) + "\"";
    const std::string record =
        R"({"type":10,"question":"Q?","right":["r1","r2"],"wrong":[)" + wrong + "]}";
    // Repeated because the draw is random. A plain pick of 14 from 22 would keep both right
    // answers about 39 times in 100, so ten passes in a row would almost surely expose it.
    for (int made = 0; made < 10; ++made) {
        auto page = Page::create({0, 0, 1024, 768}, parse(record));
        const auto& buttons = page->answerButtonArray();
        ASSERT_EQ(buttons.size(), 14u);
        EXPECT_EQ(buttons.back()->currentTitle().substr(0, 3), "n) ");
        int rights = 0;
        // Right answers start with r and wrong ones with w, so the first letter is enough to count
        // them.
        for (const auto& b : buttons) rights += b->answer()[0] == 'r';
        EXPECT_EQ(rights, 2);
        // The long list scrolls: the content reaches below the last option.
        EXPECT_GE(page->backScrollView()->contentSize().height, buttons.back()->frame().maxY());
    }
}

TEST_F(MultipleChoicePageTest, ThePageCreatorMakesItWithRemarksAllowed) {
    auto page = templatetest::makeAs<Page>(parse(kExamItem));
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->canAddRemark());
    // A page made directly has remarks off, which shows that the creator is what turns them on.
    EXPECT_FALSE(Page::create({0, 0, 1024, 768}, parse(kExamItem))->canAddRemark());
}

TEST_F(MultipleChoicePageTest, RemarksOnlyWhereAllowedAndNeverAPageInformationButton) {
    // The checksum "mc-9" is the key under which the remark is read back below, and "popup" holds
    // the record's notes.
    const std::string record = R"({"type":10,"examtype":"multiple_choice","checksum":"mc-9",
        "question":"Pick the fruit.","right":["apple"],"wrong":["carrot"],"popup":["a note"]})";
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        auto page = show(record);
        page->setCanAddRemark(allowed);
        // The notes of the record would bring the button on other pages.
        EXPECT_FALSE(page->additionalInfoButton());
        // The option menu asks the page on screen for a remark.
        base::NotificationCenter::defaultCenter().post("MsgAddRemark");
        ASSERT_EQ(page->remarkTextView() != nullptr, allowed);
        if (allowed) {
            page->remarkTextView()->setText("Discuss option b");
            // Closing the editor is what saves the text; the stored remark is read back straight
            // afterwards.
            page->closeRemarkEditor();
            EXPECT_EQ(TeacherStorageWrapper::sharedInstance()->getPageRemarkWithUsername_pageId(
                          "alice", "mc-9"),
                      "Discuss option b");
        }
        EXPECT_FALSE(page->additionalInfoButton()) << "a saved remark brings no button either";
        page->removeFromSuperview();
    }
}

TEST_F(MultipleChoicePageTest, Pictures) {
    storeClassAnswers();
    struct Shot {
        const char* profile;
        const char* name;
    };
    // The tablet must come first: it uses the profile the fixture starts with, and nothing
    // switches back after the phone profile is set.
    for (const Shot& shot :
         {Shot{"tablet", "multiple-choice"}, Shot{"phone-4.7", "phone-multiple-choice"}}) {
        SCOPED_TRACE(shot.profile);
        if (std::string(shot.profile) != "tablet")
            useLandscapeProfile(shot.profile, gfx::Color::fromRGB255(38, 62, 92));
        const gfx::Rect screen = DeviceTools::getDeviceViewHorizontalFrame();
        // Each tap gets a fresh page, so the picture of the wrong answer holds no green title from
        // the earlier tap.
        for (const char* tap : {"apple", "carrot"}) {
            auto page = show(kExamItem, screen);
            ASSERT_TRUE(driver_.tap(buttonOf(*page, tap)));
            driver_.runFor(0.3);
            // The std::string makes this compare the text; two plain char pointers would compare
            // addresses.
            const std::string path = pageviewstest::shotPath(
                std::string(shot.name) +
                (tap == std::string("apple") ? "-right.png" : "-wrong.png"));
            EXPECT_TRUE(driver_.screenshot(path));
            // The picture is expected at two pixels per point, so a frame 1024 wide gives 2048
            // pixels. The option order varies between runs, and the check is handed just the path
            // and the size.
            pageviewstest::expectPicture(path, {screen.width() * 2, screen.height() * 2});
            page->removeFromSuperview();
        }
    }
}

}  // namespace multiple_choice_test
