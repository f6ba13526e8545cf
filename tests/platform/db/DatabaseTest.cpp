/*
 * Runs a SQLite wrapper against real database files in a temporary folder. The tests follow a
 * value from a bound parameter into a row and back through a result set, then cover error
 * reporting, schema versions, attached files and transactions between two connections. The last
 * ones deal with the statement cache, where a prepared statement is reused for the same SQL text
 * but must not be shared by two open result sets or keep outdated column names. The connection has
 * to be opened first; until then calls answer with an error or an empty result.
 */
#include "db/Database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <limits>

#include "TempDir.h"
#include "db/ResultSet.h"

using base::Value;
using db::Database;

namespace {

// Gives each test a new database with one empty table. Column v has no declared type, so SQLite
// stores each value as the kind it was bound as and converts nothing on insert.
class DatabaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs on a
        // closed database.
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(db.executeUpdate("CREATE TABLE x (id INTEGER PRIMARY KEY, v)"));
    }
    dbtest::TempDir dir;
    // Declared after dir because its path is built from it. Members are destroyed in reverse
    // order, so the connection goes before the folder.
    Database db{dir.file("nested/folder/test.db")};
};

// Takes plain ints so that tests can write byte lists without casts. Each is cut to 8 bits, so
// values should lie between 0 and 255.
base::Bytes bytesOf(std::initializer_list<int> list) {
    base::Bytes out;
    for (int b : list) out.push_back(std::uint8_t(b));
    return out;
}

TEST_F(DatabaseTest, OpenMakesFileAndParentFolders) {
    EXPECT_TRUE(std::filesystem::exists(dir.file("nested/folder/test.db")));
    EXPECT_TRUE(db.tableExists("x"));
    // SQLite compares table and column names without regard to case, and these lookups have to
    // agree with it.
    EXPECT_TRUE(db.tableExists("X"));
    EXPECT_FALSE(db.tableExists("y"));
    EXPECT_TRUE(db.columnExists("v", "x"));
    EXPECT_TRUE(db.columnExists("ID", "x"));
    EXPECT_FALSE(db.columnExists("w", "x"));
    // A missing table counts as "no such column" and not as a separate failure.
    EXPECT_FALSE(db.columnExists("v", "nope"));
}

TEST(DatabaseOpenTest, FailuresReportAnErrorAndEveryCallAnswersSafely) {
    dbtest::TempDir dir;
    Database folder(dir.path());  // a folder is no database file
    EXPECT_FALSE(folder.open());
    EXPECT_TRUE(folder.hadError());
    EXPECT_FALSE(folder.lastErrorMessage().empty());

    Database missing(dir.file("missing.db"));
    // Without the create flag a missing file is an error, and the next check makes sure that the
    // attempt left no file behind.
    EXPECT_FALSE(missing.open(db::OpenReadWrite));  // no OpenCreate
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.db")));
    // The object can still be called after the failed open: updates return false, queries return
    // null and the version reads as 0.
    EXPECT_FALSE(missing.executeUpdate("CREATE TABLE t (a)"));
    EXPECT_EQ(missing.executeQuery("SELECT 1"), nullptr);
    EXPECT_EQ(missing.userVersion(), 0u);
    EXPECT_NE(missing.lastErrorMessage().find("not open"), std::string::npos);
}

