// The keyboard model: notification order and frames as focus moves between inputs, frames per
// device, the user-info rect encoding and input-mode changes.

#include <memory>

#include "TextTestSupport.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/View.h"

using namespace ui;
using gfx::Rect;
using texttest::NotificationLog;

namespace {

// Moves focus between text inputs and checks what the shared keyboard reports: which notifications
// it posts, in which order, with which begin and end frames, and which input it counts as active.
// A NotificationLog made before the action collects the posts, and a test clears the list between
// steps so that a check covers one step only. The keyboard is reached through a shared instance
// and static functions, so the test that turns on the hardware keyboard turns it off again before
// it ends. The remaining tests compare frames per device profile, send rectangles through their
// value encoding and count input-mode announcements.
struct KeyboardTest : texttest::TextInputFixture {};

// The order matters: the first four names are the show sequence as it is posted, and the tests
// slice them off with begin() + 4. The hide sequence has an order of its own and is written out
// where it is checked.
const std::vector<std::string> kKeyboardNames = {
    KeyboardWillChangeFrameNotification, KeyboardWillShowNotification,
    KeyboardDidChangeFrameNotification,  KeyboardDidShowNotification,
    KeyboardWillHideNotification,        KeyboardDidHideNotification,
};

// Logs delegate calls of a field under a name, and can refuse to begin or end.
struct LoggingDelegate : TextFieldDelegate {
    // The log is held by reference, so the vector must outlive the delegate. Two delegates can
    // share one vector, which puts the calls of both fields in a single order.
    LoggingDelegate(std::string name, std::vector<std::string>& log)
        : name(std::move(name)), log(log) {}
    // The two "should" questions are answered from the flags and leave no line in the log, so the
    // log holds only focus changes that took place.
    bool textFieldShouldBeginEditing(TextField&) override { return allowBegin; }
    void textFieldDidBeginEditing(TextField&) override { log.push_back(name + " began"); }
    bool textFieldShouldEndEditing(TextField&) override { return allowEnd; }
    void textFieldDidEndEditing(TextField&) override { log.push_back(name + " ended"); }
    std::string name;
    std::vector<std::string>& log;
    bool allowBegin = true;
    bool allowEnd = true;
};

// A responder that is not a text input.
struct PlainResponderView : View {
    using View::View;
    // Lets the view take the focus away from a text input, which is the case where the keyboard
    // has to go down.
    bool canBecomeFirstResponder() const override { return true; }
};

TEST_F(KeyboardTest, FocusMovesBetweenFieldsWithoutHideAndHidesWhenEditingEnds) {
    std::vector<std::string> log;
    auto a = TextField::create({0, 0, 200, 30});
    auto b = TextField::create({0, 40, 200, 30});
    b->setReturnKeyType(ReturnKeyType::Done);
    b->setKeyboardType(KeyboardType::ASCIICapable);
    auto da = std::make_shared<LoggingDelegate>("a", log);
    auto db = std::make_shared<LoggingDelegate>("b", log);
    a->setDelegate(da);
    b->setDelegate(db);
    NotificationLog kb(kKeyboardNames);
    // The observer writes into the same vector as the delegates, which makes the order between
    // delegate calls and notifications visible.
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        KeyboardWillShowNotification,
        [&](const base::Notification&) { log.push_back("will-show"); });

    // Both frames have the same size. On a screen 768 high the keyboard's top is at 768 - 352 =
    // 416 when up and at the bottom edge, 768, when down.
    const Rect off{0, 768, 1024, 352}, on{0, 416, 1024, 352};

    ASSERT_TRUE(a->becomeFirstResponder());
    EXPECT_TRUE(Keyboard::sharedInstance().isVisible());
    ASSERT_EQ(kb.names(),
              std::vector<std::string>(kKeyboardNames.begin(), kKeyboardNames.begin() + 4));
    // The "will" and the "did" notifications carry the same pair of frames, so the whole sequence
    // can be checked in one loop.
    for (const auto& n : kb.posted) {
        EXPECT_EQ(Keyboard::frameBegin(n), off) << n.name;
        EXPECT_EQ(Keyboard::frameEnd(n), on) << n.name;
        EXPECT_DOUBLE_EQ(Keyboard::animationDuration(n), 0.25);
        EXPECT_EQ(Keyboard::animationCurve(n), 7);
    }

