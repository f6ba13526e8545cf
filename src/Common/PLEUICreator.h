/*
 * Offers static factory calls that take names, styles and callables and hand back views or images
 * through shared pointers. Several families have one long form that spells out the options and
 * shorter forms with fewer parameters. Bundled pictures are asked for by name, downloaded ones by
 * an optional resource id or a path. The transforms take a pointer to a const image and return
 * another pointer, so an image shared with other views is not altered through them. Delegates come
 * in as weak pointers or are passed on as such, which leaves keeping them alive to the caller.
 */
#pragma once
// PLEUICreator: builds the app's standard views so the picture-size rules hold everywhere:
// pictures drawn at double resolution are shown at half their size ("half size"), and 3.5- and
// 4-inch phones show pictures at 0.854 of that ("small-phone shrink"). Images and image views,
// buttons, labels, text fields, grouped tables, image scaling and cropping, layer decorations, and
// (the resource category) views of downloaded course resources. Class operations only; main
// thread. A button's "target and action" is one callable run on touch-up-inside.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "ui/Control.h"

namespace gfx {
// Declaring these types by name is enough because they appear here only behind smart pointers.
// Code that calls methods on a returned view or image needs that type's own header.
class Image;
}
namespace ui {
class Button;
class ImageView;
class Label;
class TableView;
class TableViewDelegate;
class TableViewDataSource;
class TextField;
class TextFieldDelegate;
class View;
}  // namespace ui

class PLEUICreator {
public:
    using ImagePtr = std::shared_ptr<const gfx::Image>;
    using Action = ui::Control::Action;
    // Applied on top of the half size: a picture 200 pixels wide is 100 points at half size and
    // 85.4 on a small phone.
    static constexpr double kSmallPhoneShrink = 0.854;

    // Deleted so that no instance can be made; the members are called through the class name.
    PLEUICreator() = delete;

    // --- Images and image views ---
    static ImagePtr createImage(std::string_view name);
    static std::shared_ptr<ui::ImageView> createImageViewFromImagename(std::string_view name);
    static std::shared_ptr<ui::ImageView> createImageViewFromImagename_use2X(std::string_view name, bool use2X);
    // The two flags are neighbouring bools, so swapped arguments still compile; the order is
    // use2X, then useIphone6Image, as in the longest image button form.
    static std::shared_ptr<ui::ImageView> createImageViewFromImagename_use2X_useIphone6Image(std::string_view name, bool use2X, bool useIphone6Image);
    // Takes a path where the forms above take a picture name. A string literal fits both, so the
    // compiler can't catch a mix-up.
    static std::shared_ptr<ui::ImageView> createImageViewFromImagePath_use2X(const std::string& path, bool use2X);
    // The normal picture's name comes first and the selected one second; both have the same type,
    // so their order matters.
    static std::shared_ptr<ui::Button> createToggleBtn_alterImage_target_action(std::string_view normal, std::string_view selected, Action action);

