/*
 * Computes digests and HMACs, encodes bytes as text, encrypts with AES-256 and makes random
 * identifiers, mostly on top of OpenSSL. The digest, HMAC and AES entry points only pick an
 * algorithm or direction and pass on to a shared helper. Functions with an error parameter return
 * nullopt and give the reason there; digests and HMACs without one return an empty result on
 * failure. Each OpenSSL context belongs to a single call, so nothing is carried from one call to
 * the next.
 */
#include "base/Crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/random.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <memory>
#include "base/Log.h"

namespace base::crypto {
namespace {

void setError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

// The buffer starts at OpenSSL's largest digest size and is cut to what was written: 16 bytes for
// MD5, 20 for SHA-1, 32 for SHA-256. On failure the vector is empty, so its hex form is "".
Bytes digest(const EVP_MD* md, ByteView data) {
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (EVP_Digest(data.data, data.size, out.data(), &length, md, nullptr) != 1) return {};
    out.resize(length);
    return out;
}

Bytes hmac(const EVP_MD* md, ByteView key, ByteView data) {
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    // HMAC() takes a null key pointer as "no key"; an empty key must still be a valid pointer.
    static const std::uint8_t empty = 0;
    if (!HMAC(md, key.size ? key.data : &empty, static_cast<int>(key.size), data.data, data.size,
              out.data(), &length))
        return {};
    out.resize(length);
    return out;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::optional<Bytes> aes256Cbc(bool encrypt, ByteView input, ByteView key, ByteView iv,
                               std::string* error) {
    // Sizes are checked first because OpenSSL gets only the pointers and reads 32 key and 16 IV
    // bytes; a shorter view would be read past its end.
    if (key.size != 32) {
        setError(error, "AES-256 needs a 32-byte key, got " + std::to_string(key.size));
        return std::nullopt;
    }
    if (iv.size != 16) {
        setError(error, "AES-CBC needs a 16-byte IV, got " + std::to_string(iv.size));
        return std::nullopt;
    }
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data, iv.data,
                                  encrypt ? 1 : 0) != 1) {
        setError(error, "cannot set up AES");
        return std::nullopt;
    }
    // Padding adds at least one byte, so even an empty plain text encrypts to 16 bytes; an empty
    // cipher text cannot be valid.
    if (!encrypt && (input.size == 0 || input.size % 16 != 0)) {
        setError(error, "cipher text length " + std::to_string(input.size) +
                            " is not a multiple of the block size");
        return std::nullopt;
    }
    // The spare block makes room for padding: 20 bytes of text become 32, and so do 16, because a
    // full last block is followed by a whole block of padding.
    Bytes out(input.size + 16);
    int written = 0, finalWritten = 0;
    // The update step can hold back a block; the final step adds the padding, or checks and
    // removes it, and must write right after the `written` bytes.
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data,
                         static_cast<int>(input.size)) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + written, &finalWritten) != 1) {
        setError(error, encrypt ? "AES encryption failed"
                                : "AES decryption failed (wrong key or damaged data)");
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(written + finalWritten));
    return out;
}

std::optional<Bytes> aes256Gcm(bool encrypt, ByteView input, ByteView key, ByteView iv,
                               ByteView aad, std::string* error) {
    if (key.size != 32) {
        setError(error, "AES-256 needs a 32-byte key, got " + std::to_string(key.size));
        return std::nullopt;
    }
    if (iv.size != kGcmIvSize) {
        setError(error, "AES-GCM needs a 12-byte IV, got " + std::to_string(iv.size));
        return std::nullopt;
    }
    // Without this test the subtraction below would wrap around to a huge size. Exactly 16 bytes
    // pass: the tag of an empty plain text.
    if (!encrypt && input.size < kGcmTagSize) {
        setError(error, "sealed data shorter than its tag");
        return std::nullopt;
    }
    const std::size_t textSize = encrypt ? input.size : input.size - kGcmTagSize;
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // Set up in two rounds, because the IV length must be set after the cipher is chosen and
    // before the IV is loaded. The -1 keeps the direction given in the first round.
    if (!ctx ||
        EVP_CipherInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr,
                          encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv.size),
                            nullptr) != 1 ||
        EVP_CipherInit_ex(ctx.get(), nullptr, nullptr, key.data, iv.data, -1) != 1) {
        setError(error, "cannot set up AES-GCM");
        return std::nullopt;
    }
    int written = 0;
    // A null output pointer marks the input as associated data, which has to go in before the
    // text.
    if (aad.size > 0 &&
        EVP_CipherUpdate(ctx.get(), nullptr, &written, aad.data, static_cast<int>(aad.size)) != 1) {
        setError(error, "AES-GCM rejected the associated data");
        return std::nullopt;
    }
    // Sealing 100 bytes reserves 132 and returns 116, text plus tag; opening those 116 returns the
    // 100.
    Bytes out(textSize + (encrypt ? kGcmTagSize : 0) + 16);
    // The associated data call stored its length here. With an empty text nothing would overwrite
    // it, and the final step and result size would be off by that much.
    written = 0;
    if (textSize > 0 && EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data,
                                         static_cast<int>(textSize)) != 1) {
        setError(error, "AES-GCM failed");
        return std::nullopt;
    }
    if (!encrypt) {
        // The tag must be in place before the final step, which checks it.
        Bytes tag(input.data + textSize, input.data + input.size);
        if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tag.size()),
                                tag.data()) != 1) {
            setError(error, "AES-GCM rejected the tag");
            return std::nullopt;
        }
    }
    int finalWritten = 0;
    // When opening, the tag is compared here. On a mismatch the bytes already decrypted into `out`
    // are dropped and the caller gets only the error.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &finalWritten) != 1) {
        setError(error, encrypt ? "AES-GCM encryption failed"
                                : "AES-GCM authentication failed (wrong key or damaged data)");
        return std::nullopt;
    }
    std::size_t size = static_cast<std::size_t>(written + finalWritten);
    if (encrypt) {
        // The tag exists only after the final step; it goes right behind the cipher text, where
        // decryption expects it.
        if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kGcmTagSize),
                                out.data() + size) != 1) {
            setError(error, "AES-GCM gave no tag");
            return std::nullopt;
        }
        size += kGcmTagSize;
    }
    out.resize(size);
    return out;
}

