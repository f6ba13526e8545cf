/*
 * Keeps the picked exam items in an object store, as records that list their items under a course
 * id, a select rule and an item type. Operations find records by predicate and change them inside
 * write transactions, and the short forms fill in the current course before calling the full ones.
 * Reads copy records into plain structs, and the storeKey in such a copy is the way back to its
 * record. When the store does not open, an operation returns without effect or with an empty
 * result.
 */
#include "src/exam/data/ExamItemInfoManager.h"

#include <algorithm>
#include <memory>

#include "base/FileManager.h"
#include "base/Json.h"
#include "base/TestReset.h"
#include "base/Value.h"
#include "db/ObjectStore.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherStorageWrapper.h"

using base::Value;
using db::Predicate;

namespace {
namespace exam_selection {

// These names are part of the stored data: with a changed name the code would no longer find the
// records or items already saved.
constexpr const char* kRecordClass = "SelectedExamInfo";
constexpr const char* kItems = "itemArray";

std::unique_ptr<ExamItemInfoManager>& instanceSlot() {
    static std::unique_ptr<ExamItemInfoManager> slot;
    return slot;
}

std::shared_ptr<db::ObjectStore> openStore() {
    return TeacherStorageWrapper::getRealm();
}

Predicate ofCourse(const std::string& categoryId) {
    return Predicate::equal("categoryId", categoryId);
}

// Names the record that a new item joins. The main catalog is not part of the match, so one
// course, rule and type share a record whatever the catalog was at the time.
Predicate ofSelection(const std::string& categoryId, const std::string& rule, std::int64_t type) {
    return Predicate::equal("categoryId", categoryId) && Predicate::equal("selectRule", rule) &&
           Predicate::equal("type", type);
}

// Copies a record and its items out of the store, with the items in list order. Later changes in
// the store do not show in the copy.
SelectedExamInfo readRecord(db::ObjectStore& store, const db::ObjectRef& ref) {
    const Value value = store.value(ref);
    SelectedExamInfo info;
    // deleteSelectedExamInfo uses this key to find the record again.
    info.storeKey = ref.key;
    info.mainCatalog = value.get("mainCatalog").stringValue();
    info.categoryId = value.get("categoryId").stringValue();
    info.type = value.get("type").longLongValue();
    info.selectRule = value.get("selectRule").stringValue();
    for (const auto& item : store.listObjects(ref, kItems)) {
        // The key kept here is that of the item object itself, not of the record that lists it.
        info.itemArray.push_back(
            ExamItemInfo{store.valueForProperty(item, "itemId").stringValue(), item.key});
    }
    return info;
}

std::vector<SelectedExamInfo> readRecords(db::ObjectStore& store, const db::ObjectResults& found) {
    std::vector<SelectedExamInfo> records;
    for (const auto& ref : found.refs()) records.push_back(readRecord(store, ref));
    return records;
}

bool holdsItem(db::ObjectStore& store, const db::ObjectRef& record, const std::string& itemId) {
    for (const auto& item : store.listObjects(record, kItems)) {
        if (store.valueForProperty(item, "itemId").stringValue() == itemId) return true;
    }
    return false;
}

// Deletes the records and the items they list, in one write transaction.
void deleteRecords(db::ObjectStore& store, const std::vector<db::ObjectRef>& records) {
    // With nothing to delete, no write transaction is opened.
    if (records.empty()) return;
    store.write([&] {
        for (const auto& record : records) {
            // The items go first, because their list is reached through the record and could not
            // be read once the record is deleted.
            store.deleteObjects(store.listObjects(record, kItems));
            store.deleteObject(record);
        }
    });
}

// Joins the lists in record order and then list order. Duplicates stay: an item held by two
// records comes out twice.
std::vector<ExamItemInfo> flatten(const std::vector<SelectedExamInfo>& records) {
    std::vector<ExamItemInfo> items;
    for (const auto& record : records) {
        items.insert(items.end(), record.itemArray.begin(), record.itemArray.end());
    }
    return items;
}

std::vector<ExamItemInfo> shuffled(const std::vector<ExamItemInfo>& items) {
    // The app's one shuffle works on arrays of values: shuffle the positions and map them back.
    std::vector<Value> positions;
    for (std::size_t i = 0; i < items.size(); ++i) positions.emplace_back(std::int64_t(i));
    // For items A, B and C the positions 0, 1, 2 may come back as 2, 0, 1, which gives C, A, B.
    const Value order = PLECommonTools::getShuffledArray(Value::array(std::move(positions)));
    std::vector<ExamItemInfo> result;
    for (const auto& position : order.items()) {
        // at() throws on a position outside the list instead of reading past its end.
        result.push_back(items.at(static_cast<std::size_t>(position.longLongValue())));
    }
    return result;
}

}  // namespace exam_selection
}  // namespace

