#pragma once
// HistoryManager: the courses the teacher entered recently, newest first. The list belongs to the
// logged-in user: logout forgets it (setHistoryList with nothing). The saved history file and the
// history screen grow with the course screens.

#include <optional>

#include "base/Value.h"

class HistoryManager {
  public:
    static HistoryManager& sharedInstance();

    // An array of history entries; empty when nothing was entered.
    const base::Value& historyList() const { return historyList_; }
    // nullopt forgets the list.
    void setHistoryList(const std::optional<base::Value>& list);

  private:
    base::Value historyList_ = base::Value::array();
};
