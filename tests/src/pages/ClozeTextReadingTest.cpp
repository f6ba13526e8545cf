// The cloze passage: renumbering a page's questions and blanks, the markers, fillings that
// replace one another, the all-right passage, the result colours, following the question pages,
// and a picture of a filled and judged passage.

#include <gtest/gtest.h>

#include "base/Json.h"
#include "base/RunLoop.h"
#include "base/Strings.h"
#include "gfx/AttributedString.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/PLEUIScrollViewWithPageControl.h"
#include "src/Common/widgets/UIView_Export.h"
#include "src/pages/ClozeTestCoordinator.h"
#include "src/pages/ClozeTextReadingQuestionNumberModifier.h"
#include "src/pages/ClozeTextReadingViewHelper.h"
#include "testing/ScreenshotPath.h"
#include "testing/TestWorld.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace cloze_test {

// A parse error is recorded with its text but does not stop the test, because a function with a
// return value cannot use ASSERT.
base::Value json(const std::string& text) {
    auto result = base::Json::parse(text);
    EXPECT_TRUE(result.ok()) << text;
    return result.value;
}

using Helper = ClozeTextReadingViewHelper;

// Holds one passage with its helper, coordinator and question pages. Calling open() again replaces
// them all, so one test can go through several pages.
class ClozeTextReadingTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        ui::DeviceProfile::select("tablet");
    }

    // A page as both templates set it up: renumbered record, passage in the view, helper,
    // coordinator, question pages, blanks built.
    void open(const std::string& recordJson, gfx::Rect frame = {0, 0, 500, 300}) {
        // Renumbering has to come before anything reads the record: the view, the coordinator and
        // the question pages all take their data from the renumbered copy.
        record = ClozeTextReadingQuestionNumberModifier::modifyOriginalDictionary(json(recordJson));
        textView = ui::TextView::create(frame);
        textView->setFont(gfx::Font("Helvetica", 24));
        textView->setText(record.get("text").stringValue());
        // The helper's setText() takes no argument and works on the view it was given, so the view
        // must already hold its font and passage.
        helper = Helper::initWithTextView(textView);
        helper->setText();
        coordinator = ClozeTestCoordinator::initWithQuestionArray(record.get("questions"));
        coordinator->setReadingViewHelper(helper);
        // One placeholder page for each question that was kept, so a page index is also a question
        // index.
        pager = PLEUIScrollViewWithPageControl::create(
            {0, 0, 500, 200}, base::Value::array(std::vector<base::Value>(
                                  record.get("questions").count(), base::Value("q"))));
        coordinator->setQuesitonScrollView(pager);
        // Comes last, once the coordinator has the helper to build the blanks with.
        coordinator->initTextView();
    }

    // The attributes over the first occurrence of `part` in what the view shows.
    gfx::TextAttributes shownAt(const std::string& part) const {
        const auto& shown = textView->attributedText();
        // Only the first occurrence is examined, so the part has to be unique in the passage. If
        // it is missing, the failure is recorded and the attributes at 0 are read, which keeps the
        // lookup inside the text.
        const base::Range r = base::rangeOf(shown.string(), part);
        EXPECT_TRUE(r.found()) << part << " in " << shown.string();
        base::Range effective;
        auto attributes = shown.attributesAt(r.found() ? r.location : 0, &effective);
        if (r.found()) {
            // The run of equal style must cover the whole part. A colour that starts a character
            // late or stops one early fails here, even if the first character looks right.
            EXPECT_LE(effective.location, r.location) << part;
            EXPECT_GE(effective.end(), r.end()) << part << ": one style over the whole part";
        }
        return attributes;
    }
    // Empty when the text has no colour attribute at all, which is different from being explicitly
    // black.
    std::optional<gfx::Color> colourAt(const std::string& part) const {
        return shownAt(part).foregroundColor;
    }

    base::Value record;
    std::shared_ptr<ui::TextView> textView;
    std::shared_ptr<Helper> helper;
    std::shared_ptr<ClozeTestCoordinator> coordinator;
    std::shared_ptr<PLEUIScrollViewWithPageControl> pager;
};

// Three blanks with exam numbers 21 to 23, which open() turns into 1 to 3. The right answers are
// "am", "now" and "then".
const char* kPage =
    R"J({"text":"I ___(21) here ___(22) and ___(23).","questions":[
        {"sequence":21,"right":["am"]},{"sequence":22,"right":["now"]},
        {"sequence":23,"right":["then"]}]})J";

