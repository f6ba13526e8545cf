// services::xmppstanza::readMessage: a <message> stanza as the XMPP server hands it over. The
// input is the stanza's XML; whatever it holds, the reading gives a message to this account from
// a valid account of the domain, or nothing, without a crash or a leak.
#include <strophe.h>

#include <string>

#include "FuzzCheck.h"
#include "services/XmppStanza.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static xmpp_ctx_t* ctx = [] {
        xmpp_initialize();
        return xmpp_ctx_new(nullptr, nullptr);
    }();
    const std::string xml(fuzz::text(data, size));  // NUL-terminated for libstrophe
    xmpp_stanza_t* stanza = xmpp_stanza_new_from_string(ctx, xml.c_str());
    if (!stanza) return 0;
    if (auto received = services::xmppstanza::readMessage(ctx, stanza, "localhost", "u1001")) {
        fuzz::check(services::xmppstanza::isValidAccount(received->from), "a valid sender");
        for (const auto& ack : received->acks) (void)ack.id.size();
        if (received->message) {
            const auto& m = *received->message;
            fuzz::check(m.from == received->from && m.to == "u1001", "from the sender to us");
            fuzz::check(!m.messageId.empty() && !m.messageBodies.empty(), "an id and a body");
            for (const auto& b : m.messageBodies)
                fuzz::check(b.localPath.empty() && b.thumbnailLocalPath.empty(),
                            "no local path from the wire");
            fuzz::check(m.ext.isNil() || m.ext.isDictionary(), "an extension dictionary");
            fuzz::check(m.timestamp >= 0, "no time before 1970");
        }
    }
    xmpp_stanza_release(stanza);
    return 0;
}
