#pragma once
// PLECommonTools: the app-wide tool set every subsystem calls: which edition runs, the edition's
// bundle id and folder, fonts by system version, device-specific picture names, JSON data,
// file writes, version comparison, once-only flags, the check of typed text, permissions,
// simple alerts, usage events, the store page and avatars. Class operations only; no state;
// main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Value.h"
#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "ui/Control.h"

namespace gfx {
class Font;
class GradientLayer;
class Image;
enum class LineBreakMode;
}  // namespace gfx
namespace ui {
class BarButtonItem;
class Button;
class ImageView;
class Label;
class NavigationController;
class TableView;
class TextField;
class TextView;
class View;
class ViewController;
}  // namespace ui

class PLECommonTools {
  public:
    PLECommonTools() = delete;

    // --- Edition: the integer user default "AppType", 1 teacher, 0 or absent student ---
    static bool isTeacherVersion();
    static bool isStudentVersion();             // any other number makes both answers false
    static std::string getAppClassPrefix();     // "Teacher" / "Student"
    static std::string getAppDocumentFolder();  // "teacher" / "student"
    static std::string getBundleId();
    static std::string getAppKey();

    // --- System version and fonts ---
    static bool isAfterIOS8();
    static bool isAfterIOS9();
    static std::string getPingFangFontNameByName(std::string_view name);
    static gfx::Font getSanfranciscoLightFontWithSize(double size);
    static gfx::Font getSanfranciscoThinFontWithSize(double size);
    static std::string getHelveticaNeueThinFontName();

    // --- Device-specific picture names: "_teacher" on a tablet in the teacher edition (with the
    // teacher flag), "_iPhone4" on a 3.5-inch phone (with that flag), "_iPhone" on other phones ---
    static std::string getImagesNameByDeviceBasedOnPad_handleIPhone4_handleTeacherVersion(
        std::string_view name, bool handleIPhone4, bool handleTeacherVersion);
    static std::string getImageNameByDeviceBasedOnPad_handleIPhone4_handleTeacherVersion(
        std::string_view name, bool handleIPhone4, bool handleTeacherVersion);
    static std::string getImageNameByDeviceBasedOnPad(std::string_view name);
    static std::string getImageNameByDeviceBasedOnPad_handleTeacherVersion(
        std::string_view name, bool handleTeacherVersion);
    static std::string getImageNameByDeviceBasedOnPad_handleIPhone4(std::string_view name,
                                                                    bool handleIPhone4);
    static std::string
    getImageNameByImageTypeAndDeviceBasedOnPad_handleIPhone4_handleTeacherVersion_imageType(
        std::string_view name, bool handleIPhone4, bool handleTeacherVersion,
        std::string_view imageType);
    static std::string getImageNameByImageTypeAndDeviceBasedOnPad_imageType(
        std::string_view name, std::string_view imageType);
    static std::string getImageNameByImageTypeAndDeviceBasedOnPad_handleTeacherVersion_imageType(
        std::string_view name, bool handleTeacherVersion, std::string_view imageType);
    // The bundle picture of that device-specific name at scale 2 (drawn at twice its size on
    // screen); a picture asked for with a type ("x.jpg") is also looked for under its bare name.
    static std::shared_ptr<const gfx::Image> getDeviceImageByName_imageType(
        std::string_view name, std::string_view imageType);
    // Shows the logged-in user's avatar in the view: the service's default picture (or the app's
    // own) at once, the user's picture once it has loaded.
    static void showSavedAvatarInImageView(const std::shared_ptr<ui::ImageView>& imageView);
    // The light PingFang font (or its stand-in) in that size.
    static gfx::Font pingFangLightFont(double size);
    // A text ending in ".png" with ".jpg" instead; other texts unchanged; nil for a non-text.
    static base::Value changeImageNameFromPngToJpg(const base::Value& name);