TEST_F(ClozeTextReadingTest, RenumberingGivesOneNumberPerKeptQuestionInOnePass) {
    // A new number is the question's place among the kept questions, not the blank's place in the
    // text. With questions 2, 3, 1 the old 2 becomes 1, 3 becomes 2 and 1 becomes 3, so "___(3)
    // ___(2) ___(1)" turns into "___(2) ___(1) ___(3)". A blank without a kept question, such as 8
    // in "dropped entries", keeps its number.
    struct Case {
        const char* name;
        const char* record;
        const char* text;  // nullptr: no "text" expected
        std::vector<std::string> sequences;
    } cases[] = {
        {"exam numbers",
         R"J({"text":"I ___(21) here ___(22).","questions":[
            {"sequence":21,"right":["am"]},{"sequence":22,"right":["now"]}]})J",
         "I ___(1) here ___(2).",
         {"1", "2"}},
        // Old numbers out of order: a pass per question would turn the blank just renumbered
        // to 1 into 2 again, leaving two blanks "2".
        {"descending",
         R"J({"text":"a ___(2) b ___(1)","questions":[
            {"sequence":2},{"sequence":1}]})J",
         "a ___(1) b ___(2)",
         {"1", "2"}},
        {"swapped neighbours",
         R"J({"text":"___(3) ___(2) ___(1)","questions":[
            {"sequence":"2"},{"sequence":"3"},{"sequence":"1"}]})J",
         "___(2) ___(1) ___(3)",
         {"1", "2", "3"}},
        // Entries that are no question, or have no number, are dropped and not counted.
        {"dropped entries",
         R"J({"text":"___(7) ___(9) ___(8)","questions":[
            "x",{"sequence":7},{"right":["y"]},{"sequence":9}]})J",
         "___(1) ___(2) ___(8)",
         {"1", "2"}},
        {"underscored form stays",
         R"J({"text":"a __5__ b","questions":[{"sequence":5}]})J",
         "a __5__ b",
         {"1"}},
        {"four underscores",
         R"J({"text":"a ____(5) b","questions":[{"sequence":5}]})J",
         "a ____(1) b",
         {"1"}},
        {"no text", R"J({"questions":[{"sequence":5}]})J", nullptr, {"1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const base::Value original = json(c.record);
        // The copy is taken before the call, so a change made inside the caller's record would
        // show in the comparison.
        const base::Value before = original.copy();
        const base::Value result =
            ClozeTextReadingQuestionNumberModifier::modifyOriginalDictionary(original);
        EXPECT_EQ(original, before) << "the page record itself is left alone";
        if (c.text)
            EXPECT_EQ(result.get("text").stringValue(), c.text);
        else
            EXPECT_FALSE(result.has("text"));
        std::vector<std::string> got;
        for (size_t i = 0; i < result.get("questions").count(); ++i) {
            const base::Value seq = result.get("questions").at(i).get("sequence");
            // The numbers come out as strings, whether the record had them as numbers or as
            // strings.
            EXPECT_TRUE(seq.isString());
            got.push_back(seq.stringValue());
        }
        EXPECT_EQ(got, c.sequences);
    }

    // The teacher's passage ("new_text") is renumbered with the questions it belongs to.
    const auto teacher = ClozeTextReadingQuestionNumberModifier::modifyOriginalDictionary(
        json(R"J({"new_text":"x ___(21)","text":"y ___(21)","questions":[{"sequence":21}]})J"));
    EXPECT_EQ(teacher.get("new_text").stringValue(), "x ___(1)");
    EXPECT_EQ(teacher.get("text").stringValue(), "y ___(1)");
    // Without questions there is nothing to number by, so the record comes back equal and its
    // blank stays 21.
    const auto none = json(R"J({"text":"___(21)"})J");
    EXPECT_EQ(ClozeTextReadingQuestionNumberModifier::modifyOriginalDictionary(none), none);
}

