#include "base/KeyedArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/FileManager.h"
#include "base/HeapReuse.h"
#include "base/PlistNode.h"
#include "base/detail/LargeArray.h"
#include "base/detail/Utf8.h"

namespace base {

namespace {

constexpr int kMaxDepth = 512;
constexpr const char* kRootKey = "root";
constexpr std::size_t kLargeArchive = std::size_t(1) << 20;
constexpr std::size_t kTreeBytesPerByte = 4;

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

// Containers and objects met while writing, by address: an open-addressing table, so that
// noting one allocates nothing but the table's growth.
class IdentityIndex {
  public:
    // The id noted for the address, or 0 (no stored object is noted with 0, "$null").
    std::uint64_t find(const void* identity) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = slotOf(identity, mask);; i = (i + 1) & mask) {
            if (slots_[i].identity == identity) return slots_[i].id;
            if (!slots_[i].identity) return 0;
        }
    }
    void add(const void* identity, std::uint64_t id) {
        if (4 * (used_ + 1) > 3 * slots_.size()) grow();  // at most three quarters full
        place(slots_, {identity, id});
        ++used_;
    }

  private:
    struct Slot {
        const void* identity = nullptr;
        std::uint64_t id = 0;
    };
    detail::LargeArray<Slot> slots_ = sized(256);
    std::size_t used_ = 0;

    static detail::LargeArray<Slot> sized(std::size_t count) {
        detail::LargeArray<Slot> slots;
        slots.resize(count);
        return slots;
    }

    static std::size_t slotOf(const void* identity, std::size_t mask) {
        return std::size_t((reinterpret_cast<std::uintptr_t>(identity) >> 4) *
                               0x9E3779B97F4A7C15ull >>
                           16) &
               mask;
    }
    static void place(detail::LargeArray<Slot>& slots, const Slot& slot) {
        const std::size_t mask = slots.size() - 1;
        std::size_t i = slotOf(slot.identity, mask);
        while (slots[i].identity) i = (i + 1) & mask;
        slots[i] = slot;
    }
    void grow() {
        detail::LargeArray<Slot> smaller(std::move(slots_));
        slots_ = sized(smaller.size() * 2);
        for (const Slot& slot : smaller)
            if (slot.identity) place(slots_, slot);
    }
};

