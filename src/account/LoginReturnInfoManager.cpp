/*
 * Works through a login answer in stages: steps that run for any answer, the check of "code", the
 * saving of the identity, the notices, and a closing call to the delegate. Everything after the
 * check runs on success only. The closing step follows at once without a container, otherwise when
 * its dismissal completes.
 */
#include "src/account/LoginReturnInfoManager.h"

#include "base/NotificationCenter.h"
#include "base/Strings.h"
#include "services/PushClient.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/account/LoginDelegate.h"
#include "src/account/UserLoginInfoCacheManager.h"
#include "src/tracking/EventReporter.h"
#include "src/tracking/PLEDataCollector.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/ViewController.h"

namespace {

// A missing key and an explicit null count alike, so a null is never saved as text or as an id.
bool answerHas(const base::Value& answer, const char* key) {
    return answer.has(key) && !answer.get(key).isNilOrNull();
}

// The id as the collectors and the saved identity print it ("1001", also for "1001" as text).
std::optional<std::string> answerIdText(const base::Value& answer) {
    if (!answerHas(answer, "id")) return std::nullopt;
    return answer.get("id").stringValue();
}

std::optional<std::string> answerString(const base::Value& answer, const char* key) {
    if (!answerHas(answer, key)) return std::nullopt;
    return answer.get(key).stringValue();
}

}  // namespace

void LoginReturnInfoManager::afterLogin_snsLogin_username_password_containerVC_isLoginAfterRegister(
    const base::Value& answer, bool snsLogin, const std::optional<std::string>& username,
    const std::optional<std::string>& password,
    const std::shared_ptr<ui::ViewController>& containerVC, bool isLoginAfterRegister) {
    // These two happen whatever the answer says: they describe how the user came, not whether
    // the service let them in.
    if (!snsLogin) {
        // A typed login clears both flags; a social login leaves them as they are.
        CommonInfoPersistenceManager::saveIsQQLogin(false);
        CommonInfoPersistenceManager::saveIsWeChatLogin(false);
    }
    if (isLoginAfterRegister) {
        if (auto collector = PLEDataCollector::sharedInstance())
            collector->recordUserRegisterWithUserId(answerIdText(answer));
        PLEDataCollectorGlobal::sharedInstance().setLoginMethod("signup");
    }

    // An answer without a "code" fails here too. The delegate isn't called and the container stays
    // open.
    if (answer.get("code").stringValue() != "success") {
        PLECommonTools::showMsgBox(answer.get("msg").stringValue());
        return;
    }

    auto& global = CommonGlobal::sharedInstance();
    global.setAllowShowUnauthorizedMessage(true);
    if (!snsLogin && username && password) {
        // The list keeps the name as typed; the identity below uses its lower-case form.
        UserLoginInfoCacheManager::sharedUserLoginInfoCacheManager()
            ->saveUserNameToLocal_andPassWord(*username, *password);
    }
    // Names differing only in case share one set of per-user keys: "Ann" and "ann" both become
    // "ann". Without a name the token isn't saved either, though the id below still is.
    if (username) {
        const std::string lower = base::lowercased(*username);
        CommonInfoPersistenceManager::saveUsername(lower);
        global.setCurrentUsername(lower);
        // Per-user keys from here on: the current user name must be set first.
        CommonInfoPersistenceManager::saveIsSnsLogin(snsLogin);
        CommonInfoPersistenceManager::saveTokenId(answerString(answer, "access_token"));
    }
    if (answerHas(answer, "id")) {
        const base::Value id = answer.get("id");
        // An id of 1001 sets the alias "1001"; a negative id sets none but is still saved.
        if (id.longLongValue() >= 0)
            services::PushClient::sharedInstance().setAlias(std::to_string(id.longLongValue()));
        CommonInfoPersistenceManager::saveUserId(id);
        PLEDataCollectorGlobal::sharedInstance().setCurrentUserId(answerIdText(answer));
        const auto reporter = EventReporter::sharedInstance();
        // Comes after the collectors have the user id, and only when a sign-up time is recorded.
        if (reporter->signupTime() > 0) reporter->reportSignupEvent();
    }
    base::NotificationCenter::defaultCenter().post(notify::kRecordAppEvent);
    if (auto d = delegate()) d->loginViewControllerWillDismiss();

    if (!containerVC) {
        actionsAfterContainerVCDismissed(answer);
        return;
    }
    // The completion may run after this call has returned, so it keeps its own copy of the answer.
    // It holds the manager weakly: if the caller lets go of it before the dismissal ends, the
    // delegate never hears the outcome.
    std::weak_ptr<LoginReturnInfoManager> weakSelf = weak_from_this();
    const base::Value kept = answer;
    containerVC->dismissViewControllerAnimated(true, [weakSelf, kept] {
        if (auto self = weakSelf.lock()) self->actionsAfterContainerVCDismissed(kept);
    });
}

void LoginReturnInfoManager::actionsAfterContainerVCDismissed(const base::Value& answer) {
    // The delegate is looked up afresh, so one that went away during the dismissal is skipped; the
    // shared pointer keeps it alive through the call.
    const auto d = delegate();
    if (!d) return;
    if (answer.get("requirePasswordChange").boolValue()) {
        d->notifyModifyPassword(answer.get("msg").stringValue());
    } else {
        d->didLoginSucceed();
    }
}