    // --- Data ---
    // Pretty JSON of an array or dictionary; nullopt for anything else and on failure.
    static std::optional<base::Bytes> toJSONData(const base::Value& object);
    static bool isEmptyObject(const base::Value& object);            // nil or null
    static std::string dealWithNullString(const base::Value& text);  // " " for nil/null/""/"(null)"
    static void safelySetDictionary_key_value(base::Value& dictionary, std::string_view key,
                                              const base::Value& value);
    static std::string getValueFromDictionary_byPriorityKeyList(
        const base::Value& dictionary, const std::vector<std::string>& keys);
    // The first address of the "Link" header ("<url>; rel=next, ..."), whatever its relation.
    static std::optional<std::string> getNextUrlStringByHeaderInfo(const base::Value& headers);
    static base::Value shuffle(const base::Value& array);
    static base::Value getShuffledArray(const base::Value& array);
    // Dotted versions compared part by part as integers; missing parts count 0; equal is not newer.
    static bool isVersion_newerThanVersion(const std::optional<std::string>& version,
                                           const std::optional<std::string>& other);
    static void removeObserver_forMessages(const void* observer,
                                           const std::vector<std::string>& names);

    // --- Files ---
    // Creates missing parent folders, then writes atomically. False for an empty or relative path.
    static bool saveData_toFile(const base::Bytes& data, std::string_view path);
    // False when the id is not a resource id (32 hex digits).
    static bool saveDataToFile_withResourceId(const base::Bytes& data, std::string_view resourceId);
    static std::int64_t getFreeSpace();
    static std::shared_ptr<const gfx::Image> getImageFromBundle(std::string_view name);

    // --- Once-only flags and per-user keys ---
    // False the first time for the key in this edition (and stores the flag), true afterwards. The
    // block runs before the answer, on both paths.
    static bool isEverDoneByKey_completion(std::string_view key,
                                           const std::function<void()>& completion);
    static bool isEverDoneByKey(std::string_view key);
    static std::string getUserDistinguishKey(std::string_view key);

    // The decision of the typed-text check (checkUserInputStringIsVaild...): the message to show,
    // or nullopt when the text is acceptable. A limit below 10 counts as 10.
    static std::optional<std::string> userInputRejectionMessage(
        const std::optional<std::string>& text, std::int64_t limitLength,
        bool allowSpecialCharacters, bool canEmpty, const std::optional<std::string>& name);

    // --- Store page ---
    static void gotoRate();  // with the deployment's app id (settings "appStoreAppId")
    static void gotoRate(std::string_view appId);

    // --- Avatars: the avatar server's base address is the setting "avatarServerBaseUrl" ---
    static std::optional<std::string> getAvatarAppendUrlString();
    static std::string getMagicAvatarUrlStringByUrlString(const std::string& url);

    // ---------------------------------------------------------------------------------------
    // Operations built with the alert, view-builder, media and outside-client components.
    // ---------------------------------------------------------------------------------------
    // Whole seconds (truncated) of the audio file of that name in the documents folder; 1 when that
    // is 0 or the file cannot be read as audio.
    static std::int64_t getVoiceDurationWithFileName(std::string_view fileName);
    // The first time the guide key is met (and then marked seen): an image view of the picture at
    // half size; otherwise nullptr. The caller places it.
    static std::shared_ptr<ui::View> showHelpImage_key(std::string_view imageName,
                                                       std::string_view key);
    // Once per user and key: the bundle picture as a help picture with a continue button, centred
    // in the container.
    static void showHelpImage_container_key(std::string_view resourceName,
                                            const std::shared_ptr<ui::View>& container,
                                            std::string_view key);
    // True when the text was rejected (after an alert "提示" with the message and "OK").
    static bool
    checkUserInputStringIsVaild_stringLimitLength_isAllowSpecialCharacters_canEmpty_name(
        const std::optional<std::string>& text, std::int64_t limitLength,
        bool allowSpecialCharacters, bool canEmpty, const std::optional<std::string>& name);
    static bool checkUserInputStringIsVaild_isAllowSpecialCharacters(
        const std::optional<std::string>& text, bool allowSpecialCharacters);
    static bool canChatRecord();
    static bool checkIfMicrophoneIsEnable();
    static bool checkIfCameraIsEnable();
    static bool checkIfPhotoLibraryIsEnable();
    static void showMsgBox_title_cancelText(std::string_view message, std::string_view title,
                                            std::string_view cancelText);
    static void showMsgBox_title(std::string_view message, std::string_view title);
    static void showMsgBox(std::string_view message);
    static void sendUmengEvent(std::string_view eventName);
    static void umengEvent_attributes_number(std::string_view eventName,
                                             const base::Value& attributes,
                                             const base::Value& number);
    static bool hasSharePlatform();
    static std::shared_ptr<void> speakText_rate(std::string_view text, float rate);
    static std::shared_ptr<void> speakText(std::string_view text);
    // Loads the avatar (with its size suffix) through the image download cache,
    // "figure/default.png" showing meanwhile.
    static void setImageView_image(const std::shared_ptr<ui::ImageView>& imageView,
                                   const std::optional<std::string>& url);
    // A round image view of the width: the saved social-login picture first, then the saved avatar.
    static std::shared_ptr<ui::ImageView> createAvatarViewWithWidth(double width);

