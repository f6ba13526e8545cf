/*
 * Turns property-list bytes into Value trees and back, in binary, XML and the old-style text form.
 * Reading picks the form from the first bytes: binary and XML pass through PlistNode's node tree,
 * while text that looks like neither goes to the recursive-descent parser here. Writing takes the
 * form from the caller and either builds nodes first or runs the recursive text writer. Errors
 * travel as strings rather than exceptions: the parser keeps its first error and each level tests
 * for it after a nested call, while the writer returns false and fills in a text. Both recursions
 * stop at the same depth limit, and the file functions wrap these conversions with FileManager.
 */
#include "base/PropertyList.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "base/FileManager.h"
#include "base/PlistNode.h"
#include "base/Strings.h"
#include "base/detail/TextEscape.h"
#include "base/detail/Utf8.h"

namespace base {

namespace {

using detail::nextCodePoint;

// A leading '<' alone cannot decide, since old-style data such as <4f2a> begins with it too, so a
// whole XML opening is looked for. The byte order mark and blanks are skipped in this local view;
// the caller's bytes stay as they were.
bool startsLikeXml(std::string_view text) {
    std::size_t i = 0;
    if (text.starts_with("\xEF\xBB\xBF")) i = 3;
    while (i < text.size() &&
           (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    text.remove_prefix(i);
    return text.starts_with("<?xml") || text.starts_with("<!DOCTYPE") || text.starts_with("<plist");
}

// ---- the old-style text form: reading ----

class OpenStepParser {
  public:
    explicit OpenStepParser(std::string_view text) : text_(text) {
        if (text_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
    }

    // A strings file is recognised by its second token. For "a = b;" the first pass reads "a" as a
    // complete value, finds '=' behind it, and the text is then read again from `start` as a
    // dictionary body. If the first value already failed, there is no second pass.
    PropertyListResult parse() {
        PropertyListResult result;
        result.format = PropertyListFormat::OpenStep;
        skipSpace();
        if (atEnd()) return failed(result, "empty property list");
        std::size_t start = pos_;
        Value value = parseValue(0);
        if (error_.empty()) {
            skipSpace();
            if (!atEnd() && peek() == '=') {
                // A strings file: "k = v;" pairs without the braces.
                pos_ = start;
                value = parseDictionaryBody(0, /*braced=*/false);
                skipSpace();
            }
            // Whatever follows a complete value, other than blanks and comments, makes the whole
            // text invalid.
            if (error_.empty() && !atEnd()) fail("unexpected text after the property list");
        }
        if (!error_.empty()) return failed(result, error_);
        result.value = std::move(value);
        return result;
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
    std::string error_;

    bool atEnd() const { return pos_ >= text_.size(); }
    char peek() const { return text_[pos_]; }

    // Clears the value, so a failed result never carries a half-built tree beside its error.
    PropertyListResult& failed(PropertyListResult& result, std::string why) {
        result.value = Value();
        result.error = std::move(why);
        return result;
    }
    // The first error wins: later calls while the recursion unwinds leave it alone, so the message
    // names the innermost cause. The Value returned is just a placeholder; callers tell failure by
    // `error_`, not by what they got back.
    Value fail(std::string why) {
        if (error_.empty()) {
            // Name the line, so a hand-edited file can be mended.
            int line = 1;
            for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) line += text_[i] == '\n';
            error_ = why + " (line " + std::to_string(line) + ")";
        }
        return {};
    }

    // Comments count as blanks between tokens. A block comment that is never closed swallows the
    // rest of the text, and the caller then meets the end.
    void skipSpace() {
        while (!atEnd()) {
            char c = peek();
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++pos_;
            } else if (text_.substr(pos_).starts_with("//")) {
                while (!atEnd() && peek() != '\n') ++pos_;
            } else if (text_.substr(pos_).starts_with("/*")) {
                std::size_t end = text_.find("*/", pos_ + 2);
                pos_ = end == std::string_view::npos ? text_.size() : end + 2;
            } else {
                break;
            }
        }
    }

    static bool isUnquotedChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '$' || c == '.' || c == '/' || c == ':' || c == '-' || c == '+';
    }

    // Reads one value of any kind at the current position. The depth grows by one per container,
    // and the check at the top bounds the stack use on hostile or damaged nesting. Bare words stay
    // strings whatever they look like: 42 becomes the string "42", not an integer.
    Value parseValue(int depth) {
        if (depth > PropertyList::kMaxDepth) return fail("property list nested too deeply");
        skipSpace();
        if (atEnd()) return fail("unexpected end of text");
        char c = peek();
        if (c == '{') {
            ++pos_;
            return parseDictionaryBody(depth, /*braced=*/true);
        }
        if (c == '(') {
            ++pos_;
            return parseArray(depth);
        }
        if (c == '<') return parseData();
        if (c == '"' || c == '\'') return parseQuoted();
        if (isUnquotedChar(c)) {
            std::size_t start = pos_;
            while (!atEnd() && isUnquotedChar(peek())) ++pos_;
            return Value(std::string(text_.substr(start, pos_ - start)));
        }
        return fail(std::string("unexpected character '") + c + "'");
    }

    // Expects the opening brace to be consumed already. With `braced` false the body runs to the
    // end of the text, which is then the normal way to finish; with it true the end of the text is
    // an error.
    Value parseDictionaryBody(int depth, bool braced) {
        Value dict = Value::dictionary();
        while (true) {
            skipSpace();
            if (atEnd()) {
                if (braced) return fail("unterminated dictionary");
                return dict;
            }
            if (braced && peek() == '}') {
                ++pos_;
                return dict;
            }
            // Keys go through the general value parser, so they may be quoted or bare; a container
            // or data in this place is parsed first and then refused.
            Value key = parseValue(depth + 1);
            if (!error_.empty()) return {};
            if (!key.isString()) return fail("dictionary key is not a string");
            skipSpace();
            if (atEnd() || peek() != '=') return fail("expected '=' after a dictionary key");
            ++pos_;
            Value value = parseValue(depth + 1);
            if (!error_.empty()) return {};
            dict.set(key.string(), std::move(value));
            skipSpace();
            // The last ';' may be left out before a closing brace, so {a = b} is accepted. Without
            // braces every pair needs its own, and "a = b" at the end of the text fails.
            if (!atEnd() && peek() == ';') {
                ++pos_;
            } else if (!(braced && !atEnd() && peek() == '}')) {
                return fail("expected ';' after a dictionary value");
            }
        }
    }

    // Expects the opening parenthesis to be consumed already. A trailing comma is allowed, because
    // the loop looks for ')' again after each one: (a, b,) has two items. An empty place, as in
    // (a,,b), fails in parseValue on the second comma.
    Value parseArray(int depth) {
        Value array = Value::array();
        while (true) {
            skipSpace();
            if (atEnd()) return fail("unterminated array");
            if (peek() == ')') {
                ++pos_;
                return array;
            }
            Value item = parseValue(depth + 1);
            if (!error_.empty()) return {};
            array.append(std::move(item));
            skipSpace();
            if (atEnd()) return fail("unterminated array");
            if (peek() == ',') {
                ++pos_;
            } else if (peek() != ')') {
                return fail("expected ',' or ')' in an array");
            }
        }
    }

    Value parseData() {
        ++pos_;  // '<'
        Bytes bytes;
        // The first hex digit of a byte waits here; -1 means none is waiting. Blanks may fall
        // anywhere, even between the two halves: <4 f> gives the single byte 0x4f.
        int high = -1;
        while (true) {
            if (atEnd()) return fail("unterminated data");
            char c = text_[pos_++];
            if (c == '>') break;
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
            int digit = (c >= '0' && c <= '9')   ? c - '0'
                        : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                 : -1;
            if (digit < 0) return fail("bad character in data");
            if (high < 0) {
                high = digit;
            } else {
                bytes.push_back(std::uint8_t(high << 4 | digit));
                high = -1;
            }
        }
        // A digit still waiting at '>' means half a byte, which is refused rather than padded.
        if (high >= 0) return fail("odd number of hex digits in data");
        return Value::data(std::move(bytes));
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Either quote mark opens a string and the same one must close it; the other is ordinary text
    // inside, and so are raw line breaks. Escaped UTF-16 units are joined into code points on the
    // way, so the output is UTF-8 throughout.
    Value parseQuoted() {
        char quote = text_[pos_++];
        std::string out;
        std::uint32_t pendingHigh = 0;  // a high surrogate waiting for its low half
        // A high surrogate that anything but a low one follows becomes U+FFFD. This must run
        // before the next character is appended, or the replacement would land after it.
        auto flushHigh = [&] {
            if (pendingHigh) appendUtf8(out, 0xFFFD);
            pendingHigh = 0;
        };
        while (true) {
            if (atEnd()) return fail("unterminated string");
            char c = text_[pos_++];
            if (c == quote) break;
            if (c != '\\') {
                flushHigh();
                if (static_cast<unsigned char>(c) < 0x80) {
                    out += c;
                } else {
                    // Malformed UTF-8 becomes U+FFFD here exactly as the writer turns it, so
                    // what is read writes back to text that reads the same.
                    --pos_;
                    appendUtf8(out, nextCodePoint(text_, pos_));
                }
                continue;
            }
            if (atEnd()) return fail("unterminated string");
            char e = text_[pos_++];
            if (e == 'U' || e == 'u') {
                // One to four hex digits are taken, stopping at the first other character: \U41
                // followed by a blank is 'A'.
                std::uint32_t unit = 0;
                int digits = 0;
                while (digits < 4 && !atEnd() && hexDigit(peek()) >= 0) {
                    unit = unit << 4 | std::uint32_t(hexDigit(peek()));
                    ++pos_;
                    ++digits;
                }
                if (digits == 0) return fail("\\U without hex digits");
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    // Two high halves in a row: the earlier one is given up and the new one waits
                    // instead.
                    flushHigh();
                    pendingHigh = unit;
                } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                    if (pendingHigh) {
                        // For \Ud83d\Ude00 this is 0x10000 + (0x3d << 10) + 0x200 = 0x1f600.
                        appendUtf8(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (unit - 0xDC00));
                        pendingHigh = 0;
                    } else {
                        appendUtf8(out, 0xFFFD);
                    }
                } else {
                    flushHigh();
                    appendUtf8(out, unit);
                }
                continue;
            }
            flushHigh();
            switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'a':
                    out += '\a';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'v':
                    out += '\v';
                    break;
                default:
                    if (e >= '0' && e <= '7') {
                        // Up to three octal digits: a character code.
                        std::uint32_t code = std::uint32_t(e - '0');
                        // The limit of three digits in total lets a digit follow the escape as
                        // text. The number is taken as a code point, not a raw byte: \351 is 233,
                        // U+00E9, and takes two bytes in the output.
                        for (int k = 0; k < 2 && !atEnd() && peek() >= '0' && peek() <= '7'; ++k)
                            code = code * 8 + std::uint32_t(text_[pos_++] - '0');
                        appendUtf8(out, code);
                    } else if (static_cast<unsigned char>(e) < 0x80) {
                        out += e;  // \" \\ \' and any other character stand for themselves
                    } else {
                        --pos_;  // an escaped byte of a sequence: the sequence, as above
                        appendUtf8(out, nextCodePoint(text_, pos_));
                    }
            }
        }
        // A high half may also be the last thing before the closing quote.
        flushHigh();
        return Value(std::move(out));
    }
};

// ---- the old-style text form: writing ----

bool needsQuotes(std::string_view s) {
    // Unquoted, a leading "//" or "/*" would read as the start of a comment.
    if (s.empty() || s.starts_with("//") || s.starts_with("/*")) return true;
    // Narrower than the parser's isUnquotedChar: '-' and '+' force quotes here though the parser
    // takes them bare. What is left unquoted must stay within the parser's set, or it would not
    // read back as one word.
    for (char c : s) {
        bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '$' || c == '.' || c == '/' || c == ':';
        if (!safe) return true;
    }
    return false;
}

// The quoted form is plain ASCII: everything above 0x7F goes out as \U escapes of UTF-16 units,
// which parseQuoted joins again.
void writeOpenStepString(std::string& out, std::string_view s) {
    if (!needsQuotes(s)) {
        out += s;
        return;
    }
    out += '"';
    char hex[16];
    for (std::size_t i = 0; i < s.size();) {
        char c = s[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            // Moves `i` past the whole sequence, which is why this branch skips the increment
            // below.
            std::uint32_t cp = nextCodePoint(s, i);
            if (cp >= 0x10000) {
                // Splits into a surrogate pair: 0x1f600 less 0x10000 is 0xf600, giving 0xd800 +
                // 0x3d and 0xdc00 + 0x200, written \Ud83d\Ude00. That is 12 characters and a NUL,
                // within `hex`.
                cp -= 0x10000;
                std::snprintf(hex, sizeof hex, "\\U%04x\\U%04x", 0xD800 + (cp >> 10),
                              0xDC00 + (cp & 0x3FF));
            } else {
                std::snprintf(hex, sizeof hex, "\\U%04x", cp);
            }
            out += hex;
            continue;
        }
        ++i;
        if (detail::appendCommonEscape(out, c)) continue;
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            // Always three octal digits, so that a digit following in the text is not read as part
            // of the escape: byte 1 before '7' gives \0017, which parses back as two characters.
            std::snprintf(hex, sizeof hex, "\\%03o", unsigned(static_cast<unsigned char>(c)));
            out += hex;
        } else {
            out += c;
        }
    }
    out += '"';
}

