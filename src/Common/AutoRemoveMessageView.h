#pragma once
// AutoRemoveMessageView: passing text messages that need no answer. White text in a rounded,
// 0.7-opaque black box in the middle of a container (the key window when none is given) shows
// for a while (1 s by default), fades out in 0.5 s, is removed, and then the completion runs.
// Each call builds its own views; nothing is queued. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gfx/Color.h"
#include "gfx/Font.h"

namespace ui {
class View;
}

class AutoRemoveMessageView {
  public:
    using Completion = std::function<void()>;
    static constexpr double kDefaultDuration = 1.0;
    static constexpr double kFadeDuration = 0.5;

    AutoRemoveMessageView() = delete;

    static void show(const std::string& text);
    static void show_withContainerView_completion(const std::string& text,
                                                  const std::shared_ptr<ui::View>& container,
                                                  Completion completion);
    static void show_withContainerView_duration_completion(
        const std::string& text, const std::shared_ptr<ui::View>& container, double duration,
        Completion completion);
    // Shows the message and answers its box (the label is the box's sibling just above it);
    // nullptr when there is neither a container nor a key window (the completion still runs).
    static std::shared_ptr<ui::View> show_withContainerView_font_fontColor_duration_completion(
        const std::string& text, const std::shared_ptr<ui::View>& container, const gfx::Font& font,
        const gfx::Color& fontColor, double duration, Completion completion);
    // The system font of 30 points on tablets, 20 on phones.
    static gfx::Font defaultFont();
};
