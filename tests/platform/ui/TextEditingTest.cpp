// Editing text fields and text views: the UTF-16 ranges offered to delegates with CJK, emoji and
// combining sequences, refusals, delete-backward over composed characters, marked text, return
// and clear, the control events and notifications, and secure entry.

#include <functional>
#include <memory>

#include "TextTestSupport.h"
#include "base/Strings.h"
#include "gfx/Bitmap.h"
#include "gfx/Canvas.h"
#include "gfx/TextMeasurer.h"
#include "ui/Button.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

using namespace ui;
using base::Range;
using texttest::NotificationLog;

namespace {

// The inherited TearDown makes whatever still has focus give it up before the world is torn down,
// so a test that stops early on a failed ASSERT does not leave its field focused for the next one.
struct TextEditingTest : texttest::TextInputFixture {};

struct Change {
    // Counted in UTF-16 units of the text as it was before the change; length 0 is a pure
    // insertion at the location.
    Range range;
    // The replacement text, empty when the change is a deletion.
    std::string text;
    bool operator==(const Change&) const = default;
};
// GoogleTest finds this operator through the type's namespace and uses it to print the mismatching
// changes when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Change& c) {
    return os << "{" << c.range.location << "," << c.range.length << " '" << c.text << "'}";
}

// Records every offered change; `accept` decides (default: yes).
struct RecordingFieldDelegate : TextFieldDelegate {
    bool textField_shouldChangeCharactersInRange_replacementString(TextField& f, Range r,
                                                                   const std::string& s) override {
        // Recorded before the decision is made, so refused offers show up in `changes` as well.
        changes.push_back({r, s});
        // The text passed on is still the old one, because the change waits for this answer;
        // length rules in `accept` add the replacement themselves.
        return accept ? accept(f.text(), r, s) : true;
    }
    bool textFieldShouldClear(TextField&) override { return allowClear; }
    // The comma operator counts the question first and then answers, so a refused return is
    // counted too.
    bool textFieldShouldReturn(TextField&) override { return ++returns, allowReturn; }
    std::vector<Change> changes;
    std::function<bool(const std::string&, Range, const std::string&)> accept;
    bool allowClear = true;
    bool allowReturn = true;
    int returns = 0;
};

// Keeps the same `changes` and `accept` members as the field's delegate, which lets one Subject
// drive either of them.
struct RecordingViewDelegate : TextViewDelegate {
    bool textView_shouldChangeTextInRange_replacementText(TextView& v, Range r,
                                                          const std::string& s) override {
        changes.push_back({r, s});
        return accept ? accept(v.text(), r, s) : true;
    }
    void textViewDidChange(TextView&) override { ++didChange; }
    void textViewDidChangeSelection(TextView&) override { ++selectionChanges; }
    std::vector<Change> changes;
    std::function<bool(const std::string&, Range, const std::string&)> accept;
    int didChange = 0;
    int selectionChanges = 0;
};

// Both inputs behind one interface, so every editing rule is checked on each.
struct Subject {
    std::string name;
    std::shared_ptr<View> view;
    // Points into the object that `view` owns, so it is valid only as long as `view` is held.
    TextInput* input;
    // A function because the tests set text through the concrete field or text view rather than
    // through TextInput.
    std::function<void(std::string)> setText;
    // Hands out the delegate's own vector, not a copy, so a test can clear it between steps. The
    // lambdas behind it must spell out the reference return type: a deduced one would return a
    // copy and leave the reference dangling.
    std::function<std::vector<Change>&()> changes;
    std::function<void(std::function<bool(const std::string&, Range, const std::string&)>)>
        setAccept;
};

// The caller creates the delegates and keeps its own pointers to them; the lambdas share that
// ownership, so the recorded changes and the rule can be reached for as long as a Subject exists.
std::vector<Subject> makeSubjects(std::shared_ptr<RecordingFieldDelegate> fd,
                                  std::shared_ptr<RecordingViewDelegate> vd) {
    auto field = TextField::create({0, 0, 300, 30});
    field->setDelegate(fd);
    auto textView = TextView::create({0, 0, 300, 200});
    textView->setDelegate(vd);
    return {
        {"field", field, field.get(), [field](std::string t) { field->setText(t); },
         [fd]() -> std::vector<Change>& { return fd->changes; },
         [fd](auto f) { fd->accept = std::move(f); }},
        {"text view", textView, textView.get(), [textView](std::string t) { textView->setText(t); },
         [vd]() -> std::vector<Change>& { return vd->changes; },
         [vd](auto f) { vd->accept = std::move(f); }},
    };
}

