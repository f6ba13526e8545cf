#pragma once
// db::ResultSet: the rows of one query, read one at a time with next(). Columns are read by name
// (case-insensitive, as SQLite compares names) or by index. A NULL column reads as 0, "" or
// empty data; columnIsNull() and valueForColumn() tell NULL apart. An unknown column name reads
// as that empty value and logs a warning.
//
// The set holds a prepared statement of its database; close() (or destruction) hands it back
// to the statement cache. It must not outlive the database; closing the database closes it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Value.h"

namespace db {

class Database;
namespace detail {
struct Statement;
}

class ResultSet {
  public:
    ~ResultSet();
    ResultSet(const ResultSet&) = delete;
    ResultSet& operator=(const ResultSet&) = delete;

    // Moves to the next row; false at the end or on an error (then the database has the error).
    bool next();
    void close();
    bool isClosed() const { return statement_ == nullptr; }

    int columnCount() const;
    std::string columnNameForIndex(int index) const;
    int columnIndexForName(std::string_view name) const;  // -1 when unknown

    bool columnIsNull(int index) const;
    bool columnIsNull(std::string_view name) const;

    std::string stringForColumn(int index) const;
    std::string stringForColumn(std::string_view name) const;
    int intForColumn(int index) const;
    int intForColumn(std::string_view name) const;
    std::int64_t longLongIntForColumn(int index) const;
    std::int64_t longLongIntForColumn(std::string_view name) const;
    bool boolForColumn(int index) const;
    bool boolForColumn(std::string_view name) const;
    double doubleForColumn(int index) const;
    double doubleForColumn(std::string_view name) const;
    base::Bytes dataForColumn(int index) const;
    base::Bytes dataForColumn(std::string_view name) const;
    // Seconds since 1970, as stored by binding a date Value (or any number).
    double dateForColumn(int index) const;
    double dateForColumn(std::string_view name) const;
    // The column as stored: integer, double, string, data, or Value::null() for NULL.
    base::Value valueForColumn(int index) const;
    base::Value valueForColumn(std::string_view name) const;

    // The current row as a dictionary of column name -> valueForColumn, in column order.
    base::Value resultDictionary() const;

    // A set is made for every query: a few freed ones are kept per thread for the next.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    // The statement's text; "" once closed.
    const std::string& query() const;

  private:
    friend class Database;
    ResultSet(Database* db, detail::Statement* statement);
    int indexFor(std::string_view name) const;  // logs unknown names
    bool hasColumn(int index) const;

    Database* db_;
    detail::Statement* statement_;
    bool atEnd_ = false;  // SQLite would start over on the next step
    // The statement's column names were checked against its latest preparation since the last
    // step (a step may prepare it again).
    mutable bool namesChecked_ = false;
};

}  // namespace db
