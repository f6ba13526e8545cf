#include "base/KeyedArchive.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/FileManager.h"
#include "base/PlistNode.h"
#include "base/detail/Utf8.h"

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

// ---- writing ----

// Writes the archive's binary form straight from the value tree: every stored object gets its
// UID in $objects, and its record (or scalar) goes into the builder as it is met.
class ArchiveWriter {
  public:
    using Ref = BinaryPlistBuilder::Ref;
    std::string error;

    ArchiveWriter() { objects_.push_back(out_.string("$null")); }

    // The UID of the stored value; 0 ("$null") for nil and after an error.
    std::uint64_t encode(const Value& v, int depth);

    Bytes finish(std::uint64_t rootId) {
        const Ref top = out_.newDictionary();
        out_.setEntries(top, {out_.string(kRootKey)}, {out_.uid(rootId)});
        const Ref objects = out_.newArray();
        out_.setItems(objects, objects_);
        const Ref archive = out_.newDictionary();
        out_.setEntries(archive,
                        {out_.string("$version"), out_.string("$archiver"), out_.string("$top"),
                         out_.string("$objects")},
                        {out_.integer(100000), out_.string("NSKeyedArchiver"), top, objects});
        return out_.write(archive);
    }

    BinaryPlistBuilder& out() { return out_; }
    Ref uid(std::uint64_t id) { return out_.uid(id); }

  private:
    BinaryPlistBuilder out_;
    // Every stored object's record or scalar, in UID order.
    std::vector<Ref> objects_;
    std::unordered_map<const void*, std::uint64_t> shared_;  // containers and objects
    // Holds every container and object met, so that no address in shared_ is freed and reused
    // by a temporary made during encoding.
    std::vector<Value> keepAlive_;
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>()(s);
        }
    };
    std::unordered_map<std::string, std::uint64_t, TextHash, std::equal_to<>> strings_;
    std::unordered_map<std::string, std::uint64_t> classes_;

    std::uint64_t append(Ref ref) {
        objects_.push_back(ref);
        return objects_.size() - 1;
    }
    // A slot filled later, so that children (and cycles) can refer to it.
    std::uint64_t reserve(const void* identity, const Value& holder) {
        keepAlive_.push_back(holder);
        std::uint64_t id = append(0);
        shared_[identity] = id;
        return id;
    }
    std::uint64_t encodeString(std::string_view text) {
        auto it = strings_.find(text);
        if (it != strings_.end()) return it->second;
        if (!PlistNode::canHoldString(text, &error)) return 0;
        const std::uint64_t id = append(out_.string(detail::validUtf8(text)));
        strings_.emplace(std::string(text), id);
        return id;
    }
    // A record: its fields, then its class.
    Ref record(std::vector<Ref> keys, std::vector<Ref> values, std::uint64_t classUid) {
        keys.push_back(out_.string("$class"));
        values.push_back(out_.uid(classUid));
        const Ref dictionary = out_.newDictionary();
        out_.setEntries(dictionary, keys, values);
        return dictionary;
    }
    std::uint64_t classId(const std::string& name, const std::vector<std::string_view>& hierarchy) {
        auto it = classes_.find(name);
        if (it != classes_.end()) return it->second;
        std::vector<Ref> chain;
        for (auto c : hierarchy) chain.push_back(out_.string(c));
        const Ref list = out_.newArray();
        out_.setItems(list, chain);
        const Ref cls = out_.newDictionary();
        out_.setEntries(cls, {out_.string("$classname"), out_.string("$classes")},
                        {out_.string(name), list});
        std::uint64_t id = append(cls);
        classes_[name] = id;
        return id;
    }

    friend class ObjectCoder;
};

// The Coder handed to Archivable::encode: collects the fields of the object's record.
class ObjectCoder : public Coder {
  public:
    ObjectCoder(ArchiveWriter& writer, int depth) : writer_(writer), depth_(depth) {}

    void encodeInt32(std::string_view key, std::int32_t value) override {
        set(key, writer_.out().integer(std::uint64_t(std::int64_t(value))));
    }
    void encodeInt64(std::string_view key, std::int64_t value) override {
        set(key, writer_.out().integer(std::uint64_t(value)));
    }
    void encodeBool(std::string_view key, bool value) override {
        set(key, writer_.out().boolean(value));
    }
    void encodeDouble(std::string_view key, double value) override {
        set(key, writer_.out().real(value));
    }
    void encodeValue(std::string_view key, const Value& value) override {
        if (value.isNil()) return;
        const std::uint64_t id = writer_.encode(value, depth_ + 1);
        set(key, writer_.uid(id));
    }

    std::vector<ArchiveWriter::Ref> keys, values;

  private:
    ArchiveWriter& writer_;
    int depth_;

