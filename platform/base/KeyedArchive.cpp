#include "base/KeyedArchive.h"

#include <plist/plist.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "base/FileManager.h"
#include "base/PlistNode.h"

namespace base {

namespace {

constexpr int kMaxDepth = 512;
constexpr const char* kRootKey = "root";

// ---- the class registry ----

struct Registry {
    std::mutex mutex;
    std::unordered_map<std::string, ArchivableFactory> factories;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

ArchivableFactory factoryFor(const std::string& name) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.factories.find(name);
    return it == r.factories.end() ? nullptr : it->second;
}

// Field keys that begin with "$" would clash with the layout's own keys; they are stored with
// one more "$" in front.
std::string storedKey(std::string_view key) {
    return key.starts_with('$') ? "$" + std::string(key) : std::string(key);
}

plist_t uid(std::uint64_t id) {
    return plist_new_uid(id);
}

// The items of an array node, in order, in one pass: libplist finds an item by index by walking
// its list, so reading items one by one would cost the square of the array's length.
std::vector<plist_t> arrayItems(plist_t array) {
    std::vector<plist_t> items;
    items.reserve(plist_array_get_size(array));
    plist_array_iter it = nullptr;
    plist_array_new_iter(array, &it);
    for (;;) {
        plist_t item = nullptr;
        plist_array_next_item(array, it, &item);
        if (!item) break;
        items.push_back(item);
    }
    std::free(it);
    return items;
}

// ---- writing ----

class ArchiveWriter {
  public:
    std::string error;

    ArchiveWriter() { objects_.push_back(plist_new_string("$null")); }
    ~ArchiveWriter() {
        // The reference lists' items belong to no node; the records are in objects_.
        for (auto& [list, items] : lists_)
            if (list != objectsList_)
                for (void* item : items) plist_free(item);
        for (plist_t node : objects_)
            if (node) plist_free(node);
    }

    // The UID of the stored value; 0 ("$null") for nil and after an error.
    std::uint64_t encode(const Value& v, int depth);

    Bytes finish(std::uint64_t rootId) {
        plist_t top = plist_new_dict();
        plist_dict_set_item(top, kRootKey, uid(rootId));
        plist_t archive = plist_new_dict();
        plist_dict_set_item(archive, "$version", plist_new_uint(100000));
        plist_dict_set_item(archive, "$archiver", plist_new_string("NSKeyedArchiver"));
        plist_dict_set_item(archive, "$top", top);
        // The records stay in objects_ and the long lists beside their records: the writer takes
        // them from there (libplist's arrays cost the square of their length to build).
        plist_t objects = plist_new_array();
        plist_dict_set_item(archive, "$objects", objects);
        for (plist_t& node : objects_)
            if (!node) node = plist_new_bool(0);
        objectsList_ = objects;
        lists_[objects].assign(objects_.begin(), objects_.end());
        Bytes bytes = PlistNode::toBinary(archive, &lists_);
        plist_free(archive);
        return bytes;
    }

  private:
    // Every stored object in UID order; a reserved slot is null until filled.
    std::vector<plist_t> objects_;
    // The UID lists of arrays and dictionaries, by the empty array node that stands for each in
    // its record, and $objects.
    PlistNode::Splices lists_;
    const void* objectsList_ = nullptr;
    std::unordered_map<const void*, std::uint64_t> shared_;  // containers and objects
    // Holds every container and object met, so that no address in shared_ is freed and reused
    // by a temporary made during encoding.
    std::vector<Value> keepAlive_;
    std::unordered_map<std::string, std::uint64_t> strings_;
    std::unordered_map<std::string, std::uint64_t> classes_;

    std::uint64_t append(plist_t node) {
        objects_.push_back(node);
        return objects_.size() - 1;
    }
    // A slot filled later, so that children (and cycles) can refer to it.
    std::uint64_t reserve(const void* identity, const Value& holder) {
        keepAlive_.push_back(holder);
        std::uint64_t id = append(nullptr);
        shared_[identity] = id;
        return id;
    }
    void fill(std::uint64_t id, plist_t node) { objects_[id] = node; }
    std::uint64_t classId(const std::string& name, std::vector<std::string> hierarchy) {
        auto it = classes_.find(name);
        if (it != classes_.end()) return it->second;
        plist_t cls = plist_new_dict();
        plist_dict_set_item(cls, "$classname", plist_new_string(name.c_str()));
        plist_t chain = plist_new_array();
        for (auto& c : hierarchy) plist_array_append_item(chain, plist_new_string(c.c_str()));
        plist_dict_set_item(cls, "$classes", chain);
        std::uint64_t id = append(cls);
        classes_[name] = id;
        return id;
    }

