/*
 * Stores header fields as a plain list of name and value pairs, searched from front to back with
 * names compared regardless of case. Repeated fields stay separate in the list and are joined only
 * when read.
 */
#include "net/HttpHeaders.h"

#include <algorithm>
#include <cctype>

namespace net {

// Sizes are compared first because std::equal takes its length from a alone.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

HttpHeaders::HttpHeaders(std::initializer_list<Field> fields) : fields_(fields) {}

// The old fields go before the name is moved from, and the new one lands at the end of the list.
void HttpHeaders::set(std::string name, std::string value) {
    remove(name);
    fields_.emplace_back(std::move(name), std::move(value));
}

void HttpHeaders::add(std::string name, std::string value) {
    fields_.emplace_back(std::move(name), std::move(value));
}

void HttpHeaders::remove(std::string_view name) {
    std::erase_if(fields_, [&](const Field& f) { return equalsIgnoringCase(f.first, name); });
}

bool HttpHeaders::has(std::string_view name) const {
    return std::any_of(fields_.begin(), fields_.end(),
                       [&](const Field& f) { return equalsIgnoringCase(f.first, name); });
}

// A field with an empty value gives "", not nullopt.
std::optional<std::string> HttpHeaders::get(std::string_view name) const {
    std::optional<std::string> result;
    for (const auto& [fieldName, fieldValue] : fields_) {
        if (!equalsIgnoringCase(fieldName, name)) continue;
        if (result) {
            *result += ", ";
            *result += fieldValue;
        } else {
            result = fieldValue;
        }
    }
    return result;
}

}  // namespace net