constexpr char Base64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Reverses the alphabet above and also takes '-' and '_' for 62 and 63, so standard and URL-safe
// text both decode, even mixed.
int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
}

}  // namespace

std::string hex(ByteView bytes, HexCase letterCase) {
    const char* digits = letterCase == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size * 2);
    for (std::size_t i = 0; i < bytes.size; ++i) {
        out += digits[bytes.data[i] >> 4];
        out += digits[bytes.data[i] & 0xf];
    }
    return out;
}

// Empty text gives empty bytes, not nullopt; one bad character rejects the whole text.
std::optional<Bytes> fromHex(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    Bytes out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int hi = digit(text[i]), lo = digit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
    }
    return out;
}

Bytes md5(ByteView data) {
    return digest(EVP_md5(), data);
}
std::string md5Hex(ByteView data, HexCase letterCase) {
    return hex(md5(data), letterCase);
}
Bytes sha1(ByteView data) {
    return digest(EVP_sha1(), data);
}
std::string sha1Hex(ByteView data, HexCase letterCase) {
    return hex(sha1(data), letterCase);
}
Bytes sha256(ByteView data) {
    return digest(EVP_sha256(), data);
}
std::string sha256Hex(ByteView data, HexCase letterCase) {
    return hex(sha256(data), letterCase);
}
Bytes hmacSha1(ByteView key, ByteView data) {
    return hmac(EVP_sha1(), key, data);
}
Bytes hmacSha256(ByteView key, ByteView data) {
    return hmac(EVP_sha256(), key, data);
}

std::optional<std::string> md5HexOfFile(const std::string& path, HexCase letterCase,
                                        std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        setError(error, "cannot open \"" + path + "\"");
        return std::nullopt;
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) {
        setError(error, "cannot set up MD5");
        return std::nullopt;
    }
    std::array<char, 65536> buffer;
    // The last read usually comes up short and sets the fail flag, yet gcount() still counts its
    // bytes, so they are hashed before the loop ends. A 70000-byte file goes in as 65536 and then
    // 4464 bytes.
    while (in) {
        in.read(buffer.data(), buffer.size());
        auto n = in.gcount();
        if (n > 0) EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<std::size_t>(n));
    }
    // Reaching the end sets eof and fail but not bad, so this catches read errors that would
    // otherwise yield the digest of a partial file.
    if (in.bad()) {
        setError(error, "cannot read \"" + path + "\"");
        return std::nullopt;
    }
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx.get(), out.data(), &length);
    out.resize(length);
    return hex(out, letterCase);
}

