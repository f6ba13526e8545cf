#include "base/PlistNode.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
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

// The binary form ("bplist00") written in one pass over the node tree. libplist's own writer
// grows its output a page at a time, copying it whole on each step, which makes a large archive
// cost the square of its size. Equal scalars are stored once, as libplist stores them.
class BinaryPlistWriter {
  public:
    explicit BinaryPlistWriter(const PlistNode::Splices* splices) : splices_(splices) {}
    Bytes write(plist_t root) {
        const std::uint64_t top = add(root);
        const std::uint64_t count = objects_.size();
        refSize_ = count <= 0xFF ? 1 : count <= 0xFFFF ? 2 : count <= 0xFFFFFFFFu ? 4 : 8;
        out_.assign({'b', 'p', 'l', 'i', 's', 't', '0', '0'});
        std::vector<std::uint64_t> offsets;
        offsets.reserve(count);
        for (const Object& object : objects_) {
            offsets.push_back(out_.size());
            if (!object.container) {
                out_.insert(out_.end(), object.leaf.begin(), object.leaf.end());
                continue;
            }
            header(object.marker, object.count);
            for (std::uint64_t ref : object.refs) bigEndian(ref, refSize_);
        }
        const std::uint64_t tableOffset = out_.size();
        const unsigned offsetSize = sizeFor(tableOffset);
        for (std::uint64_t offset : offsets) bigEndian(offset, offsetSize);
        out_.insert(out_.end(), 6, 0);
        out_.push_back(static_cast<std::uint8_t>(offsetSize));
        out_.push_back(static_cast<std::uint8_t>(refSize_));
        bigEndian(count, 8);
        bigEndian(top, 8);
        bigEndian(tableOffset, 8);
        return std::move(out_);
    }

  private:
    struct Object {
        bool container = false;
        std::uint8_t marker = 0;
        std::uint64_t count = 0;
        std::vector<std::uint64_t> refs;  // arrays: items; dictionaries: keys, then values
        std::string leaf;                 // the encoded scalar
    };
    const PlistNode::Splices* splices_;
    std::vector<Object> objects_;
    std::unordered_map<std::string, std::uint64_t> leaves_;
    Bytes out_;
    unsigned refSize_ = 1;

