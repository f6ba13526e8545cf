#pragma once
// The base addresses and value forms the endpoint files share. Each address is built from the
// server list at the moment of the call. encode() is the one encoding of a value placed in a path
// segment or a query: callers pass plain text. A named namespace, called qualified: the sources
// are compiled in unity batches, where helpers of the same name in other files' anonymous
// namespaces would clash.

#include <cstdint>
#include <string>
#include <string_view>

#include "net/URL.h"
#include "src/net/ServerManager.h"

namespace endpoint {

inline std::string api() {
    return ServerManager::sharedInstance().getBaseServerAddress();
}
// The same address as api(); account, class and relationship rows are built on it.
inline std::string login() {
    return ServerManager::sharedInstance().getLoginServerAddress();
}
// Exams and customised books.
inline std::string exam() {
    return ServerManager::sharedInstance().getExamBaseServerAddress().value_or(std::string());
}
// Customised books: the same address as exam().
inline std::string book() {
    return exam();
}
inline std::string event() {
    return ServerManager::sharedInstance().getEventBaseServerAddress().value_or(std::string());
}
// The saved server's bare host, without scheme or port.
inline std::string host() {
    return ServerManager::sharedInstance().getHost().value_or(std::string());
}
inline std::string asset() {
    return ServerManager::sharedInstance().getAssetUrl().value_or(std::string());
}
inline std::string encode(std::string_view text) {
    return net::percentEncode(text);
}
inline std::string decimal(std::int64_t value) {
    return std::to_string(value);
}
// Booleans go on the wire as "1" or "0".
inline const char* flag(bool value) {
    return value ? "1" : "0";
}

}  // namespace endpoint
