/*
 * Supplies the storage, conversions, container edits and recursive walks behind the dynamic value
 * type. A Value's kind says which storage block its heap pointer leads to, so the pointer may be
 * cast only once the kind is known. Factories create a block with a count of one, copies of the
 * Value share it, and release() frees it with the last holder. A read that does not fit the kind
 * gives a neutral result such as nil, zero or nullopt, and an edit does nothing. Container edits
 * change the shared block in place, without a lock, so threads that share a container must
 * coordinate.
 */
#include "base/Value.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/detail/TextEscape.h"

namespace base {

// Containers deeper than this are cut off by the recursive operations (copy, equality,
// description), so that a cycle made through the reference containers cannot overflow the stack.
static constexpr int kValueMaxDepth = 1000;

// The text is const, so the references and views given out by string() and asString() cannot
// change under a reader while the block lives.
struct Value::StringStorage : Heap {
    explicit StringStorage(std::string s) : text(std::move(s)) {}
    const std::string text;
};

struct Value::BytesStorage : Heap {
    explicit BytesStorage(Bytes b) : bytes(std::move(b)) {}
    const Bytes bytes;
};

// Two counts are at work: the block's own counts the Values sharing it, and the shared_ptr inside
// holds one share of the object. Values built separately from one shared_ptr therefore have
// different blocks for the same object.
struct Value::ObjectStorage : Heap {
    explicit ObjectStorage(std::shared_ptr<Object> o) : object(std::move(o)) {}
    const std::shared_ptr<Object> object;
};

struct Value::ArrayStorage : Heap {
    std::vector<Value> items;
};

// Entries in insertion order. Small dictionaries (most records) are searched in order; from
// kIndexFrom entries on, an open-addressing table of entry positions keeps large ones fast to
// read. The table holds positions, not keys, so it costs one allocation, not one per key.
struct Value::DictionaryStorage : Heap {
    // Eight entries or fewer have no table. The ninth builds one, and a removal that goes back to
    // eight drops it again.
    static constexpr std::size_t kIndexFrom = 9;

    std::vector<Entry> entries;
    std::vector<std::uint32_t> slots;  // position + 1 of an entry, 0 when free; empty: no index

    // Hashing a view lets a lookup run without building a std::string. Entries are placed through
    // this same function, so both sides agree on the starting slot.
    static std::size_t hash(std::string_view key) { return std::hash<std::string_view>{}(key); }

    // The pointer leads into the entries vector and holds only until the dictionary is next
    // changed.
    const Value* find(std::string_view key) const {
        std::size_t position = positionOf(key);
        return position == npos ? nullptr : &entries[position].second;
    }
    std::size_t positionOf(std::string_view key) const {
        if (slots.empty()) {
            for (std::size_t i = 0; i < entries.size(); ++i)
                if (entries[i].first == key) return i;
            return npos;
        }
        // The table size is a power of two, so the mask does the work of a modulo and wraps the
        // probe from the last slot to the first. At least half the slots are free, so the loop
        // ends at a zero slot when the key is absent.
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = hash(key) & mask;; i = (i + 1) & mask) {
            std::uint32_t slot = slots[i];
            if (slot == 0) return npos;
            // A slot holds position + 1, so slot 1 means entry 0. The key is compared because
            // different keys can share a probe run.
            if (entries[slot - 1].first == key) return slot - 1;
        }
    }
    // Replacing a value keeps the key's place in the order; a new key goes to the end. Nil is not
    // checked here: callers filter it out first.
    void set(std::string_view key, Value value) {
        std::size_t position = positionOf(key);
        if (position != npos) {
            entries[position].second = std::move(value);
            return;
        }
        // The entry must be in the vector before it is indexed, since place() reads the key back
        // by its position.
        entries.emplace_back(std::string(key), std::move(value));
        // Nine entries get 32 slots, which serve up to 16 entries. The seventeenth needs 34, so
        // the table is rebuilt with 64.
        if (!slots.empty() && entries.size() * 2 <= slots.size())
            place(entries.size() - 1);
        else if (entries.size() >= kIndexFrom)
            rebuildIndex();
    }
    void remove(std::string_view key) {
        std::size_t position = positionOf(key);
        if (position == npos) return;
        entries.erase(entries.begin() + std::ptrdiff_t(position));
        // Later entries moved down one place: renumber them all (removal is rare).
        rebuildIndex();
    }
    void clear() {
        // Both go together: slots left behind would name positions that no longer exist.
        entries.clear();
        slots.clear();
    }
    // Takes entries whose keys are known to differ (a copy of another dictionary).
    void adopt(std::vector<Entry> unique) {
        // The answer of rebuildIndex() can be ignored because the caller vouches for distinct
        // keys.
        entries = std::move(unique);
        rebuildIndex();
    }
    // Takes the list itself when it holds no nil and no key twice (as nearly every list given
    // to Value::dictionary does), so that its entries are not copied into a second vector.
    // Otherwise leaves it as it was and answers false.
    bool adoptIfDistinct(std::vector<Entry>& list) {
        // Nil is looked for before anything is moved, so a refusal here leaves the list untouched.
        for (const auto& entry : list)
            if (entry.second.isNil()) return false;
        // Short lists are compared pair by pair, at most 28 comparisons for eight entries.
        // rebuildIndex() could not tell, as it answers true for them without looking at the keys.
        if (list.size() < kIndexFrom) {
            for (std::size_t i = 1; i < list.size(); ++i)
                for (std::size_t j = 0; j < i; ++j)
                    if (list[i].first == list[j].first) return false;
            entries = std::move(list);
            return true;
        }
        // The list moves in first because place() finds duplicates by reading keys from entries.
        // If one turns up, the list is moved back and clear() drops the half-useful table, so the
        // caller starts from an empty dictionary.
        entries = std::move(list);
        if (rebuildIndex()) return true;
        list = std::move(entries);
        clear();
        return false;
    }

