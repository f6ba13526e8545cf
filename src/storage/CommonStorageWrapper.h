#pragma once
// CommonStorageWrapper: the verify code (MD5) of each updatable resource file the resource update
// has installed, per server host and shared by every user of the device, so that the update can
// tell which files of a new resource list changed. "common.db" in the host folder, one serial
// queue, no layout version. One instance for the process; closed until initialize().

#include <memory>
#include <mutex>
#include <string>

namespace db {
class DatabaseQueue;
}

class CommonStorageWrapper {
  public:
    static CommonStorageWrapper& sharedInstance();
    static void resetForTesting();

    static std::string getCommonUserDbpath();     // "" while no server is selected
    static std::string getOldCommonUserDbpath();  // where earlier versions kept the file

    // Opens (or makes) the selected server's file, replacing the previous one, and its table.
    void initialize();
    void createTables();
    // Yes when no code is stored for the file or the stored one differs; no while closed.
    bool canUpdateJudgeByResourceFileName_verifyCode(const std::string& resourceFile,
                                                     const std::string& verifyCode);
    void saveNewVerifyCode_forResourceFileName(const std::string& verifyCode,
                                               const std::string& resourceFile);

  private:
    CommonStorageWrapper() = default;
    std::shared_ptr<db::DatabaseQueue> queue() const;

    mutable std::mutex mutex_;
    std::shared_ptr<db::DatabaseQueue> _dbQueue;
};