    static unsigned sizeFor(std::uint64_t v) {
        return v <= 0xFF ? 1 : v <= 0xFFFF ? 2 : v <= 0xFFFFFFFFu ? 4 : 8;
    }
    static void bigEndianTo(std::string& s, std::uint64_t v, unsigned size) {
        for (unsigned i = size; i-- > 0;) s.push_back(static_cast<char>(v >> (8 * i)));
    }
    void bigEndian(std::uint64_t v, unsigned size) {
        for (unsigned i = size; i-- > 0;) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    static void intTo(std::string& s, std::uint64_t v) {
        const unsigned size = sizeFor(v);
        s.push_back(static_cast<char>(0x10 | (size == 1 ? 0 : size == 2 ? 1 : size == 4 ? 2 : 3)));
        bigEndianTo(s, v, size);
    }
    // A marker with its count: in the low four bits, or 0xF and an integer object after it.
    static void headerTo(std::string& s, std::uint8_t marker, std::uint64_t count) {
        if (count < 15) {
            s.push_back(static_cast<char>(marker | count));
            return;
        }
        s.push_back(static_cast<char>(marker | 0xF));
        intTo(s, count);
    }
    void header(std::uint8_t marker, std::uint64_t count) {
        std::string s;
        headerTo(s, marker, count);
        out_.insert(out_.end(), s.begin(), s.end());
    }
    static std::string stringLeaf(std::string_view text) {
        std::string leaf;
        const bool ascii = std::all_of(text.begin(), text.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii) {
            headerTo(leaf, 0x50, text.size());
            leaf.append(text);
            return leaf;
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
        headerTo(leaf, 0x60, units.size());
        for (char16_t u : units) bigEndianTo(leaf, u, 2);
        return leaf;
    }
    static std::string doubleLeaf(std::uint8_t marker, double value) {
        std::string leaf(1, static_cast<char>(marker));
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        bigEndianTo(leaf, bits, 8);
        return leaf;
    }
    static std::string leafOf(plist_t node) {
        std::string leaf;
        switch (plist_get_node_type(node)) {
            case PLIST_BOOLEAN: {
                std::uint8_t value = 0;
                plist_get_bool_val(node, &value);
                leaf.push_back(value ? '\x09' : '\x08');
                break;
            }
            case PLIST_UINT: {
                std::uint64_t value = 0;
                plist_get_uint_val(node, &value);
                intTo(leaf, value);
                break;
            }
            case PLIST_REAL: {
                double value = 0;
                plist_get_real_val(node, &value);
                leaf = doubleLeaf(0x23, value);
                break;
            }
            case PLIST_DATE: {
                std::int32_t sec = 0, usec = 0;
                plist_get_date_val(node, &sec, &usec);
                // libplist answers whole seconds and unsigned microseconds, and reads back by
                // truncating: the fraction is written half a microsecond further out, so the same
                // pair comes back.
                const double fraction = (std::abs(double(usec)) + 0.5) / 1e6;
                leaf = doubleLeaf(0x33, sec < 0 ? double(sec) - fraction : double(sec) + fraction);
                break;
            }
            case PLIST_DATA: {
                std::uint64_t length = 0;
                const char* data = plist_get_data_ptr(node, &length);
                headerTo(leaf, 0x40, length);
                if (data) leaf.append(data, length);
                break;
            }
            case PLIST_STRING: {
                std::uint64_t length = 0;
                const char* text = plist_get_string_ptr(node, &length);
                leaf = stringLeaf(text ? std::string_view(text, length) : std::string_view());
                break;
            }
            case PLIST_KEY: {
                char* key = nullptr;
                plist_get_key_val(node, &key);
                leaf = stringLeaf(key ? key : "");
                std::free(key);
                break;
            }
            case PLIST_UID: {
                std::uint64_t value = 0;
                plist_get_uid_val(node, &value);
                const unsigned size = sizeFor(value);
                leaf.push_back(static_cast<char>(0x80 | (size - 1)));
                bigEndianTo(leaf, value, size);
                break;
            }
            default:
                break;
        }
        return leaf;
    }
    std::uint64_t addLeaf(std::string leaf) {
        auto [it, added] = leaves_.try_emplace(std::move(leaf), objects_.size());
        if (added) {
            Object object;
            object.leaf = it->first;
            objects_.push_back(std::move(object));
        }
        return it->second;
    }
    // Depth is bounded by the callers, which build or check every tree they write.
    std::uint64_t add(plist_t node) {
        const plist_type type = plist_get_node_type(node);
        if (type != PLIST_ARRAY && type != PLIST_DICT) return addLeaf(leafOf(node));
        const std::uint64_t index = objects_.size();
        objects_.emplace_back();
        objects_[index].container = true;
        objects_[index].marker = type == PLIST_ARRAY ? 0xA0 : 0xD0;
        std::vector<std::uint64_t> refs;
        const auto splice = splices_ ? splices_->find(node) : PlistNode::Splices::const_iterator();
        if (splices_ && splice != splices_->end()) {
            refs.reserve(splice->second.size());
            for (void* item : splice->second) refs.push_back(add(static_cast<plist_t>(item)));
            objects_[index].count = refs.size();
        } else if (type == PLIST_ARRAY) {
            plist_array_iter it = nullptr;
            plist_array_new_iter(node, &it);
            for (;;) {
                plist_t item = nullptr;
                plist_array_next_item(node, it, &item);
                if (!item) break;
                refs.push_back(add(item));
            }
            std::free(it);
            objects_[index].count = refs.size();
        } else {
            std::vector<std::uint64_t> values;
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
                refs.push_back(addLeaf(stringLeaf(key ? key : "")));
                std::free(key);
                values.push_back(add(value));
            }
            std::free(it);
            objects_[index].count = values.size();
            refs.insert(refs.end(), values.begin(), values.end());
        }
        objects_[index].refs = std::move(refs);
        return index;
    }
};

}  // namespace

Bytes PlistNode::toBinary(void* node, const Splices* splices) {
    if (!node) return {};
    return BinaryPlistWriter(splices).write(static_cast<plist_t>(node));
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

double PlistNode::dateSeconds(void* node) {
    // libplist hands out the whole seconds truncated toward zero and the fraction without its
    // sign, so the fraction of a date before 2001 has to be subtracted. (Within the last second
    // before 2001 the sign is lost and the date reads as after 2001 by the same fraction.)
    std::int32_t sec = 0, usec = 0;
    plist_get_date_val(static_cast<plist_t>(node), &sec, &usec);
    // Outside the 32-bit range (or not a number) the seconds come out as the lowest value and
    // the fraction may be anything.
    constexpr auto kLowest = std::numeric_limits<std::int32_t>::min();
    if (sec == kLowest || usec < 0 || usec >= 1000000)
        return double(kLowest) + kSecondsFrom1970To2001;
    double fraction = std::fabs(double(usec)) / 1e6;
    return (sec < 0 ? double(sec) - fraction : double(sec) + fraction) + kSecondsFrom1970To2001;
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

}  // namespace base
