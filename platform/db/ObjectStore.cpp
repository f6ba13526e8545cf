/*
 * Keeps dictionaries as rows of SQLite tables built from a class schema, with each list property
 * in a link table of its own. open() checks the schema and creates or extends the tables before it
 * hands out a store. Changes to objects need an open write transaction, while reads work with or
 * without one. Values pass through storedForm() on the way in and readForm() on the way out. A
 * failing step leaves its message in lastError_ but does not undo earlier steps of the same call;
 * cancelling the transaction does that.
 */
#include "db/ObjectStore.h"

#include <cctype>
#include <cstdint>
#include <optional>
#include <set>

#include "db/Database.h"
#include "db/DbDetail.h"
#include "db/ResultSet.h"

namespace db {

namespace {

// The column behind ObjectRef::key. validate() refuses a property of this name, which would
// otherwise declare the column twice.
constexpr const char* kKeyColumn = "_key";
// Bounds the recursion between readObject() and readList(), which would not end for objects that
// link to each other in a circle.
constexpr int kMaxExpandDepth = 16;

// Only plain identifiers become table or column names.
bool isPlainIdentifier(std::string_view name) {
    // This check is what lets quoteIdentifier() and the SQL built from names go without escaping,
    // so widening the accepted characters means changing those too.
    if (name.empty() || name.size() > 100) return false;
    auto isAlpha = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    if (!isAlpha(name[0])) return false;
    for (char c : name) {
        if (!isAlpha(c) && !(c >= '0' && c <= '9')) return false;
    }
    // SQLite reserves names that begin with "sqlite_" in any letter case, so "SQLite_x" is refused
    // here instead of failing later in CREATE TABLE.
    if (name.size() >= 7) {
        std::string prefix(name.substr(0, 7));
        for (char& c : prefix) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (prefix == "sqlite_") return false;
    }
    return true;
}

// Adds the quotes without doubling any inside, so it may only be given names that passed
// isPlainIdentifier() or were joined from such names. Quoting lets a property carry the name of an
// SQL keyword, such as "order".
std::string quoteIdentifier(std::string_view identifier) {
    return "\"" + std::string(identifier) + "\"";
}

std::string tableName(std::string_view className) {
    return quoteIdentifier(className);
}

// The parts are joined before quoting so that they form one identifier: class Album with list
// songs gives "Album__songs".
std::string linkTableName(std::string_view className, std::string_view property) {
    return quoteIdentifier(std::string(className) + "__" + std::string(property));
}

const char* columnType(PropertyType type) {
    switch (type) {
        case PropertyType::String:
            return "TEXT";
        case PropertyType::Int:
        case PropertyType::Bool:
            return "INTEGER";
        case PropertyType::Double:
        case PropertyType::Date:
            return "REAL";
        case PropertyType::Data:
            return "BLOB";
        // List types have no column in the class table; callers skip them before asking.
        default:
            return "";
    }
}

// The value as the column stores it for this property type; null stays null.
base::Value storedForm(PropertyType type, const base::Value& v) {
    // An explicit null is stored as NULL and never replaced by the property's default; defaults
    // are applied only where a property is absent.
    if (v.isNilOrNull()) return base::Value::null();
    switch (type) {
        case PropertyType::String:
        case PropertyType::StringList:
            // For the list types this converts a single item, not the whole list, since each item
            // is a row of its own.
            return base::Value(v.stringValue());
        case PropertyType::Int:
        case PropertyType::IntList:
            return base::Value(v.longLongValue());
        case PropertyType::Bool:
            // Stored as 0 or 1, so that a predicate on true binds 1 and matches whatever true
            // value was given when the object was added.
            return base::Value(std::int64_t(v.boolValue() ? 1 : 0));
        case PropertyType::Double:
            return base::Value(v.doubleValue());
        case PropertyType::Date:
            // A date may also be given as a plain number, which is then taken as seconds.
            return base::Value(v.isDate() ? v.dateValue() : v.doubleValue());
        case PropertyType::Data:
            if (v.isData()) return v;
            // Text given for a data property is kept as its bytes; any other kind of value becomes
            // null.
            if (v.isString())
                return base::Value::data(base::Bytes(v.string().begin(), v.string().end()));
            return base::Value::null();
        case PropertyType::ObjectList:
            return base::Value::null();
    }
    return base::Value::null();
}

// The value of a stored column for the app.
base::Value readForm(PropertyType type, const base::Value& v) {
    // Returns nil, not null, because readObject() leaves nil properties out of the dictionary.
    if (v.isNilOrNull()) return {};
    switch (type) {
        case PropertyType::Bool:
            return base::Value(v.longLongValue() != 0);
        case PropertyType::Date:
            return base::Value::date(v.doubleValue());
        case PropertyType::Int:
        case PropertyType::IntList:
            return base::Value(v.longLongValue());
        case PropertyType::Double:
            return base::Value(v.doubleValue());
        case PropertyType::String:
        case PropertyType::StringList:
            return base::Value(v.stringValue());
        default:
            return v;
    }
}

base::Value defaultFor(const PropertySchema& p) {
    // Tests for nil alone, so an Int property declared with an explicit null default starts as
    // NULL, while one with no default starts as 0.
    if (!p.defaultValue.isNil()) return storedForm(p.type, p.defaultValue);
    switch (p.type) {
        case PropertyType::Int:
        case PropertyType::Bool:
            return base::Value(std::int64_t(0));
        case PropertyType::Double:
            return base::Value(0.0);
        default:
            return base::Value::null();
    }
}

}  // namespace

// Helpers that take the store as an argument. Being nested in ObjectStore, they can reach its
// private members. The bool ones return false after recording an error, so callers can pass the
// result straight on.
struct ObjectStore::Private {
    static bool fail(ObjectStore& s, std::string message) {
        s.lastError_ = std::move(message);
        detail::logError(s.lastError_);
        return false;
    }
    // Reads the connection's last error, so call it before another statement runs on the
    // connection and replaces that message.
    static bool dbFail(ObjectStore& s, std::string_view what) {
        return fail(s, std::string(what) + ": " + s.db_->lastErrorMessage());
    }

