#pragma once
// ui::Keyboard: the on-screen keyboard as the app sees it. It has no keys; it is the model
// behind the keyboard notifications. A text input that begins editing asks it to show, one that
// ends editing asks it to hide, and it posts what screens listen to:
//
//   showing: "UIKeyboardWillChangeFrameNotification", "UIKeyboardWillShowNotification",
//            "UIKeyboardDidChangeFrameNotification", "UIKeyboardDidShowNotification";
//   hiding:  the same with Hide in place of Show.
//
// Headless, the slide is not played: all four are posted at once, in that order, and the user
// info still carries the slide's duration (0.25) and curve (7) so animations that follow the
// keyboard are recorded with its timing.
//
// When focus moves straight from one input to another the keyboard stays up: no hide is posted,
// and the will-show / did-show pair is posted again with equal begin and end frames (screens
// re-read the frame for the new field). A move is straight when the new input becomes first
// responder while the old one resigns (Keyboard::Handover spans the two).
//
// Frames are in screen coordinates of the current interface orientation: on screen the keyboard
// sits at the bottom, full width; off screen it sits just below the bottom edge. Heights come
// from the device profile (tablet 352 landscape / 264 portrait; phones 216 to 271 portrait).
//
// Rects in user info are dictionaries {"x", "y", "width", "height"} of doubles; rectValue() makes
// one and rectFromValue() reads it back (frameBegin()/frameEnd() read a notification directly).

#include <memory>
#include <string>

#include "base/Value.h"
#include "gfx/Geometry.h"
#include "ui/TextInputTraits.h"

namespace base {
struct Notification;
}

namespace ui {

class Responder;

inline constexpr const char* KeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* KeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* KeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* KeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr const char* KeyboardWillChangeFrameNotification =
    "UIKeyboardWillChangeFrameNotification";
inline constexpr const char* KeyboardDidChangeFrameNotification =
    "UIKeyboardDidChangeFrameNotification";
inline constexpr const char* KeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* KeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* KeyboardAnimationDurationUserInfoKey =
    "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr const char* KeyboardAnimationCurveUserInfoKey =
    "UIKeyboardAnimationCurveUserInfoKey";
inline constexpr const char* TextInputCurrentInputModeDidChangeNotification =
    "UITextInputCurrentInputModeDidChangeNotification";

// The keyboard language in use ("en-US", "zh-Hans", "dictation", ...).
struct TextInputMode {
    std::string primaryLanguage;
};

class Keyboard {
  public:
    static constexpr double kAnimationDuration = 0.25;
    // The keyboard's own animation curve, as the app passes it on to its animations.
    static constexpr int kAnimationCurve = 7;

    static Keyboard& sharedInstance();
    // Hidden, no input, "en-US".
    static void resetForTesting();

    bool isVisible() const { return visible_; }
    // Where the keyboard is now: on screen when visible, just below the screen when not.
    gfx::Rect frame() const { return visible_ ? onScreenFrame() : offScreenFrame(); }
    // Where it rests when shown / hidden, for the current profile and orientation.
    static gfx::Rect onScreenFrame();
    static gfx::Rect offScreenFrame();
    // A desktop window types with the computer's own keyboard: no keyboard comes up on screen,
    // so the frames in the notifications have no height and screens move nothing out of its way.
    static void setHardwareKeyboard(bool attached);
    static bool hasHardwareKeyboard();

    // The input the keyboard types into (nullptr when hidden) and the traits it asked for.
    std::shared_ptr<Responder> activeInput() const { return activeInput_.lock(); }
    const TextInputTraits& activeTraits() const { return traits_; }

    // ---- Called by text inputs ----
    // Shows the keyboard for `input` (or re-announces it when it is already up).
    void inputDidBeginEditing(Responder& input, const TextInputTraits& traits);
    // Hides the keyboard unless `input` is handing over to another input.
    void inputDidEndEditing(Responder& input);
    // Spans a change of first responder between two inputs: a hide asked for inside it is held
    // back, and posted when the scope ends only if no input began editing meanwhile.
    class Handover {
      public:
        Handover();
        ~Handover();
        Handover(const Handover&) = delete;
        Handover& operator=(const Handover&) = delete;
    };

    // ---- Input mode ----
    TextInputMode currentInputMode() const { return {primaryLanguage_}; }
    const std::string& primaryLanguage() const { return primaryLanguage_; }
    // Posts "UITextInputCurrentInputModeDidChangeNotification" when the language changes.
    void setPrimaryLanguage(std::string language);

    // ---- User info ----
    static base::Value rectValue(const gfx::Rect& rect);
    // A null rect when `value` is not a rect dictionary.
    static gfx::Rect rectFromValue(const base::Value& value);
    static gfx::Rect frameBegin(const base::Notification& notification);
    static gfx::Rect frameEnd(const base::Notification& notification);
    static double animationDuration(const base::Notification& notification);
    static int animationCurve(const base::Notification& notification);

  private:
    Keyboard() = default;
    void post(bool show, const gfx::Rect& begin, const gfx::Rect& end);
    void hideNow();

    std::weak_ptr<Responder> activeInput_;
    TextInputTraits traits_;
    std::string primaryLanguage_ = "en-US";
    bool visible_ = false;
    int handoverDepth_ = 0;
    bool hidePending_ = false;
};

}  // namespace ui
