-- Refuses a client's stanza of many elements or deep nesting before it goes anywhere (to another
-- client, or to the offline store). A chat message of this service holds a handful of elements;
-- a peer's stanza of tens of thousands of sibling or nested elements would cost the receiving
-- client's XML library time that grows with the square of the count.
local st = require "util.stanza";

local max_elements = module:get_option_number("stanza_shape_max_elements", 64);
local max_depth = module:get_option_number("stanza_shape_max_depth", 8);

-- Counts elements breadth-first, stopping as soon as either limit is passed.
local function too_complex(stanza)
	local count, level, depth = 0, { stanza }, 1;
	while #level > 0 do
		if depth > max_depth then return true; end
		local next_level = {};
		for _, element in ipairs(level) do
			for _, child in ipairs(element.tags) do
				count = count + 1;
				if count > max_elements then return true; end
				next_level[#next_level + 1] = child;
			end
		end
		level, depth = next_level, depth + 1;
	end
	return false;
end

module:hook("pre-stanza", function(event)
	local origin, stanza = event.origin, event.stanza;
	if not too_complex(stanza) then return; end
	module:log("info", "refused a %s of too many or too deeply nested elements from %s",
		stanza.name, origin.full_jid or "an unbound session");
	local kind = stanza.attr.type;
	if kind ~= "error" and kind ~= "result" then
		origin.send(st.error_reply(stanza, "modify", "policy-violation", "Too many elements"));
	end
	event.reason = "too many elements";
	return true;
end, 1000);