// Every kind of value goes in as a bound value and comes back exactly, through positional and
// named binding alike. Text that looks like SQL is stored as text, nothing more.
TEST_F(DatabaseTest, BoundValuesRoundTripVerbatim) {
    struct Case {
        const char* label;
        Value in;
        Value out;  // what valueForColumn gives back
    };
    const std::string injection = "'); DROP TABLE x;--";
    // The length is passed because a plain C string would end at the NUL. All three bytes have to
    // survive binding and reading.
    const std::string withNul("a\0b", 3);
    // Most values come back unchanged. The exceptions follow from SQLite's storage classes: it has
    // no boolean, so true returns as 1, a date returns as a plain double, and nil is stored as
    // NULL and so returns as null.
    const Case cases[] = {
        {"quotes", Value("It's \"quoted\""), Value("It's \"quoted\"")},
        {"semicolons", Value("a; b; c;"), Value("a; b; c;")},
        {"injection", Value(injection), Value(injection)},
        {"unicode", Value("请选择服务器 — café 😀"), Value("请选择服务器 — café 😀")},
        {"empty text", Value(""), Value("")},
        {"text with NUL", Value(withNul), Value(withNul)},
        {"int64 max", Value(std::numeric_limits<std::int64_t>::max()),
         Value(std::numeric_limits<std::int64_t>::max())},
        {"int64 min", Value(std::numeric_limits<std::int64_t>::min()),
         Value(std::numeric_limits<std::int64_t>::min())},
        {"double", Value(2.5), Value(2.5)},
        {"bool true", Value(true), Value(1)},
        {"bool false", Value(false), Value(0)},
        {"blob with NULs", Value::data(bytesOf({0, 1, 0, 255, 0})),
         Value::data(bytesOf({0, 1, 0, 255, 0}))},
        {"empty blob", Value::data({}), Value::data({})},
        {"null", Value::null(), Value::null()},
        {"nil", Value(), Value::null()},
        {"date", Value::date(1'700'000'000.25), Value(1'700'000'000.25)},
    };
    // Each case uses two ids, the odd one for positional and the even one for named binding. The
    // first case fills rows 1 and 2, and the 16 cases fill 32 rows.
    std::int64_t id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ++id;
        ASSERT_TRUE(db.executeUpdate("INSERT INTO x (id, v) VALUES (?, ?)", id, c.in))
            << db.lastErrorMessage();
        ++id;
        ASSERT_TRUE(db.executeUpdate_withParameterDictionary(
            "INSERT INTO x (id, v) VALUES (:id, :v)", Value::dictionary({{"id", id}, {"v", c.in}})))
            << db.lastErrorMessage();
        // Runs the same checks on both rows, so a difference between the two ways of binding shows
        // up.
        for (std::int64_t key : {id - 1, id}) {
            auto rs = db.executeQuery("SELECT v FROM x WHERE id = ?", key);
            ASSERT_TRUE(rs && rs->next());
            EXPECT_EQ(rs->valueForColumn("v"), c.out) << rs->valueForColumn("v").debugDescription();
            EXPECT_EQ(rs->columnIsNull(0), c.out.isNull());
            // The typed readers are checked only against inputs of their own kind, where no
            // conversion is involved.
            if (c.in.isString()) {
                EXPECT_EQ(rs->stringForColumn(0), c.in.string());
            }
            if (c.in.isData()) {
                EXPECT_EQ(rs->dataForColumn("V"), c.in.bytes());
            }
            if (c.in.isInt()) {
                EXPECT_EQ(rs->longLongIntForColumn(0), c.in.longLongValue());
            }
            if (c.in.isBool()) {
                EXPECT_EQ(rs->boolForColumn(0), c.in.boolValue());
            }
            if (c.in.isDate()) {
                EXPECT_DOUBLE_EQ(rs->dateForColumn(0), c.in.dateValue());
            }
            // id is the primary key, so each query has exactly one row.
            EXPECT_FALSE(rs->next());
        }
    }
    // Had the injection text been run as SQL, the table would be gone.
    EXPECT_TRUE(db.tableExists("x"));
    // The injection text also finds itself when used as a bound search value.
    auto rs = db.executeQuery("SELECT count(*) AS n FROM x WHERE v = ?", injection);
    ASSERT_TRUE(rs && rs->next());
    // Two, because the text was stored once by position and once by name.
    EXPECT_EQ(rs->intForColumn("n"), 2);
}

TEST_F(DatabaseTest, NamedBindingAcceptsEveryPrefixAndMissingKeysBindNull) {
    ASSERT_TRUE(db.executeUpdate("CREATE TABLE n (a, b, c)"));
    // The dictionary keys carry no prefix, while the SQL uses :, @ and $. The key b is left out on
    // purpose: a missing name binds NULL, whereas too few positional values are an error.
    ASSERT_TRUE(db.executeUpdate_withParameterDictionary(
        "INSERT INTO n (a, b, c) VALUES (:a, @b, $c)", Value::dictionary({{"a", 1}, {"c", "z"}})));
    auto rs = db.executeQuery("SELECT * FROM n");
    ASSERT_TRUE(rs && rs->next());
    EXPECT_EQ(rs->resultDictionary(),
              Value::dictionary({{"a", 1}, {"b", Value::null()}, {"c", "z"}}));
    EXPECT_EQ(rs->columnCount(), 3);
    EXPECT_EQ(rs->columnNameForIndex(2), "c");
}

