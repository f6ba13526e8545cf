/*
 * Builds views and rescaled pictures through static functions that keep no state; short variants
 * fill in defaults and pass on to a fuller one. Sizes come from the picture or the measured text,
 * and picture sizes then go through the device rules in framed or imageViewHalfOnPhones. Resizing
 * a picture changes its scale factor, not its pixels, so the fixed-size helpers expect pictures of
 * scale 1, which is how downloaded ones are loaded. Most views are returned without a parent; the
 * blur backings, and a grouped table that is given a view, are attached here.
 */
#include "src/Common/widgets/PLEUICreator.h"

#include <algorithm>
#include <cmath>

#include "base/FileManager.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "gfx/Renderer.h"
#include "gfx/TextLayout.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/DeviceTools.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/View.h"

namespace {

using ImagePtr = PLEUICreator::ImagePtr;

bool isSmallPhone() {
    return DeviceTools::is3p5InchPhone() || DeviceTools::is4InchPhone();
}

// A missing picture counts as size zero, so the builders that use this return an empty view or
// button instead of failing on null.
gfx::Size imageSize(const ImagePtr& image) {
    return image ? image->size() : gfx::Size();
}

// Applies the two size rules independently. With both set on a small phone, 200 x 100 becomes
// 170.8 x 85.4 and then 85.4 x 42.7; on other devices the shrink changes nothing and the result is
// 100 x 50.
gfx::Size framed(gfx::Size size, bool shrink, bool half) {
    if (shrink) size = PLEUICreator::resetImageSizeIfStudentInphoneVersion(size);
    if (half) size = gfx::Size(size.width / 2, size.height / 2);
    return size;
}

// The frame comes from the size passed in, not from the picture, which is how the size rules take
// effect without touching the picture itself. Interaction is switched on so that the view can
// receive touches.
std::shared_ptr<ui::ImageView> imageView(const ImagePtr& image, gfx::Size size) {
    auto view = ui::ImageView::create(image);
    view->setFrame(gfx::Rect(0, 0, size.width, size.height));
    view->setUserInteractionEnabled(true);
    return view;
}

// An empty action is not registered, so callers may pass none and get a button that does nothing
// when tapped.
void attach(const std::shared_ptr<ui::Button>& button, PLEUICreator::Action action) {
    if (action) button->addAction(std::move(action), ui::ControlEvent::TouchUpInside);
}

}  // namespace

// ---- Images and image views ----

ImagePtr PLEUICreator::createImage(std::string_view name) {
    auto image = gfx::Image::imageNamed(name);
    if (!image || DeviceTools::isPad()) return image;
    // Puts both size rules into the picture's scale, so it can be used without setting a frame.
    // The scale is 2 / 0.854, about 2.342, and a picture 400 pixels wide measures about 170.8
    // points, the same as 400 / 2 * 0.854. This applies on every device that is not a pad, not
    // just on small phones.
    return image->withScale(2.0 / kSmallPhoneShrink);
}

std::shared_ptr<ui::ImageView> PLEUICreator::createImageViewFromImagename(std::string_view name) {
    return createImageViewFromImagename_use2X(name, false);
}

std::shared_ptr<ui::ImageView> PLEUICreator::createImageViewFromImagename_use2X(
    std::string_view name, bool use2X) {
    return createImageViewFromImagename_use2X_useIphone6Image(name, use2X, true);
}

// The fullest of the named-picture variants. A name with no picture still returns a view, empty
// and of size zero, so callers cannot use null to detect a missing picture.
std::shared_ptr<ui::ImageView> PLEUICreator::createImageViewFromImagename_use2X_useIphone6Image(
    std::string_view name, bool use2X, bool useIphone6Image) {
    auto image = gfx::Image::imageNamed(name);
    return imageView(image, framed(imageSize(image), useIphone6Image, use2X));
}

