#pragma once
// Pelinor: the fish mascot, an image view of "pelinor1.png" that can say something in a speech
// bubble ("bubble.png") to its left: the bubble's right edge on the fish's left edge, its bottom
// at the fish's vertical middle. The mascot message (AutoRemoveMessageView) and the about panel
// use it.
//
// The first speech builds the bubble and its text view, plays "popup.aif" when asked and pulses
// the bubble; the completion runs when the pulse ends. A later speech of the same mascot only
// replaces the text (font, colour and size stay; no sound, no pulse, its completion is not run).
// Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "ui/ImageView.h"

namespace ui {
class TextView;
}

class Pelinor : public ui::ImageView {
  public:
    using Completion = std::function<void()>;
    static constexpr const char* kImageName = "pelinor1.png";
    static constexpr const char* kBubbleImageName = "bubble.png";
    static constexpr const char* kBubbleSoundName = "popup.aif";
    static constexpr const char* kSpeechFontName = "georgia";
    static constexpr double kBurstDuration = 0.5;

    // Scale 1 (the tablet's size).
    static std::shared_ptr<Pelinor> create();
    // `scale` sizes the fish and its bubble: 1 on tablets, 0.5 on phones.
    static std::shared_ptr<Pelinor> createWithScale(float scale);
    explicit Pelinor(float scale);  // for make(); use the factories
    std::string className() const override { return "Pelinor"; }

    float scale() const { return scale_; }
    // Made on the first speech.
    const std::shared_ptr<ui::ImageView>& bubbleImageView() const { return bubbleImageView_; }
    const std::shared_ptr<ui::TextView>& bubbleTextView() const { return bubbleTextView_; }

    // "georgia" at 24 points on phones and 24 × scale on tablets, with the sound.
    void spitBubbleWithText(const std::string& text);
    void spitBubble_font_completion(const std::string& text, const gfx::Font& font,
                                    Completion completion);
    void spitBubble_font_playSound_completion(const std::string& text, const gfx::Font& font,
                                              bool playSound, Completion completion);
    // On phones the font is used at half its size.
    void spitBubble_font_textColor_playSound_completion(const std::string& text,
                                                        const gfx::Font& font,
                                                        const gfx::Color& textColor, bool playSound,
                                                        Completion completion);
    // Bursts the bubble: it doubles in size while fading out over 0.5 s; then the completion runs
    // (also when the burst was cut short, or there is no bubble).
    void brokeBubble(Completion completion);

  protected:
    void setUp() override;

  private:
    void fitTextToBubble();

    float scale_ = 1;
    std::shared_ptr<ui::ImageView> bubbleImageView_;
    std::shared_ptr<ui::TextView> bubbleTextView_;
};
