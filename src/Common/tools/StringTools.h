#pragma once
// StringTools: the shared text operations of the app: digests and request signatures, record
// ids, the e-mail test, English word splitting, markup and tag stripping, date and time texts,
// trimming and emptiness tests, and the emoji / special-character tests and display length that
// the check of typed input relies on. Class operations only; no state, any thread.
//
// Text is UTF-8. "nil" inputs are std::nullopt (or a nil base::Value); each operation names the
// neutral answer it gives for them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Value.h"

class StringTools {
  public:
    StringTools() = delete;

    // --- Digests, signatures, identifiers ---
    // MD5 of the UTF-8 bytes up to the first NUL, as 32 upper-case hex digits; nullopt for nullopt.
    static std::optional<std::string> md5(const std::optional<std::string>& text);
    // The 20-byte HMAC-SHA1 of the text with the key (both as UTF-8 bytes).
    static base::Bytes hmacsha1_key(std::string_view text, std::string_view key);
    // That digest in standard padded Base64 on one line: the signature of signed cloud requests.
    static std::string base64hmacsha1_key(std::string_view text, std::string_view key);
    // A new random UUID, 36 upper-case characters.
    static std::string uuid();

    // --- Tests ---
    static bool isValidateEmail(const std::optional<std::string>& text);
    // True for nil, null, any non-string and a string that is blank after trimming.
    static bool isEmptyString(const base::Value& object);
    static bool checkStringIsContainsEmoji(const std::optional<std::string>& text);
    // Only the ends are looked at: "#ab" is true, "a#b" false (see the .cpp for the set).
    static bool checkStringIsContainSpecialCharacters(const std::optional<std::string>& text);
    static bool hasEndSymbolOfASentence(const std::optional<std::string>& text);

    // --- Cleaning and forming text ---
    static std::string trimString(std::string_view text);
    // "" for the null object; anything else unchanged (nil stays nil).
    static base::Value filterString(const base::Value& object);
    // Every no-break space U+00A0 becomes an ordinary space; U+3000 stays.
    static std::string filterFullWidthSpace(std::string_view text);
    // Removes each "<...>" span that lies on one line; "" for nil.
    static std::string filtHtmlTag(const std::optional<std::string>& text);
    static std::string extrudeInvalidContent(std::string_view text);
    // Drops the logic-tree markup and turns one-digit markers "[3]" into footnotes "[^3]".
    static std::optional<std::string> getTextWithoutLogicTreeCharacater(
        const std::optional<std::string>& text);
    // Distinct matches of a case-insensitive pattern, in order of first occurrence; an invalid
    // pattern gives an empty list.
    static std::vector<std::string> matchLinkWithStr_withMatchStr(std::string_view text,
                                                                  std::string_view pattern);
    // The English words of a text, plural and third-person forms reduced to their lemma.
    static std::vector<std::string> splitTextToWords(std::string_view text);
    // "yyyy年MM月dd日 HH:mm" in the device's time zone.
    static std::string getDateTimeString(double secondsSince1970);
    // "%02ld:%02ld" of minutes and seconds of the truncated interval (3600 gives "60:00").
    static std::string getTimeTextFromInterval(double seconds);

    // --- Display length ---
    // Line feed 0, a UTF-16 unit of three UTF-8 bytes (CJK) 1, any other unit 0.5.
    static double getTextRealLength(const std::optional<std::string>& text);

    // The lemma the word splitter uses for one token (lower case); "" when the token is no word.
    // Exposed for the tests of the lemma rules.
    static std::string lemmaForToken(std::string_view token);
};
