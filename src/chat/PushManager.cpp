/*
 * Static functions over one process-wide state that register the device for push, upload its
 * tokens and dispatch server notifications. Answers drive the first chain: uploadDeviceToken sends
 * the registration, its answer sets hasUploadDeviceToken and uploads the kept tokens, and the
 * answer to a token upload binds the saved user. Notifications take a second path:
 * getNotificationList fetches them, the handler sorts them by type and posts them, and a teacher's
 * relationship notices wait in the state for the student list. Communicators and listeners live in
 * that state, so they outlast the call that starts a request.
 */
#include "src/chat/PushManager.h"

#include "src/chat/NotificationReadManager.h"

#include "base/Crypto.h"
#include "base/NotificationCenter.h"
#include "base/TestReset.h"
#include "net/HttpRequest.h"
#include "services/CallRecord.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/account/DeviceUnbinder.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/tracking/DeviceIdentifierStore.h"

namespace {
// One listener serves the registration, the uploads and the binds, so these tags must differ from
// each other. 1001 and 1002 are taken by the two list requests in the header.
constexpr std::int64_t kDeviceRegistrationTag = 1000;
constexpr std::int64_t kTokenUploadTag = 1003;

// Hears the notification-list answer and hands it to the dispatch.
class PushNotificationListListener : public ServerCommunicatorDelegate {
  public:
    void handleRequestCompletion(net::HttpRequest& request) override {
        PushManager::handleGetNotificationsFinishedWithObject(
            ServerCommunicator::parseObjectFromRequest(request));
    }
    // Posts without a list, the same signal as a fetch that brought no recommendations, so whoever
    // waits for the end of the fetch hears of a failure as well.
    void handleRequestFail(net::HttpRequest&) override {
        base::NotificationCenter::defaultCenter().post(
            notify::kMsgDidGetTeacherRecommendNotification);
    }
    bool respondsToRequestFail() const override { return true; }
};

// Hears the teacher's waiting students; a failure posts and consumes nothing.
class PushInviteListener : public ServerCommunicatorDelegate {
  public:
    void handleRequestCompletion(net::HttpRequest& request) override {
        PushManager::handleGetInviteStudents(ServerCommunicator::parseObjectFromRequest(request));
    }
};

// Hears the device registration, the token uploads and the binds, told apart by their tags.
// Failures are not retried and report nothing: a failed registration leaves the tokens kept
// until the next launch.
class PushRegistrationListener : public ServerCommunicatorDelegate {
  public:
    void handleRequestCompletion(net::HttpRequest& request) override;
};

// Everything the manager remembers between calls. Assigning a fresh State puts it back to the
// start, which is how resetForTesting works.
struct State {
    bool made = false;
    std::string deviceId;
    std::optional<std::string> jpush;
    // Empty means no token yet, while the other token uses an empty optional for the same thing.
    base::Bytes apns;
    // Set when the registration's answer arrives and not cleared again except by the reset. Until
    // then uploadPushTokenWithTokenString_type sends nothing.
    bool hasUploadDeviceToken = false;
    std::shared_ptr<ServerCommunicator> serverCommunicator;
    std::shared_ptr<ServerCommunicator> apnsPushServerCommunicator;
    std::shared_ptr<ServerCommunicator> jPushServerCommunicator;
    std::shared_ptr<ServerCommunicator> bindCommunicator;
    // Binds asked for while one is on its way go on communicators of their own, so that neither
    // replaces the other.
    std::vector<std::shared_ptr<ServerCommunicator>> moreBinds;
    std::shared_ptr<PushRegistrationListener> registrationListener;
    std::shared_ptr<ServerCommunicator> notificationServer;
    std::shared_ptr<PushNotificationListListener> listListener;
    // The relationship notices of the last fetch, until the teacher's waiting students say
    // whether they are shown or consumed.
    base::Value friendsNotifications = base::Value::array();
    std::shared_ptr<TeacherServerCommunicator> teacherServerCommunicator;
    std::shared_ptr<PushInviteListener> inviteListener;
};
// The bare state, without building anything. The plain queries and the reset use it, so asking
// whether a token exists neither reads the device identifier nor makes communicators.
State& rawState() {
    static State s;
    return s;
}
// The manager as it is once made: its four communicators and the device identifier the
// behaviour collectors use, read once.
State& state() {
    State& s = rawState();
    if (!s.made) {
        s.made = true;
        s.deviceId = DeviceIdentifierStore::identifier();
        s.registrationListener = std::make_shared<PushRegistrationListener>();
        s.serverCommunicator = std::make_shared<ServerCommunicator>();
        s.apnsPushServerCommunicator = std::make_shared<ServerCommunicator>();
        s.jPushServerCommunicator = std::make_shared<ServerCommunicator>();
        s.bindCommunicator = std::make_shared<ServerCommunicator>();
        // Only these two get their delegate here. The two token communicators get theirs at each
        // upload.
        s.serverCommunicator->setDelegate(s.registrationListener);
        s.bindCommunicator->setDelegate(s.registrationListener);
    }
    return s;
}
// The bind communicator, or another one while it is busy.
std::shared_ptr<ServerCommunicator> bindCommunicator() {
    auto& st = state();
    // Extra communicators that have finished are dropped here, at the next request for one, so the
    // list holds little more than the binds still running.
    std::erase_if(st.moreBinds, [](const auto& c) { return !c->isRunning(); });
    if (!st.bindCommunicator->isRunning()) return st.bindCommunicator;
    auto more = std::make_shared<ServerCommunicator>();
    more->setDelegate(st.registrationListener);
    st.moreBinds.push_back(more);
    return more;
}
void note(const char* call) {
    services::CallRecord::add("PushManager", call);
}

// Moves the chain on by one step according to the tag. An answered token upload leads to a bind,
// an answered registration to the upload of the kept tokens, and any other answer, such as a
// bind's, ends here.
void PushRegistrationListener::handleRequestCompletion(net::HttpRequest& request) {
    const std::int64_t tag = request.tag();
    if (tag == kTokenUploadTag) {
        PushManager::bindUserAndDevice();
        return;
    }
    // The registration's answer says nothing more than that it arrived.
    ServerCommunicator::parseObjectFromRequest(request);
    if (tag != kDeviceRegistrationTag) return;
    auto& st = state();
    // Must come before the two uploads below: they go through uploadPushTokenWithTokenString_type,
    // which returns at once while this flag is false.
    st.hasUploadDeviceToken = true;
    if (!st.apns.empty()) PushManager::uploadAPNSToken(st.apns);
    if (st.jpush) PushManager::uploadJPushToken(*st.jpush);
}
}  // namespace

