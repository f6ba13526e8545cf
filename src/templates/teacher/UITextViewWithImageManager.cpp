/*
 * Shows an article whose text flows around a small picture, lets a pinch resize the text and can
 * blow the picture up over a dimmed view. A create call stores the inputs, then settles the
 * picture's size, then builds the text view, whose gap is cut from that size. A pinch goes through
 * the same text loading again with a new font size and line height, then rebuilds the annotation
 * buttons. The picture is not part of the scrolling text, so the scroll callback moves it along.
 * The host views are held weakly, and each use checks that they still exist.
 */
#include "src/templates/teacher/UITextViewWithImageManager.h"

#include <algorithm>
#include <cctype>

#include "gfx/Image.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PLTextViewWithDictionaryView.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "ui/ImageView.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"

namespace {

constexpr gfx::Color kButtonColor = gfx::Color::fromRGB255(240, 184, 0);

// An empty string counts as blank too. The unsigned char parameter matters: bytes of UTF-8 text
// above 127 would be negative as plain char on many platforms, which isspace does not allow.
bool blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isspace(c) != 0; });
}

// The phones' margin factor of the text-flow outline: it grows with the screen.
double phoneOutlineFactor() {
    if (DeviceTools::is5p5InchPhone()) return 1.294;
    if (DeviceTools::is4p7InchPhone()) return 1.173;
    return 1;
}

}  // namespace

// The object has to live in a shared_ptr: the text view's delegate and the gesture and animation
// callbacks come from weak_from_this, which would be empty otherwise.
std::shared_ptr<UITextViewWithImageManager> UITextViewWithImageManager::create() {
    return std::make_shared<UITextViewWithImageManager>();
}

UITextViewWithImageManager::UITextViewWithImageManager()
    : annotationTools_(std::make_shared<PLArticleTextViewAnnotation>()) {}

UITextViewWithImageManager::~UITextViewWithImageManager() {
    // The host view can keep the text view alive after this object is gone, so the delegate is
    // cleared first.
    if (textView_) textView_->setDelegate({});
}

// Null is allowed and switches annotations off: both users of the tools test for it. New tools
// take effect at the next text load or pinch.
void UITextViewWithImageManager::setAnnotationTools(
    std::shared_ptr<PLArticleTextViewAnnotation> tools) {
    annotationTools_ = std::move(tools);
}

// Has to come before any building step, since those read the text, colour and host view from the
// members. The unscaled font size and line height stay here as the base for every pinch.
void UITextViewWithImageManager::keep(const std::string& text, double fontSize,
                                      double maximumLineHeight, const gfx::Color& textColor,
                                      const std::shared_ptr<ui::View>& onView,
                                      const std::shared_ptr<ui::View>& displayView) {
    text_ = text;
    textColor_ = textColor;
    fontSize_ = fontSize;
    maxHeight_ = maximumLineHeight;
    superView_ = onView;
    displayView_ = displayView;
}

void UITextViewWithImageManager::
    createWithTextFrame_imageFrame_text_fontSize_maximumLineHeight_contentImage_textColor_onView_displayView(
        const gfx::Rect& textFrame, const gfx::Rect& imageFrame, const std::string& text,
        double fontSize, double maximumLineHeight, const std::optional<std::string>& contentImage,
        const gfx::Color& textColor, const std::shared_ptr<ui::View>& onView,
        const std::shared_ptr<ui::View>& displayView) {
    // The picture goes before the text: the text view needs realImageSize_ for its gap and is slid
    // in beneath the picture.
    keep(text, fontSize, maximumLineHeight, textColor, onView, displayView);
    createSmallImageViewWithimageFrame_name(imageFrame, contentImage);
    createTextViewWithTextFrame_fontSize_maximumLineHeight(textFrame, fontSize, maximumLineHeight);
}

// For callers that supply only the picture's size. No image view is made here, so on a new manager
// the text keeps its gap while scrolling has no picture to move.
void UITextViewWithImageManager::
    createWithTextFrame_text_fontSize_maximumLineHeight_textColor_onView_displayView_realImageSize(
        const gfx::Rect& textFrame, const std::string& text, double fontSize,
        double maximumLineHeight, const gfx::Color& textColor,
        const std::shared_ptr<ui::View>& onView, const std::shared_ptr<ui::View>& displayView,
        gfx::Size realImageSize) {
    keep(text, fontSize, maximumLineHeight, textColor, onView, displayView);
    realImageSize_ = realImageSize;
    createTextViewWithTextFrame_fontSize_maximumLineHeight(textFrame, fontSize, maximumLineHeight);
}

