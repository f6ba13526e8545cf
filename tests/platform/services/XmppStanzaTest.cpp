// What a received <message> stanza says, read without a server: who may speak, what is kept of
// the bodies from the wire, acknowledgements, offline stamps and receipts.
#include <strophe.h>

#include <gtest/gtest.h>

#include "services/XmppStanza.h"

using services::xmppstanza::readMessage;

namespace {

// Feeds literal XML through a libstrophe context to readMessage and readBounce and checks the
// structs that come out, without opening a connection. A StanzaContext made at the top of each
// test owns the library context, and its read() parses the text, passes the stanza on for domain
// "localhost" and account "u1001", and returns the optional result. An empty optional means the
// stanza was refused; a result whose message is empty carried acknowledgements only. The bounce
// test parses and releases its stanzas itself, because read() is tied to readMessage.
struct StanzaContext {
    StanzaContext() {
        // libstrophe has to be initialized before a context is made.
        xmpp_initialize();
        // The two nulls choose the library's default allocator and no log output.
        ctx = xmpp_ctx_new(nullptr, nullptr);
    }
    // Stanzas are allocated through this context, so each one must be released before it goes.
    ~StanzaContext() { xmpp_ctx_free(ctx); }
    std::optional<services::xmppstanza::ReceivedMessage> read(const std::string& xml) {
        xmpp_stanza_t* stanza = xmpp_stanza_new_from_string(ctx, xml.c_str());
        // Malformed XML fails the test here as well as giving nullopt. Without this, a test that
        // expects a refusal would pass because of a typo in its own XML.
        EXPECT_TRUE(stanza) << xml;
        if (!stanza) return std::nullopt;
        // The last argument is the account that receives. It is where "to" gets its value when a
        // stanza has no such attribute.
        auto out = readMessage(ctx, stanza, "localhost", "u1001");
        // The parse left us one reference, given up here. The result is read after this point, so
        // it must own its strings rather than point into the stanza.
        xmpp_stanza_release(stanza);
        return out;
    }
    xmpp_ctx_t* ctx = nullptr;
};

}  // namespace

TEST(XmppStanzaTest, OnlyValidAccountsOfTheDomainAreHeard) {
    StanzaContext s;
    // In order: a foreign domain, a sender with no account part, an error stanza, no sender at
    // all, and a character an account may not have. Each one has a body, so a missing text cannot
    // be the reason for the refusal.
    for (const char* xml : {
             R"(<message from="u1002@elsewhere" type="chat"><body>x</body></message>)",
             R"(<message from="localhost" type="chat"><body>x</body></message>)",
             R"(<message from="u1002@localhost" type="error"><body>x</body></message>)",
             R"(<message type="chat"><body>x</body></message>)",
             R"(<message from="u%1002@localhost" type="chat"><body>x</body></message>)",
         })
        EXPECT_FALSE(s.read(xml)) << xml;
}

TEST(XmppStanzaTest, AMessageKeepsWhatTheSenderMaySay) {
    StanzaContext s;
    const auto got =
        s.read(R"(<message from="u1002@localhost/pelinor" type="chat" id="m-1"><body>hi</body>)"
               R"(<bodies xmlns="urn:pelinor:chat">[{"type":2,"remotePath":"http://h/p.jpg",)"
               R"("localPath":"/etc/passwd","attachmentStatus":2}]</bodies>)"
               R"(<ext xmlns="urn:pelinor:chat">{"kind":"question"}</ext>)"
               R"(<request xmlns="urn:xmpp:receipts"/></message>)");
    // The outer optional says the stanza was accepted, the inner one that it held a message. Both
    // are needed before the dereference below.
    ASSERT_TRUE(got && got->message);
    const auto& m = *got->message;
    EXPECT_EQ(m.messageId, "m-1");
    // The domain and the resource are cut off: "u1002@localhost/pelinor" becomes "u1002". The full
    // address stays in fromJid.
    EXPECT_EQ(m.from, "u1002");
    EXPECT_EQ(m.to, "u1001");
    // When the JSON list reads, it replaces the plain body: "hi" does not show up as a second
    // entry beside the picture.
    ASSERT_EQ(m.messageBodies.size(), 1u);
    EXPECT_EQ(m.messageBodies[0].remotePath, "http://h/p.jpg");
    // A path named by the peer would otherwise be taken for a file on this device, here
    // "/etc/passwd".
    EXPECT_EQ(m.messageBodies[0].localPath, "") << "no local path from the wire";
    EXPECT_EQ(m.ext.get("kind").stringValue(), "question");
    // Takes both the request element and an id; the empty id in the next test gets no receipt.
    EXPECT_TRUE(got->wantsReceipt);
    EXPECT_FALSE(got->delayed);
    EXPECT_EQ(got->fromJid, "u1002@localhost/pelinor");
}

