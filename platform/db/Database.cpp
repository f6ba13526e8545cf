/*
 * Runs SQL over one SQLite connection. prepare() finds a cached statement or compiles one, the
 * bind methods fill its parameters, and then either runUpdate() steps it to the end and hands it
 * back through release(), or a ResultSet takes it over and is tracked until it closes. A statement
 * is marked in use from prepare() to release(), so running the same text again meanwhile gets a
 * separate statement. prepare() and executeStatements() clear the last error before they start, so
 * the error state describes the latest statement. open() must come first; without it these calls
 * fail with SQLITE_MISUSE.
 */
#include "db/Database.h"

#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "base/Log.h"
#include "db/DbDetail.h"
#include "db/ResultSet.h"

namespace db {

namespace detail {
void logError(std::string_view message) {
    base::logError() << "[db] " << message;
}
}  // namespace detail

Database::Database(std::string path) : path_(std::move(path)) {}

Database::~Database() {
    close();
}

// Read-only wins over the other access flags: OpenReadOnly | OpenCreate neither creates the file
// nor makes folders. Failure leaves db_ null, so open() can be called again.
bool Database::open(int flags) {
    if (db_) return true;
    clearError();
    int sqliteFlags = SQLITE_OPEN_FULLMUTEX;
    if (flags & OpenReadOnly) {
        sqliteFlags |= SQLITE_OPEN_READONLY;
    } else {
        sqliteFlags |= SQLITE_OPEN_READWRITE;
        if (flags & OpenCreate) sqliteFlags |= SQLITE_OPEN_CREATE;
    }
    // An in-memory or temporary database has no folder to make. An error from making the folders
    // is not reported here; it surfaces as the failure to open the file.
    if ((flags & OpenCreate) && !(flags & OpenReadOnly) && path_ != ":memory:" && !path_.empty()) {
        std::error_code ec;
        auto parent = std::filesystem::path(path_).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    }
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(path_.c_str(), &handle, sqliteFlags, nullptr);
    // SQLite may hand back a handle even when opening fails, and it must still be closed. The
    // message belongs to that handle, so it is copied before the close.
    if (rc != SQLITE_OK) {
        std::string message = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
        if (handle) sqlite3_close_v2(handle);
        setError(rc, "cannot open " + path_ + ": " + message);
        return false;
    }
    db_ = handle;
    // Keeps error codes to the primary ones: a broken UNIQUE constraint gives SQLITE_CONSTRAINT
    // (19), not the extended 2067.
    sqlite3_extended_result_codes(db_, 0);
    setBusyTimeout(busyTimeout_);
    if (flags & OpenWriteAheadLog) {
        auto rs = executeQuery("PRAGMA journal_mode=WAL");
        if (rs) {
            rs->next();
            rs->close();
        }
    }
    return true;
}

// The order matters: closing the result sets hands back their statements, so none is in use when
// the cache is finalized, and no statement from either is left when the connection closes. The
// last error is kept.
void Database::close() {
    if (!db_) return;
    // Copy: ResultSet::close() removes itself from the set.
    auto open = openResultSets_;
    for (ResultSet* rs : open) rs->close();
    openResultSets_.clear();
    clearCachedStatements();
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void Database::setError(int code, std::string message) {
    // hadError() tests for a nonzero code, so a failure reported with code 0 is stored as
    // SQLITE_ERROR.
    lastErrorCode_ = code == 0 ? SQLITE_ERROR : code;
    lastErrorMessage_ = std::move(message);
    detail::logError(lastErrorMessage_);
}

// Must run before another SQLite call on the connection, which could replace the code and message
// read here. The context, usually the SQL, is added in parentheses.
void Database::setErrorFromConnection(std::string_view context) {
    int code = db_ ? sqlite3_errcode(db_) : SQLITE_MISUSE;
    std::string message = db_ ? sqlite3_errmsg(db_) : "database is not open";
    if (!context.empty()) message += std::string(" (") + std::string(context) + ")";
    setError(code, std::move(message));
}

void Database::clearError() {
    lastErrorCode_ = 0;
    lastErrorMessage_.clear();
}

bool Database::ensureOpen() {
    if (db_) return true;
    setError(SQLITE_MISUSE, "database is not open: " + path_);
    return false;
}

// The caller owns the use of the returned statement and must end it with release(), directly,
// through runUpdate() or through a result set. Nothing is bound yet, and a cached statement may
// still hold numbers from its last use.
Database::Statement* Database::prepare(std::string_view sql) {
    clearError();
    if (!ensureOpen()) return nullptr;
    if (cacheStatements_) {
        // A cached statement was reset when it was handed back; every use binds all its values.
        // A loop runs one statement many times: the last one is compared before the look-up.
        Statement* found = nullptr;
        if (lastCached_ && lastCached_->sql == sql) {
            found = lastCached_;
        } else if (auto it = cache_.find(sql); it != cache_.end()) {
            found = it->second.get();
        }
        // A statement still being read cannot be reset for a second reader, so a nested run of the
        // same SQL falls through and compiles another.
        if (found && !found->inUse) {
            found->inUse = true;
            lastCached_ = found;
            return found;
        }
    }
    auto owned = std::make_unique<Statement>();
    owned->sql.assign(sql);
    const std::string& text = owned->sql;
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db_, text.c_str(), int(text.size()), &stmt, &tail);
    // Text holding just spaces or comments compiles without an error but yields no statement; that
    // is reported as a failure too.
    if (rc != SQLITE_OK || !stmt) {
        if (stmt) sqlite3_finalize(stmt);
        if (rc == SQLITE_OK) {
            setError(SQLITE_MISUSE, "empty statement: " + text);
        } else {
            setErrorFromConnection(text);
        }
        return nullptr;
    }
    owned->stmt = stmt;
    owned->inUse = true;
    Statement* s = owned.get();
    if (cacheStatements_ && !cache_.count(sql)) {
        owned->cached = true;
        // The key views the text inside the Statement, not the caller's sql, which may be gone
        // after the call. Moving the unique_ptr leaves the Statement at its address, so the view
        // stays valid as long as the entry does.
        cache_.emplace(std::string_view(s->sql), std::move(owned));
        lastCached_ = s;
        return s;
    }
    // Not cached, or the cached one is being read by an open result set.
    return owned.release();
}

namespace {
// Shared by every connection in the process, hence atomic. Relaxed order is enough because they
// are plain tallies that guard no other data; work() may read the two at slightly different
// moments.
std::atomic<std::uint64_t> statementsRun{0};
std::atomic<std::uint64_t> stepsTaken{0};
}  // namespace

Database::Work Database::work() {
    return {statementsRun.load(std::memory_order_relaxed),
            stepsTaken.load(std::memory_order_relaxed)};
}

// Ends one use of a statement; for an uncached one the pointer is dead afterwards. A statement
// whose values failed to bind also comes here and counts as run.
void Database::release(Statement* s) {
    if (!s) return;
    statementsRun.fetch_add(1, std::memory_order_relaxed);
    // The last argument, 1, zeroes SQLite's counter as it is read, so a cached statement's next
    // use is not charged for these steps again. It has to be read before the statement is
    // finalized.
    stepsTaken.fetch_add(
        static_cast<std::uint64_t>(sqlite3_stmt_status(s->stmt, SQLITE_STMTSTATUS_VM_STEP, 1)),
        std::memory_order_relaxed);
    if (s->cached) {
        sqlite3_reset(s->stmt);
        // Let go of SQLite's copies of bound text and blobs; numbers need no clearing, as the
        // next use binds every value again.
        if (s->boundCopies) {
            sqlite3_clear_bindings(s->stmt);
            s->boundCopies = false;
        }
        s->inUse = false;
    } else {
        sqlite3_finalize(s->stmt);
        delete s;
    }
}

// Index starts at 1, as in SQLite. SQLITE_TRANSIENT makes SQLite copy text and blobs during the
// call, so a result set can be read after the caller's values are gone. Lengths are passed
// explicitly, which keeps embedded NULs.
bool Database::bindOne(Statement* s, int index, const base::Value& value) {
    sqlite3_stmt* st = s->stmt;
    int rc = SQLITE_OK;
    switch (value.kind()) {
        case base::Value::Kind::Nil:
        case base::Value::Kind::Null:
            rc = sqlite3_bind_null(st, index);
            break;
        case base::Value::Kind::Bool:
            rc = sqlite3_bind_int64(st, index, value.boolValue() ? 1 : 0);
            break;
        case base::Value::Kind::Int:
            rc = sqlite3_bind_int64(st, index, value.longLongValue());
            break;
        case base::Value::Kind::Double:
            rc = sqlite3_bind_double(st, index, value.doubleValue());
            break;
        case base::Value::Kind::Date:
            rc = sqlite3_bind_double(st, index, value.dateValue());
            break;
        case base::Value::Kind::String: {
            // Set before binding, so release() drops the copies even if a later parameter fails.
            s->boundCopies = true;
            const std::string& text = value.string();
            rc = sqlite3_bind_text64(st, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
            break;
        }
        case base::Value::Kind::Data: {
            s->boundCopies = true;
            const base::Bytes& bytes = value.bytes();
            // An empty blob stays a blob (a null pointer would bind NULL).
            rc = bytes.empty()
                     ? sqlite3_bind_zeroblob(st, index, 0)
                     : sqlite3_bind_blob64(st, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
            break;
        }
        default:
            setError(SQLITE_MISMATCH, "value " + std::to_string(index) +
                                          " cannot be bound (arrays, dictionaries and objects "
                                          "have no column form): " +
                                          std::string(sqlite3_sql(st)));
            return false;
    }
    if (rc != SQLITE_OK) {
        setErrorFromConnection(sqlite3_sql(st));
        return false;
    }
    return true;
}

// The count must match exactly: a parameter left out would keep the number bound by the cached
// statement's previous use. For "a = ? AND b = ?" with one value, expected is 2 and the call fails
// with SQLITE_RANGE before binding anything.
bool Database::bindPositional(Statement* s, std::span<const base::Value> arguments) {
    int expected = sqlite3_bind_parameter_count(s->stmt);
    if (expected != int(arguments.size())) {
        setError(SQLITE_RANGE, "statement takes " + std::to_string(expected) + " values, " +
                                   std::to_string(arguments.size()) +
                                   " given: " + std::string(sqlite3_sql(s->stmt)));
        return false;
    }
    for (int i = 0; i < expected; ++i) {
        if (!bindOne(s, i + 1, arguments[std::size_t(i)])) return false;
    }
    return true;
}

// Walks the statement's parameters, not the dictionary, so each one is bound anew and extra keys
// are ignored. A nil or null dictionary is accepted.
bool Database::bindNamed(Statement* s, const base::Value& dictionary) {
    if (!dictionary.isDictionary() && !dictionary.isNilOrNull()) {
        setError(SQLITE_MISUSE,
                 "named values need a dictionary: " + std::string(sqlite3_sql(s->stmt)));
        return false;
    }
    int count = sqlite3_bind_parameter_count(s->stmt);
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(s->stmt, i);
        // A plain ? has no name and ?3 is named "?3"; neither can be looked up by key.
        if (!name || !*name || name[0] == '?') {
            setError(SQLITE_MISUSE, "positional parameter in a statement with named values: " +
                                        std::string(sqlite3_sql(s->stmt)));
            return false;
        }
        // For ":id" the key looked up is "id".
        if (!bindOne(s, i, dictionary.get(name + 1))) return false;  // without ':', '@' or '$'
    }
    return true;
}

// Takes over the statement and releases it on success and failure alike, so callers must not touch
// it afterwards. The error is read before the release.
bool Database::runUpdate(Statement* s, std::string_view sql) {
    int rc = sqlite3_step(s->stmt);
    // An "update" that returns rows (a pragma, a SELECT) is stepped to the end.
    while (rc == SQLITE_ROW) rc = sqlite3_step(s->stmt);
    bool ok = rc == SQLITE_DONE;
    if (!ok) setErrorFromConnection(sql);
    release(s);
    return ok;
}

bool Database::executeUpdateWithValues(std::string_view sql,
                                       std::span<const base::Value> arguments) {
    Statement* s = prepare(sql);
    if (!s) return false;
    if (!bindPositional(s, arguments)) {
        release(s);
        return false;
    }
    return runUpdate(s, sql);
}

bool Database::executeUpdate_withArgumentsInArray(std::string_view sql, const base::Value& array) {
    return executeUpdate(sql, array.items());
}

bool Database::executeUpdate_withParameterDictionary(std::string_view sql,
                                                     const base::Value& dictionary) {
    Statement* s = prepare(sql);
    if (!s) return false;
    if (!bindNamed(s, dictionary)) {
        release(s);
        return false;
    }
    return runUpdate(s, sql);
}

// Bypasses the statement cache and the work() counters, and drops any rows. It stops at the first
// failing statement; earlier ones keep their effect unless the text opened a transaction.
bool Database::executeStatements(std::string_view sql) {
    clearError();
    if (!ensureOpen()) return false;
    // sqlite3_exec needs NUL-terminated text, which a string_view does not promise.
    std::string text(sql);
    char* message = nullptr;
    int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        setError(rc, message ? message : sqlite3_errstr(rc));
        // SQLite allocated the message, so SQLite frees it; null is accepted. setError() has
        // already copied the text.
        sqlite3_free(message);
        return false;
    }
    return true;
}

// The caller owns the result set; the list keeps a plain pointer so that close() can end it early.
// The pointer must leave the list through resultSetClosed() before the object dies.
std::unique_ptr<ResultSet> Database::makeResultSet(Statement* s) {
    auto rs = std::unique_ptr<ResultSet>(new ResultSet(this, s));
    openResultSets_.push_back(rs.get());
    return rs;
}

void Database::resultSetClosed(ResultSet* rs) {
    // The newest is usually the one closing.
    for (std::size_t i = openResultSets_.size(); i-- > 0;) {
        if (openResultSets_[i] == rs) {
            // Fills the gap with the last entry instead of shifting: closing a in [a, b, c] leaves
            // [c, b]. The order of the list carries no meaning.
            openResultSets_[i] = openResultSets_.back();
            openResultSets_.pop_back();
            return;
        }
    }
}

std::unique_ptr<ResultSet> Database::executeQueryWithValues(
    std::string_view sql, std::span<const base::Value> arguments) {
    Statement* s = prepare(sql);
    if (!s) return nullptr;
    if (!bindPositional(s, arguments)) {
        release(s);
        return nullptr;
    }
    return makeResultSet(s);
}

std::unique_ptr<ResultSet> Database::executeQuery_withArgumentsInArray(std::string_view sql,
                                                                       const base::Value& array) {
    return executeQuery(sql, array.items());
}

std::unique_ptr<ResultSet> Database::executeQuery_withParameterDictionary(
    std::string_view sql, const base::Value& dictionary) {
    Statement* s = prepare(sql);
    if (!s) return nullptr;
    if (!bindNamed(s, dictionary)) {
        release(s);
        return nullptr;
    }
    return makeResultSet(s);
}

std::int64_t Database::lastInsertRowId() const {
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

int Database::changes() const {
    return db_ ? sqlite3_changes(db_) : 0;
}

// False also when the query fails; hadError() tells the two apart. sqlite_master lists the main
// database, so tables in attached or temporary ones are not found.
bool Database::tableExists(std::string_view tableName) {
    auto rs = executeQuery(
        "SELECT count(*) FROM sqlite_master WHERE type IN ('table', 'view') AND "
        "lower(name) = lower(?)",
        std::string(tableName));
    return rs && rs->next() && rs->intForColumn(0) > 0;
}

bool Database::columnExists(std::string_view columnName, std::string_view tableName) {
    auto rs = executeQuery("SELECT count(*) FROM pragma_table_info(?) WHERE lower(name) = lower(?)",
                           std::string(tableName), std::string(columnName));
    return rs && rs->next() && rs->intForColumn(0) > 0;
}

std::uint32_t Database::userVersion() {
    auto rs = executeQuery("PRAGMA user_version");
    if (!rs || !rs->next()) return 0;
    // SQLite keeps the version as a signed 32-bit number. 3000000000 is written by
    // setUserVersion() as -1294967296, and this cast turns it back into 3000000000.
    return std::uint32_t(rs->longLongIntForColumn(0));
}

bool Database::setUserVersion(std::uint32_t version) {
    // A pragma takes no bound values; the version is a number of our own, never outside text.
    return executeUpdate("PRAGMA user_version = " + std::to_string(std::int32_t(version)));
}

bool Database::attach(std::string_view path, std::string_view schemaName) {
    return executeUpdate("ATTACH DATABASE ? AS ?", std::string(path), std::string(schemaName));
}

bool Database::detach(std::string_view schemaName) {
    return executeUpdate("DETACH DATABASE ?", std::string(schemaName));
}

// Waiting for the write lock happens here, under the busy timeout, rather than at the first write.
// Transactions do not nest: a second BEGIN fails and returns false.
bool Database::beginTransaction() {
    return executeUpdate("BEGIN IMMEDIATE TRANSACTION");
}

bool Database::beginDeferredTransaction() {
    return executeUpdate("BEGIN DEFERRED TRANSACTION");
}

// When this fails with SQLITE_BUSY the transaction stays open, so the caller can try again or roll
// back.
bool Database::commit() {
    return executeUpdate("COMMIT TRANSACTION");
}

// SQLite rolls back by itself after some errors, such as a full disk; this then returns false
// because no transaction is active.
bool Database::rollback() {
    return executeUpdate("ROLLBACK TRANSACTION");
}

// Asks SQLite instead of keeping a flag, so it also reflects a BEGIN run through
// executeStatements() and SQLite's own rollbacks.
bool Database::isInTransaction() const {
    return db_ && !sqlite3_get_autocommit(db_);
}

// May be called before open(), which applies the stored value. Negative counts as 0, meaning no
// waiting; 0.25 becomes 250 ms.
void Database::setBusyTimeout(double seconds) {
    busyTimeout_ = seconds < 0 ? 0 : seconds;
    if (db_) sqlite3_busy_timeout(db_, int(std::lround(busyTimeout_ * 1000)));
}

void Database::setShouldCacheStatements(bool on) {
    cacheStatements_ = on;
    if (!on) clearCachedStatements();
}

void Database::clearCachedStatements() {
    // prepare() reads through this pointer, so it must not outlive the entries erased below.
    lastCached_ = nullptr;
    for (auto it = cache_.begin(); it != cache_.end();) {
        Statement* s = it->second.get();
        if (s->inUse) {
            // An open result set still reads it: it finalizes the statement when it closes.
            s->cached = false;
            // Gives up ownership first, as the erase would otherwise delete a statement still
            // being read. With cached now false, release() finalizes and deletes it.
            it->second.release();
        } else {
            sqlite3_finalize(s->stmt);
        }
        it = cache_.erase(it);
    }
}

}  // namespace db