ExamItemInfoManager& ExamItemInfoManager::sharedInstance() {
    static const base::TestResetRegistration registration(
        "ExamItemInfoManager", base::ResetLayer::App, [] { resetForTesting(); });
    auto& slot = exam_selection::instanceSlot();
    if (!slot) slot = std::make_unique<ExamItemInfoManager>();
    return *slot;
}

void ExamItemInfoManager::resetForTesting() {
    // The next sharedInstance call makes a new manager, so its own settings start from their
    // defaults; the stored records are not touched.
    exam_selection::instanceSlot().reset();
}

std::string ExamItemInfoManager::getCategoryId() const {
    // Without a current course this is an empty id, and the full forms that receive it from the
    // short ones return early on it.
    return TeacherGlobal::sharedInstance().currentCategoryId().value_or(std::string());
}

// ---- Adding ----

void ExamItemInfoManager::addItemByItemId(const std::string& itemId) {
    const auto cache = TeacherCourseInfoCacheManager::sharedInstance();
    // Catalog 0 is used when there is no cache. isItemRepeated builds its text in the same way,
    // and the two must stay in step, or records saved here would not match there.
    const std::string catalog = std::to_string(cache ? cache->currentCatalogId() : 0);
    addItemByItemId(itemId, catalog, getCategoryId(), currentExamItemType_, selectRule_);
}

void ExamItemInfoManager::addItemByItemId(const std::string& itemId, const std::string& mainCatalog,
                                          const std::string& categoryId, std::int64_t type,
                                          const std::string& rule) {
    if (itemId.empty() || categoryId.empty()) return;
    auto store = exam_selection::openStore();
    if (!store) return;
    // Looks for the record of this course, rule and type first; an invalid reference means there
    // is none, and a new one is made further down.
    const db::ObjectRef record = store
                                     ->objects(exam_selection::kRecordClass,
                                               exam_selection::ofSelection(categoryId, rule, type))
                                     .first();
    if (record.isValid()) {
        // The duplicate test covers this one record only, so the same item can also stand in the
        // course under another rule or type.
        if (exam_selection::holdsItem(*store, record, itemId)) return;
        // Only the list grows. The record keeps the main catalog it was created with, even if
        // mainCatalog differs now.
        store->write([&] {
            store->appendToList(record, exam_selection::kItems,
                                Value::dictionary({{"itemId", itemId}}));
        });
        return;
    }
    // The first item is nested in the new record, so both are stored in one transaction and no
    // record with an empty list is made here.
    store->write([&] {
        store->add(exam_selection::kRecordClass,
                   Value::dictionary({{"mainCatalog", mainCatalog},
                                      {"categoryId", categoryId},
                                      {"type", type},
                                      {"selectRule", rule},
                                      {exam_selection::kItems,
                                       Value::array({Value::dictionary({{"itemId", itemId}})})}}));
    });
}

// Stores the info as a new record without searching for one of the same course, rule and type, so
// two calls with the same info give two records. The readers that flatten records then return the
// items of both.
void ExamItemInfoManager::addSelectedExamInfo(const SelectedExamInfo& info) {
    auto store = exam_selection::openStore();
    if (!store) return;
    // Only the item ids are carried over; the store keys in info belong to the objects it was read
    // from.
    Value items = Value::array();
    for (const auto& item : info.itemArray)
        items.append(Value::dictionary({{"itemId", item.itemId}}));
    store->write([&] {
        store->add(exam_selection::kRecordClass,
                   Value::dictionary({{"mainCatalog", info.mainCatalog},
                                      {"categoryId", info.categoryId},
                                      {"type", info.type},
                                      {"selectRule", info.selectRule},
                                      {exam_selection::kItems, items}}));
    });
}

// ---- Questions ----

bool ExamItemInfoManager::isItemSelectedByItemId(const std::string& itemId) {
    return isItemSelectedByItemId(itemId, getCategoryId());
}

bool ExamItemInfoManager::isItemSelectedByItemId(const std::string& itemId,
                                                 const std::string& categoryId) {
    if (itemId.empty() || categoryId.empty()) return false;
    auto store = exam_selection::openStore();
    if (!store) return false;
    // Goes through the course's records of whatever rule and type and stops at the first one that
    // holds the item.
    for (const auto& record :
         store->objects(exam_selection::kRecordClass, exam_selection::ofCourse(categoryId))
             .refs()) {
        if (exam_selection::holdsItem(*store, record, itemId)) return true;
    }
    return false;
}

