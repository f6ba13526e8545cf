/*
 * Fills a StudentGlobal::Services table with small adapters and installs it in one call, so the
 * student state works through function objects instead of naming the classes behind them. The
 * adapters capture nothing: each works on the user it is passed or on a shared instance looked up
 * at the time of the call. Parts of the user that may be absent are tested on every use, because
 * they can differ from one call to the next.
 */
#include "src/exam/StudentGlobalServices.h"

#include "base/Value.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/account/StudentUser.h"
#include "src/account/UserPreference.h"
#include "src/exam/TestResultManager.h"
#include "src/net/MissingResourceManager.h"
#include "src/net/StudentDownloadManager.h"
#include "src/net/StudyResourceChecker.h"
#include "src/storage/Achievement.h"

namespace {
// The manager list and both callbacks are in place before downloadResource() starts, so even an
// immediate result finds its callback. No reference is kept here; the caller receives the running
// downloader.
std::shared_ptr<MissingResourceManager> downloadMissedResources(
    const base::Value& items, const std::shared_ptr<ui::View>& container,
    std::function<void()> succeeded, std::function<void()> failed) {
    auto downloader = MissingResourceManager::initWithContainer(container);
    downloader->setDownloadManager(StudentDownloadManager::initWithResourceList(
        StudyResourceChecker::getMissedResources(items)));
    downloader->setDidGetResource(std::move(succeeded));
    downloader->setGetResourceFailed(std::move(failed));
    downloader->downloadResource();
    return downloader;
}
}  // namespace

void StudentGlobalServices::registerStudentGlobal() {
    StudentGlobal::Services services;
    services.makeStudentUser = [] { return StudentUser::create(); };
    services.setStudentName = [](StudentUser& user, const std::optional<std::string>& name) {
        user.setName(name);
    };
    // A user without a preference record gives nullopt, which the caller cannot tell from a record
    // without a grade.
    services.preferenceGrade = [](const StudentUser& user) -> std::optional<std::string> {
        return user.preference() ? user.preference()->grade() : std::nullopt;
    };
    services.preferenceTarget = [](const StudentUser& user) -> std::optional<std::string> {
        return user.preference() ? user.preference()->target() : std::nullopt;
    };
    // Without an achievement record this does nothing and reports nothing, as does the coin update
    // below.
    services.submitCachedAchievement = [](StudentUser& user) {
        if (user.achievement()) user.achievement()->submitCachedInfo();
    };
    services.updateLocalCoin = [](StudentUser& user, std::int64_t count) {
        if (user.achievement()) user.achievement()->updateLocalCoin(count);
    };
    services.hasMissedResources = &StudyResourceChecker::hasMissedResources;
    services.downloadMissedResources = &downloadMissedResources;
    services.submitArchivedResults = [] { TestResultManager::sharedInstance().submit(); };
    StudentGlobal::setServices(std::move(services));
}
