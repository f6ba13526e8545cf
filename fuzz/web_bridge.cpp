// web::bridgemessage::read and the dispatch that follows it: what a web page posts to the app's
// bridge. Any text reads without a crash; only a JSON object with the bridge's secret is a
// message, and it is either an answer with an id or a call of a named or the default handler.
// The page's address, the same input, gives the origin the bridge compares: empty or
// "scheme://host[:port]" in lower case.
#include "FuzzCheck.h"
#include "web/BridgeMessage.h"
#include "web/WebOrigin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = fuzz::text(data, size);
    const std::string origin = web::originOfUrl(input);
    if (!origin.empty()) {
        fuzz::check(origin.find("://") != std::string::npos, "a scheme and a host");
        for (char c : origin) fuzz::check(!(c >= 'A' && c <= 'Z'), "lower case");
        fuzz::check(origin.find_first_of("/?#", origin.find("://") + 3) == std::string::npos,
                    "no path, query or fragment");
    }
    auto message = web::bridgemessage::read(input, "7f3a");
    if (!message) return 0;
    fuzz::check(input.find("7f3a") != std::string_view::npos, "a message carries the secret");
    if (message->isResponse) {
        fuzz::check(!message->handlerName && !message->callbackId, "an answer calls nothing");
        return 0;
    }
    // The app answers a call with the page's own callback id.
    if (message->callbackId) {
        auto reply = base::Value::dictionary();
        reply.set("responseId", *message->callbackId);
        reply.set("responseData", message->data.isNil() ? base::Value::null() : message->data);
        (void)reply.debugDescription();
    }
    fuzz::check(!web::bridgemessage::read(input, "other"), "another secret reads nothing");
    return 0;
}