// Tells whether a different course of the current main catalog has picked the item. If courses A
// and B of that catalog both hold it, asking for A gives true because of B; if only A holds it,
// the answer is false.
bool ExamItemInfoManager::isItemRepeated(const std::string& itemId, const std::string& categoryId) {
    if (itemId.empty()) return false;
    auto store = exam_selection::openStore();
    if (!store) return false;
    const auto cache = TeacherCourseInfoCacheManager::sharedInstance();
    const std::string catalog = std::to_string(cache ? cache->currentCatalogId() : 0);
    const Predicate others =
        Predicate::equal("mainCatalog", catalog) && Predicate::notEqual("categoryId", categoryId);
    for (const auto& record : store->objects(exam_selection::kRecordClass, others).refs()) {
        if (exam_selection::holdsItem(*store, record, itemId)) return true;
    }
    return false;
}

bool ExamItemInfoManager::isSourceExamInfo_differentWithDestinationExamInfo(
    const SelectedExamInfo& source, const SelectedExamInfo& destination) {
    // Course, catalog and items play no part: two infos with the same rule and type count as equal
    // even when their items differ.
    return source.selectRule != destination.selectRule || source.type != destination.type;
}

// ---- Reading ----

std::vector<SelectedExamInfo> ExamItemInfoManager::getExamInfoByCategoryId(
    const std::string& categoryId) {
    if (categoryId.empty()) return {};
    auto store = exam_selection::openStore();
    if (!store) return {};
    return exam_selection::readRecords(
        *store, store->objects(exam_selection::kRecordClass, exam_selection::ofCourse(categoryId)));
}

std::vector<SelectedExamInfo> ExamItemInfoManager::getRulesByCategoryId(
    const std::string& categoryId) {
    // Each record carries its rule, so the course's records serve as its rule list. A rule used
    // for two item types therefore appears twice.
    return getExamInfoByCategoryId(categoryId);
}

std::vector<ExamItemInfo> ExamItemInfoManager::getItemArrayBySelectedExamInfoArray(
    const std::vector<SelectedExamInfo>& infos) {
    return exam_selection::flatten(infos);
}

std::vector<std::vector<SelectedExamInfo>> ExamItemInfoManager::getExamInfoArrayListBycategoryId(
    const std::string& categoryId) {
    // The three slots are there even when empty: 0 multiple choice, 1 cloze, 2 reading. A record
    // of another type is left out here, though getExamInfoByCategoryId still returns it.
    std::vector<std::vector<SelectedExamInfo>> lists(3);
    for (auto& record : getExamInfoByCategoryId(categoryId)) {
        if (record.type == kTypeMultipleChoice) {
            // Moving is fine because the loop works on a vector of copies made for this call.
            lists[0].push_back(std::move(record));
        } else if (record.type == kTypeCloze) {
            lists[1].push_back(std::move(record));
        } else if (record.type == kTypeReading) {
            lists[2].push_back(std::move(record));
        }
    }
    return lists;
}

std::vector<ExamItemInfo> ExamItemInfoManager::getExamInfoOrderedByTypeWithCategoryId_isShuffle(
    const std::string& categoryId, bool isShuffle) {
    std::vector<ExamItemInfo> ordered;
    for (const auto& records : getExamInfoArrayListBycategoryId(categoryId)) {
        std::vector<ExamItemInfo> items = exam_selection::flatten(records);
        // Each type is shuffled on its own, so the order of the types holds. Multiple-choice items
        // A and B with a reading item C give A, B, C or B, A, C, never C first.
        if (isShuffle) items = exam_selection::shuffled(items);
        ordered.insert(ordered.end(), items.begin(), items.end());
    }
    return ordered;
}

std::vector<ExamItemInfo> ExamItemInfoManager::getExamInfoBySelectRule_categoryId_type(
    const std::string& rule, const std::string& categoryId, std::int64_t type) {
    // For kAllRules the type argument is ignored, and the items of the three known types come back
    // in type order.
    if (rule == kAllRules)
        return getExamInfoOrderedByTypeWithCategoryId_isShuffle(categoryId, false);
    if (categoryId.empty()) return {};
    auto store = exam_selection::openStore();
    if (!store) return {};
    return exam_selection::flatten(exam_selection::readRecords(
        *store, store->objects(exam_selection::kRecordClass,
                               exam_selection::ofSelection(categoryId, rule, type))));
}

std::vector<std::string> ExamItemInfoManager::getCategoryIdList() {
    auto store = exam_selection::openStore();
    if (!store) return {};
    std::vector<std::string> ids;
    for (const auto& ref : store->objects(exam_selection::kRecordClass).refs()) {
        const Value id = store->valueForProperty(ref, "categoryId");
        if (!id.isString()) continue;
        // The search keeps the order of first appearance: records of courses B, A, B give B, A.
        if (std::find(ids.begin(), ids.end(), id.string()) == ids.end()) ids.push_back(id.string());
    }
    return ids;
}

