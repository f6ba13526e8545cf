#pragma once
// The base addresses and small helpers the student endpoint files share. Each address is built
// from the server list at the moment of the call; encode() is the one encoding of a value placed
// in a path segment or a query (callers pass plain text).

#include <cstdint>
#include <string>
#include <string_view>

#include "net/URL.h"
#include "src/net/ServerManager.h"

namespace student_net {

inline std::string api() {
    return ServerManager::sharedInstance().getBaseServerAddress();
}
inline std::string login() {
    return ServerManager::sharedInstance().getLoginServerAddress();
}
inline std::string exam() {
    return ServerManager::sharedInstance().getExamBaseServerAddress().value_or(std::string());
}
inline std::string event() {
    return ServerManager::sharedInstance().getEventBaseServerAddress().value_or(std::string());
}
inline std::string host() {
    return ServerManager::sharedInstance().getHost().value_or(std::string());
}
inline std::string encode(std::string_view text) {
    return net::percentEncode(text);
}
inline std::string number(std::int64_t value) {
    return std::to_string(value);
}
inline const char* flag(bool value) {
    return value ? "1" : "0";
}

}  // namespace student_net
