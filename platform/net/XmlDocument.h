#pragma once
// net::parseXmlDocument: reads the small XML answers of outside services (object storage,
// message queues) into a base::Value, the way their clients look at them: the root element is a
// dictionary {root name: content}; an element with child elements is a dictionary of its
// children by name (a name met twice becomes an array, in document order); an element with text
// only is that text, trimmed of surrounding white space; an empty element is "". Attributes and
// namespaces are not kept (the answers carry their data in elements).
//
// Damaged XML answers nullopt with a message; nothing is thrown. Entity declarations are refused,
// so a hostile answer cannot blow up into gigabytes of text.

#include <optional>
#include <string>
#include <string_view>

#include "base/Value.h"

namespace net {

std::optional<base::Value> parseXmlDocument(std::string_view text, std::string* error = nullptr);

}  // namespace net
