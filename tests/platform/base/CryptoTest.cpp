/*
 * Checks the digests, HMACs, Base64, AES-256, UUID and hex functions of base::crypto, partly
 * against known vectors and partly by turning data one way and back. Binary vectors are written as
 * hex text: unhex makes the inputs, and results go back through hex so that a mismatch prints
 * readably. Bad input is expected to give an empty result, plus a message where the caller passes
 * an error string; no exception is expected. The digest of a file is the one test that needs the
 * sandbox, and it resets the shared state before writing there.
 */
#include "base/Crypto.h"

#include <gtest/gtest.h>

#include <set>

#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "base/TestReset.h"

namespace base::crypto {
namespace {

// Unwraps the result without a check, so it is only for well-formed literals in this file; text
// that may be malformed goes to fromHex itself, as in the Hex test.
Bytes unhex(std::string_view text) {
    return fromHex(text).value();
}

TEST(Crypto, DigestsMatchPublishedVectors) {
    struct Case {
        std::string input;
        const char* md5;
        const char* sha1;
        const char* sha256;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(md5Hex(c.input), c.md5);
        EXPECT_EQ(sha1Hex(c.input), c.sha1);
        EXPECT_EQ(sha256Hex(c.input), c.sha256);
    }
    // The other digests here rely on lower case being the default; upper case changes only the
    // letters, not the bytes they stand for.
    EXPECT_EQ(md5Hex("The quick brown fox jumps over the lazy dog", HexCase::Upper),
              "9E107D9D372BB6826BD81D3542A419D6");
    // Text with a NUL inside is hashed whole; bytes and text of the same content agree.
    std::string withNul("a\0b", 3);
    EXPECT_NE(md5Hex(withNul), md5Hex("a"));
    EXPECT_EQ(md5Hex(Bytes{'a', 0, 'b'}), md5Hex(withNul));
}

TEST(Crypto, HmacMatchesPublishedVectors) {
    EXPECT_EQ(hex(hmacSha1(Bytes(20, 0x0b), "Hi There")),
              "b617318655057264e28bc0b6fb378c8ef146be00");
    EXPECT_EQ(hex(hmacSha1("Jefe", "what do ya want for nothing?")),
              "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
    EXPECT_EQ(hex(hmacSha256("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // The same MAC as the hex one above, in Base64: 20 bytes are six groups of three and two bytes
    // over, so 28 characters ending in one '='.
    EXPECT_EQ(base64Encode(hmacSha1("Jefe", "what do ya want for nothing?")),
              "7/zfauXrL6LSdBbV8YTfnCWafHk=");
    EXPECT_EQ(hmacSha1("", "").size(), 20u);  // an empty key is allowed
}

TEST(Crypto, Md5OfAFileIsStreamedAndMatchesTheContent) {
    resetAllForTesting();
    std::string path = joinPath(Sandbox::root(), "big.bin");
    std::string content(200'000, '\0');
    // The cast keeps the low eight bits, and as 7 is odd the pattern passes through all 256 byte
    // values before it repeats. A read that stopped at a NUL or translated line ends would
    // therefore change the digest.
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = char(i * 7);
    ASSERT_TRUE(FileManager::writeFileAtomically(path, content));
    EXPECT_EQ(md5HexOfFile(path, HexCase::Upper), md5Hex(content, HexCase::Upper));
    std::string error;
    EXPECT_FALSE(md5HexOfFile(path + ".missing", HexCase::Lower, &error));
    EXPECT_FALSE(error.empty());
}

// The lengths cover each remainder by three: one byte over gives two characters and "==", two
// bytes over give three and "=", and a full group needs no padding. The decoder has to take both
// the padded and the unpadded form.
TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    struct Case {
        const char* plain;
        const char* padded;
        const char* unpadded;
    } cases[] = {
        {"", "", ""},
        {"f", "Zg==", "Zg"},
        {"fo", "Zm8=", "Zm8"},
        {"foo", "Zm9v", "Zm9v"},
        {"foob", "Zm9vYg==", "Zm9vYg"},
        {"fooba", "Zm9vYmE=", "Zm9vYmE"},
        {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base64Encode(c.plain), c.padded);
        EXPECT_EQ(base64Encode(c.plain, {.padding = false}), c.unpadded);
        EXPECT_EQ(base64DecodeToText(c.padded), c.plain) << c.padded;
        EXPECT_EQ(base64DecodeToText(c.unpadded), c.plain) << c.unpadded;
    }
    // Every byte value once; 256 is 85 groups of three and one byte over, so the round trip also
    // ends in a padded group.
    Bytes all(256);
    for (int i = 0; i < 256; ++i) all[i] = std::uint8_t(i);
    EXPECT_EQ(base64Decode(base64Encode(all)), all);
    // '-' is 62, '_' is 63 and '8' is 60: 111110 111111 111100 regroups to 0xfb 0xff, with the
    // last two zero bits dropped.
    EXPECT_EQ(base64Decode("-_8="), (Bytes{0xfb, 0xff}));  // URL alphabet
}

TEST(Base64, LineBreaksEvery64ColumnsAndDecodingIgnoresThem) {
    std::string plain(100, 'x');
    std::string wrapped = base64Encode(plain, {.lineLength = 64});
    auto firstBreak = wrapped.find("\r\n");
    EXPECT_EQ(firstBreak, 64u);
    // The second line starts at 66, after the two characters of the first break, so its own break
    // is at 66 + 64 = 130. The two breaks make up the 4 extra characters of the total.
    EXPECT_EQ(wrapped.find("\r\n", firstBreak + 2), 130u);  // 136 chars: 64 + 64 + 8
    EXPECT_EQ(wrapped.size(), 136u + 4);
    EXPECT_NE(wrapped.back(), '\n');
    EXPECT_EQ(base64Encode(std::string(48, 'x'), {.lineLength = 64}).find('\r'),
              std::string::npos);  // exactly one full line: no trailing break
    EXPECT_EQ(base64DecodeToText(wrapped), plain);
    // Decoding also takes bare "\n" breaks, including one at the very end.
    EXPECT_EQ(base64DecodeToText("Zm9v\nYmFy\n"), "foobar");
}

TEST(Base64, RejectsBadInput) {
    // In order: a character outside the alphabet, a lone fifth character whose 6 bits cannot fill
    // a byte, data after padding, one '=' too many, a single character before padding, and a
    // control character that is not a line break.
    for (std::string_view bad : {"Zm9v!", "Zm9vY", "Zg==Zg==", "Zg===", "Z===", "Zm9\x01v"}) {
        std::string error;
        EXPECT_FALSE(base64Decode(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(Aes, MatchesTheNistVectorAndPadsWithPkcs7) {
    Bytes key = unhex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    Bytes iv = unhex("000102030405060708090a0b0c0d0e0f");
    Bytes plain = unhex(
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    auto cipher = aes256CbcEncrypt(plain, key, iv);
    ASSERT_TRUE(cipher);
    ASSERT_EQ(cipher->size(), 80u);  // a whole block of padding after 64 bytes
    // The published vector has no padding, so only the first four blocks are compared; the fifth
    // is the padding block.
    EXPECT_EQ(hex(Bytes(cipher->begin(), cipher->begin() + 64)),
              "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
              "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");
    EXPECT_EQ(aes256CbcDecrypt(*cipher, key, iv), plain);

    for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 1000u}) {
        std::string text(length, 'q');
        auto c = aes256CbcEncrypt(text, key, iv);
        ASSERT_TRUE(c);
        // Padding is always added, even to a whole number of blocks: 15 bytes give 16, 16 give 32,
        // and 1000 give 63 blocks, or 1008 bytes.
        EXPECT_EQ(c->size(), (length / 16 + 1) * 16);
        EXPECT_EQ(aes256CbcDecrypt(*c, key, iv), Bytes(text.begin(), text.end()));
    }
}

TEST(Aes, DamagedInputIsAnErrorNotACrash) {
    Bytes key(32, 0x11), iv(16, 0x22);
    Bytes cipher = aes256CbcEncrypt("secret token", key, iv).value();
    Bytes otherKey(32, 0x12);
    Bytes truncated(cipher.begin(), cipher.end() - 1);
    Bytes tampered = cipher;
    // The text is 12 bytes, so this is the only block, and the flipped bit garbles all of it when
    // decrypted. CBC notices damage only through the padding, which garbled bytes can match by
    // chance; the fixed key, IV and text keep the outcome the same on each run.
    tampered.back() ^= 0x01;  // breaks the padding of the last block
    struct Case {
        const char* what;
        Bytes cipher, key, iv;
    } cases[] = {
        {"tampered", tampered, key, iv},
        {"truncated", truncated, key, iv},
        {"empty", {}, key, iv},
        {"short key", cipher, Bytes(16, 1), iv},
        {"short iv", cipher, key, Bytes(8, 1)},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(aes256CbcDecrypt(c.cipher, c.key, c.iv, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // A wrong key may fail on the padding or yield garbage that happens to end in valid padding,
    // so the test asks only that the original text does not come back.
    auto wrong = aes256CbcDecrypt(cipher, otherKey, iv);
    EXPECT_NE(wrong, Bytes(std::string_view("secret token").begin(),
                           std::string_view("secret token").end()));
    EXPECT_FALSE(aes256CbcEncrypt("x", Bytes(31, 0), iv));
}

// The sealed form is the ciphertext followed by a 16-byte tag. GCM adds no padding: the 60-byte
// plaintext of the last row gives 76 bytes.
TEST(AesGcm, MatchesThePublishedVectors) {
    struct Case {
        const char *key, *iv, *aad, *plain, *sealed;
    } cases[] = {
        {"0000000000000000000000000000000000000000000000000000000000000000",
         "000000000000000000000000", "", "", "530f8afbc74536b9a963b4f1c4cb738b"},
        {"0000000000000000000000000000000000000000000000000000000000000000",
         "000000000000000000000000", "", "00000000000000000000000000000000",
         "cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919"},
        {"feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
         "cafebabefacedbaddecaf888", "feedfacedeadbeeffeedfacedeadbeefabaddad2",
         "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e"
         "2449a6b525b16aedf5aa0de657ba637b39",
         "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b"
         "1056828838c5f61e6393ba7a0abcc9f66276fc6ece0f4e1768cddf8853bb2d551b"},
    };
    for (const auto& c : cases) {
        Bytes key = unhex(c.key), iv = unhex(c.iv), aad = unhex(c.aad), plain = unhex(c.plain);
        auto sealed = aes256GcmEncrypt(plain, key, iv, aad);
        ASSERT_TRUE(sealed) << c.sealed;
        EXPECT_EQ(hex(*sealed), c.sealed);
        EXPECT_EQ(aes256GcmDecrypt(*sealed, key, iv, aad), plain) << c.sealed;
    }
}

TEST(AesGcm, AnyChangeFailsAuthentication) {
    Bytes key(32, 0x11), iv(12, 0x22);
    const Bytes aad = {'n', 'a', 'm', 'e', 's'};
    const Bytes sealed = aes256GcmEncrypt("user = secret;", key, iv, aad).value();
    // Takes its bytes by value, so the valid originals stay unchanged for the other rows; `at`
    // must be within the size.
    auto flipped = [](Bytes b, std::size_t at) {
        b[at] ^= 0x01;
        return b;
    };
    // Each row differs from the valid call in one argument, so a row that opens points at the
    // input left unchecked. The sealed text is 14 + 16 = 30 bytes; the 15-byte row cannot even
    // hold a tag.
    struct Case {
        const char* what;
        Bytes sealed, key, iv, aad;
    } cases[] = {
        {"cipher byte", flipped(sealed, 0), key, iv, aad},
        {"tag byte", flipped(sealed, sealed.size() - 1), key, iv, aad},
        {"truncated", Bytes(sealed.begin(), sealed.end() - 1), key, iv, aad},
        {"shorter than a tag", Bytes(sealed.begin(), sealed.begin() + 15), key, iv, aad},
        {"empty", {}, key, iv, aad},
        {"other key", sealed, flipped(key, 5), iv, aad},
        {"other iv", sealed, key, flipped(iv, 11), aad},
        {"other aad", sealed, key, iv, flipped(aad, 0)},
        {"no aad", sealed, key, iv, {}},
        {"short key", sealed, Bytes(16, 0x11), iv, aad},
        {"cbc-sized iv", sealed, key, Bytes(16, 0x22), aad},
    };
    for (const auto& c : cases) {
        // A fresh string for each row, so a message left by an earlier row cannot pass for this
        // one's.
        std::string error;
        EXPECT_FALSE(aes256GcmDecrypt(c.sealed, c.key, c.iv, c.aad, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    EXPECT_EQ(aes256GcmDecrypt(sealed, key, iv, aad),
              Bytes(std::string_view("user = secret;").begin(),
                    std::string_view("user = secret;").end()));
}

TEST(Uuid, UpperCaseVersion4AndUnique) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string id = uuidString();
        // 32 hex digits and four dashes; asserted first because the checks below index into the
        // string.
        ASSERT_EQ(id.size(), 36u);
        for (std::size_t dash : {8u, 13u, 18u, 23u}) EXPECT_EQ(id[dash], '-') << id;
        EXPECT_EQ(id[14], '4') << id;
        // The top two bits of this digit are the variant, fixed at binary 10, which leaves 8, 9, A
        // or B.
        EXPECT_NE(std::string("89AB").find(id[19]), std::string::npos) << id;
        for (char c : id) EXPECT_TRUE(c == '-' || std::isdigit(c) || (c >= 'A' && c <= 'F')) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(Hex, RoundTripAndRejectsBadText) {
    EXPECT_EQ(fromHex("00fFa0"), (Bytes{0x00, 0xff, 0xa0}));
    EXPECT_EQ(hex(Bytes{0x00, 0xff, 0xa0}, HexCase::Upper), "00FFA0");
    // An odd number of digits would leave half a byte; "zz" has an even length, so it tests the
    // digits themselves.
    EXPECT_FALSE(fromHex("abc"));
    EXPECT_FALSE(fromHex("zz"));
}

}  // namespace
}  // namespace base::crypto
