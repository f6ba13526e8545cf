#pragma once
// WordExplanationView: the word card of the teacher's word pages: a picture with rounded corners
// and a reflection over a two-faced text area (sentence face first, word face behind). A tap on the
// picture makes it jump and plays the sentence or the word sound; a double tap or pinch enlarges
// the card while the other cards of the page shrink aside; taps and flips record the word as
// taught. Construction runs overridable steps that the menu and single-word cards replace.
//
// Zoom across the cards of a page runs through two notifications, delivered synchronously inside
// the posting card's animation block, so every card's change is part of the same animation:
// "WordExplanationImageIsDoubleTapped" (a card changed its size mode) and
// "BigWordExplanationImageIsSetted" (a card has taken its enlarged place), both with the user info
// "WordExplanationObjectKey" = the posting card.

#include <memory>
#include <string>

#include "base/NotificationCenter.h"
#include "src/Common/tools/Notifications.h"
#include "src/templates/teacher/WordExplanationInfo.h"
#include "ui/View.h"

namespace ui {
class GestureRecognizer;
class ImageView;
class Label;
class TextView;
}  // namespace ui
class PLEAudioManager;
class TransitionInfo;
class TransitionTextView;

class WordExplanationView : public ui::View {
  public:
    static constexpr const char* kDoubleTappedNotification =
        notify::kWordExplanationImageIsDoubleTapped;
    static constexpr const char* kBigSetNotification = notify::kBigWordExplanationImageIsSetted;
    static constexpr const char* kTappedNotification = notify::kWordExplanationImageIsTapped;
    static constexpr const char* kObjectKey = "WordExplanationObjectKey";
    // The sentence face never shrinks below this size to fit the card.
    static constexpr double kMinSentenceFontSize = 8;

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
    const std::shared_ptr<ui::ImageView>& reflectImageView() const { return reflectImageView_; }
    const std::shared_ptr<TransitionTextView>& transitionTextView() const {
        return transitionTextView_;
    }
    const std::shared_ptr<ui::Label>& wordLabel() const { return wordLabel_; }
    const std::shared_ptr<ui::Label>& phoneticLabel() const { return phoneticLabel_; }
    // The sentence face's text view of this card (the menu card has its own, see there).
    const std::shared_ptr<ui::TextView>& sentenceTextView() const { return sentenceTextView_; }
    const std::shared_ptr<PLEAudioManager>& audioManager() const { return audioManager_; }
    bool showSentence() const { return showSentence_; }
    double wordFontSize() const { return wordFontSize_; }
    double textViewHeightLimit() const { return textViewHeightLimit_; }
    // The size the sentence was last rendered at (after fitting it into the card).
    double sentenceFontSize() const { return sentenceFontSize_; }
    // 0 normal, 1 enlarged, 2 shrunk.
    int sizeMode() const { return sizeMode_; }
    int layoutMode() const { return layoutMode_; }
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }
    gfx::Point originalCenter() const { return originalCenter_; }
    gfx::Rect originalFrame() const { return originalFrame_; }
    double bigImageWidth() const { return bigImageWidth_; }
    // Values a page may hand over; no face shows them.
    double explanationFontSize() const { return explanationFontSize_; }
    void setExplanationFontSize(double size) { explanationFontSize_ = size; }
    const std::string& explanation() const { return explanation_; }
    void setExplanation(std::string text) { explanation_ = std::move(text); }

    // Called by the page after placing the card.
    virtual void setLayoutMode(int mode);
    // Keeps the point as the home centre and moves the home frame there.
    void setOriginalCenter(gfx::Point center);
    virtual void setImageEffect();

    // Records the word, then flips the text area to its other face.
    virtual void alter();
    // Records the word and plays the sentence or the word sound by the face showing.
    virtual void playSound();
    virtual void playSentenceSound();
    void playWordSound();

    // --- Shared-picture transition ---
    // The picture's place on this card (scaled by the card's zoom), when it shows `imageId`.
    std::shared_ptr<TransitionInfo> getTransitionInfo(const std::string& imageId);
    std::shared_ptr<ui::ImageView> getImageView(const std::string& imageId);
    // The current frame width over the home frame width; 0 without a home width.
    double getTransformScale() const;
    void transition(const TransitionInfo& info, const std::string& imageId);

    // Tap handlers, public for the pages and tests that drive them.
    void handleImageIsTaped();
    void handleImageIsDoubleTaped();
    // The end of a pinch: outwards enlarges, inwards returns an enlarged card.
    void pinchEnded(double scale);

    // --- Zoom geometry (the parent is the superview; sizes of the current, transformed frame) ---
    double getBigImageWidth() const;
    gfx::Point getBigViewCenter() const;
    double getSmallViewScale() const;
    gfx::Point getSmallViewCenter(const WordExplanationView& bigView) const;
    gfx::Point getSmallImageCenterByBigImaeFrame_centerY_imageSpan_imageWidth_refIndex(
        const gfx::Rect& bigFrame, double centerY, double imageSpan, double imageWidth,
        int refIndex) const;
    // Back to the identity transform and the home centre in 0.5 s.
    void restoreTransform();

    // A tablet value T, or on phones P times the phone's size factor ("T / P (scaled)").
    static double scaledValue(double tablet, double phone);
    // A tablet value T, or P on every phone ("T / P").
    static double deviceValue(double tablet, double phone);

  protected:
    void setUp() override;

    // --- Construction steps, in the order the card runs them ---
    virtual void createBkView() {}
    virtual void createImageView();
    virtual void setExplanationImagePosition();
    virtual void addDoubleTap();
    virtual void createTextView();
    virtual void setWordFontSize();
    virtual double getTextWidth();
    virtual double getTransitionTextWidth();
    virtual void setSentencetextView();
    virtual void setTextViewPosition();
    virtual void setExplanationTextPosition();
    virtual void setSentence();
    virtual void resetSentenceFrameWhenZoomedIn();
    virtual void restoreSentenceFrame();

    // Puts the view into the primary face, which takes the taller of the two faces' heights.
    void setTransitionPrimaryView(const std::shared_ptr<ui::View>& view);
    // The HTML the sentence face renders: the text in the card's font, size and colour, centred.
    std::string filt_withFontSize(const std::string& text, double fontSize) const;
    void setSentenceTextViewText_fontSize(const std::string& text, double fontSize);
    // Renders one point smaller at a time until the sentence's bottom lies within the card.
    void adjustSentenceTextView(const std::shared_ptr<ui::TextView>& textView);
    void saveLearningRecord();
    // A single tap on the view that flips the card. It recognises alongside the view's own taps
    // (a text view has one for its caret), which would otherwise keep it from ever firing.
    void addAlterTap(const std::shared_ptr<ui::View>& view);
    // A view taller than the limit is cut to it, keeping its centre x, its top at the limit's top.
    void resetViewFrameWithView_heightLimit(const std::shared_ptr<ui::View>& view, double limit);
    void restoreSentenceFrameByView(const std::shared_ptr<ui::View>& view);
    void resetSentenceFrameForFourUnitViewMode(const std::shared_ptr<ui::View>& view);
    gfx::Rect pictureFrame() const;

    std::shared_ptr<WordExplanationInfo> info_;
    std::shared_ptr<ui::ImageView> explanationImageView_;
    std::shared_ptr<ui::Label> wordLabel_;
    std::shared_ptr<TransitionTextView> transitionTextView_;
    std::shared_ptr<ui::TextView> sentenceTextView_;
    double textViewHeightLimit_ = 240;
    bool showSentence_ = true;
    double wordFontSize_ = 0;
    double sentenceFontSize_ = 0;
    std::shared_ptr<PLEAudioManager> audioManager_;
    std::shared_ptr<ui::Label> phoneticLabel_;
    std::shared_ptr<ui::ImageView> reflectImageView_;
    std::shared_ptr<ui::GestureRecognizer> singletap_;
    std::shared_ptr<ui::GestureRecognizer> doubletap_;
    gfx::Rect originalFrame_;
    double bigImageWidth_ = 0;
    double originalTextViewOriginY_ = 0;
    double uiScale_ = 1.0;
    double explanationFontSize_ = 0;
    std::string explanation_;
    int index_ = 0;
    int sizeMode_ = 0;
    int layoutMode_ = 0;
    gfx::Point originalCenter_;

  private:
    void didDoubleTap(const base::Notification& notification);
    void didSetBigImage(const base::Notification& notification);
    void postWithSelf(const char* name);
};
