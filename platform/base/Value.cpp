#include "base/Value.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "base/detail/TextEscape.h"

namespace base {

// Containers deeper than this are cut off by the recursive operations (copy, equality,
// description), so that a cycle made through the reference containers cannot overflow the stack.
static constexpr int kMaxDepth = 1000;

struct Value::ArrayStorage {
    std::vector<Value> items;
};

// Entries in insertion order plus an index by key, so that large records stay fast to read.
struct Value::DictionaryStorage {
    std::vector<Entry> entries;
    std::unordered_map<std::string, std::size_t> index;

    const Value* find(std::string_view key) const {
        if (entries.size() < 8) {
            for (auto& e : entries)
                if (e.first == key) return &e.second;
            return nullptr;
        }
        auto it = index.find(std::string(key));
        return it == index.end() ? nullptr : &entries[it->second].second;
    }
    void set(std::string_view key, Value value) {
        auto it = index.find(std::string(key));
        if (it != index.end()) {
            entries[it->second].second = std::move(value);
            return;
        }
        index.emplace(std::string(key), entries.size());
        entries.emplace_back(std::string(key), std::move(value));
    }
    void remove(std::string_view key) {
        auto it = index.find(std::string(key));
        if (it == index.end()) return;
        std::size_t position = it->second;
        index.erase(it);
        entries.erase(entries.begin() + std::ptrdiff_t(position));
        for (std::size_t i = position; i < entries.size(); ++i) index[entries[i].first] = i;
    }
    void clear() {
        entries.clear();
        index.clear();
    }
};

namespace {

const std::string kEmptyString;
const Bytes kEmptyBytes;
const std::vector<Value> kEmptyItems;
const std::vector<Value::Entry> kEmptyEntries;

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
    const std::uint64_t limit = negative
                                    ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                    : std::uint64_t(std::numeric_limits<std::int64_t>::max());
    bool overflow = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        unsigned digit = unsigned(s[i] - '0');
        if (overflow || magnitude > (limit - digit) / 10) {
            overflow = true;
            continue;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (overflow) magnitude = limit;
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
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    double result = 0;
    auto [ptr, ec] =
        std::from_chars(s.data() + i, s.data() + s.size(), result, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone when it does not fit: overflow means infinity,
        // underflow zero.
        std::string text(s.data() + i, ptr);
        result = std::strtod(text.c_str(), nullptr);
    } else if (ec != std::errc()) {
        return 0;
    }
    (void)ptr;
    return negative ? -result : result;
}

template <class Int>
Int clampDouble(double d) {
    if (std::isnan(d)) return 0;
    if (d >= double(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    if (d <= double(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    return Int(d);
}

std::string shortestDouble(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    return detail::shortestFiniteDouble(d);
}

void appendQuoted(std::string& out, const std::string& s) {
    out += '"';
    for (char c : s) {
        if (detail::appendCommonEscape(out, c)) continue;
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20) detail::appendUnicodeEscape(out, u);
        else out += c;
    }
    out += '"';
}

}  // namespace

Value::Value(bool b) : kind_(Kind::Bool), bool_(b) {}
Value::Value(std::int64_t i, IntTag) : kind_(Kind::Int), int_(i) {}
Value::Value(double d) : kind_(Kind::Double), double_(d) {}
Value::Value(const char* s)
    : kind_(s ? Kind::String : Kind::Nil),
      string_(s ? std::make_shared<const std::string>(s) : nullptr) {}
Value::Value(std::string s)
    : kind_(Kind::String), string_(std::make_shared<const std::string>(std::move(s))) {}
Value::Value(std::string_view s)
    : kind_(Kind::String), string_(std::make_shared<const std::string>(s)) {}
Value::Value(std::shared_ptr<Object> object)
    : kind_(object ? Kind::Object : Kind::Nil), object_(std::move(object)) {}

Value Value::null() {
    Value v;
    v.kind_ = Kind::Null;
    return v;
}

Value Value::data(Bytes bytes) {
    Value v;
    v.kind_ = Kind::Data;
    v.bytes_ = std::make_shared<const Bytes>(std::move(bytes));
    return v;
}

Value Value::date(double secondsSince1970) {
    Value v;
    v.kind_ = Kind::Date;
    v.double_ = secondsSince1970;
    return v;
}

Value Value::array(std::initializer_list<Value> items) {
    return array(std::vector<Value>(items));
}

Value Value::array(std::vector<Value> items) {
    Value v;
    v.kind_ = Kind::Array;
    v.array_ = std::make_shared<ArrayStorage>();
    v.array_->items = std::move(items);
    return v;
}

Value Value::dictionary(std::initializer_list<Entry> entries) {
    return dictionary(std::vector<Entry>(entries));
}

Value Value::dictionary(std::vector<Entry> entries) {
    Value v;
    v.kind_ = Kind::Dictionary;
    v.dictionary_ = std::make_shared<DictionaryStorage>();
    for (auto& [key, value] : entries)
        if (!value.isNil()) v.dictionary_->set(key, std::move(value));
    return v;
}

bool Value::boolValue() const {
    switch (kind_) {
        case Kind::Bool:
            return bool_;
        case Kind::Int:
            return int_ != 0;
        case Kind::Double:
            return double_ != 0;
        case Kind::String: {
            // True when the text starts, after white space, a sign and zeros, with Y, T or a
            // non-zero digit ("YES", "true", "007").
            const std::string& s = *string_;
            std::size_t i = 0;
            while (i < s.size() && isSpace(s[i])) ++i;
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
            return bool_ ? 1 : 0;
        // Like the platform's number objects, a wider integer keeps its low 32 bits.
        case Kind::Int:
            return static_cast<int>(static_cast<std::uint32_t>(int_));
        case Kind::Double:
            return clampDouble<int>(double_);
        case Kind::String: {
            std::int64_t v = leadingInteger(*string_);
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
            return bool_ ? 1 : 0;
        case Kind::Int:
            return int_;
        case Kind::Double:
            return clampDouble<std::int64_t>(double_);
        case Kind::String:
            return leadingInteger(*string_);
        default:
            return 0;
    }
}

double Value::doubleValue() const {
    switch (kind_) {
        case Kind::Bool:
            return bool_ ? 1 : 0;
        case Kind::Int:
            return double(int_);
        case Kind::Double:
            return double_;
        case Kind::String:
            return leadingDouble(*string_);
        default:
            return 0;
    }
}

std::string Value::stringValue() const {
    switch (kind_) {
        case Kind::String:
            return *string_;
        case Kind::Bool:
            return bool_ ? "1" : "0";
        case Kind::Int:
            return std::to_string(int_);
        case Kind::Double:
            return shortestDouble(double_);
        default:
            return {};
    }
}

const std::string& Value::string() const {
    return kind_ == Kind::String ? *string_ : kEmptyString;
}
const Bytes& Value::bytes() const {
    return kind_ == Kind::Data ? *bytes_ : kEmptyBytes;
}
double Value::dateValue() const {
    return kind_ == Kind::Date ? double_ : 0;
}
std::shared_ptr<Object> Value::object() const {
    return kind_ == Kind::Object ? object_ : nullptr;
}

std::size_t Value::count() const {
    if (kind_ == Kind::Array) return array_->items.size();
    if (kind_ == Kind::Dictionary) return dictionary_->entries.size();
    return 0;
}

Value Value::at(std::size_t index) const {
    if (kind_ != Kind::Array || index >= array_->items.size()) return {};
    return array_->items[index];
}

void Value::append(Value item) {
    if (kind_ == Kind::Array) array_->items.push_back(std::move(item));
}

void Value::insert(std::size_t index, Value item) {
    if (kind_ != Kind::Array) return;
    auto& items = array_->items;
    if (index > items.size()) index = items.size();
    items.insert(items.begin() + std::ptrdiff_t(index), std::move(item));
}

void Value::setAt(std::size_t index, Value item) {
    if (kind_ == Kind::Array && index < array_->items.size())
        array_->items[index] = std::move(item);
}

void Value::removeAt(std::size_t index) {
    if (kind_ == Kind::Array && index < array_->items.size())
        array_->items.erase(array_->items.begin() + std::ptrdiff_t(index));
}

void Value::removeAll() {
    if (kind_ == Kind::Array) array_->items.clear();
    if (kind_ == Kind::Dictionary) dictionary_->clear();
}

std::size_t Value::indexOf(const Value& item) const {
    if (kind_ != Kind::Array) return npos;
    for (std::size_t i = 0; i < array_->items.size(); ++i)
        if (array_->items[i] == item) return i;
    return npos;
}

const std::vector<Value>& Value::items() const {
    return kind_ == Kind::Array ? array_->items : kEmptyItems;
}

Value Value::get(std::string_view key) const {
    if (kind_ != Kind::Dictionary) return {};
    const Value* v = dictionary_->find(key);
    return v ? *v : Value();
}

bool Value::has(std::string_view key) const {
    return kind_ == Kind::Dictionary && dictionary_->find(key) != nullptr;
}

void Value::set(std::string_view key, Value value) {
    if (kind_ != Kind::Dictionary) return;
    if (value.isNil())
        dictionary_->remove(key);
    else
        dictionary_->set(key, std::move(value));
}

void Value::remove(std::string_view key) {
    if (kind_ == Kind::Dictionary) dictionary_->remove(key);
}

std::vector<std::string> Value::keys() const {
    std::vector<std::string> result;
    if (kind_ != Kind::Dictionary) return result;
    result.reserve(dictionary_->entries.size());
    for (auto& e : dictionary_->entries) result.push_back(e.first);
    return result;
}

const std::vector<Value::Entry>& Value::entries() const {
    return kind_ == Kind::Dictionary ? dictionary_->entries : kEmptyEntries;
}

namespace {

Value deepCopy(const Value& v, int depth) {
    if (depth > kMaxDepth) return {};
    if (v.isArray()) {
        std::vector<Value> items;
        items.reserve(v.count());
        for (auto& item : v.items()) items.push_back(deepCopy(item, depth + 1));
        return Value::array(std::move(items));
    }
    if (v.isDictionary()) {
        std::vector<Value::Entry> entries;
        entries.reserve(v.count());
        for (auto& [key, value] : v.entries())
            entries.emplace_back(key, deepCopy(value, depth + 1));
        return Value::dictionary(std::move(entries));
    }
    return v;
}

// An integer and a double are equal when they denote the same number exactly.
bool intEqualsDouble(std::int64_t i, double d) {
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return false;
    return std::trunc(d) == d && std::int64_t(d) == i;
}

bool deepEqual(const Value& a, const Value& b, int depth) {
    using Kind = Value::Kind;
    if (depth > kMaxDepth) return false;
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
    if (depth > kMaxDepth) {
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
            if (s.find_first_of(".eEni") == std::string::npos) s += ".0";
            out += s;
            break;
        }
        case Kind::String:
            appendQuoted(out, v.string());
            break;
        case Kind::Data:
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

bool Value::isIdenticalTo(const Value& other) const {
    if (kind_ != other.kind_) return false;
    switch (kind_) {
        case Kind::Array:
            return array_ == other.array_;
        case Kind::Dictionary:
            return dictionary_ == other.dictionary_;
        case Kind::Object:
            return object_ == other.object_;
        default:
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
