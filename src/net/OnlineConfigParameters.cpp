/*
 * Looks a parameter up in the in-memory overrides first and in the settings second, and can read
 * the result as an integer. The registration at the end ties the clearing of the overrides to the
 * app layer's test reset.
 */
#include "src/net/OnlineConfigParameters.h"

#include <charconv>
#include <mutex>

#include "base/Settings.h"
#include "base/TestReset.h"

namespace {
std::mutex mutex;
base::Value& overrides() {
    static base::Value v = base::Value::dictionary();
    return v;
}
}  // namespace

base::Value OnlineConfigParameters::get(const std::string& key) {
    {
        // The lock covers the overrides alone and is released before the settings are read.
        std::lock_guard lock(mutex);
        if (overrides().has(key)) return overrides().get(key);
    }
    return base::Settings::get("onlineParameters").get(key);
}

std::optional<long long> OnlineConfigParameters::integerValue(const std::string& key) {
    const base::Value value = get(key);
    if (value.isInt() || value.isDouble()) return value.longLongValue();
    if (value.isString()) {
        long long number = 0;
        const std::string& text = value.string();
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // The number must use up the whole text: "12" gives 12, while "12px", " 12", "" and a
        // value too large for long long give nullopt.
        if (error == std::errc() && end == text.data() + text.size()) return number;
    }
    return std::nullopt;
}

void OnlineConfigParameters::setForTesting(const std::string& key, base::Value value) {
    std::lock_guard lock(mutex);
    overrides().set(key, std::move(value));
}

void OnlineConfigParameters::resetForTesting() {
    std::lock_guard lock(mutex);
    overrides() = base::Value::dictionary();
}
static const base::TestResetRegistration onlineConfigParametersReset(
    "OnlineConfigParameters", base::ResetLayer::App,
    [] { OnlineConfigParameters::resetForTesting(); });
