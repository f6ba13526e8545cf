/*
 * Records which notifications the user has seen or consumed and reports the consumed ones to the
 * service. The state file is read afresh by each operation and written back whole by those that
 * change it; the one thing held in memory is the report under way, in consumeState(). Consuming
 * marks entries "Y" on disk, then sendConsume sends the ids, and the report's completion calls
 * removeReadedNotifications to drop them. Marking must come before sending, since entries that are
 * not "Y" are not dropped.
 */
#include "src/chat/NotificationReadManager.h"

#include <algorithm>
#include <memory>

#include "base/KeyedArchive.h"
#include "base/TestReset.h"
#include "services/CallRecord.h"
#include "src/Common/state/PathTools.h"
#include "src/net/ServerCommunicator.h"

namespace {

// Without a user storage folder there is no path: the readers then return nil and the writers do
// nothing.
std::optional<std::string> userFile(const char* name) {
    const auto folder = PathTools::getUserStorageInfoPath();
    if (!folder) return std::nullopt;
    return *folder + "/" + name;
}

// The key of a one-entry state dictionary ("" for anything else).
std::string entryId(const base::Value& entry) {
    if (!entry.isDictionary()) return "";
    for (const auto& [key, value] : entry.entries()) return key;
    return "";
}

// An entry without a usable id has the state "", so it matches none of "N", "T" and "Y".
std::string entryState(const base::Value& entry) {
    const std::string id = entryId(entry);
    return id.empty() ? "" : entry.get(id).stringValue();
}

// The report to the service: each one remembers the ids it carried.
class ConsumeReport : public ServerCommunicatorDelegate {
  public:
    // The ids are kept from the moment of sending. If a report carries a and b, and c is marked
    // while it runs, completion drops a and b and leaves c at "Y".
    explicit ConsumeReport(std::vector<std::string> ids) : ids_(std::move(ids)) {}
    void handleRequestCompletion(net::HttpRequest&) override {
        NotificationReadManager::removeReadedNotifications(ids_);
    }
    // Nothing to undo: the ids are still "Y" on disk, and a later consume call without ids sends
    // them again.
    void handleRequestFail(net::HttpRequest&) override {}
    bool respondsToRequestFail() const override { return true; }

  private:
    std::vector<std::string> ids_;
};

// Keeping the report next to its communicator makes it live as long as the request, however the
// communicator holds its delegate.
struct ConsumeState {
    std::shared_ptr<ServerCommunicator> communicator;
    std::shared_ptr<ConsumeReport> report;
};

ConsumeState& consumeState() {
    static ConsumeState state;
    return state;
}

// At most one report is current. The old communicator is cleared before it is replaced, and the
// delegate is set before the request goes out, so that the completion finds it. `ids` is copied
// into the report because the request needs it as well.
void sendConsume(std::vector<std::string> ids) {
    auto& state = consumeState();
    if (state.communicator) state.communicator->clearEnvironment();
    state.communicator = std::make_shared<ServerCommunicator>();
    state.report = std::make_shared<ConsumeReport>(ids);
    state.communicator->setDelegate(state.report);
    state.communicator->consumeNotificationByIdArray(ids);
}

const base::TestResetRegistration notificationReadReset("NotificationReadManager",
                                                        base::ResetLayer::App,
                                                        &NotificationReadManager::resetForTesting);

}  // namespace

// Drops the report under way and leaves the files on disk alone.
void NotificationReadManager::resetForTesting() {
    auto& state = consumeState();
    if (state.communicator) state.communicator->clearEnvironment();
    state = {};
}

// With [{a: N}, {b: T}, {c: Y}] stored and the ids b and x given, the file becomes [{a: N}, {b:
// Y}, {c: Y}] and the report carries b and x. c is not part of it and waits for a resend.
void NotificationReadManager::consumeNotificationsWithArray(const std::optional<base::Value>& ids) {
    services::CallRecord::add("NotificationReadManager", "consumeNotificationsWithArray",
                              ids ? ids->copy() : base::Value());
    std::vector<std::string> given;
    if (ids && ids->isArray())
        for (const auto& id : ids->items())
            if (!id.isNilOrNull()) given.push_back(id.stringValue());
    // Reached for nil, for a value that is no array, and for an array that is empty or holds
    // nothing but nulls.
    if (given.empty()) {
        // The resend path: whatever is still waiting for its confirmation.
        std::vector<std::string> waiting;
        const base::Value consumed = getAllConsumeNotifications();
        for (const auto& entry : consumed.items()) waiting.push_back(entryId(entry));
        if (!waiting.empty()) sendConsume(std::move(waiting));
        return;
    }
    base::Value states = getAllNotifications();
    // Nothing stored yet reads as nil; the loop and the save below work on an array.
    if (!states.isArray()) states = base::Value::array();
    base::Value marked = base::Value::array();
    for (const auto& entry : states.items()) {
        const std::string id = entryId(entry);
        if (!id.empty() && std::find(given.begin(), given.end(), id) != given.end())
            marked.append(base::Value::dictionary({{id, base::Value("Y")}}));
        else
            marked.append(entry);
    }
    saveNotificationsToLocal(marked);
    // Ids without a local entry are reported as well.
    sendConsume(std::move(given));
}

