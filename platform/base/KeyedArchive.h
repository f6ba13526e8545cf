#pragma once
// base::KeyedArchive: saves one root object to a file or to bytes (for database BLOBs) and reads
// it back. The root is a Value tree or a model object of a registered class (base::Archivable);
// model objects may also sit inside the tree as Value(std::shared_ptr<Object>).
//
// The bytes are a binary property list in the platform's keyed-archive layout ("$archiver",
// "$objects", "$top" with UID references, classes named by "$classname"/"$classes"), so the
// files read as ordinary keyed archives. Shared objects are stored once and come back shared.
//
// Reading is defensive: a missing, empty or damaged archive reads as nil, and a class name that
// has not been registered makes the whole archive read as nil. No class is ever made from a name
// that the app did not register. An array or dictionary that holds itself (through its items or
// an object inside it) is damage too, since nothing could let go of it, and the writer refuses
// to write one (so what it writes reads back); objects may still refer
// to each other, and whoever reads such a graph cuts its cycles when done with it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Value.h"

namespace base {

class Coder;
class Decoder;

// A model class that can be archived. Register it once (registerArchivableClass) under the name
// that className() answers.
class Archivable : public Object {
  public:
    virtual std::string className() const = 0;
    virtual void encode(Coder& coder) const = 0;
    // Called on a freshly made object (from the registered factory).
    virtual void decode(const Decoder& decoder) = 0;
};

using ArchivableFactory = std::function<std::shared_ptr<Archivable>()>;

// Registers (or replaces) the factory for a class name. Thread-safe.
void registerArchivableClass(std::string className, ArchivableFactory factory);
template <class T>
void registerArchivableClass(std::string className) {
    registerArchivableClass(std::move(className), [] { return std::make_shared<T>(); });
}
bool isArchivableClassRegistered(std::string_view className);

// Writes the fields of one object. Scalars (int32, int64, bool, double) are stored in the
// object's own record; strings, data, dates, Values and objects as references, the way the
// platform stores objects (so an integer given as a Value is a "number object").
class Coder {
  public:
    virtual ~Coder() = default;
    virtual void encodeInt32(std::string_view key, std::int32_t value) = 0;
    virtual void encodeInt64(std::string_view key, std::int64_t value) = 0;
    virtual void encodeBool(std::string_view key, bool value) = 0;
    virtual void encodeDouble(std::string_view key, double value) = 0;
    virtual void encodeValue(std::string_view key, const Value& value) = 0;  // nil: nothing stored
    void encodeString(std::string_view key, std::string_view value) {
        encodeValue(key, Value(value));
    }
    void encodeData(std::string_view key, const Bytes& value) {
        encodeValue(key, Value::data(value));
    }
    void encodeDate(std::string_view key, double secondsSince1970) {
        encodeValue(key, Value::date(secondsSince1970));
    }
    void encodeObject(std::string_view key, std::shared_ptr<Archivable> object) {
        encodeValue(key, Value(std::shared_ptr<Object>(std::move(object))));
    }
    template <class T>
    void encodeObjects(std::string_view key, const std::vector<std::shared_ptr<T>>& objects) {
        std::vector<Value> items;
        for (auto& o : objects) items.emplace_back(std::shared_ptr<Object>(o));
        encodeValue(key, Value::array(std::move(items)));
    }
};

// Reads the fields of one object. A missing key or a value of another kind reads as 0, false,
// "", empty or nullptr; numbers convert like Value's accessors (decodeInt32 keeps what
// Value::intValue() keeps).
class Decoder {
  public:
    virtual ~Decoder() = default;
    virtual bool containsValueForKey(std::string_view key) const = 0;
    virtual Value decodeValue(std::string_view key) const = 0;  // nil when missing
    std::int32_t decodeInt32(std::string_view key) const { return decodeValue(key).intValue(); }
    std::int64_t decodeInt64(std::string_view key) const {
        return decodeValue(key).longLongValue();
    }
    bool decodeBool(std::string_view key) const { return decodeValue(key).boolValue(); }
    double decodeDouble(std::string_view key) const { return decodeValue(key).doubleValue(); }
    std::string decodeString(std::string_view key) const { return decodeValue(key).string(); }
    Bytes decodeData(std::string_view key) const { return decodeValue(key).bytes(); }
    double decodeDate(std::string_view key) const { return decodeValue(key).dateValue(); }
    std::shared_ptr<Archivable> decodeObject(std::string_view key) const {
        return decodeValue(key).objectAs<Archivable>();
    }
    template <class T>
    std::shared_ptr<T> decodeObjectOf(std::string_view key) const {
        return decodeValue(key).objectAs<T>();
    }
    // The objects of class T in an array; other items are skipped.
    template <class T>
    std::vector<std::shared_ptr<T>> decodeObjectsOf(std::string_view key) const {
        std::vector<std::shared_ptr<T>> result;
        const Value list = decodeValue(key);  // held: the loop must not outlive the array
        for (auto& item : list.items())
            if (auto o = item.objectAs<T>()) result.push_back(std::move(o));
        return result;
    }
};

class KeyedArchive {
  public:
    // Empty bytes and an error text when the tree holds an app object that is not Archivable or
    // a list or dictionary that holds itself.
    static Bytes archivedDataWithRootObject(const Value& root, std::string* error = nullptr);
    static Bytes archivedDataWithRootObject(const std::shared_ptr<Archivable>& root,
                                            std::string* error = nullptr) {
        return archivedDataWithRootObject(Value(std::shared_ptr<Object>(root)), error);
    }
    // Nil (and an error text) for empty, damaged or unregistered content.
    static Value unarchiveObjectWithData(const Bytes& data, std::string* error = nullptr);
    template <class T>
    static std::shared_ptr<T> unarchiveObjectOf(const Bytes& data) {
        return unarchiveObjectWithData(data).objectAs<T>();
    }

    // Atomic whole-file write (temporary file, flush, rename); missing folders are created.
    static bool archiveRootObject_toFile(const Value& root, std::string_view path,
                                         std::string* error = nullptr);
    static bool archiveRootObject_toFile(const std::shared_ptr<Archivable>& root,
                                         std::string_view path, std::string* error = nullptr) {
        return archiveRootObject_toFile(Value(std::shared_ptr<Object>(root)), path, error);
    }
    static Value unarchiveObjectWithFile(std::string_view path, std::string* error = nullptr);
    template <class T>
    static std::shared_ptr<T> unarchiveObjectOfFile(std::string_view path) {
        return unarchiveObjectWithFile(path).objectAs<T>();
    }
};

}  // namespace base