    friend class ObjectCoder;
};

// The Coder handed to Archivable::encode: writes into the object's record.
class ObjectCoder : public Coder {
  public:
    ObjectCoder(ArchiveWriter& writer, plist_t record, int depth)
        : writer_(writer), record_(record), depth_(depth) {}

    void encodeInt32(std::string_view key, std::int32_t value) override {
        set(key, plist_new_uint(std::uint64_t(std::int64_t(value))));
    }
    void encodeInt64(std::string_view key, std::int64_t value) override {
        set(key, plist_new_uint(std::uint64_t(value)));
    }
    void encodeBool(std::string_view key, bool value) override { set(key, plist_new_bool(value)); }
    void encodeDouble(std::string_view key, double value) override {
        set(key, plist_new_real(value));
    }
    void encodeValue(std::string_view key, const Value& value) override {
        if (value.isNil()) return;
        set(key, uid(writer_.encode(value, depth_ + 1)));
    }

  private:
    ArchiveWriter& writer_;
    plist_t record_;
    int depth_;

    void set(std::string_view key, plist_t node) {
        plist_dict_set_item(record_, storedKey(key).c_str(), node);
    }
};

std::uint64_t ArchiveWriter::encode(const Value& v, int depth) {
    using Kind = Value::Kind;
    if (!error.empty()) return 0;
    if (depth > kMaxDepth) {
        error = "value nested too deeply to archive";
        return 0;
    }
    switch (v.kind()) {
        case Kind::Nil:
            return 0;
        case Kind::Bool:
            return append(plist_new_bool(v.boolValue()));
        case Kind::Int:
            return append(plist_new_uint(std::uint64_t(v.longLongValue())));
        case Kind::Double:
            return append(plist_new_real(v.doubleValue()));
        case Kind::Data:
            return append(
                plist_new_data(reinterpret_cast<const char*>(v.bytes().data()), v.bytes().size()));
        case Kind::String: {
            auto it = strings_.find(v.string());
            if (it != strings_.end()) return it->second;
            plist_t node = static_cast<plist_t>(PlistNode::newString(v.string(), &error));
            if (!node) return 0;
            std::uint64_t id = append(node);
            strings_[v.string()] = id;
            return id;
        }
        case Kind::Null: {
            plist_t record = plist_new_dict();
            plist_dict_set_item(record, "$class", uid(classId("NSNull", {"NSNull", "NSObject"})));
            return append(record);
        }
        case Kind::Date: {
            plist_t record = plist_new_dict();
            plist_dict_set_item(record, "NS.time",
                                plist_new_real(v.dateValue() - PlistNode::kSecondsFrom1970To2001));
            plist_dict_set_item(record, "$class", uid(classId("NSDate", {"NSDate", "NSObject"})));
            return append(record);
        }
        case Kind::Array: {
            const void* identity = &v.items();
            if (auto it = shared_.find(identity); it != shared_.end()) return it->second;
            std::uint64_t id = reserve(identity, v);
            plist_t refs = plist_new_array();
            auto& items = lists_[refs];  // stays valid: the map's elements never move
            items.reserve(v.items().size());
            for (auto& item : v.items()) items.push_back(uid(encode(item, depth + 1)));
            plist_t record = plist_new_dict();
            plist_dict_set_item(record, "NS.objects", refs);
            plist_dict_set_item(
                record, "$class",
                uid(classId("NSMutableArray", {"NSMutableArray", "NSArray", "NSObject"})));
            fill(id, record);
            return id;
        }
        case Kind::Dictionary: {
            const void* identity = &v.entries();
            if (auto it = shared_.find(identity); it != shared_.end()) return it->second;
            std::uint64_t id = reserve(identity, v);
            plist_t keys = plist_new_array();
            plist_t values = plist_new_array();
            auto& keyItems = lists_[keys];
            auto& valueItems = lists_[values];
            for (auto& [key, value] : v.entries()) {
                keyItems.push_back(uid(encode(Value(key), depth + 1)));
                valueItems.push_back(uid(encode(value, depth + 1)));
            }
            plist_t record = plist_new_dict();
            plist_dict_set_item(record, "NS.keys", keys);
            plist_dict_set_item(record, "NS.objects", values);
            plist_dict_set_item(record, "$class",
                                uid(classId("NSMutableDictionary",
                                            {"NSMutableDictionary", "NSDictionary", "NSObject"})));
            fill(id, record);
            return id;
        }
        case Kind::Object: {
            auto object = v.objectAs<Archivable>();
            if (!object) {
                error = "an app object that is not Archivable cannot be archived";
                return 0;
            }
            const void* identity = object.get();
            if (auto it = shared_.find(identity); it != shared_.end()) return it->second;
            std::uint64_t id = reserve(identity, v);
            std::string name = object->className();
            plist_t record = plist_new_dict();
            ObjectCoder coder(*this, record, depth);
            object->encode(coder);
            plist_dict_set_item(record, "$class", uid(classId(name, {name, "NSObject"})));
            fill(id, record);
            return id;
        }
    }
    return 0;
}

// ---- reading ----

std::string stringOf(plist_t node) {
    if (!node || plist_get_node_type(node) != PLIST_STRING) return {};
    return PlistNode::stringOf(node);
}

bool uidOf(plist_t node, std::uint64_t* id) {
    if (!node || plist_get_node_type(node) != PLIST_UID) return false;
    plist_get_uid_val(node, id);
    return true;
}

// Booleans, numbers, strings, data and dates are stored in place rather than as object records.
bool isScalar(plist_t node) {
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN:
        case PLIST_UINT:
        case PLIST_REAL:
        case PLIST_STRING:
        case PLIST_DATA:
        case PLIST_DATE:
            return true;
        default:
            return false;
    }
}

class ArchiveReader {
  public:
    std::string error;

