#pragma once
// ExamItemInfoManager: the teacher's selection of exam items for the courses' exams, kept per user
// in the exam-selection object store: one record per course, selection rule and item type, each
// with the ticked item ids in ticking order. It adds and removes items, answers whether an item is
// selected or already used in another course of the same catalog, and hands the selection out
// grouped by item type.

#include <cstdint>
#include <memory>
#include <string>

class ExamItemInfoManager {
  public:
    static ExamItemInfoManager& sharedInstance();

    // Adds under the current catalog, course, item type and rule.
    void addItemByItemId(const std::string& itemId);
    void addItemByItemId(const std::string& itemId, const std::string& mainCatalog,
                         const std::string& categoryId, std::int64_t type, const std::string& rule);
    // Removes the item from the current course's selection.
    void deleteItemByItemId(const std::string& itemId);
    bool isItemSelectedByItemId(const std::string& itemId);
    bool isItemSelectedByItemId(const std::string& itemId, const std::string& categoryId);
    // Whether the item stands in the selection of another course of the current catalog.
    bool isItemRepeated(const std::string& itemId, const std::string& categoryId);

    const std::string& selectRule() const { return selectRule_; }
    void setSelectRule(std::string rule) { selectRule_ = std::move(rule); }
    std::int64_t currentExamItemType() const { return currentExamItemType_; }
    void setCurrentExamItemType(std::int64_t type) { currentExamItemType_ = type; }
    const std::string& currentItemTypeString() const { return currentItemTypeString_; }
    void setCurrentItemTypeString(std::string s) { currentItemTypeString_ = std::move(s); }

  private:
    std::string selectRule_;
    std::int64_t currentExamItemType_ = 0;
    std::string currentItemTypeString_;
};
