/*
 * Holds the state of one shared keyboard and turns the begin and end calls of text inputs into
 * notifications that carry a start and an end frame. The frames are computed on each request from
 * the main screen's bounds and a height chosen by device profile, so they follow the current
 * orientation. Handover scopes are counted on the shared object; while one is open, a hide is only
 * noted, and the input that begins editing next cancels it.
 */
#include "ui/Keyboard.h"

#include "base/NotificationCenter.h"
#include "base/TestReset.h"
#include "ui/DeviceProfile.h"
#include "ui/Responder.h"
#include "ui/Screen.h"

namespace ui {

namespace {

Keyboard* sharedKeyboard = nullptr;

// Keyboard heights (with the suggestion bar) by profile: portrait, landscape.
struct Heights {
    const char* profile;
    double portrait;
    double landscape;
};
// A profile that is not listed here gets a general tablet or phone height at the end of
// keyboardHeight().
constexpr Heights kHeights[] = {
    {"tablet", 264, 352},    {"phone-3.5", 216, 162}, {"phone-4", 253, 193},
    {"phone-4.7", 258, 193}, {"phone-5.5", 271, 194},
};

bool hardwareKeyboard = false;

double keyboardHeight() {
    // With no height, the shown and hidden frames coincide at the bottom edge, yet the
    // notifications are still posted.
    if (hardwareKeyboard) return 0;
    const auto& profile = DeviceProfile::current();
    // A square screen counts as portrait.
    bool landscape =
        Screen::mainScreen().bounds().size.width > Screen::mainScreen().bounds().size.height;
    for (const auto& h : kHeights)
        if (profile.profileName() == h.profile) return landscape ? h.landscape : h.portrait;
    return profile.isPad() ? (landscape ? 352 : 264) : (landscape ? 162 : 216);
}

}  // namespace

Keyboard& Keyboard::sharedInstance() {
    if (!sharedKeyboard) sharedKeyboard = new Keyboard();  // lives for the whole run
    return *sharedKeyboard;
}

void Keyboard::resetForTesting() {
    // Assigns over the existing object, so references to it stay valid, and posts no hide
    // notifications.
    sharedInstance() = Keyboard();
}
static const base::TestResetRegistration keyboardReset("Keyboard", base::ResetLayer::Ui,
                                                       [] { Keyboard::resetForTesting(); });

void Keyboard::setHardwareKeyboard(bool attached) {
    hardwareKeyboard = attached;
}

bool Keyboard::hasHardwareKeyboard() {
    return hardwareKeyboard;
}

gfx::Rect Keyboard::onScreenFrame() {
    gfx::Rect screen = Screen::mainScreen().bounds();
    double h = keyboardHeight();
    // On a 1024x768 tablet screen the height is 352, so the keyboard starts at y 416; hidden, it
    // starts at y 768.
    return {screen.minX(), screen.maxY() - h, screen.width(), h};
}

gfx::Rect Keyboard::offScreenFrame() {
    gfx::Rect screen = Screen::mainScreen().bounds();
    return {screen.minX(), screen.maxY(), screen.width(), keyboardHeight()};
}

void Keyboard::inputDidBeginEditing(Responder& input, const TextInputTraits& traits) {
    // Held weakly, so the keyboard does not keep an input alive.
    activeInput_ = input.weak_from_this();
    traits_ = traits;
    // The new input takes over, so a hide noted during the handover must not be posted when the
    // scope ends.
    hidePending_ = false;
    if (visible_) {
        gfx::Rect f = onScreenFrame();
        post(true, f, f);
        return;
    }
    // Set before posting, so a listener that asks for frame() already gets the shown position.
    visible_ = true;
    post(true, offScreenFrame(), onScreenFrame());
}

void Keyboard::inputDidEndEditing(Responder& input) {
    auto active = activeInput_.lock();
    // If the active input has been destroyed, the lock gives null and an end call from whichever
    // input may hide the keyboard.
    if (active && active.get() != &input) return;  // an input that no longer owns the keyboard
    if (!visible_) return;
    if (handoverDepth_ > 0) {
        hidePending_ = true;
        return;
    }
    hideNow();
}

void Keyboard::hideNow() {
    // All state is settled before the post, so listeners see a hidden keyboard with no active
    // input.
    hidePending_ = false;
    activeInput_.reset();
    if (!visible_) return;
    visible_ = false;
    post(false, onScreenFrame(), offScreenFrame());
}

Keyboard::Handover::Handover() {
    ++Keyboard::sharedInstance().handoverDepth_;
}

Keyboard::Handover::~Handover() {
    auto& k = Keyboard::sharedInstance();
    // Only the outermost scope acts. If one input resigns and another begins inside it, the flag
    // is already cleared and nothing is hidden; if none begins, the hide goes out here.
    if (--k.handoverDepth_ == 0 && k.hidePending_) k.hideNow();
}

void Keyboard::post(bool show, const gfx::Rect& begin, const gfx::Rect& end) {
    auto info = base::Value::dictionary({
        {KeyboardFrameBeginUserInfoKey, rectValue(begin)},
        {KeyboardFrameEndUserInfoKey, rectValue(end)},
        {KeyboardAnimationDurationUserInfoKey, kAnimationDuration},
        {KeyboardAnimationCurveUserInfoKey, kAnimationCurve},
    });
    auto& center = base::NotificationCenter::defaultCenter();
    center.post(KeyboardWillChangeFrameNotification, {}, info);
    center.post(show ? KeyboardWillShowNotification : KeyboardWillHideNotification, {}, info);
    center.post(KeyboardDidChangeFrameNotification, {}, info);
    center.post(show ? KeyboardDidShowNotification : KeyboardDidHideNotification, {}, info);
}

void Keyboard::setPrimaryLanguage(std::string language) {
    // Setting the same language again posts nothing.
    if (language == primaryLanguage_) return;
    primaryLanguage_ = std::move(language);
    base::NotificationCenter::defaultCenter().post(TextInputCurrentInputModeDidChangeNotification);
}

base::Value Keyboard::rectValue(const gfx::Rect& r) {
    return base::Value::dictionary(
        {{"x", r.minX()}, {"y", r.minY()}, {"width", r.width()}, {"height", r.height()}});
}

gfx::Rect Keyboard::rectFromValue(const base::Value& v) {
    if (!v.isDictionary()) return gfx::Rect::null();
    // All four entries must be numbers; a partly filled dictionary counts as no rect.
    for (const char* key : {"x", "y", "width", "height"})
        if (!v[key].isNumber()) return gfx::Rect::null();
    return {v["x"].doubleValue(), v["y"].doubleValue(), v["width"].doubleValue(),
            v["height"].doubleValue()};
}

gfx::Rect Keyboard::frameBegin(const base::Notification& n) {
    return rectFromValue(n.userInfo[KeyboardFrameBeginUserInfoKey]);
}
gfx::Rect Keyboard::frameEnd(const base::Notification& n) {
    return rectFromValue(n.userInfo[KeyboardFrameEndUserInfoKey]);
}
double Keyboard::animationDuration(const base::Notification& n) {
    return n.userInfo[KeyboardAnimationDurationUserInfoKey].doubleValue();
}
int Keyboard::animationCurve(const base::Notification& n) {
    return n.userInfo[KeyboardAnimationCurveUserInfoKey].intValue();
}

}  // namespace ui
