#pragma once
// Achievement: the student's achievement record, archived whole in the user's folder. So far it
// carries the word and phrase totals, which are filled from the word statistics when the record
// is read, and the coins earned on this device that the server has not confirmed yet. The record
// lives with the store that archives it; rewards, above, fill and show it.

#include <algorithm>
#include <cstdint>
#include <memory>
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

    std::int64_t wordSummary() const { return wordSummary_; }
    void setWordSummary(std::int64_t v) { wordSummary_ = v; }
    std::int64_t phraseSummary() const { return phraseSummary_; }
    void setPhraseSummary(std::int64_t v) { phraseSummary_ = v; }
    // Coins earned here and not yet reported to the server; never negative once read back.
    std::int64_t coinIncrement() const { return coinIncrement_; }
    void setCoinIncrement(std::int64_t v) { coinIncrement_ = v; }

    // Adds the coins to the unsent increment and saves the record in the user's folder (nothing
    // is saved while nobody is logged in).
    void updateByCoin(std::int64_t coins);

    std::string className() const override { return kClassName; }
    void encode(base::Coder& coder) const override {
        coder.encodeInt64("wordSummary", wordSummary_);
        coder.encodeInt64("phraseSummary", phraseSummary_);
        // A negative increment is never written, so a damaged count cannot take coins away.
        if (coinIncrement_ >= 0) coder.encodeInt64("CoinIncrementKey", coinIncrement_);
    }
    void decode(const base::Decoder& decoder) override {
        wordSummary_ = decoder.decodeInt64("wordSummary");
        phraseSummary_ = decoder.decodeInt64("phraseSummary");
        coinIncrement_ = std::max<std::int64_t>(0, decoder.decodeInt64("CoinIncrementKey"));
    }

  private:
    std::int64_t wordSummary_ = 0;
    std::int64_t phraseSummary_ = 0;
    std::int64_t coinIncrement_ = 0;
};
