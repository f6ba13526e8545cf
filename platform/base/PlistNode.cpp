#include "base/PlistNode.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/detail/Utf8.h"

namespace base {

namespace {

std::uint64_t readBigEndian(const unsigned char* p, std::size_t size) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < size; ++i) v = v << 8 | p[i];
    return v;
}

// Walks the object graph of a binary property list without recursion and checks that it is
// well formed enough for libplist: offsets and references in range, no cycles, nesting within
// maxDepth.
bool checkBinary(const unsigned char* data, std::size_t size, int maxDepth, std::string* error) {
    auto fail = [&](const char* why) {
        *error = std::string("damaged binary property list: ") + why;
        return false;
    };
    if (size < 8 + 32) return fail("too short");
    const unsigned char* trailer = data + size - 32;
    std::size_t offsetSize = trailer[6];
    std::size_t refSize = trailer[7];
    std::uint64_t objectCount = readBigEndian(trailer + 8, 8);
    std::uint64_t top = readBigEndian(trailer + 16, 8);
    std::uint64_t tableOffset = readBigEndian(trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8) return fail("bad sizes");
    std::size_t objectArea = size - 32;
    if (objectCount == 0 || top >= objectCount || tableOffset < 8 || tableOffset >= objectArea ||
        objectCount > (objectArea - tableOffset) / offsetSize)
        return fail("bad offset table");

    auto offsetOf = [&](std::uint64_t object) {
        return readBigEndian(data + tableOffset + object * offsetSize, offsetSize);
    };
    // Whether an object is an ASCII or UTF-16 string without NUL, in bounds.
    auto isKeyString = [&](std::uint64_t object) {
        std::uint64_t offset = offsetOf(object);
        if (offset < 8 || offset >= tableOffset) return false;
        unsigned type = data[offset] >> 4;
        if (type != 0x5 && type != 0x6) return false;
        std::uint64_t length = data[offset] & 0xF;
        std::uint64_t position = offset + 1;
        if (length == 0xF) {
            if (position >= tableOffset) return false;
            unsigned char intMarker = data[position];
            if ((intMarker >> 4) != 0x1 || (intMarker & 0xF) > 3) return false;
            std::size_t intSize = std::size_t(1) << (intMarker & 0xF);
            if (position + 1 + intSize > tableOffset) return false;
            length = readBigEndian(data + position + 1, intSize);
            position += 1 + intSize;
        }
        std::uint64_t unit = type == 0x6 ? 2 : 1;
        if (length > (tableOffset - position) / unit) return false;
        for (std::uint64_t k = 0; k < length; ++k) {
            if (readBigEndian(data + position + k * unit, std::size_t(unit)) == 0) return false;
        }
        return true;
    };
    // The children of a container object, or none for scalars. False when out of bounds.
    auto children = [&](std::uint64_t object, std::vector<std::uint64_t>& out) {
        out.clear();
        std::uint64_t offset = offsetOf(object);
        if (offset < 8 || offset >= tableOffset) return false;
        unsigned char marker = data[offset];
        unsigned type = marker >> 4;
        if (type != 0xA && type != 0xC && type != 0xD) return true;
        std::uint64_t count = marker & 0xF;
        std::uint64_t position = offset + 1;
        if (count == 0xF) {
            if (position >= tableOffset) return false;
            unsigned char intMarker = data[position];
            if ((intMarker >> 4) != 0x1 || (intMarker & 0xF) > 3) return false;
            std::size_t intSize = std::size_t(1) << (intMarker & 0xF);
            if (position + 1 + intSize > tableOffset) return false;
            count = readBigEndian(data + position + 1, intSize);
            position += 1 + intSize;
        }
        std::uint64_t refs = type == 0xD ? count * 2 : count;
        if (count > objectArea || refs > (tableOffset - position) / refSize) return false;
        out.reserve(std::size_t(refs));
        for (std::uint64_t i = 0; i < refs; ++i) {
            std::uint64_t ref = readBigEndian(data + position + i * refSize, refSize);
            if (ref >= objectCount) return false;
            out.push_back(ref);
        }
        // libplist takes a dictionary key of another kind, or one holding NUL, and then fails
        // an assertion (which ends the process) when the dictionary is read.
        for (std::uint64_t i = 0; type == 0xD && i < count; ++i) {
            if (!isKeyString(out[std::size_t(i)])) return false;
        }
        return true;
    };

    // libplist expands shared objects into separate copies, so what it builds is the tree of all
    // paths: check the longest path and the number of nodes of that tree, without recursion.
    constexpr std::uint64_t kMaxNodes = 20'000'000;
    enum : unsigned char { Unseen, Open, Done };
    std::vector<unsigned char> state(std::size_t(objectCount), Unseen);
    std::vector<std::uint32_t> depth(std::size_t(objectCount), 0);
    std::vector<std::uint64_t> nodes(std::size_t(objectCount), 0);
    struct Frame {
        std::vector<std::uint64_t> kids;
        std::size_t next = 0;
        std::uint64_t object;
    };
    std::vector<Frame> stack;
    auto enter = [&](std::uint64_t object) {
        if (stack.size() >= std::size_t(maxDepth)) return fail("nested too deeply");
        Frame frame;
        frame.object = object;
        if (!children(object, frame.kids)) return fail("bad object");
        state[object] = Open;
        stack.push_back(std::move(frame));
        return true;
    };
    if (!enter(top)) return false;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.kids.size()) {
            std::uint64_t kid = frame.kids[frame.next++];
            if (state[kid] == Open) return fail("cycle");
            if (state[kid] == Unseen && !enter(kid)) return false;
            continue;
        }
        std::uint32_t d = 0;
        std::uint64_t n = 1;
        for (std::uint64_t kid : frame.kids) {
            d = std::max(d, depth[kid]);
            n += nodes[kid];
            if (n > kMaxNodes) return fail("too many objects");
        }
        depth[frame.object] = d + 1;
        nodes[frame.object] = n;
        if (d + 1 > std::uint32_t(maxDepth)) return fail("nested too deeply");
        state[frame.object] = Done;
        stack.pop_back();
    }
    return true;
}

