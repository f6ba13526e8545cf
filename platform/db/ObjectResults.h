#pragma once
// db::ObjectResults: the objects of one class that match a predicate, in store order (the order
// in which they were added). The results are live: every call asks the store again, so they
// show commits made after the query (also by other ObjectStore instances on the same file).
// refs() and values() take a snapshot for iterating.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"
#include "db/ObjectSchema.h"
#include "db/Predicate.h"

namespace db {

class ObjectStore;

class ObjectResults {
  public:
    ObjectResults() = default;  // empty
    ObjectResults(std::shared_ptr<ObjectStore> store, std::string className, Predicate predicate);

    const std::string& className() const { return className_; }
    const Predicate& predicate() const { return predicate_; }

    std::size_t count() const;
    bool empty() const { return count() == 0; }
    ObjectRef at(std::size_t index) const;  // an invalid ref when out of range
    ObjectRef operator[](std::size_t index) const { return at(index); }
    ObjectRef first() const { return at(0); }      // an invalid ref when there is none
    base::Value valueAt(std::size_t index) const;  // the object as a dictionary; nil when none

    // Snapshots.
    std::vector<ObjectRef> refs() const;
    base::Value values() const;  // an array of dictionaries

    // The results narrowed by a further predicate (AND).
    ObjectResults filter(const Predicate& more) const;

  private:
    std::shared_ptr<ObjectStore> store_;
    std::string className_;
    Predicate predicate_;
};

}  // namespace db
