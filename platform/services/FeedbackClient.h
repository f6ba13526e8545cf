#pragma once
// services::FeedbackClient: the in-app feedback screen's client: its app key and whether voice
// messages may be sent. No feedback service on Linux: it keeps the settings and is "not available".

#include <string>

namespace services {

class FeedbackClient {
  public:
    static FeedbackClient& sharedInstance();
    static void resetForTesting();

    static bool isAvailable() { return false; }
    void setAppkey(const std::string& appKey);
    bool hasAppKey() const { return !appKey_.empty(); }
    void setAudioEnabled(bool on);
    bool isAudioEnabled() const { return audio_; }

  private:
    std::string appKey_;
    bool audio_ = false;
};

}  // namespace services
