/*
 * Turns JSON text into a Value tree and back. For reading, the nlohmann parser sends events to a
 * ValueBuilder, which hangs each value into the container opened last; parse() hands over the
 * finished root only if no error was noted. For writing, writeValue() walks the tree recursively
 * and appends to one string, with the level driving both indentation and the depth limit. The file
 * functions wrap these two with FileManager's whole-file read and atomic write.
 */
#include "base/Json.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "base/FileManager.h"
#include "base/detail/TextEscape.h"

namespace base {

namespace {

using nlohmann::json;

// Builds the Value while the parser reads, so that no intermediate document is made and the
// nesting limit stops the read early.
class ValueBuilder {
  public:
    Value root;
    std::string error;

    bool null() { return add(Value::null()); }
    bool boolean(bool b) { return add(Value(b)); }
    bool number_integer(json::number_integer_t i) { return add(Value(std::int64_t(i))); }
    // The parser reports integers without a minus sign here. 9223372036854775807 still fits and
    // stays an integer; 9223372036854775808 would wrap to a negative one, so it becomes a double.
    bool number_unsigned(json::number_unsigned_t u) {
        if (u > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return add(Value(double(u)));
        return add(Value(std::int64_t(u)));
    }
    bool number_float(json::number_float_t d, const json::string_t&) { return add(Value(d)); }
    bool string(json::string_t& s) { return add(Value(std::move(s))); }
    bool binary(json::binary_t& b) { return add(Value::data(Bytes(b.begin(), b.end()))); }
    bool start_object(std::size_t) { return open(Value::dictionary()); }
    // Kept until add() stores the value that follows. A nested container gets a slot of its own,
    // so its keys do not overwrite the one its parent is using.
    bool key(json::string_t& k) {
        keys_.back() = std::move(k);
        return true;
    }
    bool end_object() {
        close();
        return true;
    }
    bool start_array(std::size_t) { return open(Value::array()); }
    bool end_array() {
        close();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        error = e.what();
        return false;
    }

  private:
    // The containers still being read, outermost first. keys_ runs parallel to it, so both must be
    // pushed and popped together; an array's slot stays unused.
    std::vector<Value> open_;
    std::vector<std::string> keys_;

    bool add(Value v) {
        if (open_.empty()) {
            root = std::move(v);
        } else if (open_.back().isArray()) {
            open_.back().append(std::move(v));
        } else {
            open_.back().set(keys_.back(), std::move(v));
        }
        return true;
    }
    bool open(Value container) {
        // With 512 containers open, the 513th is refused. Returning false makes the parser stop at
        // once.
        if (open_.size() >= std::size_t(Json::kMaxDepth)) {
            error = "JSON nested deeper than " + std::to_string(Json::kMaxDepth) + " levels";
            return false;
        }
        // The parent gets its handle before the container is filled. Containers are shared by
        // reference, so items added later through open_ show up in the parent too: in {"a":[1]}
        // the empty array is set under "a" first, then receives 1.
        add(container);
        open_.push_back(std::move(container));
        keys_.emplace_back();
        return true;
    }
    void close() {
        open_.pop_back();
        keys_.pop_back();
    }
};

// Standard base64 with padding: three bytes make 24 bits, written as four 6-bit letters. Bytes 4D
// 61 6E give "TWFu", 4D 61 gives "TWE=" and 4D alone gives "TQ==".
std::string base64(const Bytes& bytes) {
    static const char* alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for empty input.
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned n = unsigned(bytes[i]) << 16 | unsigned(bytes[i + 1]) << 8 | bytes[i + 2];
        out += alphabet[n >> 18 & 63];
        out += alphabet[n >> 12 & 63];
        out += alphabet[n >> 6 & 63];
        out += alphabet[n & 63];
    }
    if (i + 1 == bytes.size()) {
        unsigned n = unsigned(bytes[i]) << 16;
        out += alphabet[n >> 18 & 63];
        out += alphabet[n >> 12 & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        unsigned n = unsigned(bytes[i]) << 16 | unsigned(bytes[i + 1]) << 8;
        out += alphabet[n >> 18 & 63];
        out += alphabet[n >> 12 & 63];
        out += alphabet[n >> 6 & 63];
        out += '=';
    }
    return out;
}

void writeNumber(std::string& out, double d) {
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    std::string text = detail::shortestFiniteDouble(d);
    out += text;
    // A bare "3" would be read back as an integer. Text with an exponent, such as "1e+22", already
    // reads back as a double.
    if (text.find_first_of(".eE") == std::string::npos) out += ".0";
}

void writeString(std::string& out, std::string_view s, const JsonWriteOptions& options) {
    out += '"';
    for (char c : s) {
        if (detail::appendCommonEscape(out, c)) continue;
        switch (c) {
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '/':
                if (options.escapeSlashes) out += '\\';
                out += '/';
                break;
            default:
                // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be
                // negative and be taken for a control character. Bytes from 0x80 up are copied
                // unchanged.
                if (static_cast<unsigned char>(c) < 0x20) {
                    detail::appendUnicodeEscape(out, static_cast<unsigned char>(c));
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void newline(std::string& out, const JsonWriteOptions& options, int level) {
    if (!options.pretty) return;
    out += '\n';
    out.append(std::size_t(level * options.indent), ' ');
}

void writeValue(std::string& out, const Value& v, const JsonWriteOptions& options, int level) {
    using Kind = Value::Kind;
    // The root is level 0, so a tree made by parse() reaches level 512 at most and is not cut
    // here.
    if (level > Json::kMaxDepth) {
        out += "null";  // a cycle made through the reference containers
        return;
    }
    switch (v.kind()) {
        case Kind::Nil:
        case Kind::Null:
        case Kind::Object:
            out += "null";
            break;
        case Kind::Bool:
            out += v.boolValue() ? "true" : "false";
            break;
        case Kind::Int:
            out += std::to_string(v.longLongValue());
            break;
        case Kind::Double:
            writeNumber(out, v.doubleValue());
            break;
        case Kind::Date: {
            double seconds = v.dateValue();
            // Whole seconds are written without ".0", so such a date reads back as an integer.
            // Below 9e15 a double holds whole numbers exactly and the cast fits; NaN and
            // infinities fail the test and end as null in writeNumber().
            if (std::trunc(seconds) == seconds && std::fabs(seconds) < 9e15)
                out += std::to_string(std::int64_t(seconds));
            else
                writeNumber(out, seconds);
            break;
        }
        case Kind::String:
            writeString(out, v.string(), options);
            break;
        case Kind::Data:
            // Passed through writeString() because base64 text can contain '/', which
            // escapeSlashes applies to.
            writeString(out, base64(v.bytes()), options);
            break;
        case Kind::Array: {
            // Answered early, as the pretty form would otherwise put a line break between the
            // brackets.
            if (v.empty()) {
                out += "[]";
                break;
            }
            out += '[';
            bool first = true;
            for (auto& item : v.items()) {
                if (!first) out += ',';
                first = false;
                newline(out, options, level + 1);
                writeValue(out, item, options, level + 1);
            }
            newline(out, options, level);
            out += ']';
            break;
        }
        case Kind::Dictionary: {
            if (v.empty()) {
                out += "{}";
                break;
            }
            // Sorting pointers leaves the dictionary's own order untouched and copies no entries.
            // Byte order puts "10" before "9" and "Z" before "a".
            std::vector<const Value::Entry*> entries;
            for (auto& e : v.entries()) entries.push_back(&e);
            if (options.sortedKeys)
                std::sort(entries.begin(), entries.end(),
                          [](auto* a, auto* b) { return a->first < b->first; });
            out += '{';
            bool first = true;
            for (auto* e : entries) {
                if (!first) out += ',';
                first = false;
                newline(out, options, level + 1);
                writeString(out, e->first, options);
                out += options.pretty ? ": " : ":";
                writeValue(out, e->second, options, level + 1);
            }
            newline(out, options, level);
            out += '}';
            break;
        }
    }
}

}  // namespace

JsonResult Json::parse(std::string_view text) {
    ValueBuilder builder;
    bool ok = false;
    try {
        ok = json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& e) {
        builder.error = e.what();
    }
    JsonResult result;
    // The root may be complete although the text is bad, as in "{} x", so it is handed over only
    // on success and the result stays nil otherwise.
    if (ok && builder.error.empty()) {
        result.value = std::move(builder.root);
    } else {
        result.error = builder.error.empty() ? "invalid JSON" : builder.error;
    }
    return result;
}

std::string Json::write(const Value& value, const JsonWriteOptions& options) {
    JsonWriteOptions used = options;
    // A negative indent would turn into a huge count of spaces when newline() converts it to
    // std::size_t.
    if (used.indent < 0) used.indent = 0;
    std::string out;
    writeValue(out, value, used, 0);
    return out;
}

JsonResult Json::readFile(std::string_view path) {
    FileError error;
    auto text = FileManager::readText(path, &error);
    if (!text) {
        JsonResult result;
        // The error must not be empty here: ok() looks only at that text, so a failed read would
        // pass for success.
        result.error = error.message.empty() ? "cannot read " + std::string(path) : error.message;
        return result;
    }
    return parse(*text);
}

bool Json::writeFile(std::string_view path, const Value& value, const JsonWriteOptions& options,
                     std::string* error) {
    FileError fileError;
    // The whole text is built before the file is touched. On success *error keeps whatever it
    // held.
    if (FileManager::writeFileAtomically(path, write(value, options), &fileError)) return true;
    if (error) *error = fileError.message;
    return false;
}

}  // namespace base
