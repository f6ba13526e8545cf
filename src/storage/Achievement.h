#pragma once
// Achievement: the student's achievement record (coins, stars, finished courses, level, word and
// phrase totals, reading, listening, use and recording times), archived whole in the user's
// folder. The account information fills it from the service's answer; the word and phrase totals
// come from the word statistics when the record is read. The record lives with the store that
// archives it; rewards, above, fill and show it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/KeyedArchive.h"

class Achievement : public base::Archivable, public std::enable_shared_from_this<Achievement> {
  public:
    static constexpr const char* kClassName = "Achievement";
    // Makes the class known to the archive reader (reading a file of an unknown class gives nil).
    static void registerForArchiving() {
        if (!base::isArchivableClassRegistered(kClassName))
            base::registerArchivableClass<Achievement>(kClassName);
    }

    // Takes "gold", "gem", "completed", "level_title", "word_summary", "phrase_summary",
    // "read_word_count", "listening_time", "use_time", "record_time" and "level_name" where the
    // answer holds them (null counts as absent), then saves the record when it is a shared one.
    void setValueByDictionary(const base::Value& info);

    // The coin balance shown everywhere: the total the server last confirmed plus the coins
    // earned here and not yet confirmed.
    std::int64_t getTotalCoin() const;
    // The total the server last confirmed.
    std::int64_t totalCoin() const { return gold_; }
    void setTotalCoin(std::int64_t v) { gold_ = v; }
    std::int64_t gold() const { return gold_; }
    void setGold(std::int64_t v) { gold_ = v; }
    std::int64_t totalStar() const { return totalStar_; }
    void setTotalStar(std::int64_t v) { totalStar_ = v; }
    std::int64_t finishedCourseCount() const { return finishedCourseCount_; }
    void setFinishedCourseCount(std::int64_t v) { finishedCourseCount_ = v; }
    // The level name shown to the student.
    const std::optional<std::string>& levelDescription() const { return levelDescription_; }
    void setLevelDescription(std::optional<std::string> v) { levelDescription_ = std::move(v); }
    const std::optional<std::string>& levelTitle() const { return levelTitle_; }
    void setLevelTitle(std::optional<std::string> v) { levelTitle_ = std::move(v); }
    std::int64_t wordSummary() const { return wordSummary_; }
    void setWordSummary(std::int64_t v) { wordSummary_ = v; }
    std::int64_t phraseSummary() const { return phraseSummary_; }
    void setPhraseSummary(std::int64_t v) { phraseSummary_ = v; }
    // The four study figures are kept as the text the service gives ("310", "12小时27分钟",
    // "2.5"); absent until an answer holds them.
    const std::optional<std::string>& readWordCount() const { return readWordCount_; }
    void setReadWordCount(std::optional<std::string> v) { readWordCount_ = std::move(v); }
    const std::optional<std::string>& listeningTime() const { return listeningTime_; }
    void setListeningTime(std::optional<std::string> v) { listeningTime_ = std::move(v); }
    const std::optional<std::string>& useTime() const { return useTime_; }
    void setUseTime(std::optional<std::string> v) { useTime_ = std::move(v); }
    const std::optional<std::string>& recordTime() const { return recordTime_; }
    void setRecordTime(std::optional<std::string> v) { recordTime_ = std::move(v); }
    // Coins earned here and not yet reported to the server; never negative once read back.
    std::int64_t coinIncrement() const { return coinIncrement_; }
    void setCoinIncrement(std::int64_t v) { coinIncrement_ = v; }
    // The check code of the unsent increment: it shows whether the stored increment was changed
    // outside the app. Renewed whenever the increment is set by updateByCoin or
    // updateLocalCoin, tested only before a report.
    const std::optional<std::string>& coinIncrementVerifyCode() const {
        return coinIncrementVerifyCode_;
    }
    void setCoinIncrementVerifyCode(std::optional<std::string> v) {
        coinIncrementVerifyCode_ = std::move(v);
    }
    // The code made now from the increment equals the stored one (an absent code never does).
    bool isValidCoinIncrement() const;
    // Renews the check code and notes the key it is made with.
    void renewCoinIncrementVerifyCode();
    // The check code of an increment, made by the installed CoinReporter; without one no code is
    // made and no increment is valid.
    static std::optional<std::string> makeCoinCheckCode(std::int64_t increment);
    // A tag of the key the codes are made with now (it reveals nothing of the key), so that a
    // code made under a key this device has since lost is told from a changed increment.
    static std::optional<std::string> currentCoinCheckKeyTag();
    // The tag of the key the stored code was made with; absent in records of older versions and
    // while no key could be had.
    const std::optional<std::string>& coinIncrementKeyTag() const { return coinIncrementKeyTag_; }
    void setCoinIncrementKeyTag(std::optional<std::string> v) {
        coinIncrementKeyTag_ = std::move(v);
    }
    // The coin report on its way: its request id and the part of the increment it carries. Until
    // its reply the report may or may not have reached the service, so it goes again with the same
    // id and increment (the service takes an id once); coins earned meanwhile wait for the next
    // report. No id: no report on its way.
    const std::optional<std::string>& coinReportId() const { return coinReportId_; }
    std::int64_t coinReportIncrement() const { return coinReportIncrement_; }
    void setCoinReport(std::optional<std::string> id, std::int64_t increment) {
        coinReportId_ = std::move(id);
        coinReportIncrement_ = coinReportId_ ? increment : 0;
    }
    // What the check says about the unsent increment before a report:
    // - Valid: its code matches;
    // - Changed: the code does not match although it was made with the key of now (or of an
    //   older version that kept no tag): the stored increment was changed outside the app;
    // - Unsigned: there is no code (no key could be had when the coins were earned) or it was made
    //   with a key this device has lost since: the coins are the student's and are signed anew;
    // - NoKey: no code can be made now (the key cannot be had): the coins stay for a later report.
    enum class CoinCheck { Valid, Changed, Unsigned, NoKey };
    CoinCheck checkCoinIncrement() const;