    explicit ArchiveReader(plist_t objects)
        : objects_(arrayItems(objects)),
          count_(objects_.size()),
          cache_(count_),
          ready_(count_, 0) {}

    Value decode(std::uint64_t id, int depth);
    // A field of an object's record: scalars stored in place, references resolved.
    Value field(plist_t node, int depth) {
        if (!node) return {};
        std::uint64_t id = 0;
        if (uidOf(node, &id)) return decode(id, depth + 1);
        return isScalar(node) ? PlistNode::toValue(node) : Value();
    }

  private:
    std::vector<plist_t> objects_;
    std::size_t count_;
    std::vector<Value> cache_;
    std::vector<char> ready_;

    Value failWith(std::string why) {
        if (error.empty()) error = std::move(why);
        return {};
    }
    Value decodeRecord(std::uint64_t id, plist_t record, int depth);
    // The UID list of a record's array key, decoded.
    bool decodeList(plist_t record, const char* key, int depth, std::vector<Value>& out) {
        plist_t list = plist_dict_get_item(record, key);
        if (!list || plist_get_node_type(list) != PLIST_ARRAY) return false;
        const std::vector<plist_t> refs = arrayItems(list);
        out.reserve(refs.size());
        for (plist_t item : refs) {
            std::uint64_t ref = 0;
            if (!uidOf(item, &ref)) return false;
            out.push_back(decode(ref, depth + 1));
            if (!error.empty()) return false;
        }
        return true;
    }

    friend class RecordDecoder;
};

// The Decoder handed to Archivable::decode: reads the object's record.
class RecordDecoder : public Decoder {
  public:
    RecordDecoder(ArchiveReader& reader, plist_t record, int depth)
        : reader_(reader), record_(record), depth_(depth) {}

    bool containsValueForKey(std::string_view key) const override {
        return plist_dict_get_item(record_, storedKey(key).c_str()) != nullptr;
    }
    Value decodeValue(std::string_view key) const override {
        if (!reader_.error.empty()) return {};
        return reader_.field(plist_dict_get_item(record_, storedKey(key).c_str()), depth_);
    }

  private:
    ArchiveReader& reader_;
    plist_t record_;
    int depth_;
};

Value ArchiveReader::decode(std::uint64_t id, int depth) {
    if (!error.empty()) return {};
    if (id >= count_) return failWith("damaged archive: reference out of range");
    if (id == 0) return {};
    if (ready_[id]) return cache_[id];
    if (depth > kMaxDepth) return failWith("damaged archive: nested too deeply");
    plist_t node = objects_[std::size_t(id)];
    if (isScalar(node)) {
        cache_[id] = PlistNode::toValue(node);
        ready_[id] = 1;
        return cache_[id];
    }
    if (plist_get_node_type(node) == PLIST_DICT) return decodeRecord(id, node, depth);
    return failWith("damaged archive: unexpected object");
}

Value ArchiveReader::decodeRecord(std::uint64_t id, plist_t record, int depth) {
    std::uint64_t classRef = 0;
    if (!uidOf(plist_dict_get_item(record, "$class"), &classRef) || classRef >= count_)
        return failWith("damaged archive: object without a class");
    plist_t cls = objects_[std::size_t(classRef)];
    if (plist_get_node_type(cls) != PLIST_DICT) return failWith("damaged archive: bad class");
    std::string name = stringOf(plist_dict_get_item(cls, "$classname"));
    if (name.empty()) return failWith("damaged archive: class without a name");

    auto remember = [&](Value v) {
        cache_[id] = v;
        ready_[id] = 1;
        return v;
    };
    if (name == "NSArray" || name == "NSMutableArray" || name == "NSSet" ||
        name == "NSMutableSet" || name == "NSOrderedSet" || name == "NSMutableOrderedSet") {
        // Remembered before the items, so that an array holding itself comes back that way.
        Value array = remember(Value::array());
        std::vector<Value> items;
        if (!decodeList(record, "NS.objects", depth, items))
            return failWith(error.empty() ? "damaged archive: bad array" : error);
        for (auto& item : items) array.append(std::move(item));
        return array;
    }
    if (name == "NSDictionary" || name == "NSMutableDictionary") {
        Value dict = remember(Value::dictionary());
        std::vector<Value> keys, values;
        if (!decodeList(record, "NS.keys", depth, keys) ||
            !decodeList(record, "NS.objects", depth, values) || keys.size() != values.size())
            return failWith(error.empty() ? "damaged archive: bad dictionary" : error);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (!keys[i].isString())
                return failWith("archive holds a dictionary key that is not a string");
            dict.set(keys[i].string(), values[i]);
        }
        return dict;
    }
    if (name == "NSString" || name == "NSMutableString")
        return remember(Value(stringOf(plist_dict_get_item(record, "NS.string"))));
    if (name == "NSData" || name == "NSMutableData") {
        plist_t data = plist_dict_get_item(record, "NS.data");
        return remember(data ? PlistNode::toValue(data) : Value::data({}));
    }
    if (name == "NSDate") {
        double t = 0;
        plist_t time = plist_dict_get_item(record, "NS.time");
        if (time && plist_get_node_type(time) == PLIST_REAL) plist_get_real_val(time, &t);
        return remember(Value::date(t + PlistNode::kSecondsFrom1970To2001));
    }
    if (name == "NSNull") return remember(Value::null());

