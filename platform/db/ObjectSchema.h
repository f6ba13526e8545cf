#pragma once
// The schema of a db::ObjectStore: which classes of objects it keeps and their typed
// properties, plus ObjectRef, the identity of one stored object. Plain data records.
//
// Each class becomes a table (one column per scalar property, in the order declared) and each
// list property a link table that keeps the list's order. Class and property names are the
// app's own identifiers (letters, digits and '_'); the store refuses any other name.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Value.h"

namespace db {

enum class PropertyType {
    String,
    Int,  // 64-bit
    Bool,
    Double,
    Date,  // seconds since 1970
    Data,
    StringList,
    IntList,
    ObjectList,  // ordered links to objects of PropertySchema::objectClass
};

struct PropertySchema {
    PropertySchema() = default;
    PropertySchema(std::string name, PropertyType type, base::Value defaultValue = {},
                   std::string objectClass = {})
        : name(std::move(name)),
          type(type),
          defaultValue(std::move(defaultValue)),
          objectClass(std::move(objectClass)) {}

    std::string name;
    PropertyType type = PropertyType::String;
    // The value an added object gets when it does not carry the property. Without one, int,
    // bool and double properties get 0 and string, date and data properties stay unset (null).
    base::Value defaultValue;
    std::string objectClass;  // the linked class of an ObjectList

    bool isList() const {
        return type == PropertyType::StringList || type == PropertyType::IntList ||
               type == PropertyType::ObjectList;
    }
};

struct ClassSchema {
    ClassSchema() = default;
    ClassSchema(std::string name, std::vector<PropertySchema> properties,
                std::string primaryKey = {})
        : name(std::move(name)),
          properties(std::move(properties)),
          primaryKey(std::move(primaryKey)) {}

    std::string name;
    std::vector<PropertySchema> properties;
    // The name of a String or Int property whose values are unique; empty for none. add() of an
    // object whose key is already stored updates that object; an object without one is refused.
    std::string primaryKey;

    const PropertySchema* property(std::string_view propertyName) const {
        for (const auto& p : properties) {
            if (p.name == propertyName) return &p;
        }
        return nullptr;
    }
};

// One stored object: its class and its key in that class (never reused after a delete).
struct ObjectRef {
    std::string className;
    std::int64_t key = 0;

    bool isValid() const { return key > 0; }
    bool operator==(const ObjectRef&) const = default;
};

}  // namespace db
