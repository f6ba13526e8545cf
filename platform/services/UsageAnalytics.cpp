/*
 * Stands in for an analytics client by keeping its start-up values and events in memory and noting
 * calls in CallRecord. Nothing is sent: events pile up in call order until a test reset replaces
 * the shared object, and configuration is answered from the settings. Events are accepted whether
 * or not the client was started.
 */
#include "services/UsageAnalytics.h"

#include <memory>

#include "base/Settings.h"
#include "base/TestReset.h"
#include "services/CallRecord.h"

namespace services {

namespace {
std::unique_ptr<UsageAnalytics>& usageAnalyticsSlot() {
    static std::unique_ptr<UsageAnalytics> instance = std::make_unique<UsageAnalytics>();
    return instance;
}
constexpr const char* kUsageAnalytics = "UsageAnalytics";
}  // namespace

UsageAnalytics& UsageAnalytics::sharedInstance() {
    return *usageAnalyticsSlot();
}
void UsageAnalytics::resetForTesting() {
    usageAnalyticsSlot() = std::make_unique<UsageAnalytics>();
}
static const base::TestResetRegistration usageAnalyticsReset("UsageAnalytics",
                                                             base::ResetLayer::Services, [] {
                                                                 UsageAnalytics::resetForTesting();
                                                             });

void UsageAnalytics::startWithAppkey_reportPolicy_channelId(const std::string& appKey,
                                                            int reportPolicy,
                                                            const std::string& channelId) {
    // An empty key leaves the client not started, and a later call with one turns a started client
    // back.
    started_ = !appKey.empty();
    reportPolicy_ = reportPolicy;
    channelId_ = channelId;
    // The record says only whether a key was given, not the key itself.
    CallRecord::add(kUsageAnalytics, "startWithAppkey_reportPolicy_channelId",
                    base::Value::dictionary({{"hasAppKey", base::Value(!appKey.empty())},
                                             {"reportPolicy", base::Value(reportPolicy)},
                                             {"channelId", base::Value(channelId)}}));
}

void UsageAnalytics::setAppVersion(const std::string& version) {
    appVersion_ = version;
    CallRecord::add(kUsageAnalytics, "setAppVersion", base::Value(version));
}

void UsageAnalytics::updateOnlineConfig() {
    // Only the call is noted; getConfigParams looks in the settings each time, so it does not
    // depend on this having run.
    CallRecord::add(kUsageAnalytics, "updateOnlineConfig");
}

base::Value UsageAnalytics::getConfigParams(const std::string& key) const {
    return base::Settings::get("onlineParameters").get(key);
}

void UsageAnalytics::event(const std::string& name) {
    events_.push_back({name, {}});
    CallRecord::add(kUsageAnalytics, "event", base::Value(name));
}

void UsageAnalytics::event_attributes(const std::string& name, const base::Value& attributes) {
    // The event stores a copy() of the attributes, while the call record below gets the name
    // alone; events() is where the attributes can be read.
    events_.push_back({name, attributes.copy()});
    CallRecord::add(kUsageAnalytics, "event_attributes", base::Value(name));
}

}  // namespace services
