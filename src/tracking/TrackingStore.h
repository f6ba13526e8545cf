#pragma once
// TrackingStore: what the two collectors' SQLite stores share. Each keeps its events in a table
// "Event" and the messages made from them, waiting to be sent, in a table "Data" (column "post"),
// both read in rowid order. The helpers answer "nothing" when the store could not be opened.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace db {
class DatabaseQueue;
}

namespace tracking_store {

enum class Table { Event, Data };

// Opens (creating the folder) the store at `path` with the write-ahead log and runs `schema`. A
// store that cannot be opened is logged under `label` and stays closed.
std::shared_ptr<db::DatabaseQueue> open(const std::string& folder, std::string path,
                                        const std::string& label, const char* schema);

std::int64_t count(db::DatabaseQueue& queue, Table table);
void deleteRow(db::DatabaseQueue& queue, Table table, std::int64_t rowid);
// The waiting messages: (rowid, post) in rowid order.
std::vector<std::pair<std::int64_t, std::string>> posts(db::DatabaseQueue& queue);

}  // namespace tracking_store