TEST_F(TextEditingTest, TypingOffersUtf16RangesForCjkAndEmoji) {
    auto fd = std::make_shared<RecordingFieldDelegate>();
    auto vd = std::make_shared<RecordingViewDelegate>();
    for (auto& s : makeSubjects(fd, vd)) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(s.view->becomeFirstResponder());
        // One composed character per key, as the keyboard types.
        for (const char* key : {"中", "文", "😀", "🇨🇳", "a", "é"})
            ASSERT_TRUE(s.input->insertText(key));
        // Each location is the sum of the UTF-16 lengths typed so far: the two Chinese characters
        // take 1 unit each, the emoji 2, the flag 4 (two surrogate pairs), and the last two
        // characters 1 each. That gives 0, 1, 2, 4, 8, 9 and a final caret at 10.
        EXPECT_EQ(s.changes(), (std::vector<Change>{{{0, 0}, "中"},
                                                    {{1, 0}, "文"},
                                                    {{2, 0}, "😀"},
                                                    {{4, 0}, "🇨🇳"},
                                                    {{8, 0}, "a"},
                                                    {{9, 0}, "é"}}));
        EXPECT_EQ(s.input->text(), "中文😀🇨🇳aé");
        EXPECT_EQ(s.input->selectedRange(), (Range{10, 0}));

        // Replacing a selection offers the selection's range; a selection that cuts an emoji in
        // half is widened to the whole emoji.
        s.changes().clear();
        // Units 2-3 are the emoji and 4-7 the flag. The range 3..5 cuts into both, so it grows to
        // 2..8, which is location 2 and length 6; the flag is taken whole, not just its first
        // half.
        s.input->setSelectedRange({3, 2});  // the low half of 😀 and the high half of 🇨
        EXPECT_EQ(s.input->selectedRange(), (Range{2, 6}));
        ASSERT_TRUE(s.input->insertText("字"));
        EXPECT_EQ(s.changes(), (std::vector<Change>{{{2, 6}, "字"}}));
        EXPECT_EQ(s.input->text(), "中文字aé");
        s.view->resignFirstResponder();
    }
}

TEST_F(TextEditingTest, DeleteBackwardRemovesWholeComposedCharacters) {
    struct Case {
        const char* text;
        Range selection;
        // The range the delegate must be offered; its location is also where the caret has to end
        // up.
        Range offered;
        const char* after;
    };
    // Offered lengths cover whole composed characters. The family is three emoji of 2 units plus
    // two joiners, so 8. In "a😀b" the caret at 2 lies between the surrogates at 1 and 2; it moves
    // back to 1, and the character deleted is therefore the "a" at 0.
    const Case cases[] = {
        {"ab", {2, 0}, {1, 1}, "a"},
        {"a😀", {3, 0}, {1, 2}, "a"},                   // surrogate pair
        {"cafe\u0301", {5, 0}, {3, 2}, "caf"},         // e + combining acute
        {"x👨‍👩‍👧", {9, 0}, {1, 8}, "x"},  // ZWJ family
        {"ok🇨🇳", {6, 0}, {2, 4}, "ok"},                // flag
        {"中文", {1, 0}, {0, 1}, "文"},                // caret mid-text
        {"a😀b", {2, 0}, {0, 1}, "😀b"},                 // caret inside the pair snaps before it
        {"hello", {1, 3}, {1, 3}, "ho"},               // a selection goes whole
    };
    auto fd = std::make_shared<RecordingFieldDelegate>();
    auto vd = std::make_shared<RecordingViewDelegate>();
    for (auto& s : makeSubjects(fd, vd)) {
        for (const auto& c : cases) {
            SCOPED_TRACE(s.name + " / " + c.text);
            s.setText(c.text);
            // Has to follow setText, since the range refers to the new text.
            s.input->setSelectedRange(c.selection);
            // Cleared after the set-up so that the count below covers the deletion alone.
            s.changes().clear();
            ASSERT_TRUE(s.input->deleteBackward());
            // An ASSERT because the next line indexes the first element.
            ASSERT_EQ(s.changes().size(), 1u);
            EXPECT_EQ(s.changes()[0], (Change{c.offered, ""}));
            EXPECT_EQ(s.input->text(), c.after);
            EXPECT_EQ(s.input->selectedRange(), (Range{c.offered.location, 0}));
        }
        s.setText("");
        s.changes().clear();
        // With nothing to delete the call reports false, and the delegate is not even asked.
        EXPECT_FALSE(s.input->deleteBackward());  // nothing before the caret
        EXPECT_TRUE(s.changes().empty());
    }
}

