#include "src/library/IntelligentRecommendModel.h"

namespace {

// A text property from the record: absent for a missing key or null, else the value's text.
std::optional<std::string> textOf(const base::Value& dict, std::string_view key) {
    const base::Value value = dict.get(key);
    if (value.isNilOrNull()) return std::nullopt;
    return value.stringValue();
}

}  // namespace

std::shared_ptr<IntelligentRecommendModel> IntelligentRecommendModel::commendModelWithDict(
    const base::Value& dict) {
    return std::make_shared<IntelligentRecommendModel>(dict);
}

IntelligentRecommendModel::IntelligentRecommendModel(const base::Value& dict) {
    if (!dict.isDictionary()) return;
    ID = textOf(dict, "id");
    name = textOf(dict, "name");
    cover = textOf(dict, "cover");
    type = textOf(dict, "type");
    difficulty = textOf(dict, "difficulty");
    lastModified = textOf(dict, "lastModified");
    locked = textOf(dict, "locked");
    recommend = dict.get("recommend").boolValue();
}
