/*
 * Hands out one shared manager, built on the first call of sharedInstance and kept until the
 * program ends. In these bodies adding and deleting leave the manager's state as it was, and the
 * selected and repeated queries answer false whatever ids they get.
 */
#include "src/exam/ExamItemInfoManager.h"

ExamItemInfoManager& ExamItemInfoManager::sharedInstance() {
    static ExamItemInfoManager manager;
    return manager;
}

void ExamItemInfoManager::addItemByItemId(const std::string&) {}
void ExamItemInfoManager::addItemByItemId(const std::string&, const std::string&,
                                          const std::string&, std::int64_t, const std::string&) {}
void ExamItemInfoManager::deleteItemByItemId(const std::string&) {}
bool ExamItemInfoManager::isItemSelectedByItemId(const std::string&) {
    return false;
}
bool ExamItemInfoManager::isItemSelectedByItemId(const std::string&, const std::string&) {
    return false;
}
bool ExamItemInfoManager::isItemRepeated(const std::string&, const std::string&) {
    return false;
}
