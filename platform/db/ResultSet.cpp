#include "db/ResultSet.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

#include "db/Database.h"
#include "db/DbDetail.h"

namespace db {

namespace {
std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}
}  // namespace

ResultSet::ResultSet(Database* db, detail::Statement* statement, std::string sql)
    : db_(db), statement_(statement), sql_(std::move(sql)) {}

ResultSet::~ResultSet() {
    close();
}

void ResultSet::close() {
    if (!statement_) return;
    db_->release(statement_);
    statement_ = nullptr;
    db_->resultSetClosed(this);
}

bool ResultSet::next() {
    if (!statement_ || atEnd_) return false;
    int rc = sqlite3_step(statement_->stmt);
    if (rc == SQLITE_ROW) return true;
    atEnd_ = true;
    if (rc != SQLITE_DONE) db_->setErrorFromConnection(sql_);
    return false;
}

int ResultSet::columnCount() const {
    return statement_ ? sqlite3_column_count(statement_->stmt) : 0;
}

std::string ResultSet::columnNameForIndex(int index) const {
    if (!statement_) return {};
    const char* name = sqlite3_column_name(statement_->stmt, index);
    return name ? name : "";
}

int ResultSet::columnIndexForName(std::string_view name) const {
    if (!statement_) return -1;
    if (columnIndex_.empty()) {
        int count = columnCount();
        for (int i = 0; i < count; ++i) columnIndex_.emplace(lowered(columnNameForIndex(i)), i);
    }
    auto it = columnIndex_.find(lowered(name));
    return it == columnIndex_.end() ? -1 : it->second;
}

int ResultSet::indexFor(std::string_view name) const {
    int index = columnIndexForName(name);
    if (index < 0) {
        detail::logError("no column named '" + std::string(name) + "' in: " + sql_);
    }
    return index;
}

bool ResultSet::columnIsNull(int index) const {
    if (!statement_ || index < 0 || index >= columnCount()) return true;
    return sqlite3_column_type(statement_->stmt, index) == SQLITE_NULL;
}
bool ResultSet::columnIsNull(std::string_view name) const {
    return columnIsNull(indexFor(name));
}

std::string ResultSet::stringForColumn(int index) const {
    if (columnIsNull(index)) return {};
    auto* text = sqlite3_column_text(statement_->stmt, index);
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
    if (columnIsNull(index)) return 0;
    return sqlite3_column_int64(statement_->stmt, index);
}
std::int64_t ResultSet::longLongIntForColumn(std::string_view name) const {
    return longLongIntForColumn(indexFor(name));
}

bool ResultSet::boolForColumn(int index) const {
    return longLongIntForColumn(index) != 0;
}
bool ResultSet::boolForColumn(std::string_view name) const {
    return boolForColumn(indexFor(name));
}

double ResultSet::doubleForColumn(int index) const {
    if (columnIsNull(index)) return 0;
    return sqlite3_column_double(statement_->stmt, index);
}
double ResultSet::doubleForColumn(std::string_view name) const {
    return doubleForColumn(indexFor(name));
}

base::Bytes ResultSet::dataForColumn(int index) const {
    if (columnIsNull(index)) return {};
    auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_->stmt, index));
    int size = sqlite3_column_bytes(statement_->stmt, index);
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
    if (!statement_ || index < 0 || index >= columnCount()) return {};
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
    for (int i = 0; i < count; ++i) row.set(columnNameForIndex(i), valueForColumn(i));
    return row;
}

}  // namespace db