// Appends `v` to `out`, using `level` both for indentation and as the depth guard. On false `out`
// is left with the text written so far, which the caller must drop. One value that cannot be held
// fails the whole tree.
bool writeOpenStepValue(std::string& out, const Value& v, int level, std::string* error) {
    using Kind = Value::Kind;
    auto indent = [&](int n) { out.append(std::size_t(n) * 4, ' '); };
    if (level > PropertyList::kMaxDepth) {
        *error = "value nested too deeply for a property list";
        return false;
    }
    switch (v.kind()) {
        case Kind::Nil:
        case Kind::Null:
        case Kind::Object:
            *error = PlistNode::cannotHold(v);
            return false;
        case Kind::Bool:
        case Kind::Int:
        case Kind::Double:
            // This form has no numbers or booleans, so they go out as strings and read back as
            // strings; the same holds for dates.
            writeOpenStepString(out, v.stringValue());
            return true;
        case Kind::String:
            writeOpenStepString(out, v.string());
            return true;
        case Kind::Date: {
            // Rounds down rather than towards zero, so half a second before 1970 gives 23:59:59 on
            // the last day of 1969, not midnight of 1970. Fractions of a second are lost.
            std::time_t t = std::time_t(std::floor(v.dateValue()));
            std::tm tm{};
            gmtime_r(&t, &tm);
            char buffer[64];
            std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S +0000", &tm);
            writeOpenStepString(out, buffer);
            return true;
        }
        case Kind::Data: {
            static const char* digits = "0123456789abcdef";
            out += '<';
            const Bytes& bytes = v.bytes();
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                // A blank after every four bytes, as in <00010203 0405>; parseData skips it.
                if (i > 0 && i % 4 == 0) out += ' ';
                out += digits[bytes[i] >> 4];
                out += digits[bytes[i] & 0xF];
            }
            out += '>';
            return true;
        }
        case Kind::Array: {
            out += "(\n";
            // Commas go before each item but the first, so none trails the last.
            bool first = true;
            for (auto& item : v.items()) {
                if (!first) out += ",\n";
                first = false;
                indent(level + 1);
                if (!writeOpenStepValue(out, item, level + 1, error)) return false;
            }
            if (!first) out += '\n';
            indent(level);
            out += ')';
            return true;
        }
        case Kind::Dictionary: {
            out += "{\n";
            for (auto& [key, value] : v.entries()) {
                indent(level + 1);
                writeOpenStepString(out, key);
                out += " = ";
                if (!writeOpenStepValue(out, value, level + 1, error)) return false;
                out += ";\n";
            }
            indent(level);
            out += '}';
            return true;
        }
    }
    return false;
}

}  // namespace

