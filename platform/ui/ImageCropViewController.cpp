/*
 * Shows a picture behind a fixed crop frame, lets the user drag and pinch it, and hands the framed
 * part to the delegate. Layout works out the crop frame and the picture's starting frame; after
 * that, gestures change only imageFrame_, and each change passes through coveringImageFrame() so
 * the picture keeps filling the crop frame. On confirm, the crop frame is mapped back into the
 * image's own coordinates by undoing the zoom. A new picture or crop size clears laidOutArea_,
 * which makes the next layout start afresh.
 */
#include "ui/ImageCropViewController.h"

#include <algorithm>

#include "gfx/Font.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/PinchGestureRecognizer.h"

namespace ui {

gfx::Rect ImageCropViewController::cropFrameInArea(gfx::Size crop, const gfx::Rect& area) {
    if (crop.width <= 0 || crop.height <= 0) return {area.center(), gfx::Size()};
    // Held at zero because an area smaller than its margins would otherwise give a negative scale.
    const double roomW = std::max(0.0, area.width() - 2 * kFrameMargin);
    const double roomH = std::max(0.0, area.height() - 2 * kFrameMargin);
    // The frame keeps its proportions and is never enlarged: a 600 x 300 crop with 300 x 400 of
    // room takes min(1, 0.5, 1.33) = 0.5 and becomes 300 x 150.
    const double shrink = std::min({1.0, roomW / crop.width, roomH / crop.height});
    const gfx::Size size(crop.width * shrink, crop.height * shrink);
    return {area.midX() - size.width / 2, area.midY() - size.height / 2, size.width, size.height};
}

double ImageCropViewController::minimumZoom(gfx::Size image, gfx::Size frame) {
    if (image.width <= 0 || image.height <= 0) return 1;
    // The larger ratio wins so that both sides are covered: a 1000 x 500 image in a 200 x 200
    // frame needs max(0.2, 0.4) = 0.4. The smaller one would leave gaps above and below.
    return std::max(frame.width / image.width, frame.height / image.height);
}

gfx::Rect ImageCropViewController::initialImageFrame(gfx::Size image, const gfx::Rect& cropFrame) {
    // Continuing that example, the picture is shown at 400 x 200 and overhangs the frame by 100 on
    // the left and right.
    const double zoom = minimumZoom(image, cropFrame.size);
    const gfx::Size shown(image.width * zoom, image.height * zoom);
    return {cropFrame.midX() - shown.width / 2, cropFrame.midY() - shown.height / 2, shown.width,
            shown.height};
}

gfx::Rect ImageCropViewController::coveringImageFrame(const gfx::Rect& imageFrame,
                                                      const gfx::Rect& cropFrame) {
    gfx::Rect r = imageFrame;
    // Left edge no further right than the frame's, right edge no further left; the same
    // vertically. A picture smaller than the frame (it cannot be, at the minimum zoom) is centred.
    const auto fit = [](double origin, double length, double lo, double hi) {
        // This case must come before the clamp, whose lower bound would exceed its upper one for a
        // picture shorter than the frame.
        if (length <= hi - lo) return lo + (hi - lo - length) / 2;
        // For a frame from 50 to 250 and a picture 400 long, the origin may lie between -150 and
        // 50; a drag to 80 comes back as 50.
        return std::clamp(origin, hi - length, lo);
    };
    r.origin.x = fit(r.origin.x, r.size.width, cropFrame.minX(), cropFrame.maxX());
    r.origin.y = fit(r.origin.y, r.size.height, cropFrame.minY(), cropFrame.maxY());
    return r;
}

gfx::Rect ImageCropViewController::cropRectInImage(gfx::Size image, const gfx::Rect& imageFrame,
                                                   const gfx::Rect& cropFrame) {
    if (image.width <= 0 || imageFrame.width() <= 0) return {};
    // One zoom serves both axes because the picture is scaled evenly. At zoom 0.4, a frame 200
    // wide that starts 100 in from the picture's left edge maps to x 250, width 500 in the image.
    const double zoom = imageFrame.width() / image.width;
    return {(cropFrame.minX() - imageFrame.minX()) / zoom,
            (cropFrame.minY() - imageFrame.minY()) / zoom, cropFrame.width() / zoom,
            cropFrame.height() / zoom};
}

void ImageCropViewController::setSourceImage(gfx::ImagePtr image) {
    // The same upright image is measured, shown and cropped, so all the geometry shares one set of
    // axes.
    sourceImage_ = image ? image->upright() : nullptr;
    // Without this the next layout would see an unchanged area, return early and keep the previous
    // picture's frame.
    laidOutArea_ = {};
    if (isViewLoaded()) {
        imageView_->setImage(sourceImage_);
        view()->setNeedsLayout();
    }
}

void ImageCropViewController::setCropSize(gfx::Size size) {
    cropSize_ = size;
    // Forces new frames as well, so a changed crop size discards the user's drag and zoom.
    laidOutArea_ = {};
    if (isViewLoaded()) view()->setNeedsLayout();
}

void ImageCropViewController::viewDidLoad() {
    const auto& root = view();
    root->setBackgroundColor(gfx::Color::black());
    root->setClipsToBounds(true);

    // The order of adding is the stacking order: picture, veil, border, then toolbar on top.
    imageView_ = ImageView::create(sourceImage_);
    root->addSubview(imageView_);
    for (auto& part : veil_) {
        part = View::create();
        part->setBackgroundColor(gfx::Color(0, 0, 0, 0.6));
        part->setUserInteractionEnabled(false);
        root->addSubview(part);
    }
    frameBorder_ = View::create();
    frameBorder_->setUserInteractionEnabled(false);
    frameBorder_->layer()->setBorderWidth(1);
    frameBorder_->layer()->setBorderColor(gfx::Color::white());
    root->addSubview(frameBorder_);

    toolbar_ = View::create();
    toolbar_->setBackgroundColor(gfx::Color(0.1, 0.1, 0.1, 0.9));
    root->addSubview(toolbar_);
    // The buttons and recognisers live in this controller's own view, so a strong capture would
    // form a cycle and keep the controller alive.
    std::weak_ptr<ImageCropViewController> weak =
        std::static_pointer_cast<ImageCropViewController>(shared_from_this());
    const auto addButton = [&](const char* title, void (ImageCropViewController::*action)()) {
        auto button = Button::create(gfx::Rect(0, 0, 80, kToolbarHeight));
        button->setTitle_forState(std::string(title), ControlState::Normal);
        button->setTitleColor_forState(gfx::Color::white(), ControlState::Normal);
        button->titleLabel()->setFont(gfx::Font::systemFont(17));
        button->addAction(
            [weak, action](Control&) {
                if (auto self = weak.lock()) ((*self).*action)();
            },
            ControlEvent::TouchUpInside);
        toolbar_->addSubview(button);
        return button;
    };
    // viewDidLayoutSubviews() places these by index, the first at the left and the second at the
    // right, so their order matters.
    addButton("取消", &ImageCropViewController::cancel);
    addButton("选取", &ImageCropViewController::confirm);

    auto pan = std::make_shared<PanGestureRecognizer>([weak](GestureRecognizer& g) {
        auto self = weak.lock();
        if (!self) return;
        auto& recognizer = static_cast<PanGestureRecognizer&>(g);
        if (g.state() == GestureRecognizerState::Began) self->lastPan_ = {};
        const gfx::Point t = recognizer.translationInView(self->view());
        // The translation counts from the start of the drag, so only the difference is applied:
        // readings of 10 and 25 move the picture by 10, then 15. Movement lost at an edge is not
        // stored up, so reversing the drag moves the picture at once.
        self->panBy({t.x - self->lastPan_.x, t.y - self->lastPan_.y});
        self->lastPan_ = t;
    });
    root->addGestureRecognizer(pan);
    auto pinch = std::make_shared<PinchGestureRecognizer>([weak](GestureRecognizer& g) {
        auto self = weak.lock();
        if (!self) return;
        auto& recognizer = static_cast<PinchGestureRecognizer&>(g);
        if (g.state() == GestureRecognizerState::Began) self->lastPinch_ = 1;
        // The scale is cumulative too: readings of 1.2 and then 1.5 zoom by 1.2 and then 1.25.
        if (recognizer.scale() > 0) self->zoomBy(recognizer.scale() / self->lastPinch_);
        self->lastPinch_ = recognizer.scale();
    });
    root->addGestureRecognizer(pinch);
}

void ImageCropViewController::viewDidLayoutSubviews() {
    const gfx::Rect bounds = view()->bounds();
    toolbar_->setFrame({0, bounds.height() - kToolbarHeight, bounds.width(), kToolbarHeight});
    const auto& buttons = toolbar_->subviews();
    if (buttons.size() == 2) {
        buttons[0]->setFrame({8, 0, 80, kToolbarHeight});
        buttons[1]->setFrame({bounds.width() - 88, 0, 80, kToolbarHeight});
    }
    // The toolbar's strip is left out. Only a change in this area, such as a rotation, or a
    // cleared laidOutArea_ resets the picture's position.
    const gfx::Rect area(0, 0, bounds.width(), bounds.height() - kToolbarHeight);
    if (area == laidOutArea_) return;  // a drag or zoom stays as it is
    laidOutArea_ = area;
    cropFrame_ = cropFrameInArea(cropSize_, area);
    imageFrame_ = sourceImage_ ? initialImageFrame(sourceImage_->size(), cropFrame_) : cropFrame_;
    placeVeil();
    showImageFrame();
}

void ImageCropViewController::placeVeil() {
    const gfx::Rect b(0, 0, view()->bounds().width(), view()->bounds().height() - kToolbarHeight);
    const gfx::Rect& f = cropFrame_;
    // The upper and lower strips span the full width and the side ones only the frame's height, so
    // the translucent pieces do not overlap and darken twice.
    veil_[0]->setFrame({0, 0, b.width(), f.minY()});                                   // above
    veil_[1]->setFrame({0, f.maxY(), b.width(), std::max(0.0, b.maxY() - f.maxY())});  // below
    veil_[2]->setFrame({0, f.minY(), f.minX(), f.height()});                           // left
    veil_[3]->setFrame({f.maxX(), f.minY(), std::max(0.0, b.width() - f.maxX()), f.height()});
    // One point larger on each side, so the border surrounds the crop area instead of covering its
    // edge.
    frameBorder_->setFrame(f.insetBy(-1, -1));
}

void ImageCropViewController::showImageFrame() {
    imageView_->setFrame(imageFrame_);
}

void ImageCropViewController::panBy(gfx::Point delta) {
    gfx::Rect moved = imageFrame_;
    moved.origin.x += delta.x;
    moved.origin.y += delta.y;
    imageFrame_ = coveringImageFrame(moved, cropFrame_);
    if (isViewLoaded()) showImageFrame();
}

void ImageCropViewController::zoomBy(double factor) {
    if (!sourceImage_ || factor <= 0) return;
    const gfx::Size image = sourceImage_->size();
    const double minimum = minimumZoom(image, cropFrame_.size);
    const double current = imageFrame_.width() / image.width;
    // The limits are relative to the covering zoom: with a minimum of 0.4, halving a zoom of 0.5
    // asks for 0.25 and gets 0.4.
    const double zoom = std::clamp(current * factor, minimum, minimum * kMaximumZoomFactor);
    // The picture point under the frame's centre stays there.
    const gfx::Point c = cropFrame_.center();
    // With the centre at 160, the picture's left edge at -40 and a zoom of 0.4, px is 500; at zoom
    // 0.8 the left edge becomes 160 - 400 = -240, and point 500 is still at 160.
    const double px = (c.x - imageFrame_.minX()) / current;
    const double py = (c.y - imageFrame_.minY()) / current;
    const gfx::Rect zoomed(c.x - px * zoom, c.y - py * zoom, image.width * zoom,
                           image.height * zoom);
    // Zooming out near an edge can uncover part of the frame; the correction then takes precedence
    // over keeping the centre point fixed.
    imageFrame_ = coveringImageFrame(zoomed, cropFrame_);
    if (isViewLoaded()) showImageFrame();
}

void ImageCropViewController::confirm() {
    // With no picture there is nothing to crop, so the delegate hears a cancel.
    if (!sourceImage_) return cancel();
    const gfx::Rect part = cropRectInImage(sourceImage_->size(), imageFrame_, cropFrame_);
    gfx::ImagePtr cropped = sourceImage_->cropped(part);
    // Neither this nor cancel() dismisses the controller; the delegate is only told the outcome.
    if (auto d = delegate()) d->imageCropViewController_didFinishCroppingImage(*this, cropped);
}

void ImageCropViewController::cancel() {
    if (auto d = delegate()) d->imageCropViewControllerDidCancel(*this);
}

}  // namespace ui
