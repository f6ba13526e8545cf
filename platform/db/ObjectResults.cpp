/*
 * Answers each question by running the query again through the shared store and keeps no results
 * of its own. Without a store it acts as an empty result. filter() makes a new query and leaves
 * this one unchanged.
 */
#include "db/ObjectResults.h"

#include "db/ObjectStore.h"

namespace db {

ObjectResults::ObjectResults(std::shared_ptr<ObjectStore> store, std::string className,
                             Predicate predicate)
    : store_(std::move(store)),
      className_(std::move(className)),
      predicate_(std::move(predicate)) {}

std::size_t ObjectResults::count() const {
    return store_ ? store_->countObjects(className_, predicate_) : 0;
}

ObjectRef ObjectResults::at(std::size_t index) const {
    if (!store_) return {};
    auto found = store_->findObjects(className_, predicate_, index, 1);
    return found.empty() ? ObjectRef{} : found.front();
}

base::Value ObjectResults::valueAt(std::size_t index) const {
    ObjectRef ref = at(index);
    // A valid ref proves that store_ is set, since at() gives an invalid one without a store.
    return ref.isValid() ? store_->value(ref) : base::Value();
}

std::vector<ObjectRef> ObjectResults::refs() const {
    return store_ ? store_->findObjects(className_, predicate_) : std::vector<ObjectRef>{};
}

base::Value ObjectResults::values() const {
    base::Value out = base::Value::array();
    for (const auto& ref : refs()) {
        base::Value v = store_->value(ref);
        // An object deleted after refs() ran reads as nil and is left out.
        if (!v.isNil()) out.append(v);
    }
    return out;
}

ObjectResults ObjectResults::filter(const Predicate& more) const {
    return ObjectResults(store_, className_, predicate_ && more);
}

}  // namespace db
