#include "src/library/HistoryManager.h"

#include "base/TestReset.h"

HistoryManager& HistoryManager::sharedInstance() {
    static HistoryManager manager;
    static const base::TestResetRegistration registration(
        "HistoryManager", base::ResetLayer::App, [] { manager.setHistoryList(std::nullopt); });
    return manager;
}

void HistoryManager::setHistoryList(const std::optional<base::Value>& list) {
    historyList_ = list && list->isArray() ? list->copy() : base::Value::array();
}
