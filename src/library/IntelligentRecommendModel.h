#pragma once
// IntelligentRecommendModel: one course the service recommends for a catalog and a class, as the
// recommendation answer's course record gave it. Every text is kept as the server sent it (a
// number becomes its text); a key the record lacks stays absent, which the course card tells
// apart from an empty text. Keys other than the ones below are ignored.

#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"

class IntelligentRecommendModel {
  public:
    // A model filled from a course record; a record that is no dictionary gives an empty model.
    static std::shared_ptr<IntelligentRecommendModel> commendModelWithDict(const base::Value& dict);
    explicit IntelligentRecommendModel(const base::Value& dict);

    // "id" of the record.
    std::optional<std::string> ID;
    std::optional<std::string> name;
    std::optional<std::string> cover;
    std::optional<std::string> type;
    std::optional<std::string> difficulty;
    std::optional<std::string> lastModified;
    std::optional<std::string> locked;
    // The course may be recommended to classes.
    bool recommend = false;
};
