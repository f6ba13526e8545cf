#pragma once
// PLEDataCollector: records the user's behaviour events. So far it carries the logout: it
// announces "PLEAppDidLogoutNotification" (the session ends) and forgets the current user id.

#include <memory>
#include <optional>
#include <string>

class PLEDataCollector {
  public:
    // nullptr while behaviour collection is off (CommonGlobal::allowToCollectDatas); otherwise
    // the one collector, made on first use.
    static std::shared_ptr<PLEDataCollector> sharedInstance();
    static void resetForTesting();

    // The logout, with why it happened ("logout", "kicked", "switch"); the user info of the
    // notification carries it under "type".
    static void recordUserLogoutByMethod(const std::string& method);

    // Lets CommonGlobal's logout record the collector's logout (set at launch).
    static void registerCommonEnvironment();

    // Student edition only: each played stretch of the page video (from a start to the next pause)
    // adds to viewedDuration (PLEDataCollector_Movie.cpp).
    void recordMovieBeginPlayDate();
    void recordMoviePauseDate();
    std::optional<double> moviePlayTimestamp() const { return moviePlayTimestamp_; }
    double viewedDuration() const { return viewedDuration_; }
    void resetMovieTimes();

  private:
    PLEDataCollector() = default;
    std::optional<double> moviePlayTimestamp_;
    double viewedDuration_ = 0;
};
