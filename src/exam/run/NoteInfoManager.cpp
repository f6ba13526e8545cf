/*
 * Opens a day of wrong answers in stages that may each wait for a download. Course files are
 * checked first, then the day's items are read from the store and their resources fetched, and
 * finally a notification carries the items to whoever shows them. The date becomes the current one
 * only in that last stage, and stepping to the next day starts from it.
 */
#include "src/exam/run/NoteInfoManager.h"

#include <algorithm>
#include <mutex>

#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/TestReset.h"
#include "src/Common/tools/Notifications.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/net/MissingCourseInfo.h"
#include "src/net/MissingResourceManager.h"
#include "src/net/StudentMissingResourceManager.h"
#include "src/storage/StudentStorageWrapper.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace {
std::mutex noteManagerMutex;
std::unique_ptr<NoteInfoManager> noteManagerInstance;
}  // namespace

NoteInfoManager& NoteInfoManager::sharedInstance() {
    std::lock_guard lock(noteManagerMutex);
    static const base::TestResetRegistration registration("NoteInfoManager", base::ResetLayer::App,
                                                          [] { resetForTesting(); });
    if (!noteManagerInstance) noteManagerInstance.reset(new NoteInfoManager());
    return *noteManagerInstance;
}

void NoteInfoManager::resetForTesting() {
    std::unique_ptr<NoteInfoManager> old;
    {
        std::lock_guard lock(noteManagerMutex);
        // Moving the instance out under the lock lets its destructor run after the lock is
        // released, so a destructor that reached for the shared instance would not deadlock.
        old = std::move(noteManagerInstance);
    }
}

void NoteInfoManager::askForShowWrongItems_hudContainer(
    const std::string& date, const std::shared_ptr<ui::View>& container) {
    std::shared_ptr<ui::View> hud = container;
    if (!hud) hud = ui::Application::sharedApplication().keyWindow();
    const auto store = StudentStorageWrapper::sharedInstance();
    std::vector<MissingCourseInfo> missing;
    if (store) {
        for (const std::string& path : store->getTestWrongedItemInfoFilePath(date)) {
            if (base::FileManager::exists(path)) continue;
            // The course is identified by its file name without the extension: a path ending in
            // "12.json" is listed as "12".
            missing.push_back({base::deletingPathExtension(base::lastPathComponent(path)), path});
        }
    }
    if (missing.empty()) {
        askForShowWrongItemsWithResourceCheck_hudContainer(date, hud);
        return;
    }
    // Fetched or not, the day opens: the items of a course that could not be fetched are
    // skipped by the store.
    missingCourseDownloader_ =
        StudentMissingResourceManager::initWithContainer_missingCourseInfoList(hud, missing);
    // The view is held weakly so that this block does not keep a closed screen's view alive; if it
    // has gone, the next stage receives a null container.
    auto next = [this, date, weakHud = std::weak_ptr<ui::View>(hud)] {
        // The downloader is running this block: it goes once the block has returned.
        base::RunLoop::main().post([done = std::move(missingCourseDownloader_)] {});
        askForShowWrongItemsWithResourceCheck_hudContainer(date, weakHud.lock());
    };
    // Both outcomes are set before the download starts, so neither can be reported while its
    // handler is still missing.
    missingCourseDownloader_->setDidGetResource(next);
    missingCourseDownloader_->setGetResourceFailed(next);
    missingCourseDownloader_->downloadMissingCourseInfos();
}

void NoteInfoManager::askForShowWrongItemsWithResourceCheck_hudContainer(
    const std::string& date, const std::shared_ptr<ui::View>& container) {
    const auto store = StudentStorageWrapper::sharedInstance();
    const base::Value items = store ? store->getTestWrongedItem(date) : base::Value::array();
    TestInfoManager::sharedInstance().setContentSource(TestInfoManager::WrongNote);
    // Items and date are captured by value because the completion may run after this method has
    // returned.
    MissingResourceManager::downloadMissResourcesWithInfo_container_completion(
        items, container,
        [this, items, date] { showWrongNoteItemsWithInfo_dateInfo(items, date); });
}

void NoteInfoManager::showWrongNoteItemsWithInfo_dateInfo(const base::Value& items,
                                                          const std::string& date) {
    // The tally and the current date are updated before posting, so observers that react at once
    // already see the new day's state.
    TestInfoManager::sharedInstance().testStatusInfo().initProperties();
    currentDate_ = date;
    base::NotificationCenter::defaultCenter().post(
        notify::kTestWrongNoteIsSelected, {},
        base::Value::dictionary({{kTestWrongItemsKey, items}}));
}

void NoteInfoManager::getNextOneDayWrongItems() {
    const auto it = std::find(dateList_.begin(), dateList_.end(), currentDate_);
    // The end test comes first because "it + 1" is valid only for a found date. With dates C, B, A
    // and current date B, A is opened; with A current, nothing happens.
    if (it == dateList_.end() || it + 1 == dateList_.end()) return;
    askForShowWrongItems_hudContainer(*(it + 1), nullptr);
}
