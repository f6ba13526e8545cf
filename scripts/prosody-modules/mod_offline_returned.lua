-- Messages a client was sent but had not acknowledged when its stream broke come back from stream
-- management (mod_smacks) as offline messages of the account itself. Most of them often reached
-- the app before it went (an app killed as a large delivery ends has stored thousands it did not
-- get to acknowledge), so they are copies the app will drop as ones it has. They are kept here, in
-- a store of their own, and not in the account's offline store: there they would take the places
-- of the messages others send it while it is away, which would come back to their senders as
-- errors. At the account's next login they go out first (they are older than the offline ones),
-- under the time they were first kept, and are removed.
local datetime = require "util.datetime";

local returned = module:open_store("offline_returned", "archive");
local xmlns_delay = "urn:xmpp:delay";

-- Stream management hands a session's own unacknowledged messages back with the session as their
-- origin; a message from somebody else to an absent account has the sender's session.
local function is_returned(event)
	local origin = event.origin;
	return origin ~= nil and origin.type == "c2s" and origin.host == module.host and
		origin.username ~= nil and origin.username == event.username;
end

-- After mod_offline_hints (10), which drops messages that ask not to be kept, before mod_offline.
module:hook("message/offline/handle", function(event)
	if not is_returned(event) then return; end
	local ok = returned:append(event.username, nil, event.stanza, os.time(), "");
	if ok then
		module:log("debug", "Kept a message given back unacknowledged: %s", event.stanza:top_tag());
		return true;
	end
	-- No room: its sender hears of it, as for a full offline store.
	return false;
end, 5);

-- Before mod_offline's broadcast (-1), which then sends the account's offline messages.
module:hook("message/offline/broadcast", function(event)
	local origin = event.origin;
	local data = returned:find(origin.username);
	if not data then return; end
	local sent = 0;
	for _, stanza, when in data do
		-- A message that went out from the offline store already carries the time it was kept.
		if not stanza:get_child("delay", xmlns_delay) then
			stanza:tag("delay", { xmlns = xmlns_delay, from = origin.host, stamp = datetime.datetime(when) }):up();
		end
		origin.send(stanza);
		sent = sent + 1;
	end
	returned:delete(origin.username);
	origin.log("debug", "%d messages given back unacknowledged sent again", sent);
end, 5);
