/*
 * Chooses the address of a web page: the configured one if it belongs to the service, otherwise a
 * default path on the base server. trustedAddress joins the steps, reading the config, checking
 * the address and falling back to servicePage.
 */
#include "src/net/WebInterfaceUrl.h"

#include "base/Json.h"
#include "net/URL.h"
#include "src/Common/state/PathTools.h"
#include "src/net/ServerManager.h"

namespace {

bool webInterfaceIsLoopback(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost" || host == "::1";
}

}  // namespace

// Reads the file anew on each call. A missing path, a parse error or a root that is not a
// dictionary all give an empty value, which leads to the default page.
base::Value WebInterfaceUrl::readConfig() {
    const auto path = PathTools::getUpdatableResourcePathBySubpath("config/webInterfaceUrl.json");
    if (!path) return {};
    base::JsonResult parsed = base::Json::readFile(*path);
    if (!parsed.ok() || !parsed.value.isDictionary()) return {};
    return parsed.value;
}

base::Value WebInterfaceUrl::configValue(std::string_view editionKey, std::string_view key) {
    const base::Value config = readConfig();
    const base::Value edition = config.get(editionKey);
    if (!edition.isDictionary()) return {};
    return edition.get(key);
}

bool WebInterfaceUrl::isServicePageAddress(std::string_view url) {
    const auto parsed = net::URL::parse(url);
    // Addresses with a user part are refused, since text before "@" can pass for the host.
    if (!parsed || parsed->host().empty() || !parsed->user().empty()) return false;
    // The local service: exactly the base server's origin, on the loopback host.
    if (const auto base = net::URL::parse(ServerManager::sharedInstance().getBaseServerAddress())) {
        if (webInterfaceIsLoopback(base->host()) && parsed->scheme() == base->scheme() &&
            parsed->host() == base->host() && parsed->port() == base->port()) {
            return true;
        }
    }
    if (parsed->scheme() != "https" || parsed->port() != 443) return false;
    for (const ServerInfo& info : ServerManager::sharedInstance().serverList()) {
        if (info.host.empty()) continue;
        std::string host = info.host;
        // The comparison below is exact, so the listed host is lowered first. The cast to unsigned
        // char matters because std::tolower is undefined for negative values.
        for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (parsed->host() == host) return true;
        // Only this one prefix is accepted, not any subdomain: prefix "a" and host "b.c" match
        // "a.b.c" but not "x.b.c".
        if (!info.secondaryDomainName.empty() &&
            parsed->host() == info.secondaryDomainName + "." + host) {
            return true;
        }
    }
    return false;
}

// The path is appended as it is, so it must bring its own leading slash.
std::string WebInterfaceUrl::servicePage(std::string_view path) {
    const auto base = net::URL::parse(ServerManager::sharedInstance().getBaseServerAddress());
    if (!base) return "https://api.pelinoredu.com" + std::string(path);
    if (webInterfaceIsLoopback(base->host())) {
        return base->scheme() + "://" + base->host() +
               (base->hasExplicitPort() ? ":" + std::to_string(base->port()) : std::string()) +
               std::string(path);
    }
    // Outside loopback the scheme becomes https and the base server's port is dropped.
    return "https://" + base->host() + std::string(path);
}

std::string WebInterfaceUrl::trustedAddress(std::string_view editionKey, std::string_view key,
                                            std::string_view defaultPath) {
    const base::Value value = configValue(editionKey, key);
    if (value.isString() && isServicePageAddress(value.stringValue())) return value.stringValue();
    return servicePage(defaultPath);
}
