#pragma once
// Achievement: the student's achievement record, archived whole in the user's folder. So far it
// carries the word and phrase totals, which are filled from the word statistics when the record
// is read. The record lives with the store that archives it; rewards, above, fill and show it.

#include <cstdint>
#include <string>

#include "base/KeyedArchive.h"

class Achievement : public base::Archivable {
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

    std::string className() const override { return kClassName; }
    void encode(base::Coder& coder) const override {
        coder.encodeInt64("wordSummary", wordSummary_);
        coder.encodeInt64("phraseSummary", phraseSummary_);
    }
    void decode(const base::Decoder& decoder) override {
        wordSummary_ = decoder.decodeInt64("wordSummary");
        phraseSummary_ = decoder.decodeInt64("phraseSummary");
    }

  private:
    std::int64_t wordSummary_ = 0;
    std::int64_t phraseSummary_ = 0;
};