void NotificationReadManager::saveNotificationIdToLocal(const std::string& id) {
    saveNotificationIdToLocal_value(id, "N");
}

void NotificationReadManager::saveTeacherRecommendNotificationIdToLocal(const std::string& id) {
    saveNotificationIdToLocal_value(id, "T");
}

void NotificationReadManager::saveNotificationIdToLocal_value(const std::string& id,
                                                              const std::string& value) {
    // An id already recorded keeps its state, so seeing a notification again cannot turn "Y" or
    // "T" back into "N". An empty id is refused because entryId uses "" for entries it can't read.
    if (id.empty() || notificationIdHasExists(id)) return;
    base::Value states = getAllNotifications();
    if (!states.isArray()) states = base::Value::array();
    states.append(base::Value::dictionary({{id, base::Value(value)}}));
    saveNotificationsToLocal(states);
}

// File content that is not an array is treated like a missing file.
base::Value NotificationReadManager::getAllNotifications() {
    const auto path = userFile("notification.plist");
    if (!path) return {};
    base::Value states = base::KeyedArchive::unarchiveObjectWithFile(*path);
    return states.isArray() ? states : base::Value();
}

bool NotificationReadManager::notificationIdHasExists(const std::string& id) {
    const base::Value states = getAllNotifications();
    return std::any_of(states.items().begin(), states.items().end(),
                       [&](const base::Value& entry) { return entryId(entry) == id; });
}

// True between marking and confirmation. A confirmed report removes the entry, after which this
// and notificationIdHasExists both answer false.
bool NotificationReadManager::notificationIdHasConsume(const std::string& id) {
    const base::Value states = getAllNotifications();
    return std::any_of(states.items().begin(), states.items().end(), [&](const base::Value& entry) {
        return entryId(entry) == id && entryState(entry) == "Y";
    });
}

base::Value NotificationReadManager::getAllConsumeNotifications() {
    base::Value consumed = base::Value::array();
    const base::Value states = getAllNotifications();
    for (const auto& entry : states.items())
        if (entryState(entry) == "Y") consumed.append(entry);
    return consumed;
}

// Checks the state as well as the id. If x was reported without a local entry and then recorded as
// "N" while the request ran, that new entry stays.
void NotificationReadManager::removeReadedNotifications(const std::vector<std::string>& ids) {
    const base::Value states = getAllNotifications();
    if (!states.isArray()) return;
    base::Value kept = base::Value::array();
    for (const auto& entry : states.items()) {
        const bool confirmed = entryState(entry) == "Y" &&
                               std::find(ids.begin(), ids.end(), entryId(entry)) != ids.end();
        if (!confirmed) kept.append(entry);
    }
    saveNotificationsToLocal(kept);
}

// Replaces the whole file, so callers pass the full list and not just the changed entries.
void NotificationReadManager::saveNotificationsToLocal(const base::Value& states) {
    if (const auto path = userFile("notification.plist"))
        base::KeyedArchive::archiveRootObject_toFile(states, *path);
}

// Writes "notifications.plist", one letter away from the state file "notification.plist"; the two
// hold different data.
void NotificationReadManager::saveNotificationArrayToLocal(const base::Value& notifications) {
    if (const auto path = userFile("notifications.plist"))
        base::KeyedArchive::archiveRootObject_toFile(notifications, *path);
}

base::Value NotificationReadManager::getNotificationsFromLocal() {
    const auto path = userFile("notifications.plist");
    if (!path) return {};
    base::Value list = base::KeyedArchive::unarchiveObjectWithFile(*path);
    return list.isArray() ? list : base::Value();
}
