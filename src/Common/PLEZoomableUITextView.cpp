/*
 * Makes the text follow a pinch in size. A recogniser built by makePinch calls zoom, which passes
 * its scale and whether it has ended to applyZoomScale, and that sets the fonts and reports the
 * size. Each step starts from the font's current size, so the steps of one pinch compound.
 */
#include "src/Common/PLEZoomableUITextView.h"

#include "gfx/AttributedString.h"
#include "gfx/Color.h"
#include "ui/PinchGestureRecognizer.h"

void PLEZoomableUITextView::setUp() {
    ui::TextView::setUp();
    setBackgroundColor(gfx::Color::clear());
    if (canZoom_) addGestureRecognizer(makePinch());
}

std::shared_ptr<ui::PinchGestureRecognizer> PLEZoomableUITextView::makePinch() {
    auto pinch = std::make_shared<ui::PinchGestureRecognizer>(nullptr);
    // Held weakly, because a strong capture would let the recogniser, once added to this view,
    // keep its own view alive.
    std::weak_ptr<PLEZoomableUITextView> weak = sharedAs<PLEZoomableUITextView>();
    pinch->addTarget([weak](ui::GestureRecognizer& g) {
        if (auto self = weak.lock()) self->zoom(static_cast<ui::PinchGestureRecognizer&>(g));
    });
    return pinch;
}

void PLEZoomableUITextView::addGestureToSuperView() {
    if (auto parent = superview()) parent->addGestureRecognizer(makePinch());
}

void PLEZoomableUITextView::zoom(ui::PinchGestureRecognizer& recognizer) {
    applyZoomScale(recognizer.scale(), recognizer.state() == ui::GestureRecognizerState::Ended);
}

// Both branches lie on one straight line: 40 points become 41 at scale 1.5 and 39 at scale 0.5.
double PLEZoomableUITextView::zoomedSize(double pointSize, double scale) {
    if (scale > 1) return pointSize * (1 + (scale - 1) / 20);
    return pointSize * (1 - (1 - scale) / 20);
}

double PLEZoomableUITextView::applyZoomScale(double scale, bool ended) {
    double size = zoomedSize(font().pointSize(), scale);
    if (size > kMinimumFontSize && size < kMaximumFontSize) {
        gfx::Font zoomed = font().withSize(size);
        setFont(zoomed);
        gfx::AttributedString text = attributedText();
        if (!text.empty()) {
            gfx::TextAttributes attributes;
            attributes.font = zoomed;
            text.addAttributes(attributes, {0, text.length()});
            setAttributedText(std::move(text));
        }
    }
    if (ended && afterZoom_) afterZoom_(static_cast<float>(size));
    renewAnnotationButtons();
    return size;
}
