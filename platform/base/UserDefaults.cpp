/*
 * Holds key/value settings as one dictionary in memory, backed by a property-list file. Public
 * calls take the object's mutex, and the first one that needs the values loads the file. Setters
 * change only the memory and mark it dirty; a synchronize call or the destructor writes it out.
 * The helpers ending in Locked expect the mutex to be held already, because it is not recursive.
 * The shared instance has a holder with its own mutex, taken before the instance's mutex wherever
 * both are needed.
 */
#include "base/UserDefaults.h"

#include <cstdio>

#include "base/FileManager.h"
#include "base/Log.h"
#include "base/PropertyList.h"
#include "base/Sandbox.h"

namespace base {

namespace {

// A value fit for a property list: no null, nil or app objects anywhere inside.
bool storable(const Value& v, int depth = 0) {
    // The outermost value has depth 0 and each container adds one. The limit also bounds the
    // recursion.
    if (depth > PropertyList::kMaxDepth) return false;
    switch (v.kind()) {
        // One such value refuses the whole tree: a dictionary holding the array [1, null] fails at
        // depth 2.
        case Value::Kind::Nil:
        case Value::Kind::Null:
        case Value::Kind::Object:
            return false;
        case Value::Kind::Array:
            for (auto& item : v.items())
                if (!storable(item, depth + 1)) return false;
            return true;
        case Value::Kind::Dictionary:
            for (auto& [key, value] : v.entries())
                if (!storable(value, depth + 1)) return false;
            return true;
        default:
            return true;
    }
}

struct StandardHolder {
    std::mutex mutex;
    std::unique_ptr<UserDefaults> defaults;
};

// A function-local static is built on the first call, whichever thread makes it. Its destruction
// at exit also destroys the defaults, which writes pending changes.
StandardHolder& standardHolder() {
    static StandardHolder holder;
    return holder;
}

}  // namespace

UserDefaults::UserDefaults(std::string path) : path_(std::move(path)) {}

UserDefaults::~UserDefaults() {
    std::lock_guard lock(mutex_);
    if (dirty_) synchronizeLocked();
}

UserDefaults& UserDefaults::standard() {
    auto& holder = standardHolder();
    std::lock_guard lock(holder.mutex);
    if (!holder.defaults) {
        std::string name = Bundle::main().identifier();
        // The identifier becomes a file name, so one that is not a safe path segment gives way to
        // a fixed name.
        if (!isSafePathSegment(name)) name = "pelinor";
        holder.defaults =
            std::make_unique<UserDefaults>(joinPath(Sandbox::preferencesPath(), name + ".plist"));
    }
    // The reference outlives the lock and stays valid until resetForTesting() destroys the object.
    return *holder.defaults;
}

bool UserDefaults::synchronizeStandard() {
    auto& holder = standardHolder();
    std::lock_guard lock(holder.mutex);
    // With no shared instance there is nothing to write, so this succeeds without making one.
    return !holder.defaults || holder.defaults->synchronize();
}

void UserDefaults::resetForTesting() {
    auto& holder = standardHolder();
    std::lock_guard lock(holder.mutex);
    if (holder.defaults) {
        // This lock must end before the reset below, since the destructor locks the same mutex.
        // Clearing the dirty flag keeps that destructor from writing.
        std::lock_guard inner(holder.defaults->mutex_);
        holder.defaults->dirty_ = false;
    }
    holder.defaults.reset();
}

void UserDefaults::loadLocked() const {
    if (loaded_) return;
    // Set before reading, so a missing or damaged file is not tried again on every access.
    loaded_ = true;
    values_ = Value::dictionary();
    if (!FileManager::exists(path_)) return;
    PropertyListResult result = PropertyList::readFile(path_);
    if (result.value.isDictionary()) {
        values_ = result.value;
    } else {
        // Start empty rather than fail: the next write replaces the damaged file.
        base::logWarning() << "UserDefaults: ignoring unreadable " << path_ << ": "
                           << (result.ok() ? std::string("not a dictionary") : result.error);
    }
}

// Callers that return containers copy the result while they still hold the lock.
Value UserDefaults::getLocked(std::string_view key) const {
    loadLocked();
    return values_.get(key);
}

Value UserDefaults::objectForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return getLocked(key).copy();
}

std::string UserDefaults::stringForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    Value v = getLocked(key);
    return v.isString() || v.isNumber() ? v.stringValue() : std::string();
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return getLocked(key).integerValue();
}

bool UserDefaults::boolForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return getLocked(key).boolValue();
}

double UserDefaults::doubleForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return getLocked(key).doubleValue();
}

Value UserDefaults::dictionaryForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    Value v = getLocked(key);
    return v.isDictionary() ? v.copy() : Value();
}

Value UserDefaults::arrayForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    Value v = getLocked(key);
    return v.isArray() ? v.copy() : Value();
}

Bytes UserDefaults::dataForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return getLocked(key).bytes();
}

bool UserDefaults::has(std::string_view key) const {
    std::lock_guard lock(mutex_);
    loadLocked();
    return values_.has(key);
}

std::vector<std::string> UserDefaults::keys() const {
    std::lock_guard lock(mutex_);
    loadLocked();
    return values_.keys();
}

Value UserDefaults::dictionaryRepresentation() const {
    std::lock_guard lock(mutex_);
    loadLocked();
    return values_.copy();
}

bool UserDefaults::setObject_forKey(const Value& value, std::string_view key) {
    // Nil must be handled before storable(), which would refuse it. The removal takes the mutex
    // itself, so it also has to come before the lock below.
    if (value.isNil()) {
        removeObjectForKey(key);
        return true;
    }
    if (!storable(value)) {
        base::logWarning() << "UserDefaults: refusing a value for \"" << key
                           << "\" that a property list cannot hold";
        return false;
    }
    Value stored = value.copy();  // later changes by the caller must not leak in unsaved
    std::lock_guard lock(mutex_);
    // Loading first keeps the file's other keys, and a later load cannot replace the new value.
    loadLocked();
    values_.set(key, std::move(stored));
    dirty_ = true;
    return true;
}

void UserDefaults::setInteger_forKey(std::int64_t value, std::string_view key) {
    setObject_forKey(Value(value), key);
}

void UserDefaults::setBool_forKey(bool value, std::string_view key) {
    setObject_forKey(Value(value), key);
}

void UserDefaults::setDouble_forKey(double value, std::string_view key) {
    setObject_forKey(Value(value), key);
}

void UserDefaults::setString_forKey(std::string_view value, std::string_view key) {
    setObject_forKey(Value(value), key);
}

void UserDefaults::removeObjectForKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    loadLocked();
    // Removing an absent key leaves the dirty flag alone, so it causes no write.
    if (!values_.has(key)) return;
    values_.remove(key);
    dirty_ = true;
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    return synchronizeLocked();
}

bool UserDefaults::synchronizeLocked() {
    if (!dirty_) return true;
    std::string error;
    if (!PropertyList::writeFile(path_, values_, PropertyListFormat::Binary, &error)) {
        base::logError() << "UserDefaults: cannot write " << path_ << ": " << error;
        return false;
    }
    // Cleared only after a successful write, so a later synchronize or the destructor tries again.
    dirty_ = false;
    return true;
}

}  // namespace base