TEST_F(DatabaseTest, ErrorsGiveTextAndCodeAndTheNextGoodCallClearsThem) {
    // One failing call and the SQLite result code that it has to leave behind.
    struct Case {
        const char* label;
        std::function<bool()> call;
        int code;
    };
    // Takes id 1, so the "duplicate key" case below has a row to collide with.
    ASSERT_TRUE(db.executeUpdate("INSERT INTO x (id, v) VALUES (1, 'a')"));
    const Case cases[] = {
        {"syntax", [&] { return db.executeUpdate("INSERT INTO x VALUES (("); }, SQLITE_ERROR},
        {"missing table", [&] { return db.executeQuery("SELECT * FROM nope") != nullptr; },
         SQLITE_ERROR},
        {"too few values", [&] { return db.executeUpdate("INSERT INTO x VALUES (?, ?)", 5); },
         SQLITE_RANGE},
        {"too many values",
         [&] { return db.executeUpdate("INSERT INTO x VALUES (?, ?)", 5, 6, 7); }, SQLITE_RANGE},
        {"array value",
         [&] { return db.executeUpdate("INSERT INTO x VALUES (?, ?)", 5, Value::array({1})); },
         SQLITE_MISMATCH},
        {"positional in named",
         [&] {
             // The bare ? has no name to look up in the dictionary, so mixing it with :v is
             // refused as misuse.
             return db.executeUpdate_withParameterDictionary("INSERT INTO x VALUES (?, :v)",
                                                             Value::dictionary({{"v", 1}}));
         },
         SQLITE_MISUSE},
        {"duplicate key", [&] { return db.executeUpdate("INSERT INTO x (id) VALUES (?)", 1); },
         SQLITE_CONSTRAINT},
        {"empty statement", [&] { return db.executeUpdate("   "); }, SQLITE_MISUSE},
        {"bad script", [&] { return db.executeStatements("CREATE TABLE q (a); BOGUS;"); },
         SQLITE_ERROR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(c.call());
        EXPECT_TRUE(db.hadError());
        EXPECT_EQ(db.lastErrorCode(), c.code);
        EXPECT_FALSE(db.lastErrorMessage().empty());
        // Every case is followed by a good call, which has to reset the flag and the text, so no
        // error carries over into the next case.
        ASSERT_TRUE(db.executeUpdate("UPDATE x SET v = ? WHERE id = 1", "ok"));
        EXPECT_FALSE(db.hadError());
        EXPECT_EQ(db.lastErrorMessage(), "");
    }
    // Nothing the failed calls did is left behind, and the connection still works.
    auto rs = db.executeQuery("SELECT count(*) FROM x");
    // Only the row with id 1 should be there; the failed inserts that tried id 5 added nothing.
    ASSERT_TRUE(rs && rs->next());
    EXPECT_EQ(rs->intForColumn(0), 1);
}

TEST_F(DatabaseTest, ResultSetReadsByNameOrIndexWithSafeDefaults) {
    ASSERT_TRUE(db.executeUpdate("INSERT INTO x (id, v) VALUES (?, ?)", 7, "12"));
    // Mixes the sources a reader may meet: a renamed column, text holding digits, a NULL and a
    // floating-point constant.
    auto rs = db.executeQuery("SELECT id AS Key, v, NULL AS empty_col, 3.75 AS d FROM x");
    ASSERT_TRUE(rs && rs->next());
    EXPECT_EQ(rs->intForColumn("key"), 7);  // names compare case-insensitively
    EXPECT_EQ(rs->intForColumn("v"), 12);   // text converts as SQLite converts it
    EXPECT_EQ(rs->stringForColumn("KEY"), "7");
    // Reading 3.75 as an integer drops the fraction and does not round to 4.
    EXPECT_EQ(rs->intForColumn("d"), 3);
    EXPECT_DOUBLE_EQ(rs->doubleForColumn(3), 3.75);
    EXPECT_TRUE(rs->columnIsNull("empty_col"));
    EXPECT_EQ(rs->stringForColumn("empty_col"), "");
    EXPECT_TRUE(rs->dataForColumn("empty_col").empty());
    // Unknown names and indexes read as empty values, never crash.
    EXPECT_EQ(rs->columnIndexForName("unknown"), -1);
    EXPECT_EQ(rs->stringForColumn("unknown"), "");
    EXPECT_EQ(rs->intForColumn(99), 0);
    // Nil means that there is no such column. A column that exists but holds NULL reads as null
    // instead, so callers can tell the two apart.
    EXPECT_TRUE(rs->valueForColumn(-1).isNil());
    EXPECT_FALSE(rs->next());
    EXPECT_FALSE(rs->next());  // stays at the end
}

TEST_F(DatabaseTest, LastInsertRowIdAndChanges) {
    ASSERT_TRUE(db.executeUpdate("INSERT INTO x (v) VALUES (?)", "a"));
    std::int64_t first = db.lastInsertRowId();
    ASSERT_TRUE(db.executeUpdate("INSERT INTO x (v) VALUES (?)", "b"));
    // With an integer primary key and no id given, SQLite uses the largest existing id plus one.
    EXPECT_EQ(db.lastInsertRowId(), first + 1);
    ASSERT_TRUE(db.executeUpdate("UPDATE x SET v = ?", "c"));
    // The UPDATE has no WHERE clause, so it touches both rows.
    EXPECT_EQ(db.changes(), 2);
}

// A schema upgrade runs each step once, from the file's version up, and a reopened file starts
// where it stopped.
TEST(DatabaseUpgradeTest, UserVersionDrivesStepwiseUpgrades) {
    dbtest::TempDir dir;
    const std::string path = dir.file("courseInfo.db");
    // Entry v takes the schema from version v to v + 1, so the order is fixed and new steps belong
    // at the end.
    const char* steps[] = {
        "CREATE TABLE BookInfo (id TEXT PRIMARY KEY, name TEXT)",
        "ALTER TABLE BookInfo ADD COLUMN version INTEGER DEFAULT 0",
        "CREATE INDEX IF NOT EXISTS book_name ON BookInfo (name)",
    };
    auto upgrade = [&](Database& db, std::uint32_t target, int& ran) {
        // Starts at the version stored in the file, so steps that ran earlier are skipped. The
        // second step could not run twice, as adding an existing column is an error.
        for (std::uint32_t v = db.userVersion(); v < target; ++v) {
            // The schema change and the new version number go into one transaction. If the process
            // stopped between them, the file would otherwise hold the change with the old number,
            // and the step would run again.
            ASSERT_TRUE(db.beginTransaction());
            ASSERT_TRUE(db.executeUpdate(steps[v])) << db.lastErrorMessage();
            ASSERT_TRUE(db.setUserVersion(v + 1));
            ASSERT_TRUE(db.commit());
            ++ran;
        }
    };
    int ran = 0;
    {
        Database db(path);
        ASSERT_TRUE(db.open());
        EXPECT_EQ(db.userVersion(), 0u);
        // From version 0 to 2: runs the first two steps, so ran becomes 2.
        upgrade(db, 2, ran);
        EXPECT_EQ(db.userVersion(), 2u);
        ASSERT_TRUE(
            db.executeUpdate("INSERT INTO BookInfo (id, name) VALUES (?, ?)", "b1", "Book"));
    }
    {
        Database db(path);
        ASSERT_TRUE(db.open());
        EXPECT_EQ(db.userVersion(), 2u);
        upgrade(db, 3, ran);
        // Two steps before the reopening and one after. A count of 5 would mean that the file's
        // version had been ignored.
        EXPECT_EQ(ran, 3);
        EXPECT_EQ(db.userVersion(), 3u);
        EXPECT_TRUE(db.columnExists("version", "BookInfo"));
        auto rs = db.executeQuery("SELECT version FROM BookInfo WHERE id = ?", "b1");
        ASSERT_TRUE(rs && rs->next());
        // The row was inserted without a version, so it shows the default that the second step
        // gave the column.
        EXPECT_EQ(rs->intForColumn("version"), 0);
    }
}

TEST_F(DatabaseTest, AttachCopiesRowsAcrossFilesAndDetachDropsTheSchema) {
    // The attached file's name carries a quote and a space: it is bound, not spliced.
    const std::string otherPath = dir.file("it's other.db");
    {
        Database other(otherPath);
        ASSERT_TRUE(other.open());
        ASSERT_TRUE(other.executeUpdate("CREATE TABLE x (id INTEGER PRIMARY KEY, v)"));
        // One text and one blob that starts with a zero byte, to show that the copy between files
        // keeps both kinds.
        ASSERT_TRUE(other.executeUpdate("INSERT INTO x (id, v) VALUES (?, ?), (?, ?)", 10, "ten",
                                        11, Value::data(bytesOf({0, 9}))));
    }
    ASSERT_TRUE(db.attach(otherPath, "other")) << db.lastErrorMessage();
    // Works without naming columns because both tables have the same layout. The target is empty,
    // so the ids 10 and 11 cannot clash.
    ASSERT_TRUE(db.executeUpdate("INSERT INTO x SELECT * FROM other.x"));
    EXPECT_FALSE(db.attach(otherPath, "other"));  // the name is taken
    ASSERT_TRUE(db.detach("other"));
    // With the schema name gone, the statement cannot be prepared and the query returns null.
    EXPECT_EQ(db.executeQuery("SELECT * FROM other.x"), nullptr);
    EXPECT_FALSE(db.detach("other"));

    auto rs = db.executeQuery("SELECT v FROM x ORDER BY id");
    ASSERT_TRUE(rs && rs->next());
    EXPECT_EQ(rs->stringForColumn(0), "ten");
    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->dataForColumn(0), bytesOf({0, 9}));
}