TEST_F(ClozeTextReadingTest, MarkersFollowThePassageForm) {
    open(kPage);
    EXPECT_EQ(helper->indicatorList(), (std::vector<std::string>{"___(1)", "___(2)", "___(3)"}));
    // Valid indices are 0 to 2 here. One past the end and a negative index both give an empty
    // string.
    EXPECT_EQ(coordinator->getIndicator(3), "");
    EXPECT_EQ(coordinator->getIndicator(-1), "");
    for (const char* marker : {"___(1)", "___(2)", "___(3)"})
        EXPECT_EQ(colourAt(marker), Helper::markerColor()) << marker;
    EXPECT_EQ(colourAt("I "), gfx::Color::black());

    // The second way to write a blank, with the number between the underscores. The test opens a
    // new page for it, so nothing of the first one remains.
    open(R"J({"text":"We __1__ it __2__.","questions":[{"sequence":1,"right":["did"]},
            {"sequence":2,"right":["today"]}]})J");
    EXPECT_EQ(helper->indicatorList(), (std::vector<std::string>{"__1__", "__2__"}));
    EXPECT_EQ(colourAt("__2__"), Helper::markerColor());
    ASSERT_TRUE(helper->rightFullText());
    // Both forms end up alike once filled: the answer followed by its number in brackets, so
    // "__1__" becomes "did(1)".
    EXPECT_EQ(helper->rightFullText()->string(), "We did(1) it today(2).");
}

TEST_F(ClozeTextReadingTest, FillingsReplaceEachOtherAndOnlyTheLatestIsSemibold) {
    open(kPage);
    // Blank 0 is filled twice with another blank in between. After "pear" the passage no longer
    // contains "___(1)", so the third call has to find "pear(1)" in order to put "plum(1)" there.
    coordinator->answerActionWithItemIndex_andItemText(0, "pear");
    coordinator->answerActionWithItemIndex_andItemText(1, "soon");
    coordinator->answerActionWithItemIndex_andItemText(0, "plum");
    EXPECT_EQ(textView->text(), "I plum(1) here soon(2) and ___(3).");
    // The helper's text and its marker list must follow each filling, as the next replacement and
    // colouring start from them.
    EXPECT_EQ(helper->originalText(), textView->text());
    EXPECT_EQ(helper->indicatorList()[0], "plum(1)");

    const auto latest = shownAt("plum(1)");
    EXPECT_EQ(latest.foregroundColor, Helper::markerColor());
    ASSERT_TRUE(latest.font);
    EXPECT_EQ(latest.font->fontName(), "MyriadSetPro-Semibold");
    // Only the font family changes for the latest filling; the size is still the 24 points given
    // to the view.
    EXPECT_DOUBLE_EQ(latest.font->pointSize(), 24);
    // "soon" was semibold when it was chosen and went back to the base font with the next choice,
    // while its colour stayed.
    const auto earlier = shownAt("soon(2)");
    EXPECT_EQ(earlier.foregroundColor, Helper::markerColor());
    EXPECT_EQ(earlier.font->fontName(), "Helvetica");
    EXPECT_EQ(colourAt("___(3)"), Helper::markerColor());

    // Indices outside the questions change nothing.
    const std::string before = textView->text();
    // The first index past the end, one well beyond it, and a negative one.
    for (std::int64_t index : {3, 7, -1}) {
        coordinator->answerActionWithItemIndex_andItemText(index, "zzz");
        EXPECT_EQ(textView->text(), before) << index;
    }
    // The all-right passage is untouched by the user's choices.
    ASSERT_TRUE(helper->rightFullText());
    // The all-right passage is made from the questions' own answers, so "plum" and "soon" do not
    // appear in it.
    EXPECT_EQ(helper->rightFullText()->string(), "I am(1) here now(2) and then(3).");
    EXPECT_EQ(helper->rightIndicatorList(),
              (std::vector<std::string>{"am(1)", "now(2)", "then(3)"}));
}

TEST_F(ClozeTextReadingTest, StylesLandOnTheRightCharactersInAnyScriptAndCase) {
    // Characters of several UTF-16 units before the blanks must not shift the coloured ranges.
    open(R"J({"text":"“我们” 😀 ___(5) é ___(6).","questions":[{"sequence":5,"right":["Été"]},
            {"sequence":6,"right":["b"]}]})J");
    // The two fillings differ only in the case of one letter, so the second must still count as a
    // change and replace the first.
    coordinator->answerActionWithItemIndex_andItemText(0, "Pear");
    coordinator->answerActionWithItemIndex_andItemText(0, "pear");
    EXPECT_EQ(textView->text(), "“我们” 😀 pear(1) é ___(2).");
    const auto latest = shownAt("pear(1)");
    EXPECT_EQ(latest.foregroundColor, Helper::markerColor());
    EXPECT_EQ(latest.font->fontName(), "MyriadSetPro-Semibold");
    // The text around the blanks must stay black. The emoji takes two UTF-16 units, so counting it
    // as one would shift the colours and spill them onto these neighbours.
    EXPECT_EQ(colourAt("😀 "), gfx::Color::black());
    EXPECT_EQ(colourAt(" é "), gfx::Color::black());
    EXPECT_EQ(colourAt("___(2)"), Helper::markerColor());
    helper->showRightFullText();
    EXPECT_EQ(textView->text(), "“我们” 😀 Été(1) é b(2).");
    // The answer starts and ends with accented letters, and another "é" follows it, so both the
    // replaced text and the coloured range have to end at the right character.
    EXPECT_EQ(colourAt("Été(1)"), Helper::rightColor());
}

