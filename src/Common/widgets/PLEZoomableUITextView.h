#pragma once
// PLEZoomableUITextView: a clear text view whose font size follows a pinch, so a teacher can
// enlarge a reading text for the class. Each pinch callback moves the size a twentieth of the
// pinch's change (size × (1 + (scale − 1) / 20)), which keeps the text from jumping; a size is
// taken only strictly between minFontSize and maxFontSize (20 and 100; both 0 on a view made
// without zooming, so nothing is ever taken). When the pinch ends the after-zoom block hears the
// size the pinch reached (also when that size was refused). After every step the footnote
// buttons over the text are laid again, so they follow the new lines.
//
// Any tap recogniser added through this class becomes a one-tap recogniser, and a one-finger one
// also makes the view give up first responder: a tap on the text closes the keyboard or the
// selection instead of starting one.

#include <functional>
#include <memory>
#include <vector>

#include "ui/TextView.h"

class TextViewAnnotationTools;

namespace ui {
class GestureRecognizer;
class PinchGestureRecognizer;
class TapGestureRecognizer;
}  // namespace ui

class PLEZoomableUITextView : public ui::TextView {
  public:
    static constexpr double kMinimumFontSize = 20;
    static constexpr double kMaximumFontSize = 100;
    using AfterZoom = std::function<void(float pointSize)>;

    static std::shared_ptr<PLEZoomableUITextView> create(const gfx::Rect& frame,
                                                         bool canZoom = true) {
        return make<PLEZoomableUITextView>(frame, canZoom);
    }
    PLEZoomableUITextView(const gfx::Rect& frame, bool canZoom)
        : ui::TextView(frame),
          maxFontSize_(canZoom ? float(kMaximumFontSize) : 0),
          minFontSize_(canZoom ? float(kMinimumFontSize) : 0),
          canZoom_(canZoom) {}
    std::string className() const override { return "PLEZoomableUITextView"; }

    bool canZoom() const { return canZoom_; }
    float maxFontSize() const { return maxFontSize_; }
    void setMaxFontSize(float size) { maxFontSize_ = size; }
    float minFontSize() const { return minFontSize_; }
    void setMinFontSize(float size) { minFontSize_ = size; }
    const AfterZoom& afterZoom() const { return afterZoom_; }
    void setAfterZoom(AfterZoom block) { afterZoom_ = std::move(block); }
    // The page's footnote tool (PLArticleTextViewAnnotation); laid again after every step.
    void setAnnotationTools(std::shared_ptr<TextViewAnnotationTools> tools) {
        annotationTools_ = std::move(tools);
    }
    const std::shared_ptr<TextViewAnnotationTools>& annotationTools() const {
        return annotationTools_;
    }

    // Lets a pinch anywhere on the page (the superview) zoom this text too. Nothing without a
    // superview.
    void addGestureToSuperView();
    // Adds a recogniser of the page's with the tap rule above. The text view's own recognisers
    // (its caret tap among them) go through ui::View's addGestureRecognizer and keep theirs.
    void addPageGestureRecognizer(const std::shared_ptr<ui::GestureRecognizer>& recognizer);

    // The pinch action: applies the recogniser's scale (see applyZoomScale).
    void zoom(ui::PinchGestureRecognizer& recognizer);
    // The size a pinch of `scale` makes of `pointSize` (not yet bounded).
    static double zoomedSize(double pointSize, double scale);
    // One step of a pinch of cumulative `scale`: the new size goes to the view's font and to the
    // font of its whole attributed text when it lies strictly inside the bounds; with `ended`
    // the after-zoom block runs with it; the footnote buttons are laid again. Answers the new
    // size.
    double applyZoomScale(double scale, bool ended);
    // A one-finger tap: ends editing or selection.
    void handleOneFingerTap();

  protected:
    void setUp() override;
    // Takes the footnote buttons off and lays them over the current lines.
    virtual void renewAnnotationButtons();

  private:
    std::shared_ptr<ui::PinchGestureRecognizer> makePinch();

    AfterZoom afterZoom_;
    std::shared_ptr<TextViewAnnotationTools> annotationTools_;
    // The text view's own taps (caret and selection).
    std::vector<std::weak_ptr<ui::TapGestureRecognizer>> caretTaps_;
    float maxFontSize_;
    float minFontSize_;
    bool canZoom_ = true;
};