TEST_F(DatabaseTest, TransactionsCommitForOtherConnectionsAndRollBackCleanly) {
    Database second(db.path());
    ASSERT_TRUE(second.open());
    // The result set ends with the call, so neither connection is left in the middle of a read
    // when the other one wants to commit. -1 marks a failed query, which a count cannot be.
    auto count = [](Database& d) {
        auto rs = d.executeQuery("SELECT count(*) FROM x");
        return rs && rs->next() ? rs->intForColumn(0) : -1;
    };

    ASSERT_TRUE(db.beginTransaction());
    EXPECT_TRUE(db.isInTransaction());
    ASSERT_TRUE(db.executeUpdate("INSERT INTO x (v) VALUES (?)", 1));
    // A connection sees its own uncommitted row; the rollback then takes it away.
    EXPECT_EQ(count(db), 1);
    ASSERT_TRUE(db.rollback());
    EXPECT_FALSE(db.isInTransaction());
    EXPECT_EQ(count(db), 0);

    ASSERT_TRUE(db.beginDeferredTransaction());
    ASSERT_TRUE(db.executeUpdate("INSERT INTO x (v) VALUES (?)", 2));
    // The second connection reads the last committed state, which is still empty.
    EXPECT_EQ(count(second), 0);  // not yet committed
    ASSERT_TRUE(db.commit());
    EXPECT_EQ(count(second), 1);

    // A writer that cannot get the lock gives up after its busy timeout with SQLITE_BUSY.
    ASSERT_TRUE(db.beginTransaction());
    // A short timeout, so the refused attempt below does not hold up the test.
    second.setBusyTimeout(0.05);
    // The first connection has written nothing yet, so this can fail only if beginTransaction()
    // takes the write lock at once. Once that transaction is committed, the same call succeeds.
    EXPECT_FALSE(second.beginTransaction());
    EXPECT_EQ(second.lastErrorCode(), SQLITE_BUSY);
    ASSERT_TRUE(db.commit());
    EXPECT_TRUE(second.beginTransaction());
    EXPECT_TRUE(second.commit());

    EXPECT_FALSE(db.commit());  // nothing to commit
}

