#pragma once
// ExamItemsCacheManager: one cached list of exam items (as the exam server describes them) in
// "<user folder>/cachedExamItem/<course>/<itemId>.exam", a keyed archive of the array. The course
// is the current one at the time of each call. Saving makes the missing folders; an identifier or
// course id that is not a plain file name gives no path, and nothing is read or written.

#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"

class ExamItemsCacheManager {
  public:
    explicit ExamItemsCacheManager(std::string itemId) : itemId_(std::move(itemId)) {}
    static ExamItemsCacheManager initWithItemId(std::string itemId) {
        return ExamItemsCacheManager(std::move(itemId));
    }

    const std::string& itemId() const { return itemId_; }
    std::optional<std::string> getCachedExamItemsFilePath() const;
    // Replaces the file; false when it could not be written.
    bool saveExamItems(const base::Value& items) const;
    // The stored array; nil when there is no readable file.
    base::Value getCachedExamItems() const;
    bool hasCachedInfo() const;
    void removeCachedInfo() const;
    // The "id" of each stored item, in order; items without one are skipped.
    std::vector<std::string> getExamItemIdList() const;

  private:
    std::string itemId_;
};