    // ---------------------------------------------------------------------------------------
    // View, frame and status-bar operations (PLECommonTools_Views.cpp).
    // ---------------------------------------------------------------------------------------
    // Light content, then hidden / shown with the slide animation.
    static void hideStatusBar();
    static void showStatusBar();
    // Sets one component of the frame: 0 x, 1 y, 2 width, 3 height; other codes change nothing.
    static void resetViewFrame_frameOption_value(const std::shared_ptr<ui::View>& view,
                                                 int frameOption, double value);
    // The title's size in the button's title font plus 10 in each direction, then the title.
    static void resetButtonSize_withTitle(const std::shared_ptr<ui::Button>& button,
                                          const std::string& title);
    // The upper view's bottom plus half the view's height plus the gap.
    static float getCenterYOfView_refUpperView_span(const std::shared_ptr<ui::View>& view,
                                                    const std::shared_ptr<ui::View>& upperView,
                                                    float span);
    // The landscape form at the origin: the larger side as width.
    static gfx::Rect getHorizontalFrame(const gfx::Rect& frame);
    static float getTestContentHeight();
    static gfx::Rect getTestFrameRect();
    static void setExtraCellLineHidden(const std::shared_ptr<ui::TableView>& tableView);

    // --- Navigation bar (PLECommonTools_Navigation.cpp) ---
    // The picture "1pixel-transparent" as the bar's background and an empty shadow.
    static void setTransparentNavigationBar(
        const std::shared_ptr<ui::NavigationController>& navigationController);
    static void showNavigationBar(const std::shared_ptr<ui::ViewController>& viewController);
    // The opaque dark grey bar of the teacher's tab screens, on the controller's navigation
    // controller (nothing without one).
    static void setDarkNavigationBar(const std::shared_ptr<ui::ViewController>& viewController);
    static void makeFullScreenShow(const std::shared_ptr<ui::ViewController>& viewController);
    // A white 17-point label of the title (the controller's own title when none) as title view.
    static void addWhiteTitle_inViewController(
        const std::optional<std::string>& title,
        const std::shared_ptr<ui::ViewController>& viewController);
    // A bar-button item holding a back button: the arrow picture and " <title>" (" 返回" without a
    // title) in light PingFang 14, as wide as the text plus 20 (15 on phones) and 44 high.
    static std::shared_ptr<ui::BarButtonItem> createBackButtonItemWithTitle_color_target_action(
        const std::optional<std::string>& title, const gfx::Color& color,
        ui::Control::Action action);
    static std::shared_ptr<ui::BarButtonItem> createWhiteBackButtonItemWithTitle_target_action(
        const std::optional<std::string>& title, ui::Control::Action action);
    // A clipping view as wide as the screen holding the picture at screen size under a black 0.4
    // veil.
    static std::shared_ptr<ui::View> getNavigationBarViewWithImage_height(
        const std::shared_ptr<const gfx::Image>& image, double height);

