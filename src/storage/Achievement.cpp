/*
 * Holds a student's coin, star, course and reading figures and moves them between a dictionary,
 * the archive and the coin reporter. Coins are kept in two parts: gold_ is the settled count,
 * coinIncrement_ what was added since, and the total is their sum. A check code from the current
 * CoinReporter goes with the increment, so it has to be renewed after a change to the increment
 * and before the save. updateLocalCoin settles the count by replacing gold_ and starting the
 * increment again at 0.
 */
#include "src/storage/Achievement.h"

#include <algorithm>

#include "base/NotificationCenter.h"
#include "src/Common/tools/Notifications.h"
#include "src/storage/CoinReporter.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"

namespace {
// A missing or null key leaves the field as it was, so a partial dictionary updates only what it
// carries.
void takeInt(const base::Value& info, std::string_view key, std::int64_t& field) {
    const base::Value v = info.get(key);
    if (!v.isNilOrNull()) field = v.longLongValue();
}
void takeText(const base::Value& info, std::string_view key, std::optional<std::string>& field) {
    const base::Value v = info.get(key);
    if (!v.isNilOrNull()) field = v.stringValue();
}
// Other kinds give nothing, so decoding clears these figures when no text or number is stored,
// while a missing level text keeps the field's earlier value.
std::optional<std::string> figureText(const base::Value& v) {
    if (v.isString() || v.isNumber()) return v.stringValue();
    return std::nullopt;
}
}  // namespace

// The unsettled coins in coinIncrement_ stay untouched. A record not held by a shared pointer
// takes the values but is not saved here.
void Achievement::setValueByDictionary(const base::Value& info) {
    if (!info.isDictionary()) return;
    takeInt(info, "gold", gold_);
    takeInt(info, "gem", totalStar_);
    takeInt(info, "completed", finishedCourseCount_);
    takeText(info, "level_title", levelTitle_);
    // Serves as the description unless level_name, read at the end, replaces it; the order of the
    // two calls matters.
    takeText(info, "level_title", levelDescription_);
    takeInt(info, "word_summary", wordSummary_);
    takeInt(info, "phrase_summary", phraseSummary_);
    takeText(info, "read_word_count", readWordCount_);
    takeText(info, "listening_time", listeningTime_);
    takeText(info, "use_time", useTime_);
    takeText(info, "record_time", recordTime_);
    takeText(info, "level_name", levelDescription_);
    if (auto self = weak_from_this().lock())
        StudentCourseInfoPersistenceManager::saveAchievement(self);
}

std::int64_t Achievement::getTotalCoin() const {
    return gold_ + coinIncrement_;
}

void Achievement::encode(base::Coder& coder) const {
    coder.encodeInt64("CoinKey", gold_);
    // A negative increment is never written, so a damaged count cannot take coins away.
    if (coinIncrement_ >= 0) coder.encodeInt64("CoinIncrementKey", coinIncrement_);
    if (coinIncrementVerifyCode_)
        coder.encodeString("CoinIncrementVerifyCodeKey", *coinIncrementVerifyCode_);
    if (coinIncrementKeyTag_) coder.encodeString("CoinIncrementKeyTagKey", *coinIncrementKeyTag_);
    // Id and amount are written as a pair, and decode reads the amount only when it finds an id.
    if (coinReportId_) {
        coder.encodeString("CoinReportIdKey", *coinReportId_);
        coder.encodeInt64("CoinReportIncrementKey", coinReportIncrement_);
    }
    coder.encodeInt64("StarKey", totalStar_);
    coder.encodeInt64("FinishedCourseCountKey", finishedCourseCount_);
    coder.encodeInt64("WordSummary", wordSummary_);
    coder.encodeInt64("PhraseSummary", phraseSummary_);
    if (levelDescription_) coder.encodeString("LevelDescriptionKey", *levelDescription_);
    if (levelTitle_) coder.encodeString("levelTitle", *levelTitle_);
    if (readWordCount_) coder.encodeString("ReadWordCountKey", *readWordCount_);
    if (listeningTime_) coder.encodeString("ListeningTimeKey", *listeningTime_);
    if (useTime_) coder.encodeString("UseTimeKey", *useTime_);
    if (recordTime_) coder.encodeString("RecordTimeKey", *recordTime_);
}

