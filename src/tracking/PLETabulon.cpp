/*
 * Collects usage events and moves them into stored rows for sending. Recording calls take lock_,
 * add to the event queue and flush once enough events are stored; the timer and the move to the
 * background flush through the same recordEventsForMQS. A second path serves the learning
 * statistics: getCachedLearningStatisticData builds one message from the queued rows and remembers
 * their ids, and clearCachedLearningStatisticData then deletes those ids, so the read must come
 * before the clear.
 */
#include "src/tracking/PLETabulon.h"

#include "base/NotificationCenter.h"
#include "base/TestReset.h"
#include "base/Timer.h"
#include "services/CallRecord.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/storage/LearningStatisticQueue.h"
#include "src/tracking/PLETabulonConnectionQueue.h"
#include "src/tracking/PLETabulonDB.h"
#include "src/tracking/TrackingRequest.h"
#include "ui/Application.h"

namespace {
std::unique_ptr<PLETabulon>& tabulonSlot() {
    // Never destroyed: at process exit the HTTP engine and the databases may already be gone.
    static auto* instance = new std::unique_ptr<PLETabulon>();
    return *instance;
}
std::mutex& tabulonSlotMutex() {
    static std::mutex m;
    return m;
}
}  // namespace

PLETabulon& PLETabulon::sharedInstance() {
    std::lock_guard lock(tabulonSlotMutex());
    if (!tabulonSlot()) tabulonSlot().reset(new PLETabulon());
    return *tabulonSlot();
}

void PLETabulon::resetForTesting() {
    std::lock_guard lock(tabulonSlotMutex());
    tabulonSlot().reset();
}

PLETabulon::PLETabulon() {
    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::ApplicationDidEnterBackgroundNotification,
                       [this](const base::Notification&) { didEnterBackgroundCallBack(); });
    center.addObserver(this, ui::ApplicationWillEnterForegroundNotification,
                       [this](const base::Notification&) { willEnterForegroundCallBack(); });
    center.addObserver(this, ui::ApplicationWillTerminateNotification,
                       [this](const base::Notification&) { willTerminateCallBack(); });
}

PLETabulon::~PLETabulon() {
    // The observers capture this, so they have to be removed before the object is gone.
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (timer_) timer_->invalidate();
}

void PLETabulon::startForMQS(const std::string& appKey) {
    services::CallRecord::add("PLETabulon", "startForMQS", base::Value(appKey));
    auto& self = sharedInstance();
    self.forMQS_ = true;
    // The key is kept by the connection queue and not here; mqsAppKey() reads it back from there.
    PLETabulonConnectionQueue::sharedInstance().setAppKey(appKey);
    // A second start replaces the timer; without this two of them would keep flushing.
    if (self.timer_) self.timer_->invalidate();
    self.timer_ = base::Timer::scheduledTimer(kTimerInterval, true, [](base::Timer&) {
        // Looks in the slot instead of calling sharedInstance(), so a late tick after a reset does
        // nothing and does not create a new collector.
        if (tabulonSlot()) tabulonSlot()->onTimer();
    });
}

std::string PLETabulon::mqsAppKey() {
    return PLETabulonConnectionQueue::sharedInstance().appKey();
}

void PLETabulon::recordEvent_segmentation_count(const std::string& key,
                                                const base::Value& segmentation,
                                                std::int32_t count) {
    std::lock_guard guard(lock_);
    eventQueue_.recordEvent_segmentation_count(key, segmentation, count);
    flushWhenFull();
}

void PLETabulon::recordEventByEventList(const std::vector<PLETabulonEvent>& events) {
    std::lock_guard guard(lock_);
    eventQueue_.recordEventByEventList(events);
    flushWhenFull();
}

void PLETabulon::flushWhenFull() {
    // A list can jump past the threshold, say from 18 stored events to 23, so the test is >= and
    // not ==. The check runs once per recording call, so even a list of 50 causes a single flush.
    if (eventQueue_.count() >= kFlushCount) recordEventsForMQS();
}

void PLETabulon::recordEventsForMQS() {
    // The drained events and the rows they become are one transaction: nothing is lost between.
    if (!eventQueue_.drainIntoRows()) return;
    if (TrackingRequest::isNetConnected()) PLETabulonConnectionQueue::sharedInstance().tickForMQS();
}

std::string PLETabulon::getCachedLearningStatisticData() {
    needDeleteDataArray_.clear();
    std::string data = "[";
    for (const auto& row : PLETabulonDB::sharedInstance().getQueue()) {
        const auto kept = PLETabulonConnectionQueue::getStatisticInfoString_byKeyList(
            row.post, PLETabulonConnectionQueue::getLearningStatisticKeyList());
        // A row without word or phrase events is left out and its id is not remembered, so the
        // later clear keeps it.
        if (!kept) continue;
        // Takes off the outer brackets so that the arrays of several rows join into one: [a,b] and
        // [c] give [a,b,c]. data starts as a single bracket, so a size above 1 means that a piece
        // is already there and a comma is due.
        const std::string piece = kept->substr(1, kept->size() - 2);
        if (data.size() > 1 && !piece.empty()) data += ",";
        data += piece;
        needDeleteDataArray_.push_back(row.rowid);
    }
    data += "]";
    return PLETabulonConnectionQueue::learningStatisticMessage(
        DeviceTools::getIdentifier().value_or(""), data);
}

void PLETabulon::clearCachedLearningStatisticData() {
    auto& store = PLETabulonDB::sharedInstance();
    // Deletes by remembered id, so rows queued since the read stay. A second call finds an empty
    // list and deletes nothing.
    for (std::int64_t rowid : needDeleteDataArray_) store.removeFromQueue(rowid);
    needDeleteDataArray_.clear();
}

namespace {
// Looks the collector up on each call and holds no reference to it, so an installed object keeps
// working after a reset has replaced the collector.
class QueuedLearningStatistics final : public LearningStatisticQueue {
  public:
    std::string cachedLearningStatisticData() override {
        return PLETabulon::sharedInstance().getCachedLearningStatisticData();
    }
    void clearCachedLearningStatisticData() override {
        PLETabulon::sharedInstance().clearCachedLearningStatisticData();
    }
};
}  // namespace

void PLETabulon::registerLearningStatistics() {
    LearningStatisticQueue::install(std::make_shared<QueuedLearningStatistics>());
}

void PLETabulon::onTimer() {
    if (isSuspended_) return;
    if (forMQS_) recordEventsForMQS();
}

void PLETabulon::suspend() {
    isSuspended_ = true;
}

void PLETabulon::resume() {
    isSuspended_ = false;
}

void PLETabulon::didEnterBackgroundCallBack() {
    // Flushes now because onTimer() returns early until resume(). Recording can still flush at the
    // threshold in the meantime.
    if (forMQS_) recordEventsForMQS();
    suspend();
}

void PLETabulon::willEnterForegroundCallBack() {
    resume();
}

void PLETabulon::willTerminateCallBack() {
    PLETabulonDB::sharedInstance().saveContext();
    exit();
}

static const base::TestResetRegistration pLETabulonReset("PLETabulon", base::ResetLayer::App,
                                                         [] { PLETabulon::resetForTesting(); });
