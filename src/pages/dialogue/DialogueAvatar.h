#pragma once
// DialogueAvatar: a speaking character on a page. At rest a small avatar sits in a corner of the
// page (type 0: top-right, type 1: bottom-left). A tap grows it to 0.8, moves it beside a speech
// bubble spanning the page's top (type 0) or bottom (type 1) edge, shows the sentence in a
// chalkboard font and speaks it; further taps on the avatar speak again. With an explanation a tap
// on the text flips the bubble to the explanation and back; without one a tap on the bubble
// plays a drum and makes the avatar jump. A swipe on the avatar (up for type 0, down for type 1)
// puts everything back.
//
// The avatar speaks through the app's shared audio helper and leaves it alone when it goes: the
// helper's recording and music belong to others. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "base/Value.h"
#include "gfx/Geometry.h"
#include "ui/GestureRecognizer.h"
#include "ui/TextView.h"

namespace gfx {
class Font;
}
namespace ui {
class ImageView;
class SwipeGestureRecognizer;
class View;
}  // namespace ui
class TransitionTextView;

class DialogueAvatarInfo : public base::Object {
  public:
    static std::shared_ptr<DialogueAvatarInfo> create() {
        return std::make_shared<DialogueAvatarInfo>();
    }
    std::string avatarImage;  // image name among the app's images
    std::string soundId;      // resource id of the sentence's sound
    std::string sentence;
    std::string explanation;  // empty: the bubble has no back
    // 0 left, 1 centre, 2 right, 3 justified, 4 natural; -1: the default of the avatar's type.
    std::int32_t textAlignment = -1;
};

// Both operations optional.
class DialogueAvatarDelegate {
  public:
    virtual ~DialogueAvatarDelegate() = default;
    virtual void willDialogueContentShow() {}
    virtual void didDialogueContentShowed() {}
};

class DialogueAvatar : public base::Object,
                       public std::enable_shared_from_this<DialogueAvatar>,
                       public ui::TextViewDelegate,
                       public ui::GestureRecognizerDelegate {
  public:
    static constexpr double kDefaultAvatarScale = 0.5;
    static constexpr double kAvatarShowScale = 0.8;
    static constexpr double kSpaceWidthForAvatar = 100;
    static constexpr double kMoveSeconds = 0.5;
    static constexpr double kRevealSeconds = 0.4;
    static constexpr const char* kFontName = "ChalkboardSE-Light";
    static constexpr double kSentenceFontSize = 56;
    static constexpr double kExplanationFontSize = 40;
    static constexpr const char* kDrumSound = "drum.wav";

    static std::shared_ptr<DialogueAvatar> initWithType_parentView_info(
        std::int64_t type, const std::shared_ptr<ui::View>& parentView,
        std::shared_ptr<DialogueAvatarInfo> info);
    static std::shared_ptr<DialogueAvatar> initWithType_parentView_info_scale(
        std::int64_t type, const std::shared_ptr<ui::View>& parentView,
        std::shared_ptr<DialogueAvatarInfo> info, double scale);
    DialogueAvatar(std::int64_t type, const std::shared_ptr<ui::View>& parentView,
                   std::shared_ptr<DialogueAvatarInfo> info, double scale);
    ~DialogueAvatar() override;

    void whenAvatarTapped();
    void showAnimation();
    void hideContent();
    void playVoice();

    std::shared_ptr<ui::View> createDialogueTextViewWithAvatarType(std::int64_t type);
    std::shared_ptr<ui::TextView> createDialogueTextView_text_font_textAlignment(
        std::int64_t type, const std::string& text, const gfx::Font& font,
        std::int32_t textAlignment);
    void setPositionsByTransitonVIew_bkView_textView_avatarType(
        const std::shared_ptr<TransitionTextView>& transitionView,
        const std::shared_ptr<ui::View>& bkView, const std::shared_ptr<ui::View>& textView,
        std::int64_t type);
    void setAvatarPosition(const std::shared_ptr<ui::View>& view);
    void handleTextViewTapped_transitionView_textView(
        double height, const std::shared_ptr<TransitionTextView>& transitionView,
        const std::shared_ptr<ui::TextView>& textView);
    void handleSwipe(ui::GestureRecognizer& recognizer);

    // ---- Properties ----
    const std::shared_ptr<ui::ImageView>& avatar() const { return avatar_; }
    void setAvatar(std::shared_ptr<ui::ImageView> avatar) { avatar_ = std::move(avatar); }
    double refWidth() const { return refWidth_; }
    void setRefWidth(double width) { refWidth_ = width; }
    bool isContentShowed() const { return isContentShowed_; }
    void setIsContentShowed(bool showed) { isContentShowed_ = showed; }
    std::shared_ptr<DialogueAvatarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<DialogueAvatarDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    std::int64_t type() const { return type_; }
    std::shared_ptr<ui::View> parentView() const { return parentView_.lock(); }
    const std::shared_ptr<DialogueAvatarInfo>& info() const { return info_; }
    double initAvatarScale() const { return initAvatarScale_; }
    gfx::Point originalCenter() const { return originalCenter_; }
    // The shown text (the two-faced view with an explanation, else the sentence) and the strip.
    const std::shared_ptr<ui::View>& textView() const { return textView_; }
    const std::shared_ptr<ui::View>& bkView() const { return bkView_; }
    const std::shared_ptr<TransitionTextView>& transitionView() const { return transitionView_; }
    const std::shared_ptr<ui::TextView>& sentenceTextView() const { return sentenceTextView_; }
    const std::shared_ptr<ui::TextView>& explanationTextView() const {
        return explanationTextView_;
    }

    // Text views refuse editing.
    bool textViewShouldBeginEditing(ui::TextView& textView) override;
    // The swipe never recognises together with others.
    bool gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(
        ui::GestureRecognizer& recognizer, ui::GestureRecognizer& other) override;

  private:
    void setUpAvatar(double scale);
    void setAvatarScale(double scale);
    void settleAvatar();

    std::int64_t type_ = 0;
    std::weak_ptr<ui::View> parentView_;
    std::shared_ptr<DialogueAvatarInfo> info_;
    std::shared_ptr<ui::ImageView> avatar_;
    double initAvatarScale_ = kDefaultAvatarScale;
    double avatarShowScale_ = kAvatarShowScale;
    double spaceWidthForAvatar_ = kSpaceWidthForAvatar;
    gfx::Point originalCenter_;
    std::shared_ptr<ui::View> textView_;
    std::shared_ptr<ui::View> bkView_;
    std::shared_ptr<TransitionTextView> transitionView_;
    std::shared_ptr<ui::TextView> sentenceTextView_;
    std::shared_ptr<ui::TextView> explanationTextView_;
    std::shared_ptr<ui::SwipeGestureRecognizer> swipe_;
    double refWidth_ = 0;
    bool isContentShowed_ = false;
    std::weak_ptr<DialogueAvatarDelegate> delegate_;
};