TEST_F(ClozeTextReadingTest, ResultColoursTheBlanksThatHaveARecord) {
    open(kPage);
    // Blanks 0 and 2 are filled and blank 1 is left open, so the result covers a right answer, a
    // missing one and one without a record.
    coordinator->answerActionWithItemIndex_andItemText(0, "am");
    coordinator->answerActionWithItemIndex_andItemText(2, "when");
    // Two records for three blanks; the second blank was never answered and is wrong.
    helper->showResult({0, 1});
    EXPECT_EQ(textView->text(), "I am(1) here ___(2) and when(3).");
    EXPECT_EQ(colourAt("am(1)"), Helper::rightColor());
    EXPECT_EQ(colourAt("___(2)"), Helper::wrongColor());
    EXPECT_EQ(colourAt("when(3)"), gfx::Color::black()) << "no record, base style";
    EXPECT_EQ(shownAt("am(1)").font->fontName(), "Helvetica") << "no semibold in the result";
    ASSERT_TRUE(helper->answerResultText());

    helper->showRightFullText();
    EXPECT_EQ(textView->text(), "I am(1) here now(2) and then(3).");
    EXPECT_EQ(colourAt("now(2)"), Helper::rightColor());
    // The judged passage was kept by showResult(), so going back to it needs no records and does
    // not touch the passage with the right answers.
    helper->showAnswerResultText();
    EXPECT_EQ(textView->text(), "I am(1) here ___(2) and when(3).");
}

TEST_F(ClozeTextReadingTest, KeptPassagesShowOnlyOnceMadeAndKeepTheScrollPosition) {
    auto view = ui::TextView::create({0, 0, 300, 100});
    view->setText("A ___(1) b.");
    // A helper without a coordinator: no blanks have been built and no result given, so neither
    // passage exists yet. Both show methods must then leave the view as it is.
    auto lone = Helper::initWithTextView(view);
    lone->setText();
    lone->showRightFullText();
    lone->showAnswerResultText();
    // One style run at most means that no part of the text was coloured or set in another font.
    EXPECT_TRUE(view->attributedText().runs().size() <= 1) << "nothing styled yet";
    EXPECT_EQ(view->text(), "A ___(1) b.");

    // A passage longer than its view: the result shown keeps where the user had scrolled.
    std::string longText;
    // The doubled backslash puts the two characters \n into the JSON source, which the parser
    // turns into a line break. A real line break inside a JSON string would not be valid.
    for (int i = 0; i < 40; ++i) longText += "line of words\\n";
    open(R"J({"text":")J" + longText +
             R"J(last ___(9).","questions":[{"sequence":9,"right":["x"]}]})J",
         {0, 0, 300, 120});
    helper->showResult({0});
    // The offset is set after showResult(), so the check below concerns only the switch to the
    // other passage.
    textView->setContentOffset({0, 200});
    helper->showRightFullText();
    EXPECT_DOUBLE_EQ(textView->contentOffset().y, 200);
}

