#pragma once
// services::xmppstanza: what a received message stanza says, read without a connection. The
// connection hands every <message> it gets here; whatever the stanza holds (any JID, any
// children, any text), the answer is a plain record or nothing, never a crash.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/ChatTransport.h"

typedef struct _xmpp_ctx_t xmpp_ctx_t;
typedef struct _xmpp_stanza_t xmpp_stanza_t;

namespace services::xmppstanza {

// A delivery receipt or a read marker for one of this account's messages.
struct ReceivedAck {
    std::string id;  // the acknowledged message
    ChatTransport::Ack ack = ChatTransport::Ack::Delivered;
};

struct ReceivedMessage {
    std::string from;  // the sending account (the local part of its JID)
    std::vector<ReceivedAck> acks;
    // The message, when the stanza carries a text or bodies; sent to `account`.
    std::optional<ChatMessage> message;
    bool delayed = false;       // the server kept it while the account was away
    bool wantsReceipt = false;  // the sender gave an id and asked to hear the message arrived
    std::string fromJid;        // where a receipt goes
};

// Nothing for an error stanza or one that is not from a valid account of `domain`. A message
// without an id gets a new one; bodies and the extension are read as the wire form
// (chatcoding::Origin::Wire); a "delay" stamp that cannot be read leaves the time 0.
std::optional<ReceivedMessage> readMessage(xmpp_ctx_t* ctx, xmpp_stanza_t* stanza,
                                           const std::string& domain, const std::string& account);
// The payload text of a push notice: a headline message from the service's push component
// ("push.<domain>", nobody else) with a push element in the namespace urn:pelinor:push; nullopt for
// any other message.
std::optional<std::string> readPush(xmpp_ctx_t* ctx, xmpp_stanza_t* stanza,
                                    const std::string& domain);

// Whether an account name can be the local part of an address.
bool isValidAccount(std::string_view account);

// "2026-12-15T07:35:21Z" or with fractions of a second; 0 when it is not such a time.
double parseStamp(const char* stamp);

}  // namespace services::xmppstanza
