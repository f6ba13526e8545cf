#pragma once
// ui::testing::Script: the scenario language of `pelinor --script FILE`, one step a line:
//
//   tap "visible text" | tap X Y          long-press "text" | long-press X Y
//   two-finger-tap "text" | two-finger-tap X Y
//   swipe left|right|up|down              drag X1 Y1 X2 Y2
//   type "text"                           key return|backspace
//   wait 2s | wait 500ms                  expect "text" | expect-no "text"
//   expect-order "first" "second" ...     in one list, each text once, top to bottom
//   screenshot NAME.png                   rotate | background | foreground
//   screenshot NAME.png after 800ms       the picture mid-motion (see below)
//   offline | online                      the learning service goes away / comes back
//   # a comment (blank lines are skipped too)
//
// Every step first lets the app settle (ScriptRunner.h), so a plain screenshot shows the screen at
// rest and an animation that ends (a medal pulsing in and fading) is over before it. `screenshot
// NAME.png after T` does not settle: the clock moves T from where the previous step left it, the
// service's answers arriving meanwhile as in `wait`, and the picture shows what is moving as it is
// at that moment.
//
// Texts are double-quoted with \" and \\ as the only escapes. Scenario files come from anyone,
// so parsing takes only the standard library (the fuzz target builds it alone), and every bad
// line is refused with its line number instead of being guessed at.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ui::testing {

struct ScriptStep {
    enum class Kind {
        Tap,
        LongPress,
        TwoFingerTap,
        DoubleTap,
        Swipe,
        Drag,
        Type,
        Key,
        Wait,
        Expect,
        ExpectNo,
        ExpectOrder,
        Screenshot,
        Rotate,
        Background,
        Foreground,
        Offline,
        Online,
        // The file system of the sandbox is filled to its last byte, and given its room again.
        DiskFull,
        DiskRoom,
    };
    Kind kind = Kind::Tap;
    int line = 0;  // 1-based, in the file
    // Tap, double tap, two-finger tap and long-press aim at `text` when it is not empty, else at
    // (x, y). Type, expect and expect-no use `text`; screenshot its file name; swipe its direction;
    // key the key name.
    std::string text;
    std::vector<std::string> texts;  // expect-order's, in the order expected
    bool hasPoint = false;
    double x = 0, y = 0, x2 = 0, y2 = 0;  // window points
    double seconds = 0;                   // wait; a screenshot's `after`
    bool settles = true;  // false: a screenshot taken `after` a time, without settling first
};

struct ScriptError {
    int line = 0;  // 0: the file as a whole
    std::string message;
};

struct ParsedScript {
    std::vector<ScriptStep> steps;
    std::vector<ScriptError> errors;  // empty when the script is good
    bool ok() const { return errors.empty(); }
};

// Limits that keep a damaged file from costing much: longer lines, far-off points and long
// waits are errors, not clamped, so a typo shows instead of running something else.
inline constexpr std::size_t kScriptMaxLineLength = 4096;
inline constexpr std::size_t kScriptMaxErrors = 20;  // parsing stops reporting after these
inline constexpr double kScriptMaxCoordinate = 100000;
inline constexpr double kScriptMaxWaitSeconds = 3600;

ParsedScript parseScript(std::string_view source);

// "tap", "long-press", ... for messages.
const char* scriptStepName(ScriptStep::Kind kind);

}  // namespace ui::testing
