#include "src/tracking/DataCollection.h"

#include "base/Crypto.h"
#include "base/TestReset.h"
#include "services/CallRecord.h"

namespace {
struct State {
    std::string appKey;
    std::string sessionId;
    std::optional<std::string> userId;
    base::Value hostInfo;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

void DataCollection::startWithAppkey_userId_device_hostInfo(
    const std::string& appKey, const std::optional<std::string>& userId,
    const std::optional<std::string>&, const base::Value& hostInfo) {
    auto& s = state();
    s.appKey = appKey;
    s.userId = userId;
    s.hostInfo = hostInfo.copy();
    s.sessionId = base::crypto::uuidString();
    services::CallRecord::add("DataCollection", "startWithAppkey_userId_device_hostInfo",
                              base::Value(appKey));
}

void DataCollection::updateAppkey(const std::string& appKey) {
    state().appKey = appKey;
    services::CallRecord::add("DataCollection", "updateAppkey", base::Value(appKey));
}

const std::string& DataCollection::appKey() {
    return state().appKey;
}
const std::string& DataCollection::sessionId() {
    return state().sessionId;
}
void DataCollection::resetForTesting() {
    state() = State{};
}
static const base::TestResetRegistration dataCollectionReset("DataCollection",
                                                             base::ResetLayer::App, [] {
                                                                 DataCollection::resetForTesting();
                                                             });
