// The stores survive a process killed at any moment: a child writes through the teacher store,
// the common store and the upload queue, reporting each write its store acknowledged, and is
// killed with SIGKILL at a random moment, twenty times over the same files. After every kill the
// files open, pass SQLite's integrity check, carry their version stamp together with their tables,
// and hold every acknowledged write.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/KeyedArchive.h"
#include "base/Sandbox.h"
#include "db/Database.h"
#include "db/ResultSet.h"
#include "src/storage/TeacherStorageWrapper.h"

namespace {

struct ChildReport {
    std::map<std::string, std::string> paths;                      // store -> file
    std::map<std::string, std::vector<std::string>> acknowledged;  // store -> keys
};

// Starts the writer on `root`, kills it `delay` after its start (or, with afterReady, after it
// reported its stores open), and returns everything it reported.
ChildReport runAndKill(const std::string& root, const std::string& run,
                       std::chrono::microseconds delay, bool afterReady) {
    int fds[2];
    EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::execl(PELINOR_STORE_CRASH_WRITER, PELINOR_STORE_CRASH_WRITER, root.c_str(), run.c_str(),
                static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[4096];
    if (afterReady) {
        while (text.find("ready\n") == std::string::npos) {
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
    }
    // Real time only chooses the moment of the kill; the results are read from the pipe.
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer ended by itself: " << status;

    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    if (const auto end = text.rfind('\n'); end != std::string::npos) {
        text.resize(end + 1);  // a cut last line was not fully reported
    } else {
        text.clear();
    }
    ChildReport report;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind, a, b;
        words >> kind >> a;
        if (kind == "path") {
            words >> b;
            report.paths[a] = b;
        } else if (kind != "ready") {
            report.acknowledged[kind].push_back(a);
        }
    }
    return report;
}

std::set<std::string> column(db::Database& database, const char* sql, const char* name) {
    std::set<std::string> values;
    auto rs = database.executeQuery(sql);
    while (rs && rs->next()) values.insert(rs->stringForColumn(name));
    return values;
}

void checkDatabase(const std::string& path, const std::function<void(db::Database&)>& more) {
    db::Database database(path);
    ASSERT_TRUE(database.open(db::OpenReadWrite)) << path;
    auto rs = database.executeQuery("PRAGMA integrity_check");
    ASSERT_TRUE(rs && rs->next()) << path;
    EXPECT_EQ(rs->stringForColumn("integrity_check"), "ok") << path;
    rs.reset();
    more(database);
}

TEST(StoreCrashTest, EveryAcknowledgedWriteSurvivesAKill) {
    const std::string root = base::Sandbox::resetForTesting();
    std::mt19937 random(std::random_device{}());
    // Even runs are killed blindly, often while the stores are being opened (or made, the first
    // time); odd ones once the stores are open, while writing.
    std::uniform_int_distribution<int> blindMicros(0, 500000);
    std::uniform_int_distribution<int> writingMicros(0, 150000);
    std::map<std::string, std::set<std::string>> expected;
    int runsWithWrites = 0;
    for (int run = 0; run < 20; ++run) {
        const bool afterReady = run % 2 == 1;
        const auto delay =
            std::chrono::microseconds(afterReady ? writingMicros(random) : blindMicros(random));
        SCOPED_TRACE("run " + std::to_string(run) + ", killed after " +
                     std::to_string(delay.count()) + " us" + (afterReady ? " of writing" : ""));
        const ChildReport report = runAndKill(root, "r" + std::to_string(run), delay, afterReady);
        for (const auto& [store, keys] : report.acknowledged)
            expected[store].insert(keys.begin(), keys.end());
        if (!report.acknowledged.empty()) ++runsWithWrites;
        if (report.paths.size() < 3) continue;  // killed before it named its files

        const std::string teacherPath = report.paths.at("teacher");
        if (::access(teacherPath.c_str(), F_OK) == 0) {
            checkDatabase(teacherPath, [&](db::Database& database) {
                // Tables and version stamp come together: a file with tables is at the current
                // layout.
                if (database.tableExists("removedPages")) {
                    EXPECT_EQ(database.userVersion(),
                              static_cast<std::uint32_t>(TeacherStorageWrapper::kCurrentDbVersion));
                }
                const auto removed = column(database, "SELECT pageId FROM removedPages", "pageId");
                for (const auto& key : expected["removed"])
                    EXPECT_TRUE(removed.count(key)) << "removed " << key;
                const auto learned =
                    column(database, "SELECT pageId FROM classLearnedPages", "pageId");
                for (const auto& key : expected["learned"])
                    EXPECT_TRUE(learned.count(key)) << "learned " << key;
            });
        }
        const std::string commonPath = report.paths.at("common");
        if (::access(commonPath.c_str(), F_OK) == 0) {
            checkDatabase(commonPath, [&](db::Database& database) {
                const auto codes =
                    column(database, "SELECT verifyCode FROM UpdatableResource", "verifyCode");
                for (const auto& key : expected["common"])
                    EXPECT_TRUE(codes.count(key)) << "common " << key;
            });
        }
        std::set<std::string> queued;
        const base::Value list =
            base::KeyedArchive::unarchiveObjectWithFile(report.paths.at("upload"));
        if (!expected["upload"].empty()) {
            EXPECT_TRUE(list.isArray());
        }
        for (const auto& item : list.items()) queued.insert(item.get("json").stringValue());
        for (const auto& key : expected["upload"]) {
            EXPECT_TRUE(queued.count("{\"key\":\"" + key + "\"}")) << "upload " << key;
        }
    }
    // The kills must land while writing, not only before it: otherwise the test shows nothing.
    EXPECT_GE(runsWithWrites, 5);
}

}  // namespace