TEST_F(ClozeTextReadingTest, QuestionPagesBringTheirBlankIntoSight) {
    std::string longText;
    // Thirty lines between the two blanks, far more than a view 120 high can show, so both blanks
    // are never in sight together.
    for (int i = 0; i < 30; ++i) longText += "filler words on a line\\n";
    open(R"J({"text":"top ___(1)\n)J" + longText +
             R"J(bottom ___(2).","questions":[{"sequence":1,"right":["a"]},
                {"sequence":2,"right":["b"]}]})J",
         {0, 0, 300, 120});
    EXPECT_EQ(pager->delegate(), coordinator) << "the coordinator follows the pages";
    // Collects the pages in the order they are reported, so a missing, repeated or swapped
    // callback would show at the end.
    std::vector<int> pages;
    coordinator->setChangePageIndex([&](int page) { pages.push_back(page); });

    textView->setContentOffset({0, 0});
    // Called directly, as if the user had just swiped to the second question.
    coordinator->didEndDecelerating(1);
    const double down = textView->contentOffset().y;
    // Thirty lines of 24-point text are more than 700 high, so 300 is a loose bound that does not
    // depend on the exact line height or on where the blank ends up in the view.
    EXPECT_GT(down, 300) << "the last blank is far below the first lines";
    coordinator->didEndDecelerating(0);
    // Compared with the earlier offset rather than with 0, since what matters is that the view
    // moved back up towards the first blank.
    EXPECT_LT(textView->contentOffset().y, down);
    coordinator->didEndDecelerating(5);  // no such question: only the callback
    EXPECT_EQ(pages, (std::vector<int>{1, 0, 5}));

    // Choosing for the last question also scrolls to it.
    textView->setContentOffset({0, 0});
    // The offset was reset and no page was turned, so the scrolling seen here comes from the
    // answer alone.
    coordinator->answerActionWithItemIndex_andItemText(1, "b");
    EXPECT_GT(textView->contentOffset().y, 300);
}