    ArchivableFactory factory = factoryFor(name);
    if (!factory)
        return failWith("archive holds an object of the unregistered class \"" + name + "\"");
    std::shared_ptr<Archivable> object = factory();
    if (!object) return failWith("the factory of \"" + name + "\" made no object");
    // Remembered before decoding, so that objects referring back to it get this object.
    Value result = remember(Value(std::shared_ptr<Object>(object)));
    RecordDecoder decoder(*this, record, depth);
    object->decode(decoder);
    return result;
}

}  // namespace

void registerArchivableClass(std::string className, ArchivableFactory factory) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    if (factory)
        r.factories[std::move(className)] = std::move(factory);
    else
        r.factories.erase(className);
}

bool isArchivableClassRegistered(std::string_view className) {
    return factoryFor(std::string(className)) != nullptr;
}

Bytes KeyedArchive::archivedDataWithRootObject(const Value& root, std::string* error) {
    ArchiveWriter writer;
    std::uint64_t id = writer.encode(root, 0);
    if (!writer.error.empty()) {
        if (error) *error = writer.error;
        return {};
    }
    return writer.finish(id);
}

Value KeyedArchive::unarchiveObjectWithData(const Bytes& data, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return Value();
    };
    if (data.empty()) return fail("empty archive");
    std::string why;
    bool binary = false;
    auto archive = PlistNode::parse(reinterpret_cast<const char*>(data.data()), data.size(),
                                    kMaxDepth, &binary, &why);
    if (!archive) return fail(why);
    plist_t root = archive.get();
    if (plist_get_node_type(root) != PLIST_DICT) return fail("not a keyed archive");
    plist_t objects = plist_dict_get_item(root, "$objects");
    plist_t top = plist_dict_get_item(root, "$top");
    if (!objects || plist_get_node_type(objects) != PLIST_ARRAY || !top ||
        plist_get_node_type(top) != PLIST_DICT)
        return fail("not a keyed archive");
    std::uint64_t rootId = 0;
    if (!uidOf(plist_dict_get_item(top, kRootKey), &rootId))
        return fail("keyed archive without a root");
    ArchiveReader reader(objects);
    Value value = reader.decode(rootId, 0);
    if (!reader.error.empty()) return fail(reader.error);
    return value;
}

bool KeyedArchive::archiveRootObject_toFile(const Value& root, std::string_view path,
                                            std::string* error) {
    std::string why;
    Bytes bytes = archivedDataWithRootObject(root, &why);
    if (bytes.empty()) {
        if (error) *error = why;
        return false;
    }
    FileError fileError;
    if (FileManager::writeFileAtomically(path, bytes, &fileError)) return true;
    if (error) *error = fileError.message;
    return false;
}

Value KeyedArchive::unarchiveObjectWithFile(std::string_view path, std::string* error) {
    FileError fileError;
    auto bytes = FileManager::readFile(path, &fileError);
    if (!bytes) {
        if (error)
            *error =
                fileError.message.empty() ? "cannot read " + std::string(path) : fileError.message;
        return {};
    }
    return unarchiveObjectWithData(*bytes, error);
}

}  // namespace base