// The children of an array or dictionary node (a dictionary's values), none for other nodes.
void childrenOf(plist_t node, std::vector<plist_t>& out) {
    out.clear();
    switch (plist_get_node_type(node)) {
        case PLIST_ARRAY: {
            plist_array_iter it = nullptr;
            plist_array_new_iter(node, &it);
            for (plist_t child = nullptr;; out.push_back(child)) {
                child = nullptr;
                plist_array_next_item(node, it, &child);
                if (!child) break;
            }
            std::free(it);
            break;
        }
        case PLIST_DICT: {
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            for (plist_t child = nullptr;; out.push_back(child)) {
                child = nullptr;
                plist_dict_next_item(node, it, nullptr, &child);
                if (!child) break;
            }
            std::free(it);
            break;
        }
        default:
            break;
    }
}

// Whether a node tree nests deeper than maxDepth, found without recursion.
bool nestsDeeperThan(plist_t root, int maxDepth) {
    struct Frame {
        std::vector<plist_t> kids;
        std::size_t next = 0;
    };
    std::vector<Frame> stack(1);
    childrenOf(root, stack.back().kids);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.kids.size()) {
            stack.pop_back();
            continue;
        }
        plist_t kid = frame.kids[frame.next++];
        Frame inner;
        childrenOf(kid, inner.kids);
        if (inner.kids.empty()) continue;
        if (stack.size() >= std::size_t(maxDepth)) return true;
        stack.push_back(std::move(inner));
    }
    return false;
}

// Frees a tree of any depth. plist_free recurses once per level, so subtrees that reach
// `height` levels are cut off (and freed) from the bottom up first; each cut frees at most
// `height` levels, and the root is freed last, once it is no taller than that.
void freeTallTree(plist_t root, int height) {
    struct Frame {
        plist_t node;
        std::vector<plist_t> kids;
        std::size_t next = 0;
        int height = 0;  // of what is left below this node
    };
    std::vector<Frame> stack;
    stack.push_back({root, {}, 0, 0});
    childrenOf(root, stack.back().kids);
    while (stack.size() > 1 || stack.back().next < stack.back().kids.size()) {
        Frame& frame = stack.back();
        if (frame.next < frame.kids.size()) {
            plist_t kid = frame.kids[frame.next++];
            Frame inner{kid, {}, 0, 0};
            childrenOf(kid, inner.kids);
            if (!inner.kids.empty()) stack.push_back(std::move(inner));
            continue;
        }
        Frame done = std::move(frame);
        stack.pop_back();
        int left = done.height + 1;
        if (left < height) {
            stack.back().height = std::max(stack.back().height, left);
            continue;
        }
        plist_t parent = stack.back().node;
        if (plist_get_node_type(parent) == PLIST_ARRAY) {
            plist_array_item_remove(done.node);
        } else {
            char* key = nullptr;
            plist_dict_get_item_key(done.node, &key);
            if (key) plist_dict_remove_item(parent, key);
            std::free(key);
        }
    }
    plist_free(root);
}

}  // namespace

void PlistNode::Deleter::operator()(void* node) const {
    if (node) plist_free(static_cast<plist_t>(node));
}

PlistNode::Owned PlistNode::parse(const char* data, std::size_t size, int maxDepth, bool* isBinary,
                                  std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        *error = "property list too large";
        return nullptr;
    }
    plist_t node = nullptr;
    bool binary = size >= 8 && std::memcmp(data, "bplist00", 8) == 0;
    if (isBinary) *isBinary = binary;
    if (binary) {
        if (!checkBinary(reinterpret_cast<const unsigned char*>(data), size, maxDepth, error))
            return nullptr;
        plist_from_bin(data, std::uint32_t(size), &node);
    } else {
        // XML holds no NUL character; libplist would cut a key at one and then fail an
        // assertion (which ends the process) when the dictionary is read.
        if (std::memchr(data, 0, size)) {
            *error = "damaged XML property list: a NUL byte";
            return nullptr;
        }
        // The XML reader builds the tree without recursion, but everything that walks the
        // tree afterwards (toValue, plist_free) recurses, so its depth is measured on the tree
        // itself: text never fools that (comments, CDATA or attributes holding tags).
        plist_from_xml(data, std::uint32_t(size), &node);
        if (node && nestsDeeperThan(node, maxDepth)) {
            freeTallTree(node, maxDepth);
            *error = "XML property list nested too deeply";
            return nullptr;
        }
    }
    if (!node) *error = binary ? "damaged binary property list" : "damaged XML property list";
    return Owned(node);
}

namespace {

unsigned sizeFor(std::uint64_t v) {
    return v <= 0xFF ? 1 : v <= 0xFFFF ? 2 : v <= 0xFFFFFFFFu ? 4 : 8;
}
template <typename Out>
void bigEndian(Out& out, std::uint64_t v, unsigned size) {
    for (unsigned i = size; i-- > 0;)
        out.push_back(static_cast<typename Out::value_type>(v >> (8 * i)));
}
template <typename Out>
void intTo(Out& out, std::uint64_t v) {
    const unsigned size = sizeFor(v);
    out.push_back(static_cast<typename Out::value_type>(0x10 | (size == 1   ? 0
                                                                : size == 2 ? 1
                                                                : size == 4 ? 2
                                                                            : 3)));
    bigEndian(out, v, size);
}
// A marker with its count: in the low four bits, or 0xF and an integer object after it.
template <typename Out>
void headerTo(Out& out, std::uint8_t marker, std::uint64_t count) {
    if (count < 15) {
        out.push_back(static_cast<typename Out::value_type>(marker | count));
        return;
    }
    out.push_back(static_cast<typename Out::value_type>(marker | 0xF));
    intTo(out, count);
}
template <typename Out>
void doubleTo(Out& out, std::uint8_t marker, double value) {
    out.push_back(static_cast<typename Out::value_type>(marker));
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    bigEndian(out, bits, 8);
}

}  // namespace

