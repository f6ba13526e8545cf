/*
 * Steps through a prepared statement's rows and converts the current row's columns to C++ values.
 * next() drives SQLite; the readers by name turn the name into an index and call their index
 * versions, which check it against the statement before touching SQLite. The statement belongs to
 * the database and is only held here until close(), after which next() returns false and the
 * readers give empty values. Memory of destroyed sets goes through a small per-thread pool.
 */
#include "db/ResultSet.h"

#include <sqlite3.h>

#include "db/Database.h"
#include "db/DbDetail.h"

namespace db {

namespace {
// Names compare as SQLite compares them: ASCII letters without regard to case.
char foldedAscii(char c) {
    // Shifts capitals by the distance between the two alphabets: 'Q' is 16 past 'A' and becomes
    // 'q'. Bytes outside A to Z, including those of UTF-8 sequences, pass unchanged.
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldedAscii(a[i]) != foldedAscii(b[i])) return false;
    }
    return true;
}
// query() returns a reference, so a closed set needs a string that outlives the call.
const std::string kNoQuery;

// Freed result sets kept for reuse on this thread. Builds with the address sanitizer free them at
// once, so that a set used after it was destroyed is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSpareSets = 0;
#else
constexpr int kSpareSets = 4;
#endif
struct SpareSets {
    // An array needs at least one element, even when nothing is kept.
    void* blocks[kSpareSets > 0 ? kSpareSets : 1] = {};
    int count = 0;  // -1 once the thread's storage is going away: nothing more is kept
    ~SpareSets() {
        while (count > 0) ::operator delete(blocks[--count]);
        // Sets may still be destroyed on this thread after this destructor has run; a negative
        // count makes operator delete free them directly and operator new skip the pool.
        count = -1;
    }
};
thread_local SpareSets spareSets;
}  // namespace

void* ResultSet::operator new(std::size_t size) {
    SpareSets& spare = spareSets;
    // The size test keeps blocks of another size, such as a derived class would ask for, out of
    // the pool. The last block freed is the first reused.
    if (size == sizeof(ResultSet) && spare.count > 0) return spare.blocks[--spare.count];
    return ::operator new(size);
}

void ResultSet::operator delete(void* block, std::size_t size) noexcept {
    SpareSets& spare = spareSets;
    if (size == sizeof(ResultSet) && spare.count >= 0 && spare.count < kSpareSets) {
        spare.blocks[spare.count++] = block;
        return;
    }
    ::operator delete(block);
}

ResultSet::ResultSet(Database* db, detail::Statement* statement) : db_(db), statement_(statement) {}

ResultSet::~ResultSet() {
    close();
}

void ResultSet::close() {
    // Makes a second close() harmless, including the one from the destructor after an explicit
    // call.
    if (!statement_) return;
    db_->release(statement_);
    // Cleared before the database is told, so the set already counts as closed during that call.
    statement_ = nullptr;
    db_->resultSetClosed(this);
}

const std::string& ResultSet::query() const {
    return statement_ ? statement_->sql : kNoQuery;
}

bool ResultSet::next() {
    if (!statement_ || atEnd_) return false;
    namesChecked_ = false;
    int rc = sqlite3_step(statement_->stmt);
    if (rc == SQLITE_ROW) return true;
    // Set after an error as well as at the end, so later calls return false without stepping
    // again.
    atEnd_ = true;
    if (rc != SQLITE_DONE) db_->setErrorFromConnection(statement_->sql);
    return false;
}

int ResultSet::columnCount() const {
    return statement_ ? sqlite3_column_count(statement_->stmt) : 0;
}

bool ResultSet::hasColumn(int index) const {
    // Also rejects the -1 that an unknown name yields, which is how such a lookup ends up as an
    // empty value.
    return statement_ && index >= 0 && index < sqlite3_column_count(statement_->stmt);
}

std::string ResultSet::columnNameForIndex(int index) const {
    if (!hasColumn(index)) return {};
    const char* name = sqlite3_column_name(statement_->stmt, index);
    // SQLite returns a null name when it runs out of memory.
    return name ? name : "";
}

