/*
 * Pins down the text handling of net/URL.h with tables of inputs and exact results:
 * percent-encoding and decoding, building and parsing addresses, and masking credentials for the
 * log. Encoding is checked in both directions, and a built address is parsed again to show that
 * odd text survives the trip. No server or run loop is involved, so a failing row points straight
 * at the text functions.
 */
#include "net/URL.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlTest, PercentEncodingKeepsOnlyUnreservedCharacters) {
    struct Case {
        const char* text;
        const char* encoded;
    };
    // Non-ASCII text is escaped byte by byte in UTF-8: each of the two Chinese characters gives
    // three escapes, the emoji four.
    const Case cases[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"x&y=z", "x%26y%3Dz"},
        {"1+1", "1%2B1"},
        {"a/b?c#d", "a%2Fb%3Fc%23d"},
        {"100%", "100%25"},
        {"中文", "%E4%B8%AD%E6%96%87"},
        {"😀", "%F0%9F%98%80"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(net::percentEncode(c.text), c.encoded) << c.text;
        EXPECT_EQ(net::percentDecode(c.encoded), c.text) << c.encoded;
    }
    // '+' is a space only in form and query text; malformed escapes stay as written.
    EXPECT_EQ(net::percentDecode("a+b", true), "a b");
    EXPECT_EQ(net::percentDecode("a+b"), "a+b");
    EXPECT_EQ(net::percentDecode("%zz%4"), "%zz%4");
}

TEST(UrlTest, BuiltAddressesRoundTripOddTextThroughParsing) {
    net::QueryBuilder query;
    query.add("q", "Tom & Jerry = 1+1").add("id", "7").add("id", "9").add("name", "李雷 😀");
    // The slash inside "a/b #1" becomes %2F, so it stays one path segment, and the base's trailing
    // slash is not doubled.
    const std::string url =
        net::URL::build("http://127.0.0.1:8080/api/", {"course", "a/b #1"}, query);
    EXPECT_EQ(
        url,
        "http://127.0.0.1:8080/api/course/a%2Fb%20%231"
        "?q=Tom%20%26%20Jerry%20%3D%201%2B1&id=7&id=9&name=%E6%9D%8E%E9%9B%B7%20%F0%9F%98%80");

    auto parsed = net::URL::parse(url);
    ASSERT_TRUE(parsed);
    // The path stays encoded, as decoding %2F would blur the segment borders; queryItems()
    // decodes, and keeps both id entries in order.
    EXPECT_EQ(parsed->path(), "/api/course/a%2Fb%20%231");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"q", "Tom & Jerry = 1+1"}, {"id", "7"}, {"id", "9"}, {"name", "李雷 😀"}};
    EXPECT_EQ(parsed->queryItems(), expected);

    // An address that already has a query is extended with "&"; an empty list adds nothing, not
    // even a "?".
    EXPECT_EQ(net::URL::appendingQuery("http://h/p?a=1", {{"b", "2"}}), "http://h/p?a=1&b=2");
    EXPECT_EQ(net::URL::appendingQuery("http://h/p", {}), "http://h/p");
}

TEST(UrlTest, ParsesTheParts) {
    struct Case {
        const char* text;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
        const char* query;
        const char* fragment;
    };
    // Scheme and host come out in lower case, and IPv6 brackets and the user part are not in the
    // host. A missing port becomes 80 for http but 0 for ftp, and a bare "?" gives an empty query.
    const Case cases[] = {
        {"http://Example.COM/a/b?x=1#top", "http", "example.com", 80, "/a/b", "x=1", "top"},
        {"HTTPS://h:8443", "https", "h", 8443, "", "", ""},
        {"http://user:pw@127.0.0.1:3200/event?", "http", "127.0.0.1", 3200, "/event", "", ""},
        {"http://[::1]:9000/ping", "http", "::1", 9000, "/ping", "", ""},
        {"ftp://files.example/x", "ftp", "files.example", 0, "/x", "", ""},
        {"http://h?only=query", "http", "h", 80, "", "only=query", ""},
    };
    for (const auto& c : cases) {
        auto url = net::URL::parse(c.text);
        ASSERT_TRUE(url) << c.text;
        EXPECT_EQ(url->scheme(), c.scheme) << c.text;
        EXPECT_EQ(url->host(), c.host) << c.text;
        EXPECT_EQ(url->port(), c.port) << c.text;
        EXPECT_EQ(url->path(), c.path) << c.text;
        EXPECT_EQ(url->query(), c.query) << c.text;
        EXPECT_EQ(url->fragment(), c.fragment) << c.text;
    }
    // Ports must be whole numbers from 1 to 65535, so 0, 99999 and 8a are refused; a missing host,
    // an unclosed bracket and a space in the scheme are refused too.
    for (const char* bad : {"", "no-scheme/path", "http://", "http://:80/", "http://h:0/",
                            "http://h:99999/", "http://h:8a/", "http://[::1/x", "ht tp://h/"}) {
        EXPECT_FALSE(net::URL::parse(bad)) << bad;
    }
}

TEST(UrlTest, RedactionHidesCredentialValuesOnly) {
    struct Case {
        const char* url;
        const char* redacted;
    };
    // Names match whole, in any letter case and after decoding: "keyword" is kept though it starts
    // with "key", and access%5Ftoken is masked but keeps its spelling. Fragments, the password
    // before "@" and relative addresses are covered as well, while a name without "=" has nothing
    // to mask.
    const Case cases[] = {
        {"http://h/user/me?access_token=abc123&wordCount=3",
         "http://h/user/me?access_token=***&wordCount=3"},
        {"http://h/a?x=1&Token=t&PASSWORD=p&pwd=q&secret=s&key=k&sign=g&keyword=hello",
         "http://h/a?x=1&Token=***&PASSWORD=***&pwd=***&secret=***&key=***&sign=***&keyword=hello"},
        {"http://h/a?access%5Ftoken=abc", "http://h/a?access%5Ftoken=***"},
        {"http://h/a?token=t#frag", "http://h/a?token=***#frag"},
        {"https://h/cb#access_token=abc&state=1", "https://h/cb#access_token=***&state=1"},
        {"http://alice:s3cret@h/p", "http://alice:***@h/p"},
        {"http://h/plain/path", "http://h/plain/path"},
        {"/relative?password=x", "/relative?password=***"},
        {"http://h/a?token", "http://h/a?token"},
    };
    for (const auto& c : cases) EXPECT_EQ(net::redactedForLog(c.url), c.redacted) << c.url;
}

}  // namespace