// The statement cache hands out a prepared statement only when no open result set reads it, so
// the same query can run nested (a row loop that asks again) without the loops disturbing
// each other.
TEST_F(DatabaseTest, CachedStatementsAreReusedAndSafeToNest) {
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(db.executeUpdate("INSERT INTO x (v) VALUES (?)", i));
    // Both loops use this exact text, so they ask the cache for the same statement.
    const char* sql = "SELECT v FROM x WHERE id >= ? ORDER BY id";
    std::vector<std::pair<int, int>> pairs;
    auto outer = db.executeQuery(sql, 1);
    ASSERT_TRUE(outer);
    while (outer->next()) {
        // The table was empty, so the values 1 to 3 also have the ids 1 to 3, and a can serve as
        // the inner loop's first id.
        int a = outer->intForColumn(0);
        auto inner = db.executeQuery(sql, a);
        ASSERT_TRUE(inner);
        while (inner->next()) pairs.emplace_back(a, inner->intForColumn(0));
    }
    outer->close();
    // The inner loop starts at the outer row and runs to 3, giving 3 + 2 + 1 = 6 pairs. With a
    // shared statement the inner loop would move or end the outer one and pairs would be missing.
    EXPECT_EQ(pairs,
              (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 3}}));
    // Taken after the nested run, as the baseline: the five queries below have to reuse what is
    // cached and add nothing.
    const std::size_t cached = db.cachedStatementCount();
    for (int i = 0; i < 5; ++i) {
        auto rs = db.executeQuery(sql, 2);
        ASSERT_TRUE(rs && rs->next());
        EXPECT_EQ(rs->intForColumn(0), 2);  // a reused statement starts from the first row
    }
    EXPECT_EQ(db.cachedStatementCount(), cached);

    // Clearing the cache or closing the database under an open result set is safe.
    auto open = db.executeQuery(sql, 1);
    ASSERT_TRUE(open && open->next());
    db.clearCachedStatements();
    // The second row still arrives, so clearing the cache must not take away the statement that
    // this result set is reading.
    EXPECT_TRUE(open->next());
    db.close();
    // Closing the database closes the result set too, so a later next() returns false and does not
    // touch a statement that is gone.
    EXPECT_TRUE(open->isClosed());
    EXPECT_FALSE(open->next());
}

}  // namespace