int ResultSet::columnIndexForName(std::string_view name) const {
    if (!statement_) return -1;
    // The names are kept with the statement, so that each run of a cached statement does not
    // gather them again; SQLite counts how often it prepared the statement anew after a schema
    // change, and then they are gathered again.
    detail::Statement& s = *statement_;
    // After the first lookup on a row the stored count is compared with itself, so further lookups
    // skip both the SQLite call and the gathering. The final 0 reads the counter without resetting
    // it.
    const int prepared = namesChecked_
                             ? s.namesPrepareCount
                             : sqlite3_stmt_status(s.stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    namesChecked_ = true;
    if (s.namesPrepareCount != prepared) {
        const int count = sqlite3_column_count(s.stmt);
        s.columnNames.resize(std::size_t(count));
        for (int i = 0; i < count; ++i) {
            const char* columnName = sqlite3_column_name(s.stmt, i);
            s.columnNames[std::size_t(i)].assign(columnName ? columnName : "");
        }
        s.namesPrepareCount = prepared;
    }
    // With duplicate names the leftmost column wins.
    for (std::size_t i = 0; i < s.columnNames.size(); ++i) {
        if (sameNameIgnoringCase(s.columnNames[i], name)) return int(i);
    }
    return -1;
}

int ResultSet::indexFor(std::string_view name) const {
    int index = columnIndexForName(name);
    if (index < 0) {
        detail::logError("no column named '" + std::string(name) + "' in: " + query());
    }
    return index;
}

bool ResultSet::columnIsNull(int index) const {
    if (!hasColumn(index)) return true;
    return sqlite3_column_type(statement_->stmt, index) == SQLITE_NULL;
}
bool ResultSet::columnIsNull(std::string_view name) const {
    return columnIsNull(indexFor(name));
}

// SQLite reads NULL as 0, 0.0 and a null text or blob pointer, which are the empty values here,
// so the readers below only check the index.
std::string ResultSet::stringForColumn(int index) const {
    if (!hasColumn(index)) return {};
    auto* text = sqlite3_column_text(statement_->stmt, index);
    // Asked for after the text, because fetching the text may convert the value to UTF-8 and
    // change its length. Using the byte count also keeps embedded zero bytes.
    int size = sqlite3_column_bytes(statement_->stmt, index);
    return text ? std::string(reinterpret_cast<const char*>(text), std::size_t(size)) : "";
}
std::string ResultSet::stringForColumn(std::string_view name) const {
    return stringForColumn(indexFor(name));
}

int ResultSet::intForColumn(int index) const {
    return int(longLongIntForColumn(index));
}
int ResultSet::intForColumn(std::string_view name) const {
    return intForColumn(indexFor(name));
}

std::int64_t ResultSet::longLongIntForColumn(int index) const {
    if (!hasColumn(index)) return 0;
    return sqlite3_column_int64(statement_->stmt, index);
}
std::int64_t ResultSet::longLongIntForColumn(std::string_view name) const {
    return longLongIntForColumn(indexFor(name));
}

bool ResultSet::boolForColumn(int index) const {
    // Goes through the integer reading, so 0.5 truncates to 0 and is false, while 2 is true.
    return longLongIntForColumn(index) != 0;
}
bool ResultSet::boolForColumn(std::string_view name) const {
    return boolForColumn(indexFor(name));
}

double ResultSet::doubleForColumn(int index) const {
    if (!hasColumn(index)) return 0;
    return sqlite3_column_double(statement_->stmt, index);
}
double ResultSet::doubleForColumn(std::string_view name) const {
    return doubleForColumn(indexFor(name));
}

base::Bytes ResultSet::dataForColumn(int index) const {
    if (!hasColumn(index)) return {};
    auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_->stmt, index));
    int size = sqlite3_column_bytes(statement_->stmt, index);
    // A zero-length blob also comes back as a null pointer and gives empty data.
    return blob ? base::Bytes(blob, blob + size) : base::Bytes{};
}
base::Bytes ResultSet::dataForColumn(std::string_view name) const {
    return dataForColumn(indexFor(name));
}

double ResultSet::dateForColumn(int index) const {
    return doubleForColumn(index);
}
double ResultSet::dateForColumn(std::string_view name) const {
    return dateForColumn(indexFor(name));
}

base::Value ResultSet::valueForColumn(int index) const {
    if (!hasColumn(index)) return {};
    // The type is read before any reader runs, since SQLite leaves it undefined after a
    // conversion. Each case then picks the reader that matches the stored type, so nothing is
    // converted. An index out of range gives a default Value instead of null().
    switch (sqlite3_column_type(statement_->stmt, index)) {
        case SQLITE_INTEGER:
            return base::Value(longLongIntForColumn(index));
        case SQLITE_FLOAT:
            return base::Value(doubleForColumn(index));
        case SQLITE_TEXT:
            return base::Value(stringForColumn(index));
        case SQLITE_BLOB:
            return base::Value::data(dataForColumn(index));
        default:
            return base::Value::null();
    }
}
base::Value ResultSet::valueForColumn(std::string_view name) const {
    return valueForColumn(indexFor(name));
}

base::Value ResultSet::resultDictionary() const {
    base::Value row = base::Value::dictionary();
    int count = columnCount();
    // Reading by index avoids a name search per column. A closed set has a count of 0 and gives an
    // empty dictionary.
    for (int i = 0; i < count; ++i) row.set(columnNameForIndex(i), valueForColumn(i));
    return row;
}

}  // namespace db