// ---- Removing ----

void ExamItemInfoManager::deleteItemByItemId(const std::string& itemId) {
    deleteItemByItemId(itemId, getCategoryId());
}

// Takes the item out of each of the course's records, whatever their rule and type, and drops
// records that end up with no items.
void ExamItemInfoManager::deleteItemByItemId(const std::string& itemId,
                                             const std::string& categoryId) {
    if (categoryId.empty()) return;
    auto store = exam_selection::openStore();
    if (!store) return;
    for (const auto& record :
         store->objects(exam_selection::kRecordClass, exam_selection::ofCourse(categoryId))
             .refs()) {
        // The matches are gathered first and deleted afterwards, so the list does not change while
        // it is being walked.
        std::vector<db::ObjectRef> matching;
        for (const auto& item : store->listObjects(record, exam_selection::kItems)) {
            if (store->valueForProperty(item, "itemId").stringValue() == itemId)
                matching.push_back(item);
        }
        // Deleting an item also takes it out of the list that links it.
        if (!matching.empty()) store->write([&] { store->deleteObjects(matching); });
        // The count is read after the deletion, so a record that held just this item goes too. It
        // is checked even when nothing matched, which also removes a record whose list was already
        // empty.
        if (store->listCount(record, exam_selection::kItems) == 0)
            exam_selection::deleteRecords(*store, {record});
    }
}

void ExamItemInfoManager::deleteSelectedItemBySelectRule(const std::string& rule) {
    deleteSelectedItemBySelectRule(rule, getCategoryId());
}

void ExamItemInfoManager::deleteSelectedItemBySelectRule(const std::string& rule,
                                                         const std::string& categoryId) {
    if (categoryId.empty()) return;
    auto store = exam_selection::openStore();
    if (!store) return;
    // The rule is matched as stored, across item types. kAllRules has no special meaning here,
    // unlike in getExamInfoBySelectRule_categoryId_type.
    exam_selection::deleteRecords(*store, store
                                              ->objects(exam_selection::kRecordClass,
                                                        exam_selection::ofCourse(categoryId) &&
                                                            Predicate::equal("selectRule", rule))
                                              .refs());
}

void ExamItemInfoManager::deleteAllSelectedItems() {
    deleteInfoByCategoryId(getCategoryId());
}

void ExamItemInfoManager::deleteInfoByCategoryId(const std::string& categoryId) {
    if (categoryId.empty()) return;
    auto store = exam_selection::openStore();
    if (!store) return;
    // Removes the course's records together with their items, whatever the rule, type or main
    // catalog.
    exam_selection::deleteRecords(
        *store,
        store->objects(exam_selection::kRecordClass, exam_selection::ofCourse(categoryId)).refs());
}

void ExamItemInfoManager::deleteSelectedExamInfo(const SelectedExamInfo& info) {
    // A key of 0 or below is taken as no stored record, so such an info is ignored.
    if (info.storeKey <= 0) return;
    auto store = exam_selection::openStore();
    if (!store) return;
    const db::ObjectRef record{exam_selection::kRecordClass, info.storeKey};
    // The copy can outlast its record, so the key is checked against the store before deleting.
    // The items removed are those the record lists now, not those in info.itemArray.
    if (store->isStored(record)) exam_selection::deleteRecords(*store, {record});
}

// ---- Maintenance ----

void ExamItemInfoManager::convert() {
    // convert.json maps old course ids to new ones; without the file, or with a root that is not a
    // dictionary, nothing changes. The file stays in place, so a later call applies it again: with
    // {"A": "B", "B": "C"} a record of A becomes B in the first call and C in the second.
    const auto path = PathTools::getDocumentDirectoryPathDataBasePath("convert.json");
    if (!path) return;
    const auto text = base::FileManager::readText(*path);
    if (!text) return;
    const Value map = base::Json::parse(*text).value;
    if (!map.isDictionary()) return;
    auto store = exam_selection::openStore();
    if (!store) return;
    // One transaction covers the whole pass, and each record is visited once. When two old ids map
    // to the same new one, their records stay separate under the shared id.
    store->write([&] {
        for (const auto& ref : store->objects(exam_selection::kRecordClass).refs()) {
            const Value id = store->valueForProperty(ref, "categoryId");
            // An id that the map does not name is kept as it is.
            if (!id.isString() || !map.has(id.string())) continue;
            const Value replacement = map.get(id.string());
            // Only text is a course id; a number or object in the file is not taken.
            if (replacement.isString()) store->setValue(ref, "categoryId", replacement);
        }
    });
}
