// web::bridgemessage::read and the dispatch that follows it: what a web page posts to the app's
// bridge. Any text reads without a crash; only a JSON object with the bridge's secret is a
// message, and it is either an answer with an id or a call of a named or the default handler.
#include "FuzzCheck.h"
#include "web/BridgeMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = fuzz::text(data, size);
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
