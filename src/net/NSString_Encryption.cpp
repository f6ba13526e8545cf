/*
 * Trims or filters a text before handing it to the base::crypto codecs.
 */
#include "src/net/NSString_Encryption.h"

#include "base/Crypto.h"

namespace NSString_Encryption {

std::string base64encode(std::string_view text) {
    // Without a zero byte find gives npos, and substr then takes the whole text.
    return base::crypto::base64Encode(text.substr(0, text.find('\0')));
}

std::optional<base::Bytes> stringToByte(std::string_view text) {
    std::string digits;
    digits.reserve(text.size());
    for (char c : text) {
        if (c != ' ') digits += c;
    }
    if (digits.size() % 2 != 0) return std::nullopt;
    return base::crypto::fromHex(digits);
}

}  // namespace NSString_Encryption