TEST(XmppStanzaTest, DamagedPartsFallBack) {
    StanzaContext s;
    // What a peer can put in one stanza the server passes on (it takes up to 256 KB): an
    // extension element nested 30,000 deep or holding thousands of empty elements, and extension
    // JSON nested 100,000 deep.
    std::string deepElements = R"(<message from="u1002@localhost" id="d"><body>deep</body>)"
                               R"(<ext xmlns="urn:pelinor:chat">)";
    // Opening and closing tags balance, so the parser accepts the stanza and the depth is left to
    // readMessage. The size is 30,000 × 3 + 30,000 × 4 = 210,000 bytes, under the limit named
    // above.
    for (int i = 0; i < 30000; ++i) deepElements += "<a>";
    for (int i = 0; i < 30000; ++i) deepElements += "</a>";
    deepElements += "</ext></message>";
    std::string wideElements = R"(<message from="u1002@localhost" id="w"><body>wide</body>)"
                               R"(<ext xmlns="urn:pelinor:chat">)";
    // Only 16,384 bytes and one level deep, so here the number of elements is what counts, not
    // size or nesting.
    for (int i = 0; i < 4096; ++i) wideElements += "<a/>";
    wideElements += "</ext></message>";
    // The brackets are plain text to the XML parser, so this nesting only matters once the
    // extension is read as JSON.
    const std::string deepJson = R"(<message from="u1002@localhost" id="j"><body>json</body>)"
                                 R"(<ext xmlns="urn:pelinor:chat">)" +
                                 std::string(100000, '[') + std::string(100000, ']') +
                                 "</ext></message>";
    // Every case pairs a good body text with at most one damaged part. The text must come through
    // whatever happens to the rest, so the loop can check all cases alike.
    const struct {
        const char* what;
        std::string xml;
        const char* text;  // the single body's text
        bool delayed;
        bool receipt;
    } cases[] = {
        {"bodies that do not read: the body text",
         R"(<message from="u1002@localhost" id="a"><body>plain</body><bodies xmlns="urn:pelinor:chat">[{"type":99}]</bodies></message>)",
         "plain", false, false},
        {"a stamp that does not read: time 0, still kept while away",
         R"(<message from="u1002@localhost" id="b"><body>t</body><delay xmlns="urn:xmpp:delay" from="localhost" stamp="yesterday"/></message>)",
         "t", true, false},
        {"an empty id: no receipt",
         R"(<message from="u1002@localhost" id=""><body>r</body><request xmlns="urn:xmpp:receipts"/></message>)",
         "r", false, false},
        {"an extension that is not a dictionary: none",
         R"(<message from="u1002@localhost" id="c"><body>e</body><ext xmlns="urn:pelinor:chat">[1]</ext></message>)",
         "e", false, false},
        {"an extension element nested 30,000 deep: none", deepElements, "deep", false, false},
        {"an extension of 4,096 empty elements: none", wideElements, "wide", false, false},
        {"extension JSON nested 100,000 deep: none", deepJson, "json", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = s.read(c.xml);
        // A failed ASSERT leaves the whole test, so later cases and the acknowledgement check
        // below would not run.
        ASSERT_TRUE(got && got->message);
        ASSERT_EQ(got->message->messageBodies.size(), 1u);
        EXPECT_EQ(got->message->messageBodies[0].text, c.text);
        // Holds for the case with id="" too: the message still comes out with an id of its own,
        // although no receipt is wanted for it.
        EXPECT_FALSE(got->message->messageId.empty());
        // Zero stands for no usable time. The unreadable stamp gives 0 as well, yet still counts
        // as delayed because it came from the server.
        EXPECT_EQ(got->message->timestamp, 0);
        EXPECT_EQ(got->delayed, c.delayed);
        EXPECT_EQ(got->wantsReceipt, c.receipt);
        EXPECT_TRUE(got->message->ext.isNil());
    }
    // Acknowledgements without a text carry no message.
    const auto acks =
        s.read(R"(<message from="u1002@localhost"><received xmlns="urn:xmpp:receipts" id="m-9"/>)"
               R"(<displayed xmlns="urn:xmpp:chat-markers:0" id="m-8"/></message>)");
    // The stanza is accepted though it has no message, so callers must check the message before
    // using it.
    ASSERT_TRUE(acks);
    EXPECT_FALSE(acks->message);
    // Acknowledgements keep the order of the stanza: "received" with m-9 first, then "displayed"
    // with m-8, which maps to Read.
    ASSERT_EQ(acks->acks.size(), 2u);
    EXPECT_EQ(acks->acks[0].id, "m-9");
    EXPECT_EQ(acks->acks[1].ack, services::ChatTransport::Ack::Read);
}

// Only the server's own delay says a message was kept and when: a sender may write any stamp.
TEST(XmppStanzaTest, OnlyTheServersDelayStampsAMessage) {
    StanzaContext s;
    // Left open on purpose: the loop appends the delay elements and then the closing tag.
    const std::string head = R"(<message from="u1002@localhost" id="s" type="chat"><body>b</body>)";
    // A delay counts when it comes from the domain itself or from our own account. The last case
    // puts an untrusted delay first, so a reader that stopped at the first delay element would
    // miss the server's.
    const struct {
        const char* what;
        std::string delays;
        // Seconds since the Unix epoch, in UTC. Fractions are dropped: a stamp ending in 21.5
        // gives the same value as one ending in 21.
        double timestamp;
        bool delayed;
    } cases[] = {
        {"the offline store's",
         R"(<delay xmlns="urn:xmpp:delay" from="localhost" stamp="2026-12-15T07:35:21Z"/>)",
         1797320121, true},
        {"put back by the account's own stream",
         R"(<delay xmlns="urn:xmpp:delay" from="u1001@localhost" stamp="2026-12-15T07:35:21.5Z"/>)",
         1797320121, true},
        {"the sender's own, far ahead",
         R"(<delay xmlns="urn:xmpp:delay" from="u1002@localhost" stamp="2099-01-01T00:00:00Z"/>)",
         0, false},
        {"one without a sender", R"(<delay xmlns="urn:xmpp:delay" stamp="2099-01-01T00:00:00Z"/>)",
         0, false},
        {"another domain's",
         R"(<delay xmlns="urn:xmpp:delay" from="elsewhere" stamp="2099-01-01T00:00:00Z"/>)", 0,
         false},
        {"the sender's first, then the server's",
         R"(<delay xmlns="urn:xmpp:delay" from="u1002@localhost" stamp="2099-01-01T00:00:00Z"/>)"
         R"(<delay xmlns="urn:xmpp:delay" from="localhost" stamp="2026-12-15T07:35:21Z"/>)",
         1797320121, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = s.read(head + c.delays + "</message>");
        ASSERT_TRUE(got && got->message);
        // Exact comparison works on this double because whole seconds of this size are represented
        // exactly.
        EXPECT_EQ(got->message->timestamp, c.timestamp);
        EXPECT_EQ(got->delayed, c.delayed);
    }
}

// A message of ours that came back names its id and the recipient it was for.
TEST(XmppStanzaTest, ABounceNamesTheMessageAndItsRecipient) {
    StanzaContext s;
    // The condition is the name of the element inside <error>, and <text> must be skipped even
    // when it comes first. A missing <error> still makes a bounce, with an empty condition. A
    // missing id does not, since nothing would tell which message came back.
    const struct {
        const char* xml;
        bool bounce;
        const char* from;
        const char* condition;
    } cases[] = {
        {R"(<message from="u2001@localhost" to="u1001@localhost/pelinor" type="error" id="m-1"><body>hi</body>)"
         R"(<error type="cancel"><service-unavailable xmlns="urn:ietf:params:xml:ns:xmpp-stanzas"/></error></message>)",
         true, "u2001", "service-unavailable"},
        {R"(<message from="u2001@localhost/pelinor" type="error" id="m-2"><error type="cancel">)"
         R"(<text xmlns="urn:ietf:params:xml:ns:xmpp-stanzas">gone</text>)"
         R"(<recipient-unavailable xmlns="urn:ietf:params:xml:ns:xmpp-stanzas"/></error></message>)",
         true, "u2001", "recipient-unavailable"},
        {R"(<message from="u2001@localhost" type="error" id="m-3"/>)", true, "u2001", ""},
        {R"(<message from="u2001@localhost" type="error"><error/></message>)", false, "", ""},
        {R"(<message from="u2001@elsewhere" type="error" id="m-4"><error/></message>)", false, "",
         ""},
        {R"(<message from="localhost" type="error" id="m-5"><error/></message>)", false, "", ""},
        {R"(<message from="u2001@localhost" type="chat" id="m-6"><body>x</body></message>)", false,
         "", ""},
        {R"(<iq from="u2001@localhost" type="error" id="m-7"><error/></iq>)", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        xmpp_stanza_t* stanza = xmpp_stanza_new_from_string(s.ctx, c.xml);
        ASSERT_TRUE(stanza);
        const auto got = services::xmppstanza::readBounce(s.ctx, stanza, "localhost");
        // Released before the assertions, so that a failing one cannot leave the test with the
        // stanza still held.
        xmpp_stanza_release(stanza);
        ASSERT_EQ(got.has_value(), c.bounce);
        // Refused cases end here; their empty from and condition columns are only fillers.
        if (!got) continue;
        EXPECT_EQ(got->from, c.from);
        EXPECT_EQ(got->condition, c.condition);
        EXPECT_FALSE(got->id.empty());
    }
}
