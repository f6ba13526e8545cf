// services::xmppstanza::readMessage and readBounce: a <message> stanza as the XMPP server hands it
// over. The input is the stanza's XML; whatever it holds, the reading gives a message to this
// account from a valid account of the domain (or a bounce naming one), or nothing, without a crash
// or a leak.
//
// Inputs starting with byte 1 or 2 (mod 4) build a text message whose extension element holds
// the rest of the input nested n elements deep (1) or after n empty sibling elements (2), n from
// the next two bytes, up to kMaxShape: enough to put what follows out of every reach by name and
// path, and small enough that the fuzzer tries thousands of them a second (each element costs the
// XML library a stanza and its attribute table, and a sibling a walk along the ones before it).
// The extreme shapes a stanza of 256 KB can take (30,000 deep, thousands wide) are read once each
// by XmppStanzaTest. Other inputs are the XML itself (so the seed files stay plain stanzas).
#include <strophe.h>

#include <string>

#include "FuzzCheck.h"
#include "services/XmppStanza.h"

namespace {
constexpr int kMaxShape = 256;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static xmpp_ctx_t* ctx = [] {
        xmpp_initialize();
        return xmpp_ctx_new(nullptr, nullptr);
    }();
    std::string xml;  // NUL-terminated for libstrophe
    const int mode = size >= 3 ? data[0] % 4 : 0;
    if (mode == 1 || mode == 2) {
        const int n = 1 + ((data[1] << 8 | data[2]) % kMaxShape);
        const std::string_view rest = fuzz::text(data + 3, size - 3);
        xml =
            "<message from='u2001@localhost' id='nested' type='chat'><body>hi</body>"
            "<ext xmlns='urn:pelinor:chat'>";
        if (mode == 1) {
            for (int i = 0; i < n; ++i) xml += "<a>";
            xml += rest;
            for (int i = 0; i < n; ++i) xml += "</a>";
        } else {
            for (int i = 0; i < n; ++i) xml += "<a/>";
            xml += rest;
        }
        xml += "</ext></message>";
    } else {
        xml = fuzz::text(data, size);
    }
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
    if (auto bounce = services::xmppstanza::readBounce(ctx, stanza, "localhost"))
        fuzz::check(services::xmppstanza::isValidAccount(bounce->from) && !bounce->id.empty(),
                    "a bounce names a valid recipient and a message");
    xmpp_stanza_release(stanza);
    return 0;
}
