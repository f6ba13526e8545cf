#pragma once
// ExamItemInfoManager: the teacher's selection of exam items for the courses' exams, kept per user
// in the exam-selection object store: one record per course, selection rule and item type, each
// with the ticked item ids in ticking order. It adds and removes items, answers whether an item is
// selected or already used in another course of the same catalog, and hands the selection out
// grouped by item type.
//
// Every operation opens the current user's store anew (TeacherStorageWrapper::getRealm), so it
// sees every change committed before it and follows a change of user; without a logged-in user
// there is no store and nothing is found or kept. Queries bind their values. An empty item or
// course id counts as missing: it adds nothing and finds nothing. Items taken out of a list, and
// the items of a deleted record, are deleted from the store as well (nothing reads an item no
// record lists). Main thread.

#include <cstdint>
#include <string>
#include <vector>

#include "src/exam/data/SelectedExamInfo.h"

class ExamItemInfoManager {
  public:
    static constexpr std::int64_t kTypeMultipleChoice = 0;
    static constexpr std::int64_t kTypeReading = 1;
    static constexpr std::int64_t kTypeCloze = 2;
    // The rule that stands for the whole selection of a course.
    static constexpr const char* kAllRules = "全部";

    static ExamItemInfoManager& sharedInstance();
    static void resetForTesting();

    // --- Adding ---
    // Adds under the current catalog, course, item type and rule.
    void addItemByItemId(const std::string& itemId);
    // Appends the item to the record of (course, rule, type) unless it holds it already; makes
    // the record (with the catalog) when there is none.
    void addItemByItemId(const std::string& itemId, const std::string& mainCatalog,
                         const std::string& categoryId, std::int64_t type, const std::string& rule);
    // Adds a ready record as it is (a second record for the same selection included).
    void addSelectedExamInfo(const SelectedExamInfo& info);

    // --- Questions ---
    bool isItemSelectedByItemId(const std::string& itemId);
    // Whether any record of the course, whatever its rule and type, holds the item.
    bool isItemSelectedByItemId(const std::string& itemId, const std::string& categoryId);
    // Whether the item stands in the selection of another course of the current catalog.
    bool isItemRepeated(const std::string& itemId, const std::string& categoryId);
    bool isSourceExamInfo_differentWithDestinationExamInfo(const SelectedExamInfo& source,
                                                           const SelectedExamInfo& destination);

    // --- Reading ---
    // The current course id ("" when none).
    std::string getCategoryId() const;
    // The course's records in store order (a snapshot); none for a missing id.
    std::vector<SelectedExamInfo> getExamInfoByCategoryId(const std::string& categoryId);
    std::vector<SelectedExamInfo> getRulesByCategoryId(const std::string& categoryId);
    std::vector<ExamItemInfo> getItemArrayBySelectedExamInfoArray(
        const std::vector<SelectedExamInfo>& infos);
    // Exactly three lists of records: multiple choice, cloze, reading; other types left out.
    std::vector<std::vector<SelectedExamInfo>> getExamInfoArrayListBycategoryId(
        const std::string& categoryId);
    // All multiple-choice items, then cloze, then reading; with `isShuffle` each type's items are
    // shuffled on their own.
    std::vector<ExamItemInfo> getExamInfoOrderedByTypeWithCategoryId_isShuffle(
        const std::string& categoryId, bool isShuffle);
    // The rule "全部": the whole selection ordered by type (the type is ignored); any other rule:
    // the items of that rule and type.
    std::vector<ExamItemInfo> getExamInfoBySelectRule_categoryId_type(const std::string& rule,
                                                                      const std::string& categoryId,
                                                                      std::int64_t type);
    // The distinct course ids of all records, in order of first appearance.
    std::vector<std::string> getCategoryIdList();

    // --- Removing ---
    // Removes the item from the current course's selection.
    void deleteItemByItemId(const std::string& itemId);
    // Takes the item out of every record of the course; deletes each record left empty (and any
    // record of the course that was empty already).
    void deleteItemByItemId(const std::string& itemId, const std::string& categoryId);
    void deleteSelectedItemBySelectRule(const std::string& rule);
    void deleteSelectedItemBySelectRule(const std::string& rule, const std::string& categoryId);
    void deleteAllSelectedItems();
    void deleteInfoByCategoryId(const std::string& categoryId);
    void deleteSelectedExamInfo(const SelectedExamInfo& info);

    // --- Maintenance ---
    // Re-keys the records' course ids by "convert.json" in the Documents folder (an object of old
    // id to new id); a missing or unreadable file, or one that is not an object, changes nothing.
    void convert();

    // --- Settings of the exam-making screen (memory only) ---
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
