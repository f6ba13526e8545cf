/*
 * Drains the stored behaviour batches over the network, one request at a time. Session events and
 * ready-made batches are first written to DataCollectionDB; tick() then picks the front row and
 * sendData() hands its text to TrackingRequest. The answer comes back through the two handlers:
 * success removes the row and ticks again, failure stops until some later tick. isSendingData_ and
 * bgTask_ both block a second send, so both must be cleared before a new tick() can do anything.
 */
#include "src/tracking/DataCollectionConnectionQueue.h"

#include "base/Json.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "base/TestReset.h"
#include "net/HttpRequest.h"
#include "src/tracking/DataCollectionDB.h"
#include "src/tracking/DataCollectionEvent.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "src/tracking/TrackingRequest.h"
#include "ui/Application.h"

namespace {
std::unique_ptr<DataCollectionConnectionQueue>& connectionQueueSlot() {
    // Never destroyed: at process exit the HTTP engine and the databases may already be gone.
    static auto* instance = new std::unique_ptr<DataCollectionConnectionQueue>();
    return *instance;
}

// A value that is missing, empty or not a string gives the fallback, so host info without
// "log_queue_name" sends to kDefaultQueueName.
std::string hostValue(const base::Value& info, const char* key, const std::string& fallback) {
    const base::Value v = info.get(key);
    return v.isString() && !v.string().empty() ? v.string() : fallback;
}
}  // namespace

DataCollectionConnectionQueue& DataCollectionConnectionQueue::sharedInstance() {
    if (!connectionQueueSlot()) connectionQueueSlot().reset(new DataCollectionConnectionQueue());
    return *connectionQueueSlot();
}

void DataCollectionConnectionQueue::resetForTesting() {
    // The task is ended first because its id is held only by the object about to be destroyed.
    if (connectionQueueSlot()) connectionQueueSlot()->endBackgroundTask();
    connectionQueueSlot().reset();
}

// An empty batch returns before tick(), so it does not start a send of what is already waiting.
void DataCollectionConnectionQueue::recordEvents(const std::optional<std::string>& batch) {
    if (!batch || batch->empty()) return;
    DataCollectionDB::sharedInstance().addToQueue(batch);
    tick();
}

void DataCollectionConnectionQueue::beginSession(DataCollectionEvent event) {
    // A session goes on across background periods: a kept id stays.
    auto& global = PLEDataCollectorGlobal::sharedInstance();
    sessionId_ = global.sessionId() ? *global.sessionId() : lowerCaseUUID();
    global.setSessionId(sessionId_);
    updateSession_withType(std::move(event), "begin_session");
}

void DataCollectionConnectionQueue::updateSession(DataCollectionEvent event) {
    updateSession_withType(std::move(event), "session_duration");
}

void DataCollectionConnectionQueue::endSession(DataCollectionEvent event) {
    updateSession_withType(std::move(event), "end_session");
}

void DataCollectionConnectionQueue::updateSession_withType(DataCollectionEvent event,
                                                           const std::optional<std::string>& type) {
    if (event.appkey && event.deviceId && type) {
        // now() is in seconds, the event in milliseconds with a fraction that serializedData()
        // cuts: 1700000000.1239 becomes 1700000000123.9 and is sent as 1700000000123.
        event.time = base::RunLoop::main().now() * 1000;
        event.type = type;
        base::Value batch = base::Value::array();
        batch.append(event.serializedData());
        DataCollectionDB::sharedInstance().addToQueue(base::Json::write(batch));
    }
    // Runs even when the event was not stored, which gives a batch left by a failed send another
    // try.
    tick();
}

void DataCollectionConnectionQueue::tick() {
    if (isSendingData_ || bgTask_ != ui::BackgroundTaskInvalid) return;
    const auto batches = DataCollectionDB::sharedInstance().getQueue();
    if (batches.empty()) return;
    // On expiry only the background task ends. isSendingData_ stays true until the request
    // answers, so the same batch is not sent twice.
    bgTask_ = ui::Application::sharedApplication().beginBackgroundTaskWithExpirationHandler(
        [] { sharedInstance().endBackgroundTask(); });
    // The flag and the row id are set before sendData(), which can fail before it returns; set
    // afterwards, the flag would stay true and block later sends.
    isSendingData_ = true;
    sendingBatch_ = batches.front().id;
    sendData(batches.front().post);
}

void DataCollectionConnectionQueue::sendData(const std::string& post) {
    const std::string url = hostValue(
        hostInfo_, "log_queue_url",
        base::Settings::get("messageQueueDefaults").get("behaviourQueueUrl").stringValue());
    const std::string name = hostValue(hostInfo_, "log_queue_name", kDefaultQueueName);
    if (!serverCommunicator_) {
        serverCommunicator_ = TrackingRequest::make(
            {[](net::HttpRequest& r) { sharedInstance().handleRequestCompletion(r); },
             [](net::HttpRequest& r) { sharedInstance().handleRequestFail(r); }});
    }
    if (!serverCommunicator_) {
        // Nothing can send (no client registered): end as a failed send, the batch stays.
        didSendDataFailed();
        return;
    }
    serverCommunicator_->sendMNSMessage_toQueue_withQueueUrl(post, name, url);
}

void DataCollectionConnectionQueue::handleRequestCompletion(net::HttpRequest&) {
    didSendDataSucceed();
}

void DataCollectionConnectionQueue::handleRequestFail(net::HttpRequest& request) {
    // Only a 408 with a "Date" header updates the clock lag; every failure then takes the same
    // path and keeps the batch.
    if (request.responseStatus() == 408 && request.responseHeaders().has("Date")) {
        PLEDataCollectorGlobal::sharedInstance().saveCommunicationTimeLagWithServerResponseDateStr(
            request.responseHeaders().value("Date"));
    }
    didSendDataFailed();
}

void DataCollectionConnectionQueue::didSendDataSucceed() {
    // The order matters: tick() returns at once while bgTask_ or isSendingData_ is set, and it
    // would send the same batch again if the row were still stored.
    endBackgroundTask();
    // The batch that was sent, by its row: a later one may have been stored meanwhile.
    DataCollectionDB::sharedInstance().removeFromQueue(sendingBatch_);
    isSendingData_ = false;
    tick();
}

// No tick() here: with the refused batch still first, it would resend at once and could loop for
// as long as the queue refuses.
void DataCollectionConnectionQueue::didSendDataFailed() {
    endBackgroundTask();
    isSendingData_ = false;
}

// May be called twice for one send, by the expiration handler and then by the answer; the second
// call finds the id already invalid and does nothing.
void DataCollectionConnectionQueue::endBackgroundTask() {
    if (bgTask_ == ui::BackgroundTaskInvalid) return;
    ui::Application::sharedApplication().endBackgroundTask(bgTask_);
    bgTask_ = ui::BackgroundTaskInvalid;
}

static const base::TestResetRegistration connectionQueueReset(
    "DataCollectionConnectionQueue", base::ResetLayer::App,
    [] { DataCollectionConnectionQueue::resetForTesting(); });
