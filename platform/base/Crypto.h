#pragma once
// base::crypto: digests, HMAC, Base64, AES-256-CBC and UUIDs for the app's signing of requests,
// resource ids, cached file names and stored secrets. Built on OpenSSL's libcrypto.
//
// Inputs are byte sequences given as text (std::string_view) or as Bytes. Failures (a bad key
// size, a damaged cipher text, an unreadable file, a bad Base64 character) come back as nullopt
// with a reason in the optional error text; nothing throws.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

using Bytes = std::vector<std::uint8_t>;

namespace crypto {

// A read-only view of bytes that binds to text and to Bytes alike.
struct ByteView {
    ByteView(std::string_view text)
        : data(reinterpret_cast<const std::uint8_t*>(text.data())), size(text.size()) {}
    ByteView(const char* text) : ByteView(std::string_view(text)) {}
    ByteView(const std::string& text) : ByteView(std::string_view(text)) {}
    ByteView(const Bytes& bytes) : data(bytes.data()), size(bytes.size()) {}
    ByteView(const std::uint8_t* d, std::size_t n) : data(d), size(n) {}

    const std::uint8_t* data;
    std::size_t size;
};

enum class HexCase { Lower, Upper };

std::string hex(ByteView bytes, HexCase letterCase = HexCase::Lower);
// Bytes of a hex text (either case); nullopt for an odd length or a non-hex character.
std::optional<Bytes> fromHex(std::string_view hexText);

Bytes md5(ByteView data);
std::string md5Hex(ByteView data, HexCase letterCase = HexCase::Lower);
// Reads the file in chunks, so large recordings and packages are not loaded whole.
std::optional<std::string> md5HexOfFile(const std::string& path,
                                        HexCase letterCase = HexCase::Lower,
                                        std::string* error = nullptr);
Bytes sha1(ByteView data);
std::string sha1Hex(ByteView data, HexCase letterCase = HexCase::Lower);
Bytes sha256(ByteView data);
std::string sha256Hex(ByteView data, HexCase letterCase = HexCase::Lower);
Bytes hmacSha1(ByteView key, ByteView data);
Bytes hmacSha256(ByteView key, ByteView data);

struct Base64Options {
    bool padding = true;  // trailing '=' to a multiple of 4
    int lineLength = 0;   // 0: one line; 64 or 76: "\r\n" after every full line
};
std::string base64Encode(ByteView data, Base64Options options = {});
// Accepts text with or without padding and ignores line breaks and spaces between groups; any
// other character outside the Base64 alphabet (and '-', '_' of the URL alphabet) is an error.
std::optional<Bytes> base64Decode(std::string_view text, std::string* error = nullptr);
std::optional<std::string> base64DecodeToText(std::string_view text, std::string* error = nullptr);

// AES-256 in CBC mode with PKCS#7 padding. The key must be 32 bytes and the IV 16 bytes.
std::optional<Bytes> aes256CbcEncrypt(ByteView plain, ByteView key, ByteView iv,
                                      std::string* error = nullptr);
// A wrong key, a damaged text or bad padding is an error.
std::optional<Bytes> aes256CbcDecrypt(ByteView cipher, ByteView key, ByteView iv,
                                      std::string* error = nullptr);

// AES-256 in GCM mode: authenticated encryption for data at rest. The key must be 32 bytes and
// the IV 12 bytes, never used twice with the same key (take it from randomBytes). The result is
// the cipher text followed by the 16-byte tag. `aad` is bound to the result without being
// encrypted (what the bytes are for), so a sealed block cannot be passed off as another kind.
inline constexpr std::size_t kGcmIvSize = 12;
inline constexpr std::size_t kGcmTagSize = 16;
std::optional<Bytes> aes256GcmEncrypt(ByteView plain, ByteView key, ByteView iv, ByteView aad,
                                      std::string* error = nullptr);
// Any change to the cipher text, the tag, the IV, the aad or the key is an error; no part of the
// plain text is given out then.
std::optional<Bytes> aes256GcmDecrypt(ByteView sealed, ByteView key, ByteView iv, ByteView aad,
                                      std::string* error = nullptr);

// Cryptographically strong random bytes (keys, IVs, nonces).
Bytes randomBytes(std::size_t count);

// A random (version 4) UUID in upper case: "6F1C2A4E-93B0-4C1D-8E2F-0A1B2C3D4E5F".
std::string uuidString();

}  // namespace crypto
}  // namespace base