// Sixteen bytes each: a large archive holds millions.
struct BinaryPlistBuilder::Object {
    enum Kind : std::uint8_t { Leaf, Array, Dictionary };
    std::uint64_t count;        // bytes (leaves), items or entries (containers)
    std::uint64_t offset : 62;  // into leafBytes_ (leaves) or refs_ (containers)
    std::uint64_t kind : 2;
};

// References are kept in 32 bits: no archive that fits in memory has more objects than that.
constexpr std::uint64_t kMaxObjects = 0xFFFFFFFEu;

namespace {

// A leaf's hash: eight bytes at a time, then mixed so that the low bits (the table's slot) depend
// on every byte. Leaves are short encodings, most under 40 bytes.
std::uint32_t leafHash(std::string_view bytes) {
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    std::uint64_t h = bytes.size() * kMultiplier;
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * kMultiplier;
        h ^= h >> 29;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, p, n);
    h = (h ^ tail) * kMultiplier;
    // The finalizer of MurmurHash3.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return std::uint32_t(h);
}

}  // namespace

// Leaves by their encoding, looked up in place in leafBytes_: an open-addressing table of
// (hash, object + 1) pairs, so that adding a leaf allocates nothing but the table's growth.
struct BinaryPlistBuilder::LeafIndex {
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t refPlusOne = 0;  // 0: free
    };
    detail::LargeArray<Slot> slots;
    LeafIndex() { slots.resize(1024); }
    std::size_t used = 0;

    // The stored leaf with these bytes, or the given one, which is then stored.
    Ref findOrAdd(const BinaryPlistBuilder& owner, std::string_view bytes, Ref ref) {
        if (4 * (used + 1) > 3 * slots.size()) grow();  // at most three quarters full
        const std::uint32_t hash = leafHash(bytes);
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = std::size_t(hash) & mask;; i = (i + 1) & mask) {
            Slot& slot = slots[i];
            if (slot.refPlusOne == 0) {
                slot = {hash, std::uint32_t(ref + 1)};
                ++used;
                return ref;
            }
            if (slot.hash == hash) {
                const Object& o = owner.objects_[slot.refPlusOne - 1];
                if (std::string_view(owner.leafBytes_.data() + o.offset, o.count) == bytes)
                    return slot.refPlusOne - 1;
            }
        }
    }

  private:
    void grow() {
        detail::LargeArray<Slot> old(std::move(slots));
        slots.resize(old.size() * 2);
        const std::size_t mask = slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.refPlusOne == 0) continue;
            std::size_t i = std::size_t(slot.hash) & mask;
            while (slots[i].refPlusOne != 0) i = (i + 1) & mask;
            slots[i] = slot;
        }
    }
};

BinaryPlistBuilder::BinaryPlistBuilder() : leaves_(std::make_unique<LeafIndex>()) {}
BinaryPlistBuilder::~BinaryPlistBuilder() = default;

void BinaryPlistBuilder::add(const Object& object) {
    static_assert(sizeof(Object) == 16);
    if (objects_.size() >= kMaxObjects) throw std::length_error("property list too large");
    objects_.push_back(object);
}

// The newest leaf's bytes run from the last leaf object's end to the buffer's end: kept when new,
// dropped for the equal one stored before.
BinaryPlistBuilder::Ref BinaryPlistBuilder::addLeaf() {
    const std::uint64_t start = leafEnd_;
    const Ref ref = objects_.size();
    const std::string_view bytes(leafBytes_.data() + start, leafBytes_.size() - start);
    const Ref found = leaves_->findOrAdd(*this, bytes, ref);
    if (found == ref) {
        add({leafBytes_.size() - start, start, Object::Leaf});
        leafEnd_ = leafBytes_.size();
        return ref;
    }
    leafBytes_.resize(start);
    return found;
}

BinaryPlistBuilder::Ref BinaryPlistBuilder::boolean(bool value) {
    leafBytes_.push_back(value ? '\x09' : '\x08');
    return addLeaf();
}
BinaryPlistBuilder::Ref BinaryPlistBuilder::integer(std::uint64_t value) {
    intTo(leafBytes_, value);
    return addLeaf();
}
BinaryPlistBuilder::Ref BinaryPlistBuilder::real(double value) {
    doubleTo(leafBytes_, 0x23, value);
    return addLeaf();
}
BinaryPlistBuilder::Ref BinaryPlistBuilder::date(std::int32_t sec, std::int32_t usec) {
    // libplist reads a date back by truncating: the fraction is written half a microsecond
    // further out, so the same pair comes back.
    const double fraction = (std::abs(double(usec)) + 0.5) / 1e6;
    doubleTo(leafBytes_, 0x33, sec < 0 ? double(sec) - fraction : double(sec) + fraction);
    return addLeaf();
}
BinaryPlistBuilder::Ref BinaryPlistBuilder::data(const void* bytes, std::size_t size) {
    headerTo(leafBytes_, 0x40, size);
    if (size) leafBytes_.append(static_cast<const char*>(bytes), size);
    return addLeaf();
}
BinaryPlistBuilder::Ref BinaryPlistBuilder::string(std::string_view text) {
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        headerTo(leafBytes_, 0x50, text.size());
        leafBytes_.append(text.data(), text.size());
        return addLeaf();
    }
    std::u16string units;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = detail::nextCodePoint(text, i);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(cp));
        }
    }
    headerTo(leafBytes_, 0x60, units.size());
    for (char16_t u : units) bigEndian(leafBytes_, u, 2);
    return addLeaf();
}
BinaryPlistBuilder::Ref BinaryPlistBuilder::uid(std::uint64_t value) {
    const unsigned size = sizeFor(value);
    // Archives number their objects from 0, so UIDs are found in a table by value rather than by
    // hashing their bytes (which no other kind of leaf shares).
    const bool tabled = value < (std::uint64_t(1) << 32);
    if (tabled && value < uidPlusOne_.size() && uidPlusOne_[value] != 0)
        return uidPlusOne_[value] - 1;
    leafBytes_.push_back(static_cast<char>(0x80 | (size - 1)));
    bigEndian(leafBytes_, value, size);
    if (!tabled) return addLeaf();
    const Ref ref = objects_.size();
    add({leafBytes_.size() - leafEnd_, leafEnd_, Object::Leaf});
    leafEnd_ = leafBytes_.size();
    if (value >= uidPlusOne_.size())
        uidPlusOne_.resize(value + 1);  // its capacity grows by doubling
    uidPlusOne_[value] = std::uint32_t(ref + 1);
    return ref;
}