    // Returns the first problem found, or an empty string for a usable schema. The class names are
    // gathered in a pass of their own so that an object list may link to a class declared further
    // down, or to its own class.
    static std::string validate(const std::vector<ClassSchema>& schema) {
        std::set<std::string> classes;
        for (const auto& c : schema) {
            if (!isPlainIdentifier(c.name)) return "bad class name '" + c.name + "'";
            if (!classes.insert(c.name).second) return "class declared twice: " + c.name;
        }
        for (const auto& c : schema) {
            std::set<std::string> names;
            for (const auto& p : c.properties) {
                if (!isPlainIdentifier(p.name) || p.name == kKeyColumn)
                    return "bad property name '" + p.name + "' in " + c.name;
                if (!names.insert(p.name).second)
                    return "property declared twice: " + c.name + "." + p.name;
                if (p.type == PropertyType::ObjectList && !classes.count(p.objectClass))
                    return "unknown linked class '" + p.objectClass + "' of " + c.name + "." +
                           p.name;
            }
            if (!c.primaryKey.empty()) {
                // Looking the key up here means add() can later dereference
                // c->property(c->primaryKey) without a check. Lists are ruled out because they
                // have no column to compare with.
                const PropertySchema* pk = c.property(c.primaryKey);
                if (!pk || (pk->type != PropertyType::String && pk->type != PropertyType::Int))
                    return "primary key of " + c.name + " must be a string or int property";
            }
        }
        return {};
    }