void UITextViewWithImageManager::createSmallImageViewWithimageFrame_name(
    const gfx::Rect& imageFrame, const std::optional<std::string>& name) {
    // A picture that cannot be read leaves an empty place; the text still flows around it.
    imageView_ = PLEUICreator::createImageViewFromCachedImagename(name);
    // The empty view stands in for a missing picture, so the steps below need no null checks.
    if (!imageView_) imageView_ = ui::ImageView::create(gfx::Rect{});
    resetImageViewWithImageView_Frame(imageView_, imageFrame);
    const auto image = imageView_->image();
    const gfx::Size natural = image ? image->size() : gfx::Size{};
    const double width = smallImageFrame_.width();
    // The height follows the picture's proportions at the width of smallImageFrame_: at width 300
    // a 600 by 400 picture gives 300 by 200. Without a picture the height is 0, which also avoids
    // dividing by zero.
    realImageSize_ = {width, natural.width > 0 ? width * natural.height / natural.width : 0};
    if (auto area = superView_.lock()) {
        // Scrolling moves the picture above the top of this view; clipping stops it from being
        // drawn outside.
        area->setClipsToBounds(true);
        area->addSubview(imageView_);
    }
}

// Scales the picture to the frame's size and centres it in the host view; the frame's origin is
// not used. In a 200 by 150 frame a 600 by 300 picture is limited by width (3 against 2) and
// becomes 200 by 100, while a 300 by 600 one is limited by height and becomes 75 by 150. A missing
// picture or an empty size leaves the view as it was, since the ratios would divide by zero.
void UITextViewWithImageManager::resetImageViewWithImageView_Frame(
    const std::shared_ptr<ui::ImageView>& imageView, const gfx::Rect& frame) {
    const auto image = imageView->image();
    if (!image || frame.width() <= 0 || frame.height() <= 0) return;
    const gfx::Size natural = image->size();
    if (natural.width <= 0 || natural.height <= 0) return;
    gfx::Size fitted;
    if (natural.width > natural.height &&
        natural.width / frame.width() > natural.height / frame.height()) {
        fitted = {frame.width(), natural.height * frame.width() / natural.width};
    } else {
        fitted = {natural.width * frame.height() / natural.height, frame.height()};
    }
    imageView->setImage(scaleToSize_size(image, fitted));
    imageView->setFrame({0, 0, fitted.width, fitted.height});
    if (auto area = superView_.lock()) {
        const gfx::Rect b = area->bounds();
        imageView->setCenter({b.midX(), b.midY()});
    }
}

void UITextViewWithImageManager::createTextViewWithTextFrame_fontSize_maximumLineHeight(
    const gfx::Rect& textFrame, double fontSize, double maximumLineHeight) {
    textView_ = PLTextViewWithDictionaryView::create(textFrame, text_);
    textView_->setLayoutType(isTextOnly_ ? 0 : 1);
    textView_->setLayoutOffsetSize(realImageSize_);
    textView_->setFont(PLECommonTools::getSanfranciscoLightFontWithSize(fontSize));
    // The text view starts transparent, and building it does not raise the alpha; showing it is a
    // separate step.
    textView_->setAlpha(0);
    // Brings the scroll events to scrollViewDidScroll, which keeps the picture level with the
    // text.
    textView_->setDelegate(weak_from_this());
    textView_->setEditable(false);
    textView_->setBackgroundColor(gfx::Color::clear());
    textView_->setUserInteractionEnabled(true);
    auto pinch = std::make_shared<ui::PinchGestureRecognizer>(nullptr);
    std::weak_ptr<UITextViewWithImageManager> weak = weak_from_this();
    pinch->addTarget([weak](ui::GestureRecognizer& g) {
        // The cast holds because this target is added to the pinch recogniser alone. The weak
        // pointer lets the text view outlive the manager.
        if (auto self = weak.lock())
            self->textViewDidPinch(static_cast<ui::PinchGestureRecognizer&>(g));
    });
    textView_->addGestureRecognizer(pinch);
    if (auto area = superView_.lock()) {
        // With the picture in the same host view the text goes beneath it, so the text view cannot
        // cover it.
        if (imageView_ && imageView_->superview() == area)
            area->insertSubview_belowSubview(textView_, imageView_);
        else
            area->addSubview(textView_);
    }
    currentScale_ = 1;
    // Runs only after the text view has joined the host view, because the gap's outline is
    // converted between the two. The annotations follow last, when font and gap have settled where
    // the words lie.
    loadTextViewWithFontOfSize_maximumLineHeight(fontSize, maximumLineHeight);
    addAnnotationWithString_onTextView(textView_->text(), textView_);
}