BinaryPlistBuilder::Ref BinaryPlistBuilder::newArray() {
    add({0, 0, Object::Array});
    return objects_.size() - 1;
}
BinaryPlistBuilder::Ref BinaryPlistBuilder::newDictionary() {
    add({0, 0, Object::Dictionary});
    return objects_.size() - 1;
}
void BinaryPlistBuilder::setItems(Ref array, std::span<const Ref> items) {
    objects_[array].offset = refs_.size();
    objects_[array].count = items.size();
    for (Ref item : items) refs_.push_back(std::uint32_t(item));
}
void BinaryPlistBuilder::setEntries(Ref dictionary, std::span<const Ref> keys,
                                    std::span<const Ref> values) {
    objects_[dictionary].offset = refs_.size();
    objects_[dictionary].count = keys.size();
    for (Ref key : keys) refs_.push_back(std::uint32_t(key));
    for (Ref value : values) refs_.push_back(std::uint32_t(value));
}

// The size of the binary form up to its offset table, which starts there.
std::uint64_t BinaryPlistBuilder::sizeOf(unsigned refSize, unsigned* offsetSize) const {
    auto headerSize = [](std::uint64_t n) { return n < 15 ? 1 : 2 + sizeFor(n); };
    std::uint64_t tableOffset = 8;
    for (const Object& object : objects_) {
        if (object.kind == Object::Leaf) {
            tableOffset += object.count;
        } else {
            const std::uint64_t refs =
                object.kind == Object::Dictionary ? 2 * object.count : object.count;
            tableOffset += headerSize(object.count) + refs * refSize;
        }
    }
    *offsetSize = sizeFor(tableOffset);
    return tableOffset;
}

// Sized first, then filled through a pointer: one allocation, no per-byte growth checks.
Bytes BinaryPlistBuilder::write(Ref top) const {
    const unsigned refSize = sizeFor(objects_.size());
    unsigned offsetSize = 0;
    const std::uint64_t tableOffset = sizeOf(refSize, &offsetSize);
    Bytes out(tableOffset + objects_.size() * offsetSize + 32);
    fill(top, out.data(), tableOffset, refSize, offsetSize);
    return out;
}

namespace {

// Writes v as `Size` big-endian bytes at p: a fixed width lets the compiler store it at once.
template <unsigned Size>
inline std::uint8_t* putFixed(std::uint8_t* p, std::uint64_t v) {
    if constexpr (Size == 1) {
        *p = static_cast<std::uint8_t>(v);
    } else if constexpr (Size == 2) {
        const auto be = __builtin_bswap16(static_cast<std::uint16_t>(v));
        std::memcpy(p, &be, 2);
    } else if constexpr (Size == 4) {
        const auto be = __builtin_bswap32(static_cast<std::uint32_t>(v));
        std::memcpy(p, &be, 4);
    } else {
        static_assert(Size == 8);
        const auto be = __builtin_bswap64(v);
        std::memcpy(p, &be, 8);
    }
    return p + Size;
}

constexpr std::size_t kTrailerSize = 32;

// The trailer at p (the widths, the object count, the top object, the table's offset); where it
// ends.
std::uint8_t* trailer(std::uint8_t* p, unsigned offsetSize, unsigned refSize, std::uint64_t count,
                      std::uint64_t top, std::uint64_t tableOffset) {
    std::memset(p, 0, 6);  // unused
    p += 6;
    *p++ = static_cast<std::uint8_t>(offsetSize);
    *p++ = static_cast<std::uint8_t>(refSize);
    p = putFixed<8>(p, count);
    p = putFixed<8>(p, top);
    return putFixed<8>(p, tableOffset);
}

// A container's marker and count at p; where they end.
std::uint8_t* containerHead(std::uint8_t* p, bool dictionary, std::uint64_t count) {
    const std::uint8_t marker = dictionary ? 0xD0 : 0xA0;
    if (count < 15) {
        *p++ = static_cast<std::uint8_t>(marker | count);
        return p;
    }
    *p++ = static_cast<std::uint8_t>(marker | 0xF);
    const unsigned size = sizeFor(count);
    *p++ = static_cast<std::uint8_t>(0x10 | (size == 1 ? 0 : size == 2 ? 1 : size == 4 ? 2 : 3));
    for (unsigned i = size; i-- > 0;) *p++ = static_cast<std::uint8_t>(count >> (8 * i));
    return p;
}

}  // namespace

// The objects and their offset table, with the widths of references and offsets fixed.
template <unsigned RefSize, unsigned OffsetSize>
void BinaryPlistBuilder::fillObjects(std::uint8_t* out, std::uint8_t* table) const {
    std::uint8_t* p = out + 8;
    for (const Object& object : objects_) {
        table = putFixed<OffsetSize>(table, std::uint64_t(p - out));
        if (object.kind == Object::Leaf) {
            std::memcpy(p, leafBytes_.data() + object.offset, object.count);
            p += object.count;
            continue;
        }
        const bool dictionary = object.kind == Object::Dictionary;
        p = containerHead(p, dictionary, object.count);
        const std::uint64_t refs = dictionary ? 2 * object.count : object.count;
        const std::uint32_t* ref = refs_.data() + object.offset;
        for (std::uint64_t i = 0; i < refs; ++i) p = putFixed<RefSize>(p, ref[i]);
    }
}

