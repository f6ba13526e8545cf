#pragma once
// AchievementCoinReporter: reports the achievement record's unsent coins to the service and takes
// the total it confirms. One reporter belongs to each live record (kept as the record's report
// channel and released with it); it owns the record's one communicator for coin reports.
//
// A report sends the reported record's confirmed total and increment. Before it goes out the
// record's check code is tested (an increment changed outside the app is dropped, nothing sent)
// and the record is written as the pending copy, the retry for the next return to the
// foreground. A reply deletes the pending copy. A reply with a numeric "gold" becomes the
// confirmed total: coins earned while the report was in flight stay unsent (only the reported
// increment is taken off), and "MsgDidUpdateGoldCoin" is posted once. A failure posts the
// unchanged total.
//
// The check code is 32 upper-case hex digits: MD5 of the stored-string transform of the increment
// in decimal. That transform is keyed by this device's storage key, so no key is built into the
// app or its settings; the service stays the authority on the total. A lost key does not lose
// coins: an increment signed with a key the device no longer has (its key tag differs), or earned
// while no key could be had, is signed anew and reported; while no key can be had at all the
// increment stays unsent. Only an increment whose code fails under the key of now is dropped.
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "src/net/ServerCommunicatorDelegate.h"

class Achievement;
class StudentServerCommunicator;

class AchievementCoinReporter : public ServerCommunicatorDelegate,
                                public std::enable_shared_from_this<AchievementCoinReporter> {
  public:
    // Installs the achievement record's CoinReporter: these check codes and reports (at launch).
    static void registerWithAchievement();
    static std::optional<std::string> coinCheckCode(std::int64_t increment);
    // 32 upper-case hex digits that name the device key the codes are made with now.
    static std::optional<std::string> coinCheckKeyTag();
    // Reports `report`'s increment for the live record `live` (the record itself at the end of a
    // lesson, the pending copy on a return to the foreground).
    static void submitCoinInfo(Achievement& live, const std::shared_ptr<Achievement>& report);

    ~AchievementCoinReporter() override;

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

    const std::shared_ptr<StudentServerCommunicator>& serverCommunicatorForCoin() const {
        return serverCommunicatorForCoin_;
    }

  private:
    explicit AchievementCoinReporter(Achievement& live) : live_(live) {}
    void send(const Achievement& report);

    Achievement& live_;  // owns this reporter
    std::int64_t sentIncrement_ = 0;
    std::shared_ptr<StudentServerCommunicator> serverCommunicatorForCoin_;
};