std::string base64Encode(ByteView data, Base64Options options) {
    std::string out;
    out.reserve((data.size + 2) / 3 * 4 + 8);
    std::size_t i = 0;
    // "Man" is 77, 97, 110; its 24 bits split into 19, 22, 5 and 46, which gives "TWFu".
    for (; i + 3 <= data.size; i += 3) {
        std::uint32_t n = data.data[i] << 16 | data.data[i + 1] << 8 | data.data[i + 2];
        out += Base64Alphabet[n >> 18 & 63];
        out += Base64Alphabet[n >> 12 & 63];
        out += Base64Alphabet[n >> 6 & 63];
        out += Base64Alphabet[n & 63];
    }
    std::size_t rest = data.size - i;
    // One left-over byte takes two digits and two bytes take three, with zeros for the missing
    // bits: "M" gives "TQ==" and "Ma" gives "TWE=".
    if (rest > 0) {
        std::uint32_t n = data.data[i] << 16 | (rest == 2 ? data.data[i + 1] << 8 : 0);
        out += Base64Alphabet[n >> 18 & 63];
        out += Base64Alphabet[n >> 12 & 63];
        if (rest == 2) out += Base64Alphabet[n >> 6 & 63];
        if (options.padding) out.append(rest == 1 ? "==" : "=");
    }
    // Breaks go between lines and not after the last: 128 characters at 64 a line get one break.
    // Padding counts towards the line length.
    if (options.lineLength > 0 && out.size() > static_cast<std::size_t>(options.lineLength)) {
        std::string wrapped;
        auto line = static_cast<std::size_t>(options.lineLength);
        wrapped.reserve(out.size() + out.size() / line * 2);
        for (std::size_t pos = 0; pos < out.size(); pos += line) {
            if (pos > 0) wrapped += "\r\n";
            wrapped.append(out, pos, line);
        }
        return wrapped;
    }
    return out;
}

std::optional<Bytes> base64Decode(std::string_view text, std::string* error) {
    Bytes out;
    out.reserve(text.size() / 4 * 3 + 3);
    // `bits` is how many low bits of the accumulator are still to be written. Older bits may fall
    // off the top, as their bytes are already stored.
    std::uint32_t accumulator = 0;
    int bits = 0;
    std::size_t digits = 0, padding = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        int d = base64Digit(c);
        if (d < 0 || padding > 0) {
            setError(error, d < 0 ? "bad Base64 character at offset " + std::to_string(i)
                                  : "Base64 data after padding");
            return std::nullopt;
        }
        ++digits;
        accumulator = accumulator << 6 | static_cast<std::uint32_t>(d);
        bits += 6;
        // For "TWE=" the digits are 19, 22 and 4. The second makes 12 bits and yields 1238 >> 4 =
        // 77; the third makes 10 and yields the low byte of 79236 >> 2, 97. The last 2 bits are
        // dropped.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(accumulator >> bits & 0xff));
        }
    }
    // A lone digit in the last group cannot hold a byte, and padding must complete the group.
    if (digits % 4 == 1 || padding > 2 || (padding > 0 && (digits + padding) % 4 != 0)) {
        // "TQ" and "TQ==" pass; "TQ=" fails because 2 + 1 is not a multiple of 4, and "T" alone
        // fails too.
        setError(error, "truncated Base64 data");
        return std::nullopt;
    }
    return out;
}

std::optional<std::string> base64DecodeToText(std::string_view text, std::string* error) {
    auto bytes = base64Decode(text, error);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// Text, key and IV share one type, so the compiler accepts them in any order; the size checks do
// catch a swapped key and IV.
std::optional<Bytes> aes256CbcEncrypt(ByteView plain, ByteView key, ByteView iv,
                                      std::string* error) {
    return aes256Cbc(true, plain, key, iv, error);
}

std::optional<Bytes> aes256CbcDecrypt(ByteView cipher, ByteView key, ByteView iv,
                                      std::string* error) {
    return aes256Cbc(false, cipher, key, iv, error);
}

std::optional<Bytes> aes256GcmEncrypt(ByteView plain, ByteView key, ByteView iv, ByteView aad,
                                      std::string* error) {
    return aes256Gcm(true, plain, key, iv, aad, error);
}

std::optional<Bytes> aes256GcmDecrypt(ByteView sealed, ByteView key, ByteView iv, ByteView aad,
                                      std::string* error) {
    return aes256Gcm(false, sealed, key, iv, aad, error);
}

Bytes randomBytes(std::size_t count) {
    Bytes out(count);
    // Straight from the kernel's generator: the first identifiers a start makes do not wait for
    // the crypto library to set itself up (its configuration and providers, milliseconds).
    std::size_t filled = 0;
    // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop
    // resumes at `filled`. On other failures OpenSSL fills the rest.
    while (filled < count) {
        const ssize_t n = ::getrandom(out.data() + filled, count - filled, 0);
        if (n > 0) {
            filled += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (RAND_bytes(out.data() + filled, static_cast<int>(count - filled)) == 1) {
            break;
        } else {
            // Without the system's entropy nothing secret can be made; going on would be worse.
            base::logError() << "crypto: no random bytes available";
            std::abort();
        }
    }
    return out;
}

std::string uuidString() {
    Bytes b = randomBytes(16);
    // Only the top bits of two bytes are fixed. 0xC7 in byte 6 becomes 0x47, so the third group
    // starts with 4; 0xF3 in byte 8 becomes 0xB3, so the fourth starts with 8, 9, A or B.
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0f) | 0x40);  // version 4
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
    std::string h = hex(b, HexCase::Upper);
    return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) +
           "-" + h.substr(20);
}

}  // namespace base::crypto
