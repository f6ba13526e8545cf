#pragma once
// AutoRemoveMessageView: passing messages that need no answer; each removes itself.
//
// - A text message: white text in a rounded, 0.7-opaque black box in the middle of a container
//   (the key window when none is given) shows for a while (1 s by default), fades out in 0.5 s,
//   is removed, and then the completion runs.
// - A picture message: a named picture (<name>.png on tablets, <name>_iPhone.png on phones) in
//   the middle of a view; after 0.5 s it fades out over 1 s and is removed.
// - A mascot message: the container dims, the fish (Pelinor) swims in from the right edge, says
//   the text in its bubble, waits 1 s, and swims out again while the bubble bursts.
//
// Each call builds its own views at once; nothing is queued or replaced, so messages in quick
// succession overlap, the later on top. An instance is never put on screen: it only carries one
// text message's completion (actionAfterCompletion) until that message is gone. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "ui/View.h"

class Pelinor;

class AutoRemoveMessageView : public ui::View {
  public:
    using Completion = std::function<void()>;
    static constexpr double kDefaultDuration = 1.0;
    static constexpr double kFadeDuration = 0.5;
    // Picture messages: shown this long before they fade, and the fade's length.
    static constexpr double kPictureDelay = 0.5;
    static constexpr double kPictureFadeDuration = 1.0;
    // Mascot messages: the default swim time (half in, half out) and the bubble's stay.
    static constexpr double kPelinorDefaultDuration = 0.6;
    static constexpr double kPelinorPause = 1.0;

    static std::shared_ptr<AutoRemoveMessageView> create() { return make<AutoRemoveMessageView>(); }
    std::string className() const override { return "AutoRemoveMessageView"; }

    // ---- Text messages (class operations) ----
    static void show(const std::string& text);
    static void show_withContainerView_completion(const std::string& text,
                                                  const std::shared_ptr<ui::View>& container,
                                                  Completion completion);
    static void show_withContainerView_duration_completion(
        const std::string& text, const std::shared_ptr<ui::View>& container, double duration,
        Completion completion);
    // A new instance shows the text for the default duration.
    static void show_withContainerView_font_fontColor_completion(
        const std::string& text, const std::shared_ptr<ui::View>& container, const gfx::Font& font,
        const gfx::Color& fontColor, Completion completion);
    // The system font of 30 points on tablets, 20 on phones.
    static gfx::Font defaultFont();

    // ---- Text messages (instance operations) ----
    // Shows the message and answers its box (the label is the box's sibling just above it);
    // nullptr when there is neither a container nor a key window (the completion still runs).
    std::shared_ptr<ui::View> show_withContainerView_font_fontColor_duration_completion(
        const std::string& text, const std::shared_ptr<ui::View>& container, const gfx::Font& font,
        const gfx::Color& fontColor, double duration, Completion completion);
    // Whether a message put in the key window (for a missing container) is turned with the status
    // bar: only on a tablet running the teacher edition on a system before 8.
    bool needRotateView(bool keyWindowStandsIn) const;
    // A quarter turn: +π/2 when the status bar is landscape-right, −π/2 otherwise.
    void rotateView(const std::shared_ptr<ui::View>& view) const;
    // Fades the views out in 0.5 s, removes them, then runs actionAfterCompletion.
    void animateMessageWithViews(const std::vector<std::shared_ptr<ui::View>>& views);
    const Completion& actionAfterCompletion() const { return actionAfterCompletion_; }
    void setActionAfterCompletion(Completion action) { actionAfterCompletion_ = std::move(action); }

    // ---- Picture messages ----
    // Answers the picture's view; nullptr (and nothing shown) without a view or when the bundle
    // has no such picture.
    static std::shared_ptr<ui::View> showMessageWithImage_onView(
        const std::string& imageName, const std::shared_ptr<ui::View>& view);
    // With `needAlter` the view's width and height are taken crosswise to find its middle.
    static std::shared_ptr<ui::View> showMessageWithImage_onView_needAlter(
        const std::string& imageName, const std::shared_ptr<ui::View>& view, bool needAlter);

    // ---- Mascot messages ----
    // `duration` is the swim time, half in and half out; `spitBubbleCompletion` runs when the
    // bubble is up, `completion` once the mascot has left. A missing container falls back to the
    // key window. Answers the mascot (nullptr when there is nowhere to show it; the completion
    // still runs).
    static std::shared_ptr<Pelinor>
    showPelinorWithMsg_withContainerView_font_fontColor_duration_spitBubbleCompletion_completion(
        const std::string& text, const std::shared_ptr<ui::View>& container, const gfx::Font& font,
        const gfx::Color& fontColor, double duration, Completion spitBubbleCompletion,
        Completion completion);
    static std::shared_ptr<Pelinor>
    showPelinorWithMsg_withContainerView_font_fontColor_spitBubbleCompletion_completion(
        const std::string& text, const std::shared_ptr<ui::View>& container, const gfx::Font& font,
        const gfx::Color& fontColor, Completion spitBubbleCompletion, Completion completion);
    static std::shared_ptr<Pelinor> showPelinorWithMsg_withContainerView_font_fontColor_completion(
        const std::string& text, const std::shared_ptr<ui::View>& container, const gfx::Font& font,
        const gfx::Color& fontColor, Completion completion);
    static std::shared_ptr<Pelinor> showPelinorWithMsg_withContainerView_font_fontColor(
        const std::string& text, const std::shared_ptr<ui::View>& container, const gfx::Font& font,
        const gfx::Color& fontColor);

  private:
    Completion actionAfterCompletion_;
};
