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
// (chatcoding::Origin::Wire). Only a "delay" the server added (from `domain`, or from the
// account's own address when the server put an unacknowledged message back) makes a message one
// kept while the account was away and gives its time; a stamp that cannot be read leaves the time
// 0. A delay the sender wrote itself is its say only and is ignored.
std::optional<ReceivedMessage> readMessage(xmpp_ctx_t* ctx, xmpp_stanza_t* stanza,
                                           const std::string& domain, const std::string& account);

// A message of this account that came back as an error: the server could not deliver or keep it
// (the recipient's offline store is full, the recipient went away before taking it).
struct Bounce {
    std::string id;         // the message's id
    std::string from;       // the recipient it was for (the local part of the error's sender)
    std::string condition;  // the error's condition element ("service-unavailable"), or empty
};
// The bounce an error <message> carries; nullopt for any other stanza, one without an id, or one
// that is not from a valid account of `domain`.
std::optional<Bounce> readBounce(xmpp_ctx_t* ctx, xmpp_stanza_t* stanza, const std::string& domain);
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