PropertyListResult PropertyList::read(const Bytes& data) {
    return read(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

// Anything that looks neither binary nor XML is tried as old-style text, so empty or unrelated
// input gets that parser's error messages.
PropertyListResult PropertyList::read(std::string_view data) {
    if (!data.starts_with("bplist") && !startsLikeXml(data)) return parseOpenStep(data);
    PropertyListResult result;
    bool binary = false;
    auto node = PlistNode::parse(data.data(), data.size(), kMaxDepth, &binary, &result.error);
    // Set before success is known, so a failed result still tells which form was tried.
    result.format = binary ? PropertyListFormat::Binary : PropertyListFormat::Xml;
    if (node) {
        // Keeps value and error exclusive: a tree means no error text, and no tree means there is
        // one, with a general message as the last resort.
        result.error.clear();
        result.value = PlistNode::toValue(node.get());
    } else if (result.error.empty()) {
        result.error = "damaged property list";
    }
    return result;
}

// Failure shows as empty bytes plus a text in `error`, which may be null and is left untouched on
// success.
Bytes PropertyList::write(const Value& value, PropertyListFormat format, std::string* error) {
    std::string why;
    if (format == PropertyListFormat::OpenStep) {
        // Judged by `why`, since the returned text is simply empty on failure.
        std::string text = writeOpenStep(value, &why);
        if (!why.empty()) {
            if (error) *error = why;
            return {};
        }
        return Bytes(text.begin(), text.end());
    }
    auto node = PlistNode::fromValue(value, kMaxDepth, &why);
    if (!node) {
        if (error) *error = why;
        return {};
    }
    if (format == PropertyListFormat::Binary) return PlistNode::toBinary(node.get());
    std::string xml = PlistNode::toXml(node.get());
    return Bytes(xml.begin(), xml.end());
}

// The form is taken from the contents, not from the file's name.
PropertyListResult PropertyList::readFile(std::string_view path) {
    FileError fileError;
    auto bytes = FileManager::readFile(path, &fileError);
    if (!bytes) {
        PropertyListResult result;
        result.error =
            fileError.message.empty() ? "cannot read " + std::string(path) : fileError.message;
        return result;
    }
    return read(*bytes);
}

bool PropertyList::writeFile(std::string_view path, const Value& value, PropertyListFormat format,
                             std::string* error) {
    // A local text, because `error` may be null and failure must still be noticed. It is tested
    // before any file is touched, so a value that cannot be written leaves an existing file as it
    // was.
    std::string why;
    Bytes bytes = write(value, format, &why);
    if (!why.empty()) {
        if (error) *error = why;
        return false;
    }
    FileError fileError;
    if (FileManager::writeFileAtomically(path, bytes, &fileError)) return true;
    if (error) *error = fileError.message;
    return false;
}

PropertyListResult PropertyList::parseOpenStep(std::string_view text) {
    return OpenStepParser(text).parse();
}

// Returns either the complete text or an empty string; a partly written one is discarded.
std::string PropertyList::writeOpenStep(const Value& value, std::string* error) {
    std::string out;
    std::string why;
    if (!writeOpenStepValue(out, value, 0, &why)) {
        if (error) *error = why;
        return {};
    }
    return out;
}

}  // namespace base