  private:
    // False when an entry of the same key is placed already.
    bool place(std::size_t position) {
        // Needs a table that is already allocated and has a free slot; otherwise there is no valid
        // mask, or the probe has no end. When the key is a duplicate the table is left alone, so
        // lookups keep finding the earlier entry.
        const std::size_t mask = slots.size() - 1;
        const std::string& key = entries[position].first;
        std::size_t i = hash(key) & mask;
        for (; slots[i] != 0; i = (i + 1) & mask)
            if (entries[slots[i] - 1].first == key) return false;
        slots[i] = std::uint32_t(position + 1);
        return true;
    }
    // False when two entries have the same key.
    bool rebuildIndex() {
        slots.clear();
        if (entries.size() < kIndexFrom) {
            // Clearing alone keeps the capacity; this asks for the memory back once a dictionary
            // has become small.
            slots.shrink_to_fit();
            return true;
        }
        // At most half full, so that probe runs stay short.
        std::size_t size = 16;
        while (size < entries.size() * 2) size *= 2;
        // Every slot must start at zero, since place() takes the first zero slot as free.
        slots.assign(size, 0);
        bool distinct = true;
        // place(i) stands on the left of && so that it still runs after a duplicate was found; the
        // other way round, later entries would stay out of the table.
        for (std::size_t i = 0; i < entries.size(); ++i) distinct = place(i) && distinct;
        return distinct;
    }
};