template <unsigned RefSize>
void BinaryPlistBuilder::fillObjects(std::uint8_t* out, std::uint8_t* table,
                                     unsigned offsetSize) const {
    switch (offsetSize) {
        case 1:
            return fillObjects<RefSize, 1>(out, table);
        case 2:
            return fillObjects<RefSize, 2>(out, table);
        case 4:
            return fillObjects<RefSize, 4>(out, table);
        default:
            return fillObjects<RefSize, 8>(out, table);
    }
}

void BinaryPlistBuilder::fill(Ref top, std::uint8_t* out, std::uint64_t tableOffset,
                              unsigned refSize, unsigned offsetSize) const {
    const std::uint64_t count = objects_.size();
    std::memcpy(out, "bplist00", 8);
    // References are kept in 32 bits, so no archive needs wider ones.
    std::uint8_t* table = out + tableOffset;
    switch (refSize) {
        case 1:
            fillObjects<1>(out, table, offsetSize);
            break;
        case 2:
            fillObjects<2>(out, table, offsetSize);
            break;
        default:
            fillObjects<4>(out, table, offsetSize);
            break;
    }
    trailer(table + count * offsetSize, offsetSize, refSize, count, top, tableOffset);
}

// A fixed buffer that goes to the sink whenever it is full: the binary form of an archive of any
// size passes through the same few hundred kilobytes.
class BinaryPlistBuilder::Pieces {
  public:
    explicit Pieces(const std::function<bool(std::string_view)>& sink)
        : sink_(sink), buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(kSize)) {}

    bool ok() const { return ok_; }
    // Room for `n` bytes (at most kSmall) at the returned place; `advance` then counts them.
    std::uint8_t* room(std::size_t n) {
        if (kSize - used_ < n) flush();
        return buffer_.get() + used_;
    }
    void advance(std::uint8_t* to) { used_ = std::size_t(to - buffer_.get()); }
    std::size_t space() const { return kSize - used_; }
    void put(const void* bytes, std::size_t n) {
        if (kSize - used_ < n) flush();
        if (n > kSize) {  // a long scalar goes out as it is
            send(bytes, n);
            return;
        }
        std::memcpy(buffer_.get() + used_, bytes, n);
        used_ += n;
    }
    void flush() {
        send(buffer_.get(), used_);
        used_ = 0;
    }

    static constexpr std::size_t kSize = 256u << 10;
    static constexpr std::size_t kSmall = 64;

  private:
    const std::function<bool(std::string_view)>& sink_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t used_ = 0;
    bool ok_ = true;

    void send(const void* bytes, std::size_t n) {
        if (ok_ && n) ok_ = sink_(std::string_view(static_cast<const char*>(bytes), n));
    }
};

template <unsigned RefSize>
void BinaryPlistBuilder::streamObjects(Pieces& out) const {
    for (const Object& object : objects_) {
        if (!out.ok()) return;
        if (object.kind == Object::Leaf) {
            out.put(leafBytes_.data() + object.offset, object.count);
            continue;
        }
        const bool dictionary = object.kind == Object::Dictionary;
        out.advance(containerHead(out.room(Pieces::kSmall), dictionary, object.count));
        const std::uint32_t* ref = refs_.data() + object.offset;
        std::uint64_t left = dictionary ? 2 * object.count : object.count;
        while (left > 0) {
            std::uint64_t n = std::min<std::uint64_t>(left, out.space() / RefSize);
            if (n == 0) {
                out.flush();
                continue;
            }
            std::uint8_t* p = out.room(n * RefSize);
            for (std::uint64_t i = 0; i < n; ++i) p = putFixed<RefSize>(p, ref[i]);
            out.advance(p);
            ref += n;
            left -= n;
        }
    }
}

// The offset table, counted again from the objects' sizes (no table of them is kept).
template <unsigned OffsetSize>
void BinaryPlistBuilder::streamOffsets(Pieces& out, unsigned refSize) const {
    std::uint64_t at = 8;
    std::uint8_t head[Pieces::kSmall];
    for (const Object& object : objects_) {
        out.advance(putFixed<OffsetSize>(out.room(OffsetSize), at));
        if (object.kind == Object::Leaf) {
            at += object.count;
        } else {
            const bool dictionary = object.kind == Object::Dictionary;
            const std::uint64_t refs = dictionary ? 2 * object.count : object.count;
            at += std::uint64_t(containerHead(head, dictionary, object.count) - head) +
                  refs * refSize;
        }
    }
}

bool BinaryPlistBuilder::write(Ref top, const std::function<bool(std::string_view)>& sink) const {
    const unsigned refSize = sizeFor(objects_.size());
    unsigned offsetSize = 0;
    const std::uint64_t tableOffset = sizeOf(refSize, &offsetSize);
    Pieces out(sink);
    out.put("bplist00", 8);
    switch (refSize) {
        case 1:
            streamObjects<1>(out);
            break;
        case 2:
            streamObjects<2>(out);
            break;
        default:
            streamObjects<4>(out);
            break;
    }
    switch (offsetSize) {
        case 1:
            streamOffsets<1>(out, refSize);
            break;
        case 2:
            streamOffsets<2>(out, refSize);
            break;
        case 4:
            streamOffsets<4>(out, refSize);
            break;
        default:
            streamOffsets<8>(out, refSize);
            break;
    }
    out.advance(
        trailer(out.room(kTrailerSize), offsetSize, refSize, objects_.size(), top, tableOffset));
    out.flush();
    return out.ok();
}