    // Straight to the other field: the keyboard stays up and announces itself again.
    kb.posted.clear();
    ASSERT_TRUE(b->becomeFirstResponder());
    EXPECT_FALSE(a->isEditing());
    EXPECT_EQ(kb.names(),
              std::vector<std::string>(kKeyboardNames.begin(), kKeyboardNames.begin() + 4));
    // Begin and end are equal here, so a listener that moves its content by the difference moves
    // it by 416 - 416 = 0.
    for (const auto& n : kb.posted) {
        EXPECT_EQ(Keyboard::frameBegin(n), on);
        EXPECT_EQ(Keyboard::frameEnd(n), on);
    }
    // The old field ends before the new one begins, and the keyboard speaks after the field that
    // began. No hide comes between the two fields.
    EXPECT_EQ(
        log, (std::vector<std::string>{"a began", "will-show", "a ended", "b began", "will-show"}));
    EXPECT_EQ(Keyboard::sharedInstance().activeInput(), b);
    EXPECT_EQ(Keyboard::sharedInstance().activeTraits().returnKeyType, ReturnKeyType::Done);
    EXPECT_EQ(Keyboard::sharedInstance().activeTraits().keyboardType, KeyboardType::ASCIICapable);

    // A field that refuses to begin leaves everything as it was.
    kb.posted.clear();
    da->allowBegin = false;
    // The refusal must take effect before b loses anything: b is still first responder and nothing
    // has been posted.
    EXPECT_FALSE(a->becomeFirstResponder());
    EXPECT_TRUE(b->isFirstResponder());
    EXPECT_TRUE(kb.posted.empty());

    // A field that refuses to end keeps the focus and the keyboard.
    db->allowEnd = false;
    EXPECT_FALSE(b->resignFirstResponder());
    EXPECT_TRUE(b->isEditing());
    EXPECT_TRUE(kb.posted.empty());

    db->allowEnd = true;
    ASSERT_TRUE(b->resignFirstResponder());
    EXPECT_FALSE(Keyboard::sharedInstance().isVisible());
    // The list was still empty after the two refusals, so these names come from this resign alone.
    // An ASSERT is used because posted[1], the will-hide entry, is indexed next.
    ASSERT_EQ(kb.names(), std::vector<std::string>(
                              {KeyboardWillChangeFrameNotification, KeyboardWillHideNotification,
                               KeyboardDidChangeFrameNotification, KeyboardDidHideNotification}));
    EXPECT_EQ(Keyboard::frameBegin(kb.posted[1]), on);
    EXPECT_EQ(Keyboard::frameEnd(kb.posted[1]), off);
}

TEST_F(KeyboardTest, HidesWhenFocusGoesToSomethingThatIsNotATextInput) {
    auto field = TextField::create({0, 0, 200, 30});
    auto textView = TextView::create({0, 0, 200, 100});
    auto plain = View::make<PlainResponderView>(Rect{0, 0, 10, 10});
    NotificationLog kb({KeyboardWillShowNotification, KeyboardWillHideNotification});

    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_TRUE(textView->becomeFirstResponder());  // field to text view: still no hide
    ASSERT_TRUE(plain->becomeFirstResponder());
    EXPECT_FALSE(textView->isEditing());
    // One show for the field, one for the text view and one hide for the plain view.
    EXPECT_EQ(kb.names(),
              std::vector<std::string>({KeyboardWillShowNotification, KeyboardWillShowNotification,
                                        KeyboardWillHideNotification}));
    EXPECT_FALSE(Keyboard::sharedInstance().isVisible());

    // A text input removed from its superview while editing takes the keyboard down with it.
    auto host = View::create({0, 0, 300, 300});
    host->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    field->removeFromSuperview();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(Keyboard::sharedInstance().isVisible());
}

