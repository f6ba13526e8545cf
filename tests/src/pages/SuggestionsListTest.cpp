// The keyword suggestions under the course screen's keyword field: what matches a typed text,
// how each edit is read, choosing a row, and the popover on tablets only.

#include "src/pages/SuggestionsList.h"
#include "src/pages/TeacherPageList.h"

#include "PageViewsTestSupport.h"
#include "src/Common/state/TeacherGlobal.h"
#include "testing/KeyboardDriver.h"
#include "testing/ListDriver.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"

namespace suggestions_list_test {

using pageviewstest::Recorder;
using Strings = std::vector<std::string>;

// The course screen's part: every edit of the keyword field goes to the list.
class KeywordFieldDelegate : public ui::TextFieldDelegate {
  public:
    explicit KeywordFieldDelegate(std::shared_ptr<SuggestionsList> list) : list(std::move(list)) {}
    bool textField_shouldChangeCharactersInRange_replacementString(
        ui::TextField& field, base::Range range, const std::string& text) override {
        list->showSuggestionsFor_shouldChangeCharactersInRange_replacementString(field, range,
                                                                                 text);
        return true;
    }
    std::shared_ptr<SuggestionsList> list;
};

class SuggestionsListTest : public pageviewstest::World {
  protected:
    void SetUp() override {
        World::SetUp();
        setSummary({"apple", "Apple", "apricot", "banana", "Éclair", "pear", "apple"});
    }
    void TearDown() override {
        // The open popover holds the list; closing it lets both go.
        if (list_ && list_->popOver()) list_->popOver()->dismissPopoverAnimated(false);
        if (list_ && list_->popOver()) list_->popOver()->setContentViewController(nullptr);
        World::TearDown();
    }
    // The page list on screen with `words` as the words of its word pages.
    void setSummary(const Strings& words) {
        base::Value summary = base::Value::array();
        for (const auto& w : words) summary.append(w);
        setSummaryArray(summary);
    }
    void setSummaryArray(const base::Value& summary) {
        pageList_ = std::make_shared<TeacherPageList>();
        pageList_->setPageSummaryArray(summary);
        TeacherGlobal::sharedInstance().setCurrentPageList(pageList_);
    }
    std::shared_ptr<TeacherPageList> pageList_;
    // A keyword field in the course screen's dark bar, over a page, wired to a list over the
    // page summary.
    std::shared_ptr<ui::TextField> field() {
        list_ = SuggestionsList::create();
        delegate_ = std::make_shared<KeywordFieldDelegate>(list_);
        window_->setBackgroundColor(gfx::Color::fromRGB255(239, 239, 239));
        auto bar = ui::View::create({0, 0, 1024, 64});
        bar->setBackgroundColor(gfx::Color::fromRGB255(50, 50, 50));
        window_->addSubview(bar);
        auto field = ui::TextField::create({700, 20, 240, 36});
        field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        field->setBackgroundColor(gfx::Color::white());
        field->setPlaceholder("输入关键词");
        field->setDelegate(delegate_);
        bar->addSubview(field);
        return field;
    }
    std::shared_ptr<SuggestionsList> list_;
    std::shared_ptr<KeywordFieldDelegate> delegate_;
};

TEST_F(SuggestionsListTest, KeywordsThatBeginWithTheTextIgnoringCaseAndAccents) {
    struct Case {
        const char* text;
        Strings rows;
    };
    const Case cases[] = {
        {"ap", {"apple", "Apple", "apricot", "apple"}},
        {"AP", {"apple", "Apple", "apricot", "apple"}},
        {"appl", {"apple", "Apple", "apple"}},
        {"ecl", {"Éclair"}},
        {"éCL", {"Éclair"}},
        {"pe", {"pear"}},
        {"ear", {"未找到匹配的关键词"}},  // begins with, not contains
        {"x", {"未找到匹配的关键词"}},
        {"", {}},
    };
    auto list = SuggestionsList::create();
    for (const Case& c : cases) {
        list->matchString(c.text);
        EXPECT_EQ(list->matchedStrings(), c.rows) << "typed \"" << c.text << "\"";
    }
    // The summary is read again for every match: a list rebuilt by the engine shows at once.
    setSummary({"banana"});
    list->matchString("ap");
    EXPECT_EQ(list->matchedStrings(), (Strings{"未找到匹配的关键词"}));
    // Entries of a damaged summary that are not text are left out.
    setSummaryArray(
        base::Value::array({7, base::Value::null(), "banana", base::Value::array({"bat"})}));
    list->matchString("ba");
    EXPECT_EQ(list->matchedStrings(), (Strings{"banana"}));
    // A list made over given keywords keeps them.
    auto fixed = SuggestionsList::createWithArray({"apple", "avocado"});
    fixed->matchString("a");
    EXPECT_EQ(fixed->matchedStrings(), (Strings{"apple", "avocado"}));
}

TEST_F(SuggestionsListTest, EachEditMatchesTheTextTheFieldWillHold) {
    struct Case {
        const char* before;
        base::Range range;
        const char* replacement;
        Strings rows;
    };
    const Case cases[] = {
        {"", {0, 0}, "b", {"banana"}},  // an empty field: the replacement
        {"apr", {2, 1}, "", {"apple", "Apple", "apricot", "apple"}},  // deleting a character
        {"pr", {0, 0}, "a", {"apricot"}},                             // inserting in front
        {"bnana", {1, 0}, "a", {"banana"}},                           // inserting inside
        {"Éc", {0, 2}, "pe", {"pear"}},                               // replacing (UTF-16 range)
        {"a", {0, 1}, "", {}},                                        // deleting everything
        {"b", {7, 4}, "an", {"banana"}},  // a range past the end appends
    };
    auto list = SuggestionsList::create();
    for (const Case& c : cases) {
        auto field = ui::TextField::create({0, 0, 200, 30});
        field->setText(c.before);
        list->showSuggestionsFor_shouldChangeCharactersInRange_replacementString(*field, c.range,
                                                                                 c.replacement);
        EXPECT_EQ(list->matchedStrings(), c.rows) << c.before << " + " << c.replacement;
    }
}

TEST_F(SuggestionsListTest, ChoosingARowGoesToThatOccurrenceOfTheKeyword) {
    setSummary({"apple", "pear", "apple", "apricot"});
    auto keywordField = field();
    ASSERT_TRUE(ui::testing::KeyboardDriver::focus(keywordField));
    ASSERT_TRUE(ui::testing::KeyboardDriver::typeText("ap"));
    driver_.runFor(0.5);
    ASSERT_EQ(list_->matchedStrings(), (Strings{"apple", "apple", "apricot"}));
    ASSERT_TRUE(list_->popOver()->isPopoverVisible());
    EXPECT_EQ(list_->popOver()->popoverContentSize(), (gfx::Size{200, 300}));
    EXPECT_EQ(list_->popOver()->popoverArrowDirection(), ui::PopoverArrow::Up);
    auto cell = list_->tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    EXPECT_DOUBLE_EQ(cell->textLabel()->font().pointSize(), 14.518);
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("keyword-suggestions.png")));

    Recorder gotoPage("MsgGotoPage");
    ui::testing::ListDriver rows(driver_);
    ASSERT_TRUE(rows.tapRow(*list_->tableView(), {0, 1}));
    driver_.runFor(0.5);
    ASSERT_EQ(gotoPage.posts.size(), 1u);
    EXPECT_EQ(gotoPage.posts[0].userInfo.get("PageKeyWordKey").stringValue(), "apple");
    EXPECT_EQ(gotoPage.posts[0].userInfo.get("AppearedPageKeyWordCountKey").asInt(), 1)
        << "the second row of the same keyword is its second page";
    EXPECT_EQ(keywordField->text(), "");
    EXPECT_FALSE(keywordField->isFirstResponder());
    EXPECT_FALSE(list_->popOver()->isPopoverVisible());
}