// Sends a registration on every call, with no check whether one has succeeded already. The tag has
// to be set before the request, because the listener recognises the answer by it.
void PushManager::uploadDeviceToken() {
    note("uploadDeviceToken");
    auto& st = state();
    st.serverCommunicator->setTag(kDeviceRegistrationTag);
    st.serverCommunicator->uploadDeviceId(st.deviceId);
}

void PushManager::uploadAPNSToken(const base::Bytes& token) {
    if (token.empty()) return;
    // Kept before the upload is tried. If the registration has not been answered yet the upload
    // does nothing, and the listener later sends the token from here. A newer token replaces the
    // older one.
    state().apns = token;
    note("uploadAPNSToken");
    base::crypto::Base64Options options;
    // Base64 turns 3 bytes into 4 characters: a token of 32 bytes becomes 44 characters on one
    // line, while one of 100 bytes becomes 136 characters, in lines of 64, 64 and 8.
    options.lineLength = 64;
    uploadPushTokenWithTokenString_type(base::crypto::base64Encode(token, options), 0);
}

void PushManager::uploadJPushToken(const std::string& token) {
    if (token.empty()) return;
    // Kept first for the same reason as the other token, so that it does not matter whether the
    // token or the registration's answer comes first.
    state().jpush = token;
    note("uploadJPushToken");
    uploadPushTokenWithTokenString_type(token, 1);
}

