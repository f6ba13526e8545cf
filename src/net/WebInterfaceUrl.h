#pragma once
// WebInterfaceUrl: the addresses of the service's web pages that screens show in a web view. They
// come from the updatable resource "config/webInterfaceUrl.json" (one object per edition key,
// each naming pages by key) with a default per page on the service's own host.
//
// A page that is sent the user's identity (user id, access token) must be the service's: an
// address from the file is taken only when it is https on one of the service's hosts (the hosts
// of the server list), or on the local service the app talks to (a loopback server, in tests and
// local runs). Any other address gives the default.

#include <optional>
#include <string>
#include <string_view>

#include "base/Value.h"

class WebInterfaceUrl {
  public:
    // The parsed file: a dictionary, or nil when it is missing, unreadable or not an object.
    static base::Value readConfig();
    // The value at editionKey -> key of the file; nil when the file, the edition's object or the
    // member is missing (an edition member that is not an object counts as missing).
    static base::Value configValue(std::string_view editionKey, std::string_view key);
    // Whether the address may be given the user's identity (see above).
    static bool isServicePageAddress(std::string_view url);
    // The service's page at `path` ("/web/class-admin.html"): on the base server's host, https,
    // or the local service's own scheme and port when it runs on the loopback host.
    static std::string servicePage(std::string_view path);
    // configValue when it is a text that isServicePageAddress accepts, else servicePage(path).
    static std::string trustedAddress(std::string_view editionKey, std::string_view key,
                                      std::string_view defaultPath);
};