std::shared_ptr<ui::ImageView> PLEUICreator::createImageViewFromImagePath_use2X(
    const std::string& path, bool use2X) {
    // Unlike the variants that take a name, a missing file gives null here. A file that exists but
    // does not load still gives an empty view.
    if (!base::FileManager::exists(path)) return nullptr;
    auto image = gfx::Image::fromFile(path, 1);
    // Here use2X switches both rules together: with it the size is shrunk on small phones and
    // halved, without it the size is the file's pixel size, since the file is loaded at scale 1.
    return imageView(image, use2X ? framed(imageSize(image), true, true) : imageSize(image));
}

std::shared_ptr<ui::Button> PLEUICreator::createToggleBtn_alterImage_target_action(
    std::string_view normal, std::string_view selected, Action action) {
    auto normalImage = gfx::Image::imageNamed(normal);
    // Half the normal picture's size, with no small-phone shrink. The selected picture has no say
    // in the frame.
    const auto size = framed(imageSize(normalImage), false, true);
    auto button =
        ui::Button::create(gfx::Rect(0, 0, size.width, size.height), ui::ButtonType::Custom);
    button->setImage_forState(normalImage, ui::ControlState::Normal);
    // Nothing here flips the selected state on a tap, so the action passed in has to do it for
    // this picture to appear.
    button->setImage_forState(gfx::Image::imageNamed(selected), ui::ControlState::Selected);
    button->setBackgroundColor(gfx::Color::clear());
    attach(button, std::move(action));
    return button;
}

// ---- Buttons ----

std::shared_ptr<ui::Button>
PLEUICreator::createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
    const std::string& title, const gfx::Color& titleColor, const std::optional<gfx::Font>& font,
    const gfx::Rect& frame, ui::ButtonType buttonType, Action action) {
    auto button = ui::Button::create(frame, buttonType);
    button->setTitle_forState(title, ui::ControlState::Normal);
    button->setTitleColor_forState(titleColor, ui::ControlState::Normal);
    button->setBackgroundColor(gfx::Color::clear());
    button->titleLabel()->setBackgroundColor(gfx::Color::clear());
    // Without a font the button keeps the one it was created with.
    if (font) button->titleLabel()->setFont(*font);
    attach(button, std::move(action));
    return button;
}

std::shared_ptr<ui::Button> PLEUICreator::createButtonWithTitle_titleColor_frame_target_action(
    const std::string& title, const gfx::Color& color, const gfx::Rect& frame, Action action) {
    return createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
        title, color, std::nullopt, frame, ui::ButtonType::System, std::move(action));
}

// Sizes the button to its title measured in the same font. The additional width and height are
// totals, not margins per side: a title of 60 x 20 with 5 and 5 gives a button of 65 x 25.
std::shared_ptr<ui::Button>
PLEUICreator::createButtonWithTitle_titleColor_font_additionalWidth_additionalHeight_target_action(
    const std::string& title, const gfx::Color& color, const gfx::Font& font,
    double additionalWidth, double additionalHeight, Action action) {
    const gfx::Size text = gfx::sizeWithFont(title, font);
    return createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
        title, color, font,
        gfx::Rect(0, 0, text.width + additionalWidth, text.height + additionalHeight),
        ui::ButtonType::Custom, std::move(action));
}

std::shared_ptr<ui::Button> PLEUICreator::createButtonWithTitle_titleColor_font_target_action(
    const std::string& title, const gfx::Color& color, const gfx::Font& font, Action action) {
    const double extra = DeviceTools::isPad() ? 10 : 5;
    return createButtonWithTitle_titleColor_font_additionalWidth_additionalHeight_target_action(
        title, color, font, extra, extra, std::move(action));
}