namespace {

// Accessors that return references need something that outlives the call when the kind does not
// match; these shared empties serve that purpose.
const std::string kEmptyString;
const Bytes kEmptyBytes;
const std::vector<Value> kEmptyItems;
const std::vector<Value::Entry> kEmptyEntries;

// A fixed set that does not depend on the locale. Bytes of multi-byte UTF-8 characters match none
// of these.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The leading decimal integer of a string, as the platform's string accessors read it: leading
// white space, an optional sign, digits; anything after them is ignored; too large saturates.
std::int64_t leadingInteger(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::uint64_t magnitude = 0;
    // The negative side reaches one further: 9223372036854775808 against 9223372036854775807.
    const std::uint64_t limit = negative
                                    ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                    : std::uint64_t(std::numeric_limits<std::int64_t>::max());
    bool overflow = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        unsigned digit = unsigned(s[i] - '0');
        // Tests whether magnitude * 10 + digit would pass the limit without computing it. For a
        // positive number at 922337203685477580, a next digit 7 still fits, while 8 lowers the
        // quotient to 922337203685477579 and counts as overflow.
        if (overflow || magnitude > (limit - digit) / 10) {
            overflow = true;
            continue;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (overflow) magnitude = limit;
    // The smallest integer is returned directly because its magnitude, 2^63, has no positive
    // std::int64_t to negate.
    if (negative)
        return magnitude == limit ? std::numeric_limits<std::int64_t>::min()
                                  : -std::int64_t(magnitude);
    return std::int64_t(magnitude);
}

// The leading decimal number of a string ("  3.9x" is 3.9, "abc" is 0).
double leadingDouble(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    bool negative = false;
    // from_chars accepts neither leading white space nor a plus sign, so both are consumed
    // beforehand and the sign is applied at the end.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    double result = 0;
    // The general format takes fixed and exponent notation, so "1e3x" reads as 1000. It knows no
    // hexadecimal prefix: "0x10" stops after the first 0.
    auto [ptr, ec] =
        std::from_chars(s.data() + i, s.data() + s.size(), result, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone when it does not fit: overflow means infinity,
        // underflow zero.
        std::string text(s.data() + i, ptr);
        // The copy ends where the matched number ends and gives strtod the terminating null that a
        // string_view does not promise.
        result = std::strtod(text.c_str(), nullptr);
    } else if (ec != std::errc()) {
        return 0;
    }
    (void)ptr;
    return negative ? -result : result;
}

// Truncates toward zero (3.9 gives 3, -3.9 gives -3) and saturates at the ends, since casting a
// double that is out of range is undefined. For 64 bits the maximum rounds up to 2^63 as a double,
// so the test must be >= to keep 2^63 itself away from the cast.
template <class Int>
Int clampDouble(double d) {
    if (std::isnan(d)) return 0;
    if (d >= double(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    if (d <= double(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    return Int(d);
}

// NaN and the infinities are spelled out here because the helper is for finite numbers.
std::string shortestDouble(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    return detail::shortestFiniteDouble(d);
}

void appendQuoted(std::string& out, const std::string& s) {
    out += '"';
    for (char c : s) {
        if (detail::appendCommonEscape(out, c)) continue;
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass the test for
        // control characters; as unsigned they are copied through unchanged.
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20)
            detail::appendUnicodeEscape(out, u);
        else
            out += c;
    }
    out += '"';
}

}  // namespace

Value::Value(Kind kind, Heap* heap) : kind_(kind) {
    payload_.heap = heap;
}
// A null pointer gives nil, while "" gives an empty string, which is a different kind.
Value::Value(const char* s) {
    if (s) *this = Value(std::string(s));
}
Value::Value(std::string s) : Value(Kind::String, new StringStorage(std::move(s))) {}
Value::Value(std::string_view s) : Value(std::string(s)) {}
// A null pointer gives nil, so a Value of kind Object holds a non-null object.
Value::Value(std::shared_ptr<Object> object) {
    if (object) *this = Value(Kind::Object, new ObjectStorage(std::move(object)));
}

// Called by the destructor for heap kinds; assignments get here through the temporary that takes
// over the old contents. The acquire ordering makes what other holders did before letting go
// visible before the block is deleted.
void Value::release() noexcept {
    Heap* heap = payload_.heap;
    // The sole holder frees without an atomic write; nobody else can take a new reference.
    if (heap->refs.load(std::memory_order_acquire) != 1 &&
        heap->refs.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // Heap has no virtual destructor, so the block must be deleted as its real type. A new heap
    // kind needs a case here as well as a bit in kHeapKinds, or its blocks would leak. Deleting a
    // container destroys its Values, which release their own blocks in turn.
    switch (kind_) {
        case Kind::String:
            delete static_cast<StringStorage*>(heap);
            break;
        case Kind::Data:
            delete static_cast<BytesStorage*>(heap);
            break;
        case Kind::Array:
            delete static_cast<ArrayStorage*>(heap);
            break;
        case Kind::Dictionary:
            delete static_cast<DictionaryStorage*>(heap);
            break;
        case Kind::Object:
            delete static_cast<ObjectStorage*>(heap);
            break;
        default:
            break;
    }
}

// The cast is unchecked: callers test the kind first. A const Value still gives a mutable block,
// because const covers the handle and not the shared contents.
Value::ArrayStorage& Value::arrayStorage() const {
    return *static_cast<ArrayStorage*>(payload_.heap);
}
Value::DictionaryStorage& Value::dictionaryStorage() const {
    return *static_cast<DictionaryStorage*>(payload_.heap);
}

Value Value::null() {
    Value v;
    v.kind_ = Kind::Null;
    return v;
}

Value Value::data(Bytes bytes) {
    return Value(Kind::Data, new BytesStorage(std::move(bytes)));
}

Value Value::date(double secondsSince1970) {
    Value v;
    v.kind_ = Kind::Date;
    v.payload_.number = secondsSince1970;
    return v;
}

Value Value::array(std::initializer_list<Value> items) {
    return array(std::vector<Value>(items));
}

// Nil items are kept, unlike in a dictionary, so positions stay as given.
Value Value::array(std::vector<Value> items) {
    auto* storage = new ArrayStorage;
    storage->items = std::move(items);
    return Value(Kind::Array, storage);
}

Value Value::dictionary(std::initializer_list<Entry> entries) {
    return dictionary(std::vector<Entry>(entries));
}

Value Value::dictionary(std::vector<Entry> entries) {
    // From here v owns the block, so an exception further down frees it.
    Value v(Kind::Dictionary, new DictionaryStorage);
    auto& storage = v.dictionaryStorage();
    if (storage.adoptIfDistinct(entries)) return v;
    // A nil value leaves its key out; a later entry of the same key replaces the earlier one's
    // value in that one's place.
    storage.entries.reserve(entries.size());
    // For a:1, b:2, a:3, c:nil the result is a:3, b:2. A nil is skipped and does not erase: a:1
    // followed by a:nil keeps a:1, whereas Value::set() with nil would remove the key.
    for (auto& [key, value] : entries)
        if (!value.isNil()) storage.set(key, std::move(value));
    return v;
}

bool Value::boolValue() const {
    switch (kind_) {
        case Kind::Bool:
            return payload_.boolean;
        case Kind::Int:
            return payload_.integer != 0;
        case Kind::Double:
            // NaN differs from zero and so counts as true.
            return payload_.number != 0;
        case Kind::String: {
            // True when the text starts, after white space, a sign and zeros, with Y, T or a
            // non-zero digit ("YES", "true", "007").
            const std::string& s = static_cast<StringStorage*>(payload_.heap)->text;
            std::size_t i = 0;
            while (i < s.size() && isSpace(s[i])) ++i;
            // One sign at most is skipped. Scanning stops at the first character that is not a
            // zero, so "0.5" ends at the dot and is false.
            if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
            while (i < s.size() && s[i] == '0') ++i;
            if (i >= s.size()) return false;
            char c = s[i];
            return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
        }
        default:
            return false;
    }
}

int Value::intValue() const {
    switch (kind_) {
        case Kind::Bool:
            return payload_.boolean ? 1 : 0;
        // Like the platform's number objects, a wider integer keeps its low 32 bits.
        case Kind::Int:
            // 4294967297 (2^32 + 1) gives 1. Doubles and strings below saturate instead.
            return static_cast<int>(static_cast<std::uint32_t>(payload_.integer));
        case Kind::Double:
            return clampDouble<int>(payload_.number);
        case Kind::String: {
            // Parsing in 64 bits first lets the text be clamped: "4294967297" gives the largest
            // int, unlike the integer of the same value.
            std::int64_t v = leadingInteger(static_cast<StringStorage*>(payload_.heap)->text);
            if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
            if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
            return int(v);
        }
        default:
            return 0;
    }
}

std::int64_t Value::longLongValue() const {
    switch (kind_) {
        case Kind::Bool:
            return payload_.boolean ? 1 : 0;
        case Kind::Int:
            return payload_.integer;
        case Kind::Double:
            return clampDouble<std::int64_t>(payload_.number);
        case Kind::String:
            return leadingInteger(static_cast<StringStorage*>(payload_.heap)->text);
        default:
            return 0;
    }
}

double Value::doubleValue() const {
    switch (kind_) {
        case Kind::Bool:
            return payload_.boolean ? 1 : 0;
        case Kind::Int:
            // Integers beyond 2^53 in magnitude may be rounded here.
            return double(payload_.integer);
        case Kind::Double:
            return payload_.number;
        case Kind::String:
            return leadingDouble(static_cast<StringStorage*>(payload_.heap)->text);
        default:
            return 0;
    }
}

std::string Value::stringValue() const {
    switch (kind_) {
        case Kind::String:
            return static_cast<StringStorage*>(payload_.heap)->text;
        case Kind::Bool:
            return payload_.boolean ? "1" : "0";
        case Kind::Int:
            return std::to_string(payload_.integer);
        case Kind::Double:
            return shortestDouble(payload_.number);
        default:
            return {};
    }
}

// The reference points into the shared block and holds as long as some Value keeps that block.
const std::string& Value::string() const {
    return kind_ == Kind::String ? static_cast<StringStorage*>(payload_.heap)->text : kEmptyString;
}
const Bytes& Value::bytes() const {
    return kind_ == Kind::Data ? static_cast<BytesStorage*>(payload_.heap)->bytes : kEmptyBytes;
}
double Value::dateValue() const {
    return kind_ == Kind::Date ? payload_.number : 0;
}
// Hands out a further share, so the object can outlive this Value.
std::shared_ptr<Object> Value::object() const {
    return kind_ == Kind::Object ? static_cast<ObjectStorage*>(payload_.heap)->object : nullptr;
}

std::optional<bool> Value::asBool() const {
    if (kind_ != Kind::Bool) return std::nullopt;
    return payload_.boolean;
}
std::optional<std::int64_t> Value::asInt() const {
    if (kind_ != Kind::Int) return std::nullopt;
    return payload_.integer;
}
std::optional<double> Value::asDouble() const {
    if (kind_ != Kind::Double) return std::nullopt;
    return payload_.number;
}
// Bools stay out, although isNumber() counts them as numbers.
std::optional<double> Value::asNumber() const {
    if (kind_ == Kind::Int) return double(payload_.integer);
    return asDouble();
}
std::optional<std::string_view> Value::asString() const {
    if (kind_ != Kind::String) return std::nullopt;
    return std::string_view(static_cast<StringStorage*>(payload_.heap)->text);
}
std::optional<std::span<const std::uint8_t>> Value::asData() const {
    if (kind_ != Kind::Data) return std::nullopt;
    return std::span<const std::uint8_t>(static_cast<BytesStorage*>(payload_.heap)->bytes);
}
std::optional<double> Value::asDate() const {
    if (kind_ != Kind::Date) return std::nullopt;
    return payload_.number;
}
std::optional<std::span<const Value>> Value::asArray() const {
    if (kind_ != Kind::Array) return std::nullopt;
    return std::span<const Value>(arrayStorage().items);
}
std::optional<std::span<const Value::Entry>> Value::asDictionary() const {
    if (kind_ != Kind::Dictionary) return std::nullopt;
    return std::span<const Entry>(dictionaryStorage().entries);
}

std::size_t Value::count() const {
    if (kind_ == Kind::Array) return arrayStorage().items.size();
    if (kind_ == Kind::Dictionary) return dictionaryStorage().entries.size();
    return 0;
}

// The result is a handle: editing a nested container obtained this way changes the one inside this
// array.
Value Value::at(std::size_t index) const {
    if (kind_ != Kind::Array || index >= arrayStorage().items.size()) return {};
    return arrayStorage().items[index];
}

// The item arrives by value and holds its own reference, so an element of this same array can be
// appended even if the vector reallocates.
void Value::append(Value item) {
    if (kind_ == Kind::Array) arrayStorage().items.push_back(std::move(item));
}

void Value::insert(std::size_t index, Value item) {
    if (kind_ != Kind::Array) return;
    auto& items = arrayStorage().items;
    if (index > items.size()) index = items.size();
    items.insert(items.begin() + std::ptrdiff_t(index), std::move(item));
}

void Value::setAt(std::size_t index, Value item) {
    if (kind_ == Kind::Array && index < arrayStorage().items.size())
        arrayStorage().items[index] = std::move(item);
}

void Value::removeAt(std::size_t index) {
    if (kind_ == Kind::Array && index < arrayStorage().items.size())
        arrayStorage().items.erase(arrayStorage().items.begin() + std::ptrdiff_t(index));
}

// Empties the shared block itself, so all its holders see an empty container. To let go of it
// alone, assign another Value.
void Value::removeAll() {
    if (kind_ == Kind::Array) arrayStorage().items.clear();
    if (kind_ == Kind::Dictionary) dictionaryStorage().clear();
}

// Finds the first match under operator==, so searching for 5 also finds 5.0.
std::size_t Value::indexOf(const Value& item) const {
    if (kind_ != Kind::Array) return npos;
    for (std::size_t i = 0; i < arrayStorage().items.size(); ++i)
        if (arrayStorage().items[i] == item) return i;
    return npos;
}

const std::vector<Value>& Value::items() const {
    return kind_ == Kind::Array ? arrayStorage().items : kEmptyItems;
}

// Dictionaries hold no nil, so a nil answer for a dictionary means the key is absent.
Value Value::get(std::string_view key) const {
    if (kind_ != Kind::Dictionary) return {};
    const Value* v = dictionaryStorage().find(key);
    return v ? *v : Value();
}

bool Value::has(std::string_view key) const {
    return kind_ == Kind::Dictionary && dictionaryStorage().find(key) != nullptr;
}

void Value::set(std::string_view key, Value value) {
    if (kind_ != Kind::Dictionary) return;
    // This keeps nil out of the storage, on which get(), has() and the equality test rely.
    if (value.isNil())
        dictionaryStorage().remove(key);
    else
        dictionaryStorage().set(key, std::move(value));
}

void Value::remove(std::string_view key) {
    if (kind_ == Kind::Dictionary) dictionaryStorage().remove(key);
}

// The keys are copied, so a caller can walk the result while changing the dictionary.
std::vector<std::string> Value::keys() const {
    std::vector<std::string> result;
    if (kind_ != Kind::Dictionary) return result;
    result.reserve(dictionaryStorage().entries.size());
    for (auto& e : dictionaryStorage().entries) result.push_back(e.first);
    return result;
}

// This is the live vector: a set() or remove() during a loop over it can invalidate the iterators.
// Use keys() for such loops.
const std::vector<Value::Entry>& Value::entries() const {
    return kind_ == Kind::Dictionary ? dictionaryStorage().entries : kEmptyEntries;
}

// Strings, data and objects are returned as shared handles; containers get new blocks. A container
// reachable by two paths is copied twice, so the copies no longer share it. An array that holds
// only itself becomes 1001 nested arrays, at depths 0 to 1000, with nil in the innermost.
Value Value::deepCopy(const Value& v, int depth) {
    if (depth > kValueMaxDepth) return {};
    if (v.isArray()) {
        std::vector<Value> items;
        items.reserve(v.count());
        for (auto& item : v.items()) items.push_back(deepCopy(item, depth + 1));
        return Value::array(std::move(items));
    }
    if (v.isDictionary()) {
        // The keys are already unique: take the entries as they are, without a lookup each.
        // Only a value cut off by the depth limit comes back nil, and a dictionary holds no nil.
        std::vector<Entry> entries;
        entries.reserve(v.count());
        for (auto& [key, value] : v.entries()) {
            Value item = deepCopy(value, depth + 1);
            if (!item.isNil()) entries.emplace_back(key, std::move(item));
        }
        Value result(Kind::Dictionary, new DictionaryStorage);
        result.dictionaryStorage().adopt(std::move(entries));
        return result;
    }
    return v;
}

namespace {

// An integer and a double are equal when they denote the same number exactly.
bool intEqualsDouble(std::int64_t i, double d) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
    // upper bound is exclusive because 2^63 does not fit the cast below.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return false;
    // The double is converted, not the integer: 9007199254740993 would round to 9007199254740992
    // as a double and wrongly match it.
    return std::trunc(d) == d && std::int64_t(d) == i;
}

bool deepEqual(const Value& a, const Value& b, int depth) {
    using Kind = Value::Kind;
    // Two separate cyclic structures of the same shape reach this limit and compare unequal; one
    // structure compared with itself is settled earlier by the identity test.
    if (depth > kValueMaxDepth) return false;
    // Integer against double is the one pair of different kinds that can be equal; true and 1 are
    // not.
    if (a.kind() != b.kind()) {
        if (a.isInt() && b.isDouble()) return intEqualsDouble(a.longLongValue(), b.doubleValue());
        if (a.isDouble() && b.isInt()) return intEqualsDouble(b.longLongValue(), a.doubleValue());
        return false;
    }
    switch (a.kind()) {
        case Kind::Nil:
        case Kind::Null:
            return true;
        case Kind::Bool:
            return a.boolValue() == b.boolValue();
        case Kind::Int:
            return a.longLongValue() == b.longLongValue();
        case Kind::Double:
            // NaN is unequal even to itself, so a deep copy of an array holding NaN differs from
            // the original.
            return a.doubleValue() == b.doubleValue();
        case Kind::String:
            return a.string() == b.string();
        case Kind::Data:
            return a.bytes() == b.bytes();
        case Kind::Date:
            return a.dateValue() == b.dateValue();
        case Kind::Object:
            return a.object() == b.object();
        case Kind::Array: {
            // Saves the walk when both share a block. It also makes an array holding NaN equal to
            // itself. isIdenticalTo() compares pointers for containers, so the two functions do
            // not call each other endlessly.
            if (a.isIdenticalTo(b)) return true;
            auto& x = a.items();
            auto& y = b.items();
            if (x.size() != y.size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i)
                if (!deepEqual(x[i], y[i], depth + 1)) return false;
            return true;
        }
        case Kind::Dictionary: {
            // Equal dictionaries hold the same keys with equal values, in any order.
            if (a.isIdenticalTo(b)) return true;
            // With equal counts and keys unique on both sides, finding each key of a in b proves
            // the key sets are the same; no second pass is needed.
            if (a.count() != b.count()) return false;
            for (auto& [key, value] : a.entries()) {
                Value other = b.get(key);
                if (other.isNil() || !deepEqual(value, other, depth + 1)) return false;
            }
            return true;
        }
    }
    return false;
}

void describe(const Value& v, std::string& out, int depth) {
    using Kind = Value::Kind;
    if (depth > kValueMaxDepth) {
        out += "...";
        return;
    }
    switch (v.kind()) {
        case Kind::Nil:
            out += "nil";
            break;
        case Kind::Null:
            out += "null";
            break;
        case Kind::Bool:
            out += v.boolValue() ? "true" : "false";
            break;
        case Kind::Int:
            out += std::to_string(v.longLongValue());
            break;
        case Kind::Double: {
            std::string s = shortestDouble(v.doubleValue());
            // A whole double such as "5" gains ".0" to tell it from an integer. The letters n and
            // i keep "nan" and "inf" as they are.
            if (s.find_first_of(".eEni") == std::string::npos) s += ".0";
            out += s;
            break;
        }
        case Kind::String:
            appendQuoted(out, v.string());
            break;
        case Kind::Data:
            // The size alone is printed, so large buffers do not flood a log.
            out += "<data " + std::to_string(v.bytes().size()) + " bytes>";
            break;
        case Kind::Date:
            out += "<date " + shortestDouble(v.dateValue()) + ">";
            break;
        case Kind::Object:
            out += "<object>";
            break;
        case Kind::Array: {
            out += '[';
            bool first = true;
            for (auto& item : v.items()) {
                if (!first) out += ", ";
                first = false;
                describe(item, out, depth + 1);
            }
            out += ']';
            break;
        }
        case Kind::Dictionary: {
            out += '{';
            bool first = true;
            for (auto& [key, value] : v.entries()) {
                if (!first) out += ", ";
                first = false;
                appendQuoted(out, key);
                out += ": ";
                describe(value, out, depth + 1);
            }
            out += '}';
            break;
        }
    }
}

}  // namespace

Value Value::copy() const {
    return deepCopy(*this, 0);
}

// The count covers Values sharing the block. For an object, shared_ptr copies held outside Values
// do not show in it.
bool Value::isHeldOnce() const {
    return onHeap() && payload_.heap->refs.load(std::memory_order_acquire) == 1;
}

// Stricter than operator== on kinds: 5 and 5.0 are equal but not identical.
bool Value::isIdenticalTo(const Value& other) const {
    if (kind_ != other.kind_) return false;
    switch (kind_) {
        case Kind::Array:
        case Kind::Dictionary:
            return payload_.heap == other.payload_.heap;
        case Kind::Object:
            // Compares the objects and not the blocks, because two Values made from one shared_ptr
            // each have their own block.
            return object() == other.object();
        default:
            // Strings and data are compared by content, since whether immutable blocks are shared
            // makes no difference to their holders.
            return deepEqual(*this, other, 0);
    }
}

bool Value::operator==(const Value& other) const {
    return deepEqual(*this, other, 0);
}

std::string Value::debugDescription() const {
    std::string out;
    describe(*this, out, 0);
    return out;
}

}  // namespace base
