-- Messages that ask not to be kept (<no-store/> or <no-permanent-store/>, urn:xmpp:hints) are not
-- kept for an absent account: they are dropped, without an error to their sender. Delivery
-- receipts and read markers carry the hint; kept, they would fill the offline store of a sender
-- who is away, one for every message it sent, and turn that account's real messages away.
local xmlns_hints = "urn:xmpp:hints";

module:hook("message/offline/handle", function(event)
	local stanza = event.stanza;
	if stanza:get_child("no-store", xmlns_hints) or stanza:get_child("no-permanent-store", xmlns_hints) then
		module:log("debug", "Not keeping a message that asks not to be kept");
		return true;
	end
end, 10);
