// net::URL: any text parses without a crash, to an address with a scheme and a host or to
// nothing; its query reads into pairs; percent-encoding any bytes decodes back to them; the form
// for the log never fails.
#include "net/URL.h"
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = fuzz::text(data, size);
    if (auto url = net::URL::parse(input)) {
        fuzz::check(!url->scheme().empty() && !url->host().empty(), "a scheme and a host");
        fuzz::check(url->port() >= 0 && url->port() <= 65535, "a port in range");
        for (const auto& [key, value] : url->queryItems()) (void)key.size(), (void)value.size();
    }
    const std::string encoded = net::percentEncode(input);
    fuzz::check(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789-._~%") == std::string::npos,
                "only unreserved characters and escapes");
    fuzz::check(net::percentDecode(encoded) == input, "encoding decodes back");
    (void)net::percentDecode(input, true);
    (void)net::redactedForLog(input);
    (void)net::URL::appendingPathSegment("http://h/api", input);
    return 0;
}
