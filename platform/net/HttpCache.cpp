/*
 * Keeps HTTP answers on disk and turns a kept answer into the headers of a conditional request.
 * store writes the text that cachedResponse parses back, so both must agree on its layout: a
 * status line, then one "name: value" line per field. addValidators reads entries through
 * cachedResponse and so follows the same checks. The object itself holds just the folder name, and
 * lookups go to the files.
 */
#include "net/HttpCache.h"

#include <cstdlib>

#include "base/Crypto.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"

namespace net {

HttpCache::HttpCache(std::string folderName) : folderName_(std::move(folderName)) {}

std::shared_ptr<HttpCache> HttpCache::sharedCache() {
    static auto cache = std::make_shared<HttpCache>("HttpCache");
    return cache;
}

std::string HttpCache::folderPath() const {
    // The caches path is asked for on each call, not kept from construction.
    return base::joinPath(base::Sandbox::cachesPath(), folderName_);
}

std::string HttpCache::pathFor(std::string_view url, std::string_view extension) const {
    return base::joinPath(folderPath(), base::crypto::md5Hex(url) + "." + std::string(extension));
}

std::optional<HttpCache::Entry> HttpCache::cachedResponse(std::string_view url) const {
    auto head = base::FileManager::readText(pathFor(url, "head"));
    auto body = base::FileManager::readFile(pathFor(url, "body"));
    if (!head || !body) return std::nullopt;
    Entry entry;
    std::string_view text = *head;
    bool first = true;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        // Without a final line break, end is npos: substr then takes the rest and the loop ends
        // after this line.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (first) {
            // "<status> <url>": the URL guards against an MD5 collision of two addresses.
            std::size_t space = line.find(' ');
            if (space == std::string_view::npos || line.substr(space + 1) != url)
                return std::nullopt;
            entry.status = std::atoi(std::string(line.substr(0, space)).c_str());
            first = false;
            continue;
        }
        // Splits at the first ": ", so a value may hold another: "X: a: b" gives name "X" and
        // value "a: b".
        std::size_t colon = line.find(": ");
        if (colon != std::string_view::npos)
            entry.headers.add(std::string(line.substr(0, colon)),
                              std::string(line.substr(colon + 2)));
    }
    // Also rejects an empty head, which leaves status at 0, and a status that atoi cannot read.
    if (entry.status != 200) return std::nullopt;
    entry.data = std::move(*body);
    return entry;
}

bool HttpCache::store(std::string_view url, int status, const HttpHeaders& headers,
                      const std::vector<std::uint8_t>& data) {
    if (status != 200) return false;
    // A URL with a line break could not be read back; such an answer is simply not kept.
    if (url.find('\n') != std::string_view::npos) return false;
    std::string head = std::to_string(status) + " " + std::string(url) + "\n";
    for (const auto& [name, value] : headers.fields()) {
        // A line break inside a field would read back as a separate line, so that field is dropped
        // and the others are kept.
        if (name.find('\n') != std::string::npos || value.find('\n') != std::string::npos) continue;
        head += name + ": " + value + "\n";
    }
    // The body first: a head without its body reads as no entry.
    return base::FileManager::writeFileAtomically(pathFor(url, "body"), data) &&
           base::FileManager::writeFileAtomically(pathFor(url, "head"), head);
}

void HttpCache::remove(std::string_view url) {
    // The head goes first, so stopping halfway leaves a lone body, which reads as no entry.
    base::FileManager::remove(pathFor(url, "head"));
    base::FileManager::remove(pathFor(url, "body"));
}

void HttpCache::clear() {
    base::FileManager::remove(folderPath());
}

void HttpCache::addValidators(std::string_view url, HttpHeaders& requestHeaders) const {
    auto entry = cachedResponse(url);
    if (!entry) return;
    // The two validators are independent: an entry with just a date adds If-Modified-Since alone.
    if (auto etag = entry->headers.get("ETag"); etag && !requestHeaders.has("If-None-Match"))
        requestHeaders.set("If-None-Match", *etag);
    if (auto date = entry->headers.get("Last-Modified");
        date && !requestHeaders.has("If-Modified-Since"))
        requestHeaders.set("If-Modified-Since", *date);
}

}  // namespace net
