// The keyboard driver types into whatever input has focus, the way the keyboard does.

#include <gtest/gtest.h>

#include <memory>

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "testing/KeyboardDriver.h"
#include "testing/TestWorld.h"
#include "ui/Application.h"
#include "ui/DeviceProfile.h"
#include "ui/Keyboard.h"
#include "ui/MenuController.h"
#include "ui/SearchBar.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

using namespace ui;
using ui::testing::KeyboardDriver;

namespace {

struct KeyboardDriverTest : TestWorld {
    void TearDown() override {
        // Focus is given up before the world under it is torn down, so no test leaves the keyboard
        // up for the next.
        KeyboardDriver::dismiss();
        TestWorld::TearDown();
    }
};

// Logs each piece of text the field asks about, refused ones included, and turns down only "!".
struct Recorder : TextFieldDelegate {
    bool textField_shouldChangeCharactersInRange_replacementString(TextField&, base::Range,
                                                                   const std::string& s) override {
        offered.push_back(s);
        return s != "!";
    }
    // The comma counts the call first and then returns true.
    bool textFieldShouldReturn(TextField&) override { return ++returns, true; }
    std::vector<std::string> offered;
    int returns = 0;
};

TEST_F(KeyboardDriverTest, TypesPastesDeletesAndClearsThroughTheFocusedField) {
    auto field = TextField::create({0, 0, 300, 30});
    auto d = std::make_shared<Recorder>();
    field->setDelegate(d);
    EXPECT_FALSE(KeyboardDriver::typeText("x"));  // nothing has focus
    ASSERT_TRUE(KeyboardDriver::focus(field));
    EXPECT_TRUE(KeyboardDriver::isKeyboardVisible());
    EXPECT_EQ(KeyboardDriver::keyboardFrame(), Keyboard::onScreenFrame());

    // The text goes in as whole characters: the e and its combining accent are offered together,
    // and the newline presses return instead of being offered. One refusal makes the result false
    // but does not stop the rest.
    EXPECT_FALSE(KeyboardDriver::typeText("中😀!e\u0301\n"));  // "!" is refused, the rest typed
    EXPECT_EQ(d->offered, (std::vector<std::string>{"中", "😀", "!", "e\u0301"}));
    EXPECT_EQ(d->returns, 1);
    EXPECT_EQ(field->text(), "中😀e\u0301");

    d->offered.clear();
    // A paste is offered as one replacement, not letter by letter.
    EXPECT_TRUE(KeyboardDriver::paste("abc"));
    EXPECT_EQ(d->offered, (std::vector<std::string>{"abc"}));
    EXPECT_TRUE(KeyboardDriver::pressBackspace(4));  // abc, then the accented e whole
    EXPECT_EQ(field->text(), "中😀");

    // Composed text already shows in the field but is provisional: committing replaces "wen" with
    // the final character instead of adding to it.
    EXPECT_TRUE(KeyboardDriver::compose("wen"));
    EXPECT_EQ(field->text(), "中😀wen");
    EXPECT_TRUE(KeyboardDriver::commit("文"));
    EXPECT_EQ(field->text(), "中😀文");

    EXPECT_TRUE(KeyboardDriver::clear());
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(KeyboardDriver::dismiss());
    EXPECT_FALSE(KeyboardDriver::isKeyboardVisible());
}

TEST_F(KeyboardDriverTest, FocusesSearchBarsAndTextViewsAndPressesMenuItems) {
    auto bar = SearchBar::create({0, 0, 320, 44});
    // Focusing the bar puts its inner search field into editing, which must end when the text view
    // takes focus.
    ASSERT_TRUE(KeyboardDriver::focus(bar));
    KeyboardDriver::typeText("cat");
    EXPECT_EQ(bar->text(), "cat");

    auto view = TextView::create({0, 0, 200, 100});
    ASSERT_TRUE(KeyboardDriver::focus(view));
    EXPECT_FALSE(bar->searchField()->isEditing());
    KeyboardDriver::typeText("a\nb");  // a newline is text in a text view
    EXPECT_EQ(view->text(), "a\nb");
    EXPECT_TRUE(KeyboardDriver::clear());
    EXPECT_EQ(view->text(), "");

    int pressed = 0;
    MenuController::sharedMenuController().setMenuItems({{"Note", [&] { ++pressed; }}});
    // The item exists but its menu is hidden, so the press is refused and the action does not run;
    // the final count of 1 confirms it.
    EXPECT_FALSE(KeyboardDriver::pressMenuItem("Note"));
    MenuController::sharedMenuController().setMenuVisible(true);
    EXPECT_TRUE(KeyboardDriver::pressMenuItem("Note"));
    EXPECT_EQ(pressed, 1);

    KeyboardDriver::setInputLanguage("zh-Hans");
    EXPECT_EQ(Keyboard::sharedInstance().primaryLanguage(), "zh-Hans");
}

}  // namespace
