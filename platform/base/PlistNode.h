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
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Value.h"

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
    void setItems(Ref array, const std::vector<Ref>& items);
    void setEntries(Ref dictionary, const std::vector<Ref>& keys, const std::vector<Ref>& values);

    Bytes write(Ref top) const;

  private:
    struct Object;
    struct LeafIndex;
    Ref addLeaf();
    std::vector<Object> objects_;
    std::string leafBytes_;    // every scalar's encoding, one after another
    std::size_t leafEnd_ = 0;  // where the stored ones end (a new one is added past it)
    std::vector<Ref> refs_;    // every container's items (dictionaries: keys, then values)
    std::unique_ptr<LeafIndex> leaves_;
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
