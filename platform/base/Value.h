#pragma once
// base::Value: the one dynamic value of the platform. It carries JSON documents, property lists,
// keyed-archive contents, page records and notification user info.
//
// Kinds: nil (absent: a missing key, an index out of range, a failed parse), null (the JSON
// null), bool, integer (64-bit), double, string (UTF-8), data (bytes), date (seconds since 1970),
// array, dictionary (string keys, insertion order kept) and object (a shared pointer to any
// app object derived from base::Object).
//
// Arrays and dictionaries are reference types: copying a Value copies the handle, so two holders
// of the same record see each other's changes. copy() makes a deep copy. Equality is deep:
// dictionaries compare regardless of key order, an integer equals a double of the same value
// (5 == 5.0), a bool equals only a bool, a date only a date, an object only the same object.
//
// Two families of accessors, both of which never throw:
// - lenient ones convert the way the platform's number and string objects do: intValue() of the
//   string "12" is 12, of "3.9" is 3, of "abc" is 0; of a missing key 0; stringValue() of the
//   integer 5 is "5". Use them where the data is known to be loose (server records, plists).
// - strict ones, named as...(), answer std::nullopt unless the value is exactly of that kind, and
//   never convert: asInt() of "12" or of 12.0 is nullopt. Use them to validate input.
//
// Representation: 16 bytes, a kind and an 8-byte payload. Bools, integers, doubles, dates, nil
// and null live in the payload with no allocation. Strings and data are immutable buffers, and
// arrays, dictionaries and objects are storage blocks; each is shared between the copies of a
// Value through a thread-safe reference count, so copying a Value never copies its contents.
// Sharing an immutable string is invisible to its holders; sharing a container is the reference
// semantics above. A moved-from Value is nil.

#include <atomic>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace base {

// Base of app objects that travel inside a Value (views in user info, model objects).
class Object {
  public:
    virtual ~Object() = default;
};

using Bytes = std::vector<std::uint8_t>;

class Value {
  public:
    enum class Kind : std::uint8_t {
        Nil,
        Null,
        Bool,
        Int,
        Double,
        String,
        Data,
        Date,
        Array,
        Dictionary,
        Object
    };
    using Entry = std::pair<std::string, Value>;

    Value() = default;  // nil
    Value(const Value& other) noexcept : payload_(other.payload_), kind_(other.kind_) {
        if (onHeap()) payload_.heap->refs.fetch_add(1, std::memory_order_relaxed);
    }
    Value(Value&& other) noexcept : payload_(other.payload_), kind_(other.kind_) {
        other.kind_ = Kind::Nil;
    }
    // Through a temporary, so that the old contents are released only after the new ones are
    // held: assigning a value that only the old contents keep alive stays safe.
    Value& operator=(const Value& other) noexcept {
        Value(other).swap(*this);
        return *this;
    }
    Value& operator=(Value&& other) noexcept {
        Value(std::move(other)).swap(*this);
        return *this;
    }
    ~Value() {
        if (onHeap()) release();
    }
    void swap(Value& other) noexcept {
        std::swap(payload_, other.payload_);
        std::swap(kind_, other.kind_);
    }

    Value(bool b) : kind_(Kind::Bool) { payload_.boolean = b; }
    template <std::integral T>
    requires(!std::same_as<T, bool>) Value(T i) : kind_(Kind::Int) {
        payload_.integer = static_cast<std::int64_t>(i);
    }
    Value(double d) : kind_(Kind::Double) { payload_.number = d; }
    Value(float f) : Value(static_cast<double>(f)) {}
    Value(const char* s);
    Value(std::string s);
    Value(std::string_view s);
    Value(std::shared_ptr<Object> object);

    static Value null();
    static Value data(Bytes bytes);
    static Value date(double secondsSince1970);
    static Value array(std::initializer_list<Value> items = {});
    static Value array(std::vector<Value> items);
    static Value dictionary(std::initializer_list<Entry> entries = {});
    static Value dictionary(std::vector<Entry> entries);

