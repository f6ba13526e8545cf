/*
 * Builds the list of comparisons that make up a query condition. The static makers start from an
 * empty predicate and append one entry; the and-methods append in place and return the same
 * object, so calls chain.
 */
#include "db/Predicate.h"

namespace db {

Predicate Predicate::equal(std::string property, base::Value value) {
    Predicate p;
    p.andEqual(std::move(property), std::move(value));
    return p;
}

Predicate Predicate::notEqual(std::string property, base::Value value) {
    Predicate p;
    p.andNotEqual(std::move(property), std::move(value));
    return p;
}

// Copies this list and appends the other's, so both operands stay unchanged and duplicates remain.
Predicate Predicate::operator&&(const Predicate& other) const {
    Predicate p = *this;
    p.comparisons_.insert(p.comparisons_.end(), other.comparisons_.begin(),
                          other.comparisons_.end());
    return p;
}

Predicate& Predicate::andEqual(std::string property, base::Value value) {
    comparisons_.push_back({std::move(property), Op::Equal, std::move(value)});
    return *this;
}

Predicate& Predicate::andNotEqual(std::string property, base::Value value) {
    comparisons_.push_back({std::move(property), Op::NotEqual, std::move(value)});
    return *this;
}

}  // namespace db
