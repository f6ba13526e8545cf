#pragma once
// ui::PopTipView: a rounded speech bubble with a triangular pointer that points at a view (a
// word, a button) and shows an optional one-line title and a message (or a custom view). The
// message is set with 8 points between lines, and twice the corner radius is kept free above and
// below the text.
//
// Presenting adds the bubble to a container view (and, with dismissTapAnywhere, a clear button
// over the whole container that dismisses it); the bubble sits below its target pointing up or
// above it pointing down, kept sidePadding from the container's sides, the pointer moved along
// the edge towards the target but never into a rounded corner. A touch on the bubble, a tap
// anywhere (when asked for), the auto-dismiss timer or the owner dismisses it; the clean-up takes
// it out, after which it can be presented again. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "gfx/AttributedString.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "ui/View.h"

namespace base {
class Timer;
}
namespace gfx {
class Path;
}

namespace ui {

class Button;
class PopTipView;

class PopTipViewDelegate {
  public:
    virtual ~PopTipViewDelegate() = default;
    // The user (a touch, a tap anywhere, the auto-dismiss timer) dismissed the bubble.
    virtual void popTipViewWasDismissedByUser(PopTipView& popTipView) = 0;
};

enum class PointDirection { Any = 0, Up = 1, Down = 2 };

class PopTipView : public View {
  public:
    static constexpr double kMessageLineSpacing = 8;
    // How far the slide-in and the animated dismissal move the bubble.
    static constexpr double kSlideDistance = 10;
    static constexpr double kSlideDuration = 0.2;
    static constexpr double kDismissDuration = 0.2;

    static std::shared_ptr<PopTipView> create(std::string message = {}) {
        auto view = make<PopTipView>();
        view->setMessage(std::move(message));
        return view;
    }
    static std::shared_ptr<PopTipView> createWithTitle_message(std::string title,
                                                               std::string message) {
        auto view = create(std::move(message));
        view->setTitle(std::move(title));
        return view;
    }
    static std::shared_ptr<PopTipView> createWithCustomView(std::shared_ptr<View> customView) {
        auto view = make<PopTipView>();
        view->setCustomView(std::move(customView));
        return view;
    }
    PopTipView();
    ~PopTipView() override;
    std::string className() const override { return "PopTipView"; }

    // The widest text a bubble in a container this wide may have: on tablets a third of the
    // container (or the maximum width, or the container less 20), on phones two thirds (or the
    // maximum width, or the container less 10). A maximum width of 0 sets no limit of its own.
    static double widthLimit(double containerWidth, double maximumWidth, bool tablet);

    // ---- Presenting and dismissing ----
    void presentPointingAtView_inView_animated(const std::shared_ptr<View>& targetView,
                                               const std::shared_ptr<View>& containerView,
                                               bool animated);
    // Animated: fades out while moving down, then cleans up; otherwise cleans up at once.
    void dismissAnimated(bool animated);
    // A one-shot timer that dismisses the bubble and then tells the delegate.
    void autoDismissAnimated_atTimeInterval(bool animated, double seconds);
    // Stops the timer, removes the tap-anywhere button and the bubble, clears the highlight and
    // forgets the target.
    void finalizeDismiss();

