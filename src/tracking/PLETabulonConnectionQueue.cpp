/*
 * Splits drained event text into stored rows and sends the rows one at a time to one of two cloud
 * queues. A tick moves to the main thread, takes the first row that can go and posts it; the
 * completion deletes that row and ticks again, so one tick works on until no sendable row is left
 * or a request fails. bgTask_ doubles as the sending flag: while it is set, further ticks return
 * at once. mutex_ guards it together with sendingRow_ and appKey_.
 */
#include "src/tracking/PLETabulonConnectionQueue.h"

#include <algorithm>

#include "base/Json.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "base/TestReset.h"
#include "base/UserDefaults.h"
#include "net/URL.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/tracking/DeviceIdentifierStore.h"
#include "src/tracking/PLETabulonDB.h"
#include "src/tracking/TrackingRequest.h"
#include "ui/Application.h"

namespace {
std::unique_ptr<PLETabulonConnectionQueue>& tabulonConnectionSlot() {
    // Never destroyed: at process exit the HTTP engine and the databases may already be gone.
    static auto* instance = new std::unique_ptr<PLETabulonConnectionQueue>();
    return *instance;
}
std::mutex& tabulonConnectionSlotMutex() {
    static std::mutex m;
    return m;
}

// The text of a JSON string without its quotes: safe to place between quotes in a template.
std::string escaped(const std::string& text) {
    // The JSON writer does the escaping, and the first and last characters it adds are the quotes:
    // a"b is written as "a\"b" and comes back as a\"b.
    const std::string quoted = base::Json::write(base::Value(text));
    return quoted.substr(1, quoted.size() - 2);
}

struct QueueSetting {
    std::optional<std::string> name;
    std::string url;
};

// The two settings fall back differently: an empty or missing name stays unset, which makes the
// callers give up, while an empty or missing address takes the default. Both are read again for
// each send, so a name stored later counts from the next tick on.
QueueSetting queueSetting(const char* nameKey, const char* urlKey, const char* defaultKey) {
    auto& defaults = base::UserDefaults::standard();
    QueueSetting setting;
    const base::Value name = defaults.objectForKey(nameKey);
    if (name.isString() && !name.string().empty()) setting.name = name.string();
    const base::Value url = defaults.objectForKey(urlKey);
    setting.url = url.isString() && !url.string().empty()
                      ? url.string()
                      : base::Settings::get("messageQueueDefaults").get(defaultKey).stringValue();
    return setting;
}
}  // namespace

PLETabulonConnectionQueue& PLETabulonConnectionQueue::sharedInstance() {
    std::lock_guard lock(tabulonConnectionSlotMutex());
    if (!tabulonConnectionSlot()) tabulonConnectionSlot().reset(new PLETabulonConnectionQueue());
    return *tabulonConnectionSlot();
}

void PLETabulonConnectionQueue::resetForTesting() {
    std::lock_guard lock(tabulonConnectionSlotMutex());
    // The task id is kept only in this object, so the task has to be ended before the object goes.
    if (tabulonConnectionSlot()) tabulonConnectionSlot()->endBackgroundTask();
    tabulonConnectionSlot().reset();
}

void PLETabulonConnectionQueue::setAppKey(const std::string& appKey) {
    std::lock_guard lock(mutex_);
    appKey_ = appKey;
}

std::string PLETabulonConnectionQueue::appKey() const {
    std::lock_guard lock(mutex_);
    return appKey_;
}

const std::vector<std::string>& PLETabulonConnectionQueue::getLearningStatisticKeyList() {
    static const std::vector<std::string> keys = {"word", "phrase"};
    return keys;
}

// No key is in both lists, so an event belongs to one kind of row at most.
const std::vector<std::string>& PLETabulonConnectionQueue::getEventKeyList() {
    static const std::vector<std::string> keys = {
        "exerciseRecord", "resourceMonitor", "courseChapter", "courseLearn",
        "useApp",         "startUse",        "stopUse",       "signup"};
    return keys;
}