    // A field set twice keeps the last value, as a dictionary does.
    void set(std::string_view key, ArchiveWriter::Ref value) {
        const ArchiveWriter::Ref stored = writer_.out().string(detail::validUtf8(storedKey(key)));
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == stored) {
                values[i] = value;
                return;
            }
        }
        keys.push_back(stored);
        values.push_back(value);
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
            return append(out_.boolean(v.boolValue()));
        case Kind::Int:
            return append(out_.integer(std::uint64_t(v.longLongValue())));
        case Kind::Double:
            return append(out_.real(v.doubleValue()));
        case Kind::Data:
            return append(out_.data(v.bytes().data(), v.bytes().size()));
        case Kind::String:
            return encodeString(v.string());
        case Kind::Null:
            return append(record({}, {}, classId("NSNull", {"NSNull", "NSObject"})));
        case Kind::Date:
            return append(record({out_.string("NS.time")},
                                 {out_.real(v.dateValue() - PlistNode::kSecondsFrom1970To2001)},
                                 classId("NSDate", {"NSDate", "NSObject"})));
        case Kind::Array: {
            const void* identity = &v.items();
            if (auto it = shared_.find(identity); it != shared_.end()) return it->second;
            const std::uint64_t id = reserve(identity, v);
            std::vector<Ref> items;
            items.reserve(v.items().size());
            for (auto& item : v.items()) items.push_back(out_.uid(encode(item, depth + 1)));
            const Ref list = out_.newArray();
            out_.setItems(list, items);
            objects_[id] =
                record({out_.string("NS.objects")}, {list},
                       classId("NSMutableArray", {"NSMutableArray", "NSArray", "NSObject"}));
            return id;
        }
        case Kind::Dictionary: {
            const void* identity = &v.entries();
            if (auto it = shared_.find(identity); it != shared_.end()) return it->second;
            const std::uint64_t id = reserve(identity, v);
            std::vector<Ref> keyItems, valueItems;
            keyItems.reserve(v.entries().size());
            valueItems.reserve(v.entries().size());
            for (auto& [key, value] : v.entries()) {
                keyItems.push_back(out_.uid(encodeString(key)));
                valueItems.push_back(out_.uid(encode(value, depth + 1)));
            }
            const Ref keys = out_.newArray();
            out_.setItems(keys, keyItems);
            const Ref values = out_.newArray();
            out_.setItems(values, valueItems);
            objects_[id] =
                record({out_.string("NS.keys"), out_.string("NS.objects")}, {keys, values},
                       classId("NSMutableDictionary",
                               {"NSMutableDictionary", "NSDictionary", "NSObject"}));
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
            const std::uint64_t id = reserve(identity, v);
            const std::string name = object->className();
            ObjectCoder coder(*this, depth);
            object->encode(coder);
            objects_[id] = record(std::move(coder.keys), std::move(coder.values),
                                  classId(name, {name, "NSObject"}));
            return id;
        }
    }
    return 0;
}

// ---- reading ----

using Plist = BinaryPlistReader;

// Booleans, numbers, strings, data and dates are stored in place rather than as object records.
bool isScalar(const Plist::Object& o) {
    switch (o.kind) {
        case Plist::Kind::Boolean:
        case Plist::Kind::Integer:
        case Plist::Kind::Real:
        case Plist::Kind::String:
        case Plist::Kind::Data:
        case Plist::Kind::Date:
            return true;
        default:
            return false;
    }
}

// Reads the records of $objects straight from the archive's bytes, each once: what a UID refers
// to is decoded when first met and kept for every later reference.
class ArchiveReader {
  public:
    std::string error;

    ArchiveReader(const Plist& plist, const Plist::Object& objects)
        : plist_(plist),
          objects_(objects),
          count_(objects.count),
          cache_(count_),
          ready_(count_, 0) {}

    Value decode(std::uint64_t id, int depth);
    // A field of an object's record: scalars stored in place, references resolved.
    Value field(const Plist::Object& node, int depth) {
        if (node.kind == Plist::Kind::Uid) return decode(plist_.integer(node), depth + 1);
        return isScalar(node) ? plist_.scalar(node) : Value();
    }
    // The object stored under a key of a record; Invalid when absent.
    Plist::Object member(const Plist::Object& record, std::string_view key) const {
        Plist::Ref ref = 0;
        return plist_.find(record, key, &ref) ? plist_.object(ref) : Plist::Object();
    }

  private:
    const Plist& plist_;
    Plist::Object objects_;
    std::size_t count_;
    std::vector<Value> cache_;
    std::vector<char> ready_;