std::shared_ptr<ui::Button>
PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X_useIphone6Image(
    std::string_view normal, std::string_view highlighted, Action action, bool use2X,
    bool useIphone6Image) {
    auto normalImage = gfx::Image::imageNamed(normal);
    // Only the normal picture sets the frame. The highlighted one is a background of the same
    // button, so it should have the same proportions to look right.
    const auto size = framed(imageSize(normalImage), useIphone6Image, use2X);
    auto button =
        ui::Button::create(gfx::Rect(0, 0, size.width, size.height), ui::ButtonType::Custom);
    button->setBackgroundImage_forState(normalImage, ui::ControlState::Normal);
    button->setBackgroundImage_forState(gfx::Image::imageNamed(highlighted),
                                        ui::ControlState::Highlighted);
    attach(button, std::move(action));
    return button;
}

std::shared_ptr<ui::Button>
PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
    std::string_view normal, std::string_view highlighted, Action action, bool use2X) {
    return createButtonWithNormalImage_highlightedImage_target_action_use2X_useIphone6Image(
        normal, highlighted, std::move(action), use2X, true);
}

std::shared_ptr<ui::Button>
PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action(
    std::string_view normal, std::string_view highlighted, Action action) {
    // Halving follows the device: on phones the pictures are shown at half size, elsewhere at
    // their full size. The variant called next always asks for the small-phone shrink as well.
    return createButtonWithNormalImage_highlightedImage_target_action_use2X(
        normal, highlighted, std::move(action), DeviceTools::isPhone());
}

// ---- Labels, text field, table ----