bool PLETabulonConnectionQueue::isValidKey_byKeyList(const std::string& key,
                                                     const std::vector<std::string>& keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::string PLETabulonConnectionQueue::getStatisticString(const base::Value& array) {
    return base::Json::write(array);
}

std::optional<std::string> PLETabulonConnectionQueue::getStatisticInfoString_byKeyList(
    const std::optional<std::string>& text, const std::vector<std::string>& keys) {
    if (!text) return std::nullopt;
    const base::Value list = base::Json::parse(*text).value;
    if (!list.isArray()) return std::nullopt;
    base::Value kept = base::Value::array();
    for (std::size_t i = 0; i < list.count(); ++i) {
        const base::Value key = list.at(i).get("key");
        // An element without a string under "key" is left out, just like one whose key is not in
        // the list.
        if (key.isString() && isValidKey_byKeyList(key.string(), keys)) kept.append(list.at(i));
    }
    // Returning nullopt and not "[]" lets callers use the result as a test of the row's kind, as
    // tickOnMain() does.
    if (kept.empty()) return std::nullopt;
    return getStatisticString(kept);
}

std::vector<std::string> PLETabulonConnectionQueue::rowsForDrainedText(const std::string& drained) {
    const std::string text = net::percentDecode(drained, true);
    std::vector<std::string> rows;
    // A text with a word, a signup and an event of some other key gives two rows: one array with
    // the word, then one with the signup. The third event is in neither.
    for (const auto* keys : {&getLearningStatisticKeyList(), &getEventKeyList()}) {
        if (auto row = getStatisticInfoString_byKeyList(text, *keys)) rows.push_back(*row);
    }
    return rows;
}

void PLETabulonConnectionQueue::recordEventsForMQS(const std::string& drained) {
    auto& store = PLETabulonDB::sharedInstance();
    // The rows are stored before the tick, since tickOnMain() takes its work from the store and
    // not from this text.
    for (const std::string& row : rowsForDrainedText(drained)) store.addToQueue(row);
    if (TrackingRequest::isNetConnected()) tickForMQS();
}

std::string PLETabulonConnectionQueue::learningStatisticMessage(const std::string& identifier,
                                                                const std::string& dataArray) {
    // dataArray is placed as it stands and must already be JSON text; only the identifier is
    // escaped. Identifier ab with [] gives {"identifier":"ab", "data":[]}.
    return "{\"identifier\":\"" + escaped(identifier) + "\", \"data\":" + dataArray + "}";
}

std::string PLETabulonConnectionQueue::appEventMessage(const std::string& appKey,
                                                       const std::string& deviceId,
                                                       const std::string& eventsArray) {
    return "{\"appKey\":\"" + escaped(appKey) + "\", \"deviceId\":\"" + escaped(deviceId) +
           "\", \"events\":" + eventsArray + "}";
}

void PLETabulonConnectionQueue::tickForMQS() {
    auto& loop = base::RunLoop::main();
    // On the main thread the tick runs inside this call; from another thread it is posted, and the
    // caller goes on without waiting for it.
    if (loop.isMainThread()) {
        tickOnMain();
    } else {
        // Sending belongs to the main thread, where the requests answer.
        loop.post([] { sharedInstance().tickOnMain(); });
    }
}

bool PLETabulonConnectionQueue::isSending() const {
    std::lock_guard lock(mutex_);
    return bgTask_ != ui::BackgroundTaskInvalid;
}

void PLETabulonConnectionQueue::tickOnMain() {
    {
        std::lock_guard lock(mutex_);
        // A tick during a running send has nothing to do, because handleRequestCompletion() ticks
        // again when that send is through.
        if (bgTask_ != ui::BackgroundTaskInvalid) return;
    }
    auto& store = PLETabulonDB::sharedInstance();
    for (const auto& row : store.getQueue()) {
        const bool statistics =
            getStatisticInfoString_byKeyList(row.post, getLearningStatisticKeyList()).has_value();
        const bool events =
            getStatisticInfoString_byKeyList(row.post, getEventKeyList()).has_value();
        if (!statistics && !events) {
            base::Log::write(base::LogLevel::Warning,
                             "a usage-statistics row of no known kind was dropped");
            // The loop runs over the vector getQueue() returned, so deleting from the store does
            // not disturb it.
            store.removeFromQueue(row.rowid);
            continue;
        }
        {
            // The lock covers only this block: appKey() and endBackgroundTask(), reached further
            // down, lock the same mutex, and a std::mutex must not be locked twice by one thread.
            // The task and the row id are set before the row is posted, so the answer finds both.
            std::lock_guard lock(mutex_);
            bgTask_ = ui::Application::sharedApplication().beginBackgroundTaskWithExpirationHandler(
                [] { sharedInstance().endBackgroundTask(); });
            sendingRow_ = row.rowid;
        }
        // True means that a request is out, so the loop stops here and the completion carries on
        // with the next row. The second call is made only when the first has posted nothing.
        if (dealWithLearningStatisticData(row.post) || dealWithEventData(row.post)) return;
        // Its queue is not known yet: the row waits, the next one may go.
        endBackgroundTask();
    }
}

bool PLETabulonConnectionQueue::dealWithLearningStatisticData(const std::string& row) {
    const auto data = getStatisticInfoString_byKeyList(row, getLearningStatisticKeyList());
    if (!data) return false;
    const QueueSetting queue =
        queueSetting("CloudEventQueueName", "CloudEventQueueUrl", "eventQueueUrl");
    if (!queue.name) return false;
    const std::string message =
        learningStatisticMessage(DeviceTools::getIdentifier().value_or(""), *data);
    // Made at the first send and kept for later rows. The callbacks go through sharedInstance()
    // and do not hold this object.
    if (!serverCommunicatorForLearningStatistic_) {
        serverCommunicatorForLearningStatistic_ = TrackingRequest::make(
            {[](net::HttpRequest& r) { sharedInstance().handleRequestCompletion(r); },
             [](net::HttpRequest& r) { sharedInstance().handleRequestFail(r); }});
    }
    // Without a communicator the row counts as not sendable: it stays stored, and the next attempt
    // tries to make one again.
    if (!serverCommunicatorForLearningStatistic_) return false;
    serverCommunicatorForLearningStatistic_->sendMessage_toQueue_withQueueUrl(message, *queue.name,
                                                                              queue.url);
    return true;
}

// Takes the same steps as dealWithLearningStatisticData, but with its own queue settings and
// communicator, and with the app key and device id in the message.
bool PLETabulonConnectionQueue::dealWithEventData(const std::string& row) {
    const auto events = getStatisticInfoString_byKeyList(row, getEventKeyList());
    if (!events) return false;
    const QueueSetting queue = queueSetting("CloudLogQueueName", "CloudLogQueueUrl", "logQueueUrl");
    if (!queue.name) return false;
    const std::string message =
        appEventMessage(appKey(), DeviceIdentifierStore::identifier(), *events);
    if (!serverCommunicatorForEvent_) {
        serverCommunicatorForEvent_ = TrackingRequest::make(
            {[](net::HttpRequest& r) { sharedInstance().handleRequestCompletion(r); },
             [](net::HttpRequest& r) { sharedInstance().handleRequestFail(r); }});
    }
    if (!serverCommunicatorForEvent_) return false;
    serverCommunicatorForEvent_->sendMessage_toQueue_withQueueUrl(message, *queue.name, queue.url);
    return true;
}

void PLETabulonConnectionQueue::handleRequestCompletion(net::HttpRequest&) {
    std::int64_t sent = 0;
    {
        std::lock_guard lock(mutex_);
        // The id is taken before endBackgroundTask() clears the sending flag, since from then on a
        // new tick may write another row's id here.
        sent = sendingRow_;
        sendingRow_ = 0;
    }
    endBackgroundTask();
    // The row has to be gone before the tick below, which would otherwise find it and send it
    // again. The task is ended first for a similar reason: while bgTask_ is set, the tick would
    // return at once.
    PLETabulonDB::sharedInstance().removeFromQueue(sent);
    tickForMQS();
}

// No tick follows a failure: it would pick the same row again at once and could go round for as
// long as the queue cannot be reached.
void PLETabulonConnectionQueue::handleRequestFail(net::HttpRequest&) {
    // The row stays first; the next flush sends it again.
    endBackgroundTask();
}

void PLETabulonConnectionQueue::endBackgroundTask() {
    std::uint64_t task = ui::BackgroundTaskInvalid;
    {
        std::lock_guard lock(mutex_);
        // The swap hands the id to one caller only. When the expiration handler and an answer both
        // come here, the second finds BackgroundTaskInvalid and ends nothing.
        std::swap(task, bgTask_);
    }
    if (task != ui::BackgroundTaskInvalid)
        ui::Application::sharedApplication().endBackgroundTask(task);
}

static const base::TestResetRegistration tabulonConnectionReset(
    "PLETabulonConnectionQueue", base::ResetLayer::App,
    [] { PLETabulonConnectionQueue::resetForTesting(); });