    // --- Buttons ---
    static std::shared_ptr<ui::Button> createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
        const std::string& title, const gfx::Color& titleColor, const std::optional<gfx::Font>& font, const gfx::Rect& frame,
        std::int64_t buttonType, Action action);
    // Has no font parameter; in the full form above, nullopt is how a caller leaves the font out.
    static std::shared_ptr<ui::Button> createButtonWithTitle_titleColor_frame_target_action(const std::string& title, const gfx::Color& color,
                                                                                           const gfx::Rect& frame, Action action);
    // Takes extra width and height instead of a frame, so the caller gives no position here.
    static std::shared_ptr<ui::Button> createButtonWithTitle_titleColor_font_additionalWidth_additionalHeight_target_action(
        const std::string& title, const gfx::Color& color, const gfx::Font& font, double additionalWidth, double additionalHeight, Action action);
    static std::shared_ptr<ui::Button> createButtonWithTitle_titleColor_font_target_action(const std::string& title, const gfx::Color& color,
                                                                                          const gfx::Font& font, Action action);
    static std::shared_ptr<ui::Button> createButtonWithNormalImage_highlightedImage_target_action_use2X_useIphone6Image(
        std::string_view normal, std::string_view highlighted, Action action, bool use2X, bool useIphone6Image);
    static std::shared_ptr<ui::Button> createButtonWithNormalImage_highlightedImage_target_action_use2X(std::string_view normal, std::string_view highlighted,
                                                                                                       Action action, bool use2X);
    static std::shared_ptr<ui::Button> createButtonWithNormalImage_highlightedImage_target_action(std::string_view normal, std::string_view highlighted,
                                                                                                 Action action);

    // --- Labels, text field, table ---
    static std::shared_ptr<ui::Label> createLabel_color_font(const std::string& text, const gfx::Color& color, const gfx::Font& font);
    // Takes a size and not a rectangle, so a position can't be passed; the frame form below
    // accepts one.
    static std::shared_ptr<ui::Label> createLabel_constrainedSize_color_font(const std::string& text, gfx::Size size, const gfx::Color& color,
                                                                            const gfx::Font& font);
    static std::shared_ptr<ui::Label> createLabel_frame_color_font(const std::string& text, const gfx::Rect& frame, const gfx::Color& color,
                                                                  const gfx::Font& font);
    // The size is a whole number: 13.5 passed here arrives as 13. Use a form that takes a
    // gfx::Font for fractional sizes.
    static std::shared_ptr<ui::Label> createLabel_fontSize(const std::string& text, std::int64_t size);
    static std::shared_ptr<ui::Label> createLabel_frame_fontSize(const std::string& text, const gfx::Rect& frame, std::int64_t size);
    // The delegate is held by a weak pointer on the way in, so the caller must keep its own
    // reference; an empty pointer can be passed for no delegate.
    static std::shared_ptr<ui::TextField> createTextFieldWithFrame_font_textColor_borderStyle_placeholder_delegate(
        const gfx::Rect& frame, const gfx::Font& font, const gfx::Color& textColor, std::int64_t borderStyle, const std::string& placeholder,
        std::weak_ptr<ui::TextFieldDelegate> delegate);
    // D must derive publicly from both the table delegate and the data source, and be a complete
    // type at the call, or the call doesn't compile. Only weak pointers are passed on, so an
    // object made just for this call needs another owner to outlive it. A null pointer of type D
    // becomes two empty weak pointers.
    template <class D>
    static std::shared_ptr<ui::TableView> createGroupedTable_frame_inView(const std::shared_ptr<D>& delegate, const gfx::Rect& frame,
                                                                          const std::shared_ptr<ui::View>& view) {
        // The same object goes in twice, and each argument converts to its own interface.
        return groupedTable(delegate, delegate, frame, view);
    }

    // --- Image transforms ---
    static ImagePtr getScaledImage_scale(const ImagePtr& image, double scale);
    static ImagePtr getScaledImage_withFixHeight(const ImagePtr& image, float height);
    static ImagePtr getScaledImage_withFixWidth(const ImagePtr& image, float width);
    static ImagePtr getInscribedImage_withSize(const ImagePtr& image, gfx::Size size);
    static ImagePtr getCircumscribedImage_withSize(const ImagePtr& image, gfx::Size size);
    // The offset is a gfx::Size, the same type as the target size before it, so swapping the two
    // compiles; its parts are a width and a height, not x and y.
    static ImagePtr getCircumscribedImage_withSize_offset(const ImagePtr& image, gfx::Size size, gfx::Size offset);

    // --- Decorations ---
    static void makeRoundCorner_withView(float radius, const std::shared_ptr<ui::View>& view);
    static void addShadowToView_withColor(const std::shared_ptr<ui::View>& view, const gfx::Color& color);
    // The style is a plain integer code, so the compiler doesn't check that it names a valid
    // style.
    static std::shared_ptr<ui::View> createBlurBackgroundWithView_alpha_style(const std::shared_ptr<ui::View>& view, double alpha, std::int64_t style);
    static std::shared_ptr<ui::View> createBlurBackgroundWithView_alpha(const std::shared_ptr<ui::View>& view, double alpha);
    // The view comes first and the container second; both have the same type, so a swap goes
    // unnoticed by the compiler.
    static std::shared_ptr<ui::View> createBlurBackground_container_tintColor_blurViewCenter(const std::shared_ptr<ui::View>& view,
                                                                                            const std::shared_ptr<ui::View>& container,
                                                                                            const gfx::Color& tint, gfx::Point center);
    static std::shared_ptr<ui::View> createBlurBackground_container(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::View>& container);
    // The size with the small-phone shrink.
    static gfx::Size resetImageSizeIfStudentInphoneVersion(const ImagePtr& image);
    // The size comes in by value, so the caller has to use the returned one. With the shrink, 100
    // x 40 becomes 85.4 x 34.16.
    static gfx::Size resetImageSizeIfStudentInphoneVersion(gfx::Size size);

    // --- Downloaded resources (the Resource category) ---
    static ImagePtr cachedImageResourceNamed(const std::optional<std::string>& resourceId);
    static ImagePtr getCachedImageResourceByPath(const std::string& path);
    // Accepts a missing id, so an optional field can be handed over without unwrapping it first.
    static std::shared_ptr<ui::ImageView> createImageViewFromCachedImagename(const std::optional<std::string>& resourceId);
    static std::shared_ptr<ui::ImageView> createImageViewFromCachedImagename_fixedHeight(const std::optional<std::string>& resourceId, float height);
    // Has the same parameter types as the fixed-height form, so only the method name decides which
    // side the number sets.
    static std::shared_ptr<ui::ImageView> createImageViewFromCachedImagename_fixedWidth(const std::optional<std::string>& resourceId, float width);
    static std::shared_ptr<ui::ImageView> createImageViewFromCachedImagename_circumscribedSize(const std::optional<std::string>& resourceId, gfx::Size size);
    static std::shared_ptr<ui::ImageView> createImageViewFromCachedImagename_inscribedImageSize(const std::optional<std::string>& resourceId, gfx::Size size);

private:
    // Not a template, so its body can be compiled once outside the header while the public
    // template only converts the pointer.
    static std::shared_ptr<ui::TableView> groupedTable(std::weak_ptr<ui::TableViewDelegate> delegate, std::weak_ptr<ui::TableViewDataSource> dataSource,
                                                       const gfx::Rect& frame, const std::shared_ptr<ui::View>& view);
    // Starts from an image that is already loaded, unlike the public image view builders, which
    // take a name, a path or an id.
    static std::shared_ptr<ui::ImageView> imageViewHalfOnPhones(const ImagePtr& image);
};
