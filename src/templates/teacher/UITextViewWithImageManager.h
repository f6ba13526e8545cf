#pragma once
// UITextViewWithImageManager: a passage and a picture sharing one area of a page. The picture sits
// at the area's top-left corner and the text flows around it (an exclusion rectangle of the
// picture's small size), a pinch enlarges the text between 0.7 and 2.5 times, the picture can be
// shown enlarged over a second view (the page) and put back, and footnote buttons sit over the
// text. It is not a view: it makes and owns the text view and the picture view inside the area
// the page gives it, and holds the area and the display view weakly.
//
// The picture is embedded in the text, so when the text scrolls the picture moves up with it;
// the enlarged picture starts from (and returns to) the place the picture has at that moment.

#include <memory>
#include <optional>
#include <string>

#include "gfx/AttributedString.h"
#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "ui/TextView.h"

class PLArticleTextViewAnnotation;
class PLTextViewWithDictionaryView;

namespace gfx {
class Image;
}
namespace ui {
class ImageView;
class PinchGestureRecognizer;
class View;
}  // namespace ui

class UITextViewWithImageManager : public ui::TextViewDelegate,
                                   public std::enable_shared_from_this<UITextViewWithImageManager> {
  public:
    static constexpr double kMinimumScale = 0.7;
    static constexpr double kMaximumScale = 2.5;
    static constexpr double kMinimumLineHeight = 35;
    static constexpr int kBigImageTag = 100;
    static constexpr double kBigImageDuration = 0.6;
    // The picture's top inside the area when the text is not scrolled.
    static constexpr double kImageTop = 20;

    static std::shared_ptr<UITextViewWithImageManager> create();
    UITextViewWithImageManager();
    ~UITextViewWithImageManager() override;
    UITextViewWithImageManager(const UITextViewWithImageManager&) = delete;
    UITextViewWithImageManager& operator=(const UITextViewWithImageManager&) = delete;

    // Makes the picture of the downloaded resource `contentImage` fitted into `imageFrame`, then
    // the text view in `textFrame`, both inside `onView`. `smallImageFrame` must be set first:
    // the text flows around a rectangle of its width and the picture's proportions.
    void
    createWithTextFrame_imageFrame_text_fontSize_maximumLineHeight_contentImage_textColor_onView_displayView(
        const gfx::Rect& textFrame, const gfx::Rect& imageFrame, const std::string& text,
        double fontSize, double maximumLineHeight, const std::optional<std::string>& contentImage,
        const gfx::Color& textColor, const std::shared_ptr<ui::View>& onView,
        const std::shared_ptr<ui::View>& displayView);
    // The same without a picture view: the text flows around a rectangle of `realImageSize`
    // (zero for plain text).
    void
    createWithTextFrame_text_fontSize_maximumLineHeight_textColor_onView_displayView_realImageSize(
        const gfx::Rect& textFrame, const std::string& text, double fontSize,
        double maximumLineHeight, const gfx::Color& textColor,
        const std::shared_ptr<ui::View>& onView, const std::shared_ptr<ui::View>& displayView,
        gfx::Size realImageSize);

    // Font, line heights and the text flow around the picture.
    void loadTextViewWithFontOfSize_maximumLineHeight(double fontSize, double maximumLineHeight);
    // The text-flow outline, in the text view's coordinates, for the picture's size or a given one.
    gfx::Rect translatedBezierPath() const;
    gfx::Rect translatedBezierPathWithSize(gfx::Size size) const;

    void showBigImageView();
    void hideBigDisplayView();
    // The pinch action: applies the change since the previous event, then makes the gesture's
    // scale relative again.
    void textViewDidPinch(ui::PinchGestureRecognizer& recognizer);
    // One pinch step: the new scale is currentScale − 1 + gestureScale, taken only strictly
    // between 0.7 and 2.5 (the text returns to its top and is laid again larger or smaller);
    // the footnote buttons are laid anew in every case.
    void applyPinchScale(double gestureScale);
    void addAnnotationWithString_onTextView(const std::string& text,
                                            const std::shared_ptr<ui::TextView>& textView);
    static std::shared_ptr<const gfx::Image> scaleToSize_size(
        const std::shared_ptr<const gfx::Image>& image, gfx::Size size);

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    const std::shared_ptr<PLTextViewWithDictionaryView>& textView() const { return textView_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    std::shared_ptr<ui::View> superView() const { return superView_.lock(); }
    std::shared_ptr<ui::View> displayView() const { return displayView_.lock(); }
    gfx::Size bigImageSize() const { return bigImageSize_; }
    void setBigImageSize(gfx::Size size) { bigImageSize_ = size; }
    gfx::Rect smallImageFrame() const { return smallImageFrame_; }
    void setSmallImageFrame(const gfx::Rect& frame) { smallImageFrame_ = frame; }
    bool isTextOnly() const { return isTextOnly_; }
    void setIsTextOnly(bool on) { isTextOnly_ = on; }
    double imageCurrentMinY() const { return imageCurrentMinY_; }
    void setImageCurrentMinY(double y) { imageCurrentMinY_ = y; }
    const std::shared_ptr<PLArticleTextViewAnnotation>& annotationTools() const {
        return annotationTools_;
    }
    void setAnnotationTools(std::shared_ptr<PLArticleTextViewAnnotation> tools);

    double currentScale() const { return currentScale_; }
    double fontSize() const { return fontSize_; }
    double maxHeight() const { return maxHeight_; }
    gfx::Size realImageSize() const { return realImageSize_; }
    const gfx::TextAttributes& attributesDictionary() const { return attributes_; }
    // The cover carrying the enlarged picture while it shows; null otherwise.
    const std::shared_ptr<ui::View>& bigImageDisplayView() const { return bigImageDisplayView_; }

  private:
    void createSmallImageViewWithimageFrame_name(const gfx::Rect& imageFrame,
                                                 const std::optional<std::string>& name);
    void resetImageViewWithImageView_Frame(const std::shared_ptr<ui::ImageView>& imageView,
                                           const gfx::Rect& frame);
    void createTextViewWithTextFrame_fontSize_maximumLineHeight(const gfx::Rect& textFrame,
                                                                double fontSize,
                                                                double maximumLineHeight);
    void keep(const std::string& text, double fontSize, double maximumLineHeight,
              const gfx::Color& textColor, const std::shared_ptr<ui::View>& onView,
              const std::shared_ptr<ui::View>& displayView);
    // Where the small picture is in the display view now: its place less the text's scroll.
    gfx::Rect scrolledSmallImageFrame() const;

    std::shared_ptr<PLTextViewWithDictionaryView> textView_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::weak_ptr<ui::View> superView_;
    std::weak_ptr<ui::View> displayView_;
    std::string text_;
    gfx::Color textColor_ = gfx::Color::black();
    double fontSize_ = 0;
    double maxHeight_ = 0;
    double currentScale_ = 1;
    gfx::TextAttributes attributes_;
    gfx::Size realImageSize_;
    gfx::Rect smallImageFrame_;
    gfx::Size bigImageSize_;
    double imageCurrentMinY_ = 0;
    bool isTextOnly_ = false;
    std::shared_ptr<ui::View> bigImageDisplayView_;
    std::shared_ptr<PLArticleTextViewAnnotation> annotationTools_;
};
