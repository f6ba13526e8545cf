#pragma once
// NoteInfoManager: opens one day of the wrong-answer notebook ("错题本"). It makes sure the
// course data of every course the day's rows come from is on the device (fetching what is
// missing), collects the day's items, has their resources downloaded, and hands them to the
// course screen, which runs them as a notebook run. At the end of such a run the end-of-part
// step marks the day as practised and may go on to the next (older) day. One per process; main
// thread.

#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"

namespace ui {
class View;
}
class StudentMissingResourceManager;

class NoteInfoManager {
  public:
    static constexpr const char* kTestWrongItemsKey = "TestWrongItemsKey";

    static NoteInfoManager& sharedInstance();
    static void resetForTesting();

    const std::string& currentDate() const { return currentDate_; }
    void setCurrentDate(std::string date) { currentDate_ = std::move(date); }
    // The notebook's dates as the course list shows them, newest first.
    const std::vector<std::string>& dateList() const { return dateList_; }
    void setDateList(std::vector<std::string> dates) { dateList_ = std::move(dates); }

    // Opens the day (the key window holds the progress when no container is given).
    void askForShowWrongItems_hudContainer(const std::string& date,
                                           const std::shared_ptr<ui::View>& container);
    void askForShowWrongItemsWithResourceCheck_hudContainer(
        const std::string& date, const std::shared_ptr<ui::View>& container);
    // Posts "TestWrongNoteIsSelected" with {"TestWrongItemsKey": items}.
    void showWrongNoteItemsWithInfo_dateInfo(const base::Value& items, const std::string& date);
    // Opens the date after currentDate in dateList (the next older day); nothing on the last one
    // or when currentDate is not in the list.
    void getNextOneDayWrongItems();

  private:
    NoteInfoManager() = default;
    std::string currentDate_;
    std::vector<std::string> dateList_;
    std::shared_ptr<StudentMissingResourceManager> missingCourseDownloader_;
};