    // Runs on every open, for new and existing files alike, so each step has to accept what is
    // already there. Columns of properties that were dropped from the schema are left alone.
    // open() wraps the call in a transaction and rolls back when it fails.
    static bool createTables(ObjectStore& s) {
        Database& db = *s.db_;
        for (const auto& c : s.schema_) {
            // AUTOINCREMENT stops SQLite from giving a deleted row's key to a new one. An
            // ObjectRef kept after a delete therefore cannot come to mean another object, and
            // ordering by key is ordering by insertion.
            std::string sql = "CREATE TABLE IF NOT EXISTS " + tableName(c.name) + " (" +
                              quoteIdentifier(kKeyColumn) + " INTEGER PRIMARY KEY AUTOINCREMENT";
            for (const auto& p : c.properties) {
                if (p.isList()) continue;
                sql += ", " + quoteIdentifier(p.name) + " " + columnType(p.type);
                if (p.name == c.primaryKey) sql += " UNIQUE";
            }
            sql += ")";
            if (!db.executeUpdate(sql)) return dbFail(s, "cannot create " + c.name);
            for (const auto& p : c.properties) {
                if (p.isList()) {
                    // The value column has no declared type, so SQLite applies no conversion to it
                    // and one table layout serves strings, integers and object keys. The index on
                    // owner and position serves both the ordered reads and the max(position)
                    // lookup in appendRaw().
                    std::string link = linkTableName(c.name, p.name);
                    if (!db.executeUpdate("CREATE TABLE IF NOT EXISTS " + link +
                                          " (owner INTEGER NOT NULL, position INTEGER NOT NULL, "
                                          "value)") ||
                        !db.executeUpdate("CREATE INDEX IF NOT EXISTS " +
                                          quoteIdentifier(c.name + "__" + p.name + "__owner") +
                                          " ON " + link + " (owner, position)"))
                        return dbFail(s, "cannot create list " + c.name + "." + p.name);
                    // deleteObject() searches object lists by value to unlink an object; without
                    // this index each delete would scan the whole link table.
                    if (p.type == PropertyType::ObjectList &&
                        !db.executeUpdate("CREATE INDEX IF NOT EXISTS " +
                                          quoteIdentifier(c.name + "__" + p.name + "__value") +
                                          " ON " + link + " (value)"))
                        return dbFail(s, "cannot index list " + c.name + "." + p.name);
                } else if (!db.columnExists(p.name, c.name)) {
                    // A property added since the file was made. (A UNIQUE column cannot be
                    // added to a filled table; a new primary key stays a plain column there.)
                    std::string sql2 = "ALTER TABLE " + tableName(c.name) + " ADD COLUMN " +
                                       quoteIdentifier(p.name) + " " + columnType(p.type);
                    if (!db.executeUpdate(sql2))
                        return dbFail(s, "cannot add " + c.name + "." + p.name);
                    // ADD COLUMN leaves NULL in the rows already there. They get the same default
                    // that a new object would, so an added Int property without a declared default
                    // reads 0 in old objects too. A null default needs no update.
                    base::Value fill = defaultFor(p);
                    if (!fill.isNull() &&
                        !db.executeUpdate("UPDATE " + tableName(c.name) + " SET " +
                                              quoteIdentifier(p.name) + " = ?",
                                          {fill}))
                        return dbFail(s, "cannot fill " + c.name + "." + p.name);
                }
            }
        }
        return true;
    }

    // The pointer refers into schema_, so it stays usable as long as the store exists and schema_
    // is not changed.
    static const ClassSchema* classOrFail(ObjectStore& s, std::string_view className) {
        const ClassSchema* c = s.classSchema(className);
        if (!c) fail(s, "unknown class '" + std::string(className) + "'");
        return c;
    }

    static bool requireWrite(ObjectStore& s, std::string_view what) {
        if (s.isInWriteTransaction()) return true;
        return fail(s, std::string(what) + " outside a write transaction");
    }

    // WHERE clause (with a leading space) and its values for a predicate.
    static bool whereClause(ObjectStore& s, const ClassSchema& c, const Predicate& predicate,
                            std::string& sql, std::vector<base::Value>& values) {
        // Appends to sql and values in step, one mark and one value for each comparison. For name
        // equal to "a" and age not equal to 3 it adds ' WHERE "name" IS ? AND "age" IS NOT ?' with
        // the values "a" and 3. No comparisons add nothing, so every object matches.
        bool first = true;
        for (const auto& cmp : predicate.comparisons()) {
            const PropertySchema* p = c.property(cmp.property);
            // Property names enter the SQL only after being found in the schema, which validate()
            // has checked. On failure sql may hold a partial clause, so callers must drop it.
            if (!p || p->isList())
                return fail(s, "no scalar property '" + cmp.property + "' in " + c.name);
            sql += first ? " WHERE " : " AND ";
            first = false;
            // IS / IS NOT: an unset (NULL) column equals nil and differs from any value.
            sql +=
                quoteIdentifier(p->name) + (cmp.op == Predicate::Op::Equal ? " IS ?" : " IS NOT ?");
            // Converted just as add() converts it, so the comparison is between values in the same
            // stored form.
            values.push_back(storedForm(p->type, cmp.value));
        }
        return true;
    }

    // pkValue must already be in stored form and must not be null: the "=" used here never matches
    // NULL. add() sees to both.
    static std::optional<std::int64_t> existingKey(ObjectStore& s, const ClassSchema& c,
                                                   const base::Value& pkValue) {
        auto rs = s.db_->executeQuery("SELECT " + quoteIdentifier(kKeyColumn) + " FROM " +
                                          tableName(c.name) + " WHERE " +
                                          quoteIdentifier(c.primaryKey) + " = ?",
                                      {pkValue});
        if (rs && rs->next()) return rs->longLongIntForColumn(0);
        return std::nullopt;
    }

