#pragma once
// db::ObjectStore: a small typed object database in one SQLite file. The app declares its
// classes (ObjectSchema.h); objects are written and read as base::Value dictionaries keyed by
// property name and found again through ObjectRef handles and ObjectResults queries.
//
// - Changes happen inside a write transaction: beginWrite() ... commitWrite() (or
//   cancelWrite()), or write(block). A change outside one fails with an error.
// - add() inserts an object; for a class with a primary key, an object whose key is stored
//   already updates that object instead. Object-list properties may carry dictionaries: they
//   are added as objects of the linked class and linked in order.
// - Lists keep their order; appendToList() / removeFromList() change one entry. Deleting an
//   object removes it from every list that links it; the objects its own lists link stay.
// - Reads outside a write transaction see every commit made before them, by this or any other
//   ObjectStore on the same file; inside one they also see its own uncommitted changes.
//
// Every value is bound; table and column names come only from the declared schema, whose
// names must be plain identifiers. Not thread-safe: use one instance per thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Value.h"
#include "db/ObjectResults.h"
#include "db/ObjectSchema.h"
#include "db/Predicate.h"

namespace db {

class Database;

class ObjectStore : public std::enable_shared_from_this<ObjectStore> {
  public:
    // Opens (or makes) the file and its tables; adds the columns and link tables of properties
    // that an older file lacks. nullptr when the file cannot be opened or the schema is bad;
    // then *error says why.
    static std::shared_ptr<ObjectStore> open(std::string path, std::vector<ClassSchema> schema,
                                             std::string* error = nullptr);
    ~ObjectStore();
    ObjectStore(const ObjectStore&) = delete;
    ObjectStore& operator=(const ObjectStore&) = delete;

    const std::string& path() const { return path_; }
    const std::vector<ClassSchema>& schema() const { return schema_; }
    const ClassSchema* classSchema(std::string_view className) const;
    // The last failure's message ("" after a call that worked).
    const std::string& lastError() const { return lastError_; }

    // --- Write transactions -------------------------------------------------------------------
    bool beginWrite();
    bool commitWrite();
    void cancelWrite();
    bool isInWriteTransaction() const;
    // begin, block, commit. A block that throws cancels the transaction and the exception goes
    // on. Returns whether the commit succeeded.
    bool write(const std::function<void()>& block);

    // --- Changes (inside a write transaction) -------------------------------------------------
    // Returns the added (or updated) object; an invalid ref on failure.
    ObjectRef add(std::string_view className, const base::Value& object);
    // Sets one property; a list property takes an array and replaces the whole list.
    bool setValue(const ObjectRef& object, std::string_view property, const base::Value& value);
    bool deleteObject(const ObjectRef& object);
    bool deleteObjects(const std::vector<ObjectRef>& objects);
    bool deleteObjects(const ObjectResults& results) { return deleteObjects(results.refs()); }
    // Appends a value to a string or int list, or to an object list an object given as a
    // dictionary (added as a new object of the linked class).
    bool appendToList(const ObjectRef& object, std::string_view property, const base::Value& item);
    // Appends a link to a stored object.
    bool appendObjectToList(const ObjectRef& object, std::string_view property,
                            const ObjectRef& item);
    bool removeFromList(const ObjectRef& object, std::string_view property, std::size_t index);

    // --- Reads --------------------------------------------------------------------------------
    ObjectResults objects(std::string_view className, const Predicate& predicate = {});
    // The object as a dictionary of its properties (unset ones left out; lists as arrays, object
    // lists as arrays of dictionaries); nil when it is not stored.
    base::Value value(const ObjectRef& object);
    base::Value valueForProperty(const ObjectRef& object, std::string_view property);
    // The objects an object list links, in list order.
    std::vector<ObjectRef> listObjects(const ObjectRef& object, std::string_view property);
    std::size_t listCount(const ObjectRef& object, std::string_view property);
    bool isStored(const ObjectRef& object);

    // Used by ObjectResults.
    std::size_t countObjects(std::string_view className, const Predicate& predicate);
    std::vector<ObjectRef> findObjects(std::string_view className, const Predicate& predicate,
                                       std::size_t offset = 0, std::size_t limit = SIZE_MAX);

  private:
    struct Private;
    ObjectStore(std::string path, std::vector<ClassSchema> schema);

    std::string path_;
    std::vector<ClassSchema> schema_;
    std::unique_ptr<Database> db_;
    std::string lastError_;
    friend struct Private;
};

}  // namespace db