TEST_F(KeyboardTest, FramesFollowTheDeviceAndOrientation) {
    struct Case {
        const char* profile;
        bool landscape;
        Rect onScreen;
    };
    // Each frame ends at the bottom of its screen: 416 + 352 = 768 and 760 + 264 = 1024 on the
    // tablet, 409 + 258 = 667 and, in landscape, 182 + 193 = 375 on phone-4.7.
    const Case cases[] = {
        {"tablet", true, {0, 416, 1024, 352}},    {"tablet", false, {0, 760, 768, 264}},
        {"phone-3.5", false, {0, 264, 320, 216}}, {"phone-4", false, {0, 315, 320, 253}},
        {"phone-4.7", false, {0, 409, 375, 258}}, {"phone-5.5", false, {0, 465, 414, 271}},
        {"phone-4.7", true, {0, 182, 667, 193}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(DeviceProfile::select(c.profile));
        // The orientation is set on the current profile, so the profile has to be selected first.
        DeviceProfile::current().setStatusBarOrientation(
            c.landscape ? InterfaceOrientation::LandscapeLeft : InterfaceOrientation::Portrait);
        EXPECT_EQ(Keyboard::onScreenFrame(), c.onScreen) << c.profile << " " << c.landscape;
        // Off screen means moved down by its own height: for the tablet in landscape, 416 + 352 =
        // 768.
        EXPECT_EQ(Keyboard::offScreenFrame(), c.onScreen.offsetBy(0, c.onScreen.height()))
            << c.profile;
    }
}

TEST_F(KeyboardTest, WithTheComputersKeyboardNothingComesUpOnScreen) {
    // As the desktop window sets it: the notifications still come, with frames of no height at
    // the bottom edge, so a screen that moves its fields out of the keyboard's way moves nothing.
    Keyboard::setHardwareKeyboard(true);
    auto field = TextField::create({0, 0, 200, 30});
    NotificationLog kb(kKeyboardNames);
    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_FALSE(kb.posted.empty());
    for (const auto& n : kb.posted) {
        EXPECT_EQ(Keyboard::frameEnd(n), (Rect{0, 768, 1024, 0})) << n.name;
        EXPECT_EQ(Keyboard::frameBegin(n).height(), 0) << n.name;
    }
    field->resignFirstResponder();
    // The flag is static and has to be put back by hand. The check after it shows that the full
    // height of 352 returns.
    Keyboard::setHardwareKeyboard(false);
    EXPECT_EQ(Keyboard::onScreenFrame(), (Rect{0, 416, 1024, 352}));
}

TEST_F(KeyboardTest, RectValuesRoundTripAndBadValuesReadAsNull) {
    // Fractions and a negative coordinate would show any rounding or clipping on the way.
    Rect r{1.5, -2, 300, 40.25};
    EXPECT_EQ(Keyboard::rectFromValue(Keyboard::rectValue(r)), r);
    // An empty value, a rectangle written as text and a dictionary without a size all read as the
    // null rectangle.
    EXPECT_TRUE(Keyboard::rectFromValue(base::Value()).isNull());
    EXPECT_TRUE(Keyboard::rectFromValue("{{0, 0}, {1, 1}}").isNull());
    EXPECT_TRUE(Keyboard::rectFromValue(base::Value::dictionary({{"x", 1}, {"y", 2}})).isNull());
}

TEST_F(KeyboardTest, InputModeChangesAreAnnouncedOnce) {
    NotificationLog log({TextInputCurrentInputModeDidChangeNotification});
    EXPECT_EQ(Keyboard::sharedInstance().currentInputMode().primaryLanguage, "en-US");
    Keyboard::sharedInstance().setPrimaryLanguage("zh-Hans");
    // Setting the language already in use posts nothing, so the count stays at 1 until a different
    // one is set.
    Keyboard::sharedInstance().setPrimaryLanguage("zh-Hans");
    EXPECT_EQ(log.posted.size(), 1u);
    EXPECT_EQ(Keyboard::sharedInstance().currentInputMode().primaryLanguage, "zh-Hans");
    Keyboard::sharedInstance().setPrimaryLanguage("dictation");
    EXPECT_EQ(log.posted.size(), 2u);
}

}  // namespace