TEST_F(TextEditingTest, DelegateRefusalLeavesTextUntouchedAndUnannounced) {
    auto fd = std::make_shared<RecordingFieldDelegate>();
    auto vd = std::make_shared<RecordingViewDelegate>();
    // One log serves both subjects, so it is emptied at the start of each pass.
    NotificationLog log({TextFieldTextDidChangeNotification, TextViewTextDidChangeNotification});
    for (auto& s : makeSubjects(fd, vd)) {
        SCOPED_TRACE(s.name);
        // The usual length limit, counted in UTF-16 units as apps count it.
        s.setAccept([](const std::string& text, Range r, const std::string& repl) {
            // The removed range is subtracted before the replacement is added, which keeps the
            // count from dropping below zero. From "ab": "xyz" gives 2 - 0 + 3 = 5 and is refused,
            // the emoji gives 2 + 2 = 4 and passes, and then "c" gives 5 and is refused.
            return base::utf16Length(text) - r.length + base::utf16Length(repl) <= 4;
        });
        s.setText("ab");  // setting text in code is not an edit
        log.posted.clear();
        s.view->becomeFirstResponder();
        EXPECT_FALSE(s.input->insertText("xyz"));  // a paste that would pass the limit
        EXPECT_EQ(s.input->text(), "ab");
        EXPECT_TRUE(s.input->insertText("😀"));  // exactly 4 units
        EXPECT_FALSE(s.input->insertText("c"));
        EXPECT_EQ(s.input->text(), "ab😀");
        // Three insertions were tried and one accepted, so exactly one notification may be there;
        // the refused ones post nothing.
        EXPECT_EQ(log.posted.size(), 1u);
        EXPECT_EQ(log.posted[0].object.object().get(), s.view.get());
        log.posted.clear();
        s.view->resignFirstResponder();
    }
}

TEST_F(TextEditingTest, FieldEventsArriveInOrder) {
    auto field = TextField::create({0, 0, 300, 30});
    std::vector<std::string> events;
    field->addAction([&](Control&) { events.push_back("began"); }, ControlEvent::EditingDidBegin);
    field->addAction([&](Control&) { events.push_back("changed"); }, ControlEvent::EditingChanged);
    field->addAction([&](Control&) { events.push_back("ended"); }, ControlEvent::EditingDidEnd);
    auto tokenA =
        base::NotificationCenter::defaultCenter().addObserver("", [&](const base::Notification& n) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. The keyboard names are listed one by one to keep other keyboard notifications
            // out of the exact sequence compared below.
            if (n.name.rfind("UITextField", 0) == 0 || n.name == KeyboardWillShowNotification ||
                n.name == KeyboardWillHideNotification)
                events.push_back(n.name);
        });
    field->becomeFirstResponder();
    field->insertText("a");
    field->deleteBackward();
    field->setText("code");  // silent
    field->resignFirstResponder();
    // Actions and notifications land in one vector, so their relative order is checked too: each
    // control event comes before its notification, the keyboard shows after editing has begun and
    // hides after it has ended. The two "changed" pairs belong to the insertion and the deletion;
    // setText adds none.
    EXPECT_EQ(events,
              (std::vector<std::string>{
                  "began", TextFieldTextDidBeginEditingNotification, KeyboardWillShowNotification,
                  "changed", TextFieldTextDidChangeNotification, "changed",
                  TextFieldTextDidChangeNotification, "ended",
                  TextFieldTextDidEndEditingNotification, KeyboardWillHideNotification}));
}

TEST_F(TextEditingTest, ReturnKeyAsksTheDelegateAndEndsEditingWhenSomeoneListens) {
    auto field = TextField::create({0, 0, 300, 30});
    auto d = std::make_shared<RecordingFieldDelegate>();
    field->setDelegate(d);
    int onExit = 0;
    field->becomeFirstResponder();

    // A lone line break is taken as the return key: the delegate is asked through shouldReturn,
    // and no text change is offered.
    field->insertText("\n");  // nobody listens for the exit event: editing goes on
    EXPECT_EQ(d->returns, 1);
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(d->changes.empty());

    field->addAction([&](Control&) { ++onExit; }, ControlEvent::EditingDidEndOnExit);
    // With a listener now in place, the delegate's refusal alone must hold back both the exit
    // event and the end of editing.
    d->allowReturn = false;
    field->insertText("\n");
    EXPECT_EQ(onExit, 0);
    EXPECT_TRUE(field->isEditing());

    d->allowReturn = true;
    field->insertText("\n");
    EXPECT_EQ(onExit, 1);
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(Keyboard::sharedInstance().isVisible());

    // A pasted line break in a one-line field becomes a space.
    field->becomeFirstResponder();
    // A line break among other characters is ordinary text input, not the return key, so editing
    // continues.
    field->insertText("a\nb");
    EXPECT_EQ(field->text(), "a b");
}