namespace {

// A libplist node tree into the builder. Depth is bounded by the callers, which build or check
// every tree they write.
BinaryPlistBuilder::Ref addNode(BinaryPlistBuilder& out, plist_t node) {
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            std::uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return out.boolean(value != 0);
        }
        case PLIST_UINT: {
            std::uint64_t value = 0;
            plist_get_uint_val(node, &value);
            return out.integer(value);
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            return out.real(value);
        }
        case PLIST_DATE: {
            std::int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            return out.date(sec, usec);
        }
        case PLIST_DATA: {
            std::uint64_t length = 0;
            const char* data = plist_get_data_ptr(node, &length);
            return out.data(data, data ? length : 0);
        }
        case PLIST_STRING: {
            std::uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            return out.string(text ? std::string_view(text, length) : std::string_view());
        }
        case PLIST_KEY: {
            char* key = nullptr;
            plist_get_key_val(node, &key);
            const auto ref = out.string(key ? key : "");
            std::free(key);
            return ref;
        }
        case PLIST_UID: {
            std::uint64_t value = 0;
            plist_get_uid_val(node, &value);
            return out.uid(value);
        }
        case PLIST_ARRAY: {
            const auto array = out.newArray();
            std::vector<BinaryPlistBuilder::Ref> items;
            items.reserve(plist_array_get_size(node));
            plist_array_iter it = nullptr;
            plist_array_new_iter(node, &it);
            for (;;) {
                plist_t item = nullptr;
                plist_array_next_item(node, it, &item);
                if (!item) break;
                items.push_back(addNode(out, item));
            }
            std::free(it);
            out.setItems(array, items);
            return array;
        }
        case PLIST_DICT: {
            const auto dictionary = out.newDictionary();
            std::vector<BinaryPlistBuilder::Ref> keys, values;
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            for (;;) {
                char* key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, it, &key, &value);
                if (!value) {
                    std::free(key);
                    break;
                }
                keys.push_back(out.string(key ? key : ""));
                std::free(key);
                values.push_back(addNode(out, value));
            }
            std::free(it);
            out.setEntries(dictionary, keys, values);
            return dictionary;
        }
        default:
            return out.boolean(false);
    }
}

}  // namespace

Bytes PlistNode::toBinary(void* node) {
    if (!node) return {};
    BinaryPlistBuilder out;
    const auto top = addNode(out, static_cast<plist_t>(node));
    return out.write(top);
}

std::string PlistNode::toXml(void* node) {
    char* out = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(static_cast<plist_t>(node), &out, &length);
    std::string text(out ? out : "", length);
    plist_to_xml_free(out);
    return text;
}

void* PlistNode::newDate(double secondsSince1970) {
    double t = secondsSince1970 - kSecondsFrom1970To2001;
    if (!std::isfinite(t)) t = 0;
    t = std::fmax(std::fmin(t, 2147483647.0), -2147483648.0);
    // libplist keeps one double and hands out its microseconds truncated toward zero, while its
    // own constructor takes whole microseconds, whose double often lies just below them: such
    // a date read back a microsecond early, again at every save. So the double stored lies half
    // a microsecond beyond the one meant (away from zero), and the node is read from a binary
    // list of that one date, the only way libplist takes an exact date.
    const double micros = std::round(t * 1e6);
    const double stored = (micros + (micros < 0 ? -0.5 : 0.5)) / 1e6;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &stored, sizeof bits);
    unsigned char list[50] = {'b', 'p', 'l', 'i', 's', 't', '0', '0', 0x33};
    for (int i = 0; i < 8; ++i) list[9 + i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
    list[17] = 8;             // the offset table: the date at 8
    list[24] = list[25] = 1;  // offset and reference sizes
    list[33] = 1;             // one object, the top one (0)
    list[49] = 17;            // where the offset table starts
    plist_t node = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(list), sizeof list, &node);
    if (node) return node;
    return plist_new_date(std::int32_t(std::floor(t)), 0);
}

namespace {

// libplist hands out the whole seconds truncated toward zero and the fraction without its sign,
// so the fraction of a date before 2001 has to be subtracted. (Within the last second before
// 2001 the sign is lost and the date reads as after 2001 by the same fraction.)
double secondsSince1970(std::int32_t sec, std::int32_t usec) {
    // Outside the 32-bit range (or not a number) the seconds come out as the lowest value and
    // the fraction may be anything.
    constexpr auto kLowest = std::numeric_limits<std::int32_t>::min();
    if (sec == kLowest || usec < 0 || usec >= 1000000)
        return double(kLowest) + PlistNode::kSecondsFrom1970To2001;
    double fraction = std::fabs(double(usec)) / 1e6;
    return (sec < 0 ? double(sec) - fraction : double(sec) + fraction) +
           PlistNode::kSecondsFrom1970To2001;
}

// The seconds and microseconds libplist hands out for a date stored as this double.
double storedDateSince1970(double stored) {
    if (!(stored > -2147483649.0 && stored < 2147483648.0))
        return secondsSince1970(std::numeric_limits<std::int32_t>::min(), 0);
    const double whole = std::trunc(stored);
    return secondsSince1970(std::int32_t(whole),
                            std::int32_t(std::fabs((stored - whole) * 1000000)));
}

}  // namespace

double PlistNode::dateSeconds(void* node) {
    std::int32_t sec = 0, usec = 0;
    plist_get_date_val(static_cast<plist_t>(node), &sec, &usec);
    return secondsSince1970(sec, usec);
}

std::string PlistNode::stringOf(void* node) {
    std::uint64_t length = 0;
    const char* s = plist_get_string_ptr(static_cast<plist_t>(node), &length);
    if (!s) return {};
    std::string_view text(s, length);
    return detail::validUtf8(text.substr(0, text.find('\0')));
}