    Value failWith(std::string why) {
        if (error.empty()) error = std::move(why);
        return {};
    }
    Value decodeRecord(std::uint64_t id, const Plist::Object& record, int depth);
    // The UID list of a record's array key, decoded.
    bool decodeList(const Plist::Object& record, std::string_view key, int depth,
                    std::vector<Value>& out) {
        const Plist::Object list = member(record, key);
        if (list.kind != Plist::Kind::Array) return false;
        out.reserve(std::size_t(list.count));
        for (std::uint64_t i = 0; i < list.count; ++i) {
            const Plist::Object item = plist_.object(plist_.item(list, i));
            if (item.kind != Plist::Kind::Uid) return false;
            out.push_back(decode(plist_.integer(item), depth + 1));
            if (!error.empty()) return false;
        }
        return true;
    }
    std::string stringOf(const Plist::Object& node) const {
        return node.kind == Plist::Kind::String ? plist_.string(node) : std::string();
    }

    friend class RecordDecoder;
};

// The Decoder handed to Archivable::decode: reads the object's record.
class RecordDecoder : public Decoder {
  public:
    RecordDecoder(ArchiveReader& reader, const Plist::Object& record, int depth)
        : reader_(reader), record_(record), depth_(depth) {}

    bool containsValueForKey(std::string_view key) const override {
        return reader_.member(record_, storedKey(key)).kind != Plist::Kind::Invalid;
    }
    Value decodeValue(std::string_view key) const override {
        if (!reader_.error.empty()) return {};
        return reader_.field(reader_.member(record_, storedKey(key)), depth_);
    }

  private:
    ArchiveReader& reader_;
    Plist::Object record_;
    int depth_;
};

Value ArchiveReader::decode(std::uint64_t id, int depth) {
    if (!error.empty()) return {};
    if (id >= count_) return failWith("damaged archive: reference out of range");
    if (id == 0) return {};
    if (ready_[id]) return cache_[id];
    if (depth > kMaxDepth) return failWith("damaged archive: nested too deeply");
    const Plist::Object node = plist_.object(plist_.item(objects_, id));
    if (isScalar(node)) {
        cache_[id] = plist_.scalar(node);
        ready_[id] = 1;
        return cache_[id];
    }
    if (node.kind == Plist::Kind::Dictionary) return decodeRecord(id, node, depth);
    return failWith("damaged archive: unexpected object");
}

Value ArchiveReader::decodeRecord(std::uint64_t id, const Plist::Object& record, int depth) {
    const Plist::Object classUid = member(record, "$class");
    if (classUid.kind != Plist::Kind::Uid || plist_.integer(classUid) >= count_)
        return failWith("damaged archive: object without a class");
    const Plist::Object cls = plist_.object(plist_.item(objects_, plist_.integer(classUid)));
    if (cls.kind != Plist::Kind::Dictionary) return failWith("damaged archive: bad class");
    std::string name = stringOf(member(cls, "$classname"));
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
            dict.set(keys[i].string(), std::move(values[i]));
        }
        return dict;
    }
    if (name == "NSString" || name == "NSMutableString")
        return remember(Value(stringOf(member(record, "NS.string"))));
    if (name == "NSData" || name == "NSMutableData") {
        const Plist::Object data = member(record, "NS.data");
        if (data.kind == Plist::Kind::Invalid) return remember(Value::data({}));
        return remember(plist_.scalar(data));
    }
    if (name == "NSDate") {
        const Plist::Object time = member(record, "NS.time");
        const double t = time.kind == Plist::Kind::Real ? plist_.real(time) : 0;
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
    // The binary form is read in place; the XML form is read by libplist and turned into the
    // binary form first.
    const Bytes* bytes = &data;
    Bytes converted;
    if (data.size() < 8 || std::memcmp(data.data(), "bplist00", 8) != 0) {
        std::string why;
        auto archive = PlistNode::parse(reinterpret_cast<const char*>(data.data()), data.size(),
                                        kMaxDepth, nullptr, &why);
        if (!archive) return fail(why);
        converted = PlistNode::toBinary(archive.get());
        bytes = &converted;
    }
    Plist plist;
    std::string why;
    if (!plist.open(bytes->data(), bytes->size(), &why)) return fail(why);
    const Plist::Object root = plist.object(plist.top());
    Plist::Ref objectsRef = 0, topRef = 0, rootRef = 0;
    if (!plist.find(root, "$objects", &objectsRef) || !plist.find(root, "$top", &topRef))
        return fail("not a keyed archive");
    const Plist::Object objects = plist.object(objectsRef);
    const Plist::Object top = plist.object(topRef);
    if (objects.kind != Plist::Kind::Array || top.kind != Plist::Kind::Dictionary)
        return fail("not a keyed archive");
    const Plist::Object rootUid =
        plist.find(top, kRootKey, &rootRef) ? plist.object(rootRef) : Plist::Object();
    if (rootUid.kind != Plist::Kind::Uid) return fail("keyed archive without a root");
    ArchiveReader reader(plist, objects);
    Value value = reader.decode(plist.integer(rootUid), 0);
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