    // ---- Settings ----
    gfx::Color popTipBackgroundColor() const { return backgroundColor_; }
    void setPopTipBackgroundColor(gfx::Color c) { backgroundColor_ = c; }
    gfx::Color borderColor() const { return borderColor_; }
    void setBorderColor(gfx::Color c) { borderColor_ = c; }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double w) { borderWidth_ = w; }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r) { cornerRadius_ = r; }
    double pointerSize() const { return pointerSize_; }
    void setPointerSize(double s) { pointerSize_ = s; }
    double sidePadding() const { return sidePadding_; }
    void setSidePadding(double p) { sidePadding_ = p; }
    double topMargin() const { return topMargin_; }
    void setTopMargin(double m) { topMargin_ = m; }
    double maxWidth() const { return maxWidth_; }
    void setMaxWidth(double w) { maxWidth_ = w; }

    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); }
    const gfx::Font& titleFont() const { return titleFont_; }
    void setTitleFont(gfx::Font f) { titleFont_ = std::move(f); }
    gfx::Color titleColor() const { return titleColor_; }
    void setTitleColor(gfx::Color c) { titleColor_ = c; }
    gfx::TextAlignment titleAlignment() const { return titleAlignment_; }
    void setTitleAlignment(gfx::TextAlignment a) { titleAlignment_ = a; }

    const std::string& message() const { return message_; }
    void setMessage(std::string m) { message_ = std::move(m); }
    const gfx::Font& textFont() const { return textFont_; }
    void setTextFont(gfx::Font f) { textFont_ = std::move(f); }
    gfx::Color textColor() const { return textColor_; }
    void setTextColor(gfx::Color c) { textColor_ = c; }
    gfx::TextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(gfx::TextAlignment a) { textAlignment_ = a; }

    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);

    bool hasGradientBackground() const { return hasGradientBackground_; }
    void setHasGradientBackground(bool on) { hasGradientBackground_ = on; }
    bool has3DStyle() const { return has3DStyle_; }
    void setHas3DStyle(bool on) { has3DStyle_ = on; }
    // 0 slides and fades in, 1 pops; other values present without setting the frame.
    int animation() const { return animation_; }
    void setAnimation(int a) { animation_ = a; }
    PointDirection preferredPointDirection() const { return preferredPointDirection_; }
    void setPreferredPointDirection(PointDirection d) { preferredPointDirection_ = d; }
    bool dismissTapAnywhere() const { return dismissTapAnywhere_; }
    void setDismissTapAnywhere(bool on) { dismissTapAnywhere_ = on; }
    bool disableTapToDismiss() const { return disableTapToDismiss_; }
    void setDisableTapToDismiss(bool on) { disableTapToDismiss_ = on; }

    std::shared_ptr<View> targetObject() const { return targetObject_.lock(); }
    void setTargetObject(const std::shared_ptr<View>& target) { targetObject_ = target; }
    void setDelegate(std::weak_ptr<PopTipViewDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<base::Timer>& autoDismissTimer() const { return autoDismissTimer_; }
    const std::shared_ptr<Button>& dismissTarget() const { return dismissTarget_; }

    // ---- State set by presenting ----
    PointDirection pointDirection() const { return pointDirection_; }
    // The pointer's tip, x from the bubble's left edge, y in the view.
    gfx::Point targetPoint() const { return targetPoint_; }
    gfx::Size bubbleSize() const { return bubbleSize_; }
    bool highlight() const { return highlight_; }
    // The bubble and the text area inside it, in the view's coordinates.
    gfx::Rect bubbleFrame() const;
    gfx::Rect contentFrame() const;

    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, Event* event) override;

  private:
    gfx::Path outline() const;
    gfx::TextAttributes messageAttributes() const;
    gfx::TextAttributes titleAttributes() const;
    // The user dismissed it: highlight, dismiss animated, tell the delegate.
    void dismissByUser();

    gfx::Color backgroundColor_ = gfx::Color::fromRGB255(46, 84, 140);
    gfx::Color borderColor_ = gfx::Color::fromRGB255(30, 52, 90);
    double borderWidth_ = 1;
    double cornerRadius_ = 10;
    double pointerSize_ = 12;
    double sidePadding_ = 2;
    double topMargin_ = 2;
    double maxWidth_ = 0;
    std::string title_;
    gfx::Font titleFont_ = gfx::Font::boldSystemFont(16);
    gfx::Color titleColor_ = gfx::Color::white();
    gfx::TextAlignment titleAlignment_ = gfx::TextAlignment::Left;
    std::string message_;
    gfx::Font textFont_ = gfx::Font::systemFont(15);
    gfx::Color textColor_ = gfx::Color::white();
    gfx::TextAlignment textAlignment_ = gfx::TextAlignment::Left;
    std::shared_ptr<View> customView_;
    bool hasGradientBackground_ = true;
    bool has3DStyle_ = true;
    int animation_ = 0;
    PointDirection preferredPointDirection_ = PointDirection::Any;
    bool dismissTapAnywhere_ = false;
    bool disableTapToDismiss_ = false;

    std::weak_ptr<View> targetObject_;
    std::weak_ptr<PopTipViewDelegate> delegate_;
    std::shared_ptr<base::Timer> autoDismissTimer_;
    std::shared_ptr<Button> dismissTarget_;

    PointDirection pointDirection_ = PointDirection::Up;
    gfx::Point targetPoint_;
    gfx::Size bubbleSize_;
    bool highlight_ = false;
};

}  // namespace ui
