#pragma once
// base::PropertyList: property lists as files and bytes, in the three forms the app meets:
// binary and XML (through libplist) and the old-style text form ( "( a, b )", "{ k = v; }",
// "<0fbd>" ) that the platform prints for arrays and dictionaries.
//
// A property list holds dictionaries, arrays, strings, integers, reals, bools, data and dates;
// Value's null, nil and app objects cannot be stored and make writing fail. Reading detects the
// form. The XML form keeps dates to the second, the binary one to the microsecond. Damaged input
// gives nil and an error text, never a crash. The old-style form holds only strings, arrays,
// dictionaries and data: numbers are written as their text and read back as strings.

#include <string>
#include <string_view>

#include "base/Value.h"

namespace base {

enum class PropertyListFormat { Binary, Xml, OpenStep };

struct PropertyListResult {
    Value value;  // nil on failure
    PropertyListFormat format = PropertyListFormat::Binary;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

class PropertyList {
  public:
    // Nesting deeper than this is refused on reading (and writing), so damaged or hostile input
    // cannot exhaust the stack.
    static constexpr int kMaxDepth = 512;

    static PropertyListResult read(const Bytes& data);
    static PropertyListResult read(std::string_view data);
    // Empty bytes and an error text when the value holds something a property list cannot.
    static Bytes write(const Value& value, PropertyListFormat format, std::string* error = nullptr);

    // A missing file is an error like damaged content.
    static PropertyListResult readFile(std::string_view path);
    // Writes atomically, creating missing folders.
    static bool writeFile(std::string_view path, const Value& value, PropertyListFormat format,
                          std::string* error = nullptr);

    // The old-style text form alone. The reader also takes a "strings file" (pairs "k = v;"
    // without braces). The writer quotes strings holding anything but letters, digits and
    // "_$./:" and writes characters outside ASCII as \U escapes of four hex digits (UTF-16).
    // Both directions keep strings valid UTF-8 the same way: each malformed sequence (a stray
    // byte, a cut or overlong sequence, an encoded surrogate) becomes U+FFFD.
    static PropertyListResult parseOpenStep(std::string_view text);
    static std::string writeOpenStep(const Value& value, std::string* error = nullptr);
};

}  // namespace base
