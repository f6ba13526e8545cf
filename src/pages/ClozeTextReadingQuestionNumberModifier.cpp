#include "src/pages/ClozeTextReadingQuestionNumberModifier.h"

#include <map>
#include <string>

#include "base/Value.h"

namespace {

constexpr std::string_view kBlankOpen = "___(";

// One pass over the text, so a blank already given its new number is never renumbered again
// when a later question's old number equals it (old numbers 2, 1 must give 1, 2, not 2, 2).
std::string renumberBlanks(const std::string& text, const std::map<std::string, int>& newNumber) {
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    for (;;) {
        const size_t open = text.find(kBlankOpen, at);
        if (open == std::string::npos) break;
        const size_t inner = open + kBlankOpen.size();
        const size_t close = text.find(')', inner);
        if (close == std::string::npos) break;
        auto found = newNumber.find(text.substr(inner, close - inner));
        if (found == newNumber.end()) {
            // Not a blank of these questions: keep its first character and look on from the
            // next, as a search for each old number would.
            out.append(text, at, open + 1 - at);
            at = open + 1;
            continue;
        }
        out.append(text, at, open - at);
        out += kBlankOpen;
        out += std::to_string(found->second);
        out += ')';
        at = close + 1;
    }
    out.append(text, at);
    return out;
}

}  // namespace

base::Value ClozeTextReadingQuestionNumberModifier::modifyOriginalDictionary(
    const base::Value& record) {
    if (!record.isDictionary() || !record.has("questions")) return record;
    base::Value modified = record.copy();
    base::Value kept = base::Value::array();
    std::map<std::string, int> newNumber;
    const base::Value questions = record.get("questions");
    for (size_t i = 0; i < questions.count(); ++i) {
        const base::Value question = questions.at(i);
        if (!question.isDictionary() || !question.has("sequence")) continue;
        const int k = static_cast<int>(kept.count()) + 1;
        newNumber.emplace(question.get("sequence").stringValue(), k);
        base::Value renumbered = question.copy();
        renumbered.set("sequence", std::to_string(k));
        kept.append(std::move(renumbered));
    }
    modified.set("questions", std::move(kept));
    for (const char* key : {"text", "new_text"}) {
        const base::Value text = record.get(key);
        if (text.isString()) modified.set(key, renumberBlanks(text.string(), newNumber));
    }
    return modified;
}