    // Adds the coins to the unsent increment, renews the check code and saves the record (nothing
    // is saved while nobody is logged in). No notification.
    void updateByCoin(std::int64_t coins);
    // The server's coin total replaces the local one: the unsent increment is cleared, the check
    // code renewed, the record saved and "MsgDidUpdateGoldCoin" posted.
    void updateLocalCoin(std::int64_t totalCoin);
    // Posts "MsgDidUpdateGoldCoin" with "TotalGoldCoin": the total plus the unsent increment.
    void notifyDidUpdateCoin() const;
    // Reports this record's unsent increment (the end of a lesson) through the installed
    // CoinReporter; nothing without one.
    void submitCoinInfo();
    // Hands the unsent copy of an earlier report (when one is cached) to the CoinReporter, which
    // reports it for this record; nothing without a copy or a reporter.
    void submitCachedInfo();
    // The report channel of this record, kept by the submitter and released with the record.
    const std::shared_ptr<void>& coinReportChannel() const { return coinReportChannel_; }
    void setCoinReportChannel(std::shared_ptr<void> channel) {
        coinReportChannel_ = std::move(channel);
    }

    std::string className() const override { return kClassName; }
    void encode(base::Coder& coder) const override;
    void decode(const base::Decoder& decoder) override;

    // Saves the record in the user's folder (nothing while nobody is logged in).
    void save();

  private:
    std::int64_t gold_ = 0;
    std::int64_t totalStar_ = 0;
    std::int64_t finishedCourseCount_ = 0;
    std::optional<std::string> levelDescription_;
    std::optional<std::string> levelTitle_;
    std::int64_t wordSummary_ = 0;
    std::int64_t phraseSummary_ = 0;
    std::optional<std::string> readWordCount_;
    std::optional<std::string> listeningTime_;
    std::optional<std::string> useTime_;
    std::optional<std::string> recordTime_;
    std::int64_t coinIncrement_ = 0;
    std::optional<std::string> coinIncrementVerifyCode_;
    std::optional<std::string> coinIncrementKeyTag_;
    std::optional<std::string> coinReportId_;
    std::int64_t coinReportIncrement_ = 0;
    std::shared_ptr<void> coinReportChannel_;
};
