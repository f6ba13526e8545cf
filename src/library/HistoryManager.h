#pragma once
// HistoryManager: the teacher's reading positions: the courses left most recently, newest first,
// at most kMaxHistoryCount, one per course, each with the page it was left on. The list belongs
// to the logged-in user and lives in "history.txt" of the user's cached-info folder, a keyed
// archive of the whole list that is rewritten after every change. Logging out forgets the list in
// memory (setHistoryList(nullopt)); the next change or screen reads the current user's file.
//
// Re-entering a course sets the page to start at and posts "CategoryIsSelected", which the course
// choice answers by opening the course; the course screen then starts at selectedHistoryPageIndex
// (through startPageIndexForPageCount, since the course may have shrunk since).
//
// Course ids and cache sub-paths from the file later name cache paths, so an entry whose id or
// sub-path is not a safe path is dropped on reading and refused on adding.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HistoryInfo;

class HistoryManager {
  public:
    using HistoryList = std::vector<std::shared_ptr<HistoryInfo>>;
    static constexpr std::size_t kMaxHistoryCount = 10;
    static constexpr const char* kHistoryFileName = "history.txt";
    // How removeHistoryByRemoveType_refId matches entries.
    enum RemoveType : int { RemoveByBookId = 0, RemoveByCategoryId = 1 };

    static HistoryManager& sharedInstance();

    // (Re)reads the list from the file: entries without cache sub-path or course id (or with an
    // unsafe one) are dropped; a missing or damaged file gives an empty list.
    void initHistoryList();
    // nullopt while nobody is logged in.
    static std::optional<std::string> getHistoryListFilePath();
    // The entries as archived in the file (other items skipped); nullopt for no readable list.
    static std::optional<HistoryList> getHistoryList();
    // Archives the list; false when there is no list, no user folder or the write failed.
    bool saveHistoryList();
    // True for an entry that may not be listed: catalog id 0, or no course name, cache sub-path
    // or course id, or an id or sub-path that is not a safe path.
    static bool isInvalidInfo(const std::shared_ptr<HistoryInfo>& info);
    // Puts a valid entry first, replacing the course's earlier entry, keeps the newest ten and
    // saves; an invalid entry changes nothing.
    void addToList(const std::shared_ptr<HistoryInfo>& info);
    // Deletes the file and forgets the list.
    void clear();
    void removeHistoryByBookId(const std::string& bookId);
    void removeHistoryByCategoryId(const std::string& categoryId);
    // Re-reads the file, removes the matching entries and saves; an empty id changes nothing.
    void removeHistoryByRemoveType_refId(int type, const std::string& refId);
    // The page to start at: the stored index, shifted by one page when the teacher's classes
    // appeared or vanished since (the class count page comes or goes), never below 0.
    void resetSelectedHistoryPageIndexWithHistory(const HistoryInfo& info);
    // Sets the page to start at, then posts "CategoryIsSelected" when the entry names a course.
    void enterCourseFromHistory(const std::shared_ptr<HistoryInfo>& info);

    // The page at which a course of `pageCount` pages starts: selectedHistoryPageIndex, or its last
    // page when the course has fewer pages now than when it was left; 0 for an empty course.
    std::int64_t startPageIndexForPageCount(std::int64_t pageCount) const;

    // nullopt until read and after logout or clearing.
    const std::optional<HistoryList>& historyList() const { return historyList_; }
    void setHistoryList(std::optional<HistoryList> list) { historyList_ = std::move(list); }
    std::int64_t selectedHistoryPageIndex() const { return selectedHistoryPageIndex_; }
    void setSelectedHistoryPageIndex(std::int64_t v) { selectedHistoryPageIndex_ = v; }
    const std::shared_ptr<HistoryInfo>& currentSelectedHistoryInfo() const {
        return currentSelectedHistoryInfo_;
    }
    void setCurrentSelectedHistoryInfo(std::shared_ptr<HistoryInfo> v) {
        currentSelectedHistoryInfo_ = std::move(v);
    }

  private:
    HistoryManager();
    void resetForTesting();

    std::optional<HistoryList> historyList_;
    std::int64_t selectedHistoryPageIndex_ = 0;
    std::shared_ptr<HistoryInfo> currentSelectedHistoryInfo_;
};
