/*
 * Holds the one recogniser the app shares, the parameter store, and the conversions between heard
 * text and the nested JSON result. The shared instance is built at its first use unless one was
 * installed before. Resetting drops it, so the next request builds a new one.
 */
#include "media/SpeechRecognizer.h"

#include <sstream>

#include "base/Json.h"
#include "base/Value.h"
#include "media/PocketSphinxRecognizer.h"

namespace media {

namespace {
std::shared_ptr<SpeechRecognizer>& shared() {
    static std::shared_ptr<SpeechRecognizer> instance;
    return instance;
}
}  // namespace

std::shared_ptr<SpeechRecognizer> SpeechRecognizer::sharedInstance() {
    auto& s = shared();
    if (!s) s = std::make_shared<PocketSphinxRecognizer>();
    return s;
}

void SpeechRecognizer::setSharedInstance(std::shared_ptr<SpeechRecognizer> recognizer) {
    shared() = std::move(recognizer);
}

void SpeechRecognizer::resetForTesting() {
    if (auto& s = shared(); s && s->isListening()) s->cancel();
    shared().reset();
}

bool SpeechRecognizer::setParameter(const std::string& value, const std::string& key) {
    if (key.empty()) return false;
    // An empty value removes the key, which reads the same afterwards, as parameter() gives "" for
    // an unset one.
    if (value.empty())
        parameters_.erase(key);
    else
        parameters_[key] = value;
    return true;
}

std::string SpeechRecognizer::parameter(const std::string& key) const {
    auto it = parameters_.find(key);
    return it == parameters_.end() ? std::string() : it->second;
}

double SpeechRecognizer::silenceLimit(const std::string& key, double fallback) const {
    std::string v = parameter(key);
    char* end = nullptr;
    double ms = std::strtod(v.c_str(), &end);
    // strtod stops at the first character it cannot use, so "1500" gives 1.5 seconds and "800ms"
    // gives 0.8. Zero, negative values and NaN fail the negated test and give the fallback.
    if (v.empty() || end == v.c_str() || !(ms > 0)) return fallback;
    return ms / 1000.0;
}

base::Value SpeechRecognizer::resultsForText(const std::string& text) {
    auto words = base::Value::array();
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        auto candidate = base::Value::dictionary({{"w", base::Value(word + " ")}});
        words.append(base::Value::dictionary({{"cw", base::Value::array({candidate})}}));
    }
    auto json = base::Value::dictionary({{"ws", words}});
    // The JSON text becomes the dictionary's key, not its value: "red apple" gives the key
    // {"ws":[{"cw":[{"w":"red "}]},{"cw":[{"w":"apple "}]}]} with the value "100".
    std::string key = base::Json::write(json);
    return base::Value::array({base::Value::dictionary({{key, base::Value("100")}})});
}

std::string SpeechRecognizer::textOfResult(const std::string& json) {
    auto parsed = base::Json::parse(json);
    std::string text;
    if (!parsed.ok()) return text;
    auto ws = parsed.value["ws"];
    for (std::size_t i = 0; i < ws.count(); ++i) {
        auto cw = ws[int(i)]["cw"];
        for (std::size_t j = 0; j < cw.count(); ++j) text += cw[int(j)]["w"].stringValue();
    }
    return text;
}

}  // namespace media
