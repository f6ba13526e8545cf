#pragma once
// Where a test writes a screenshot: <PELINOR_BINARY_DIR or /tmp>/screenshots/<name>; the folder
// is made on the way.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace ui::testing {

inline std::string screenshotPath(const std::string& name) {
    const char* dir = std::getenv("PELINOR_BINARY_DIR");
    const std::string shots = std::string(dir ? dir : "/tmp") + "/screenshots";
    std::filesystem::create_directories(shots);
    return shots + "/" + name;
}

}  // namespace ui::testing
