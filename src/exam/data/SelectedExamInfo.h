#pragma once
// The records of the exam-item selection store, as plain values read out of it (or made to be
// added to it). SelectedExamInfo is one selection: the items ticked for one course under one
// selection rule and item type; ExamItemInfo one ticked item. `storeKey` is the stored object's
// identity (0 for a record that is not stored); the store itself lives in ExamItemInfoManager.

#include <cstdint>
#include <string>
#include <vector>

struct ExamItemInfo {
    std::string itemId;  // the item's id on the exam server
    std::int64_t storeKey = 0;

    bool operator==(const ExamItemInfo& other) const { return itemId == other.itemId; }
};

struct SelectedExamInfo {
    // Decimal text of the catalog's id at the time of the first selection.
    std::string mainCatalog;
    std::string categoryId;  // the course the exam is made for
    // Item type: 0 multiple choice ("选择题"), 1 reading comprehension ("阅读理解"), 2 cloze
    // ("完形填空").
    std::int64_t type = 0;
    // The knowledge point (multiple choice) or topic (reading, cloze) the items were picked under.
    std::string selectRule;
    std::vector<ExamItemInfo> itemArray;  // in ticking order
    std::int64_t storeKey = 0;
};
