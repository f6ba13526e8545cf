// The operations of PLECommonTools that show alerts or talk to outside clients: simple message
// boxes, the typed-text check, permissions, usage events, sharing and speech.

#include "services/DevicePermissions.h"
#include "services/SocialKit.h"
#include "services/SpeechSynthesizer.h"
#include "services/UsageAnalytics.h"
#include "src/Common/tools/PLECommonTools.h"
#include "ui/AlertView.h"
#include "ui/DeviceProfile.h"

namespace {
// Every alert in this code goes through here. The alert carries one button text and the function
// hands nothing back, so a caller can't learn from it when or how the alert was closed.
void showSystemAlert(const std::string& title, const std::string& message,
                     const std::string& button) {
    ui::AlertView::create(title, message, {}, button)->show();
}
}  // namespace

// The message comes first here and the title second, while showSystemAlert takes the title first,
// so the two are swapped on the way.
void PLECommonTools::showMsgBox_title_cancelText(std::string_view message, std::string_view title,
                                                 std::string_view cancelText) {
    showSystemAlert(std::string(title), std::string(message), std::string(cancelText));
}

void PLECommonTools::showMsgBox_title(std::string_view message, std::string_view title) {
    showMsgBox_title_cancelText(message, title, "OK");
}

void PLECommonTools::showMsgBox(std::string_view message) {
    showMsgBox_title(message, "");
}

// userInputRejectionMessage makes the decision and this function only shows its result. Callers
// must stop on true, the reverse of checkIfCameraIsEnable, where true means go on.
bool PLECommonTools::
    checkUserInputStringIsVaild_stringLimitLength_isAllowSpecialCharacters_canEmpty_name(
        const std::optional<std::string>& text, std::int64_t limitLength,
        bool allowSpecialCharacters, bool canEmpty, const std::optional<std::string>& name) {
    const auto message =
        userInputRejectionMessage(text, limitLength, allowSpecialCharacters, canEmpty, name);
    if (!message) return false;
    showSystemAlert("提示", *message, "OK");
    return true;
}

// Passes 10, the smallest limit that counts since lower ones are raised to it, refuses an empty
// text, and gives an empty name rather than nullopt.
bool PLECommonTools::checkUserInputStringIsVaild_isAllowSpecialCharacters(
    const std::optional<std::string>& text, bool allowSpecialCharacters) {
    return checkUserInputStringIsVaild_stringLimitLength_isAllowSpecialCharacters_canEmpty_name(
        text, 10, allowSpecialCharacters, false, std::string());
}

bool PLECommonTools::canChatRecord() {
    bool allowed = true;
    const auto& permissions = services::DevicePermissions::sharedInstance();
    // The version comparison is strict, so 7.0 itself needs the second test. On "6.1" both tests
    // fail, nothing is asked and the answer stays true.
    if (isVersion_newerThanVersion(ui::DeviceProfile::current().systemVersion(),
                                   std::string("7.0")) ||
        ui::DeviceProfile::current().systemVersion() == "7.0") {
        if (permissions.canRequestRecordPermission())
            permissions.requestRecordPermission([&allowed](bool granted) { allowed = granted; });
    }
    return allowed;
}

// Unlike canChatRecord, this looks at neither the system version nor canRequestRecordPermission,
// and it tells the user about a refusal with an alert.
bool PLECommonTools::checkIfMicrophoneIsEnable() {
    bool allowed = true;
    services::DevicePermissions::sharedInstance().requestRecordPermission([&allowed](bool granted) {
        if (granted) return;
        allowed = false;
        showSystemAlert(
            "本应用被禁止使用麦克风",
            "本应用需要使用你的麦克风，请在\"设置 / 隐私 / 麦克风\"中允许你的应用使用麦克风",
            "取消");
    });
    return allowed;
}

bool PLECommonTools::checkIfCameraIsEnable() {
    const auto status = services::DevicePermissions::sharedInstance().cameraAuthorizationStatus();
    // Only these two states count as a refusal. Any other status answers true without asking the
    // user here, so true does not prove that access was granted.
    if (status == services::DevicePermissions::Restricted ||
        status == services::DevicePermissions::Denied) {
        showSystemAlert("本应用被禁止使用相机",
                        "本应用需要使用你的相机，请在\"设置 / 隐私 / 相机\"中允许你的应用使用相机",
                        "取消");
        return false;
    }
    return true;
}

bool PLECommonTools::checkIfPhotoLibraryIsEnable() {
    const auto status =
        services::DevicePermissions::sharedInstance().photoLibraryAuthorizationStatus();
    // The same rule as for the camera: just a restricted or denied status shows the alert and
    // answers false.
    if (status == services::DevicePermissions::Restricted ||
        status == services::DevicePermissions::Denied) {
        showSystemAlert("本应用被禁止使用照片",
                        "本应用需要使用你的照片，请在\"设置 / 隐私 / 照片\"中允许你的应用使用照片",
                        "取消");
        return false;
    }
    return true;
}

void PLECommonTools::sendUmengEvent(std::string_view eventName) {
    services::UsageAnalytics::sharedInstance().event(std::string(eventName));
}

void PLECommonTools::umengEvent_attributes_number(std::string_view eventName,
                                                  const base::Value& attributes,
                                                  const base::Value& number) {
    auto& analytics = services::UsageAnalytics::sharedInstance();
    // Without a dictionary the event is still sent, but bare: a number passed along with it is
    // dropped.
    if (!attributes.isDictionary()) {
        analytics.event(std::string(eventName));
        return;
    }
    // The count is added to a copy, so the caller's dictionary does not gain the extra key.
    base::Value copy = attributes.copy();
    // The number travels as text, so 3 is sent as "3", replacing a "__ct__" entry already in the
    // attributes. A value that is no number leaves them as they were.
    if (number.isNumber()) copy.set("__ct__", base::Value(number.stringValue()));
    analytics.event_attributes(std::string(eventName), copy);
}

bool PLECommonTools::hasSharePlatform() {
    const auto& kit = services::SocialKit::sharedInstance();
    // One of the two apps is enough.
    return kit.isWXAppInstalled() || kit.isQQInstalled();
}

// The synthesizer comes back as an untyped pointer that still owns it. No reference is kept here,
// so a caller that ignores the result gives up the one this function held.
std::shared_ptr<void> PLECommonTools::speakText_rate(std::string_view text, float rate) {
    auto synthesizer = services::SpeechSynthesizer::create();
    synthesizer->speakUtterance(std::string(text), rate);
    return synthesizer;
}

std::shared_ptr<void> PLECommonTools::speakText(std::string_view text) {
    return speakText_rate(text, services::SpeechSynthesizer::kDefaultRate);
}
