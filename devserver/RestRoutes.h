#pragma once
// The account, device, notification, chat, policy, audit and teacher-course routes of the local
// learning service that answer with small sample documents. Server.cpp registers them with its
// recording wrapper, so tests see every request they get; a route marked needsToken answers 401
// without a valid access token, like the other routes.

#include <functional>
#include <string>
#include <vector>

#include "devserver/Server.h"

namespace devserver {

struct RestReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    Pairs headers;
};

using RestHandler =
    std::function<RestReply(const RecordedRequest&, const std::vector<std::string>& captures)>;

struct RestRoute {
    std::string method;   // "GET", "POST" or "DELETE"
    std::string pattern;  // a regular expression over the path
    bool needsToken = true;
    RestHandler handler;
};

std::vector<RestRoute> restRoutes();

}  // namespace devserver
