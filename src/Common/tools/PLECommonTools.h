#pragma once
// PLECommonTools: the app-wide tool set every subsystem calls: which edition runs, the edition's
// bundle id and folder, fonts by system version, device-specific picture names, JSON data,
// file writes, version comparison, once-only flags, the check of typed text, permissions,
// simple alerts, usage events and the store page. Free operations in one namespace; no state;
// main thread. It knows no app state: the operations that read the saved user or the path tree are
// in src/Common/state/PLECommonTools_User.h, those built with the app's own views in
// src/Common/widgets/PLECommonTools_Widgets.h.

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

namespace PLECommonTools {

// --- Edition: the integer user default "AppType", 1 teacher, 0 or absent student ---
bool isTeacherVersion();
bool isStudentVersion();             // any other number makes both answers false
std::string getAppClassPrefix();     // "Teacher" / "Student"
std::string getAppDocumentFolder();  // "teacher" / "student"
std::string getBundleId();
std::string getAppKey();

// --- System version and fonts ---
bool isAfterIOS8();
bool isAfterIOS9();
std::string getPingFangFontNameByName(std::string_view name);
gfx::Font getSanfranciscoLightFontWithSize(double size);
gfx::Font getSanfranciscoThinFontWithSize(double size);
std::string getHelveticaNeueThinFontName();

// --- Device-specific picture names: "_teacher" on a tablet in the teacher edition (with the
// teacher flag), "_iPhone4" on a 3.5-inch phone (with that flag), "_iPhone" on other phones ---
std::string getImagesNameByDeviceBasedOnPad_handleIPhone4_handleTeacherVersion(
    std::string_view name, bool handleIPhone4, bool handleTeacherVersion);
std::string getImageNameByDeviceBasedOnPad_handleIPhone4_handleTeacherVersion(
    std::string_view name, bool handleIPhone4, bool handleTeacherVersion);
std::string getImageNameByDeviceBasedOnPad(std::string_view name);
std::string getImageNameByDeviceBasedOnPad_handleTeacherVersion(std::string_view name,
                                                                bool handleTeacherVersion);
std::string getImageNameByDeviceBasedOnPad_handleIPhone4(std::string_view name, bool handleIPhone4);
std::string getImageNameByImageTypeAndDeviceBasedOnPad_handleIPhone4_handleTeacherVersion_imageType(
    std::string_view name, bool handleIPhone4, bool handleTeacherVersion,
    std::string_view imageType);
std::string getImageNameByImageTypeAndDeviceBasedOnPad_imageType(std::string_view name,
                                                                 std::string_view imageType);
std::string getImageNameByImageTypeAndDeviceBasedOnPad_handleTeacherVersion_imageType(
    std::string_view name, bool handleTeacherVersion, std::string_view imageType);
// The bundle picture of that device-specific name at scale 2 (drawn at twice its size on
// screen); a picture asked for with a type ("x.jpg") is also looked for under its bare name.
std::shared_ptr<const gfx::Image> getDeviceImageByName_imageType(std::string_view name,
                                                                 std::string_view imageType);
// The light PingFang font (or its stand-in) in that size.
gfx::Font pingFangLightFont(double size);
// A text ending in ".png" with ".jpg" instead; other texts unchanged; nil for a non-text.
base::Value changeImageNameFromPngToJpg(const base::Value& name);

// --- Data ---
// Pretty JSON of an array or dictionary; nullopt for anything else and on failure.
std::optional<base::Bytes> toJSONData(const base::Value& object);
bool isEmptyObject(const base::Value& object);            // nil or null
std::string dealWithNullString(const base::Value& text);  // " " for nil/null/""/"(null)"
void safelySetDictionary_key_value(base::Value& dictionary, std::string_view key,
                                   const base::Value& value);
std::string getValueFromDictionary_byPriorityKeyList(const base::Value& dictionary,
                                                     const std::vector<std::string>& keys);
// The first address of the "Link" header ("<url>; rel=next, ..."), whatever its relation.
std::optional<std::string> getNextUrlStringByHeaderInfo(const base::Value& headers);
base::Value shuffle(const base::Value& array);
base::Value getShuffledArray(const base::Value& array);
// Dotted versions compared part by part as integers; missing parts count 0; equal is not newer.
bool isVersion_newerThanVersion(const std::optional<std::string>& version,
                                const std::optional<std::string>& other);
void removeObserver_forMessages(const void* observer, const std::vector<std::string>& names);

// --- Files ---
// Creates missing parent folders, then writes atomically. False for an empty or relative path.
bool saveData_toFile(const base::Bytes& data, std::string_view path);
std::int64_t getFreeSpace();
std::shared_ptr<const gfx::Image> getImageFromBundle(std::string_view name);

// --- Once-only flags and per-user keys ---
// False the first time for the key in this edition (and stores the flag), true afterwards. The
// block runs before the answer, on both paths.
bool isEverDoneByKey_completion(std::string_view key, const std::function<void()>& completion);
bool isEverDoneByKey(std::string_view key);

// The decision of the typed-text check (checkUserInputStringIsVaild...): the message to show,
// or nullopt when the text is acceptable. A limit below 10 counts as 10.
std::optional<std::string> userInputRejectionMessage(const std::optional<std::string>& text,
                                                     std::int64_t limitLength,
                                                     bool allowSpecialCharacters, bool canEmpty,
                                                     const std::optional<std::string>& name);

// --- Store page ---
// With the deployment's app id (settings "appStoreAppId"); without one, its store page
// ("appStoreUrl").
void gotoRate();
void gotoRate(std::string_view appId);

// ---------------------------------------------------------------------------------------
// Operations built with the alert and outside-client components.
// ---------------------------------------------------------------------------------------
// True when the text was rejected (after an alert "提示" with the message and "OK").
bool checkUserInputStringIsVaild_stringLimitLength_isAllowSpecialCharacters_canEmpty_name(
    const std::optional<std::string>& text, std::int64_t limitLength, bool allowSpecialCharacters,
    bool canEmpty, const std::optional<std::string>& name);
bool checkUserInputStringIsVaild_isAllowSpecialCharacters(const std::optional<std::string>& text,
                                                          bool allowSpecialCharacters);
bool canChatRecord();
bool checkIfMicrophoneIsEnable();
bool checkIfCameraIsEnable();
bool checkIfPhotoLibraryIsEnable();
void showMsgBox_title_cancelText(std::string_view message, std::string_view title,
                                 std::string_view cancelText);
void showMsgBox_title(std::string_view message, std::string_view title);
void showMsgBox(std::string_view message);
void sendUmengEvent(std::string_view eventName);
void umengEvent_attributes_number(std::string_view eventName, const base::Value& attributes,
                                  const base::Value& number);
bool hasSharePlatform();
std::shared_ptr<void> speakText_rate(std::string_view text, float rate);
std::shared_ptr<void> speakText(std::string_view text);

// ---------------------------------------------------------------------------------------
// View, frame and status-bar operations (PLECommonTools_Views.cpp).
// ---------------------------------------------------------------------------------------
// Light content, then hidden / shown with the slide animation.
void hideStatusBar();
void showStatusBar();
// Sets one component of the frame: 0 x, 1 y, 2 width, 3 height; other codes change nothing.
void resetViewFrame_frameOption_value(const std::shared_ptr<ui::View>& view, int frameOption,
                                      double value);
// The title's size in the button's title font plus 10 in each direction, then the title.
void resetButtonSize_withTitle(const std::shared_ptr<ui::Button>& button, const std::string& title);
// The upper view's bottom plus half the view's height plus the gap.
float getCenterYOfView_refUpperView_span(const std::shared_ptr<ui::View>& view,
                                         const std::shared_ptr<ui::View>& upperView, float span);
// The landscape form at the origin: the larger side as width.
gfx::Rect getHorizontalFrame(const gfx::Rect& frame);
float getTestContentHeight();
gfx::Rect getTestFrameRect();
void setExtraCellLineHidden(const std::shared_ptr<ui::TableView>& tableView);

// --- Text measuring and fitting, small view settings (PLECommonTools_Text.cpp) ---
// The height of the text's bounding rectangle in the size (line fragments, font leading);
// the line-break mode does not change it.
double getTextHeight_byFont_text_constrainedToSize(gfx::LineBreakMode mode, const gfx::Font& font,
                                                   const std::string& text, gfx::Size size);
double getLabelHeight_byFont_text_constrainedToSize(const std::shared_ptr<ui::Label>& label,
                                                    const gfx::Font& font, const std::string& text,
                                                    gfx::Size size);
// The bounding size with the last visible line truncated.
gfx::Size labelSizeWithString_font_limitWidth_limitHeight(const std::string& text,
                                                          const gfx::Font& font, double limitWidth,
                                                          double limitHeight);
// When the label is higher than size.height, lowers the font from fontSize (only while it is at
// least 18) until the text measured at size.width plus a margin (80 tablet, 30 phone) fits,
// then sizes the label to fit, no higher than the limit.
void resetLabelFont_fontName_fontSize_constrainedToSize(const std::shared_ptr<ui::Label>& label,
                                                        const std::string& fontName,
                                                        double fontSize, gfx::Size size);
// Resizes the view to its text (never narrower; no higher than a limit above 0, flashing the
// scroll indicators then) and answers the previous height, truncated.
std::int64_t sizeToFitForTextView_withHeightLimit(const std::shared_ptr<ui::View>& view,
                                                  float heightLimit);
// The text in black with the first occurrence of the indicator in red; optionally scrolled to
// just after the indicator.
void resetTextViewPosition_withIndicator_autoScroll(const std::shared_ptr<ui::TextView>& textView,
                                                    const std::string& indicator, bool autoScroll);
// The controller whose root view is the view's superview, else nullptr.
std::shared_ptr<ui::ViewController> getUIViewControllerFromView(
    const std::shared_ptr<ui::View>& view);
void setWhiteStyleUITextField_placeHolder(const std::shared_ptr<ui::TextField>& textField,
                                          const std::string& placeholder);
// The label's text with a soft black shadow (blur 10, alpha 0.15).
void setPelinorDefaultShadowWithLabel(const std::shared_ptr<ui::Label>& label);
std::shared_ptr<gfx::GradientLayer> getHorizontalGradientLayerWithFrame_fromColr_toColor(
    const gfx::Rect& frame, const gfx::Color& from, const gfx::Color& to);
// From the theme's light yellow (255, 221, 113) to its orange (255, 187, 31).
std::shared_ptr<gfx::GradientLayer> getHorizontalGradientLayerWithFrame(const gfx::Rect& frame);

// --- Images and screenshots (PLECommonTools_Images.cpp) ---
// Turned by an orientation code: 1 half a turn, 2 and 3 a quarter turn (width and height swap),
// anything else upright; scale 1. nullptr for no image.
std::shared_ptr<const gfx::Image> image_rotation(const std::shared_ptr<const gfx::Image>& image,
                                                 int orientation);
// The picture scaled to cover the size, centred and cut (screen scale); a clear picture for no
// image.
std::shared_ptr<const gfx::Image> resetImage_withSize(
    const std::shared_ptr<const gfx::Image>& image, gfx::Size size);
std::shared_ptr<const gfx::Image> getScreenViewShotWithView(const std::shared_ptr<ui::View>& view);
// The view's picture with the current frame of the movie player shown in the movie view pasted
// over the movie view's frame; the view's picture alone when there is no such player or frame.
std::shared_ptr<const gfx::Image> snapshotScreenWithView_moviePlayer(
    const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::View>& moviePlayerView);
std::shared_ptr<const gfx::Image> snapshotScreenWithView(const std::shared_ptr<ui::View>& view);

}  // namespace PLECommonTools