    // Checks the class and that the key is positive, not that the row exists; isStored() does that
    // with a query. c is set for the caller and is null when the class is unknown.
    static bool checkRef(ObjectStore& s, const ObjectRef& ref, const ClassSchema*& c) {
        c = classOrFail(s, ref.className);
        if (!c) return false;
        if (!ref.isValid()) return fail(s, "invalid object of " + ref.className);
        return true;
    }

    static bool listProperty(ObjectStore& s, const ClassSchema& c, std::string_view property,
                             const PropertySchema*& p) {
        p = c.property(property);
        if (!p || !p->isList())
            return fail(s, "no list property '" + std::string(property) + "' in " + c.name);
        return true;
    }

    // The checks before changing a list: a valid object, a writable store and a list property.
    static bool listToChange(ObjectStore& s, const ObjectRef& object, std::string_view property,
                             const char* verb, const ClassSchema*& c, const PropertySchema*& p) {
        // The order matters: checkRef() sets c, and && stops before *c is used when the class is
        // unknown. Use c and p only after a true result.
        return checkRef(s, object, c) && requireWrite(s, verb) && listProperty(s, *c, property, p);
    }

    static bool appendRaw(ObjectStore& s, const ClassSchema& c, const PropertySchema& p,
                          std::int64_t owner, const base::Value& stored) {
        std::string link = linkTableName(c.name, p.name);
        // The new position is one past the highest for this owner, or 0 for an empty list, where
        // max() is NULL and coalesce gives -1. Positions 0 and 2 lead to 3: gaps left by removals
        // are not filled, so the new item still comes last.
        if (!s.db_->executeUpdate("INSERT INTO " + link +
                                      " (owner, position, value) VALUES (?, (SELECT "
                                      "coalesce(max(position), -1) + 1 FROM " +
                                      link + " WHERE owner = ?), ?)",
                                  {owner, owner, stored}))
            return dbFail(s, "cannot append to " + c.name + "." + p.name);
        return true;
    }

    // Appends one item given by the app (a value, or a dictionary for an object list).
    static bool appendItem(ObjectStore& s, const ClassSchema& c, const PropertySchema& p,
                           std::int64_t owner, const base::Value& item) {
        if (p.type != PropertyType::ObjectList) {
            if (item.isArray() || item.isDictionary() || item.isObject())
                return fail(s, "a list of " + c.name + "." + p.name + " takes plain values");
            return appendRaw(s, c, p, owner, storedForm(p.type, item));
        }
        if (!item.isDictionary())
            return fail(s, "an object list takes dictionaries: " + c.name + "." + p.name);
        // add() either inserts the dictionary or updates the object that has its primary key, so
        // an item can end up linking an object that existed before. Lists inside the dictionary
        // come back through here, which stores a whole tree of objects in one call.
        ObjectRef added = s.add(p.objectClass, item);
        if (!added.isValid()) return false;
        return appendRaw(s, c, p, owner, base::Value(added.key));
    }

    static bool clearList(ObjectStore& s, const ClassSchema& c, const PropertySchema& p,
                          std::int64_t owner) {
        if (!s.db_->executeUpdate(
                "DELETE FROM " + linkTableName(c.name, p.name) + " WHERE owner = ?", {owner}))
            return dbFail(s, "cannot clear " + c.name + "." + p.name);
        return true;
    }

    static bool setList(ObjectStore& s, const ClassSchema& c, const PropertySchema& p,
                        std::int64_t owner, const base::Value& items) {
        if (!items.isArray() && !items.isNilOrNull())
            return fail(s, c.name + "." + p.name + " takes an array");
        // Replaces the list as a whole. Only the link rows are deleted; objects that were linked
        // stay stored in their own class. If an item fails, the items before it remain in the open
        // transaction until the caller cancels it.
        if (!clearList(s, c, p, owner)) return false;
        for (const auto& item : items.items()) {
            if (!appendItem(s, c, p, owner, item)) return false;
        }
        return true;
    }

    static base::Value readList(ObjectStore& s, const ClassSchema& c, const PropertySchema& p,
                                std::int64_t owner, int depth) {
        base::Value out = base::Value::array();
        // The rows are collected first and the result set closed at the end of the inner scope, so
        // no statement stays open while readObject() runs its own queries for the linked objects.
        std::vector<base::Value> raw;
        {
            auto rs = s.db_->executeQuery("SELECT value FROM " + linkTableName(c.name, p.name) +
                                              " WHERE owner = ? ORDER BY position",
                                          {owner});
            while (rs && rs->next()) raw.push_back(rs->valueForColumn(0));
        }
        for (const auto& v : raw) {
            if (p.type == PropertyType::ObjectList) {
                base::Value linked =
                    readObject(s, ObjectRef{p.objectClass, v.longLongValue()}, depth + 1);
                // A link whose object cannot be read is skipped, so the array can be shorter than
                // listCount().
                if (!linked.isNil()) out.append(linked);
            } else {
                out.append(readForm(p.type, v));
            }
        }
        return out;
    }

