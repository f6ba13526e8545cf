/*
 * Checks the AES, Base64, hex and byte-to-text helpers against fixed values, and then the
 * stored-string transform that ResourceTools builds on them. That transform depends on the device
 * key, so the test with fixed ciphertext calls pinDeviceKey first, while the others use whatever
 * key the device has and look only at round trips or refusals. The remaining tests follow the key
 * itself, from its creation and file permissions to its move out of the sandbox, and the reading
 * of resource files by path.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "base/Crypto.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "src/Common/state/DeviceStorageKey.h"
#include "src/Common/state/IdentitySecretStore.h"
#include "src/net/NSData_Encryption.h"
#include "src/net/NSString_Encryption.h"
#include "src/net/ResourceTools.h"
#include "testing/TestWorld.h"

namespace {

using base::Bytes;

Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

std::string hexOf(const std::optional<Bytes>& bytes) {
    return bytes ? base::crypto::hex(*bytes) : "<none>";
}

// The device key 00 01 02 ... 1f, as a device that made it would have stored it.
void pinDeviceKey() {
    Bytes key(32);
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i);
    // ASSERT_TRUE leaves only this helper, not the calling test, which would then fail on its
    // expected values.
    ASSERT_TRUE(DeviceStorageKey::replaceStoredKey(key));
}

class EncryptionToolsTest : public TestWorld {};

// Expected values come from `openssl enc -aes-256-cbc -iv 0 -K <key bytes, zero-filled>`.
TEST_F(EncryptionToolsTest, TextKeyAesMatchesIndependentVectors) {
    struct Case {
        std::string plain, key, cipherHex;
    };
    // Padding adds between 1 and 16 bytes, so the output is always longer than the input: 0 bytes
    // give 16, 14 bytes give 16, and a full block of 16 gives 32.
    const Case cases[] = {
        {"", "key", "eb81325394efe5a6354c1f6c1143ad72"},  // no bytes: one block of padding
        {"0123456789abcdef", "key",                       // one block: two out
         "fd8c1815de063268a57e073f3a538ca0f7b7fb001ecacdd49025938670e4a358"},
        {"user = secret;", "pelinor-storage", "270b81210c52ffec7b45e7d3cec576a0"},
        {"42", "密钥", "fcd8be5b569f915abde491264d4627f4"},  // the key's UTF-8 bytes
        // A key past 32 bytes is cut there.
        {"abc", "0123456789abcdef0123456789abcdefTAIL", "9d7ab829be8b28fd0d1f1568d8842e00"},
        {"abc", "0123456789abcdef0123456789abcdef", "9d7ab829be8b28fd0d1f1568d8842e00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain + " / " + c.key);
        const auto cipher = NSData_Encryption::AES256EncryptWithKey(bytesOf(c.plain), c.key);
        EXPECT_EQ(hexOf(cipher), c.cipherHex);
        // Stops before the dereference below if there is no ciphertext.
        ASSERT_TRUE(cipher);
        EXPECT_EQ(NSData_Encryption::AES256DecryptWithKey(*cipher, c.key), bytesOf(c.plain));
    }
    const Bytes cipher = *NSData_Encryption::AES256EncryptWithKey(bytesOf("user = secret;"), "a");
    for (const char* wrongKey : {"b", "A", ""}) {
        // Compares with the plain text instead of expecting no value: CBC does not detect a wrong
        // key, and by chance the padding may look valid and yield garbage.
        EXPECT_NE(NSData_Encryption::AES256DecryptWithKey(cipher, wrongKey),
                  bytesOf("user = secret;"))
            << wrongKey;
    }
    // Ciphertext comes in whole blocks of 16 bytes, so 15 bytes cannot be valid. Empty input
    // cannot be either, since even an empty text encrypts to one block.
    EXPECT_FALSE(NSData_Encryption::AES256DecryptWithKey(Bytes(15, 1), "a"));
    EXPECT_FALSE(NSData_Encryption::AES256DecryptWithKey({}, "a"));
}

TEST_F(EncryptionToolsTest, Base64AndHexConversions) {
    EXPECT_EQ(NSString_Encryption::base64encode("abc"), "YWJj");
    EXPECT_EQ(NSString_Encryption::base64encode("ab"), "YWI=");
    EXPECT_EQ(NSString_Encryption::base64encode(""), "");
    // The view holds five bytes, but the encoding stops at the zero byte, so the result is that of
    // "ab".
    EXPECT_EQ(NSString_Encryption::base64encode(std::string_view("ab\0cd", 5)), "YWI=");
    EXPECT_EQ(NSString_Encryption::base64encode("中"), "5Lit");
    // Unlike base64encode, this form leaves out the trailing "=" signs: "ab" gives YWI here and
    // YWI= above.
    EXPECT_EQ(NSData_Encryption::newStringInBase64FromData(bytesOf("ab")), "YWI");
    EXPECT_EQ(NSData_Encryption::newStringInBase64FromData(bytesOf("a")), "YQ");
    EXPECT_EQ(NSData_Encryption::newStringInBase64FromData(bytesOf("abc")), "YWJj");
    EXPECT_EQ(NSData_Encryption::newStringInBase64FromData({}), "");

    struct Case {
        std::string text;
        std::optional<Bytes> bytes;
    };
    // An empty text is valid and gives no bytes, which is different from nullopt for a malformed
    // one. "-1" has an even length, so it is refused for its sign and not for its length.
    const Case cases[] = {
        {"0a ff", Bytes{0x0A, 0xFF}}, {" 0A FF ", Bytes{0x0A, 0xFF}}, {"", Bytes{}},
        {"abc", std::nullopt},     // odd
        {"0g", std::nullopt},      // not a digit
        {"0a\tff", std::nullopt},  // only spaces are removed
        {"-1", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NSString_Encryption::stringToByte(c.text), c.bytes) << "'" << c.text << "'";
    }
}

// Expected values: HMAC-SHA256 of the key over "stored-string key text", its first 24 bytes in
// Base64 as the key text, then openssl as above; the text form in UTF-8 hex.
TEST_F(EncryptionToolsTest, StoredStringTransformIsPinnedToTheDeviceKey) {
    pinDeviceKey();
    // Base64 turns 24 bytes into 32 characters, exactly the length of an AES-256 key, so the key
    // text is neither filled up nor cut.
    EXPECT_EQ(DeviceStorageKey::storageKeyText(), "mkDk0kXi1hqex2n64zqpSXgRP8FHjjIW");
    EXPECT_EQ(hexOf(ResourceTools::getEncrytedDataByString("42")),
              "f8a105957499891e55e23a6d0947c740");
    // Bytes above 127 become U+0080..U+00FF: "f8" is "ø" (c3 b8), "a1" is c2 a1, ...
    const auto text = ResourceTools::getEncrytedStringByString("42");
    ASSERT_TRUE(text);
    // Seven of the 16 cipher bytes are above 127 and take two bytes each in UTF-8, so the text
    // form is 16 + 7 = 23 bytes long.
    EXPECT_EQ(base::crypto::hex(bytesOf(*text)), "c3b8c2a105c29574c299c2891e55c3a23a6d0947c38740");
    // The same text each time, so a digest of it can serve as a check code.
    EXPECT_EQ(base::crypto::md5Hex(*text),
              base::crypto::md5Hex(*ResourceTools::getEncrytedStringByString("42")));

    EXPECT_EQ(ResourceTools::getDecrytedStringByString(*text), "42");
    EXPECT_EQ(ResourceTools::getDecrytedDataByString(*text), bytesOf("42"));
    // Goes through the byte form instead of the text form, with line breaks and indentation that
    // must come back unchanged.
    EXPECT_EQ(ResourceTools::getDecrytedStringByData(*ResourceTools::getEncrytedDataByString(
                  "(\n    {\n        ann = pw1;\n    }\n)")),
              "(\n    {\n        ann = pw1;\n    }\n)");
}

TEST_F(EncryptionToolsTest, EveryByteSurvivesTheTextForm) {
    // Covers each possible byte value once, including zero, which must not end the text early.
    Bytes all(256);
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint8_t>(i);
    const std::string text = ResourceTools::textOfBytes(all);
    EXPECT_EQ(ResourceTools::bytesOfText(text), all);
    // The plain texts run from "coins:0" to "coins:703", which gives the text form varied cipher
    // bytes to carry.
    for (int round = 0; round < 20; ++round) {
        const std::string plain = "coins:" + std::to_string(round * 37);
        const auto cipherText = ResourceTools::getEncrytedStringByString(plain);
        ASSERT_TRUE(cipherText);
        EXPECT_EQ(ResourceTools::getDecrytedStringByString(*cipherText), plain);
    }
    struct Case {
        std::string text;
        bool carried;
    };
    // A character can stand for a byte only up to U+00FF. "中" is U+4E2D and has no such byte,
    // while the other refused texts are not valid UTF-8.
    const Case cases[] = {
        {"plain ascii", true}, {"caf\xc3\xa9", true},  // é is U+00E9
        {"中", false},         {"\xc3", false},        // cut short
        {"\xff", false},       {"\xc2\x41", false},    // no continuation byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResourceTools::bytesOfText(c.text).has_value(), c.carried) << c.text;
        // Encryption follows the same rule, so a text with a character past U+00FF is refused and
        // not shortened or altered.
        EXPECT_EQ(ResourceTools::getEncrytedDataByString(c.text).has_value(), c.carried) << c.text;
    }
}

TEST_F(EncryptionToolsTest, DeviceKeyIsMadeOnceAndKeptOwnerOnlyOutsideTheSandbox) {
    // The first call makes the key and stores it; the second must return the same bytes, or data
    // sealed earlier could no longer be opened.
    const auto key = DeviceStorageKey::deviceKey();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), 32u);
    EXPECT_EQ(DeviceStorageKey::deviceKey(), key);
    const std::string path = DeviceStorageKey::keyFilePath();
    // rfind with start 0 returns 0 only when the path begins with the sandbox root, so any other
    // result means the key lies outside it.
    EXPECT_NE(path.rfind(base::Sandbox::root() + "/", 0), 0u) << path;
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner
    // only, and for the folder below also the right to enter it.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(base::deletingLastPathComponent(path).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_FALSE(IdentitySecretStore::get(DeviceStorageKey::kSecretName));

    // Another device (or a lost key) cannot read what this one wrote: no value, no crash.
    const Bytes sealed = *ResourceTools::getEncrytedDataByString("secret");
    // Passing nullopt removes the stored key, so the next deviceKey() call makes a new one.
    ASSERT_TRUE(DeviceStorageKey::replaceStoredKey(std::nullopt));
    EXPECT_NE(DeviceStorageKey::deviceKey(), key);
    // Holds both when decryption gives no value and when it gives garbage, as either can follow
    // from a wrong key.
    EXPECT_NE(ResourceTools::getDecrytedStringByData(sealed), "secret");
    // A damaged key is replaced by a fresh one.
    ASSERT_TRUE(base::FileManager::writeFileAtomically(path, std::string_view("not base64 !")));
    const auto fresh = DeviceStorageKey::deviceKey();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->size(), 32u);
}

TEST_F(EncryptionToolsTest, AKeyKeptInsideTheSandboxMovesOutAndStillOpensWhatItSealed) {
    // An earlier version kept the key in the sandbox's secrets file.
    const Bytes earlier = base::crypto::randomBytes(32);
    ASSERT_TRUE(IdentitySecretStore::set(DeviceStorageKey::kSecretName,
                                         base::crypto::base64Encode(earlier)));
    // The old key must be taken over and not replaced by a new one, as whatever it sealed can be
    // opened with nothing else.
    EXPECT_EQ(DeviceStorageKey::deviceKey(), earlier);
    EXPECT_FALSE(IdentitySecretStore::get(DeviceStorageKey::kSecretName));
    EXPECT_TRUE(base::FileManager::exists(DeviceStorageKey::keyFilePath()));
    // The sandbox entry is gone by now, so this second read shows that the key file alone is
    // enough.
    EXPECT_EQ(DeviceStorageKey::deviceKey(), earlier);
}

TEST_F(EncryptionToolsTest, ResourceFilesByPath) {
    struct Case {
        std::string path;
        bool played;
    };
    // Only the end of the path counts, with its dot and in lower case. A folder named a.mp3 or a
    // further .txt suffix does not make a file playable.
    const Case cases[] = {
        {"/r/ab/c/abc.mp3", true},
        {"/r/ab/c/abc.mp4", true},
        {"/r/ab/c/abc.MP3", false},
        {"/r/ab/c/abc", false},
        {"/r/a.mp3/abc", false},
        {"abc.mp3.txt", false},
        {"mp3", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResourceTools::isPlayedFromPath(c.path), c.played) << c.path;

    const std::string path = base::Sandbox::documentsPath() + "/voice.mp3";
    EXPECT_FALSE(ResourceTools::getResourceDataByFilePath(path));
    ASSERT_TRUE(base::FileManager::writeFileAtomically(path, std::string_view("\x01\x02", 2)));
    // The bytes come back just as they were written, and the legacy reader gives the same result
    // for this file.
    EXPECT_EQ(ResourceTools::getResourceDataByFilePath(path), (Bytes{1, 2}));
    EXPECT_EQ(ResourceTools::getLegacyResourceDataByFilePath(path), (Bytes{1, 2}));
    // A folder and an empty path give no value, just like the file that did not exist yet.
    EXPECT_FALSE(ResourceTools::getResourceDataByFilePath(base::Sandbox::documentsPath()));
    EXPECT_FALSE(ResourceTools::getResourceDataByFilePath(""));
}

}  // namespace
