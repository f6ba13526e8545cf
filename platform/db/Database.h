#pragma once
// db::Database: one open SQLite connection. Not thread-safe by itself: use it from one thread at
// a time, normally through a db::DatabaseQueue, which owns one and runs every block on its own
// serial thread.
//
// Every value reaches SQLite as a bound parameter: positional `?` values (variadic or a vector /
// Value array) or named `:name` values (a Value dictionary). This layer offers no way to format
// SQL text, so a statement is never formed from outside text.
//
// Value kinds bind as: nil and null as NULL, bool as 0/1, integers as 64-bit integers, doubles as
// reals, strings as UTF-8 text, data as blobs (embedded NULs kept), dates as reals (seconds since
// 1970). Arrays, dictionaries and objects do not bind: the statement fails with an error.
//
// Failures never throw: the call returns false (or nullptr), hadError() is true and
// lastErrorMessage() / lastErrorCode() say why.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Value.h"
#include "db/ResultSet.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db {

namespace detail {
struct Statement;
}

// Flags for Database::open(). Combine with |.
enum OpenFlags : int {
    OpenReadOnly = 1,
    OpenReadWrite = 2,
    OpenCreate = 4,         // create the file (and its parent folders) when missing
    OpenWriteAheadLog = 8,  // switch the file to journal_mode=WAL after opening
    OpenDefault = OpenReadWrite | OpenCreate,
};

class Database {
  public:
    explicit Database(std::string path);
    ~Database();  // closes
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& path() const { return path_; }

    // Opens the file. With OpenCreate the file and its parent folders are made when missing.
    // Sets the busy timeout (default 5 s). Opening an open database does nothing.
    bool open(int flags = OpenDefault);
    // Closes the connection; open result sets are closed first. Safe to call twice.
    void close();
    bool isOpen() const { return db_ != nullptr; }

    // --- Updates: INSERT, UPDATE, DELETE, CREATE ... -------------------------------------------
    bool executeUpdate(std::string_view sql, const std::vector<base::Value>& arguments = {}) {
        return executeUpdateWithValues(sql, arguments);
    }
    bool executeUpdate(std::string_view sql, std::initializer_list<base::Value> arguments) {
        return executeUpdateWithValues(sql, {arguments.begin(), arguments.size()});
    }
    template <class First, class... Rest>
    requires(std::constructible_from<base::Value, First> &&
             (std::constructible_from<base::Value, Rest> &&
              ...)) bool executeUpdate(std::string_view sql, First&& first, Rest&&... rest) {
        const base::Value values[] = {base::Value(std::forward<First>(first)),
                                      base::Value(std::forward<Rest>(rest))...};
        return executeUpdateWithValues(sql, values);
    }
    // Positional values from a Value array.
    bool executeUpdate_withArgumentsInArray(std::string_view sql, const base::Value& array);
    // Named values (":name", "@name", "$name") from a Value dictionary; a parameter whose key is
    // missing binds NULL.
    bool executeUpdate_withParameterDictionary(std::string_view sql, const base::Value& dictionary);

    // Several statements separated by ';', without values. Only for the app's own schema text;
    // never pass text that came from outside.
    bool executeStatements(std::string_view sql);

    // --- Queries ------------------------------------------------------------------------------
    // nullptr on error. The result set must not outlive this database (close() ends it early).
    std::unique_ptr<ResultSet> executeQuery(std::string_view sql,
                                            const std::vector<base::Value>& arguments = {}) {
        return executeQueryWithValues(sql, arguments);
    }
    std::unique_ptr<ResultSet> executeQuery(std::string_view sql,
                                            std::initializer_list<base::Value> arguments) {
        return executeQueryWithValues(sql, {arguments.begin(), arguments.size()});
    }
    template <class First, class... Rest>
    requires(std::constructible_from<base::Value, First> &&
             (std::constructible_from<base::Value, Rest> &&
              ...)) std::unique_ptr<ResultSet> executeQuery(std::string_view sql, First&& first,
                                                            Rest&&... rest) {
        const base::Value values[] = {base::Value(std::forward<First>(first)),
                                      base::Value(std::forward<Rest>(rest))...};
        return executeQueryWithValues(sql, values);
    }
    std::unique_ptr<ResultSet> executeQuery_withArgumentsInArray(std::string_view sql,
                                                                 const base::Value& array);
    std::unique_ptr<ResultSet> executeQuery_withParameterDictionary(std::string_view sql,
                                                                    const base::Value& dictionary);

