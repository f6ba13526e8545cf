// The operations of CommonGlobal that show alerts or talk to the crash-report client.

#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/Sandbox.h"
#include "net/Reachability.h"
#include "services/CrashReporter.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "ui/AlertView.h"

namespace {
// The status alert of showAlert (one, reused).
std::shared_ptr<ui::AlertView>& statusAlert() {
    // Returned by reference, so callers can replace or reset the kept pointer itself.
    static std::shared_ptr<ui::AlertView> alert;
    return alert;
}
}  // namespace

// Speaks up only when the file is there and still could not be shown; a resource without a path or
// file ends quietly.
void CommonGlobal::JudgeResourceIsShowFailed(const std::string& resourceId) {
    const auto path = PathTools::getResourcePath(resourceId);
    if (!path || !base::FileManager::exists(*path)) return;
    // Failures reported while the alert is up are dropped, so a page with ten bad pictures raises
    // one alert.
    if (alertIsShowing_) return;
    alertIsShowing_ = true;
    UIAlertView_Blocks::
        showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismiss_onCancel(
            "提示",
            "检测到图片未能成功显示。请清除缓存再试。具体做法：点击\"OK\"按钮后，在出现的设置页面中"
            "选择\"清除缓存\"。然后重新选择课程，下载资源，就可以正常显示图片了。",
            std::string("OK"), {},
            [](long) { CommonGlobal::sharedInstance().alertIsShowing_ = false; },
            [] {
                // The cancel button is the one titled "OK". Both callbacks clear the flag, or no
                // later failure could raise the alert again.
                CommonGlobal::sharedInstance().alertIsShowing_ = false;
                base::NotificationCenter::defaultCenter().post(notify::kShowSetting);
            });
}

void CommonGlobal::showAlert(const std::string& message) {
    auto& alert = statusAlert();
    // A visible alert just takes the new text, so messages do not stack up; one already closed is
    // replaced by a new one.
    if (alert && alert->isVisible()) {
        alert->setMessage(message);
        return;
    }
    alert = ui::AlertView::create("提示", message);
    alert->show();
}

void CommonGlobal::hideAlert() {
    auto& alert = statusAlert();
    if (!alert) return;
    alert->dismissWithClickedButtonIndex_animated(0, true);
    alert.reset();
}

bool CommonGlobal::checkIsCanReachServer() {
    // The platform's answer, as NetworkTools::isNetConnected gives it: reachable unless told not.
    const auto forced = net::Reachability::forcedStatus();
    // A recorded check wins over the platform's status. Without one, only an explicit NotReachable
    // counts as offline, so an unset status answers true. A recorded failure gives false and the
    // message even if the platform reports a connection.
    const bool reachable =
        isCheckedCanReachServer_
            ? canReachServer_
            : !forced || *forced != net::Reachability::NetworkStatus::NotReachable;
    if (!reachable) PLECommonTools::showMsgBox("目前连接不到服务器，请检查您的网络设置。");
    return reachable;
}

void CommonGlobal::setInfoForCrashReports() {
    auto& reporter = services::CrashReporter::sharedInstance();
    // Reads the saved name rather than the current one; the "" that logout saves is not passed on.
    if (const auto name = CommonInfoPersistenceManager::getSavedUsername(); name && !name->empty())
        reporter.setUserName(*name);
    const std::string build = base::Bundle::main().buildVersion();
    if (!build.empty()) reporter.setObjectValue_forKey(build, "Build");
}
