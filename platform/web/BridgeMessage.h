#pragma once
// web::bridgemessage: a message the page script posts to the app's bridge, read from its JSON
// text. The page's text is outside input: anything that is not a JSON object carrying the
// bridge's secret as text is dropped, and every field is read without trusting its type.

#include <optional>
#include <string>
#include <string_view>

#include "base/Value.h"

namespace web::bridgemessage {

struct BridgeMessage {
    // An answer to one of the app's calls: "responseId" names the call, "responseData" the answer.
    bool isResponse = false;
    std::string responseId;
    base::Value responseData;
    // A call of an app handler: by "handlerName", or of the default handler without one.
    std::optional<std::string> handlerName;
    base::Value data;
    // The page's callback id when it wants an answer (sent back as the answer's "responseId").
    std::optional<base::Value> callbackId;
};

// Nothing when the text is not a JSON object or its "secret" is not `secret`.
std::optional<BridgeMessage> read(std::string_view text, const std::string& secret);

}  // namespace web::bridgemessage
