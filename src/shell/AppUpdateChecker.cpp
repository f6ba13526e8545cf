/*
 * Turns an announcement found among the updatable resources into an update prompt, and a tap on
 * that prompt into an opened address. Both entry points read the file through getVersionInfo and
 * pass it to checkUpdateWithInfo; needCheckWhenEnterForeground_, written by the foreground check
 * alone, decides whether checkUpdate stays out. The members describe the latest announcement,
 * while the button callback works from the copy stored in the prompt it is given.
 */
#include "src/shell/AppUpdateChecker.h"

#include <cctype>
#include <optional>
#include <string_view>

#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Log.h"
#include "base/Sandbox.h"
#include "base/Settings.h"
#include "base/TestReset.h"
#include "services/CallRecord.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "ui/Application.h"

namespace {
namespace app_update_checker {

// Shared ownership is needed here: checkUpdateWithInfo passes weak_from_this() as the prompt's
// delegate, which would be empty for an instance no shared_ptr owns.
std::shared_ptr<AppUpdateChecker>& slot() {
    static std::shared_ptr<AppUpdateChecker> instance;
    return instance;
}

// The announcement a prompt shows travels with the prompt, so a later check cannot change what
// an earlier prompt opens.
constexpr const char* kPromptInfoKey = "info";
constexpr const char* kPromptForceKey = "force";

// "https://" (any case) and then a host: no white space or control characters anywhere.
bool isHttpsAddress(const std::string& url) {
    constexpr std::string_view kScheme = "https://";
    if (url.size() <= kScheme.size()) return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
    const char first = url[kScheme.size()];
    if (first == '/' || first == '?' || first == '#' || first == '@' || first == ':') return false;
    // Unsigned, so that bytes of UTF-8 text from 0x80 up don't turn negative and count as control
    // characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

// A text value that is present and not empty.
std::optional<std::string> presentText(const base::Value& value) {
    if (!value.isString() || value.string().empty()) return std::nullopt;
    return value.string();
}

}  // namespace app_update_checker
}  // namespace

namespace auc = app_update_checker;

AppUpdateChecker& AppUpdateChecker::sharedInstance() {
    if (!auc::slot()) auc::slot() = std::make_shared<AppUpdateChecker>();
    return *auc::slot();
}

void AppUpdateChecker::resetForTesting() {
    auc::slot().reset();
}
static const base::TestResetRegistration appUpdateCheckerReset(
    "AppUpdateChecker", base::ResetLayer::App, [] { AppUpdateChecker::resetForTesting(); });

void AppUpdateChecker::checkUpdateWhenEnterForeground() {
    services::CallRecord::add("AppUpdateChecker", "checkUpdateWhenEnterForeground");
    const base::Value info = getVersionInfo();
    if (!info) return;
    // Taken anew from each file that could be read. Without one the return above keeps the earlier
    // value, and with it the choice of which moment checks.
    needCheckWhenEnterForeground_ = info.get("check_enter_foreground").boolValue();
    if (needCheckWhenEnterForeground_) checkUpdateWithInfo(info);
}

void AppUpdateChecker::checkUpdate() {
    services::CallRecord::add("AppUpdateChecker", "checkUpdate");
    // The foreground path checks instead: exactly one of the two moments shows the prompt.
    if (needCheckWhenEnterForeground_) return;
    const base::Value info = getVersionInfo();
    if (info) checkUpdateWithInfo(info);
}

base::Value AppUpdateChecker::getVersionInfo() {
    const std::string path = PathTools::getUpdatableResourcePath() + "/" + kVersionFileSubpath;
    if (!base::FileManager::exists(path)) return {};
    const base::JsonResult read = base::Json::readFile(path);
    if (!read.ok()) {
        base::logWarning() << "AppUpdateChecker: unreadable version file: " << read.error;
        return {};
    }
    if (!read.value.isDictionary()) return {};
    return read.value;
}

void AppUpdateChecker::checkUpdateWithInfo(const base::Value& info) {
    const std::string appVersion = base::Bundle::main().shortVersion();
    const base::Value announcement = info.get("ios_teacher");
    if (!announcement.isDictionary()) return;
    // Stored before the versions are compared, so it also changes when no prompt follows.
    // isForceUpdate_ is set only after that comparison.
    updateVersionInfo_ = announcement.copy();

    const base::Value version = updateVersionInfo_.get("version");
    const std::optional<std::string> announced =
        version.isNilOrNull() ? std::nullopt : std::optional<std::string>(version.stringValue());
    if (!PLECommonTools::isVersion_newerThanVersion(announced, appVersion)) return;

    // With version "2.1" and neither title nor message, both texts read "有可用的新版本2.1". An empty
    // text counts as missing.
    const std::string fallback = "有可用的新版本" + *announced;
    const std::string title = auc::presentText(updateVersionInfo_.get("title")).value_or(fallback);
    const std::string message =
        auc::presentText(updateVersionInfo_.get("message")).value_or(fallback);
    isForceUpdate_ = updateVersionInfo_.get("force_update").boolValue();

    // A prompt still up (or waiting to appear) gives way to the newer one instead of piling up
    // behind it at every return to the foreground.
    if (alertView_ &&
        (alertView_->isVisible() || alertView_->stage() == ui::AlertPanel::Stage::Queued)) {
        // The delegate is cleared first, so dismissing the old prompt can't call back into this
        // object and be taken for the user's choice.
        auto old = alertView_;
        old->setDelegate({});
        old->dismissWithClickedButtonIndex_animated(old->cancelButtonIndex(), false);
    }
    // A forced prompt has no cancel title, so its single button need not have kUpdateButtonIndex;
    // the callback therefore skips the index test for it.
    if (isForceUpdate_)
        alertView_ =
            ui::AlertView::create(title, message, weak_from_this(), std::nullopt, {"确定"});
    else
        alertView_ = ui::AlertView::create(title, message, weak_from_this(), "取消", {"更新"});
    alertView_->setUserInfo(
        base::Value::dictionary({{auc::kPromptInfoKey, updateVersionInfo_.copy()},
                                 {auc::kPromptForceKey, isForceUpdate_}}));
    alertView_->show();
}

void AppUpdateChecker::alertView_clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) {
    const base::Value prompt = alert.userInfo();
    // Read from the prompt and not from isForceUpdate_, which a later check may have changed.
    // Unforced, index 0 ends here and index 1 goes on.
    const bool forced = prompt.get(auc::kPromptForceKey).boolValue();
    if (!forced && buttonIndex != kUpdateButtonIndex) return;
    const std::string address = updateAddressFor(prompt.get(auc::kPromptInfoKey));
    if (address.empty()) {
        base::logWarning() << "AppUpdateChecker: no store address is configured";
        return;
    }
    ui::Application::sharedApplication().openURL(address);
}

std::string AppUpdateChecker::storeUrl() {
    return base::Settings::string(kStoreUrlSetting);
}

std::string AppUpdateChecker::updateAddressFor(const base::Value& announcement) {
    const std::string store = storeUrl();
    const auto redirect = auc::presentText(announcement.get("redirect_url"));
    if (redirect && (auc::isHttpsAddress(*redirect) || *redirect == store)) return *redirect;
    return store;
}
