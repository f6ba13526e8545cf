#pragma once
// Internals shared by the db sources (not part of the public interface): the prepared-statement
// record and the error log.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace db::detail {

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    std::string sql;      // the text it was prepared from (the cache's key points into it)
    bool inUse = false;   // an open ResultSet is reading it
    bool cached = false;  // kept in the database's cache after use
    // Text or a blob was bound (SQLite keeps a copy until the bindings are cleared).
    bool boundCopies = false;
    // Column names for reads by name, made when first asked for and kept while SQLite has not
    // prepared the statement again (a schema change may change its columns).
    std::vector<std::string> columnNames;
    int namesPrepareCount = -1;
};

// Writes one line to stderr. Callers pass SQL text and SQLite messages only, never bound values.
void logError(std::string_view message);

}  // namespace db::detail
