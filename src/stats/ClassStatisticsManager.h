#pragma once
// ClassStatisticsManager: the shared configuration of a lesson's class report. The service names
// the report's statistics with display texts; "config/statistics.json" among the updatable files
// says for each name its button colour ("color", "#RRGGBB") and its kind ("template": "Speech",
// "Listen", "Exam", "WordsRecord", anything else plain). The file is read on every query, so a
// resource update takes effect at once; only the two special names (the words-record and the
// speech statistic) are remembered, and only once found. Main thread only.

#include <optional>
#include <string>

#include "base/Value.h"

namespace gfx {
struct Color;
}

class ClassStatisticsManager {
  public:
    static constexpr const char* kDefaultColor = "#60B336";

    static ClassStatisticsManager& sharedInstance();
    static void resetForTesting();

    // The parsed file; nil when it is missing or not a JSON object.
    base::Value getStatisticsInfo() const;
    // The entry's "color", or the default green.
    gfx::Color getColorByType(const std::string& name) const;
    std::optional<std::string> getTypeTemplate(const std::string& name) const;
    // The score bar picture of the name's kind.
    std::string getImageNameByType(const std::string& name) const;
    // The first name, in the file's order, whose entry has that template.
    std::optional<std::string> getStatisticNameWithTemplate(const std::string& templateName) const;
    std::optional<std::string> getWordsRecordName();
    std::optional<std::string> getSpeechName();

    const std::optional<std::string>& wordRecordType() const { return wordRecordType_; }
    void setWordRecordType(std::optional<std::string> name) { wordRecordType_ = std::move(name); }
    const std::optional<std::string>& speechRecordType() const { return speechRecordType_; }
    void setSpeechRecordType(std::optional<std::string> name) {
        speechRecordType_ = std::move(name);
    }

  private:
    std::optional<std::string> wordRecordType_;
    std::optional<std::string> speechRecordType_;
};
