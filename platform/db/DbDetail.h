#pragma once
// Internals shared by the db sources (not part of the public interface): the prepared-statement
// record and the error log.

#include <string_view>

struct sqlite3_stmt;

namespace db::detail {

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;   // an open ResultSet is reading it
    bool cached = false;  // kept in the database's cache after use
};

// Writes one line to stderr. Callers pass SQL text and SQLite messages only, never bound values.
void logError(std::string_view message);

}  // namespace db::detail
