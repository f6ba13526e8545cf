#pragma once
// PLEZoomableUITextView: a clear text view whose font size follows a pinch, so a teacher can
// enlarge a reading text for the class. Each pinch callback moves the size a twentieth of the
// pinch's change (size × (1 + (scale − 1) / 20)), which keeps the text from jumping; a size is
// taken only strictly between kMinimumFontSize and kMaximumFontSize. When the pinch ends the
// after-zoom block hears the size the pinch reached (also when that size was refused).

#include <functional>
#include <memory>

#include "ui/TextView.h"

class PLArticleTextViewAnnotation;

namespace ui {
class PinchGestureRecognizer;
}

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
        : ui::TextView(frame), canZoom_(canZoom) {}
    std::string className() const override { return "PLEZoomableUITextView"; }

    bool canZoom() const { return canZoom_; }
    void setAfterZoom(AfterZoom block) { afterZoom_ = std::move(block); }
    void setAnnotationTools(std::shared_ptr<PLArticleTextViewAnnotation> tools) {
        annotationTools_ = std::move(tools);
    }
    const std::shared_ptr<PLArticleTextViewAnnotation>& annotationTools() const {
        return annotationTools_;
    }

    // Lets a pinch anywhere on the page (the superview) zoom this text too. Nothing without a
    // superview.
    void addGestureToSuperView();

    // The pinch action: applies the recogniser's scale (see applyZoomScale).
    void zoom(ui::PinchGestureRecognizer& recognizer);
    // The size a pinch of `scale` makes of `pointSize` (not yet bounded).
    static double zoomedSize(double pointSize, double scale);
    // One step of a pinch of cumulative `scale`: the new size goes to the view's font and to the
    // font of its whole attributed text when it lies strictly inside the bounds; with `ended`
    // the after-zoom block runs with it. Answers the new size.
    double applyZoomScale(double scale, bool ended);

  protected:
    void setUp() override;
    // After a zoom the footnote buttons over the text must follow the text's new places. The
    // footnote tools are not part of this build yet, so the renewal does nothing; the tools the
    // page hands over are kept for it.
    virtual void renewAnnotationButtons() {}

  private:
    std::shared_ptr<ui::PinchGestureRecognizer> makePinch();

    AfterZoom afterZoom_;
    std::shared_ptr<PLArticleTextViewAnnotation> annotationTools_;
    bool canZoom_ = true;
};