TEST_F(SuggestionsListTest, TheNoMatchRowGoesOutLikeAKeywordAndClosesTheList) {
    auto keywordField = field();
    ASSERT_TRUE(ui::testing::KeyboardDriver::focus(keywordField));
    ASSERT_TRUE(ui::testing::KeyboardDriver::typeText("zz"));
    driver_.runFor(0.5);
    ASSERT_EQ(list_->matchedStrings(), (Strings{"未找到匹配的关键词"}));
    ASSERT_TRUE(list_->popOver()->isPopoverVisible());

    Recorder gotoPage("MsgGotoPage");
    ui::testing::ListDriver rows(driver_);
    ASSERT_TRUE(rows.tapRow(*list_->tableView(), {0, 0}));
    driver_.runFor(0.5);
    // No page has that text as its keyword, but the engine's after-jump tidy-up still runs.
    ASSERT_EQ(gotoPage.posts.size(), 1u);
    EXPECT_EQ(gotoPage.posts[0].userInfo.get("PageKeyWordKey").stringValue(), "未找到匹配的关键词");
    EXPECT_EQ(gotoPage.posts[0].userInfo.get("AppearedPageKeyWordCountKey").asInt(), 0);
    EXPECT_EQ(keywordField->text(), "");
    EXPECT_FALSE(list_->popOver()->isPopoverVisible());
}

TEST_F(SuggestionsListTest, DeletingTheTextClosesTheListAndPhonesShowNone) {
    auto keywordField = field();
    ASSERT_TRUE(ui::testing::KeyboardDriver::focus(keywordField));
    ASSERT_TRUE(ui::testing::KeyboardDriver::typeText("b"));
    driver_.runFor(0.5);
    ASSERT_TRUE(list_->popOver()->isPopoverVisible());
    ASSERT_TRUE(ui::testing::KeyboardDriver::pressBackspace());
    driver_.runFor(0.5);
    EXPECT_TRUE(list_->matchedStrings().empty());
    EXPECT_FALSE(list_->popOver()->isPopoverVisible());

    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    auto phoneList = SuggestionsList::create();
    EXPECT_EQ(phoneList->popOver(), nullptr);
    auto phoneField = ui::TextField::create({0, 0, 200, 30});
    window_->addSubview(phoneField);
    phoneList->showSuggestionsFor_shouldChangeCharactersInRange_replacementString(*phoneField,
                                                                                  {0, 0}, "ap");
    EXPECT_EQ(phoneList->matchedStrings().size(), 4u);
    EXPECT_DOUBLE_EQ(SuggestionsList::cellFontSize(), 17.029614);
}

}  // namespace suggestions_list_test
