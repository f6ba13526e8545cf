/*
 * Lets a pinch change the font size of a text and fits the page's own gestures in with those of
 * the text view. A pinch on the view or on its superview goes through zoom to applyZoomScale,
 * which sets the font, reports the size at the end and has the footnote buttons laid again. Set-up
 * has to come before any page recogniser is added, since it notes the taps that must later wait
 * for the page's.
 */
#include "src/Common/widgets/PLEZoomableUITextView.h"

#include "gfx/AttributedString.h"
#include "gfx/Color.h"
#include "src/Common/tools/TextViewAnnotationTools.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"

void PLEZoomableUITextView::setUp() {
    ui::TextView::setUp();
    // At this point the view has only the recognisers the base class gave it, so no tap of the
    // page's gets into the list.
    for (const auto& recognizer : gestureRecognizers()) {
        if (auto tap = std::dynamic_pointer_cast<ui::TapGestureRecognizer>(recognizer))
            caretTaps_.push_back(tap);
    }
    setBackgroundColor(gfx::Color::clear());
    if (canZoom_) ui::TextView::addGestureRecognizer(makePinch());
}

std::shared_ptr<ui::PinchGestureRecognizer> PLEZoomableUITextView::makePinch() {
    auto pinch = std::make_shared<ui::PinchGestureRecognizer>(nullptr);
    // The recogniser may belong to this view or to its superview. A strong pointer would make a
    // cycle in the first case and keep the view alive in the second; with a weak one, a pinch
    // after the view is gone does nothing.
    std::weak_ptr<PLEZoomableUITextView> weak = sharedAs<PLEZoomableUITextView>();
    pinch->addTarget([weak](ui::GestureRecognizer& g) {
        if (auto self = weak.lock()) self->zoom(static_cast<ui::PinchGestureRecognizer&>(g));
    });
    return pinch;
}

void PLEZoomableUITextView::addGestureToSuperView() {
    if (auto parent = superview()) parent->addGestureRecognizer(makePinch());
}

void PLEZoomableUITextView::addPageGestureRecognizer(
    const std::shared_ptr<ui::GestureRecognizer>& recognizer) {
    if (auto tap = std::dynamic_pointer_cast<ui::TapGestureRecognizer>(recognizer)) {
        tap->setNumberOfTapsRequired(1);
        if (tap->numberOfTouchesRequired() == 1) {
            std::weak_ptr<PLEZoomableUITextView> weak = sharedAs<PLEZoomableUITextView>();
            tap->addTarget([weak](ui::GestureRecognizer&) {
                if (auto self = weak.lock()) self->handleOneFingerTap();
            });
        }
        // Only one recogniser takes a tap: the text view's own caret tap gives way to the
        // page's, which are the ones meant to act.
        for (const auto& weakCaret : caretTaps_) {
            auto caret = weakCaret.lock();
            // The comparison keeps a caret tap that is itself passed in from waiting for its own
            // failure.
            if (caret && caret != tap) caret->requireGestureRecognizerToFail(tap);
        }
    }
    ui::TextView::addGestureRecognizer(recognizer);
}

void PLEZoomableUITextView::handleOneFingerTap() {
    resignFirstResponder();
}

void PLEZoomableUITextView::zoom(ui::PinchGestureRecognizer& recognizer) {
    applyZoomScale(recognizer.scale(), recognizer.state() == ui::GestureRecognizerState::Ended);
}

double PLEZoomableUITextView::zoomedSize(double pointSize, double scale) {
    // A scale of 1 changes nothing. At 40 points, a scale of 1.5 gives 40 × 1.025 = 41 and a scale
    // of 0.5 gives 40 × 0.975 = 39.
    return pointSize * (1 + (scale - 1) / 20);
}

double PLEZoomableUITextView::applyZoomScale(double scale, bool ended) {
    // Starts from the current font, which already holds the earlier steps, so callbacks build on
    // each other: two at scale 2 take 40 to 42 and then to 44.1.
    double size = zoomedSize(font().pointSize(), scale);
    // With bounds of 20 and 100, 98 points at scale 2 gives 102.9: the font stays at 98, while the
    // block and the caller still get 102.9.
    if (size > minFontSize_ && size < maxFontSize_) {
        gfx::Font zoomed = font().withSize(size);
        setFont(zoomed);
        gfx::AttributedString text = attributedText();
        if (!text.empty()) {
            gfx::TextAttributes attributes;
            attributes.font = zoomed;
            // Only the font is filled in, so the text keeps its colours and other attributes.
            text.addAttributes(attributes, {0, text.length()});
            setAttributedText(std::move(text));
        }
    }
    if (ended && afterZoom_) afterZoom_(static_cast<float>(size));
    renewAnnotationButtons();
    return size;
}

void PLEZoomableUITextView::renewAnnotationButtons() {
    if (!annotationTools_) return;
    // Hold the tool: laying buttons may run page code that replaces it.
    auto tools = annotationTools_;
    tools->removeAllButtons();
    tools->addArticleAnnotaionsWithTextView(
        sharedAs<ui::TextView>(), text(), gfx::Color::fromRGB255(240, 184, 0), gfx::Color::white());
}
