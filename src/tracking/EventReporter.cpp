#include "src/tracking/EventReporter.h"

#include "base/Crypto.h"
#include "base/TestReset.h"
#include "services/CallRecord.h"
#include "src/Common/CommonGlobal.h"
#include "src/Common/CommonInfoPersistenceManager.h"

namespace {
std::vector<std::string>& events() {
    static std::vector<std::string> list;
    return list;
}
std::shared_ptr<EventReporter>& reporterShared() {
    static auto* reporter = new std::shared_ptr<EventReporter>();
    return *reporter;
}
}  // namespace

std::shared_ptr<EventReporter> EventReporter::sharedInstance() {
    if (!reporterShared()) reporterShared() = std::make_shared<EventReporter>();
    return reporterShared();
}

void EventReporter::reportSignupEvent() {
    const double time = signupTime_;
    signupTime_ = 0;
    if (CommonInfoPersistenceManager::getSavedUserId().isNilOrNull()) return;
    services::CallRecord::add(
        "PLETabulon", "recordEvent_segmentation_count",
        base::Value::dictionary(
            {{"key", "signup"}, {"segmentation", base::Value::dictionary({{"time", time}})}}));
}

void EventReporter::reportStartAppEvent() {
    services::CallRecord::add("EventReporter", "reportStartAppEvent");
    auto& global = CommonGlobal::sharedInstance();
    const base::Value userId = CommonInfoPersistenceManager::getSavedUserId();
    if (!global.isLogin() || userId.isNilOrNull()) return;
    const std::string id = base::crypto::uuidString();
    global.setCurrentAppEventId(id);
    events().push_back("startUse:" + id);
}

void EventReporter::reportStopAppEvent() {
    services::CallRecord::add("EventReporter", "reportStopAppEvent");
    auto& global = CommonGlobal::sharedInstance();
    if (!global.isLogin()) return;
    events().push_back("stopUse:" + global.currentAppEventId().value_or(""));
}

const std::vector<std::string>& EventReporter::recordedEvents() {
    return events();
}
void EventReporter::resetForTesting() {
    events().clear();
    reporterShared().reset();
}
static const base::TestResetRegistration eventReporterReset("EventReporter", base::ResetLayer::App,
                                                            [] {
                                                                EventReporter::resetForTesting();
                                                            });