void PushManager::uploadPushTokenWithTokenString_type(const std::string& token, int type) {
    auto& st = state();
    if (!st.hasUploadDeviceToken || token.empty()) return;
    // Each kind of token has its own communicator, so both can be on their way together. With both
    // kept, the registration's answer starts two uploads, and each accepted one asks for a bind of
    // its own. Any type other than 0 is sent as "JPUSH_TOKEN".
    auto& communicator = type == 0 ? st.apnsPushServerCommunicator : st.jPushServerCommunicator;
    communicator->setDelegate(st.registrationListener);
    communicator->setTag(kTokenUploadTag);
    communicator->uploadPushTokenWithDeviceId_Type_token(
        st.deviceId, type == 0 ? "APNS_TOKEN" : "JPUSH_TOKEN", token);
}

bool PushManager::hasUploadDeviceToken() {
    return rawState().hasUploadDeviceToken;
}
const std::string& PushManager::deviceId() {
    return state().deviceId;
}

void PushManager::getNotificationList() {
    note("getNotificationList");
    auto& st = state();
    // Made at the first fetch and used again for later ones. State holds the listener too, next to
    // the communicator it serves.
    if (!st.notificationServer) {
        st.notificationServer = std::make_shared<ServerCommunicator>();
        st.listListener = std::make_shared<PushNotificationListListener>();
    }
    st.notificationServer->setDelegate(st.listListener);
    st.notificationServer->setTag(kNotificationListTag);
    st.notificationServer->getNotificationList();
}

