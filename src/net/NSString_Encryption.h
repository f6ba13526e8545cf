#pragma once
// NSString_Encryption: the text conversions around the stored-string encryption.

#include <optional>
#include <string>
#include <string_view>

#include "base/Value.h"

namespace NSString_Encryption {

// Standard Base64 with "=" padding of the text's UTF-8 bytes up to the first zero byte.
std::string base64encode(std::string_view text);
// Bytes of a hex text: case is ignored and spaces removed; an odd number of digits or any
// character other than 0-9, A-F gives nullopt; "" gives no bytes.
std::optional<base::Bytes> stringToByte(std::string_view text);

}  // namespace NSString_Encryption
