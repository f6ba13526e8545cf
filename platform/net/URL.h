#pragma once
// net::URL: building and reading the addresses the app sends requests to.
//
// Every path segment and every query value that comes from outside text (a name, a keyword, a
// title with "&", "#" or "/") goes through percentEncode(), which keeps only the RFC 3986
// unreserved characters (A-Z a-z 0-9 - . _ ~) and writes every other UTF-8 byte as %XX. Form
// bodies use the same encoding, so "a+b" and "a b" stay different on the server.
//
// redactedForLog() is the only form in which an address may reach a log: it hides the values of
// query fields that carry credentials (access_token, token, password, pwd, secret, key, sign) and
// the password of a user-info part.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

// Every byte outside the unreserved set as %XX (upper-case hex).
std::string percentEncode(std::string_view text);
// %XX sequences decoded; with plusAsSpace, '+' becomes ' ' (form and query text). Malformed
// escapes are kept as they are.
std::string percentDecode(std::string_view text, bool plusAsSpace = false);

// Ordered key/value pairs of a query or form body; repeated keys are kept.
class QueryBuilder {
  public:
    QueryBuilder() = default;
    QueryBuilder(std::initializer_list<std::pair<std::string, std::string>> items);

    QueryBuilder& add(std::string key, std::string value);
    bool empty() const { return items_.empty(); }
    const std::vector<std::pair<std::string, std::string>>& items() const { return items_; }

    // "k1=v1&k2=v2" with keys and values percent-encoded.
    std::string string() const;

  private:
    std::vector<std::pair<std::string, std::string>> items_;
};

// A parsed absolute address: scheme://[user[:password]@]host[:port][/path][?query][#fragment].
class URL {
  public:
    // nullopt when the text has no scheme or no host.
    static std::optional<URL> parse(std::string_view text);

    // base with each segment percent-encoded and joined by exactly one '/', then the query:
    // URL::build("http://h/api", {"course", "a b"}, {{"q", "x&y"}}) ->
    // "http://h/api/course/a%20b?q=x%26y".
    static std::string build(std::string_view base, const std::vector<std::string>& segments,
                             const QueryBuilder& query = {});
    // base + "/" + the percent-encoded segment (one '/' between them).
    static std::string appendingPathSegment(std::string_view base, std::string_view segment);
    // base + "?" or "&" + the query (nothing added for an empty query).
    static std::string appendingQuery(std::string_view base, const QueryBuilder& query);

    const std::string& scheme() const { return scheme_; }  // lower-case
    const std::string& user() const { return user_; }
    const std::string& password() const { return password_; }
    const std::string& host() const { return host_; }  // lower-case, no brackets for IPv6
    // The explicit port, or the scheme's default (80 for http, 443 for https, 0 if unknown).
    int port() const;
    bool hasExplicitPort() const { return port_ != 0; }
    const std::string& path() const { return path_; }    // as written, "" when absent
    const std::string& query() const { return query_; }  // without '?', as written
    const std::string& fragment() const { return fragment_; }
    // The query decoded into ordered pairs ('+' read as a space).
    std::vector<std::pair<std::string, std::string>> queryItems() const;

  private:
    std::string scheme_, user_, password_, host_, path_, query_, fragment_;
    int port_ = 0;
};

// The address with credential values in the query replaced by "***" and a user-info password
// hidden. Text that is not a URL is returned with the same query rule applied after a '?'.
std::string redactedForLog(std::string_view url);

}  // namespace net