// A cached statement keeps the names of its columns for reads by name; a schema change that
// SQLite answers by preparing the statement again (a column added, one renamed) gives the new
// names, not the remembered ones.
TEST_F(DatabaseTest, ReadsByNameFollowSchemaChangesUnderACachedStatement) {
    ASSERT_TRUE(db.executeUpdate("CREATE TABLE y (a INTEGER)"));
    ASSERT_TRUE(db.executeUpdate("INSERT INTO y (a) VALUES (?)", 5));
    // The text stays the same throughout, so the cached statement is found each time, while the
    // columns that * stands for change underneath it.
    const char* sql = "SELECT * FROM y";
    {
        // The inner scope ends this result set before the table is altered, which lets the
        // statement go back to the cache.
        auto rs = db.executeQuery(sql);
        ASSERT_TRUE(rs && rs->next());
        EXPECT_EQ(rs->intForColumn("a"), 5);
        EXPECT_EQ(rs->columnIndexForName("b"), -1);
    }
    ASSERT_TRUE(db.executeUpdate("ALTER TABLE y ADD COLUMN b TEXT DEFAULT 'x'"));
    {
        auto rs = db.executeQuery(sql);
        // SQLite notices a changed schema when the statement is stepped and prepares it again
        // then, so the names are looked up after next().
        ASSERT_TRUE(rs && rs->next());
        EXPECT_EQ(rs->intForColumn("A"), 5);
        // The row is older than the column, so it reads as the column's default.
        EXPECT_EQ(rs->stringForColumn("b"), "x");
    }
    ASSERT_TRUE(db.executeUpdate("ALTER TABLE y RENAME COLUMN a TO c"));
    {
        auto rs = db.executeQuery(sql);
        ASSERT_TRUE(rs && rs->next());
        EXPECT_EQ(rs->intForColumn("c"), 5);
        // The old name has to be gone as well; a remembered name list would still find it at index
        // 0.
        EXPECT_EQ(rs->columnIndexForName("a"), -1);
        EXPECT_EQ(rs->query(), sql);
    }
}
