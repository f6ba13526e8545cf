#pragma once
// PLECommonTools, the operations built with the app's own views and state: avatars, help pictures,
// the voice-file length and the navigation bar. The tool set itself is
// src/Common/tools/PLECommonTools.h.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gfx/Color.h"
#include "ui/Control.h"

namespace gfx {
class Image;
}  // namespace gfx
namespace ui {
class BarButtonItem;
class ImageView;
class NavigationController;
class View;
class ViewController;
}  // namespace ui

namespace PLECommonTools {

// Shows the logged-in user's avatar in the view: the service's default picture (or the app's
// own) at once, the user's picture once it has loaded.
void showSavedAvatarInImageView(const std::shared_ptr<ui::ImageView>& imageView);
// Whole seconds (truncated) of the audio file of that name in the documents folder; 1 when that
// is 0 or the file cannot be read as audio.
std::int64_t getVoiceDurationWithFileName(std::string_view fileName);
// The first time the guide key is met (and then marked seen): an image view of the picture at
// half size; otherwise nullptr. The caller places it.
std::shared_ptr<ui::View> showHelpImage_key(std::string_view imageName, std::string_view key);
// Once per user and key: the bundle picture as a help picture with a continue button, centred
// in the container.
void showHelpImage_container_key(std::string_view resourceName,
                                 const std::shared_ptr<ui::View>& container, std::string_view key);
// Loads the avatar (with its size suffix) through the image download cache,
// "figure/default.png" showing meanwhile.
void setImageView_image(const std::shared_ptr<ui::ImageView>& imageView,
                        const std::optional<std::string>& url);
// A round image view of the width: the saved social-login picture first, then the saved avatar
// loaded over it with "figure/default.png" showing meanwhile.
std::shared_ptr<ui::ImageView> createAvatarViewWithWidth(double width);
// The picture "1pixel-transparent" as the bar's background and an empty shadow.
void setTransparentNavigationBar(
    const std::shared_ptr<ui::NavigationController>& navigationController);
void showNavigationBar(const std::shared_ptr<ui::ViewController>& viewController);
// The opaque dark grey bar of the teacher's tab screens, on the controller's navigation
// controller (nothing without one).
void setDarkNavigationBar(const std::shared_ptr<ui::ViewController>& viewController);
void makeFullScreenShow(const std::shared_ptr<ui::ViewController>& viewController);
// A white 17-point label of the title (the controller's own title when none) as title view.
void addWhiteTitle_inViewController(const std::optional<std::string>& title,
                                    const std::shared_ptr<ui::ViewController>& viewController);
// A bar-button item holding a back button: the arrow picture and " <title>" (" 返回" without a
// title) in light PingFang 14, as wide as the text plus 20 (15 on phones) and 44 high.
std::shared_ptr<ui::BarButtonItem> createBackButtonItemWithTitle_color_target_action(
    const std::optional<std::string>& title, const gfx::Color& color, ui::Control::Action action);
std::shared_ptr<ui::BarButtonItem> createWhiteBackButtonItemWithTitle_target_action(
    const std::optional<std::string>& title, ui::Control::Action action);
// A clipping view as wide as the screen holding the picture at screen size under a black 0.4
// veil.
std::shared_ptr<ui::View> getNavigationBarViewWithImage_height(
    const std::shared_ptr<const gfx::Image>& image, double height);

}  // namespace PLECommonTools
