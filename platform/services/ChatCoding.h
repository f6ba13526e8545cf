#pragma once
// Message bodies and extension dictionaries as JSON text: the form the message store keeps and the
// form a message travels in. Decoding takes only the known fields of the right plain types; the
// rest of what a sender wrote is dropped, and local paths are read only from this device's own
// store, never from the wire.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/ChatTypes.h"

namespace services::chatcoding {

enum class Origin {
    Store,  // this device's own file: local paths and statuses are kept
    Wire,   // another device: only what the sender may say
};

std::string encodeBodies(const std::vector<ChatMessageBody>& bodies, Origin origin);
// Nullopt when the text is not a JSON array of bodies of known types.
std::optional<std::vector<ChatMessageBody>> decodeBodies(std::string_view json, Origin origin);

// Nil stays empty text. Only a dictionary is written.
std::string encodeExt(const base::Value& ext);
// A dictionary of plain values (text, numbers, bools, arrays and dictionaries of them), or nil.
base::Value decodeExt(std::string_view json);

// The body types a message may carry.
bool isKnownBodyType(int type);

}  // namespace services::chatcoding