    // --- Text measuring and fitting, small view settings (PLECommonTools_Text.cpp) ---
    // The height of the text's bounding rectangle in the size (line fragments, font leading);
    // the line-break mode does not change it.
    static double getTextHeight_byFont_text_constrainedToSize(gfx::LineBreakMode mode,
                                                              const gfx::Font& font,
                                                              const std::string& text,
                                                              gfx::Size size);
    static double getLabelHeight_byFont_text_constrainedToSize(
        const std::shared_ptr<ui::Label>& label, const gfx::Font& font, const std::string& text,
        gfx::Size size);
    // The bounding size with the last visible line truncated.
    static gfx::Size labelSizeWithString_font_limitWidth_limitHeight(const std::string& text,
                                                                     const gfx::Font& font,
                                                                     double limitWidth,
                                                                     double limitHeight);
    // When the label is higher than size.height, lowers the font from fontSize (only while it is at
    // least 18) until the text measured at size.width plus a margin (80 tablet, 30 phone) fits,
    // then sizes the label to fit, no higher than the limit.
    static void resetLabelFont_fontName_fontSize_constrainedToSize(
        const std::shared_ptr<ui::Label>& label, const std::string& fontName, double fontSize,
        gfx::Size size);
    // Resizes the view to its text (never narrower; no higher than a limit above 0, flashing the
    // scroll indicators then) and answers the previous height, truncated.
    static std::int64_t sizeToFitForTextView_withHeightLimit(const std::shared_ptr<ui::View>& view,
                                                             float heightLimit);
    // The text in black with the first occurrence of the indicator in red; optionally scrolled to
    // just after the indicator.
    static void resetTextViewPosition_withIndicator_autoScroll(
        const std::shared_ptr<ui::TextView>& textView, const std::string& indicator,
        bool autoScroll);
    // The controller whose root view is the view's superview, else nullptr.
    static std::shared_ptr<ui::ViewController> getUIViewControllerFromView(
        const std::shared_ptr<ui::View>& view);
    static void setWhiteStyleUITextField_placeHolder(
        const std::shared_ptr<ui::TextField>& textField, const std::string& placeholder);
    // The label's text with a soft black shadow (blur 10, alpha 0.15).
    static void setPelinorDefaultShadowWithLabel(const std::shared_ptr<ui::Label>& label);
    static std::shared_ptr<gfx::GradientLayer> getHorizontalGradientLayerWithFrame_fromColr_toColor(
        const gfx::Rect& frame, const gfx::Color& from, const gfx::Color& to);
    // From the theme's light yellow (255, 221, 113) to its orange (255, 187, 31).
    static std::shared_ptr<gfx::GradientLayer> getHorizontalGradientLayerWithFrame(
        const gfx::Rect& frame);

    // --- Images and screenshots (PLECommonTools_Images.cpp) ---
    // Turned by an orientation code: 1 half a turn, 2 and 3 a quarter turn (width and height swap),
    // anything else upright; scale 1. nullptr for no image.
    static std::shared_ptr<const gfx::Image> image_rotation(
        const std::shared_ptr<const gfx::Image>& image, int orientation);
    // The picture scaled to cover the size, centred and cut (screen scale); a clear picture for no
    // image.
    static std::shared_ptr<const gfx::Image> resetImage_withSize(
        const std::shared_ptr<const gfx::Image>& image, gfx::Size size);
    static std::shared_ptr<const gfx::Image> getScreenViewShotWithView(
        const std::shared_ptr<ui::View>& view);
    // The view's picture with the playing movie's current frame pasted over the movie view's frame;
    // the view's picture alone when no movie frame can be taken (as on this platform).
    static std::shared_ptr<const gfx::Image> snapshotScreenWithView_moviePlayer(
        const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::View>& moviePlayerView);
    static std::shared_ptr<const gfx::Image> snapshotScreenWithView(
        const std::shared_ptr<ui::View>& view);
};
