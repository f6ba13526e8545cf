#include "db/DatabaseQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "FileGrowthLimit.h"
#include "TempDir.h"
#include "base/RunLoop.h"
#include "db/ResultSet.h"

using base::Value;
using db::Database;
using db::DatabaseQueue;

namespace {

int countRows(DatabaseQueue& queue, const char* table = "t") {
    int n = -1;
    queue.inDatabase([&](Database& db) {
        auto rs = db.executeQuery(std::string("SELECT count(*) FROM ") + table);
        if (rs && rs->next()) n = rs->intForColumn(0);
    });
    return n;
}

class DatabaseQueueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        queue.inDatabase([](Database& db) {
            ASSERT_TRUE(db.executeUpdate("CREATE TABLE t (id INTEGER PRIMARY KEY, who, n)"));
        });
    }
    dbtest::TempDir dir;
    DatabaseQueue queue{dir.file("a/b/queue.db")};
};

// A block holds the queue until it returns: another thread's block waits for it, and the
// write is there the moment inDatabase returns.
TEST_F(DatabaseQueueTest, BlocksHoldTheQueueUntilTheyReturn) {
    EXPECT_TRUE(queue.isOpen());
    EXPECT_TRUE(std::filesystem::exists(dir.file("a/b/queue.db")));
    std::atomic<bool> entered{false}, release{false}, otherRan{false};
    bool otherSawFirst = false;
    std::thread first([&] {
        queue.inDatabase([&](Database& db) {
            EXPECT_TRUE(queue.isCurrentThread());
            EXPECT_TRUE(db.executeUpdate("INSERT INTO t (who) VALUES (?)", "first"));
            entered = true;
            while (!release) std::this_thread::yield();
        });
    });
    while (!entered) std::this_thread::yield();
    EXPECT_FALSE(queue.isCurrentThread());
    std::thread second([&] {
        queue.inDatabase([&](Database& db) {
            auto rs = db.executeQuery("SELECT count(*) FROM t WHERE who = ?", "first");
            otherSawFirst = rs && rs->next() && rs->intForColumn(0) == 1;
            otherRan = true;
        });
    });
    // Still waiting for the first block: a wrongly admitted second block shows within this time.
    EXPECT_FALSE(base::RunLoop::main().runUntil([&] { return otherRan.load(); }, 0.05));
    release = true;
    first.join();
    second.join();
    EXPECT_TRUE(otherRan);
    EXPECT_TRUE(otherSawFirst);
}

TEST_F(DatabaseQueueTest, TransactionsCommitRollBackAndUndoOnException) {
    queue.inTransaction([](Database& db, bool&) {
        EXPECT_TRUE(db.isInTransaction());
        db.executeUpdate("INSERT INTO t (who) VALUES (?)", "kept");
    });
    queue.inTransaction([](Database& db, bool& rollback) {
        db.executeUpdate("INSERT INTO t (who) VALUES (?)", "dropped");
        rollback = true;
    });
    queue.inDeferredTransaction([](Database& db, bool&) {
        db.executeUpdate("INSERT INTO t (who) VALUES (?)", "kept too");
    });
    EXPECT_THROW(queue.inTransaction([](Database& db, bool&) {
        db.executeUpdate("INSERT INTO t (who) VALUES (?)", "thrown away");
        throw std::runtime_error("block failed");
    }),
                 std::runtime_error);
    EXPECT_FALSE(queue.isCurrentThread());  // the queue is free again after the exception
    std::vector<std::string> who;
    queue.inDatabase([&](Database& db) {
        EXPECT_FALSE(db.isInTransaction());
        auto rs = db.executeQuery("SELECT who FROM t ORDER BY id");
        while (rs && rs->next()) who.push_back(rs->stringForColumn("who"));
    });
    EXPECT_EQ(who, (std::vector<std::string>{"kept", "kept too"}));
}

// A COMMIT that cannot write (no room for the file to grow) ends the transaction in SQLite
// itself: nothing is kept, and the queue does not roll back a transaction that is gone, so the
// commit's own error is the one left to read and no "cannot rollback" is logged.
TEST(DatabaseQueueFailedCommitTest, ACommitThatCannotWriteLeavesItsOwnError) {
    dbtest::TempDir dir;
    const std::string path = dir.file("full.db");
    DatabaseQueue queue(path, db::OpenDefault | db::OpenWriteAheadLog);
    queue.inDatabase([](Database& db) {
        ASSERT_TRUE(db.executeUpdate("CREATE TABLE t (id INTEGER PRIMARY KEY, body BLOB)"));
        ASSERT_TRUE(db.executeUpdate("INSERT INTO t (body) VALUES (x'00')"));
        // The new pages stay in memory until the COMMIT writes them.
        ASSERT_TRUE(db.executeStatements("PRAGMA cache_size = -16000"));
    });
    // Files may grow only a little past what they hold now (as on a disk that is nearly full).
    dbtest::FileGrowthLimit limit(dir.path(), 16 * 1024);
    ASSERT_TRUE(limit.active());
    testing::internal::CaptureStderr();
    queue.inTransaction([](Database& db, bool&) {
        EXPECT_TRUE(db.executeUpdate("INSERT INTO t (body) VALUES (zeroblob(400000))"));
    });
    std::string error;
    bool inTransaction = true;
    queue.inDatabase([&](Database& db) {
        error = db.lastErrorMessage();
        inTransaction = db.isInTransaction();
    });
    const std::string logged = testing::internal::GetCapturedStderr();
    limit.restore();

    EXPECT_FALSE(inTransaction);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find("no transaction is active"), std::string::npos) << error;
    EXPECT_EQ(logged.find("cannot rollback"), std::string::npos) << logged;
    EXPECT_EQ(countRows(queue), 1);
}

