#pragma once
// base::Sandbox: the app's private folders under one root, and base::Bundle: the read-only app
// bundle (assets/). Both are injectable so tests run in a temporary folder.
//
// Layout under the root: Documents/, Library/, Library/Application Support/, Library/Caches/,
// Library/Preferences/, tmp/. Made with the root for its user alone (0700, umask 077 from then).

#include <string>
#include <string_view>

#include "base/Value.h"

namespace base {

class Sandbox {
  public:
    // The current root. Until set, $PELINOR_SANDBOX or ~/.local/share/pelinor.
    static const std::string& root();
    static void setRoot(std::string path);  // made absolute; creates the standard folders
    // A fresh temporary root for a test (removed by the next call or at exit).
    static const std::string& resetForTesting();

    static std::string documentsPath();
    static std::string libraryPath();
    static std::string applicationSupportPath();
    static std::string cachesPath();
    static std::string preferencesPath();
    static std::string tmpPath();
};

class Bundle {
  public:
    static Bundle& main();
    // The bundle folder. Until set, $PELINOR_ASSETS, else the assets/ folder of the source tree.
    const std::string& path() const { return path_; }
    void setPath(std::string path);

    // The file "<name>.<type>" in the bundle (or in subdirectory), "" when it does not exist.
    // `name` may carry its extension already and an empty type.
    std::string pathForResource(std::string_view name, std::string_view type = {},
                                std::string_view subdirectory = {}) const;
    // Values of Info.plist in the bundle ("CFBundleIdentifier", "CFBundleShortVersionString",
    // "CFBundleVersion", ...); nil when absent.
    Value infoValue(std::string_view key) const;
    std::string identifier() const;    // CFBundleIdentifier
    std::string shortVersion() const;  // CFBundleShortVersionString
    std::string buildVersion() const;  // CFBundleVersion

  private:
    std::string path_;
    mutable Value info_;
};

}  // namespace base
