#pragma once
// base::PlistNode: the bridge between Value and libplist's node trees, shared by PropertyList and
// KeyedArchive (which needs libplist's UID nodes, which Value has no kind for). Internal to
// platform/base; the app uses PropertyList and KeyedArchive.
//
// libplist's binary reader recurses without a limit, so parse() checks the nesting of binary input
// (and refuses cycles) before handing it over. Its XML reader does not recurse; the tree it
// builds is measured instead, and one nested too deeply is taken apart without recursion.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Value.h"
#include "base/detail/LargeArray.h"

namespace base {

// The binary form ("bplist00") built object by object, then written in one linear pass. Scalars
// are encoded as they are added, into one buffer, and equal ones share one object (as libplist
// stores them); containers are made first and given their items afterwards, so a tree is built
// top-down without nodes. Nothing here allocates per object beyond the buffers' growth.
class BinaryPlistBuilder {
  public:
    using Ref = std::uint64_t;

    BinaryPlistBuilder();
    ~BinaryPlistBuilder();
    BinaryPlistBuilder(const BinaryPlistBuilder&) = delete;
    BinaryPlistBuilder& operator=(const BinaryPlistBuilder&) = delete;

    Ref boolean(bool value);
    Ref integer(std::uint64_t value);  // negative numbers as their two's complement
    Ref real(double value);
    // Seconds since 2001, whole seconds and microseconds as libplist keeps them.
    Ref date(std::int32_t seconds, std::int32_t microseconds);
    Ref data(const void* bytes, std::size_t size);
    Ref string(std::string_view validUtf8);  // the caller makes it valid (detail::validUtf8)
    Ref uid(std::uint64_t value);

    // An array or dictionary whose items come later (once, before write).
    Ref newArray();
    Ref newDictionary();
    void setItems(Ref array, std::span<const Ref> items);
    void setEntries(Ref dictionary, std::span<const Ref> keys, std::span<const Ref> values);

    Bytes write(Ref top) const;
    // The same bytes handed to `sink` in pieces of a fixed buffer (an archive bound for a file,
    // which may be large, is never held whole); false as soon as `sink` answers false.
    bool write(Ref top, const std::function<bool(std::string_view)>& sink) const;

  private:
    struct Object;
    struct LeafIndex;
    Ref addLeaf();
    void add(const Object& object);
    std::uint64_t sizeOf(unsigned refSize, unsigned* offsetSize) const;
    void fill(Ref top, std::uint8_t* out, std::uint64_t tableOffset, unsigned refSize,
              unsigned offsetSize) const;
    template <unsigned RefSize>
    void fillObjects(std::uint8_t* out, std::uint8_t* table, unsigned offsetSize) const;
    template <unsigned RefSize, unsigned OffsetSize>
    void fillObjects(std::uint8_t* out, std::uint8_t* table) const;
    class Pieces;
    template <unsigned RefSize>
    void streamObjects(Pieces& out) const;
    template <unsigned OffsetSize>
    void streamOffsets(Pieces& out, unsigned refSize) const;
    detail::LargeArray<Object> objects_;
    detail::LargeArray<char> leafBytes_;  // every scalar's encoding, one after another
    std::size_t leafEnd_ = 0;             // where the stored ones end (a new one is added past it)
    // Every container's items (dictionaries: keys, then values).
    detail::LargeArray<std::uint32_t> refs_;
    std::unique_ptr<LeafIndex> leaves_;
    // UIDs by value (they count up from 0): found without hashing. 0 when not made yet.
    detail::LargeArray<std::uint32_t> uidPlusOne_;
};

// The binary form read in place, without building a tree: an object is found through the offset
// table when it is asked for, so reading costs what is looked at and nothing recurses. Every
// offset, length and reference is checked against the bytes, which must outlive the reader.
// Scalars read as PlistNode::toValue reads libplist's nodes.
class BinaryPlistReader {
  public:
    using Ref = std::uint64_t;
    enum class Kind : std::uint8_t {
        Invalid,  // out of bounds or of no known kind
        Null,
        Boolean,
        Integer,
        Real,
        Date,
        Data,
        String,  // ASCII or UTF-16
        Uid,
        Array,  // arrays and sets
        Dictionary,
    };
    struct Object {
        Kind kind = Kind::Invalid;
        std::uint8_t marker = 0;
        const std::uint8_t* body = nullptr;  // past the marker and its count
        std::uint64_t count = 0;  // bytes, characters, items or entries; scalars: their width
    };

    // False and an error text when the header, trailer or offset table is damaged.
    bool open(const std::uint8_t* bytes, std::size_t size, std::string* error);
    Ref top() const { return top_; }

    Object object(Ref ref) const;
    // The n-th item of an array, the n-th key or value of a dictionary.
    Ref item(const Object& container, std::uint64_t n) const;
    Ref key(const Object& dictionary, std::uint64_t n) const { return item(dictionary, n); }
    Ref value(const Object& dictionary, std::uint64_t n) const {
        return item(dictionary, dictionary.count + n);
    }
    // The value under a key of a dictionary; false when absent or not a dictionary.
    bool find(const Object& dictionary, std::string_view key, Ref* value) const;

    std::uint64_t integer(const Object& o) const;  // integers and UIDs
    double real(const Object& o) const;            // reals and dates
    // Strings as UTF-8, each malformed sequence as U+FFFD, cut at a NUL.
    std::string string(const Object& o) const;
    // Booleans, numbers, strings, data and dates; nil for anything else.
    Value scalar(const Object& o) const;

  private:
    const std::uint8_t* bytes_ = nullptr;
    std::uint64_t tableOffset_ = 0;
    std::uint64_t objectCount_ = 0;
    std::uint64_t top_ = 0;
    unsigned offsetSize_ = 0;
    unsigned refSize_ = 0;
};

class PlistNode {
  public:
    struct Deleter {
        void operator()(void* node) const;
    };
    using Owned = std::unique_ptr<void, Deleter>;

    // Binary or XML bytes into a node tree; null and an error text when damaged or too deep.
    // `isBinary` tells which form was read.
    static Owned parse(const char* data, std::size_t size, int maxDepth, bool* isBinary,
                       std::string* error);
    // The binary form, written in one linear pass (BinaryPlistBuilder).
    static Bytes toBinary(void* node);
    static std::string toXml(void* node);

    // Value -> nodes; null and an error text for null, nil or app objects.
    static Owned fromValue(const Value& value, int maxDepth, std::string* error);
    // The error for a value of a kind no property list holds (nil, null, app objects).
    static std::string cannotHold(const Value& value);
    // Nodes -> Value; UIDs become integers.
    static Value toValue(void* node);

    // Strings cross into and out of libplist as C strings of valid UTF-8: on both ways each
    // malformed sequence becomes U+FFFD (as in the old-style form), a NUL ends a string that is
    // read, and a string holding one cannot be written (null and an error text).
    static std::string stringOf(void* node);
    static void* newString(std::string_view text, std::string* error);
    static bool canHoldString(std::string_view text, std::string* error);

    // Dates in nodes count from 2001; Values from 1970. libplist keeps dates as 32-bit seconds
    // from 2001 (December 1932 to January 2069): newDate clamps to that range, and a date read
    // from outside it (libplist cannot tell on which side) reads as the range's first second.
    static constexpr double kSecondsFrom1970To2001 = 978307200.0;
    static void* newDate(double secondsSince1970);
    static double dateSeconds(void* node);
};

}  // namespace base
