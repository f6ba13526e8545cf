#include "src/stats/WordStatisticManager.h"

#include <map>
#include <optional>
#include <vector>

#include "base/DispatchQueue.h"
#include "base/TestReset.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/tools/StringTools.h"
#include "src/tracking/PLETabulon.h"

namespace {
std::function<bool()>& lastPageCheck() {
    static std::function<bool()> check;
    return check;
}

std::optional<std::string> savedUserId() {
    const base::Value id = CommonInfoPersistenceManager::getSavedUserId();
    if (id.isNilOrNull()) return std::nullopt;
    const std::string text = id.stringValue();
    if (text.empty()) return std::nullopt;
    return text;
}
}  // namespace

void WordStatisticManager::setIsLastPageCheck(std::function<bool()> check) {
    lastPageCheck() = std::move(check);
}

void WordStatisticManager::countWordByText_template(const std::string& text,
                                                    std::int64_t templateNumber) {
    const auto userId = savedUserId();
    if (!userId) return;
    // Distinct words in the order they first appear, with their occurrences.
    std::vector<std::string> order;
    std::map<std::string, std::int32_t> counts;
    for (const std::string& word : StringTools::splitTextToWords(text)) {
        if (counts[word]++ == 0) order.push_back(word);
    }
    std::vector<PLETabulonEvent> events;
    for (const std::string& word : order) {
        PLETabulonEvent event;
        event.key = "word";
        event.segmentation = base::Value::dictionary(
            {{"userId", *userId}, {"word", word}, {"template", std::to_string(templateNumber)}});
        event.count = counts[word];
        events.push_back(std::move(event));
    }
    if (!events.empty()) PLETabulon::sharedInstance().recordEventByEventList(events);
    if (lastPageCheck() && lastPageCheck()()) PLETabulon::sharedInstance().recordEventsForMQS();
}

void WordStatisticManager::asyncCountWordByText_template(const std::string& text,
                                                         std::int64_t templateNumber) {
    base::DispatchQueue::global().async(
        [text, templateNumber] { countWordByText_template(text, templateNumber); });
}

void WordStatisticManager::countPhraseInfo_template(const std::string& phrase,
                                                    std::int64_t templateNumber) {
    const auto userId = savedUserId();
    if (!userId) return;
    PLETabulon::sharedInstance().recordEvent_segmentation_count(
        "phrase",
        base::Value::dictionary({{"userId", *userId},
                                 {"phrase", phrase},
                                 {"template", std::to_string(templateNumber)}}),
        1);
}

void WordStatisticManager::asyncCountPhraseInfo_template(const std::string& phrase,
                                                         std::int64_t templateNumber) {
    base::DispatchQueue::global().async(
        [phrase, templateNumber] { countPhraseInfo_template(phrase, templateNumber); });
}

void WordStatisticManager::countWordInfo(const base::Value& segmentation) {
    PLETabulon::sharedInstance().recordEvent_segmentation_count("word", segmentation, 1);
}

static const base::TestResetRegistration wordStatisticReset(
    "WordStatisticManager", base::ResetLayer::App,
    [] { WordStatisticManager::setIsLastPageCheck(nullptr); });
