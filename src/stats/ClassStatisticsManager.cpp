/*
 * Answers questions about a statistic's look from its name, and finds a name from its kind. Each
 * lookup starts at getStatisticsInfo(), which parses the file anew and gives nil on failure, so
 * the callers end in their defaults. The instance itself keeps just the two names found by a
 * search through getStatisticNameWithTemplate().
 */
#include "src/stats/ClassStatisticsManager.h"

#include "base/Json.h"
#include "base/TestReset.h"
#include "gfx/Color.h"
#include "src/Common/state/PathTools.h"

namespace {

// The holder outlives the object in it, so a reset can destroy the manager and the next
// sharedInstance() builds a new one.
std::unique_ptr<ClassStatisticsManager>& statisticsManagerInstance() {
    static std::unique_ptr<ClassStatisticsManager> instance;
    return instance;
}

}  // namespace

ClassStatisticsManager& ClassStatisticsManager::sharedInstance() {
    // Being a static local, the reset is registered once, on the first call, however often the
    // manager is rebuilt.
    static const base::TestResetRegistration registration(
        "ClassStatisticsManager", base::ResetLayer::App, [] { resetForTesting(); });
    auto& instance = statisticsManagerInstance();
    if (!instance) {
        instance = std::make_unique<ClassStatisticsManager>();
        instance->getWordsRecordName();
        instance->getSpeechName();
    }
    return *instance;
}

// References taken from sharedInstance() before this call dangle after it.
void ClassStatisticsManager::resetForTesting() {
    statisticsManagerInstance().reset();
}

base::Value ClassStatisticsManager::getStatisticsInfo() const {
    const auto path =
        PathTools::getUpdatableResourcePathBySubpath(std::string("config/statistics.json"));
    if (!path) return {};
    auto parsed = base::Json::readFile(*path);
    if (!parsed.ok() || !parsed.value.isDictionary()) return {};
    return parsed.value;
}

gfx::Color ClassStatisticsManager::getColorByType(const std::string& name) const {
    const base::Value color = getStatisticsInfo().get(name).get("color");
    // A colour that is missing, not text or not parsable by fromHex() ends in the default below.
    if (color.isString()) {
        if (auto parsed = gfx::Color::fromHex(color.stringValue())) return *parsed;
    }
    return gfx::Color::fromHexOrBlack(kDefaultColor);
}

std::optional<std::string> ClassStatisticsManager::getTypeTemplate(const std::string& name) const {
    const base::Value kind = getStatisticsInfo().get(name).get("template");
    if (!kind.isString()) return std::nullopt;
    return kind.stringValue();
}

std::string ClassStatisticsManager::getImageNameByType(const std::string& name) const {
    // An entry without a template becomes "", which matches no kind and so gets the green picture.
    const std::string kind = getTypeTemplate(name).value_or("");
    if (kind == "Speech") return "statistics_orange.png";
    if (kind == "Listen") return "statistics_pink.png";
    if (kind == "Exam") return "statistics_blue.png";
    if (kind == "WordsRecord") return "statistics_purple.png";
    return "statistics_green.png";
}

std::optional<std::string> ClassStatisticsManager::getStatisticNameWithTemplate(
    const std::string& templateName) const {
    const base::Value info = getStatisticsInfo();
    for (const auto& [name, entry] : info.entries()) {
        const base::Value kind = entry.get("template");
        if (kind.isString() && kind.stringValue() == templateName) return name;
    }
    return std::nullopt;
}

std::optional<std::string> ClassStatisticsManager::getWordsRecordName() {
    // A failed search leaves the optional empty, so the next call reads the file again.
    if (!wordRecordType_) wordRecordType_ = getStatisticNameWithTemplate("WordsRecord");
    return wordRecordType_;
}

std::optional<std::string> ClassStatisticsManager::getSpeechName() {
    if (!speechRecordType_) speechRecordType_ = getStatisticNameWithTemplate("Speech");
    return speechRecordType_;
}
