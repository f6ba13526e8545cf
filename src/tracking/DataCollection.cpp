/*
 * Feeds the connection queue along two paths. Recorded events are merged with the system
 * properties, wait in eventQueue_ and move on only as packed batches, while session events built
 * by createNewEvent skip that queue and go straight to the connection queue. The start call has to
 * come before any recording, because the app key and device id are empty until then. Application
 * and logout notifications drive suspend, resume and exit; the suspended flag holds back only the
 * timer's work, so events can still be recorded meanwhile.
 */
#include "src/tracking/DataCollection.h"

#include "base/NotificationCenter.h"
#include "base/TestReset.h"
#include "base/Timer.h"
#include "services/CallRecord.h"
#include "src/Common/tools/Notifications.h"
#include "src/tracking/DataCollectionConnectionQueue.h"
#include "src/tracking/DataCollectionDB.h"
#include "src/tracking/DeviceIdentifierStore.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "src/tracking/SystemLvPropertyManager.h"
#include "ui/Application.h"

namespace {
// The slot itself lives for the whole process, but the controller in it can be destroyed and made
// again, which resetForTesting relies on.
std::unique_ptr<DataCollection>& dataCollectionSlot() {
    // Never destroyed: at process exit the HTTP engine and the databases may already be gone.
    static auto* instance = new std::unique_ptr<DataCollection>();
    return *instance;
}
}  // namespace

DataCollection& DataCollection::sharedInstance() {
    if (!dataCollectionSlot()) dataCollectionSlot().reset(new DataCollection());
    return *dataCollectionSlot();
}

void DataCollection::resetForTesting() {
    dataCollectionSlot().reset();
}

DataCollection::DataCollection() {
    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::ApplicationDidEnterBackgroundNotification,
                       [this](const base::Notification&) { didEnterBackgroundCallBack(); });
    center.addObserver(this, ui::ApplicationWillEnterForegroundNotification,
                       [this](const base::Notification&) { willEnterForegroundCallBack(); });
    center.addObserver(this, ui::ApplicationWillTerminateNotification,
                       [this](const base::Notification&) { willTerminateCallBack(); });
    center.addObserver(this, notify::kPLEAppDidLogoutNotification,
                       [this](const base::Notification&) { didAppLogout(); });
}

DataCollection::~DataCollection() {
    // The four observers registered in the constructor capture this, so they must be gone before
    // the object is.
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (timer_) timer_->invalidate();
}

void DataCollection::startWithAppkey_userId_device_hostInfo(
    const std::string& appKey, const std::optional<std::string>& userId,
    const std::optional<std::string>& device, const base::Value& hostInfo) {
    services::CallRecord::add("DataCollection", "startWithAppkey_userId_device_hostInfo",
                              base::Value(appKey));
    appkey_ = appKey;
    userId_ = userId;
    deviceId_ = device ? *device : DeviceIdentifierStore::identifier();
    // A second start replaces the running timer; otherwise both would fire and update the session
    // twice per interval.
    if (timer_) timer_->invalidate();
    // The callback looks the controller up in the slot instead of capturing this, so a late firing
    // after a reset finds nothing and does no work.
    timer_ = base::Timer::scheduledTimer(kTimerInterval, true, [](base::Timer&) {
        if (dataCollectionSlot()) dataCollectionSlot()->onTimer();
    });
    // The new id must be set before the event is built, since the opening event carries it as its
    // eventId.
    resetSessionId();
    DataCollectionEvent event = createNewEvent();
    event.eventId = PLEDataCollectorGlobal::sharedInstance().sessionId();
    auto& connection = DataCollectionConnectionQueue::sharedInstance();
    connection.setHostInfo(hostInfo);
    PLEDataCollectorGlobal::sharedInstance().setEventCount(0);
    connection.beginSession(std::move(event));
}

void DataCollection::updateAppkey(const std::string& appKey) {
    services::CallRecord::add("DataCollection", "updateAppkey", base::Value(appKey));
    appkey_ = appKey;
}

void DataCollection::updateHostInfo(const base::Value& hostInfo) {
    DataCollectionConnectionQueue::sharedInstance().setHostInfo(hostInfo);
}

