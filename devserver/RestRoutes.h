#pragma once
// The account, device, notification, chat, policy, audit and teacher-course routes of the local
// learning service that answer with small sample documents. Server.cpp registers them with its
// recording wrapper, so tests see every request they get; a route marked needsToken answers 401
// without a valid access token, like the other routes.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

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
// A route that judges the request by the caller's account record (its password, its e-mail):
// `account` is the record of the token's user, `accounts` every sample account.
using AccountRestHandler = std::function<RestReply(
    const RecordedRequest&, const nlohmann::json& account, const nlohmann::json& accounts)>;

struct RestRoute {
    std::string method;   // "GET", "POST" or "DELETE"
    std::string pattern;  // a regular expression over the path
    bool needsToken = true;
    RestHandler handler;
    // Set instead of handler on routes that need the caller's account (they need a token).
    AccountRestHandler accountHandler = {};
    // The kind of account the route serves ("teacher" or "student"); empty: any account.
    std::string role = {};
};

// Adds a report of coins earned on a device (`increment`) to the coins the service keeps for the
// student `account`, answering the new total; a report whose request id was taken before adds
// nothing.
using CoinKeeper = std::function<std::int64_t(const nlohmann::json& account, std::int64_t,
                                              const std::string& requestId)>;

class AuditRecords;
class PushChannel;

// The id of the user an access token was issued to (nullopt for none).
using UserOfToken = std::function<std::optional<std::int64_t>(const std::string& token)>;

// `coins` keeps the students' coins that "/user/profile" reports; without it the answer is the
// reported total plus the increment, kept nowhere. `push` keeps the devices, their push addresses
// and bindings, and the notices of each user (none: the device routes only answer).
// `userOfToken` names the signed-in caller of the routes that take a request without a login but
// judge one when it comes (a device's push address). `audits` keeps the review items (none: the
// routes keep their own).
std::vector<RestRoute> restRoutes(CoinKeeper coins = {}, std::shared_ptr<PushChannel> push = {},
                                  UserOfToken userOfToken = {},
                                  std::shared_ptr<AuditRecords> audits = {});

}  // namespace devserver
