#pragma once
// services::CrashReporter: the crash-report client. It is started once with the app's API key
// and told who uses the app and which build runs. No crash-report service exists on Linux: the
// client keeps what it was told (never the key itself) and reports itself "not available".

#include <map>
#include <optional>
#include <string>

namespace services {

class CrashReporter {
  public:
    static CrashReporter& sharedInstance();
    static void resetForTesting();

    static bool isAvailable() { return false; }
    // An empty key leaves the client stopped.
    void startWithAPIKey(const std::string& apiKey);
    bool isStarted() const { return started_; }
    void setUserName(const std::string& name);
    const std::optional<std::string>& userName() const { return userName_; }
    void setObjectValue_forKey(const std::string& value, const std::string& key);
    std::optional<std::string> customValue(const std::string& key) const;

  private:
    bool started_ = false;
    std::optional<std::string> userName_;
    std::map<std::string, std::string> custom_;
};

}  // namespace services