bool isPlainAscii(std::string_view text) {
    for (char c : text)
        if (c == 0 || static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// A list or dictionary that holds itself is refused here as the reader refuses it, so that
// whatever is written reads back. Reading meets an object's fields in the order its decode()
// asks for them: an object that reads them in the order its encode() wrote them reads back.
//
// Writes the archive's binary form straight from the value tree: every stored object gets its
// UID in $objects, and its record (or scalar) goes into the builder as it is met. Everything
// is added in one fixed order (a call's later arguments before its earlier ones, as the archives
// written so far have it), so equal trees give equal bytes.
class ArchiveWriter {
  public:
    using Ref = BinaryPlistBuilder::Ref;
    std::string error;

    ArchiveWriter() { objects_.push_back(out_.string("$null")); }

    // The UID of the stored value; 0 ("$null") for nil and after an error.
    std::uint64_t encode(const Value& v, int depth);

    Bytes finish(std::uint64_t rootId) { return out_.write(finishArchive(rootId)); }
    bool finish(std::uint64_t rootId, const std::function<bool(std::string_view)>& sink) {
        return out_.write(finishArchive(rootId), sink);
    }

    BinaryPlistBuilder& out() { return out_; }
    Ref uid(std::uint64_t id) { return out_.uid(id); }

  private:
    // The archive's top dictionary around the objects.
    Ref finishArchive(std::uint64_t rootId) {
        const Ref top = out_.newDictionary();
        const Ref rootUid = out_.uid(rootId);
        const Ref rootKey = out_.string(kRootKey);
        out_.setEntries(top, {&rootKey, 1}, {&rootUid, 1});
        const Ref objects = out_.newArray();
        out_.setItems(objects, {objects_.data(), objects_.size()});
        const Ref archive = out_.newDictionary();
        const Ref values[] = {out_.integer(100000), out_.string("NSKeyedArchiver"), top, objects};
        const Ref keys[] = {out_.string("$version"), out_.string("$archiver"), out_.string("$top"),
                            out_.string("$objects")};
        out_.setEntries(archive, keys, values);
        return archive;
    }

    BinaryPlistBuilder out_;
    // Every stored object's record or scalar, in UID order.
    detail::LargeArray<Ref> objects_;
    IdentityIndex shared_;  // objects, and containers that may be met again
    // Holds every container and object met while an object encodes its fields, so that no
    // address in shared_ is freed and reused by a temporary made during encoding. What the root
    // holds outside objects lives as long as the root, which outlives the write.
    std::vector<Value> keepAlive_;
    int insideObjects_ = 0;
    // Plain ASCII strings by their leaf in the builder (a leaf is one text); others by text.
    detail::LargeArray<std::uint32_t> stringOfLeaf_;
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>()(s);
        }
    };
    std::unordered_map<std::string, std::uint64_t, TextHash, std::equal_to<>> strings_;
    std::unordered_map<std::string, std::uint64_t, TextHash, std::equal_to<>> classes_;
    // The record layout's own keys and classes, made when first needed.
    struct Known {
        Ref nsObjects = kNone, nsKeys = kNone, nsTime = kNone, classKey = kNone;
        std::uint64_t arrayClass = 0, dictionaryClass = 0, dateClass = 0, nullClass = 0;
    } known_;
    static constexpr Ref kNone = ~Ref(0);
    // Items and entries of the containers being written; each container pops what it pushed.
    std::vector<Ref> keyStack_, valueStack_;
    // The ids of the lists and dictionaries whose items are being written, outermost first. One
    // met again among its own items holds itself, which the reader refuses (nothing could ever
    // let go of it), so it is not written either. Objects met again are fine: the reader makes
    // an object before its fields, as it is made here.
    std::vector<std::uint64_t> filling_;

    // The id of a list or dictionary written before, 0 for a new one; sets the error for one
    // whose items are being written.
    std::uint64_t writtenContainer(const void* identity) {
        const std::uint64_t seen = shared_.find(identity);
        if (seen && std::find(filling_.begin(), filling_.end(), seen) != filling_.end()) {
            error = "a list or dictionary that holds itself cannot be archived";
            return 0;
        }
        return seen;
    }

    // Whether a list or dictionary could be met again, and so is noted by its address. One that
    // the tree holds once, met outside the objects' fields (which may hand one over twice), is
    // met once: looking up and noting each of those would miss the cache on nearly every
    // container of a large tree. Nor can it hold itself, which would take a second holder.
    bool mayMeetAgain(const Value& container) const {
        return insideObjects_ > 0 || !container.isHeldOnce();
    }

    Ref key(Ref& known, const char* text) {
        if (known == kNone) known = out_.string(text);
        return known;
    }
    std::uint64_t append(Ref ref) {
        objects_.push_back(ref);
        return objects_.size() - 1;
    }
    // A slot filled later, so that children (and cycles) can refer to it.
    std::uint64_t reserve(const void* identity, const Value& holder) {
        if (insideObjects_ > 0) keepAlive_.push_back(holder);
        std::uint64_t id = append(0);
        shared_.add(identity, id);
        return id;
    }
    std::uint64_t encodeString(std::string_view text) {
        if (isPlainAscii(text)) {
            const Ref leaf = out_.string(text);
            if (leaf < stringOfLeaf_.size() && stringOfLeaf_[leaf] != 0) return stringOfLeaf_[leaf];
            const std::uint64_t id = append(leaf);
            if (leaf >= stringOfLeaf_.size())
                stringOfLeaf_.resize(leaf + 1);  // its capacity grows by doubling
            stringOfLeaf_[leaf] = std::uint32_t(id);
            return id;
        }
        auto it = strings_.find(text);
        if (it != strings_.end()) return it->second;
        if (!PlistNode::canHoldString(text, &error)) return 0;
        const std::uint64_t id = append(out_.string(detail::validUtf8(text)));
        strings_.emplace(std::string(text), id);
        return id;
    }
    // A record: its fields (the ones pushed on the stacks from `from` on), then its class.
    Ref record(std::size_t keysFrom, std::size_t valuesFrom, std::uint64_t classUid) {
        keyStack_.push_back(key(known_.classKey, "$class"));
        valueStack_.push_back(out_.uid(classUid));
        const Ref dictionary = out_.newDictionary();
        out_.setEntries(dictionary, std::span(keyStack_).subspan(keysFrom),
                        std::span(valueStack_).subspan(valuesFrom));
        keyStack_.resize(keysFrom);
        valueStack_.resize(valuesFrom);
        return dictionary;
    }
    std::uint64_t classId(std::uint64_t& known, std::string_view name,
                          std::initializer_list<std::string_view> hierarchy) {
        if (known == 0) known = classId(name, hierarchy);
        return known;
    }
    std::uint64_t classId(std::string_view name,
                          std::initializer_list<std::string_view> hierarchy) {
        auto it = classes_.find(name);
        if (it != classes_.end()) return it->second;
        const std::size_t from = valueStack_.size();
        for (auto c : hierarchy) valueStack_.push_back(out_.string(c));
        const Ref list = out_.newArray();
        out_.setItems(list, std::span(valueStack_).subspan(from));
        valueStack_.resize(from);
        const Ref cls = out_.newDictionary();
        const Ref values[] = {out_.string(name), list};
        const Ref keys[] = {out_.string("$classname"), out_.string("$classes")};
        out_.setEntries(cls, keys, values);
        std::uint64_t id = append(cls);
        classes_.emplace(std::string(name), id);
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
        case Kind::Null: {
            const std::uint64_t cls = classId(known_.nullClass, "NSNull", {"NSNull", "NSObject"});
            return append(record(keyStack_.size(), valueStack_.size(), cls));
        }
        case Kind::Date: {
            const std::uint64_t cls = classId(known_.dateClass, "NSDate", {"NSDate", "NSObject"});
            const std::size_t keysFrom = keyStack_.size(), valuesFrom = valueStack_.size();
            valueStack_.push_back(out_.real(v.dateValue() - PlistNode::kSecondsFrom1970To2001));
            keyStack_.push_back(key(known_.nsTime, "NS.time"));
            return append(record(keysFrom, valuesFrom, cls));
        }
        case Kind::Array: {
            const void* identity = &v.items();
            const bool noted = mayMeetAgain(v);
            if (noted) {
                if (const std::uint64_t seen = writtenContainer(identity)) return seen;
                if (!error.empty()) return 0;
            }
            const std::uint64_t id = noted ? reserve(identity, v) : append(0);
            const std::size_t from = valueStack_.size();
            filling_.push_back(id);
            for (auto& item : v.items()) {
                const std::uint64_t itemId = encode(item, depth + 1);
                valueStack_.push_back(out_.uid(itemId));
            }
            filling_.pop_back();
            const Ref list = out_.newArray();
            out_.setItems(list, std::span(valueStack_).subspan(from));
            valueStack_.resize(from);
            const std::uint64_t cls = classId(known_.arrayClass, "NSMutableArray",
                                              {"NSMutableArray", "NSArray", "NSObject"});
            valueStack_.push_back(list);
            keyStack_.push_back(key(known_.nsObjects, "NS.objects"));
            objects_[id] = record(keyStack_.size() - 1, from, cls);
            return id;
        }
        case Kind::Dictionary: {
            const void* identity = &v.entries();
            const bool noted = mayMeetAgain(v);
            if (noted) {
                if (const std::uint64_t seen = writtenContainer(identity)) return seen;
                if (!error.empty()) return 0;
            }
            const std::uint64_t id = noted ? reserve(identity, v) : append(0);
            const std::size_t keysFrom = keyStack_.size(), valuesFrom = valueStack_.size();
            filling_.push_back(id);
            for (auto& [name, value] : v.entries()) {
                const std::uint64_t keyId = encodeString(name);
                keyStack_.push_back(out_.uid(keyId));
                const std::uint64_t valueId = encode(value, depth + 1);
                valueStack_.push_back(out_.uid(valueId));
            }
            filling_.pop_back();
            const Ref keys = out_.newArray();
            out_.setItems(keys, std::span(keyStack_).subspan(keysFrom));
            const Ref values = out_.newArray();
            out_.setItems(values, std::span(valueStack_).subspan(valuesFrom));
            keyStack_.resize(keysFrom);
            valueStack_.resize(valuesFrom);
            const std::uint64_t cls = classId(known_.dictionaryClass, "NSMutableDictionary",
                                              {"NSMutableDictionary", "NSDictionary", "NSObject"});
            valueStack_.push_back(keys);
            valueStack_.push_back(values);
            keyStack_.push_back(key(known_.nsKeys, "NS.keys"));
            keyStack_.push_back(key(known_.nsObjects, "NS.objects"));
            objects_[id] = record(keysFrom, valuesFrom, cls);
            return id;
        }
        case Kind::Object: {
            auto object = v.objectAs<Archivable>();
            if (!object) {
                error = "an app object that is not Archivable cannot be archived";
                return 0;
            }
            const void* identity = object.get();
            if (const std::uint64_t seen = shared_.find(identity)) return seen;
            const std::uint64_t id = reserve(identity, v);
            const std::string name = object->className();
            ObjectCoder coder(*this, depth);
            ++insideObjects_;
            object->encode(coder);
            --insideObjects_;
            const std::uint64_t cls = classId(name, {name, "NSObject"});
            const std::size_t keysFrom = keyStack_.size(), valuesFrom = valueStack_.size();
            keyStack_.insert(keyStack_.end(), coder.keys.begin(), coder.keys.end());
            valueStack_.insert(valueStack_.end(), coder.values.begin(), coder.values.end());
            objects_[id] = record(keysFrom, valuesFrom, cls);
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
          state_(count_, kUnread) {}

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

    // Empties every array and dictionary read so far, once the read has failed and lets go of
    // them: one that holds itself (through its own items or an object's field) would otherwise
    // keep itself alive, as it is shared by reference.
    void emptyContainers() {
        for (Value& v : cache_) v.removeAll();
    }

  private:
    const Plist& plist_;
    Plist::Object objects_;
    std::size_t count_;
    std::vector<Value> cache_;
    // Per object: not read yet, read (in cache_), an array or dictionary whose items are being
    // read (a reference to one of those from inside is a container that holds itself, which
    // nothing could ever let go of), or a scalar met once and not kept (read again, and kept,
    // when met again).
    enum : std::uint8_t { kUnread, kRead, kFilling, kSeenOnce };
    std::vector<std::uint8_t> state_;
    // Items of the containers being read; each container pops what it pushed.
    std::vector<Value> stack_;
    std::vector<Value::Entry> entries_;  // a dictionary's entries on their way in
    // What a class stands for, found once per class record (by its UID) rather than once per
    // object: most archives hold a few classes and many objects.
    enum class ClassKind : std::uint8_t { Array, Dictionary, String, Data, Date, Null, Object };
    struct ClassInfo {
        ClassKind kind;
        std::string name;  // app objects only
    };
    std::unordered_map<std::uint64_t, ClassInfo> classes_;
    const ClassInfo* classOf(std::uint64_t classId);

    Value failWith(std::string why) {
        if (error.empty()) error = std::move(why);
        return {};
    }
    Value decodeRecord(std::uint64_t id, const Plist::Object& record, int depth);
    // The UID list of a record's array key, decoded onto the end of stack_ (each container takes
    // its items from there, so that no list needs a vector of its own).
    bool decodeList(const Plist::Object& record, std::string_view key, int depth,
                    std::size_t* count) {
        const Plist::Object list = member(record, key);
        if (list.kind != Plist::Kind::Array) return false;
        *count = std::size_t(list.count);
        for (std::uint64_t i = 0; i < list.count; ++i) {
            const Plist::Object item = plist_.object(plist_.item(list, i));
            if (item.kind != Plist::Kind::Uid) return false;
            Value value = decode(plist_.integer(item), depth + 1);
            if (!error.empty()) return false;
            stack_.push_back(std::move(value));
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
    if (state_[id] == kRead) return cache_[id];
    if (state_[id] == kFilling)
        return failWith("damaged archive: a list or dictionary holds itself");
    if (depth > kMaxDepth) return failWith("damaged archive: nested too deeply");
    const Plist::Object node = plist_.object(plist_.item(objects_, id));
    if (isScalar(node)) {
        // Kept from its second reference on: most strings of a large archive are met once, and
        // holding each of those to the end would visit every one of them again when done.
        if (state_[id] == kUnread) {
            state_[id] = kSeenOnce;
            return plist_.scalar(node);
        }
        cache_[id] = plist_.scalar(node);
        state_[id] = kRead;
        return cache_[id];
    }
    if (node.kind == Plist::Kind::Dictionary) return decodeRecord(id, node, depth);
    return failWith("damaged archive: unexpected object");
}

const ArchiveReader::ClassInfo* ArchiveReader::classOf(std::uint64_t classId) {
    if (auto it = classes_.find(classId); it != classes_.end()) return &it->second;
    const Plist::Object cls = plist_.object(plist_.item(objects_, classId));
    if (cls.kind != Plist::Kind::Dictionary) {
        failWith("damaged archive: bad class");
        return nullptr;
    }
    std::string name = stringOf(member(cls, "$classname"));
    if (name.empty()) {
        failWith("damaged archive: class without a name");
        return nullptr;
    }
    ClassInfo info{ClassKind::Object, {}};
    if (name == "NSArray" || name == "NSMutableArray" || name == "NSSet" ||
        name == "NSMutableSet" || name == "NSOrderedSet" || name == "NSMutableOrderedSet")
        info.kind = ClassKind::Array;
    else if (name == "NSDictionary" || name == "NSMutableDictionary")
        info.kind = ClassKind::Dictionary;
    else if (name == "NSString" || name == "NSMutableString")
        info.kind = ClassKind::String;
    else if (name == "NSData" || name == "NSMutableData")
        info.kind = ClassKind::Data;
    else if (name == "NSDate")
        info.kind = ClassKind::Date;
    else if (name == "NSNull")
        info.kind = ClassKind::Null;
    else
        info.name = std::move(name);
    return &classes_.emplace(classId, std::move(info)).first->second;
}

Value ArchiveReader::decodeRecord(std::uint64_t id, const Plist::Object& record, int depth) {
    const Plist::Object classUid = member(record, "$class");
    if (classUid.kind != Plist::Kind::Uid || plist_.integer(classUid) >= count_)
        return failWith("damaged archive: object without a class");
    const ClassInfo* cls = classOf(plist_.integer(classUid));
    if (!cls) return {};

    auto remember = [&](Value v) {
        cache_[id] = v;
        state_[id] = kRead;
        return v;
    };
    switch (cls->kind) {
        case ClassKind::Array: {
            // Made once its items are read, at its final size: while they are read, a reference
            // to it from inside finds it filling and fails.
            const std::size_t from = stack_.size();
            std::size_t count = 0;
            state_[id] = kFilling;
            const bool read = decodeList(record, "NS.objects", depth, &count);
            state_[id] = kUnread;
            if (!read) {
                stack_.resize(from);
                return failWith(error.empty() ? "damaged archive: bad array" : error);
            }
            std::vector<Value> items(std::make_move_iterator(stack_.begin() + std::ptrdiff_t(from)),
                                     std::make_move_iterator(stack_.end()));
            stack_.resize(from);
            return remember(Value::array(std::move(items)));
        }
        case ClassKind::Dictionary: {
            const std::size_t from = stack_.size();
            std::size_t keys = 0, values = 0;
            state_[id] = kFilling;
            const bool read = decodeList(record, "NS.keys", depth, &keys) &&
                              decodeList(record, "NS.objects", depth, &values);
            state_[id] = kUnread;
            if (!read || keys != values) {
                stack_.resize(from);
                return failWith(error.empty() ? "damaged archive: bad dictionary" : error);
            }
            // The entries are gathered first, so that the dictionary is made at its size.
            entries_.clear();
            entries_.reserve(keys);
            for (std::size_t i = 0; i < keys; ++i) {
                const Value& key = stack_[from + i];
                if (!key.isString()) {
                    stack_.resize(from);
                    return failWith("archive holds a dictionary key that is not a string");
                }
                Value& value = stack_[from + keys + i];
                if (value.isNil()) {
                    // A missing value takes out the key, as setting nil does.
                    std::erase_if(entries_,
                                  [&](const Value::Entry& e) { return e.first == key.string(); });
                    continue;
                }
                entries_.emplace_back(key.string(), std::move(value));
            }
            stack_.resize(from);
            return remember(Value::dictionary(std::move(entries_)));
        }
        case ClassKind::String:
            return remember(Value(stringOf(member(record, "NS.string"))));
        case ClassKind::Data: {
            const Plist::Object data = member(record, "NS.data");
            if (data.kind == Plist::Kind::Invalid) return remember(Value::data({}));
            return remember(plist_.scalar(data));
        }
        case ClassKind::Date: {
            const Plist::Object time = member(record, "NS.time");
            const double t = time.kind == Plist::Kind::Real ? plist_.real(time) : 0;
            return remember(Value::date(t + PlistNode::kSecondsFrom1970To2001));
        }
        case ClassKind::Null:
            return remember(Value::null());
        case ClassKind::Object:
            break;
    }

    const std::string& name = cls->name;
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

namespace {

// The tree read from a large archive takes a few times its size of small blocks; when it is
// freed, the heap keeps them for the next one instead of faulting them in again.
void keepHeapForArchive(std::size_t size) {
    if (size >= kLargeArchive) keepFreedMemory(kTreeBytesPerByte * size);
}

Value unarchive(const std::uint8_t* data, std::size_t size, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return Value();
    };
    if (size == 0) return fail("empty archive");
    keepHeapForArchive(size);
    // The binary form is read in place; the XML form is read by libplist and turned into the
    // binary form first.
    Bytes converted;
    if (size < 8 || std::memcmp(data, "bplist00", 8) != 0) {
        std::string why;
        auto archive =
            PlistNode::parse(reinterpret_cast<const char*>(data), size, kMaxDepth, nullptr, &why);
        if (!archive) return fail(why);
        converted = PlistNode::toBinary(archive.get());
        data = converted.data();
        size = converted.size();
    }
    Plist plist;
    std::string why;
    if (!plist.open(data, size, &why)) return fail(why);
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
    if (!reader.error.empty()) {
        reader.emptyContainers();
        return fail(reader.error);
    }
    return value;
}

}  // namespace

Value KeyedArchive::unarchiveObjectWithData(const Bytes& data, std::string* error) {
    return unarchive(data.data(), data.size(), error);
}

bool KeyedArchive::archiveRootObject_toFile(const Value& root, std::string_view path,
                                            std::string* error) {
    ArchiveWriter writer;
    const std::uint64_t id = writer.encode(root, 0);
    if (!writer.error.empty()) {
        if (error) *error = writer.error;
        return false;
    }
    // The binary form goes to the file as it is made, never held whole (a whole course is tens
    // of megabytes, each of them a fresh page to fault in).
    FileError fileError;
    if (FileManager::writeFileAtomicallyInPieces(
            path, [&](const FileManager::PieceWriter& write) { return writer.finish(id, write); },
            &fileError))
        return true;
    if (error) *error = fileError.message;
    return false;
}

namespace {

// The whole file read straight into a heap block of its size, with no zero-fill and no second
// copy. The heap keeps a freed block for the next read (see keepFreedMemory), where a mapping of
// its own would come back zeroed page by page every time. False when it cannot be opened or read
// (the caller then reads it the ordinary way for the error).
bool readWholeFile(std::string_view path, std::unique_ptr<std::uint8_t[]>& out, std::size_t& size) {
    const int fd = ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    keepHeapForArchive(std::size_t(st.st_size));
    std::size_t capacity = std::size_t(st.st_size) + 1;  // one more byte tells that it ended
    out = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    size = 0;
    for (;;) {
        if (size == capacity) {  // grown since it was measured
            auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(2 * capacity);
            std::memcpy(grown.get(), out.get(), size);
            out = std::move(grown);
            capacity *= 2;
        }
        const ssize_t n = ::read(fd, out.get() + size, capacity - size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        size += std::size_t(n);
    }
    ::close(fd);
    return true;
}

}  // namespace

Value KeyedArchive::unarchiveObjectWithFile(std::string_view path, std::string* error) {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
    if (readWholeFile(path, bytes, size)) return unarchive(bytes.get(), size, error);
    FileError fileError;
    auto text = FileManager::readText(path, &fileError);
    if (!text) {
        if (error)
            *error =
                fileError.message.empty() ? "cannot read " + std::string(path) : fileError.message;
        return {};
    }
    return unarchive(reinterpret_cast<const std::uint8_t*>(text->data()), text->size(), error);
}

}  // namespace base
