#pragma once
// net::HttpCache: a permanent on-disk store of GET answers that requests revalidate. A request
// using the cache sends the stored entity tag (If-None-Match) and date (If-Modified-Since); a 304
// answer, or no answer at all (server unreachable, time-out), is served from the stored copy.
//
// Entries live under Library/Caches/<folder>/ of the current sandbox, two files per URL named by
// the MD5 of the URL: "<md5>.body" and "<md5>.head" (status line and header fields as text).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/HttpHeaders.h"

namespace net {

class HttpCache {
  public:
    struct Entry {
        int status = 0;
        HttpHeaders headers;
        std::vector<std::uint8_t> data;
    };

    explicit HttpCache(std::string folderName);
    // The app's cache, folder "HttpCache".
    static std::shared_ptr<HttpCache> sharedCache();

    std::string folderPath() const;

    std::optional<Entry> cachedResponse(std::string_view url) const;
    // Stores a 200 answer that carries data worth revalidating; other statuses are ignored.
    bool store(std::string_view url, int status, const HttpHeaders& headers,
               const std::vector<std::uint8_t>& data);
    void remove(std::string_view url);
    void clear();

    // Adds If-None-Match / If-Modified-Since for a stored entry, unless the caller set them.
    void addValidators(std::string_view url, HttpHeaders& requestHeaders) const;

  private:
    std::string pathFor(std::string_view url, std::string_view extension) const;
    std::string folderName_;
};

}  // namespace net
