/*
 * Remembers, in a small database table, the verify code last saved for each resource file, and
 * tells whether a given code differs from it. initialize() must run first, and again when the host
 * folder changes, because it picks the database path and opens the queue. Until then, or without a
 * host folder, queries answer false and saves do nothing.
 */
#include "src/storage/CommonStorageWrapper.h"

#include "base/TestReset.h"
#include "db/Database.h"
#include "db/DatabaseQueue.h"
#include "db/ResultSet.h"
#include "src/storage/StorageEnvironment.h"

namespace {
std::mutex commonStorageWrapperMutex;
std::unique_ptr<CommonStorageWrapper> commonStorageWrapperInstance;
}  // namespace

CommonStorageWrapper& CommonStorageWrapper::sharedInstance() {
    std::lock_guard lock(commonStorageWrapperMutex);
    if (!commonStorageWrapperInstance)
        commonStorageWrapperInstance.reset(new CommonStorageWrapper());
    return *commonStorageWrapperInstance;
}

// References taken from sharedInstance() earlier are no longer valid afterwards; the next call
// makes a new instance, which needs initialize() again.
void CommonStorageWrapper::resetForTesting() {
    std::lock_guard lock(commonStorageWrapperMutex);
    commonStorageWrapperInstance.reset();
}
static const base::TestResetRegistration commonStorageWrapperReset(
    "CommonStorageWrapper", base::ResetLayer::App, [] { CommonStorageWrapper::resetForTesting(); });

std::string CommonStorageWrapper::getCommonUserDbpath() {
    const std::string host = StorageEnvironment::hostFolder();
    return host.empty() ? std::string() : host + "/common.db";
}

std::string CommonStorageWrapper::getOldCommonUserDbpath() {
    return StorageEnvironment::documentsFolder() + "/common.db";
}

// Returns a shared pointer copied under the lock, so a caller's queue stays alive even if
// initialize() replaces it meanwhile.
std::shared_ptr<db::DatabaseQueue> CommonStorageWrapper::queue() const {
    std::lock_guard lock(mutex_);
    return _dbQueue;
}

void CommonStorageWrapper::initialize() {
    const std::string path = getCommonUserDbpath();
    // An empty path gives a null queue, which also drops the one opened for an earlier host.
    auto next = path.empty() ? nullptr : std::make_shared<db::DatabaseQueue>(path);
    {
        std::lock_guard lock(mutex_);
        _dbQueue = std::move(next);
    }
    createTables();
}

void CommonStorageWrapper::createTables() {
    if (auto q = queue()) {
        q->inDatabase([](db::Database& database) {
            database.executeUpdate(
                "CREATE TABLE IF NOT EXISTS UpdatableResource (id integer primary key "
                "autoincrement, "
                "resourceFile Text, verifyCode Text)");
        });
    }
}

bool CommonStorageWrapper::canUpdateJudgeByResourceFileName_verifyCode(
    const std::string& resourceFile, const std::string& verifyCode) {
    auto q = queue();
    if (!q) return false;
    // Stays true when the resource has no row or the query fails, so an unknown resource counts as
    // updatable. With "a1" stored, asking with "a1" gives false and with "b2" true.
    bool answer = true;
    q->inDatabase([&](db::Database& database) {
        auto rs = database.executeQuery(
            "SELECT verifyCode FROM UpdatableResource WHERE resourceFile = ?", resourceFile);
        if (rs && rs->next()) answer = rs->stringForColumn("verifyCode") != verifyCode;
    });
    return answer;
}

void CommonStorageWrapper::saveNewVerifyCode_forResourceFileName(const std::string& verifyCode,
                                                                 const std::string& resourceFile) {
    auto q = queue();
    if (!q) return;
    q->inDatabase([&](db::Database& database) {
        auto rs = database.executeQuery(
            "SELECT verifyCode FROM UpdatableResource WHERE resourceFile = ?", resourceFile);
        // A failed lookup writes nothing: it cannot tell whether a row exists, and the table has
        // no unique constraint to stop a second one.
        if (!rs) return;
        const bool exists = rs->next();
        // Closed before writing so that the SELECT is no longer open on the table being changed;
        // the row test has to come before this.
        rs->close();
        if (exists) {
            // The values are bound by position: the code comes first here, the file name first in
            // the INSERT below.
            database.executeUpdate(
                "UPDATE UpdatableResource SET verifyCode = ? WHERE resourceFile = ?", verifyCode,
                resourceFile);
        } else {
            database.executeUpdate(
                "INSERT INTO UpdatableResource (resourceFile, verifyCode) VALUES (?, ?)",
                resourceFile, verifyCode);
        }
    });
}
