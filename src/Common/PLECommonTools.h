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
#include "gfx/Geometry.h"

namespace gfx {
class Font;
class Image;
}  // namespace gfx
namespace ui {
class Button;
class TableView;
class View;
}

class PLECommonTools {
public:
    PLECommonTools() = delete;

    // --- Edition: the integer user default "AppType", 1 teacher, 0 or absent student ---
    static bool isTeacherVersion();
    static bool isStudentVersion();  // any other number makes both answers false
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
    static std::string getImagesNameByDeviceBasedOnPad_handleIPhone4_handleTeacherVersion(std::string_view name, bool handleIPhone4, bool handleTeacherVersion);
    static std::string getImageNameByDeviceBasedOnPad_handleIPhone4_handleTeacherVersion(std::string_view name, bool handleIPhone4, bool handleTeacherVersion);
    static std::string getImageNameByDeviceBasedOnPad(std::string_view name);
    static std::string getImageNameByDeviceBasedOnPad_handleTeacherVersion(std::string_view name, bool handleTeacherVersion);
    static std::string getImageNameByDeviceBasedOnPad_handleIPhone4(std::string_view name, bool handleIPhone4);
    static std::string getImageNameByImageTypeAndDeviceBasedOnPad_handleIPhone4_handleTeacherVersion_imageType(std::string_view name, bool handleIPhone4, bool handleTeacherVersion, std::string_view imageType);
    static std::string getImageNameByImageTypeAndDeviceBasedOnPad_imageType(std::string_view name, std::string_view imageType);
    static std::string getImageNameByImageTypeAndDeviceBasedOnPad_handleTeacherVersion_imageType(std::string_view name, bool handleTeacherVersion, std::string_view imageType);
    // A text ending in ".png" with ".jpg" instead; other texts unchanged; nil for a non-text.
    static base::Value changeImageNameFromPngToJpg(const base::Value& name);

    // --- Data ---
    // Pretty JSON of an array or dictionary; nullopt for anything else and on failure.
    static std::optional<base::Bytes> toJSONData(const base::Value& object);
    static bool isEmptyObject(const base::Value& object);  // nil or null
    static std::string dealWithNullString(const base::Value& text);  // " " for nil/null/""/"(null)"
    static void safelySetDictionary_key_value(base::Value& dictionary, std::string_view key, const base::Value& value);
    static std::string getValueFromDictionary_byPriorityKeyList(const base::Value& dictionary, const std::vector<std::string>& keys);
    // The first address of the "Link" header ("<url>; rel=next, ..."), whatever its relation.
    static std::optional<std::string> getNextUrlStringByHeaderInfo(const base::Value& headers);
    static base::Value shuffle(const base::Value& array);
    static base::Value getShuffledArray(const base::Value& array);
    // Dotted versions compared part by part as integers; missing parts count 0; equal is not newer.
    static bool isVersion_newerThanVersion(const std::optional<std::string>& version, const std::optional<std::string>& other);
    static void removeObserver_forMessages(const void* observer, const std::vector<std::string>& names);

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
    static bool isEverDoneByKey_completion(std::string_view key, const std::function<void()>& completion);
    static bool isEverDoneByKey(std::string_view key);
    static std::string getUserDistinguishKey(std::string_view key);

    // The decision of the typed-text check (checkUserInputStringIsVaild...): the message to show,
    // or nullopt when the text is acceptable. A limit below 10 counts as 10.
    static std::optional<std::string> userInputRejectionMessage(const std::optional<std::string>& text, std::int64_t limitLength, bool allowSpecialCharacters, bool canEmpty, const std::optional<std::string>& name);

    // --- Store page ---
    static void gotoRate();  // with the deployment's app id (settings "appStoreAppId")
    static void gotoRate(std::string_view appId);

    // --- Avatars: the avatar server's base address is the setting "avatarServerBaseUrl" ---
    static std::optional<std::string> getAvatarAppendUrlString();
    static std::string getMagicAvatarUrlStringByUrlString(const std::string& url);

    // ---------------------------------------------------------------------------------------
    // Operations built with the alert, progress, view-builder, media and outside-client
    // components. Declared so callers can be written against them; not defined yet.
    // ---------------------------------------------------------------------------------------
    static std::int64_t getVoiceDurationWithFileName(std::string_view fileName);
    static std::shared_ptr<ui::View> showHelpImage_key(std::string_view imageName, std::string_view key);
    static void showHelpImage_container_key(std::string_view resourceName, const std::shared_ptr<ui::View>& container, std::string_view key);
    // True when the text was rejected (after an alert "提示" with the message and "OK").
    static bool checkUserInputStringIsVaild_stringLimitLength_isAllowSpecialCharacters_canEmpty_name(const std::optional<std::string>& text, std::int64_t limitLength, bool allowSpecialCharacters, bool canEmpty, const std::optional<std::string>& name);
    static bool checkUserInputStringIsVaild_isAllowSpecialCharacters(const std::optional<std::string>& text, bool allowSpecialCharacters);
    static bool canChatRecord();
    static bool checkIfMicrophoneIsEnable();
    static bool checkIfCameraIsEnable();
    static bool checkIfPhotoLibraryIsEnable();
    static void showMsgBox_title_cancelText(std::string_view message, std::string_view title, std::string_view cancelText);
    static void showMsgBox_title(std::string_view message, std::string_view title);
    static void showMsgBox(std::string_view message);
    static void sendUmengEvent(std::string_view eventName);
    static void umengEvent_attributes_number(std::string_view eventName, const base::Value& attributes, const base::Value& number);
    static bool hasSharePlatform();
    static std::shared_ptr<void> speakText_rate(std::string_view text, float rate);
    static std::shared_ptr<void> speakText(std::string_view text);
    static void setImageView_image(const std::shared_ptr<ui::View>& imageView, const std::optional<std::string>& url);
    static std::shared_ptr<ui::View> createAvatarViewWithWidth(double width);

    // ---------------------------------------------------------------------------------------
    // View, frame and status-bar operations (PLECommonTools_Views.cpp).
    // ---------------------------------------------------------------------------------------
    // Light content, then hidden / shown with the slide animation.
    static void hideStatusBar();
    static void showStatusBar();
    // Sets one component of the frame: 0 x, 1 y, 2 width, 3 height; other codes change nothing.
    static void resetViewFrame_frameOption_value(const std::shared_ptr<ui::View>& view, int frameOption, double value);
    // The title's size in the button's title font plus 10 in each direction, then the title.
    static void resetButtonSize_withTitle(const std::shared_ptr<ui::Button>& button, const std::string& title);
    // The upper view's bottom plus half the view's height plus the gap.
    static float getCenterYOfView_refUpperView_span(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::View>& upperView, float span);
    // The landscape form at the origin: the larger side as width.
    static gfx::Rect getHorizontalFrame(const gfx::Rect& frame);
    static float getTestContentHeight();
    static gfx::Rect getTestFrameRect();
    static void setExtraCellLineHidden(const std::shared_ptr<ui::TableView>& tableView);
};