    static base::Value readObject(ObjectStore& s, const ObjectRef& ref, int depth) {
        const ClassSchema* c = s.classSchema(ref.className);
        // Gives nil for an unknown class, an invalid ref or a missing row without setting
        // lastError_.
        if (!c || !ref.isValid()) return {};
        base::Value object = base::Value::dictionary();
        {
            auto rs = s.db_->executeQuery("SELECT * FROM " + tableName(c->name) + " WHERE " +
                                              quoteIdentifier(kKeyColumn) + " = ?",
                                          {ref.key});
            if (!rs || !rs->next()) return {};
            for (const auto& p : c->properties) {
                if (p.isList()) continue;
                base::Value v = readForm(p.type, rs->valueForColumn(p.name));
                // Unset properties are absent from the dictionary, whereas list properties are put
                // in even when empty, except object lists past the depth limit.
                if (!v.isNil()) object.set(p.name, v);
            }
        }
        for (const auto& p : c->properties) {
            if (!p.isList()) continue;
            // Object lists that link back into themselves stop expanding at a fixed depth.
            if (p.type == PropertyType::ObjectList && depth >= kMaxExpandDepth) continue;
            object.set(p.name, readList(s, *c, p, ref.key, depth));
        }
        return object;
    }
};

// db_ is built from path_ because path has been moved from by then, which requires path_ to be
// declared ahead of db_ in the class. The file itself is opened by open().
ObjectStore::ObjectStore(std::string path, std::vector<ClassSchema> schema)
    : path_(std::move(path)), schema_(std::move(schema)), db_(std::make_unique<Database>(path_)) {}

ObjectStore::~ObjectStore() {
    // Changes that were never committed are dropped.
    if (isInWriteTransaction()) cancelWrite();
}

std::shared_ptr<ObjectStore> ObjectStore::open(std::string path, std::vector<ClassSchema> schema,
                                               std::string* error) {
    auto setError = [&](std::string message) {
        detail::logError("object store " + path + ": " + message);
        if (error) *error = std::move(message);
        return nullptr;
    };
    // Done before anything touches the file, since the names go into SQL text unescaped.
    std::string problem = Private::validate(schema);
    if (!problem.empty()) return setError(problem);
    std::shared_ptr<ObjectStore> store(new ObjectStore(std::move(path), std::move(schema)));
    if (!store->db_->open(OpenDefault)) return setError(store->db_->lastErrorMessage());
    // Make the tables in one transaction so a second opener never sees half of them.
    if (!store->db_->beginTransaction()) return setError(store->db_->lastErrorMessage());
    if (!Private::createTables(*store)) {
        store->db_->rollback();
        return setError(store->lastError_);
    }
    if (!store->db_->commit()) {
        // Copied before the rollback, which is a statement of its own and could replace the
        // message.
        std::string message = store->db_->lastErrorMessage();
        // A COMMIT that could not write may have ended the transaction itself.
        if (store->db_->isInTransaction()) store->db_->rollback();
        return setError(message);
    }
    if (error) error->clear();
    return store;
}

const ClassSchema* ObjectStore::classSchema(std::string_view className) const {
    for (const auto& c : schema_) {
        if (c.name == className) return &c;
    }
    return nullptr;
}

bool ObjectStore::beginWrite() {
    lastError_.clear();
    // Write transactions do not nest, so write() inside a write() block fails and its block is not
    // run.
    if (isInWriteTransaction()) return Private::fail(*this, "a write transaction is already open");
    if (!db_->beginTransaction()) return Private::dbFail(*this, "cannot begin a write");
    return true;
}

bool ObjectStore::commitWrite() {
    lastError_.clear();
    if (!isInWriteTransaction()) return Private::fail(*this, "no write transaction to commit");
    if (!db_->commit()) {
        // Records the commit's message before the rollback below can replace it.
        Private::dbFail(*this, "cannot commit");
        // A COMMIT that could not write (a full disk) may have ended the transaction itself:
        // only one still open is rolled back, so the commit's error is the one left to read.
        if (db_->isInTransaction()) db_->rollback();
        return false;
    }
    return true;
}

void ObjectStore::cancelWrite() {
    if (isInWriteTransaction()) db_->rollback();
}

bool ObjectStore::isInWriteTransaction() const {
    return db_->isInTransaction();
}

// Only an exception cancels the write. A call in the block that merely returns false does not stop
// the commit, so the block must check results itself. If it calls cancelWrite(), commitWrite()
// finds no transaction and write() returns false.
bool ObjectStore::write(const std::function<void()>& block) {
    if (!beginWrite()) return false;
    try {
        block();
    } catch (...) {
        cancelWrite();
        throw;
    }
    return commitWrite();
}

// Inserts the object, or updates the stored one with the same primary key. With {id: 7, name: "a",
// age: 3} stored and id as the key, adding {id: 7, age: 4} changes age, keeps name and returns the
// existing ref. A failure gives an invalid ref and may leave part of the object in the open
// transaction.
ObjectRef ObjectStore::add(std::string_view className, const base::Value& object) {
    lastError_.clear();
    const ClassSchema* c = Private::classOrFail(*this, className);
    if (!c || !Private::requireWrite(*this, "add")) return {};
    if (!object.isDictionary()) {
        Private::fail(*this, "add takes a dictionary for " + c->name);
        return {};
    }
    std::optional<std::int64_t> key;
    if (!c->primaryKey.empty() && object.get(c->primaryKey).isNilOrNull()) {
        Private::fail(*this, "add needs the primary key " + c->name + "." + c->primaryKey);
        return {};
    }
    if (!c->primaryKey.empty()) {
        key = Private::existingKey(
            *this, *c, storedForm(c->property(c->primaryKey)->type, object.get(c->primaryKey)));
    }
    if (key) {
        // Update the given properties of the stored object.
        for (const auto& p : c->properties) {
            // The key property is skipped because the lookup has just matched it.
            if (!object.has(p.name) || p.name == c->primaryKey) continue;
            if (!setValue(ObjectRef{c->name, *key}, p.name, object.get(p.name))) return {};
        }
        return ObjectRef{c->name, *key};
    }
    std::string columns = quoteIdentifier(kKeyColumn);
    // NULL for the key column makes SQLite choose the next key. Two scalar properties, name and
    // age, give the columns "_key", "name", "age" and the marks NULL, ?, ?, so values must be
    // filled in the same order as columns.
    std::string marks = "NULL";
    std::vector<base::Value> values;
    for (const auto& p : c->properties) {
        if (p.isList()) continue;
        columns += ", " + quoteIdentifier(p.name);
        marks += ", ?";
        values.push_back(object.has(p.name) ? storedForm(p.type, object.get(p.name))
                                            : defaultFor(p));
    }
    if (!db_->executeUpdate(
            "INSERT INTO " + tableName(c->name) + " (" + columns + ") VALUES (" + marks + ")",
            values)) {
        Private::dbFail(*this, "cannot add " + c->name);
        return {};
    }
    // Must be read before the lists are stored: their inserts into link tables and other classes
    // change the last row id.
    ObjectRef ref{c->name, db_->lastInsertRowId()};
    for (const auto& p : c->properties) {
        // Declared defaults do not reach lists; one missing from the dictionary simply has no rows
        // and reads as an empty array.
        if (p.isList() && object.has(p.name) &&
            !Private::setList(*this, *c, p, ref.key, object.get(p.name)))
            return {};
    }
    return ref;
}

bool ObjectStore::setValue(const ObjectRef& object, std::string_view property,
                           const base::Value& value) {
    lastError_.clear();
    const ClassSchema* c = nullptr;
    if (!Private::checkRef(*this, object, c) || !Private::requireWrite(*this, "setValue"))
        return false;
    const PropertySchema* p = c->property(property);
    if (!p)
        return Private::fail(*this, "no property '" + std::string(property) + "' in " + c->name);
    // An UPDATE that matches no row is no error in SQLite, and setList() would write link rows for
    // an owner that is gone, so the row is checked first.
    if (!isStored(object)) return Private::fail(*this, "object no longer stored: " + c->name);
    if (p->isList()) return Private::setList(*this, *c, *p, object.key, value);
    if (!db_->executeUpdate("UPDATE " + tableName(c->name) + " SET " + quoteIdentifier(p->name) +
                                " = ? WHERE " + quoteIdentifier(kKeyColumn) + " = ?",
                            {storedForm(p->type, value), object.key}))
        return Private::dbFail(*this, "cannot set " + c->name + "." + p->name);
    return true;
}

bool ObjectStore::deleteObject(const ObjectRef& object) {
    lastError_.clear();
    const ClassSchema* c = nullptr;
    if (!Private::checkRef(*this, object, c) || !Private::requireWrite(*this, "delete"))
        return false;
    for (const auto& p : c->properties) {
        // Removes the links this object owns; the objects they point to stay stored.
        if (p.isList() && !Private::clearList(*this, *c, p, object.key)) return false;
    }
    // Take the object out of every list that links it.
    for (const auto& other : schema_) {
        for (const auto& p : other.properties) {
            // Value lists are passed over because their numbers are data: deleting the object with
            // key 5 must not remove a 5 from an IntList. Lists of the object's own class are
            // covered too, as schema_ includes it.
            if (p.type != PropertyType::ObjectList || p.objectClass != c->name) continue;
            if (!db_->executeUpdate(
                    "DELETE FROM " + linkTableName(other.name, p.name) + " WHERE value = ?",
                    {object.key}))
                return Private::dbFail(*this, "cannot unlink " + c->name);
        }
    }
    if (!db_->executeUpdate(
            "DELETE FROM " + tableName(c->name) + " WHERE " + quoteIdentifier(kKeyColumn) + " = ?",
            {object.key}))
        return Private::dbFail(*this, "cannot delete " + c->name);
    return true;
}

// Stops at the first failure; objects deleted before it stay deleted unless the caller cancels the
// write. An empty vector succeeds even outside a transaction.
bool ObjectStore::deleteObjects(const std::vector<ObjectRef>& objects) {
    for (const auto& o : objects) {
        if (!deleteObject(o)) return false;
    }
    return true;
}

bool ObjectStore::appendToList(const ObjectRef& object, std::string_view property,
                               const base::Value& item) {
    lastError_.clear();
    const ClassSchema* c = nullptr;
    const PropertySchema* p = nullptr;
    if (!Private::listToChange(*this, object, property, "append", c, p)) return false;
    if (!isStored(object)) return Private::fail(*this, "object no longer stored: " + c->name);
    // For an object list the item is a dictionary that gets stored as well; appendObjectToList()
    // links an object that is already stored.
    return Private::appendItem(*this, *c, *p, object.key, item);
}

bool ObjectStore::appendObjectToList(const ObjectRef& object, std::string_view property,
                                     const ObjectRef& item) {
    lastError_.clear();
    const ClassSchema* c = nullptr;
    const PropertySchema* p = nullptr;
    if (!Private::listToChange(*this, object, property, "append", c, p)) return false;
    if (p->type != PropertyType::ObjectList || item.className != p->objectClass)
        return Private::fail(*this, c->name + "." + p->name + " does not link " + item.className);
    if (!isStored(object) || !isStored(item))
        return Private::fail(*this, "object no longer stored");
    // Nothing prevents a second link to the same item, so it can occur in the list more than once.
    return Private::appendRaw(*this, *c, *p, object.key, base::Value(item.key));
}

bool ObjectStore::removeFromList(const ObjectRef& object, std::string_view property,
                                 std::size_t index) {
    lastError_.clear();
    const ClassSchema* c = nullptr;
    const PropertySchema* p = nullptr;
    if (!Private::listToChange(*this, object, property, "remove", c, p)) return false;
    std::string link = linkTableName(c->name, p->name);
    std::optional<std::int64_t> row;
    {
        // index counts items in order and is not the position column, which has gaps after
        // removals. With positions 0, 2 and 3, index 1 finds the row at position 2. The rowid then
        // identifies exactly that row, even when the same value occurs twice.
        auto rs = db_->executeQuery(
            "SELECT rowid FROM " + link + " WHERE owner = ? ORDER BY position LIMIT 1 OFFSET ?",
            {object.key, std::int64_t(index)});
        if (rs && rs->next()) row = rs->longLongIntForColumn(0);
    }
    if (!row)
        return Private::fail(*this, "index " + std::to_string(index) + " out of range in " +
                                        c->name + "." + p->name);
    if (!db_->executeUpdate("DELETE FROM " + link + " WHERE rowid = ?", {*row}))
        return Private::dbFail(*this, "cannot remove from " + c->name + "." + p->name);
    return true;
}

ObjectResults ObjectStore::objects(std::string_view className, const Predicate& predicate) {
    // shared_from_this() makes the results keep the store alive, and needs the store to be owned
    // by a shared_ptr, as open() arranges. An unknown class or property is reported only when the
    // results are first asked.
    return ObjectResults(shared_from_this(), std::string(className), predicate);
}

base::Value ObjectStore::value(const ObjectRef& object) {
    lastError_.clear();
    return Private::readObject(*this, object, 0);
}

base::Value ObjectStore::valueForProperty(const ObjectRef& object, std::string_view property) {
    // Reads the whole object with its lists expanded just to pick one property; listObjects() and
    // listCount() avoid that for lists.
    return value(object).get(property);
}

std::vector<ObjectRef> ObjectStore::listObjects(const ObjectRef& object,
                                                std::string_view property) {
    lastError_.clear();
    const ClassSchema* c = nullptr;
    const PropertySchema* p = nullptr;
    std::vector<ObjectRef> out;
    // Asking for a list of plain values gives an empty result without an error, unlike a property
    // that is no list at all.
    if (!Private::checkRef(*this, object, c) || !Private::listProperty(*this, *c, property, p) ||
        p->type != PropertyType::ObjectList)
        return out;
    auto rs = db_->executeQuery("SELECT value FROM " + linkTableName(c->name, p->name) +
                                    " WHERE owner = ? ORDER BY position",
                                {object.key});
    while (rs && rs->next()) out.push_back(ObjectRef{p->objectClass, rs->longLongIntForColumn(0)});
    return out;
}

std::size_t ObjectStore::listCount(const ObjectRef& object, std::string_view property) {
    lastError_.clear();
    const ClassSchema* c = nullptr;
    const PropertySchema* p = nullptr;
    if (!Private::checkRef(*this, object, c) || !Private::listProperty(*this, *c, property, p))
        return 0;
    auto rs = db_->executeQuery(
        "SELECT count(*) FROM " + linkTableName(c->name, p->name) + " WHERE owner = ?",
        {object.key});
    return rs && rs->next() ? std::size_t(rs->longLongIntForColumn(0)) : 0;
}

// Leaves lastError_ alone, so the other methods can call it midway.
bool ObjectStore::isStored(const ObjectRef& object) {
    const ClassSchema* c = classSchema(object.className);
    if (!c || !object.isValid()) return false;
    auto rs = db_->executeQuery(
        "SELECT 1 FROM " + tableName(c->name) + " WHERE " + quoteIdentifier(kKeyColumn) + " = ?",
        {object.key});
    return rs && rs->next();
}

std::size_t ObjectStore::countObjects(std::string_view className, const Predicate& predicate) {
    lastError_.clear();
    const ClassSchema* c = Private::classOrFail(*this, className);
    if (!c) return 0;
    std::string sql = "SELECT count(*) FROM " + tableName(c->name);
    std::vector<base::Value> values;
    // Returns 0 for a failure as well as for no matches; only lastError_ tells them apart.
    if (!Private::whereClause(*this, *c, predicate, sql, values)) return 0;
    auto rs = db_->executeQuery(sql, values);
    if (!rs || !rs->next()) {
        Private::dbFail(*this, "cannot count " + c->name);
        return 0;
    }
    return std::size_t(rs->longLongIntForColumn(0));
}

std::vector<ObjectRef> ObjectStore::findObjects(std::string_view className,
                                                const Predicate& predicate, std::size_t offset,
                                                std::size_t limit) {
    lastError_.clear();
    std::vector<ObjectRef> out;
    const ClassSchema* c = Private::classOrFail(*this, className);
    if (!c) return out;
    std::string sql = "SELECT " + quoteIdentifier(kKeyColumn) + " FROM " + tableName(c->name);
    std::vector<base::Value> values;
    if (!Private::whereClause(*this, *c, predicate, sql, values)) return out;
    // The fixed order makes offsets meaningful between calls, so that at(0), at(1) and so on step
    // through the same sequence while the data is unchanged.
    sql += " ORDER BY " + quoteIdentifier(kKeyColumn) + " LIMIT ? OFFSET ?";
    // SQLite takes a signed limit, so a larger value, such as the greatest size_t, is capped
    // instead of turning negative.
    values.emplace_back(limit > std::size_t(INT64_MAX) ? INT64_MAX : std::int64_t(limit));
    values.emplace_back(std::int64_t(offset));
    auto rs = db_->executeQuery(sql, values);
    if (!rs) {
        Private::dbFail(*this, "cannot query " + c->name);
        return out;
    }
    while (rs->next()) out.push_back(ObjectRef{c->name, rs->longLongIntForColumn(0)});
    return out;
}

}  // namespace db