void Achievement::decode(const base::Decoder& decoder) {
    gold_ = decoder.decodeInt64("CoinKey");
    coinIncrement_ = std::max<std::int64_t>(0, decoder.decodeInt64("CoinIncrementKey"));
    const base::Value code = decoder.decodeValue("CoinIncrementVerifyCodeKey");
    if (code.isString()) coinIncrementVerifyCode_ = code.string();
    const base::Value keyTag = decoder.decodeValue("CoinIncrementKeyTagKey");
    if (keyTag.isString()) coinIncrementKeyTag_ = keyTag.string();
    const base::Value reportId = decoder.decodeValue("CoinReportIdKey");
    if (reportId.isString() && !reportId.string().empty()) {
        coinReportId_ = reportId.string();
        coinReportIncrement_ =
            std::max<std::int64_t>(0, decoder.decodeInt64("CoinReportIncrementKey"));
    }
    totalStar_ = decoder.decodeInt64("StarKey");
    finishedCourseCount_ = decoder.decodeInt64("FinishedCourseCountKey");
    wordSummary_ = decoder.decodeInt64("WordSummary");
    phraseSummary_ = decoder.decodeInt64("PhraseSummary");
    const base::Value level = decoder.decodeValue("LevelDescriptionKey");
    if (level.isString()) levelDescription_ = level.string();
    const base::Value title = decoder.decodeValue("levelTitle");
    if (title.isString()) levelTitle_ = title.string();
    // Older records hold the figures as numbers: they read back as their decimal text.
    readWordCount_ = figureText(decoder.decodeValue("ReadWordCountKey"));
    listeningTime_ = figureText(decoder.decodeValue("ListeningTimeKey"));
    useTime_ = figureText(decoder.decodeValue("UseTimeKey"));
    recordTime_ = figureText(decoder.decodeValue("RecordTimeKey"));
}

std::optional<std::string> Achievement::makeCoinCheckCode(std::int64_t increment) {
    auto* reporter = CoinReporter::current();
    return reporter ? reporter->coinCheckCode(increment) : std::nullopt;
}

std::optional<std::string> Achievement::currentCoinCheckKeyTag() {
    auto* reporter = CoinReporter::current();
    return reporter ? reporter->coinCheckKeyTag() : std::nullopt;
}

// Must follow the change of coinIncrement_, since the code is computed from its present value.
// Without a code the tag is cleared too.
void Achievement::renewCoinIncrementVerifyCode() {
    coinIncrementVerifyCode_ = makeCoinCheckCode(coinIncrement_);
    coinIncrementKeyTag_ = coinIncrementVerifyCode_ ? currentCoinCheckKeyTag() : std::nullopt;
}

bool Achievement::isValidCoinIncrement() const {
    if (!coinIncrementVerifyCode_) return false;
    const auto now = makeCoinCheckCode(coinIncrement_);
    return now && *now == *coinIncrementVerifyCode_;
}

// Tells why a code does not match, where isValidCoinIncrement answers only yes or no. NoKey comes
// first, even for a record without a code. A code made for 10 with the count now at 50 is Changed
// if the tags agree or one is absent; two differing tags give Unsigned, as the code then belongs
// to another key.
Achievement::CoinCheck Achievement::checkCoinIncrement() const {
    const auto now = makeCoinCheckCode(coinIncrement_);
    if (!now) return CoinCheck::NoKey;
    if (!coinIncrementVerifyCode_) return CoinCheck::Unsigned;
    if (*now == *coinIncrementVerifyCode_) return CoinCheck::Valid;
    const auto keyNow = currentCoinCheckKeyTag();
    if (coinIncrementKeyTag_ && keyNow && *coinIncrementKeyTag_ != *keyNow)
        return CoinCheck::Unsigned;
    return CoinCheck::Changed;
}

void Achievement::updateByCoin(std::int64_t coins) {
    coinIncrement_ += coins;
    renewCoinIncrementVerifyCode();
    save();
}

void Achievement::save() {
    // A record held outside a shared pointer (a test's local one) is saved through a non-owning
    // handle: the archive is written before this call returns.
    std::shared_ptr<Achievement> self = weak_from_this().lock();
    if (!self) self = std::shared_ptr<Achievement>(std::shared_ptr<Achievement>(), this);
    StudentCourseInfoPersistenceManager::saveAchievement(self);
}

// Takes totalCoin as the whole count, so the increment has to drop to 0 or it would count twice:
// 100 + 20 settled as 120 must read 120, not 140. The code is renewed for the 0, and listeners are
// told after the save.
void Achievement::updateLocalCoin(std::int64_t totalCoin) {
    gold_ = totalCoin;
    coinIncrement_ = 0;
    setCoinReport(std::nullopt, 0);
    renewCoinIncrementVerifyCode();
    save();
    notifyDidUpdateCoin();
}

void Achievement::notifyDidUpdateCoin() const {
    base::NotificationCenter::defaultCenter().post(
        notify::kMsgDidUpdateGoldCoin, {},
        base::Value::dictionary({{"TotalGoldCoin", gold_ + coinIncrement_}}));
}

void Achievement::submitCoinInfo() {
    auto* reporter = CoinReporter::current();
    if (!reporter) return;  // nothing can be sent: the increment stays for a later report
    std::shared_ptr<Achievement> self = weak_from_this().lock();
    // This handle does not prolong the record's life, so the record must outlast the reporter's
    // use of it.
    if (!self) self = std::shared_ptr<Achievement>(std::shared_ptr<Achievement>(), this);
    reporter->submitCoinInfo(*this, self);
}

// Hands over the stored copy instead of this object, which still goes along as the first argument;
// without a copy nothing is submitted.
void Achievement::submitCachedInfo() {
    auto* reporter = CoinReporter::current();
    if (!reporter) return;  // nothing can be sent: the copy stays for a later try
    const auto pending = StudentCourseInfoPersistenceManager::getCachedAchievement();
    if (pending) reporter->submitCoinInfo(*this, pending);
}
