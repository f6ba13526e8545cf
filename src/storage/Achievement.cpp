#include "src/storage/Achievement.h"

#include <algorithm>

#include "base/NotificationCenter.h"
#include "src/Common/tools/Notifications.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"

namespace {
void takeInt(const base::Value& info, std::string_view key, std::int64_t& field) {
    const base::Value v = info.get(key);
    if (!v.isNilOrNull()) field = v.longLongValue();
}
void takeText(const base::Value& info, std::string_view key, std::optional<std::string>& field) {
    const base::Value v = info.get(key);
    if (!v.isNilOrNull()) field = v.stringValue();
}
}  // namespace

void Achievement::setValueByDictionary(const base::Value& info) {
    if (!info.isDictionary()) return;
    takeInt(info, "gold", gold_);
    takeInt(info, "gem", totalStar_);
    takeInt(info, "completed", finishedCourseCount_);
    takeText(info, "level_title", levelTitle_);
    takeInt(info, "word_summary", wordSummary_);
    takeInt(info, "phrase_summary", phraseSummary_);
    takeInt(info, "read_word_count", readWordCount_);
    takeInt(info, "listening_time", listeningTime_);
    takeInt(info, "use_time", useTime_);
    takeInt(info, "record_time", recordTime_);
    takeText(info, "level_name", levelDescription_);
    if (auto self = weak_from_this().lock())
        StudentCourseInfoPersistenceManager::saveAchievement(self);
}

std::int64_t Achievement::getTotalCoin() const {
    const auto unsent = StudentCourseInfoPersistenceManager::getCachedAchievement();
    return gold_ + (unsent && unsent.get() != this ? unsent->gold() : 0);
}

void Achievement::encode(base::Coder& coder) const {
    coder.encodeInt64("gold", gold_);
    coder.encodeInt64("gem", totalStar_);
    coder.encodeInt64("completed", finishedCourseCount_);
    if (levelDescription_) coder.encodeString("levelDescription", *levelDescription_);
    if (levelTitle_) coder.encodeString("levelTitle", *levelTitle_);
    coder.encodeInt64("wordSummary", wordSummary_);
    coder.encodeInt64("phraseSummary", phraseSummary_);
    coder.encodeInt64("readWordCount", readWordCount_);
    coder.encodeInt64("listeningTime", listeningTime_);
    coder.encodeInt64("useTime", useTime_);
    coder.encodeInt64("recordTime", recordTime_);
    // A negative increment is never written, so a damaged count cannot take coins away.
    if (coinIncrement_ >= 0) coder.encodeInt64("CoinIncrementKey", coinIncrement_);
}

void Achievement::decode(const base::Decoder& decoder) {
    gold_ = decoder.decodeInt64("gold");
    totalStar_ = decoder.decodeInt64("gem");
    finishedCourseCount_ = decoder.decodeInt64("completed");
    const base::Value level = decoder.decodeValue("levelDescription");
    if (level.isString()) levelDescription_ = level.string();
    const base::Value title = decoder.decodeValue("levelTitle");
    if (title.isString()) levelTitle_ = title.string();
    wordSummary_ = decoder.decodeInt64("wordSummary");
    phraseSummary_ = decoder.decodeInt64("phraseSummary");
    readWordCount_ = decoder.decodeInt64("readWordCount");
    listeningTime_ = decoder.decodeInt64("listeningTime");
    useTime_ = decoder.decodeInt64("useTime");
    recordTime_ = decoder.decodeInt64("recordTime");
    coinIncrement_ = std::max<std::int64_t>(0, decoder.decodeInt64("CoinIncrementKey"));
}

void Achievement::updateByCoin(std::int64_t coins) {
    coinIncrement_ += coins;
    save();
}

void Achievement::save() {
    // A record held outside a shared pointer (a test's local one) is saved through a non-owning
    // handle: the archive is written before this call returns.
    std::shared_ptr<Achievement> self = weak_from_this().lock();
    if (!self) self = std::shared_ptr<Achievement>(std::shared_ptr<Achievement>(), this);
    StudentCourseInfoPersistenceManager::saveAchievement(self);
}

void Achievement::updateLocalCoin(std::int64_t totalCoin) {
    gold_ = totalCoin;
    coinIncrement_ = 0;
    save();
    notifyDidUpdateCoin();
}

void Achievement::notifyDidUpdateCoin() const {
    base::NotificationCenter::defaultCenter().post(
        notify::kMsgDidUpdateGoldCoin, {},
        base::Value::dictionary({{"TotalGoldCoin", gold_ + coinIncrement_}}));
}

namespace {
Achievement::CoinInfoSubmitter& coinInfoSubmitter() {
    static Achievement::CoinInfoSubmitter submitter;
    return submitter;
}
}  // namespace

void Achievement::setCoinInfoSubmitter(CoinInfoSubmitter submitter) {
    coinInfoSubmitter() = std::move(submitter);
}

void Achievement::submitCachedInfo() {
    const auto& submitter = coinInfoSubmitter();
    if (!submitter) return;  // nothing can be sent: the copy stays for a later try
    const auto pending = StudentCourseInfoPersistenceManager::getCachedAchievement();
    if (pending) submitter(*this, pending);
}
