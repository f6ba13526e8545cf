#pragma once
// db::Predicate: the condition of an ObjectStore query: comparisons of scalar properties with
// values, = or !=, all of which must hold (AND). An empty predicate matches every object.
//
//   auto p = db::Predicate::equal("categoryId", id) && db::Predicate::notEqual("type", 2);
//
// Values are compared as the property's type (the string "3" equals the int 3 for an Int
// property); an unset property equals a nil or null value, and differs from any other value.

#include <string>
#include <vector>

#include "base/Value.h"

namespace db {

class Predicate {
  public:
    enum class Op { Equal, NotEqual };
    struct Comparison {
        std::string property;
        Op op = Op::Equal;
        base::Value value;
    };

    Predicate() = default;
    static Predicate equal(std::string property, base::Value value);
    static Predicate notEqual(std::string property, base::Value value);

    Predicate operator&&(const Predicate& other) const;
    Predicate& andEqual(std::string property, base::Value value);
    Predicate& andNotEqual(std::string property, base::Value value);

    const std::vector<Comparison>& comparisons() const { return comparisons_; }
    bool empty() const { return comparisons_.empty(); }

  private:
    std::vector<Comparison> comparisons_;
};

}  // namespace db
