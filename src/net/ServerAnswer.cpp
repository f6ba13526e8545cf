/*
 * Turns an answer's raw bytes into a container value or nil, and picks the error text out of a
 * dictionary, so callers need no type checks themselves.
 */
#include "src/net/ServerAnswer.h"

#include "base/Json.h"

base::Value ServerAnswer::parseObject(std::string_view body) {
    if (body.empty()) return {};
    base::Value value = base::Json::parse(body).value;
    return (value.isDictionary() || value.isArray()) ? value : base::Value();
}

std::optional<std::string> ServerAnswer::errorMessage(const base::Value& body) {
    const base::Value error = body.isDictionary() ? body.get("error") : base::Value();
    if (error.isString() && !error.string().empty()) return error.string();
    return std::nullopt;
}