// The user id stored is the caller's, not userId_, which serves only the session events.
void DataCollection::recordEventWithUserId_eventKey_type_properties(
    const std::optional<std::string>& userId, const std::optional<std::string>& eventKey,
    const std::string& type, const base::Value& properties) {
    auto& global = PLEDataCollectorGlobal::sharedInstance();
    // Only these two types raise the session's event count; a profile_set, for example, leaves it
    // unchanged.
    if (type == "track" || type == "track_signup") global.setEventCount(global.eventCount() + 1);
    const base::Value system =
        SystemLvPropertyManager::sharedInstance().getSystemPropertiesDictionary();
    base::Value stored;
    // A null or other non-dictionary value is replaced by the system properties alone, whatever
    // the type.
    if (!properties.isDictionary()) {
        stored = system;
    } else if (type == "profile_set") {
        // Profile data is stored exactly as given, without system properties mixed in.
        stored = properties.copy();
    } else {
        stored = properties.copy();
        // System properties are written last, so they win when the caller used the same key.
        // Working on a copy leaves the caller's value untouched.
        for (const auto& [key, value] : system.entries()) stored.set(key, value);
    }
    eventQueue_.recordEventWithAppkey_userId_deviceId_eventKey_type_properties(
        appkey_, userId, deviceId_, eventKey, type, stored);
    // With nine events waiting, the next one brings the count to 10 and triggers packing; a
    // track_signup does so even as the first. The connection is ticked only if packing reports
    // success.
    if (isNeedFlushByType(type) || eventQueue_.count() >= kFlushCount) {
        if (eventQueue_.packEventsIntoQueue())
            DataCollectionConnectionQueue::sharedInstance().tick();
    }
}

void DataCollection::recordEventWithUserId_eventKey_properties(
    const std::optional<std::string>& userId, const std::string& eventKey,
    const base::Value& properties) {
    recordEventWithUserId_eventKey_type_properties(userId, eventKey, "track", properties);
}

void DataCollection::recordEventWithUserId_type(const std::optional<std::string>& userId,
                                                const std::string& type) {
    // The empty value is no dictionary, so such an event carries just the system properties.
    recordEventWithUserId_eventKey_type_properties(userId, std::nullopt, type, base::Value());
}

bool DataCollection::isNeedFlushByType(const std::string& type) {
    return type == "track_signup";
}

void DataCollection::preparePostData() {
    if (eventQueue_.count() > 0 && eventQueue_.packEventsIntoQueue())
        DataCollectionConnectionQueue::sharedInstance().tick();
}

void DataCollection::flush() {
    preparePostData();
    // Ticks even when nothing new was packed, so batches stored earlier also get their chance to
    // be sent.
    DataCollectionConnectionQueue::sharedInstance().tick();
}

DataCollectionEvent DataCollection::createNewEvent() {
    DataCollectionEvent event;
    event.appkey = appkey_;
    event.userId = userId_;
    event.deviceId = deviceId_;
    event.properties = SystemLvPropertyManager::sharedInstance().getSystemPropertiesDictionary();
    return event;
}

void DataCollection::onTimer() {
    // The timer keeps running in the background; this check keeps it from extending a session that
    // suspend has already ended.
    if (isSuspended_) return;
    DataCollectionConnectionQueue::sharedInstance().updateSession(createNewEvent());
    preparePostData();
}

void DataCollection::suspend() {
    isSuspended_ = true;
    // Waiting events are packed before the session is ended, the same order exit uses.
    preparePostData();
    DataCollectionConnectionQueue::sharedInstance().endSession(createNewEvent());
}

// Begins a session without touching the session id; start and logout are where a new id is made.
void DataCollection::resume() {
    DataCollectionConnectionQueue::sharedInstance().beginSession(createNewEvent());
    isSuspended_ = false;
}

void DataCollection::exit() {
    preparePostData();
    DataCollectionConnectionQueue::sharedInstance().endSession(createNewEvent());
}

void DataCollection::resetSessionId() {
    PLEDataCollectorGlobal::sharedInstance().setSessionId(lowerCaseUUID());
}

void DataCollection::didEnterBackgroundCallBack() {
    suspend();
}

void DataCollection::willEnterForegroundCallBack() {
    resume();
}

void DataCollection::willTerminateCallBack() {
    DataCollectionDB::sharedInstance().saveContext();
    exit();
}

// The order matters: suspend packs the waiting events and ends the session while the old id and
// count still stand, then both are renewed, and only then does resume open the next session.
void DataCollection::didAppLogout() {
    suspend();
    auto& global = PLEDataCollectorGlobal::sharedInstance();
    global.setSessionId(std::nullopt);
    resetSessionId();
    global.setEventCount(0);
    resume();
}

static const base::TestResetRegistration dataCollectionReset("DataCollection",
                                                             base::ResetLayer::App, [] {
                                                                 DataCollection::resetForTesting();
                                                             });
