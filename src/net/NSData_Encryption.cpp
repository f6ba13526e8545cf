/*
 * Derives a fixed-size key from a text and leaves the cipher and Base64 work to base::crypto;
 * encryption and decryption share the same key derivation and IV, without which neither could undo
 * the other.
 */
#include "src/net/NSData_Encryption.h"

#include <algorithm>
#include <array>

#include "base/Crypto.h"

namespace {

// A 5-byte text fills bytes 0 to 4 and leaves 27 zeros; the min keeps a 40-byte text from being
// copied past the array's end.
std::array<std::uint8_t, 32> aesKeyOfText(std::string_view key) {
    std::array<std::uint8_t, 32> bytes{};
    std::copy_n(key.begin(), std::min(key.size(), bytes.size()), bytes.begin());
    return bytes;
}

const std::array<std::uint8_t, 16> kZeroAesIv{};

}  // namespace

namespace NSData_Encryption {

std::optional<base::Bytes> AES256EncryptWithKey(const base::Bytes& data, std::string_view key) {
    const auto k = aesKeyOfText(key);
    return base::crypto::aes256CbcEncrypt(data, {k.data(), k.size()},
                                          {kZeroAesIv.data(), kZeroAesIv.size()});
}

std::optional<base::Bytes> AES256DecryptWithKey(const base::Bytes& data, std::string_view key) {
    const auto k = aesKeyOfText(key);
    return base::crypto::aes256CbcDecrypt(data, {k.data(), k.size()},
                                          {kZeroAesIv.data(), kZeroAesIv.size()});
}

std::string newStringInBase64FromData(const base::Bytes& data) {
    return base::crypto::base64Encode(data, {.padding = false});
}

}  // namespace NSData_Encryption