// Goes through the notices once, sorting them into lists and posting verification results on the
// way, and posts the lists afterwards. Entries that are no dictionary or have no id are passed
// over, as are types not named below.
void PushManager::handleGetNotificationsFinishedWithObject(const base::Value& answer) {
    if (!answer.isArray()) return;
    auto& center = base::NotificationCenter::defaultCenter();
    const bool teacher = PLECommonTools::isTeacherVersion();
    base::Value friends = base::Value::array();
    base::Value recommends = base::Value::array();
    base::Value applications = base::Value::array();
    // Only neighbouring applications are compared: applicants 7, 7, 9, 7 leave 7, 9, 7 in the
    // list. The repeated notice is left out of `applications` only and still goes into `friends`.
    std::int64_t lastApplicant = 0;
    for (const auto& notice : answer.items()) {
        if (!notice.isDictionary() || notice.get("id").isNilOrNull()) continue;
        const std::string id = notice.get("id").stringValue();
        // Consumed here already: the service has not heard of it yet, the screens have.
        if (NotificationReadManager::notificationIdHasConsume(id)) continue;
        const std::string type = notice.get("type").stringValue();
        // Stands apart from the chain below because an application takes part in both: it is
        // collected here and also counts as a relationship notice there.
        if (type == "USER_RELATIONSHIP_APPLY") {
            const std::int64_t applicant = notice.get("source").get("id").longLongValue();
            if (applicant != lastApplicant) applications.append(notice);
            lastApplicant = applicant;
        }
        if (type == "VERIFY_PASS" || type == "VERIFY_DENY") {
            NotificationReadManager::saveNotificationIdToLocal(id);
            if (teacher && type == "VERIFY_PASS" && FirstTimeGuideManager::isFirstEnterVerified())
                FirstTimeGuideManager::hasPassedVerified();
            // Only the teacher edition posts a verification result. In the other edition its id is
            // saved and nothing more happens.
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
    // Has to be stored before the branches below, since postNewFriendsNotification and
    // handleGetInviteStudents take the notices from the state and not from an argument. An empty
    // list is stored as well, which drops what an earlier fetch left.
    state().friendsNotifications = friends;
    if (!friends.items().empty()) {
        // A teacher hears of them only while students wait for him.
        if (teacher)
            getInviteStudents();
        else
            postNewFriendsNotification();
    }
    if (!recommends.items().empty()) {
        // With recommendations both messages carry the same list. Without them only the second is
        // posted, and with no list.
        center.post(notify::kMsgTeacherRecommendNewCourse, recommends);
        center.post(notify::kMsgDidGetTeacherRecommendNotification, recommends);
    } else {
        center.post(notify::kMsgDidGetTeacherRecommendNotification);
    }
}

// Every call uses a new communicator. The earlier one is cleared before it is replaced, so that
// only the newest request is left, while the listener is kept.
void PushManager::getInviteStudents() {
    note("getInviteStudents");
    auto& st = state();
    if (st.teacherServerCommunicator) st.teacherServerCommunicator->clearEnvironment();
    st.teacherServerCommunicator = std::make_shared<TeacherServerCommunicator>();
    if (!st.inviteListener) st.inviteListener = std::make_shared<PushInviteListener>();
    st.teacherServerCommunicator->setDelegate(st.inviteListener);
    st.teacherServerCommunicator->setTag(kInviteStudentsTag);
    st.teacherServerCommunicator->getNoClassAndNewStudentList();
}

void PushManager::handleGetInviteStudents(const base::Value& answer) {
    auto& st = state();
    // Anything but a non-empty array under "invite" counts as no waiting students.
    const base::Value invite = answer.get("invite");
    if (invite.isArray() && invite.count() > 0) {
        postNewFriendsNotification();
        return;
    }
    if (st.friendsNotifications.count() == 0) return;
    base::Value ids = base::Value::array();
    // The ids are taken as strings, the same form in which the dispatch checks and saves them.
    for (const auto& notice : st.friendsNotifications.items())
        ids.append(notice.get("id").stringValue());
    NotificationReadManager::consumeNotificationsWithArray(ids);
    // Emptied only after the ids were collected from it. A second answer then finds a count of 0
    // and consumes nothing twice.
    st.friendsNotifications = base::Value::array();
}

void PushManager::postNewFriendsNotification() {
    // The flag goes up before the post, so an observer that looks at it on hearing the message
    // finds it set.
    CommonGlobal::sharedInstance().setHasNewRelationShipMessage(true);
    base::NotificationCenter::defaultCenter().post(notify::kMsgFindNewRelationShip,
                                                   state().friendsNotifications);
}

void PushManager::bindUserAndDevice() {
    note("bindUserAndDevice");
    // Only a saved user can be bound; the request itself goes out only while a token exists.
    const base::Value userId = CommonInfoPersistenceManager::getSavedUserId();
    if (userId.isNilOrNull()) return;
    bindCommunicator()->buildUserId_deviceId_relationship(userId.stringValue(), state().deviceId,
                                                          "bind");
}
void PushManager::unBindUserAndDevice() {
    note("unBindUserAndDevice");
    // Only a saved user can be unbound; the request itself goes out only while a token exists.
    const base::Value userId = CommonInfoPersistenceManager::getSavedUserId();
    if (userId.isNilOrNull()) return;
    // Uses the same choice of communicator as the bind, so an unbind asked for while a bind is
    // running gets one of its own and does not replace it.
    bindCommunicator()->buildUserId_deviceId_relationship(userId.stringValue(), state().deviceId,
                                                          "unbind");
}

namespace {
// Adapter that lets code knowing only the DeviceUnbinder interface reach the static function.
class PushUnbinder final : public DeviceUnbinder {
  public:
    void unbindUserAndDevice() override { PushManager::unBindUserAndDevice(); }
};
}  // namespace

void PushManager::registerDeviceUnbinder() {
    DeviceUnbinder::install(std::make_shared<PushUnbinder>());
}
const std::optional<std::string>& PushManager::keptJPushToken() {
    return rawState().jpush;
}
bool PushManager::hasAPNSToken() {
    return !rawState().apns.empty();
}
void PushManager::resetForTesting() {
    auto& st = rawState();
    // Any of these may still be null, as nothing exists before the first use, hence the check.
    // Running work is cleared before the state that owns the communicators is replaced.
    for (const auto& c : {st.serverCommunicator, st.apnsPushServerCommunicator,
                          st.jPushServerCommunicator, st.bindCommunicator, st.notificationServer})
        if (c) c->clearEnvironment();
    for (const auto& c : st.moreBinds) c->clearEnvironment();
    if (st.teacherServerCommunicator) st.teacherServerCommunicator->clearEnvironment();
    // This also sets `made` back to false, so the next call of state() reads the device identifier
    // again and builds new communicators.
    st = State{};
}
// Registered during static initialisation, before anything calls the manager. The lambda touches
// the state only when the reset is run.
static const base::TestResetRegistration pushManagerReset("PushManager", base::ResetLayer::App,
                                                          [] { PushManager::resetForTesting(); });
