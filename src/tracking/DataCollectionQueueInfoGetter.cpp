/*
 * Fetches the collection settings and applies them to user defaults and to CommonGlobal. One
 * request object is kept and reused; its completion passes the parsed answer to saveQueueInfo(),
 * and its failure handler restores the switch saved by an earlier answer.
 */
#include "src/tracking/DataCollectionQueueInfoGetter.h"

#include "base/TestReset.h"
#include "base/UserDefaults.h"
#include "services/CallRecord.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/tracking/TrackingRequest.h"

namespace {
constexpr const char* kQueueKey = "kSaveDataCollectionQueue";
constexpr const char* kSwitchKey = "kIsAllowedToCollectData";
}  // namespace

DataCollectionQueueInfoGetter& DataCollectionQueueInfoGetter::sharedInstance() {
    // Never destroyed: at process exit the HTTP engine may already be gone.
    static auto* getter = new DataCollectionQueueInfoGetter();
    return *getter;
}

void DataCollectionQueueInfoGetter::getDataCollectionQueueInfo() {
    services::CallRecord::add("DataCollectionQueueInfoGetter", "getDataCollectionQueueInfo");
    auto& self = sharedInstance();
    // The handlers are attached once, when the request is made; later calls only clear its state.
    // If none can be made, nothing is sent, neither handler runs and the next call tries again.
    if (self.request_) {
        self.request_->clearEnvironment();
    } else {
        self.request_ = TrackingRequest::make(
            {[](net::HttpRequest& r) { saveQueueInfo(TrackingRequest::parseObjectFromRequest(r)); },
             [](net::HttpRequest&) { applySavedSwitch(); }});
    }
    if (self.request_) self.request_->getDataCollectionQueueInfo();
}

void DataCollectionQueueInfoGetter::saveQueueInfo(const base::Value& answer) {
    // "queue" must be present but need not be a dictionary: with another type the saved queue
    // stays and the switch is still read.
    if (!answer.isDictionary() || !answer.has("queue")) return;
    auto& defaults = base::UserDefaults::standard();
    if (answer.get("queue").isDictionary())
        defaults.setObject_forKey(answer.get("queue"), kQueueKey);
    const base::Value switches = answer.get("switch");
    if (switches.isDictionary()) {
        const base::Value analytics = switches.get("analytics");
        // The match is exact: "On" or a boolean true switches collection off, and so does a
        // "switch" object without "analytics".
        const bool on = analytics.isString() && analytics.string() == "on";
        defaults.setBool_forKey(on, kSwitchKey);
        CommonGlobal::sharedInstance().setAllowToCollectDatas(on);
    }
}

void DataCollectionQueueInfoGetter::applySavedSwitch() {
    CommonGlobal::sharedInstance().setAllowToCollectDatas(
        base::UserDefaults::standard().boolForKey(kSwitchKey));
}

void DataCollectionQueueInfoGetter::resetForTesting() {
    // Only the request goes; the instance and the saved defaults stay.
    sharedInstance().request_.reset();
}

static const base::TestResetRegistration queueInfoGetterReset(
    "DataCollectionQueueInfoGetter", base::ResetLayer::App,
    [] { DataCollectionQueueInfoGetter::resetForTesting(); });
