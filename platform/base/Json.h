#pragma once
// base::Json: reads JSON text into a base::Value and writes a Value as JSON text.
//
// Reading keeps the kinds apart: JSON null becomes Value::null() (not nil), integers stay
// integers, numbers with a fraction or an exponent become doubles, and an integer too large for
// 64 bits becomes a double. Objects keep their key order. Reading never throws: damaged text
// (truncated, bad UTF-8, nesting deeper than kMaxDepth) gives nil and an error text.
//
// Writing: dictionaries in insertion order; data as a base64 string; dates as seconds since 1970;
// nil, NaN and infinities as null; app objects as null. Doubles keep a fraction (3.0 is written
// "3.0") so that they read back as doubles.

#include <string>
#include <string_view>

#include "base/Value.h"

namespace base {

struct JsonResult {
    Value value;        // nil on failure
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

struct JsonWriteOptions {
    bool pretty = false;
    int indent = 2;              // spaces per level when pretty (2 or 4)
    bool escapeSlashes = false;  // "/" as "\/"
    bool sortedKeys = false;     // keys in byte order instead of insertion order
};

class Json {
  public:
    static constexpr int kMaxDepth = 512;

    static JsonResult parse(std::string_view text);
    static std::string write(const Value& value, const JsonWriteOptions& options = {});
    static std::string writePretty(const Value& value, int indent = 2) {
        JsonWriteOptions options;
        options.pretty = true;
        options.indent = indent;
        return write(value, options);
    }

    // The whole file as JSON; a missing or unreadable file is an error like damaged text.
    static JsonResult readFile(std::string_view path);
    // Writes atomically, creating missing folders. False and an error text on failure.
    static bool writeFile(std::string_view path, const Value& value,
                          const JsonWriteOptions& options = {}, std::string* error = nullptr);
};

}  // namespace base
