#pragma once
// NSData_Encryption: AES-256 over a byte buffer with a text key, and Base64 without padding.
// The key text's UTF-8 bytes, at most 32 (longer keys are cut there), fill a zero-padded
// 32-byte key; the cipher is CBC with an all-zero IV and PKCS#7 padding, so the same bytes and
// key always give the same result. That makes it fit for check codes and for reading files of
// this form, not for new secrets at rest (those use AES-GCM with a random IV).

#include <optional>
#include <string>
#include <string_view>

#include "base/Value.h"

namespace NSData_Encryption {

// nullopt when the cipher reports an error.
std::optional<base::Bytes> AES256EncryptWithKey(const base::Bytes& data, std::string_view key);
// nullopt when the cipher reports an error: a wrong key or damaged bytes usually show as bad
// padding (rarely a wrong key passes and gives other bytes).
std::optional<base::Bytes> AES256DecryptWithKey(const base::Bytes& data, std::string_view key);
// Standard Base64 without the "=" padding; "" for no bytes.
std::string newStringInBase64FromData(const base::Bytes& data);

}  // namespace NSData_Encryption
