/*
 * Builds one settings dictionary from the bundle's JSON file, with an optional override file
 * merged on top, and answers lookups in it. load() reads and merges the files; current() calls it
 * once, under the mutex, and get() and string() go through current(). A reload builds the new
 * dictionary first and takes the lock just to swap it in.
 */
#include "base/Settings.h"

#include <cstdlib>
#include <mutex>

#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Log.h"
#include "base/Sandbox.h"

namespace base {
namespace {

struct SettingsState {
    std::mutex mutex;
    bool loaded = false;
    Value values = Value::dictionary();
};

SettingsState& settingsState() {
    static SettingsState* s = new SettingsState();
    return *s;
}

Value readSettingsFile(const std::string& path, bool mustExist) {
    // The defaults may be absent without a word; with mustExist a missing file goes on to
    // readFile() and is reported.
    if (!mustExist && !FileManager::exists(path)) return Value::dictionary();
    JsonResult result = Json::readFile(path);
    if (!result.ok() || !result.value.isDictionary()) {
        base::logWarning() << "Settings: skipping " << path << ": "
                           << (result.ok() ? std::string("not a JSON object") : result.error);
        return Value::dictionary();
    }
    return result.value;
}

Value load() {
    Value values =
        readSettingsFile(joinPath(Bundle::main().path(), "settings/settings.json"), false);
    if (const char* overridePath = std::getenv("PELINOR_SETTINGS"); overridePath && *overridePath)
        values = Settings::merged(values, readSettingsFile(overridePath, true));
    return values;
}

// Changes target in place: {a: {x: 1, y: 2}} with {a: {y: 3}} becomes {a: {x: 1, y: 3}}. Replaced
// values are copied so that target shares no storage with overrides.
void mergeInto(Value& target, const Value& overrides) {
    for (const auto& [key, value] : overrides.entries()) {
        Value existing = target.get(key);
        if (existing.isDictionary() && value.isDictionary()) {
            mergeInto(existing, value);  // `existing` shares storage with the entry in target
        } else {
            target.set(key, value.copy());
        }
    }
}

}  // namespace

const Value& Settings::current() {
    auto& s = settingsState();
    std::lock_guard lock(s.mutex);
    if (!s.loaded) {
        s.values = load();
        s.loaded = true;
    }
    return s.values;
}

// The exact key wins, so a top-level key that contains dots stays reachable. Otherwise each part
// steps one dictionary down, and meeting a non-dictionary with parts still left gives nil.
Value Settings::get(std::string_view key) {
    const Value& values = current();
    if (values.has(key)) return values.get(key);
    Value node = values;
    std::size_t start = 0;
    while (start <= key.size()) {
        auto dot = key.find('.', start);
        auto part =
            key.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (!node.isDictionary()) return {};
        node = node.get(part);
        if (dot == std::string_view::npos) return node;
        start = dot + 1;
    }
    return {};
}

std::string Settings::string(std::string_view key, std::string_view fallback) {
    Value v = get(key);
    // The fallback also replaces an explicit JSON null.
    if (v.isNilOrNull()) return std::string(fallback);
    return v.stringValue();
}

void Settings::reload() {
    reloadForTesting();
}

void Settings::reloadForTesting(const Value& overrides) {
    Value values = load();
    if (overrides.isDictionary()) values = merged(values, overrides);
    auto& s = settingsState();
    std::lock_guard lock(s.mutex);
    s.values = values;
    s.loaded = true;
}

Value Settings::merged(const Value& base, const Value& overrides) {
    if (overrides.isNil()) return base.copy();
    if (!base.isDictionary() || !overrides.isDictionary()) return overrides.copy();
    Value result = base.copy();
    mergeInto(result, overrides);
    return result;
}

}  // namespace base
