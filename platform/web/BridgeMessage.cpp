/*
 * Turns the text a page posted into a BridgeMessage, testing the secret before it reads the other
 * fields and telling answers from calls by whether one key is present.
 */
#include "web/BridgeMessage.h"

#include "base/Json.h"

namespace web::bridgemessage {

std::optional<BridgeMessage> read(std::string_view text, const std::string& secret) {
    const base::JsonResult parsed = base::Json::parse(text);
    const base::Value& message = parsed.value;
    if (!parsed.ok() || !message.isDictionary() || secret.empty()) return std::nullopt;
    const auto given = message["secret"].asString();
    if (!given || *given != secret) return std::nullopt;
    BridgeMessage out;
    // A message with both "responseId" and "handlerName" counts as an answer, and its handler name
    // is not read.
    if (message.has("responseId")) {
        out.isResponse = true;
        out.responseId = message["responseId"].stringValue();
        out.responseData = message["responseData"];
        return out;
    }
    if (message.has("callbackId")) out.callbackId = message["callbackId"];
    out.data = message["data"];
    if (message.has("handlerName")) out.handlerName = message["handlerName"].stringValue();
    return out;
}

}  // namespace web::bridgemessage
