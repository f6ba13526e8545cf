/*
 * Compares the origins of two addresses and tells whether a list is scrolled to its end.
 * isOnOriginOf reads both addresses with originOf and compares scheme, host and port; an address
 * that cannot be read gives none and so matches nothing, not even itself.
 */
#include "src/stats/StatisticsPaging.h"

#include <algorithm>
#include <cctype>

// The address checks of statistics_paging: no communicator, so they build and are checked on
// their own.

namespace statistics_paging {

namespace {

struct Origin {
    std::string scheme;
    std::string host;
    int port = 0;
};

std::string lower(std::string text) {
    // The unsigned type matters: std::tolower is undefined for negative char values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::optional<Origin> originOf(const std::string& address) {
    const auto schemeEnd = address.find("://");
    if (schemeEnd == std::string::npos || schemeEnd == 0) return std::nullopt;
    Origin origin;
    origin.scheme = lower(address.substr(0, schemeEnd));
    if (origin.scheme != "http" && origin.scheme != "https") return std::nullopt;
    const std::size_t start = schemeEnd + 3;
    const std::size_t end = address.find_first_of("/?#", start);
    const std::string authority =
        address.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // A user part ("good.host@evil.host") or a bracketed literal is never a report address.
    if (authority.empty() || authority.find_first_of("@[]\\") != std::string::npos)
        return std::nullopt;
    const auto colon = authority.find(':');
    origin.host = lower(authority.substr(0, colon));
    if (origin.host.empty()) return std::nullopt;
    if (colon == std::string::npos) {
        origin.port = origin.scheme == "https" ? 443 : 80;
    } else {
        const std::string port = authority.substr(colon + 1);
        // With one to five digits std::stoi can neither fail nor overflow; the range is checked
        // afterwards.
        if (port.empty() || port.size() > 5 ||
            !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }))
            return std::nullopt;
        origin.port = std::stoi(port);
        if (origin.port == 0 || origin.port > 65535) return std::nullopt;
    }
    return origin;
}

}  // namespace

bool isOnOriginOf(const std::string& address, const std::string& base) {
    // Refuses blanks, control characters and DEL anywhere in the address, not just in its origin
    // part.
    if (std::any_of(address.begin(), address.end(),
                    [](unsigned char c) { return c <= 0x20 || c == 0x7f; }))
        return false;
    const auto a = originOf(address);
    const auto b = originOf(base);
    return a && b && a->scheme == b->scheme && a->host == b->host && a->port == b->port;
}

bool reachedBottom(double offsetY, double frameHeight, double contentHeight) {
    // With a content height of 1000 the limit is 995: offset 596 and frame 400 pass it, offset 595
    // does not.
    return offsetY + frameHeight > contentHeight - 5;
}

}  // namespace statistics_paging