// Many threads share one queue: every write lands, none interleaves inside another's block,
// and each caller sees its own write at once.
TEST_F(DatabaseQueueTest, ManyThreadsShareOneQueueSerially) {
    constexpr int kThreads = 6;
    constexpr int kEach = 60;
    std::atomic<int> active{0};
    std::atomic<bool> overlapped{false};
    std::atomic<int> unseen{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                queue.inTransaction([&](Database& db, bool&) {
                    if (active.fetch_add(1) != 0) overlapped = true;
                    // Read-modify-write: lost updates would show if blocks interleaved.
                    auto rs = db.executeQuery("SELECT coalesce(max(n), 0) FROM t");
                    std::int64_t n = rs && rs->next() ? rs->longLongIntForColumn(0) : -1;
                    rs.reset();
                    db.executeUpdate("INSERT INTO t (who, n) VALUES (?, ?)", t, n + 1);
                    active.fetch_sub(1);
                });
                queue.inDatabase([&](Database& db) {
                    auto rs = db.executeQuery("SELECT count(*) FROM t WHERE who = ?", t);
                    if (!rs || !rs->next() || rs->intForColumn(0) != i + 1) ++unseen;
                });
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(unseen, 0);
    EXPECT_EQ(countRows(queue), kThreads * kEach);
    queue.inDatabase([&](Database& db) {
        auto rs = db.executeQuery("SELECT max(n), count(DISTINCT n) FROM t");
        ASSERT_TRUE(rs && rs->next());
        EXPECT_EQ(rs->intForColumn(0), kThreads * kEach);
        EXPECT_EQ(rs->intForColumn(1), kThreads * kEach);
    });
}

TEST_F(DatabaseQueueTest, CloseThenUseReopensAndKeepsData) {
    queue.inDatabase([](Database& db) { db.executeUpdate("INSERT INTO t (who) VALUES (?)", 1); });
    queue.close();
    EXPECT_FALSE(queue.isOpen());
    EXPECT_EQ(countRows(queue), 1);
    EXPECT_TRUE(queue.isOpen());
}

TEST(DatabaseQueueOpenTest, WriteAheadLogFlagSwitchesTheJournal) {
    dbtest::TempDir dir;
    auto journal = [](DatabaseQueue& q) {
        std::string mode;
        q.inDatabase([&](Database& db) {
            auto rs = db.executeQuery("PRAGMA journal_mode");
            if (rs && rs->next()) mode = rs->stringForColumn(0);
        });
        return mode;
    };
    auto wal = DatabaseQueue::databaseQueueWithPath(dir.file("wal.db"),
                                                    db::OpenDefault | db::OpenWriteAheadLog);
    DatabaseQueue plain(dir.file("plain.db"));
    EXPECT_EQ(journal(*wal), "wal");
    EXPECT_EQ(journal(plain), "delete");
}

TEST(DatabaseQueueOpenTest, AQueueOnAnUnopenableFileAnswersWithErrors) {
    dbtest::TempDir dir;
    DatabaseQueue queue(dir.path());  // a folder
    EXPECT_FALSE(queue.isOpen());
    EXPECT_FALSE(queue.openError().empty());
    bool ran = false;
    queue.inDatabase([&](Database& db) {
        ran = true;
        EXPECT_FALSE(db.executeUpdate("CREATE TABLE t (a)"));
        EXPECT_TRUE(db.hadError());
    });
    EXPECT_TRUE(ran);
}

// Submitting to the same queue from inside one of its blocks would wait for itself forever.
#ifndef NDEBUG
TEST(DatabaseQueueDeathTest, NestedSubmitAssertsInDebugBuilds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    dbtest::TempDir dir;
    EXPECT_DEATH(
        {
            DatabaseQueue queue(dir.file("nested.db"));
            queue.inDatabase([&](Database&) { queue.inDatabase([](Database&) {}); });
        },
        "nested DatabaseQueue submit");
}
#else
TEST(DatabaseQueueNestedTest, NestedSubmitReturnsWithoutRunningInReleaseBuilds) {
    dbtest::TempDir dir;
    DatabaseQueue queue(dir.file("nested.db"));
    bool innerRan = false, outerDone = false;
    queue.inDatabase([&](Database&) {
        queue.inTransaction([&](Database&, bool&) { innerRan = true; });
        outerDone = true;
    });
    EXPECT_TRUE(outerDone);
    EXPECT_FALSE(innerRan);
}
#endif

TEST(DatabaseQueueNestedTest, BlocksMayUseAnotherQueue) {
    dbtest::TempDir dir;
    DatabaseQueue a(dir.file("a.db")), b(dir.file("b.db"));
    int answer = 0;
    a.inDatabase([&](Database&) {
        b.inDatabase([&](Database& db) {
            auto rs = db.executeQuery("SELECT 6 * 7");
            if (rs && rs->next()) answer = rs->intForColumn(0);
        });
    });
    EXPECT_EQ(answer, 42);
}

}  // namespace
