#pragma once
// WordExplanationView: the word card of the teacher's word pages: a picture with rounded corners
// and a reflection over a two-faced text area (sentence face first, word face behind). A tap on the
// picture makes it jump and plays the sentence or the word sound; a double tap or pinch enlarges
// the card while the other cards of the page shrink aside; taps and flips record the word as
// taught. Construction runs overridable steps that the menu and single-word cards replace.

#include <memory>
#include <string>

#include "base/NotificationCenter.h"
#include "src/templates/teacher/WordExplanationInfo.h"
#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
class TextView;
}  // namespace ui
class PLEAudioManager;
class TransitionInfo;
class TransitionTextView;

class WordExplanationView : public ui::View {
  public:
    static std::shared_ptr<WordExplanationView> create(std::shared_ptr<WordExplanationInfo> info,
                                                       const gfx::Rect& frame);
    WordExplanationView(const gfx::Rect& frame, std::shared_ptr<WordExplanationInfo> info)
        : ui::View(frame), info_(std::move(info)) {}
    ~WordExplanationView() override;
    std::string className() const override { return "WordExplanationView"; }

    const std::shared_ptr<WordExplanationInfo>& info() const { return info_; }
    const std::shared_ptr<ui::ImageView>& explanationImageView() const {
        return explanationImageView_;
    }
    const std::shared_ptr<TransitionTextView>& transitionTextView() const {
        return transitionTextView_;
    }
    bool showSentence() const { return showSentence_; }
    // 0 normal, 1 enlarged, 2 shrunk.
    int sizeMode() const { return sizeMode_; }
    int layoutMode() const { return layoutMode_; }
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }
    gfx::Point originalCenter() const { return originalCenter_; }
    gfx::Rect originalFrame() const { return originalFrame_; }
    double bigImageWidth() const { return bigImageWidth_; }

    // Called by the page after placing the card.
    virtual void setLayoutMode(int mode);
    void setOriginalCenter(gfx::Point center);
    virtual void setImageEffect();

    // Flips the text area.
    virtual void alter();
    // Records the word and plays the sentence or the word sound.
    virtual void playSound();

    // --- Shared-picture transition ---
    std::shared_ptr<TransitionInfo> getTransitionInfo(const std::string& imageId);
    std::shared_ptr<ui::ImageView> getImageView(const std::string& imageId);
    double getTransformScale() const;
    void transition(const TransitionInfo& info, const std::string& imageId);

    // Tap handlers, public for the pages and tests that drive them.
    void handleImageIsTaped();
    void handleImageIsDoubleTaped();

  protected:
    void setUp() override;

    std::shared_ptr<WordExplanationInfo> info_;
    std::shared_ptr<ui::ImageView> explanationImageView_;
    std::shared_ptr<ui::Label> wordLabel_;
    std::shared_ptr<TransitionTextView> transitionTextView_;
    double textViewHeightLimit_ = 240;
    bool showSentence_ = true;
    double wordFontSize_ = 0;
    std::shared_ptr<PLEAudioManager> audioManager_;
    std::shared_ptr<ui::Label> phoneticLabel_;
    std::shared_ptr<ui::ImageView> reflectImageView_;
    gfx::Rect originalFrame_;
    double bigImageWidth_ = 0;
    double originalTextViewOriginY_ = 0;
    double uiScale_ = 1.0;
    int index_ = 0;
    int sizeMode_ = 0;
    int layoutMode_ = 0;
    gfx::Point originalCenter_;
};
