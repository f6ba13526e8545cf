#include "src/chat/PushManager.h"

#include "src/chat/NotificationReadManager.h"

#include "base/NotificationCenter.h"
#include "base/TestReset.h"
#include "net/HttpRequest.h"
#include "services/CallRecord.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/account/AccountInfoGetter.h"
#include "src/account/MyAccountViewController.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/ServerCommunicatorDelegate.h"

namespace {
// Hears the notification-list answer and hands it to the dispatch.
class PushNotificationListListener : public ServerCommunicatorDelegate {
  public:
    void handleRequestCompletion(net::HttpRequest& request) override {
        PushManager::handleGetNotificationsFinishedWithObject(
            ServerCommunicator::parseObjectFromRequest(request));
    }
    void handleRequestFail(net::HttpRequest&) override {
        base::NotificationCenter::defaultCenter().post(
            notify::kMsgDidGetTeacherRecommendNotification);
    }
    bool respondsToRequestFail() const override { return true; }
};

struct State {
    std::optional<std::string> jpush;
    base::Bytes apns;
    std::shared_ptr<ServerCommunicator> bindCommunicator;
    std::shared_ptr<ServerCommunicator> notificationServer;
    std::shared_ptr<PushNotificationListListener> listListener;
};
State& state() {
    static State s;
    return s;
}
void note(const char* call) {
    services::CallRecord::add("PushManager", call);
}
}  // namespace

void PushManager::uploadDeviceToken() {
    note("uploadDeviceToken");
}

void PushManager::uploadAPNSToken(const base::Bytes& token) {
    if (token.empty()) return;
    state().apns = token;
    note("uploadAPNSToken");
}

void PushManager::uploadJPushToken(const std::string& token) {
    if (token.empty()) return;
    state().jpush = token;
    note("uploadJPushToken");
}

void PushManager::getNotificationList() {
    note("getNotificationList");
    auto& st = state();
    if (!st.notificationServer) {
        st.notificationServer = std::make_shared<ServerCommunicator>();
        st.listListener = std::make_shared<PushNotificationListListener>();
    }
    st.notificationServer->setDelegate(st.listListener);
    st.notificationServer->setTag(kNotificationListTag);
    st.notificationServer->getNotificationList();
}

void PushManager::handleGetNotificationsFinishedWithObject(const base::Value& answer) {
    if (!answer.isArray()) return;
    auto& center = base::NotificationCenter::defaultCenter();
    const bool teacher = PLECommonTools::isTeacherVersion();
    base::Value friends = base::Value::array();
    base::Value recommends = base::Value::array();
    base::Value applications = base::Value::array();
    std::int64_t lastApplicant = 0;
    for (const auto& notice : answer.items()) {
        if (!notice.isDictionary() || notice.get("id").isNilOrNull()) continue;
        const std::string id = notice.get("id").stringValue();
        // Consumed here already: the service has not heard of it yet, the screens have.
        if (NotificationReadManager::notificationIdHasConsume(id)) continue;
        const std::string type = notice.get("type").stringValue();
        if (type == "USER_RELATIONSHIP_APPLY") {
            const std::int64_t applicant = notice.get("source").get("id").longLongValue();
            if (applicant != lastApplicant) applications.append(notice);
            lastApplicant = applicant;
        }
        if (type == "VERIFY_PASS" || type == "VERIFY_DENY") {
            NotificationReadManager::saveNotificationIdToLocal(id);
            if (teacher) center.post(notify::kMsgDidHasVerify, notice);
        } else if (type == "USER_RELATIONSHIP_APPLY" || type == "USER_RELATIONSHIP_DENY" ||
                   type == "USER_RELATIONSHIP_PASS") {
            NotificationReadManager::saveNotificationIdToLocal(id);
            friends.append(notice);
        } else if (type == "COURSE_RECOMMEND") {
            NotificationReadManager::saveTeacherRecommendNotificationIdToLocal(id);
            recommends.append(notice);
        }
    }
    NotificationReadManager::saveNotificationArrayToLocal(applications);
    if (!friends.items().empty()) {
        CommonGlobal::sharedInstance().setHasNewRelationShipMessage(true);
        center.post(notify::kMsgFindNewRelationShip, friends);
    }
    if (!recommends.items().empty()) {
        center.post(notify::kMsgTeacherRecommendNewCourse, recommends);
        center.post(notify::kMsgDidGetTeacherRecommendNotification, recommends);
    } else {
        center.post(notify::kMsgDidGetTeacherRecommendNotification);
    }
}

void PushManager::bindUserAndDevice() {
    note("bindUserAndDevice");
    // Only a saved user can be bound; the request itself goes out only while a token exists.
    const base::Value userId = CommonInfoPersistenceManager::getSavedUserId();
    if (userId.isNilOrNull()) return;
    auto& communicator = state().bindCommunicator;
    if (!communicator) communicator = std::make_shared<ServerCommunicator>();
    communicator->buildUserId_deviceId_relationship(
        userId.stringValue(), DeviceTools::getIdentifier().value_or(""), "bind");
}
void PushManager::unBindUserAndDevice() {
    note("unBindUserAndDevice");
    // Only a saved user can be unbound; the request itself goes out only while a token exists.
    const base::Value userId = CommonInfoPersistenceManager::getSavedUserId();
    if (userId.isNilOrNull()) return;
    auto& communicator = state().bindCommunicator;
    if (!communicator) communicator = std::make_shared<ServerCommunicator>();
    communicator->buildUserId_deviceId_relationship(
        userId.stringValue(), DeviceTools::getIdentifier().value_or(""), "unbind");
}

void PushManager::registerAccountHooks() {
    AccountInfoGetter::setUnbindUserAndDevice([] { unBindUserAndDevice(); });
    MyAccountViewController::setUnbindUserAndDeviceHook([] { unBindUserAndDevice(); });
}
const std::optional<std::string>& PushManager::keptJPushToken() {
    return state().jpush;
}
bool PushManager::hasAPNSToken() {
    return !state().apns.empty();
}
void PushManager::resetForTesting() {
    if (state().bindCommunicator) state().bindCommunicator->clearEnvironment();
    if (state().notificationServer) state().notificationServer->clearEnvironment();
    state() = State{};
}
static const base::TestResetRegistration pushManagerReset("PushManager", base::ResetLayer::App,
                                                          [] { PushManager::resetForTesting(); });
