#include "src/tracking/DeviceIdentifierStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "base/Crypto.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"

namespace {
bool isIdentifier(const std::string& text) {
    if (text.size() != 40) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// Through a temporary file made 0600 from the start, renamed over the target.
bool writeOwnerOnly(const std::string& path, const std::string& text) {
    std::string tmp = path + ".XXXXXX";
    const int fd = mkstemp(tmp.data());
    if (fd < 0) return false;
    bool ok = fchmod(fd, 0600) == 0 &&
              ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
              fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}
}  // namespace

std::string DeviceIdentifierStore::filePath() {
    return base::Sandbox::applicationSupportPath() + "/device-identifier";
}

std::string DeviceIdentifierStore::identifier() {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    const std::string path = filePath();
    if (const auto text = base::FileManager::readText(path); text && isIdentifier(*text))
        return *text;
    const std::string id = base::crypto::hex(base::crypto::randomBytes(20));
    base::FileManager::createDirectory(base::Sandbox::applicationSupportPath());
    writeOwnerOnly(path, id);
    return id;
}
