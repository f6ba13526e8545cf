/*
 * Reads one received stanza into a plain record, through three readers that each check the type
 * and the sender first and answer nullopt for what is not theirs. readMessage takes messages and
 * acknowledgements and refuses errors, readBounce takes only errors, and readPush only headlines
 * from the push component. Nothing is kept between calls. Text that libstrophe allocates is copied
 * into std::string and freed with the same context, so a record stays valid after its stanza is
 * released.
 */
#include "services/XmppStanza.h"

#include <strophe.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <tuple>

#include "base/Crypto.h"
#include "services/ChatCoding.h"

namespace services::xmppstanza {

namespace {

constexpr const char* kStanzaChatNs = "urn:pelinor:chat";
constexpr const char* kStanzaReceiptsNs = "urn:xmpp:receipts";
constexpr const char* kStanzaMarkersNs = "urn:xmpp:chat-markers:0";

// Gives the same empty string for a missing child and for a child without text, so a caller that
// must tell them apart has to look for the child itself, as readPush does.
std::string stanzaChildText(xmpp_ctx_t* ctx, xmpp_stanza_t* parent, const char* name,
                            const char* ns) {
    xmpp_stanza_t* child = xmpp_stanza_get_child_by_name_and_ns(parent, name, ns);
    if (!child) return {};
    char* text = xmpp_stanza_get_text(child);
    if (!text) return {};
    std::string s(text);
    xmpp_free(ctx, text);
    return s;
}

// The local part of a JID of `domain`; empty when the JID is of another domain or its local part
// is not a valid account.
std::string accountOf(xmpp_ctx_t* ctx, const char* jid, const std::string& domain) {
    // Both parts are fresh allocations, or null when the JID lacks them, and are freed below once
    // copied or compared. With the domain "localhost", "u1001@localhost/phone" gives "u1001",
    // while the bare "localhost" has no local part and gives an empty string.
    char* node = xmpp_jid_node(ctx, jid);
    char* jidDomain = xmpp_jid_domain(ctx, jid);
    std::string account = node ? node : "";
    const bool ourDomain = jidDomain && domain == jidDomain;
    if (node) xmpp_free(ctx, node);
    if (jidDomain) xmpp_free(ctx, jidDomain);
    return ourDomain && isValidAccount(account) ? account : std::string();
}

// The delay the server added to a message it kept: from the domain (the offline store), or from
// the account's own address (a message put back when the account's stream broke before it was
// acknowledged). A sender may write a delay of its own, with any stamp; that one is skipped.
xmpp_stanza_t* serverDelay(xmpp_stanza_t* stanza, const std::string& domain,
                           const std::string& account) {
    // The bare address: a delay whose "from" carries a resource does not match it.
    const std::string own = account + "@" + domain;
    // Goes through the children one by one instead of asking for the first "delay", because a
    // sender's own delay may stand before the server's and would hide it.
    for (xmpp_stanza_t* child = xmpp_stanza_get_children(stanza); child;
         child = xmpp_stanza_get_next(child)) {
        const char* name = xmpp_stanza_get_name(child);
        const char* ns = xmpp_stanza_get_ns(child);
        if (!name || !ns || std::string_view(name) != "delay" ||
            std::string_view(ns) != "urn:xmpp:delay")
            continue;
        const char* from = xmpp_stanza_get_attribute(child, "from");
        if (from && (domain == from || own == from)) return child;
    }
    return nullptr;
}

}  // namespace

bool isValidAccount(std::string_view account) {
    // Empty must stay invalid: accountOf answers an empty string for "not ours", and the readers
    // test for just that.
    if (account.empty() || account.size() > 256) return false;
    // The character is unsigned because std::isalnum is undefined for negative values, which bytes
    // of UTF-8 text can be. Leaving out '@' and '/' keeps a name from shifting where an address
    // splits into local part, domain and resource.
    for (unsigned char c : account)
        if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

// Reading stops after the seconds, so a fraction or the "Z" behind them does not matter.
// "2026-12-15T07:35:21Z" fills six fields; the year becomes 126 and the month 11, as std::tm
// counts from 1900 and from 0.
double parseStamp(const char* stamp) {
    if (!stamp) return 0;
    std::tm tm{};
    int fields = std::sscanf(stamp, "%4d-%2d-%2dT%2d:%2d:%2d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                             &tm.tm_hour, &tm.tm_min, &tm.tm_sec);
    if (fields != 6) return 0;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    // timegm takes the fields as UTC, where mktime would shift them by the machine's time zone. A
    // negative result, a failure or a time before 1970, becomes the same 0 as an unreadable stamp.
    const std::time_t t = timegm(&tm);
    return t < 0 ? 0 : static_cast<double>(t);
}

std::optional<std::string> readPush(xmpp_ctx_t* ctx, xmpp_stanza_t* stanza,
                                    const std::string& domain) {
    const char* type = xmpp_stanza_get_type(stanza);
    const char* from = xmpp_stanza_get_from(stanza);
    // The whole "from" must equal the component's address, so one with a local part or a resource
    // is refused.
    if (!type || std::string(type) != "headline" || !from || "push." + domain != from)
        return std::nullopt;
    // Checked apart from the text, so a push element without text gives an empty payload and not
    // nullopt.
    if (!xmpp_stanza_get_child_by_name_and_ns(stanza, "push", "urn:pelinor:push"))
        return std::nullopt;
    return stanzaChildText(ctx, stanza, "push", "urn:pelinor:push");
}

std::optional<ReceivedMessage> readMessage(xmpp_ctx_t* ctx, xmpp_stanza_t* stanza,
                                           const std::string& domain, const std::string& account) {
    const char* type = xmpp_stanza_get_type(stanza);
    // An error can carry the original message's payload back, which would otherwise be read as a
    // new message from the recipient. readBounce handles these.
    if (type && std::string(type) == "error") return std::nullopt;
    const char* fromJid = xmpp_stanza_get_from(stanza);
    if (!fromJid) return std::nullopt;
    ReceivedMessage out;
    out.from = accountOf(ctx, fromJid, domain);
    out.fromJid = fromJid;
    if (out.from.empty()) return std::nullopt;

    // One stanza may carry both kinds, and may carry a message as well. The lookup finds the first
    // child of each kind, so there is at most one acknowledgement per kind, and a child without an
    // id is skipped.
    for (auto [name, ns, ack] :
         {std::tuple{"received", kStanzaReceiptsNs, ChatTransport::Ack::Delivered},
          std::tuple{"displayed", kStanzaMarkersNs, ChatTransport::Ack::Read}}) {
        xmpp_stanza_t* child = xmpp_stanza_get_child_by_name_and_ns(stanza, name, ns);
        const char* id = child ? xmpp_stanza_get_attribute(child, "id") : nullptr;
        if (id) out.acks.push_back(ReceivedAck{id, ack});
    }

    char* bodyText = xmpp_message_get_body(stanza);
    const std::string text = bodyText ? bodyText : "";
    if (bodyText) xmpp_free(ctx, bodyText);
    const std::string bodiesJson = stanzaChildText(ctx, stanza, "bodies", kStanzaChatNs);
    // A bare acknowledgement ends here: acks may be filled, message stays unset, and delayed stays
    // false even if the stanza has a delay.
    if (text.empty() && bodiesJson.empty()) return out;

    ChatMessage m;
    const char* id = xmpp_stanza_get_id(stanza);
    m.messageId = id && *id ? id : base::crypto::uuidString();
    m.from = out.from;
    m.to = account;
    m.conversationChatter = out.from;
    if (!bodiesJson.empty()) {
        auto bodies = chatcoding::decodeBodies(bodiesJson, chatcoding::Origin::Wire);
        if (bodies && !bodies->empty()) m.messageBodies = std::move(*bodies);
    }
    // Used when there were no bodies or they could not be decoded. The plain text may itself be
    // empty then, but the message still has one body, so readers of messageBodies find at least
    // one.
    if (m.messageBodies.empty()) m.messageBodies = {ChatMessageBody{ChatBodyType::Text, text}};
    m.ext = chatcoding::decodeExt(stanzaChildText(ctx, stanza, "ext", kStanzaChatNs));
    xmpp_stanza_t* delay = serverDelay(stanza, domain, account);
    m.timestamp = delay ? parseStamp(xmpp_stanza_get_attribute(delay, "stamp")) : 0;
    // Depends on the element alone: a server delay with an unreadable stamp still counts as
    // delayed, with time 0.
    out.delayed = delay != nullptr;
    // Tests the stanza's own id, not m.messageId: that may be one made up above, which the sender
    // could not match to anything it sent.
    out.wantsReceipt =
        id && *id && xmpp_stanza_get_child_by_name_and_ns(stanza, "request", kStanzaReceiptsNs);
    out.message = std::move(m);
    return out;
}

std::optional<Bounce> readBounce(xmpp_ctx_t* ctx, xmpp_stanza_t* stanza,
                                 const std::string& domain) {
    const char* type = xmpp_stanza_get_type(stanza);
    const char* id = xmpp_stanza_get_id(stanza);
    const char* fromJid = xmpp_stanza_get_from(stanza);
    const char* name = xmpp_stanza_get_name(stanza);
    // The name is checked too, since presence and iq stanzas also use the type "error".
    if (!type || std::string_view(type) != "error" || !id || !*id || !fromJid || !name ||
        std::string_view(name) != "message")
        return std::nullopt;
    Bounce out;
    out.id = id;
    out.from = accountOf(ctx, fromJid, domain);
    // An error sent by the bare domain has no local part, so it is not reported as a bounce.
    if (out.from.empty()) return std::nullopt;
    if (xmpp_stanza_t* error = xmpp_stanza_get_child_by_name(stanza, "error"))
        for (xmpp_stanza_t* c = xmpp_stanza_get_children(error); c; c = xmpp_stanza_get_next(c)) {
            const char* ns = xmpp_stanza_get_ns(c);
            const char* condition = xmpp_stanza_get_name(c);
            // The standard condition and an optional human-readable "text" share this namespace,
            // in no order to rely on, so "text" is passed over. Application-specific conditions
            // live in other namespaces. Without a match the condition stays empty and the bounce
            // is still reported.
            if (condition && ns && std::string_view(ns) == "urn:ietf:params:xml:ns:xmpp-stanzas" &&
                std::string_view(condition) != "text") {
                out.condition = condition;
                break;
            }
        }
    return out;
}

}  // namespace services::xmppstanza
