#pragma once
// AppUpdateChecker: tells the user that a newer app version exists. The announcement arrives with
// the updatable resources as "<updatable folder>/config/version.json", so the service can
// announce, and force, an update without a request of its own:
//   {"check_enter_foreground": bool,
//    "ios_teacher": {"version", "title"?, "message"?, "force_update": bool, "redirect_url"?}}
//
// Two moments check, and the file decides which: start-up and every return to the foreground
// (checkUpdateWhenEnterForeground) when "check_enter_foreground" is true, otherwise the teacher
// home screen once its resource check has ended (checkUpdate). Until a version file has been read
// the flag is false, so the home screen's check reads a file that may have just been downloaded.
//
// The prompt: title and message from the announcement (default "有可用的新版本<version>"); a
// forced prompt has the single button "确定", any other "取消" and "更新". "确定" and "更新" open
// the update address. That address comes from a downloaded file, so only an https address or the
// deployment's store page (setting "appStoreUrl") is opened; anything else is replaced by the
// store page. A newer prompt replaces one still on screen, and each prompt acts on the
// announcement it showed. One checker for the process; main thread.

#include <memory>
#include <string>

#include "base/Value.h"
#include "ui/AlertView.h"

class AppUpdateChecker : public ui::AlertViewDelegate,
                         public std::enable_shared_from_this<AppUpdateChecker> {
  public:
    static constexpr const char* kVersionFileSubpath = "config/version.json";
    static constexpr const char* kStoreUrlSetting = "appStoreUrl";
    static constexpr long kUpdateButtonIndex = 1;  // "更新"; "取消" is 0

    static AppUpdateChecker& sharedInstance();
    static void resetForTesting();

    // Launch and every return to the foreground: reads the version file; when there is one, takes
    // its "check_enter_foreground" and, when that is true, checks it.
    void checkUpdateWhenEnterForeground();
    // The home screen's resource check has ended: checks the version file unless the foreground
    // path does the checking.
    void checkUpdate();
    // The version file's object; nil when the file is missing, empty, no JSON or not an object.
    static base::Value getVersionInfo();
    // Shows the prompt when the announced version is newer than the app's.
    void checkUpdateWithInfo(const base::Value& info);
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

    // The address a prompt for `announcement` opens: its "redirect_url" when that is an https
    // address or the store page, else the store page ("" when the deployment names none).
    static std::string updateAddressFor(const base::Value& announcement);
    static std::string storeUrl();

    bool needCheckWhenEnterForeground() const { return needCheckWhenEnterForeground_; }
    // A copy of the "ios_teacher" object of the last check.
    const base::Value& updateVersionInfo() const { return updateVersionInfo_; }
    bool isForceUpdate() const { return isForceUpdate_; }
    // The last prompt shown.
    const std::shared_ptr<ui::AlertView>& alertView() const { return alertView_; }

  private:
    bool needCheckWhenEnterForeground_ = false;
    base::Value updateVersionInfo_;
    bool isForceUpdate_ = false;
    std::shared_ptr<ui::AlertView> alertView_;
};
