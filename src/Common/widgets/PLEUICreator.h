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

class AnswerItemButton;
namespace gfx {
class Image;
}
namespace ui {
// The platform's enums of the parameters below, declared here so the header stays light.
enum class BarStyle;
enum class ButtonType;
enum class TextBorderStyle;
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
    static constexpr double kSmallPhoneShrink = 0.854;

    PLEUICreator() = delete;

    // --- Images and image views ---
    static ImagePtr createImage(std::string_view name);
    static std::shared_ptr<ui::ImageView> createImageViewFromImagename(std::string_view name);
    static std::shared_ptr<ui::ImageView> createImageViewFromImagename_use2X(std::string_view name,
                                                                             bool use2X);
    static std::shared_ptr<ui::ImageView> createImageViewFromImagename_use2X_useIphone6Image(
        std::string_view name, bool use2X, bool useIphone6Image);
    static std::shared_ptr<ui::ImageView> createImageViewFromImagePath_use2X(
        const std::string& path, bool use2X);
    static std::shared_ptr<ui::Button> createToggleBtn_alterImage_target_action(
        std::string_view normal, std::string_view selected, Action action);

    // --- Buttons ---
    static std::shared_ptr<ui::Button>
    createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
        const std::string& title, const gfx::Color& titleColor,
        const std::optional<gfx::Font>& font, const gfx::Rect& frame, ui::ButtonType buttonType,
        Action action);
    static std::shared_ptr<ui::Button> createButtonWithTitle_titleColor_frame_target_action(
        const std::string& title, const gfx::Color& color, const gfx::Rect& frame, Action action);
    static std::shared_ptr<ui::Button>
    createButtonWithTitle_titleColor_font_additionalWidth_additionalHeight_target_action(
        const std::string& title, const gfx::Color& color, const gfx::Font& font,
        double additionalWidth, double additionalHeight, Action action);
    static std::shared_ptr<ui::Button> createButtonWithTitle_titleColor_font_target_action(
        const std::string& title, const gfx::Color& color, const gfx::Font& font, Action action);
    static std::shared_ptr<ui::Button>
    createButtonWithNormalImage_highlightedImage_target_action_use2X_useIphone6Image(
        std::string_view normal, std::string_view highlighted, Action action, bool use2X,
        bool useIphone6Image);
    static std::shared_ptr<ui::Button>
    createButtonWithNormalImage_highlightedImage_target_action_use2X(std::string_view normal,
                                                                     std::string_view highlighted,
                                                                     Action action, bool use2X);
    static std::shared_ptr<ui::Button> createButtonWithNormalImage_highlightedImage_target_action(
        std::string_view normal, std::string_view highlighted, Action action);

    // --- Labels, text field, table ---
    static std::shared_ptr<ui::Label> createLabel_color_font(const std::string& text,
                                                             const gfx::Color& color,
                                                             const gfx::Font& font);
    static std::shared_ptr<ui::Label> createLabel_constrainedSize_color_font(
        const std::string& text, gfx::Size size, const gfx::Color& color, const gfx::Font& font);
    static std::shared_ptr<ui::Label> createLabel_frame_color_font(const std::string& text,
                                                                   const gfx::Rect& frame,
                                                                   const gfx::Color& color,
                                                                   const gfx::Font& font);
    static std::shared_ptr<ui::Label> createLabel_fontSize(const std::string& text,
                                                           std::int64_t size);
    static std::shared_ptr<ui::Label> createLabel_frame_fontSize(const std::string& text,
                                                                 const gfx::Rect& frame,
                                                                 std::int64_t size);
    static std::shared_ptr<ui::TextField>
    createTextFieldWithFrame_font_textColor_borderStyle_placeholder_delegate(
        const gfx::Rect& frame, const gfx::Font& font, const gfx::Color& textColor,
        ui::TextBorderStyle borderStyle, const std::string& placeholder,
        std::weak_ptr<ui::TextFieldDelegate> delegate);
    template <class D>
    static std::shared_ptr<ui::TableView> createGroupedTable_frame_inView(
        const std::shared_ptr<D>& delegate, const gfx::Rect& frame,
        const std::shared_ptr<ui::View>& view) {
        return groupedTable(delegate, delegate, frame, view);
    }

    // --- Image transforms ---
    static ImagePtr getScaledImage_scale(const ImagePtr& image, double scale);
    static ImagePtr getScaledImage_withFixHeight(const ImagePtr& image, float height);
    static ImagePtr getScaledImage_withFixWidth(const ImagePtr& image, float width);
    static ImagePtr getInscribedImage_withSize(const ImagePtr& image, gfx::Size size);
    static ImagePtr getCircumscribedImage_withSize(const ImagePtr& image, gfx::Size size);
    static ImagePtr getCircumscribedImage_withSize_offset(const ImagePtr& image, gfx::Size size,
                                                          gfx::Size offset);
    // The first image filling a picture of `firstSize` (scale 1), the second drawn into
    // `secondRect`, whose origin is the picture's bottom-left corner (y grows upwards).
    static ImagePtr getEmergedImageFromFirstImage_firstSize_secondImage_secondRect(
        const ImagePtr& first, gfx::Size firstSize, const ImagePtr& second,
        const gfx::Rect& secondRect);
    // The bottom `height` points of the view's image as drawn at the view's bounds size, upside
    // down and fading from full at the top edge to nothing at the bottom edge; nullptr for height
    // 0.
    static ImagePtr reflectedImage_withHeight(const std::shared_ptr<ui::ImageView>& view,
                                              std::uint64_t height);
    // The reflection at a height fixed by the device class (80 tablet, 51 5.5-inch, 46 4.7-inch, 40
    // other phones; the passed height is not used), half transparent, its top at the view's bottom.
    static std::shared_ptr<ui::ImageView> createReflectedImageView_withHeight(
        const std::shared_ptr<ui::ImageView>& view, std::uint64_t height);

    // --- Decorations ---
    static void makeRoundCorner_withView(float radius, const std::shared_ptr<ui::View>& view);
    static void addShadowToView_withColor(const std::shared_ptr<ui::View>& view,
                                          const gfx::Color& color);
    // A translucent bar in the bar style's tone (black for BarStyle::Black, else light).
    static std::shared_ptr<ui::View> createBlurBackgroundWithView_alpha_style(
        const std::shared_ptr<ui::View>& view, double alpha, ui::BarStyle style);
    static std::shared_ptr<ui::View> createBlurBackgroundWithView_alpha(
        const std::shared_ptr<ui::View>& view, double alpha);
    static std::shared_ptr<ui::View> createBlurBackground_container_tintColor_blurViewCenter(
        const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::View>& container,
        const gfx::Color& tint, gfx::Point center);
    static std::shared_ptr<ui::View> createBlurBackground_container(
        const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::View>& container);
    // The size with the small-phone shrink.
    static gfx::Size resetImageSizeIfStudentInphoneVersion(const ImagePtr& image);
    static gfx::Size resetImageSizeIfStudentInphoneVersion(gfx::Size size);

    // --- Downloaded resources (the Resource category) ---
    static ImagePtr cachedImageResourceNamed(const std::optional<std::string>& resourceId);
    static ImagePtr getCachedImageResourceByPath(const std::string& path);
    static std::shared_ptr<ui::ImageView> createImageViewFromCachedImagename(
        const std::optional<std::string>& resourceId);
    static std::shared_ptr<ui::ImageView> createImageViewFromCachedImagename_fixedHeight(
        const std::optional<std::string>& resourceId, float height);
    static std::shared_ptr<ui::ImageView> createImageViewFromCachedImagename_fixedWidth(
        const std::optional<std::string>& resourceId, float width);
    static std::shared_ptr<ui::ImageView> createImageViewFromCachedImagename_circumscribedSize(
        const std::optional<std::string>& resourceId, gfx::Size size);
    static std::shared_ptr<ui::ImageView> createImageViewFromCachedImagename_inscribedImageSize(
        const std::optional<std::string>& resourceId, gfx::Size size);

    // Answer-option buttons. Path type 1 reads downloaded resources, any other bundle pictures; a
    // height above 0 scales both pictures to it, a size with both sides above 0 crops them to fill
    // it. The frame is the normal picture's size (half on phones); without a normal picture the
    // button takes the given size, turns white and has the broken-picture check run.
    static std::shared_ptr<AnswerItemButton>
    createAnswerButtonWithNormalImage_highlightedImage_target_action_pathType_specifiedHeight_circumscribedSize(
        const std::string& normal, const std::string& highlighted, Action action,
        std::int64_t pathType, float specifiedHeight, gfx::Size size);
    static std::shared_ptr<AnswerItemButton>
    createAnswerButtonWithNormalImage_highlightedImage_target_action_pathType_specifiedHeight(
        const std::string& normal, const std::string& highlighted, Action action,
        std::int64_t pathType, float specifiedHeight);
    static std::shared_ptr<AnswerItemButton>
    createAnswerButtonWithNormalImage_highlightedImage_target_action_pathType(
        const std::string& normal, const std::string& highlighted, Action action,
        std::int64_t pathType);
    static std::shared_ptr<AnswerItemButton>
    createAnswerButtonWithTitle_titleColor_font_target_action(const std::string& title,
                                                              const gfx::Color& color,
                                                              const gfx::Font& font, Action action);
    // Word-wrapped title; the bounds become the title's height for the frame's width.
    static std::shared_ptr<AnswerItemButton>
    createAnswerButtonWithTitle_titleColor_font_frame_target_action(const std::string& title,
                                                                    const gfx::Color& color,
                                                                    const gfx::Font& font,
                                                                    const gfx::Rect& frame,
                                                                    Action action);
    // Background pictures from updatable resources (the downloaded copy, else the bundle's).
    static std::shared_ptr<ui::Button>
    createButtonWithUpdatableNormalImage_highlightedImage_target_action_use2X_useIphone6Image(
        const std::string& normalSubpath, const std::string& highlightedSubpath, Action action,
        bool use2X, bool useIphone6Image);
    static std::shared_ptr<ui::Button>
    createButtonWithUpdatableNormalImage_highlightedImage_target_action_use2X(
        const std::string& normalSubpath, const std::string& highlightedSubpath, Action action,
        bool use2X);

  private:
    static std::shared_ptr<ui::TableView> groupedTable(
        std::weak_ptr<ui::TableViewDelegate> delegate,
        std::weak_ptr<ui::TableViewDataSource> dataSource, const gfx::Rect& frame,
        const std::shared_ptr<ui::View>& view);
    static std::shared_ptr<ui::ImageView> imageViewHalfOnPhones(const ImagePtr& image);
};