// Restyles the whole text and cuts the gap anew; used for the first layout and for each accepted
// pinch. The text is read back from the view, so a reload keeps what is shown there.
void UITextViewWithImageManager::loadTextViewWithFontOfSize_maximumLineHeight(
    double fontSize, double maximumLineHeight) {
    if (!textView_) return;
    gfx::ParagraphStyle style;
    // With usual values such as 30 this multiple asks for far taller lines than allowed, so the
    // maximum on the next line decides and the lines come out evenly high.
    style.lineHeightMultiple = maximumLineHeight;
    style.maximumLineHeight = maximumLineHeight;
    style.minimumLineHeight = kMinimumLineHeight;
    style.alignment = gfx::TextAlignment::Justified;
    gfx::TextAttributes attributes;
    attributes.font = PLECommonTools::getSanfranciscoLightFontWithSize(fontSize);
    attributes.paragraphStyle = style;
    attributes.foregroundColor = textColor_;
    attributes_ = attributes;
    const std::string text = textView_->text();
    if (!text.empty()) textView_->setAttributedText(gfx::AttributedString(text, attributes));
    if (!isTextOnly_) textView_->setExclusionPaths({translatedBezierPathWithSize(realImageSize_)});
    if (annotationTools_) annotationTools_->setOriginArticleText(text);
}

gfx::Rect UITextViewWithImageManager::translatedBezierPath() const {
    return translatedBezierPathWithSize(imageView_ ? imageView_->frame().size : realImageSize_);
}

// Gives the area the text must avoid, starting at the host view's top left and converted to the
// text view's coordinates, in which exclusion paths are read. For a 300 by 200 picture it is 320
// by 200 on tablets. Without a text view or host view the outline is returned unconverted.
gfx::Rect UITextViewWithImageManager::translatedBezierPathWithSize(gfx::Size size) const {
    gfx::Rect outline;
    if (DeviceTools::isPad()) {
        outline = {0, 0, size.width + 20, size.height};
    } else {
        // Comes to about 8.5 points by default, 10.0 on 4.7-inch and 11.1 on 5.5-inch phones,
        // added to both width and height.
        const double margin = 8.54 * phoneOutlineFactor();
        outline = {5, 0, size.width + margin, size.height + margin};
    }
    auto area = superView_.lock();
    if (!textView_ || !area) return outline;
    return area->convertRect_toView(outline, textView_.get());
}

// Where the small picture stands after scrolling: a top of 40 with the text scrolled by 120 gives
// -80. Opening and closing the big picture both use it as the near end of the flight.
gfx::Rect UITextViewWithImageManager::scrolledSmallImageFrame() const {
    const double offset = textView_ ? textView_->contentOffset().y : 0;
    return {smallImageFrame_.x(), smallImageFrame_.y() - offset, realImageSize_.width,
            realImageSize_.height};
}

void UITextViewWithImageManager::showBigImageView() {
    auto display = displayView_.lock();
    // The stored cover also marks the big picture as open, so a second call does nothing until
    // hideBigDisplayView has finished.
    if (!display || bigImageDisplayView_) return;
    auto cover = ui::View::create(display->frame());
    cover->setBackgroundColor(gfx::Color::clear());
    // The cover takes no touches while the picture grows; the tap that closes it is added only
    // when the animation ends.
    cover->setUserInteractionEnabled(false);
    display->addSubview(cover);
    bigImageDisplayView_ = cover;
    auto picture = ui::ImageView::create(imageView_ ? imageView_->image() : nullptr);
    // hideBigDisplayView finds the picture again by this tag.
    picture->setTag(kBigImageTag);
    picture->setFrame(scrolledSmallImageFrame());
    cover->addSubview(picture);
    const gfx::Rect bounds = display->bounds();
    const gfx::Size big = bigImageSize_;
    std::weak_ptr<UITextViewWithImageManager> weak = weak_from_this();
    ui::View::animate(
        kBigImageDuration,
        [cover, picture, bounds, big] {
            cover->setBackgroundColor(gfx::Color::black().withAlpha(0.5));
            // Centres the big picture: 800 by 600 in a 1024 by 768 view starts at (112, 84).
            picture->setFrame({bounds.midX() - big.width / 2, bounds.midY() - big.height / 2,
                               big.width, big.height});
        },
        [weak, cover](bool) {
            cover->setUserInteractionEnabled(true);
            auto tap = std::make_shared<ui::TapGestureRecognizer>(nullptr);
            tap->addTarget([weak](ui::GestureRecognizer&) {
                if (auto self = weak.lock()) self->hideBigDisplayView();
            });
            cover->addGestureRecognizer(tap);
        });
}