// A judged passage as a page shows it, with the question pages and their options beneath.
void drawClozeScreen(const char* device, const char* file) {
    // An unknown device name ends this function only, not the test that called it.
    ASSERT_TRUE(ui::DeviceProfile::select(device));
    const bool pad = std::string(device) == "tablet";
    // Any device other than the tablet gets the phone layout, 375 x 667.
    const double W = pad ? 1024 : 375, H = pad ? 768 : 667;
    auto window = ui::Window::create({0, 0, W, H});
    window->setBackgroundColor(gfx::Color::fromRGB255(250, 248, 240));
    window->makeKeyAndVisible();

    const base::Value record = ClozeTextReadingQuestionNumberModifier::modifyOriginalDictionary(json(
        R"J({"text":"Tom ___(31) up early on Monday. He ___(32) his teeth and ate a big breakfast. Then he walked ___(33) school with his sister. The sun was shining and the birds ___(34) singing.",
                "questions":[{"sequence":31,"right":["got"]},{"sequence":32,"right":["brushed"]},
                {"sequence":33,"right":["to"]},{"sequence":34,"right":["were"]}]})J"));
    const double margin = pad ? 40 : 12, fontSize = pad ? 26 : 17;
    // The tablet has two columns with a margin left, right and between them: (1024 - 3 x 40) / 2 =
    // 452. The phone has a single column of 375 - 2 x 12 = 351.
    const double columnW = pad ? (W - 3 * margin) / 2 : W - 2 * margin;
    const double textH = pad ? 200 : 120;

    auto caption = [&](const std::string& text, gfx::Rect frame) {
        auto label = ui::Label::create(frame);
        label->setText(text);
        label->setFont(gfx::Font::boldSystemFont(pad ? 20 : 14));
        label->setTextColor(gfx::Color::darkGray());
        window->addSubview(label);
    };
    // Builds a passage in the same order as the fixture's open(), but without question pages. The
    // helper and coordinator are returned so that the caller keeps them while the picture is
    // drawn.
    auto passage = [&](gfx::Rect frame) {
        auto view = ui::TextView::create(frame);
        view->setFont(gfx::Font("Helvetica", fontSize));
        view->setBackgroundColor(gfx::Color::white());
        view->setEditable(false);
        view->setText(record.get("text").stringValue());
        window->addSubview(view);
        auto helper = Helper::initWithTextView(view);
        helper->setText();
        auto coordinator = ClozeTestCoordinator::initWithQuestionArray(record.get("questions"));
        coordinator->setReadingViewHelper(helper);
        coordinator->initTextView();
        // Right, wrong, right, and the fourth blank left open. The result shown further down
        // judges the same four blanks.
        coordinator->answerActionWithItemIndex_andItemText(0, "got");
        coordinator->answerActionWithItemIndex_andItemText(1, "washed");
        coordinator->answerActionWithItemIndex_andItemText(2, "to");
        return std::make_pair(helper, coordinator);
    };

    const double top = pad ? 30 : 24;
    caption("Filling in", {margin, top, columnW, 30});
    auto [working, c1] = passage({margin, top + 34, columnW, textH});
    // On the tablet the second passage stands to the right, at x = 2 x 40 + 452 = 532. On the
    // phone it goes below the first, at y = 24 + 34 + 120 + 12 = 190.
    const double secondX = pad ? 2 * margin + columnW : margin;
    const double secondY = pad ? top : top + 34 + textH + 12;
    caption("Result", {secondX, secondY, columnW, 30});
    auto [judged, c2] = passage({secondX, secondY + 34, columnW, textH});
    // One record for each blank. The fourth was never answered and is marked wrong too.
    judged->showResult({0, 1, 0, 1});

    // The place below the second passage: 30 + 34 + 200 + 16 = 280 on the tablet, 190 + 34 + 120 +
    // 12 = 356 on the phone.
    double below = secondY + 34 + textH + (pad ? 16 : 12);
    if (pad) {
        // The passage with every right answer, as the template shows it after submission.
        caption("All right", {margin, below, W - 2 * margin, 30});
        auto [full, c3] = passage({margin, below + 34, W - 2 * margin, 110});
        full->showRightFullText();
        // Moves past the extra passage, from 280 to 440. The question pages then end at 440 + 290
        // = 730 on the tablet and at 356 + 236 = 592 on the phone, inside both windows.
        below += 34 + 110 + 16;
    }

    // The question pages under the passage: the second question judged, its options marked.
    const double pagerY = below;
    auto pager = PLEUIScrollViewWithPageControl::create(
        {margin, pagerY, W - 2 * margin, pad ? 290.0 : 236.0},
        base::Value::array({"1", "2", "3", "4"}));
    pager->setBackgroundColor(gfx::Color::white());
    window->addSubview(pager);
    auto question = ui::Label::create({0, 0, W - 2 * margin - 40, pad ? 40.0 : 48.0});
    question->setNumberOfLines(0);
    question->setText("2. He ___ his teeth and ate a big breakfast.");
    question->setFont(gfx::Font("Helvetica", fontSize));
    question->setTextColor(gfx::Color::black());
    // Index 1 is the second page, which belongs to the blank filled with "washed".
    pager->addSubview_withIndex_offsetY(question, 1, pad ? 12 : 16);
    const char* options[] = {"A. washed", "B. brushed", "C. cleaned"};
    for (int i = 0; i < 3; ++i) {
        auto button = AnswerItemButton::create({0, 0, pad ? 260.0 : 200.0, pad ? 44.0 : 34.0});
        button->setTitle_forState(options[i], ui::ControlState::Normal);
        button->setTitleColor_forState(gfx::Color::black(), ui::ControlState::Normal);
        button->titleLabel()->setFont(gfx::Font("Helvetica", fontSize));
        button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        // The left inset keeps the title clear of the space where the round mark is drawn.
        button->setContentEdgeInsets({0, pad ? 50.0 : 40.0, 0, 0});
        button->setShowFlag(AnswerItemButton::RoundMark);
        // The options stand at 66, 124 and 182 on the tablet and at 72, 116 and 160 on the phone.
        // Their heights of 44 and 34 leave a gap of 14 or 10 between them.
        pager->addSubview_withIndex_offsetY(button, 1, (pad ? 66 : 72) + i * (pad ? 58 : 44));
        button->createFlag(0);
        // The marks agree with the judged passage: "washed" was chosen and is wrong, "brushed" is
        // the right answer, and the third option gets neither mark.
        if (i == 0) button->addFlag(AnswerItemButton::Wrong);
        if (i == 1) button->addFlag(AnswerItemButton::Right);
    }
    // One page width to the right brings the second page into view. No finger scrolled here, so
    // the end-of-scroll handler is called by hand to let the pager take note of the new page.
    pager->scrollView()->setContentOffset({W - 2 * margin, 0});
    pager->scrollViewDidEndDecelerating(*pager->scrollView());
    // Gives pending work on the main loop a second to finish, so the picture shows the screen at
    // rest.
    base::RunLoop::main().runFor(1);
    // The tablet picture is 1024 x 768 pixels. The phone is drawn at twice its size, 750 x 1334,
    // to keep the small text readable.
    EXPECT_TRUE(UIView_Export::writeToFileAtPath_scale(*window, ui::testing::screenshotPath(file),
                                                       pad ? 1 : 2));
}

TEST_F(ClozeTextReadingTest, ClozePicture) {
    // Each call builds its own window and record, so the two pictures do not depend on each other.
    drawClozeScreen("tablet", "cloze.png");
    drawClozeScreen("phone-4.7", "cloze_phone.png");
}

}  // namespace cloze_test
