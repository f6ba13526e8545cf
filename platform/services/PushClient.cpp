/*
 * Stands in for a push service inside the process. Calls from the application are written to
 * CallRecord, and some also leave state behind that the getters read. In the other direction, the
 * deliver methods post to the default notification centre, which carries the events to their
 * observers. One shared instance holds the state until a test reset replaces it.
 */
#include "services/PushClient.h"

#include <memory>

#include "base/NotificationCenter.h"
#include "base/TestReset.h"
#include "services/CallRecord.h"

namespace services {

namespace {
// Returned by reference so that resetForTesting() can swap the object. A PushClient reference
// taken before a reset is dangling afterwards, so fetch it anew through sharedInstance().
std::unique_ptr<PushClient>& pushClientSlot() {
    static std::unique_ptr<PushClient> instance = std::make_unique<PushClient>();
    return instance;
}
}  // namespace

PushClient& PushClient::sharedInstance() {
    return *pushClientSlot();
}
void PushClient::resetForTesting() {
    pushClientSlot() = std::make_unique<PushClient>();
}
static const base::TestResetRegistration pushClientReset("PushClient", base::ResetLayer::Services,
                                                         [] { PushClient::resetForTesting(); });

void PushClient::registerForRemoteNotificationTypes_categories(unsigned types,
                                                               const base::Value& categories) {
    types_ = types;
    CallRecord::add(
        "PushClient", "registerForRemoteNotificationTypes_categories",
        base::Value::dictionary({{"types", base::Value(types)}, {"categories", categories}}));
}

void PushClient::setupWithOption(const base::Value& launchOptions) {
    setUp_ = true;
    CallRecord::add("PushClient", "setupWithOption", launchOptions);
}

// Records the token's length, not its bytes.
void PushClient::registerDeviceToken(const base::Bytes& token) {
    CallRecord::add("PushClient", "registerDeviceToken", base::Value(token.size()));
}

void PushClient::handleRemoteNotification(const base::Value& payload) {
    CallRecord::add("PushClient", "handleRemoteNotification", payload);
}

void PushClient::setAlias(const std::string& alias) {
    alias_ = alias;
    CallRecord::add("PushClient", "setAlias", base::Value(alias));
}

// The tags are only recorded, not kept in the client; an empty list is recorded as an empty array.
void PushClient::setTags(const std::vector<std::string>& tags) {
    base::Value list = base::Value::array();
    for (const auto& t : tags) list.append(base::Value(t));
    CallRecord::add("PushClient", "setTags", list);
}

void PushClient::deliverRegistered() {
    base::NotificationCenter::defaultCenter().post(kNetworkDidRegisterNotification);
}

void PushClient::deliverLogin(const std::string& registrationId) {
    // Stored before the post, so an observer that asks for registrationID() finds the new id.
    registrationId_ = registrationId;
    base::NotificationCenter::defaultCenter().post(kNetworkDidLoginNotification);
}

void PushClient::deliverCustomMessage(const base::Value& payload) {
    base::NotificationCenter::defaultCenter().post(kNetworkDidReceiveMessageNotification, {},
                                                   payload);
}

}  // namespace services