    Kind kind() const { return kind_; }
    bool isNil() const { return kind_ == Kind::Nil; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isNilOrNull() const { return isNil() || isNull(); }
    bool isBool() const { return kind_ == Kind::Bool; }
    bool isInt() const { return kind_ == Kind::Int; }
    bool isDouble() const { return kind_ == Kind::Double; }
    bool isNumber() const { return isBool() || isInt() || isDouble(); }
    bool isString() const { return kind_ == Kind::String; }
    bool isData() const { return kind_ == Kind::Data; }
    bool isDate() const { return kind_ == Kind::Date; }
    bool isArray() const { return kind_ == Kind::Array; }
    bool isDictionary() const { return kind_ == Kind::Dictionary; }
    bool isObject() const { return kind_ == Kind::Object; }
    explicit operator bool() const { return !isNil(); }

    // Conversions of the platform's number and string accessors (see the top of this file).
    bool boolValue() const;
    int intValue() const;
    std::int64_t longLongValue() const;
    std::int64_t integerValue() const { return longLongValue(); }
    double doubleValue() const;
    float floatValue() const { return static_cast<float>(doubleValue()); }
    // Strings as they are; numbers in their shortest decimal form ("5", "2.5"); bools "1"/"0";
    // anything else "".
    std::string stringValue() const;

    // Raw payloads; an empty one when the kind differs.
    const std::string& string() const;
    const Bytes& bytes() const;
    double dateValue() const;                // seconds since 1970; 0 when not a date
    std::shared_ptr<Object> object() const;  // strict already: null unless an object
    template <class T>
    std::shared_ptr<T> objectAs() const {
        return std::dynamic_pointer_cast<T>(object());
    }

    // Strict accessors: the payload when the value is of exactly that kind, otherwise nullopt;
    // no conversion of any kind (a bool is not a number, a string of digits is not a number).
    // Views and spans point into the shared storage: they stay valid while any holder of that
    // string, data or container keeps it (a value read from a record lives as long as the
    // record's entry), and a container's span only until that container is changed. A value
    // made in the same expression takes its storage with it: Value::array({1}).asArray() dangles.
    std::optional<bool> asBool() const;
    std::optional<std::int64_t> asInt() const;
    std::optional<double> asDouble() const;  // doubles only; 5 is an integer
    std::optional<double> asNumber() const;  // integers or doubles, as JSON numbers are
    std::optional<std::string_view> asString() const;
    std::optional<std::span<const std::uint8_t>> asData() const;
    std::optional<double> asDate() const;  // seconds since 1970
    std::optional<std::span<const Value>> asArray() const;
    std::optional<std::span<const Entry>> asDictionary() const;  // insertion order

    // Arrays and dictionaries: count of items (0 for other kinds).
    std::size_t count() const;
    bool empty() const { return count() == 0; }

    // Arrays. Reads out of range give nil; writes on a non-array do nothing.
    Value at(std::size_t index) const;
    Value operator[](std::size_t index) const { return at(index); }
    Value operator[](int index) const { return index < 0 ? Value() : at(std::size_t(index)); }
    void append(Value item);
    void insert(std::size_t index, Value item);  // clamps to the end
    void setAt(std::size_t index, Value item);   // out of range: nothing
    void removeAt(std::size_t index);
    void removeAll();                              // arrays and dictionaries
    std::size_t indexOf(const Value& item) const;  // npos when absent; deep equality
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    const std::vector<Value>& items() const;  // empty for other kinds

    // Dictionaries. A missing key reads as nil; null stays null. Setting a nil value removes the
    // key. Writes on a non-dictionary do nothing.
    Value get(std::string_view key) const;
    Value operator[](std::string_view key) const { return get(key); }
    Value operator[](const char* key) const { return get(key); }
    Value operator[](const std::string& key) const { return get(key); }
    bool has(std::string_view key) const;
    void set(std::string_view key, Value value);
    void remove(std::string_view key);
    std::vector<std::string> keys() const;      // insertion order
    const std::vector<Entry>& entries() const;  // insertion order; empty for other kinds

    Value copy() const;  // deep for arrays and dictionaries; objects stay shared
    // The same storage (containers, objects) or equal scalars.
    bool isIdenticalTo(const Value& other) const;
    // True when this Value is the only holder of its string, data, container or object (false
    // for kinds kept in the Value itself). A shared one may be copied or let go by another thread
    // at any time, so the answer means something only to whoever holds every way to the value: a
    // walk through a tree that nobody changes meets a container held once only once.
    bool isHeldOnce() const;
    bool operator==(const Value& other) const;  // deep

    // A short readable form for logs and test failures (JSON-like).
    std::string debugDescription() const;

  private:
    // The header of every shared block; the Value's kind tells which block follows it.
    struct Heap {
        std::atomic<std::uint32_t> refs{1};
    };
    struct StringStorage;
    struct BytesStorage;
    struct ArrayStorage;
    struct DictionaryStorage;
    struct ObjectStorage;
    union Payload {
        bool boolean;
        std::int64_t integer = 0;
        double number;  // doubles and dates
        Heap* heap;     // strings, data, arrays, dictionaries, objects
    };
    static constexpr unsigned kHeapKinds =
        1u << unsigned(Kind::String) | 1u << unsigned(Kind::Data) | 1u << unsigned(Kind::Array) |
        1u << unsigned(Kind::Dictionary) | 1u << unsigned(Kind::Object);

    Value(Kind kind, Heap* heap);  // adopts the block's first reference
    bool onHeap() const { return (kHeapKinds >> unsigned(kind_)) & 1u; }
    void release() noexcept;
    ArrayStorage& arrayStorage() const;
    DictionaryStorage& dictionaryStorage() const;
    static Value deepCopy(const Value& value, int depth);

    Payload payload_;
    Kind kind_ = Kind::Nil;
};

// Values fill vectors, dictionaries and argument lists everywhere: keep them small.
static_assert(sizeof(Value) <= 40);

}  // namespace base
