/*
 * Keeps the started flag, user name and custom values in one shared object and notes each setter
 * call in CallRecord; a registered test reset swaps in a fresh object.
 */
#include "services/CrashReporter.h"

#include <memory>

#include "base/TestReset.h"
#include "services/CallRecord.h"

namespace services {

namespace {
std::unique_ptr<CrashReporter>& crashReporterSlot() {
    static std::unique_ptr<CrashReporter> instance = std::make_unique<CrashReporter>();
    return instance;
}
}  // namespace

CrashReporter& CrashReporter::sharedInstance() {
    return *crashReporterSlot();
}
void CrashReporter::resetForTesting() {
    // The assignment destroys the old reporter, so a reference taken from sharedInstance() before
    // a reset must not be used after it.
    crashReporterSlot() = std::make_unique<CrashReporter>();
}
static const base::TestResetRegistration crashReporterReset("CrashReporter",
                                                            base::ResetLayer::Services, [] {
                                                                CrashReporter::resetForTesting();
                                                            });

void CrashReporter::startWithAPIKey(const std::string& apiKey) {
    // A later call with an empty key stops a started reporter again.
    started_ = !apiKey.empty();
    CallRecord::add("CrashReporter", "startWithAPIKey", base::Value(!apiKey.empty()));
}

void CrashReporter::setUserName(const std::string& name) {
    userName_ = name;
    CallRecord::add("CrashReporter", "setUserName", base::Value(name));
}

void CrashReporter::setObjectValue_forKey(const std::string& value, const std::string& key) {
    custom_[key] = value;
    CallRecord::add("CrashReporter", "setObjectValue_forKey", base::Value(key));
}

std::optional<std::string> CrashReporter::customValue(const std::string& key) const {
    auto it = custom_.find(key);
    // nullopt means the key was never set; a value set to "" comes back as an empty string.
    if (it == custom_.end()) return std::nullopt;
    return it->second;
}

}  // namespace services
