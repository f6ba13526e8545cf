#pragma once
// services::UsageAnalytics: the usage-analytics client: started with an app key, a report policy
// and a channel; told the app version; counts named events (with attributes); refreshes and
// answers online configuration parameters. No analytics service is reachable from Linux: events
// are kept in memory (tests read them) and the online parameters come from the settings entry
// "onlineParameters".

#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"

namespace services {

class UsageAnalytics {
  public:
    struct Event {
        std::string name;
        base::Value attributes;  // nil for a plain event
    };

    static UsageAnalytics& sharedInstance();
    static void resetForTesting();

    static bool isAvailable() { return false; }
    void startWithAppkey_reportPolicy_channelId(const std::string& appKey, int reportPolicy,
                                                const std::string& channelId);
    bool isStarted() const { return started_; }
    int reportPolicy() const { return reportPolicy_; }
    const std::string& channelId() const { return channelId_; }
    void setAppVersion(const std::string& version);
    const std::string& appVersion() const { return appVersion_; }
    void updateOnlineConfig();
    // A parameter of the online configuration; nil when absent.
    base::Value getConfigParams(const std::string& key) const;

    void event(const std::string& name);
    void event_attributes(const std::string& name, const base::Value& attributes);
    const std::vector<Event>& events() const { return events_; }

  private:
    bool started_ = false;
    int reportPolicy_ = 0;
    std::string channelId_;
    std::string appVersion_;
    std::vector<Event> events_;
};

}  // namespace services
