#pragma once
// The base addresses and value encoding the teacher endpoint files share. A named namespace,
// called qualified: the sources are compiled in unity batches, where helpers of the same name in
// other files' anonymous namespaces would clash.

#include <cstdint>
#include <string>
#include <string_view>

#include "net/URL.h"
#include "src/net/ServerManager.h"

namespace teacher_addresses {

inline std::string api() {
    return ServerManager::sharedInstance().getBaseServerAddress();
}
// The same address as api(); the class and relationship rows are built on it.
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
// One path segment or query value, encoded once.
inline std::string enc(std::string_view text) {
    return net::percentEncode(text);
}
inline std::string decimal(std::int64_t value) {
    return std::to_string(value);
}

}  // namespace teacher_addresses