    // --- Results of the last statement --------------------------------------------------------
    std::int64_t lastInsertRowId() const;
    int changes() const;  // rows changed by the last INSERT / UPDATE / DELETE
    std::string lastErrorMessage() const { return lastErrorMessage_; }
    int lastErrorCode() const { return lastErrorCode_; }  // an SQLite result code; 0 when fine
    bool hadError() const { return lastErrorCode_ != 0; }

    // --- Schema -------------------------------------------------------------------------------
    bool tableExists(std::string_view tableName);  // case-insensitive, like SQLite names
    bool columnExists(std::string_view columnName, std::string_view tableName);
    // `pragma user_version`: the schema version the app keeps in the file (0 for a new file).
    std::uint32_t userVersion();
    bool setUserVersion(std::uint32_t version);

    // Attaches another database file under schemaName (both bound as values); detach drops it.
    bool attach(std::string_view path, std::string_view schemaName);
    bool detach(std::string_view schemaName);

    // --- Transactions -------------------------------------------------------------------------
    bool beginTransaction();          // BEGIN IMMEDIATE: takes the write lock at once
    bool beginDeferredTransaction();  // BEGIN: takes locks when first needed
    bool commit();
    bool rollback();
    bool isInTransaction() const;

    // Seconds to wait for a lock another connection holds before failing with SQLITE_BUSY.
    void setBusyTimeout(double seconds);
    double busyTimeout() const { return busyTimeout_; }

    // --- What SQLite did ----------------------------------------------------------------------
    // Over every connection of the process: the statements run (each time one is reset or
    // finalized) and the steps of SQLite's virtual machine they took, a few for every row or index
    // entry visited. Tests and benchmarks take the difference across a piece of work to see how
    // its cost grows with a table, without a clock.
    struct Work {
        std::uint64_t statements = 0;
        std::uint64_t steps = 0;
    };
    static Work work();

    // --- Statement cache ----------------------------------------------------------------------
    // Prepared statements are kept per SQL text and reset between uses (on by default).
    void setShouldCacheStatements(bool on);
    bool shouldCacheStatements() const { return cacheStatements_; }
    void clearCachedStatements();
    std::size_t cachedStatementCount() const { return cache_.size(); }

  private:
    friend class ResultSet;
    using Statement = detail::Statement;

    // The positional forms above meet here; the values are bound where they lie.
    bool executeUpdateWithValues(std::string_view sql, std::span<const base::Value> arguments);
    std::unique_ptr<ResultSet> executeQueryWithValues(std::string_view sql,
                                                      std::span<const base::Value> arguments);
    // Prepares (or takes from the cache) a statement; nullptr on error.
    Statement* prepare(std::string_view sql);
    bool bindPositional(Statement* s, std::span<const base::Value> arguments);
    bool bindNamed(Statement* s, const base::Value& dictionary);
    bool bindOne(Statement* s, int index, const base::Value& value);
    bool runUpdate(Statement* s, std::string_view sql);
    std::unique_ptr<ResultSet> makeResultSet(Statement* s);
    void release(Statement* s);  // reset and hand back to the cache, or finalize
    bool ensureOpen();
    void setError(int code, std::string message);
    void setErrorFromConnection(std::string_view context);
    void clearError();
    void resultSetClosed(ResultSet* rs);

    std::string path_;
    sqlite3* db_ = nullptr;
    double busyTimeout_ = 5.0;
    bool cacheStatements_ = true;
    // Keyed by a view of the statement's own text, so a look-up copies nothing.
    std::unordered_map<std::string_view, std::unique_ptr<Statement>> cache_;
    Statement* lastCached_ = nullptr;         // the cached statement used last (checked first)
    std::vector<ResultSet*> openResultSets_;  // few at a time
    std::string lastErrorMessage_;
    int lastErrorCode_ = 0;
};

}  // namespace db
