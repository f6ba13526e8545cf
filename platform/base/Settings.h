#pragma once
// base::Settings: deployment settings (server hosts, service keys, development switches). They are
// never built into the code: the bundle's settings/settings.json holds the defaults and the JSON
// file named by $PELINOR_SETTINGS overrides them key by key (dictionaries merge, anything else
// replaces). scripts/run and the tests point the app at the local service this way.
//
// A missing override file or damaged JSON is reported on stderr and skipped; the settings then
// fall back to what could be read. Values hold secrets: never log them.

#include <string>
#include <string_view>

#include "base/Value.h"

namespace base {

class Settings {
  public:
    // The merged settings dictionary, loaded on first use.
    static const Value& current();
    // A value by key; a dotted key ("servers.api.host") walks into nested dictionaries when no
    // top-level key has that exact name. Nil when absent.
    static Value get(std::string_view key);
    static std::string string(std::string_view key, std::string_view fallback = {});

    // Reads the files again (the environment may have changed).
    static void reload();
    // Reads the files again and merges `overrides` on top (tests).
    static void reloadForTesting(const Value& overrides = {});

    // `overrides` merged into a deep copy of `base`: dictionaries key by key, other values replace.
    static Value merged(const Value& base, const Value& overrides);
};

}  // namespace base
