#pragma once
// net::HttpHeaders: the header fields of a request or an answer, in the order they came. Lookups
// ignore case ("etag" finds "ETag"); a field received twice reads as both values joined by ", ".

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

class HttpHeaders {
  public:
    using Field = std::pair<std::string, std::string>;

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<Field> fields);

    // Replaces every field of that name (case-insensitively) by one.
    void set(std::string name, std::string value);
    // Adds a field, keeping others of the same name.
    void add(std::string name, std::string value);
    void remove(std::string_view name);

    bool has(std::string_view name) const;
    // nullopt when absent; repeated fields joined by ", ".
    std::optional<std::string> get(std::string_view name) const;
    // get() or "" when absent.
    std::string value(std::string_view name) const { return get(name).value_or(std::string()); }

    const std::vector<Field>& fields() const { return fields_; }
    bool empty() const { return fields_.empty(); }
    std::size_t size() const { return fields_.size(); }
    void clear() { fields_.clear(); }

    bool operator==(const HttpHeaders& other) const = default;

  private:
    std::vector<Field> fields_;
};

bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace net
