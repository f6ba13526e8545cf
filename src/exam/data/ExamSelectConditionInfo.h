#pragma once
// ExamSelectConditionInfo: one set of exam-selection conditions (knowledge point, counts,
// difficulty, item type, place in a list, item library) as an archivable record. The making
// screens keep their conditions in the selection store; this record is what an archived list of
// conditions holds. Region, grades and sources are not archived: a record read back has them
// unset rather than at their defaults.

#include <cstdint>
#include <optional>
#include <string>

#include "base/KeyedArchive.h"

class ExamSelectConditionInfo : public base::Archivable {
  public:
    static constexpr const char* kClassName = "ExamSelectConditionInfo";
    static void registerForArchiving();

    // A plain record with the defaults (10 items in all, region "全国").
    static std::shared_ptr<ExamSelectConditionInfo> create();

    std::optional<std::string> knowledgePoint;
    std::optional<std::string> itemConditionId;
    std::int64_t examItemCount = 0;
    std::int64_t totalExamItemCount = 0;
    std::optional<std::string> region;
    std::optional<base::Value> gradeArray;
    std::optional<base::Value> sourceArray;
    std::int64_t difficulty = 0;
    std::int64_t examType = 0;
    std::int64_t index = 0;
    std::int64_t examLibType = 0;

    std::string className() const override { return kClassName; }
    void encode(base::Coder& coder) const override;
    void decode(const base::Decoder& decoder) override;
};