bool PlistNode::canHoldString(std::string_view text, std::string* error) {
    if (text.find('\0') == std::string_view::npos) return true;
    if (error) *error = "a property list string cannot hold a NUL character";
    return false;
}

void* PlistNode::newString(std::string_view text, std::string* error) {
    if (!canHoldString(text, error)) return nullptr;
    return plist_new_string(detail::validUtf8(text).c_str());
}

std::string PlistNode::cannotHold(const Value& v) {
    return std::string("a property list cannot hold ") + (v.isNil()    ? "nil"
                                                          : v.isNull() ? "null"
                                                                       : "an app object");
}

namespace {

plist_t build(const Value& v, int depth, int maxDepth, std::string* error) {
    using Kind = Value::Kind;
    if (depth > maxDepth) {
        *error = "value nested too deeply for a property list";
        return nullptr;
    }
    switch (v.kind()) {
        case Kind::Nil:
        case Kind::Null:
        case Kind::Object:
            *error = PlistNode::cannotHold(v);
            return nullptr;
        case Kind::Bool:
            return plist_new_bool(v.boolValue());
        // Negative integers travel as their two's complement, which is how the format stores
        // them (an 8-byte integer).
        case Kind::Int:
            return plist_new_uint(std::uint64_t(v.longLongValue()));
        case Kind::Double:
            return plist_new_real(v.doubleValue());
        case Kind::String:
            return static_cast<plist_t>(PlistNode::newString(v.string(), error));
        case Kind::Data:
            return plist_new_data(reinterpret_cast<const char*>(v.bytes().data()),
                                  v.bytes().size());
        case Kind::Date:
            return static_cast<plist_t>(PlistNode::newDate(v.dateValue()));
        case Kind::Array: {
            plist_t array = plist_new_array();
            for (auto& item : v.items()) {
                plist_t child = build(item, depth + 1, maxDepth, error);
                if (!child) {
                    plist_free(array);
                    return nullptr;
                }
                plist_array_append_item(array, child);
            }
            return array;
        }
        case Kind::Dictionary: {
            plist_t dict = plist_new_dict();
            for (auto& [key, value] : v.entries()) {
                plist_t child = PlistNode::canHoldString(key, error)
                                    ? build(value, depth + 1, maxDepth, error)
                                    : nullptr;
                if (!child) {
                    plist_free(dict);
                    return nullptr;
                }
                plist_dict_set_item(dict, detail::validUtf8(key).c_str(), child);
            }
            return dict;
        }
    }
    return nullptr;
}

}  // namespace

PlistNode::Owned PlistNode::fromValue(const Value& value, int maxDepth, std::string* error) {
    std::string ignored;
    return Owned(build(value, 0, maxDepth, error ? error : &ignored));
}

Value PlistNode::toValue(void* opaque) {
    auto node = static_cast<plist_t>(opaque);
    if (!node) return {};
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            std::uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return Value(b != 0);
        }
        case PLIST_UINT: {
            std::uint64_t u = 0;
            plist_get_uint_val(node, &u);
            return Value(std::int64_t(u));
        }
        case PLIST_UID: {
            std::uint64_t u = 0;
            plist_get_uid_val(node, &u);
            return Value(std::int64_t(u));
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return Value(d);
        }
        case PLIST_STRING:
        case PLIST_KEY:
            return Value(stringOf(node));
        case PLIST_DATA: {
            std::uint64_t length = 0;
            const char* p = plist_get_data_ptr(node, &length);
            return Value::data(p ? Bytes(p, p + length) : Bytes());
        }
        case PLIST_DATE:
            return Value::date(dateSeconds(node));
        case PLIST_ARRAY: {
            std::vector<Value> items;
            std::uint32_t n = plist_array_get_size(node);
            items.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i)
                items.push_back(toValue(plist_array_get_item(node, i)));
            return Value::array(std::move(items));
        }
        case PLIST_DICT: {
            Value dict = Value::dictionary();
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            while (it) {
                char* key = nullptr;
                plist_t child = nullptr;
                plist_dict_next_item(node, it, &key, &child);
                if (!key) break;
                dict.set(detail::validUtf8(key), toValue(child));
                std::free(key);
            }
            std::free(it);
            return dict;
        }
        default:
            return {};
    }
}

// ---- BinaryPlistReader ----

namespace {
constexpr std::uint64_t kReadAheadBytes = 512;
constexpr std::uint64_t kReadAheadOffsets = 128;
}  // namespace

bool BinaryPlistReader::open(const std::uint8_t* bytes, std::size_t size, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = std::string("damaged binary property list: ") + why;
        return false;
    };
    if (size < 8 + 32 || std::memcmp(bytes, "bplist00", 8) != 0) return fail("too short");
    const std::uint8_t* trailer = bytes + size - 32;
    const unsigned offsetSize = trailer[6];
    const unsigned refSize = trailer[7];
    const std::uint64_t objectCount = readBigEndian(trailer + 8, 8);
    const std::uint64_t top = readBigEndian(trailer + 16, 8);
    const std::uint64_t tableOffset = readBigEndian(trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8) return fail("bad sizes");
    const std::size_t objectArea = size - 32;
    if (objectCount == 0 || top >= objectCount || tableOffset < 8 || tableOffset >= objectArea ||
        objectCount > (objectArea - tableOffset) / offsetSize)
        return fail("bad offset table");
    bytes_ = bytes;
    tableOffset_ = tableOffset;
    objectCount_ = objectCount;
    top_ = top;
    offsetSize_ = offsetSize;
    refSize_ = refSize;
    return true;
}