std::shared_ptr<ui::Label> PLEUICreator::createLabel_color_font(const std::string& text,
                                                                const gfx::Color& color,
                                                                const gfx::Font& font) {
    // Measured in the font the label will use, so the frame fits the text exactly as it is at
    // creation. Text set later does not resize the label.
    const gfx::Size size = gfx::sizeWithFont(text, font);
    auto label = ui::Label::create(gfx::Rect(0, 0, size.width, size.height));
    label->setText(text);
    label->setTextColor(color);
    label->setFont(font);
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

// Wraps the text within the given size and returns a label as large as the wrapped text needs,
// which can be smaller than that size.
std::shared_ptr<ui::Label> PLEUICreator::createLabel_constrainedSize_color_font(
    const std::string& text, gfx::Size size, const gfx::Color& color, const gfx::Font& font) {
    gfx::TextAttributes attributes;
    attributes.font = font;
    const gfx::Rect bounds = gfx::boundingRect(
        text, size, gfx::StringDrawingUsesLineFragmentOrigin | gfx::StringDrawingUsesFontLeading,
        attributes);
    auto label = ui::Label::create(gfx::Rect(0, 0, bounds.width(), bounds.height()));
    label->setText(text);
    label->setTextColor(color);
    label->setFont(font);
    // Zero means no limit on the number of lines; together with word wrap it lets the label show
    // the text as it was measured above.
    label->setNumberOfLines(0);
    label->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    label->setTextAlignment(gfx::TextAlignment::Center);
    // Comes after the text, font and line settings because the fit is computed from them.
    label->sizeToFit();
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

std::shared_ptr<ui::Label> PLEUICreator::createLabel_frame_color_font(const std::string& text,
                                                                      const gfx::Rect& frame,
                                                                      const gfx::Color& color,
                                                                      const gfx::Font& font) {
    auto label = ui::Label::create(frame);
    label->setText(text);
    label->setTextColor(color);
    label->setFont(font);
    label->setTextAlignment(gfx::TextAlignment::Center);
    // The frame is fixed by the caller, so text too wide for it is drawn smaller instead of being
    // cut off.
    label->setAdjustsFontSizeToFitWidth(true);
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

// Measures with the same system font that the framed variant sets, so the text fits its frame
// without being shrunk.
std::shared_ptr<ui::Label> PLEUICreator::createLabel_fontSize(const std::string& text,
                                                              std::int64_t size) {
    const gfx::Size one = gfx::sizeWithFont(text, gfx::Font::systemFont(static_cast<double>(size)));
    return createLabel_frame_fontSize(text, gfx::Rect(0, 0, one.width, one.height), size);
}

std::shared_ptr<ui::Label> PLEUICreator::createLabel_frame_fontSize(const std::string& text,
                                                                    const gfx::Rect& frame,
                                                                    std::int64_t size) {
    // Unlike the coloured builder, this label keeps the natural (leading) alignment.
    auto label = createLabel_frame_color_font(text, frame, gfx::Color::black(),
                                              gfx::Font::systemFont(static_cast<double>(size)));
    label->setTextAlignment(gfx::TextAlignment::Natural);
    return label;
}

std::shared_ptr<ui::TextField>
PLEUICreator::createTextFieldWithFrame_font_textColor_borderStyle_placeholder_delegate(
    const gfx::Rect& frame, const gfx::Font& font, const gfx::Color& textColor,
    ui::TextBorderStyle borderStyle, const std::string& placeholder,
    std::weak_ptr<ui::TextFieldDelegate> delegate) {
    auto field = ui::TextField::create(frame);
    field->setBackgroundColor(gfx::Color::clear());
    field->setTextColor(textColor);
    field->setBorderStyle(borderStyle);
    field->setPlaceholder(placeholder);
    // The field gets only a weak reference, so the caller must keep the delegate alive for as long
    // as it should receive events.
    field->setDelegate(std::move(delegate));
    field->setFont(font);
    field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    field->setAutocorrectionType(ui::TextAutocorrectionType::No);
    return field;
}

// Both roles arrive as weak references, and createGroupedTable_frame_inView passes one object for
// both, so the caller has to own that object. With a null view the table is returned unattached
// and lives only as long as the caller holds it.
std::shared_ptr<ui::TableView> PLEUICreator::groupedTable(
    std::weak_ptr<ui::TableViewDelegate> delegate,
    std::weak_ptr<ui::TableViewDataSource> dataSource, const gfx::Rect& frame,
    const std::shared_ptr<ui::View>& view) {
    auto table = ui::TableView::create(frame, ui::TableViewStyle::Grouped);
    table->setDelegate(std::move(delegate));
    table->setDataSource(std::move(dataSource));
    if (view) view->addSubview(table);
    return table;
}

// ---- Image transforms ----

ImagePtr PLEUICreator::getScaledImage_scale(const ImagePtr& image, double scale) {
    if (!image || scale <= 0) return image;
    // The new scale replaces the picture's old one: scale 2 sets 0.5, so 100 pixels measure 200
    // points. Zero and negative values return the picture unchanged and avoid a division by zero.
    return image->withScale(1.0 / scale);
}

// Chooses the scale at which the picture measures the wanted height, with the width following in
// proportion. A picture of scale 1 and 400 x 200 with height 100 gets scale 2 and measures 200 x
// 100. The sum holds only for scale 1, where points equal pixels. A height of zero or less returns
// the picture unchanged.
ImagePtr PLEUICreator::getScaledImage_withFixHeight(const ImagePtr& image, float height) {
    if (!image || height <= 0) return image;
    return image->withScale(image->size().height / height);
}

ImagePtr PLEUICreator::getScaledImage_withFixWidth(const ImagePtr& image, float width) {
    if (!image || width <= 0) return image;
    return image->withScale(image->size().width / width);
}

// Fits the whole picture inside the size and keeps its proportions, so one side may fall short. It
// expects a picture of scale 1, as it ends in getScaledImage_withFixHeight.
ImagePtr PLEUICreator::getInscribedImage_withSize(const ImagePtr& image, gfx::Size size) {
    if (!image || size.height <= 0) return image;
    const float w = static_cast<float>(image->size().width),
                h = static_cast<float>(image->size().height);
    const float W = static_cast<float>(size.width), H = static_cast<float>(size.height);
    // A picture wider in proportion than the box is limited by width, any other by height. For a
    // box of 100 x 100, a 400 x 200 picture gets height 100 / 400 * 200 = 50 and measures 100 x
    // 50, while a 200 x 400 one gets height 100 and measures 50 x 100.
    const float wanted = w > (W / H) * h ? (W / w) * h : H;
    return getScaledImage_withFixHeight(image, wanted);
}

ImagePtr PLEUICreator::getCircumscribedImage_withSize(const ImagePtr& image, gfx::Size size) {
    return getCircumscribedImage_withSize_offset(image, size, gfx::Size());
}

// Fills the whole size by cutting off what sticks out, then scales the rest. The offset moves the
// cut away from the middle and is counted in the source picture's units, not in those of the
// target size. Null or an empty size gives null here, whereas the other scaling functions hand the
// picture back.
ImagePtr PLEUICreator::getCircumscribedImage_withSize_offset(const ImagePtr& image, gfx::Size size,
                                                             gfx::Size offset) {
    if (!image || size.width <= 0 || size.height <= 0) return nullptr;
    const float w = static_cast<float>(image->size().width),
                h = static_cast<float>(image->size().height);
    const float W = static_cast<float>(size.width), H = static_cast<float>(size.height);
    float cropW = w, cropH = h;
    // Keeps the full length of one side and cuts the other to the target's proportions. For a
    // target of 100 x 100, a 400 x 200 picture keeps its height and is cut to width 100 * (200 /
    // 100) = 200, starting at x (400 - 200) / 2 = 100.
    if (w > (W / H) * h)
        cropW = W * (h / H);
    else
        cropH = H * (w / W);
    const gfx::Rect crop((w - cropW) * 0.5 + offset.width, (h - cropH) * 0.5 + offset.height, cropW,
                         cropH);
    // The crop is taken in pixels of a picture of scale 1, as the sizes above are its points.
    auto cut = image->withScale(1)->cropped(crop);
    if (!cut) return nullptr;
    // Setting the height is enough, because the cut already has the target's proportions. It is
    // put at scale 1 first, as the height calculation requires: a cut 200 pixels high for a target
    // of 100 ends at scale 2.
    return getScaledImage_withFixHeight(cut->withScale(1), H);
}

// ---- Decorations ----

void PLEUICreator::makeRoundCorner_withView(float radius, const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    // Without masking, the view's content and subviews would still be drawn in the corners outside
    // the curve.
    view->layer()->setMasksToBounds(true);
    view->layer()->setCornerRadius(radius);
}

void PLEUICreator::addShadowToView_withColor(const std::shared_ptr<ui::View>& view,
                                             const gfx::Color& color) {
    if (!view) return;
    view->layer()->setShadowColor(color);
    view->layer()->setShadowOffset(gfx::Size(1, 1));
    view->layer()->setShadowOpacity(1);
    view->layer()->setShadowRadius(1);
}

std::shared_ptr<ui::View> PLEUICreator::createBlurBackgroundWithView_alpha_style(
    const std::shared_ptr<ui::View>& view, double alpha, ui::BarStyle style) {
    if (!view) return nullptr;
    // A translucent bar the size of the view, in the bar style's tone.
    auto bar = ui::View::create(view->bounds());
    bar->setBackgroundColor(style == ui::BarStyle::Black ? gfx::Color(0, 0, 0, 0.85)
                                                         : gfx::Color(0.97, 0.97, 0.97, 0.85));
    // This alpha multiplies the 0.85 already in the colour, so passing 0.5 leaves the bar about
    // 0.43 opaque.
    bar->setAlpha(alpha);
    // The flexible width and height make the bar follow the view when it is resized later.
    bar->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    // Index 0 puts the bar behind the subviews already there. Each call adds another bar, so a
    // caller that wants to replace one must keep the returned view and remove it.
    view->insertSubview_atIndex(bar, 0);
    return bar;
}

std::shared_ptr<ui::View> PLEUICreator::createBlurBackgroundWithView_alpha(
    const std::shared_ptr<ui::View>& view, double alpha) {
    return createBlurBackgroundWithView_alpha_style(view, alpha, ui::BarStyle::Black);
}

namespace {
// Each pixel's saturation scaled by `factor` around its luminance, as image-effect filters raise
// the colour of a frosted backing; premultiplied channels stay within their alpha.
void saturate(gfx::Bitmap& bitmap, double factor) {
    std::uint32_t* pixels = bitmap.data();
    // Widened before the multiplication so that the pixel count of a large bitmap does not
    // overflow an int.
    const std::size_t count = static_cast<std::size_t>(bitmap.width()) * bitmap.height();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t v = pixels[i];
        const std::uint32_t alpha = v >> 24;
        // Fully transparent pixels have no colour to change.
        if (alpha == 0) continue;
        const double r = (v >> 16) & 255, g = (v >> 8) & 255, b = v & 255;
        // The weights add up to 1, so a grey pixel equals its own luminance and stays as it is.
        const double luminance = 0.2126 * r + 0.7152 * g + 0.0722 * b;
        auto channel = [&](double c) {
            // Moves the channel away from the luminance by the factor. For an opaque pixel of 200,
            // 100, 100 the luminance is 121.26, so with factor 1.8 red becomes 263, clamped to
            // 255, and green and blue become 83.
            const long scaled = std::lround(luminance + factor * (c - luminance));
            // The upper limit is the pixel's alpha, at most 255, so a result also never spills
            // into the neighbouring channel's bits when packed below.
            return static_cast<std::uint32_t>(std::clamp<long>(scaled, 0, alpha));
        };
        pixels[i] = (alpha << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
    }
}
}  // namespace

// Makes a frosted copy of the view as it looks now and adds it to the container: snapshot, blur,
// saturation, then a tint on top. It is a still picture, so later changes in the view do not show
// in it. Null means that a view was missing or the snapshot failed, and then nothing has been
// added.
std::shared_ptr<ui::View> PLEUICreator::createBlurBackground_container_tintColor_blurViewCenter(
    const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::View>& container,
    const gfx::Color& tint, gfx::Point center) {
    if (!view || !container) return nullptr;
    auto snapshot = gfx::Renderer::render(*view->layer(), ui::Screen::mainScreen().scale());
    if (!snapshot) return nullptr;
    gfx::Bitmap pixels = snapshot->bitmap();
    // The radius is 4 points converted to pixels, so the blur looks equally strong on every
    // screen: 8 pixels at scale 2, 12 at scale 3.
    pixels.boxBlur(static_cast<int>(std::lround(4 * snapshot->scale())));
    saturate(pixels, 1.8);
    auto blurred = gfx::Image::fromBitmap(std::move(pixels), snapshot->scale());
    auto blurView = ui::ImageView::create(blurred);
    blurView->setFrame(gfx::Rect(0, 0, view->bounds().width(), view->bounds().height()));
    // Made from the blur view's bounds, so the frame has to be set before this line for the tint
    // to cover the whole picture.
    auto tintView = ui::View::create(blurView->bounds());
    tintView->setBackgroundColor(tint);
    blurView->addSubview(tintView);
    // The centre is in the container's coordinates. The backing keeps the size of the view it was
    // taken from, whatever the container's size.
    blurView->setCenter(center);
    container->addSubview(blurView);
    return blurView;
}

std::shared_ptr<ui::View> PLEUICreator::createBlurBackground_container(
    const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::View>& container) {
    // Checked here too, because the container's bounds are read before the fuller variant makes
    // its own check.
    if (!container) return nullptr;
    const auto b = container->bounds();
    // The near-white tint is 0.95 opaque, so only a faint trace of the blurred picture shows
    // through. The centre is the middle of the container: 160, 240 for one of 320 x 480.
    return createBlurBackground_container_tintColor_blurViewCenter(
        view, container, gfx::Color(0.97, 0.97, 0.97, 0.95),
        gfx::Point(b.width() / 2, b.height() / 2));
}

gfx::Size PLEUICreator::resetImageSizeIfStudentInphoneVersion(const ImagePtr& image) {
    return resetImageSizeIfStudentInphoneVersion(imageSize(image));
}

gfx::Size PLEUICreator::resetImageSizeIfStudentInphoneVersion(gfx::Size size) {
    if (!isSmallPhone()) return size;
    return gfx::Size(size.width * kSmallPhoneShrink, size.height * kSmallPhoneShrink);
}

// ---- Downloaded resources ----

ImagePtr PLEUICreator::cachedImageResourceNamed(const std::optional<std::string>& resourceId) {
    if (!resourceId) return nullptr;
    const auto path = PathTools::getResourcePath(*resourceId);
    if (!path) return nullptr;
    return getCachedImageResourceByPath(*path);
}

ImagePtr PLEUICreator::getCachedImageResourceByPath(const std::string& path) {
    if (!base::FileManager::exists(path)) return nullptr;
    // The stored bytes are the resource as downloaded; a picture that does not decode from them
    // is read from the file directly.
    if (auto bytes = base::FileManager::readFile(path))
        if (auto image = gfx::Image::fromData(*bytes, 1)) return image;
    return gfx::Image::fromFile(path, 1);
}

// The last step for the views of downloaded pictures. It halves on phones but leaves out the
// small-phone shrink, and it does not switch on touches as imageView does. A null picture gives an
// empty view of size zero.
std::shared_ptr<ui::ImageView> PLEUICreator::imageViewHalfOnPhones(const ImagePtr& image) {
    gfx::Size size = imageSize(image);
    if (DeviceTools::isPhone()) size = gfx::Size(size.width / 2, size.height / 2);
    auto view = ui::ImageView::create(image);
    view->setFrame(gfx::Rect(0, 0, size.width, size.height));
    return view;
}

std::shared_ptr<ui::ImageView> PLEUICreator::createImageViewFromCachedImagename(
    const std::optional<std::string>& resourceId) {
    // A missing resource still yields an empty view here, while the fixed-size variants below
    // return null for it.
    return imageViewHalfOnPhones(cachedImageResourceNamed(resourceId));
}

std::shared_ptr<ui::ImageView> PLEUICreator::createImageViewFromCachedImagename_fixedHeight(
    const std::optional<std::string>& resourceId, float height) {
    auto image = cachedImageResourceNamed(resourceId);
    // Only this variant also looks for a bundled picture named by the id when there is no
    // downloaded one.
    if (!image && resourceId) image = gfx::Image::imageNamed(*resourceId);
    if (!image) return nullptr;
    // The height is that of the scaled picture, before halving: a 400 x 200 download with height
    // 100 measures 200 x 100, and its view on a phone is 100 x 50.
    return imageViewHalfOnPhones(getScaledImage_withFixHeight(image, height));
}

std::shared_ptr<ui::ImageView> PLEUICreator::createImageViewFromCachedImagename_fixedWidth(
    const std::optional<std::string>& resourceId, float width) {
    auto image = cachedImageResourceNamed(resourceId);
    if (!image) return nullptr;
    // As with the fixed height, a phone shows the view at half the width asked for.
    return imageViewHalfOnPhones(getScaledImage_withFixWidth(image, width));
}

std::shared_ptr<ui::ImageView> PLEUICreator::createImageViewFromCachedImagename_circumscribedSize(
    const std::optional<std::string>& resourceId, gfx::Size size) {
    auto image = cachedImageResourceNamed(resourceId);
    if (!image) return nullptr;
    // A size with a side of zero or less makes the crop return null, and the result is then an
    // empty view, not null.
    return imageViewHalfOnPhones(getCircumscribedImage_withSize(image, size));
}

std::shared_ptr<ui::ImageView> PLEUICreator::createImageViewFromCachedImagename_inscribedImageSize(
    const std::optional<std::string>& resourceId, gfx::Size size) {
    auto image = cachedImageResourceNamed(resourceId);
    if (!image) return nullptr;
    // A size whose height is zero or less leaves the picture unscaled, so the view takes its full
    // size, halved on phones.
    return imageViewHalfOnPhones(getInscribedImage_withSize(image, size));
}