void UITextViewWithImageManager::hideBigDisplayView() {
    auto cover = bigImageDisplayView_;
    if (!cover) return;
    auto picture = cover->viewWithTag(kBigImageTag);
    // Worked out at closing time, so the picture flies back to where the scrolled text has it now.
    const gfx::Rect back = scrolledSmallImageFrame();
    std::weak_ptr<UITextViewWithImageManager> weak = weak_from_this();
    ui::View::animate(
        kBigImageDuration,
        [cover, picture, back] {
            cover->setBackgroundColor(gfx::Color::clear());
            if (picture) picture->setFrame(back);
        },
        [weak, cover](bool) {
            cover->removeFromSuperview();
            // The comparison protects a newer cover: if closing was asked for twice, the later
            // completion must not clear a cover opened in between.
            if (auto self = weak.lock(); self && self->bigImageDisplayView_ == cover)
                self->bigImageDisplayView_.reset();
        });
}

// The picture lies beside the text view, not in it, so it has to be shifted by hand: scrolled by
// 50, it sits 50 points above kImageTop. Other scroll views are ignored.
void UITextViewWithImageManager::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (!textView_ || &scrollView != textView_.get() || !imageView_) return;
    const double top = kImageTop - scrollView.contentOffset().y;
    gfx::Rect frame = imageView_->frame();
    frame.origin.y = top;
    imageView_->setFrame(frame);
    imageCurrentMinY_ = top;
}

void UITextViewWithImageManager::textViewDidPinch(ui::PinchGestureRecognizer& recognizer) {
    applyPinchScale(recognizer.scale());
    // Each event adds only the change since the last one: left cumulative, the scale would be
    // added again on every event and a small spread would throw the text to its largest size.
    recognizer.setScale(1);
}

void UITextViewWithImageManager::applyPinchScale(double gestureScale) {
    if (!textView_) return;
    // Adds the change instead of multiplying: at 1.2 a gesture scale of 1.1 gives 1.3, not 1.32. A
    // step that would reach or pass a limit is dropped whole, and the scale stays as it was.
    const double scale = currentScale_ - 1 + gestureScale;
    if (scale > kMinimumScale && scale < kMaximumScale) {
        // Must precede the reload: the text view's coordinates shift with its content offset, so a
        // gap converted while scrolled would land further down the text.
        textView_->setContentOffset({0, 0});
        currentScale_ = scale;
        // With a base font of 20 and line height of 30, scale 1.5 gives font 30 and line height
        // 0.5 * 20 + 30 = 40.
        loadTextViewWithFontOfSize_maximumLineHeight(currentScale_ * fontSize_,
                                                     (currentScale_ - 1) * 20 + maxHeight_);
    }
    addAnnotationWithString_onTextView(text_, textView_);
}

void UITextViewWithImageManager::addAnnotationWithString_onTextView(
    const std::string& text, const std::shared_ptr<ui::TextView>& textView) {
    if (!annotationTools_ || !textView) return;
    // Blank text leaves the tools with the article text they had.
    if (!blank(text)) annotationTools_->setOriginArticleText(text);
    // The old buttons go first, since this runs on every pinch event and they would pile up
    // otherwise.
    annotationTools_->removeAllButtons();
    annotationTools_->addArticleAnnotaionsWithTextView(textView, std::nullopt, kButtonColor,
                                                       gfx::Color::white());
}

std::shared_ptr<const gfx::Image> UITextViewWithImageManager::scaleToSize_size(
    const std::shared_ptr<const gfx::Image>& image, gfx::Size size) {
    return PLEUICreator::getCircumscribedImage_withSize(image, size);
}
