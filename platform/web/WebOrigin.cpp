/*
 * Reduces a URL to its origin by cutting and lower-casing the text, so that two addresses can be
 * compared as plain strings.
 */
#include "web/WebOrigin.h"

#include <cctype>

namespace web {

std::string originOfUrl(std::string_view url) {
    const auto colon = url.find("://");
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme(url.substr(0, colon));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string_view rest = url.substr(colon + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
    if (rest.empty()) return {};
    std::string host(rest);
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A ']' after the last colon means that colon is part of an IPv6 address: "[::1]" stays whole,
    // while "a.example:443" under https loses its port.
    if (const auto portAt = host.rfind(':');
        portAt != std::string::npos && host.find(']', portAt) == std::string::npos) {
        const std::string port = host.substr(portAt + 1);
        if ((scheme == "https" && port == "443") || (scheme == "http" && port == "80") ||
            port.empty()) {
            host.erase(portAt);
        }
    }
    return scheme + "://" + host;
}

}  // namespace web
