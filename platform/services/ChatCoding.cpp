/*
 * Turns message bodies and extension dictionaries into JSON text and back. Encoding leaves out
 * empty texts and zero numbers, and decoding reads an absent key as exactly those, so the two
 * functions for bodies must agree on their keys: a field added to one has to be added to the
 * other. Bodies are refused as a whole at the first entry that is no dictionary or has no known
 * type, while a wrong value in another field only falls back to empty or zero.
 */
#include "services/ChatCoding.h"

#include <cmath>
#include <limits>

#include "base/Json.h"

namespace services::chatcoding {

namespace {

// The outermost dictionary counts as depth 0, so values up to 16 levels below it pass and one at
// level 17 refuses the whole dictionary. This also bounds the recursion of isPlain.
constexpr int kMaxExtDepth = 16;

void putString(base::Value& v, const char* key, const std::string& s) {
    if (!s.empty()) v.set(key, base::Value(s));
}
void putNumber(base::Value& v, const char* key, double d) {
    if (d != 0) v.set(key, base::Value(d));
}

std::string stringOf(const base::Value& v, const char* key) {
    const base::Value item = v.get(key);
    auto s = item.asString();
    return s ? std::string(*s) : std::string();
}
// Infinite and NaN values count as 0 like absent ones, so the range checks of the callers see
// finite numbers only.
double numberOf(const base::Value& v, const char* key) {
    auto d = v.get(key).asNumber();
    return d && std::isfinite(*d) ? *d : 0.0;
}
// A status: a whole number in the range of int, 0 otherwise.
int statusOf(const base::Value& v, const char* key) {
    const double d = numberOf(v, key);
    // The range is checked before the cast because converting a double that does not fit an int is
    // undefined: 3e9 gives 0 here.
    return d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()
               ? static_cast<int>(d)
               : 0;
}

// One value of another kind, however deep, makes the whole tree fail; nothing is filtered out.
bool isPlain(const base::Value& v, int depth) {
    if (depth > kMaxExtDepth) return false;
    if (v.isString() || v.isInt() || v.isDouble() || v.isBool() || v.isNull()) return true;
    if (v.isArray()) {
        for (const auto& item : v.items())
            if (!isPlain(item, depth + 1)) return false;
        return true;
    }
    if (v.isDictionary()) {
        for (const auto& key : v.keys())
            if (!isPlain(v.get(key), depth + 1)) return false;
        return true;
    }
    return false;
}

}  // namespace

bool isKnownBodyType(int type) {
    return type >= ChatBodyType::Text && type <= ChatBodyType::Command;
}

std::string encodeBodies(const std::vector<ChatMessageBody>& bodies, Origin origin) {
    base::Value array = base::Value::array();
    for (const auto& b : bodies) {
        // The type is written even when it is 0, since decodeBodies refuses an entry without one.
        base::Value v = base::Value::dictionary({{"type", base::Value(b.messageBodyType)}});
        putString(v, "text", b.text);
        putString(v, "remotePath", b.remotePath);
        putString(v, "displayName", b.displayName);
        putString(v, "thumbnailRemotePath", b.thumbnailRemotePath);
        putNumber(v, "width", b.width);
        putNumber(v, "height", b.height);
        putNumber(v, "thumbnailWidth", b.thumbnailWidth);
        putNumber(v, "thumbnailHeight", b.thumbnailHeight);
        putNumber(v, "duration", b.duration);
        // The length travels as a double, which is exact for whole numbers up to 2^53, about 9e15;
        // decodeBodies accepts only lengths below 1e15.
        putNumber(v, "fileLength", static_cast<double>(b.fileLength));
        putString(v, "address", b.address);
        putNumber(v, "latitude", b.latitude);
        putNumber(v, "longitude", b.longitude);
        if (origin == Origin::Store) {
            putString(v, "localPath", b.localPath);
            putString(v, "thumbnailLocalPath", b.thumbnailLocalPath);
            v.set("attachmentStatus", base::Value(b.attachmentStatus));
            v.set("thumbnailStatus", base::Value(b.thumbnailStatus));
        }
        array.append(std::move(v));
    }
    return base::Json::write(array);
}

// An empty array is valid and gives an empty vector, which callers must tell apart from nullopt.
std::optional<std::vector<ChatMessageBody>> decodeBodies(std::string_view json, Origin origin) {
    const auto parsed = base::Json::parse(json);
    if (!parsed.ok() || !parsed.value.isArray()) return std::nullopt;
    std::vector<ChatMessageBody> bodies;
    for (const auto& v : parsed.value.items()) {
        if (!v.isDictionary()) return std::nullopt;
        auto type = v.get("type").asInt();
        if (!type || !isKnownBodyType(static_cast<int>(*type))) return std::nullopt;
        ChatMessageBody b;
        b.messageBodyType = static_cast<int>(*type);
        b.text = stringOf(v, "text");
        b.remotePath = stringOf(v, "remotePath");
        b.displayName = stringOf(v, "displayName");
        b.thumbnailRemotePath = stringOf(v, "thumbnailRemotePath");
        b.width = numberOf(v, "width");
        b.height = numberOf(v, "height");
        b.thumbnailWidth = numberOf(v, "thumbnailWidth");
        b.thumbnailHeight = numberOf(v, "thumbnailHeight");
        const double duration = numberOf(v, "duration");
        // The fraction is cut off, so 2.9 becomes 2; negative values and those from 1e6 up become
        // 0 before the cast could overflow.
        b.duration = duration > 0 && duration < 1e6 ? static_cast<int>(duration) : 0;
        const double length = numberOf(v, "fileLength");
        b.fileLength = length > 0 && length < 1e15 ? static_cast<std::int64_t>(length) : 0;
        b.address = stringOf(v, "address");
        b.latitude = numberOf(v, "latitude");
        b.longitude = numberOf(v, "longitude");
        // For text from the wire these four fields keep the defaults of ChatMessageBody, even when
        // the sender wrote them.
        if (origin == Origin::Store) {
            b.localPath = stringOf(v, "localPath");
            b.thumbnailLocalPath = stringOf(v, "thumbnailLocalPath");
            b.attachmentStatus = statusOf(v, "attachmentStatus");
            b.thumbnailStatus = statusOf(v, "thumbnailStatus");
        }
        bodies.push_back(std::move(b));
    }
    return bodies;
}

// The empty text written for anything but a dictionary is what decodeExt turns back into nil.
std::string encodeExt(const base::Value& ext) {
    if (!ext.isDictionary()) return {};
    return base::Json::write(ext);
}

base::Value decodeExt(std::string_view json) {
    if (json.empty()) return {};
    auto parsed = base::Json::parse(json);
    // Damaged text and a dictionary with a single unsuitable value both end as nil, so the caller
    // sees no error, only a missing extension.
    if (!parsed.ok() || !parsed.value.isDictionary() || !isPlain(parsed.value, 0)) return {};
    return std::move(parsed.value);
}

}  // namespace services::chatcoding
