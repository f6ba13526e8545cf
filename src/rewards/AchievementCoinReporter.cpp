#include "src/rewards/AchievementCoinReporter.h"

#include <algorithm>
#include <utility>

#include "base/Crypto.h"
#include "base/FileManager.h"
#include "src/net/ResourceTools.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/storage/Achievement.h"
#include "src/storage/CoinReporter.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"

namespace {
class AchievementCoinReporting final : public CoinReporter {
  public:
    std::optional<std::string> coinCheckCode(std::int64_t increment) override {
        return AchievementCoinReporter::coinCheckCode(increment);
    }
    std::optional<std::string> coinCheckKeyTag() override {
        return AchievementCoinReporter::coinCheckKeyTag();
    }
    void submitCoinInfo(Achievement& live, const std::shared_ptr<Achievement>& report) override {
        AchievementCoinReporter::submitCoinInfo(live, report);
    }
};
}  // namespace

void AchievementCoinReporter::registerWithAchievement() {
    CoinReporter::install(std::make_shared<AchievementCoinReporting>());
}

std::optional<std::string> AchievementCoinReporter::coinCheckCode(std::int64_t increment) {
    const auto transformed = ResourceTools::getEncrytedStringByString(std::to_string(increment));
    if (!transformed) return std::nullopt;
    // Every byte counts: the transformed text may hold a NUL.
    return base::crypto::md5Hex(*transformed, base::crypto::HexCase::Upper);
}

std::optional<std::string> AchievementCoinReporter::coinCheckKeyTag() {
    // The transform of a fixed text depends on the key alone; its digest names the key.
    const auto transformed = ResourceTools::getEncrytedStringByString("coin check key");
    if (!transformed) return std::nullopt;
    return base::crypto::md5Hex(*transformed, base::crypto::HexCase::Upper);
}

void AchievementCoinReporter::submitCoinInfo(Achievement& live,
                                             const std::shared_ptr<Achievement>& report) {
    if (!report || report->coinIncrement() <= 0) return;
    // The reported record's own code: a pending copy is checked as it was written.
    switch (report->checkCoinIncrement()) {
        case Achievement::CoinCheck::Valid:
            break;
        case Achievement::CoinCheck::Changed:
            report->setCoinIncrement(0);
            return;
        case Achievement::CoinCheck::NoKey:
            // Nothing can be checked now: the coins stay, to be reported once a key is there.
            return;
        case Achievement::CoinCheck::Unsigned:
            // Earned while no key could be had, or signed with a key the device has lost: the
            // coins are kept and signed anew (the service stays the authority on the total).
            report->renewCoinIncrementVerifyCode();
            if (report.get() == &live) live.save();
            break;
    }
    // The report on its way keeps its id until its reply: the live record and the pending copy
    // carry the same one, whichever of them goes again first.
    if (!report->coinReportId()) {
        if (live.coinReportId()) {
            report->setCoinReport(live.coinReportId(), live.coinReportIncrement());
        } else {
            report->setCoinReport(base::crypto::hex(base::crypto::randomBytes(16)),
                                  report->coinIncrement());
        }
    }
    if (report.get() != &live && !live.coinReportId())
        live.setCoinReport(report->coinReportId(), report->coinReportIncrement());
    live.save();
    StudentCourseInfoPersistenceManager::cacheAchievement(report);
    auto reporter = std::static_pointer_cast<AchievementCoinReporter>(live.coinReportChannel());
    if (!reporter) {
        reporter.reset(new AchievementCoinReporter(live));
        live.setCoinReportChannel(reporter);
    }
    reporter->send(*report);
}

AchievementCoinReporter::~AchievementCoinReporter() {
    if (serverCommunicatorForCoin_) serverCommunicatorForCoin_->clearEnvironment();
}

void AchievementCoinReporter::send(const Achievement& report) {
    sentIncrement_ = report.coinReportIncrement();
    if (!serverCommunicatorForCoin_)
        serverCommunicatorForCoin_ = std::make_shared<StudentServerCommunicator>();
    serverCommunicatorForCoin_->prepare_loadingInView(weak_from_this(), nullptr);
    serverCommunicatorForCoin_->updateCoinByOriginalValue_increment_requestId(
        report.gold(), report.coinReportIncrement(), report.coinReportId().value_or(""));
}

void AchievementCoinReporter::handleRequestCompletion(net::HttpRequest& request) {
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    base::FileManager::remove(StudentCourseInfoPersistenceManager::getCachedAchievementFilePath());
    const base::Value gold = reply.get("gold");
    const std::int64_t sent = std::exchange(sentIncrement_, 0);
    // Without a numeric total the record keeps its increment, to be reported again.
    if (!gold.isInt()) return;
    // Coins earned after the report left are not in the server's total: they stay unsent.
    live_.setTotalCoin(gold.longLongValue());
    live_.setCoinIncrement(std::max<std::int64_t>(0, live_.coinIncrement() - sent));
    live_.setCoinReport(std::nullopt, 0);
    live_.renewCoinIncrementVerifyCode();
    live_.save();
    live_.notifyDidUpdateCoin();
}

void AchievementCoinReporter::handleRequestFail(net::HttpRequest&) {
    sentIncrement_ = 0;
    live_.notifyDidUpdateCoin();
}