TEST_F(TextEditingTest, ClearButtonFollowsItsModeAndAsksTheDelegate) {
    auto field = TextField::create({0, 0, 300, 30});
    auto d = std::make_shared<RecordingFieldDelegate>();
    field->setDelegate(d);
    field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    field->setText("abc");
    // There is text, but the mode also requires the field to be editing.
    EXPECT_FALSE(field->isClearButtonShown());
    field->becomeFirstResponder();
    // Brings the button's visibility and frame up to date before they are compared.
    field->layoutIfNeeded();
    EXPECT_TRUE(field->isClearButtonShown());
    EXPECT_FALSE(field->clearButton()->isHidden());
    // The text makes room for the button.
    EXPECT_LE(field->textRectForBounds(field->bounds()).maxX(),
              field->clearButton()->frame().minX());

    d->allowClear = false;
    // Sends the button's action directly, so no touch or hit testing is involved.
    field->clearButton()->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    EXPECT_EQ(field->text(), "abc");
    d->allowClear = true;
    field->clearButton()->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(d->changes.empty());                // clearing is asked through shouldClear alone
    EXPECT_TRUE(field->clearButton()->isHidden());  // nothing left to clear
    // Focus must be given up first, or becoming first responder below would not begin a new
    // editing session.
    field->resignFirstResponder();

    // Clears on begin editing.
    field->setText("old");
    field->setClearsOnBeginEditing(true);
    field->becomeFirstResponder();
    EXPECT_EQ(field->text(), "");
}

TEST_F(TextEditingTest, MarkedTextComposesAndCommits) {
    auto fd = std::make_shared<RecordingFieldDelegate>();
    auto vd = std::make_shared<RecordingViewDelegate>();
    for (auto& s : makeSubjects(fd, vd)) {
        SCOPED_TRACE(s.name);
        s.setText("我");
        s.view->becomeFirstResponder();
        s.input->setMarkedText_selectedRange("zh", {2, 0});
        // Replaces the earlier marked text instead of adding to it. The selection is relative to
        // the marked text: it starts at 1, so offset 5 within it puts the caret at 6.
        s.input->setMarkedText_selectedRange("zhong", {5, 0});
        EXPECT_EQ(s.input->text(), "我zhong");
        EXPECT_EQ(s.input->markedTextRange(), (Range{1, 5}));
        EXPECT_EQ(s.input->selectedRange(), (Range{6, 0}));
        // Only the commit is examined, so anything recorded while composing is dropped.
        s.changes().clear();
        ASSERT_TRUE(s.input->insertText("中"));  // picking the character replaces the pinyin
        // The range offered is the whole marked text, not the empty selection at the caret.
        EXPECT_EQ(s.changes(), (std::vector<Change>{{{1, 5}, "中"}}));
        EXPECT_EQ(s.input->text(), "我中");
        EXPECT_FALSE(s.input->markedTextRange().found());
        s.view->resignFirstResponder();
    }
}

// Bullets count composed characters, while positions remain UTF-16 offsets into the real text.
// "pa😀é" has 5 units but 4 characters, hence four bullets; position 4 lies after "p", "a" and the
// emoji, so its caret is three bullet widths, 3 * 8.5 = 25.5 points, from the start.
TEST_F(TextEditingTest, SecureFieldShowsOneBulletPerCharacter) {
    // Gives characters a fixed width for the length of this test, so the caret arithmetic does not
    // depend on an installed font.
    gfx::ScopedTextMeasurer measurer(std::make_shared<gfx::FixedAdvanceMeasurer>());
    auto secure = TextField::create({0, 0, 200, 30});
    secure->setSecureTextEntry(true);
    secure->setText("pa😀é");
    secure->setPlaceholder("Password");
    EXPECT_EQ(secure->displayedText(), "••••");
    EXPECT_EQ(secure->accessibilityText(), "••••");
    EXPECT_EQ(secure->text(), "pa😀é");

    // Drawn exactly as a plain field showing the bullets.
    auto plain = TextField::create({0, 0, 200, 30});
    plain->setText("••••");
    // Draws into a fresh canvas each time, so the bitmaps differ only by what the field itself
    // draws.
    auto render = [](TextField& f) {
        gfx::Canvas canvas({200, 30});
        f.draw(canvas, f.bounds());
        return canvas.bitmap();
    };
    gfx::Bitmap shown = render(*secure);
    EXPECT_EQ(shown, render(*plain));
    // The counter-check: with the real text the picture must differ, which shows that the match
    // above was not merely two blank drawings.
    plain->setText("pa😀é");
    EXPECT_NE(shown, render(*plain));

    // The caret after the emoji sits after the third bullet.
    EXPECT_DOUBLE_EQ(secure->caretRectForPosition(4).minX(),
                     plain->caretRectForPosition(0).minX() + 3 * 8.5);
}

}  // namespace