BinaryPlistReader::Object BinaryPlistReader::object(Ref ref) const {
    Object o;
    if (ref >= objectCount_) return o;
    const std::uint64_t offset =
        readBigEndian(bytes_ + tableOffset_ + ref * offsetSize_, offsetSize_);
    if (offset < 8 || offset >= tableOffset_) return o;
    // Readers walk the objects and the offset table mostly forward, in small steps back and
    // forth that the processor does not follow on its own: in an archive larger than its caches,
    // each object would otherwise wait for its bytes to come from memory.
    __builtin_prefetch(bytes_ + std::min(offset + kReadAheadBytes, tableOffset_));
    __builtin_prefetch(bytes_ + tableOffset_ +
                       std::min(ref + kReadAheadOffsets, objectCount_ - 1) * offsetSize_);
    const std::uint8_t marker = bytes_[offset];
    const unsigned low = marker & 0xF;
    std::uint64_t position = offset + 1;
    // The bytes left before the offset table.
    auto fits = [&](std::uint64_t count, std::uint64_t unit) {
        return count <= (tableOffset_ - position) / unit;
    };
    // A count in the marker's low bits, or 0xF and an integer object after it.
    auto count = [&](std::uint64_t* out) {
        if (low != 0xF) {
            *out = low;
            return true;
        }
        if (position >= tableOffset_) return false;
        const std::uint8_t intMarker = bytes_[position];
        if ((intMarker >> 4) != 0x1 || (intMarker & 0xF) > 3) return false;
        const std::size_t intSize = std::size_t(1) << (intMarker & 0xF);
        if (position + 1 + intSize > tableOffset_) return false;
        *out = readBigEndian(bytes_ + position + 1, intSize);
        position += 1 + intSize;
        return true;
    };
    Kind kind = Kind::Invalid;
    std::uint64_t n = 0;
    std::uint64_t unit = 1;
    switch (marker >> 4) {
        case 0x0:
            if (marker == 0x00) kind = Kind::Null;
            if (marker == 0x08 || marker == 0x09) kind = Kind::Boolean;
            break;
        case 0x1:
            if (low <= 4) {
                kind = Kind::Integer;
                n = std::uint64_t(1) << low;
            }
            break;
        case 0x2:
            if (low == 2 || low == 3) {
                kind = Kind::Real;
                n = std::uint64_t(1) << low;
            }
            break;
        case 0x3:
            if (low == 3) {
                kind = Kind::Date;
                n = 8;
            }
            break;
        case 0x4:
            if (count(&n)) kind = Kind::Data;
            break;
        case 0x5:
            if (count(&n)) kind = Kind::String;
            break;
        case 0x6:
            if (count(&n)) {
                kind = Kind::String;
                unit = 2;
            }
            break;
        case 0x8:
            if (low <= 7) {
                kind = Kind::Uid;
                n = low + 1;
            }
            break;
        case 0xA:
        case 0xC:
            if (count(&n)) {
                kind = Kind::Array;
                unit = refSize_;
            }
            break;
        case 0xD:
            // Keys, then values.
            if (count(&n) && n <= std::numeric_limits<std::uint64_t>::max() / 2) {
                kind = Kind::Dictionary;
                unit = 2 * std::uint64_t(refSize_);
            }
            break;
        default:
            break;
    }
    if (kind == Kind::Invalid || !fits(n, unit)) return o;
    o.kind = kind;
    o.marker = marker;
    o.body = bytes_ + position;
    o.count = n;
    return o;
}

BinaryPlistReader::Ref BinaryPlistReader::item(const Object& container, std::uint64_t n) const {
    return readBigEndian(container.body + n * refSize_, refSize_);
}

bool BinaryPlistReader::find(const Object& dictionary, std::string_view key, Ref* value) const {
    if (dictionary.kind != Kind::Dictionary) return false;
    for (std::uint64_t i = 0; i < dictionary.count; ++i) {
        const Object k = object(this->key(dictionary, i));
        if (k.kind != Kind::String) continue;
        const bool match =
            (k.marker >> 4) == 0x5
                ? std::string_view(reinterpret_cast<const char*>(k.body), k.count) == key
                : string(k) == key;
        if (match) {
            *value = this->value(dictionary, i);
            return true;
        }
    }
    return false;
}

std::uint64_t BinaryPlistReader::integer(const Object& o) const {
    if (o.kind != Kind::Integer && o.kind != Kind::Uid) return 0;
    // A 16-byte integer keeps its low 64 bits.
    const std::uint64_t width = std::min<std::uint64_t>(o.count, 8);
    return readBigEndian(o.body + (o.count - width), std::size_t(width));
}

double BinaryPlistReader::real(const Object& o) const {
    if (o.kind != Kind::Real && o.kind != Kind::Date) return 0;
    if (o.count == 4) {
        const auto bits = std::uint32_t(readBigEndian(o.body, 4));
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    const std::uint64_t bits = readBigEndian(o.body, 8);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string BinaryPlistReader::string(const Object& o) const {
    if (o.kind != Kind::String) return {};
    if ((o.marker >> 4) == 0x5) {
        std::string_view text(reinterpret_cast<const char*>(o.body), o.count);
        return detail::validUtf8(text.substr(0, text.find('\0')));
    }
    std::string out;
    out.reserve(o.count);
    for (std::uint64_t i = 0; i < o.count; ++i) {
        auto unit = std::uint32_t(readBigEndian(o.body + 2 * i, 2));
        if (unit == 0) break;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < o.count) {
            const auto next = std::uint32_t(readBigEndian(o.body + 2 * (i + 1), 2));
            if (next >= 0xDC00 && next <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                ++i;
                continue;
            }
        }
        appendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
    }
    return out;
}

Value BinaryPlistReader::scalar(const Object& o) const {
    switch (o.kind) {
        case Kind::Boolean:
            return Value(o.marker == 0x09);
        case Kind::Integer:
            return Value(std::int64_t(integer(o)));
        case Kind::Real:
            return Value(real(o));
        case Kind::Date:
            return Value::date(storedDateSince1970(real(o)));
        case Kind::Data:
            return Value::data(Bytes(o.body, o.body + o.count));
        case Kind::String:
            return Value(string(o));
        default:
            return {};
    }
}

}  // namespace base
