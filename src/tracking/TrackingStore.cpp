#include "src/tracking/TrackingStore.h"

#include "base/FileManager.h"
#include "base/Log.h"
#include "db/DatabaseQueue.h"
#include "db/ResultSet.h"

namespace tracking_store {

std::shared_ptr<db::DatabaseQueue> open(const std::string& folder, std::string path,
                                        const std::string& label, const char* schema) {
    base::FileManager::createDirectory(folder);
    auto queue = db::DatabaseQueue::databaseQueueWithPath(std::move(path));
    if (!queue->isOpen()) {
        base::Log::write(base::LogLevel::Warning,
                         label + " store cannot be opened: " + queue->openError());
        return queue;
    }
    queue->inDatabase([&](db::Database& db) {
        // Every event is its own commit: with the write-ahead log a commit costs no flush to
        // disk (the log is flushed at checkpoints), and a crash of the app still loses nothing
        // committed. The level is set first, so switching a new file to the log flushes less.
        db.executeStatements("PRAGMA synchronous=NORMAL; PRAGMA journal_mode=WAL;");
        db.executeStatements(schema);
    });
    return queue;
}

std::int64_t count(db::DatabaseQueue& queue, Table table) {
    std::int64_t n = 0;
    if (!queue.isOpen()) return n;
    queue.inDatabase([&](db::Database& db) {
        auto rs = db.executeQuery(table == Table::Event ? "SELECT COUNT(*) AS n FROM Event"
                                                        : "SELECT COUNT(*) AS n FROM Data");
        if (rs && rs->next()) n = rs->longLongIntForColumn("n");
    });
    return n;
}

void deleteRow(db::DatabaseQueue& queue, Table table, std::int64_t rowid) {
    if (!queue.isOpen()) return;
    queue.inDatabase([&](db::Database& db) {
        db.executeUpdate(table == Table::Event ? "DELETE FROM Event WHERE rowid = ?"
                                               : "DELETE FROM Data WHERE rowid = ?",
                         {rowid});
    });
}

std::vector<std::pair<std::int64_t, std::string>> posts(db::DatabaseQueue& queue) {
    std::vector<std::pair<std::int64_t, std::string>> rows;
    if (!queue.isOpen()) return rows;
    queue.inDatabase([&](db::Database& db) {
        auto rs = db.executeQuery("SELECT rowid, post FROM Data ORDER BY rowid");
        while (rs && rs->next())
            rows.emplace_back(rs->longLongIntForColumn("rowid"), rs->stringForColumn("post"));
    });
    return rows;
}

}  // namespace tracking_store
