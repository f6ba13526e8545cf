#include "net/URL.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace net {

namespace {

bool isUnreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Field names whose values are credentials and must never reach a log.
bool isSecretName(std::string_view encodedName) {
    static constexpr std::array<std::string_view, 7> kSecretNames = {
        "access_token", "token", "password", "pwd", "secret", "key", "sign"};
    const std::string name = lower(percentDecode(encodedName, true));
    return std::find(kSecretNames.begin(), kSecretNames.end(), name) != kSecretNames.end();
}

// "a=1&token=x" -> "a=1&token=***", keeping the separators and order as written.
std::string redactPairs(std::string_view text) {
    std::string out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("&;", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view pair = text.substr(start, end - start);
        std::size_t eq = pair.find('=');
        if (eq != std::string_view::npos && isSecretName(pair.substr(0, eq))) {
            out.append(pair.substr(0, eq + 1));
            out.append("***");
        } else {
            out.append(pair);
        }
        if (end < text.size()) out.push_back(text[end]);
        start = end + 1;
    }
    return out;
}

}  // namespace

std::string percentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if (isUnreserved(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

std::string percentDecode(std::string_view text, bool plusAsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(plusAsSpace && c == '+' ? ' ' : c);
    }
    return out;
}

QueryBuilder::QueryBuilder(std::initializer_list<std::pair<std::string, std::string>> items)
    : items_(items) {}

QueryBuilder& QueryBuilder::add(std::string key, std::string value) {
    items_.emplace_back(std::move(key), std::move(value));
    return *this;
}

std::string QueryBuilder::string() const {
    std::string out;
    for (const auto& [key, value] : items_) {
        if (!out.empty()) out.push_back('&');
        out += percentEncode(key);
        out.push_back('=');
        out += percentEncode(value);
    }
    return out;
}

std::optional<URL> URL::parse(std::string_view text) {
    URL url;
    std::size_t schemeEnd = text.find("://");
    if (schemeEnd == std::string_view::npos || schemeEnd == 0) return std::nullopt;
    for (char c : text.substr(0, schemeEnd)) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
    }
    url.scheme_ = lower(text.substr(0, schemeEnd));
    std::string_view rest = text.substr(schemeEnd + 3);

    std::size_t authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    rest = authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);

    if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        std::string_view userInfo = authority.substr(0, at);
        authority = authority.substr(at + 1);
        std::size_t colon = userInfo.find(':');
        url.user_ = percentDecode(userInfo.substr(0, colon));
        if (colon != std::string_view::npos)
            url.password_ = percentDecode(userInfo.substr(colon + 1));
    }
    std::string_view portText;
    if (!authority.empty() && authority.front() == '[') {
        std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        url.host_ = lower(authority.substr(1, close - 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            portText = after.substr(1);
        }
    } else {
        std::size_t colon = authority.rfind(':');
        url.host_ = lower(authority.substr(0, colon));
        if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
    }
    if (url.host_.empty()) return std::nullopt;
    if (!portText.empty()) {
        if (portText.size() > 5) return std::nullopt;
        int port = 0;
        for (char c : portText) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
            port = port * 10 + (c - '0');
        }
        if (port <= 0 || port > 65535) return std::nullopt;
        url.port_ = port;
    }

    if (std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
        url.fragment_ = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (std::size_t q = rest.find('?'); q != std::string_view::npos) {
        url.query_ = std::string(rest.substr(q + 1));
        rest = rest.substr(0, q);
    }
    url.path_ = std::string(rest);
    return url;
}

int URL::port() const {
    if (port_ != 0) return port_;
    if (scheme_ == "http") return 80;
    if (scheme_ == "https") return 443;
    return 0;
}

std::vector<std::pair<std::string, std::string>> URL::queryItems() const {
    std::vector<std::pair<std::string, std::string>> items;
    std::string_view q = query_;
    std::size_t start = 0;
    while (start < q.size()) {
        std::size_t end = q.find('&', start);
        if (end == std::string_view::npos) end = q.size();
        std::string_view pair = q.substr(start, end - start);
        if (!pair.empty()) {
            std::size_t eq = pair.find('=');
            std::string key = percentDecode(pair.substr(0, eq), true);
            std::string value = eq == std::string_view::npos
                                    ? std::string()
                                    : percentDecode(pair.substr(eq + 1), true);
            items.emplace_back(std::move(key), std::move(value));
        }
        start = end + 1;
    }
    return items;
}

std::string URL::appendingPathSegment(std::string_view base, std::string_view segment) {
    std::string out(base);
    while (!out.empty() && out.back() == '/') out.pop_back();
    out.push_back('/');
    out += percentEncode(segment);
    return out;
}

std::string URL::appendingQuery(std::string_view base, const QueryBuilder& query) {
    std::string out(base);
    if (query.empty()) return out;
    if (out.find('?') == std::string::npos) {
        out.push_back('?');
    } else if (out.back() != '?' && out.back() != '&') {
        out.push_back('&');
    }
    out += query.string();
    return out;
}

std::string URL::build(std::string_view base, const std::vector<std::string>& segments,
                       const QueryBuilder& query) {
    std::string out(base);
    for (const auto& segment : segments) out = appendingPathSegment(out, segment);
    return appendingQuery(out, query);
}

std::string redactedForLog(std::string_view url) {
    std::string_view rest = url;
    std::string out;

    // A password in user info: scheme://user:password@host
    if (std::size_t schemeEnd = rest.find("://"); schemeEnd != std::string_view::npos) {
        std::size_t authorityStart = schemeEnd + 3;
        std::size_t authorityEnd = rest.find_first_of("/?#", authorityStart);
        std::string_view authority = rest.substr(authorityStart, authorityEnd - authorityStart);
        std::size_t at = authority.rfind('@');
        std::size_t colon = authority.find(':');
        out.append(rest.substr(0, authorityStart));
        if (at != std::string_view::npos && colon != std::string_view::npos && colon < at) {
            out.append(authority.substr(0, colon + 1));
            out.append("***");
            out.append(authority.substr(at));
        } else {
            out.append(authority);
        }
        rest =
            authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
    }

    std::size_t q = rest.find('?');
    std::size_t hash = rest.find('#');
    if (q != std::string_view::npos && (hash == std::string_view::npos || q < hash)) {
        out.append(rest.substr(0, q + 1));
        std::size_t queryEnd = hash == std::string_view::npos ? rest.size() : hash;
        out += redactPairs(rest.substr(q + 1, queryEnd - q - 1));
        rest = rest.substr(queryEnd);
        hash = rest.empty() ? std::string_view::npos : 0;
    } else if (hash != std::string_view::npos) {
        out.append(rest.substr(0, hash));
        rest = rest.substr(hash);
        hash = 0;
    } else {
        out.append(rest);
        return out;
    }
    // A fragment may carry a token too ("#access_token=...").
    if (hash == 0 && !rest.empty()) {
        out.push_back('#');
        out += redactPairs(rest.substr(1));
    }
    return out;
}

}  // namespace net
