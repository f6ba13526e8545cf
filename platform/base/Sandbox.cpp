/*
 * Decides which folders the process works in: a writable root with fixed subfolders, a read-only
 * bundle, and a separate folder for keys. One mutex-guarded state holds the root and a test's
 * temporary folders. The path getters go through root(), which picks and creates the default on
 * first use unless setRoot() or resetForTesting() stored one earlier. sandboxKeysPath() reads the
 * same state, because a live test root diverts the keys to a temporary folder. The bundle has its
 * own mutex for its cached Info.plist and refuses resource paths that would leave its folder.
 */
#include "base/Sandbox.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "base/FileManager.h"
#include "base/Log.h"
#include "base/PropertyList.h"
#include "base/SandboxKeys.h"

#ifndef PELINOR_SOURCE_DIR
#define PELINOR_SOURCE_DIR "."
#endif

namespace base {
namespace {

// An empty root means none is chosen yet; a non-empty testRoot means a test sandbox is live. The
// mutex is not recursive, so functions that lock it must not call one another while holding it.
struct SandboxState {
    std::mutex mutex;
    std::string root;
    std::string testRoot;  // the temporary root made by resetForTesting(), removed later
    std::string testKeys;  // the test root's keys folder, made on first use, removed with it
    bool registeredCleanup = false;
};

SandboxState& sandboxState() {
    static SandboxState* state = new SandboxState();  // outlives static destructors
    return *state;
}

// The root as an absolute path: paths made from it must not depend on the working folder (a
// relative one lands wherever the process happens to run, and some writers refuse it).
std::string absoluteRoot(std::string path) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    // The path is normalized as text, without following links: "/data/a/../b" becomes "/data/b".
    // On an error the path comes back as given.
    return ec ? path : full.lexically_normal().string();
}

std::string defaultRoot() {
    if (const char* env = std::getenv("PELINOR_SANDBOX"); env && *env) return absoluteRoot(env);
    const char* home = std::getenv("HOME");
    return joinPath({home && *home ? home : "/tmp", ".local/share/pelinor"});
}

// The sandbox holds a user's own things (results, chat history, saved logins): what the process
// makes from now on is for its user alone (files 0600, folders 0700), and the standard folders
// are closed to other users, also when an earlier run made them open.
void createStandardFolders(const std::string& root) {
    ::umask(077);
    FileError error;
    if (!FileManager::createDirectory(root, &error))
        base::logWarning() << "Sandbox: " << error.message;
    // "Library" is listed itself so that it gets its own chmod, not just its subfolders.
    for (const char* sub : {"Documents", "Library", "Library/Application Support", "Library/Caches",
                            "Library/Preferences", "tmp"}) {
        const std::string folder = joinPath(root, sub);
        if (!FileManager::createDirectory(folder, &error)) {
            base::logWarning() << "Sandbox: " << error.message;
        } else if (::chmod(folder.c_str(), 0700) != 0) {
            base::logWarning() << "Sandbox: cannot close \"" << folder << "\" to other users";
        }
    }
}

// Runs at the start of resetForTesting() and at exit. Clearing testRoot is also what sends
// sandboxKeysPath() back to the user's folder.
void removeTestRoot() {
    auto& state = sandboxState();
    std::lock_guard lock(state.mutex);
    if (!state.testRoot.empty()) {
        std::error_code ec;
        // The error_code form does not throw filesystem_error: an exception leaving the atexit
        // handler would terminate the process.
        std::filesystem::remove_all(state.testRoot, ec);
        state.testRoot.clear();
    }
    if (!state.testKeys.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(state.testKeys, ec);
        state.testKeys.clear();
    }
}

// mkdtemp replaces the six X's in the buffer itself, so pattern holds the real name afterwards,
// and creates the folder with mode 0700. Returns "" on failure.
std::string temporaryFolder(const char* prefix) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = joinPath(tmp && *tmp ? tmp : "/tmp", std::string(prefix) + "-XXXXXX");
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

}  // namespace

const std::string& Sandbox::root() {
    auto& state = sandboxState();
    std::lock_guard lock(state.mutex);
    if (state.root.empty()) {
        // Choosing and creating happen under the lock, so of several first callers one does the
        // work and the others wait.
        state.root = defaultRoot();
        createStandardFolders(state.root);
    }
    return state.root;
}

void Sandbox::setRoot(std::string path) {
    path = absoluteRoot(std::move(path));
    // Creates the folders before the path is published through root(). testRoot stays as it is, so
    // the keys remain in the test's folder after a setRoot() inside a test.
    createStandardFolders(path);
    auto& state = sandboxState();
    std::lock_guard lock(state.mutex);
    state.root = std::move(path);
}

const std::string& Sandbox::resetForTesting() {
    removeTestRoot();
    std::string made = temporaryFolder("pelinor-sandbox");
    if (made.empty()) {
        base::logError() << "Sandbox: cannot make a temporary folder";
        std::abort();  // a test without its own sandbox would touch the user's real files
    }
    createStandardFolders(made);
    auto& state = sandboxState();
    std::lock_guard lock(state.mutex);
    state.testRoot = made;
    state.root = made;
    // One registration is enough: the handler reads testRoot at exit and so removes the latest
    // one.
    if (!state.registeredCleanup) {
        state.registeredCleanup = true;
        std::atexit(removeTestRoot);
    }
    return state.root;
}

std::string Sandbox::documentsPath() {
    return joinPath(root(), "Documents");
}
std::string Sandbox::libraryPath() {
    return joinPath(root(), "Library");
}
std::string Sandbox::applicationSupportPath() {
    return joinPath(root(), "Library/Application Support");
}
std::string Sandbox::cachesPath() {
    return joinPath(root(), "Library/Caches");
}
std::string Sandbox::preferencesPath() {
    return joinPath(root(), "Library/Preferences");
}
std::string Sandbox::tmpPath() {
    return joinPath(root(), "tmp");
}

// --- Bundle -----------------------------------------------------------------------------------

namespace {

std::mutex& bundleMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string defaultBundlePath() {
    if (const char* env = std::getenv("PELINOR_ASSETS"); env && *env) return env;
    return joinPath(PELINOR_SOURCE_DIR, "assets");
}

// Gives a dictionary in every case, an empty one for a missing, empty or unreadable file.
// infoValue() relies on that: it takes a non-dictionary as "not read yet" and would otherwise read
// the file on each call.
Value readInfoPlist(const std::string& bundlePath) {
    auto text = FileManager::readText(joinPath(bundlePath, "Info.plist"));
    if (!text || text->empty()) return Value::dictionary();
    Value info = PropertyList::read(*text).value;
    if (!info.isDictionary()) {
        base::logWarning() << "Bundle: Info.plist in " << bundlePath << " is not readable";
        return Value::dictionary();
    }
    return info;
}

// A bundle-relative path stays inside the bundle: no "..", no absolute paths.
bool isInsideBundle(std::string_view relative) {
    if (relative.empty() || relative.front() == '/') return false;
    std::size_t start = 0;
    while (start <= relative.size()) {
        auto slash = relative.find('/', start);
        auto part = relative.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // Empty parts, as in "a//b" or after a final slash, are passed over; one refused part
        // fails the whole path.
        if (!part.empty() && !isSafePathSegment(part)) return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

}  // namespace

Bundle& Bundle::main() {
    static Bundle* bundle = [] {
        auto* b = new Bundle();
        b->path_ = defaultBundlePath();
        return b;
    }();
    return *bundle;
}

void Bundle::setPath(std::string path) {
    std::lock_guard lock(bundleMutex());
    path_ = std::move(path);
    // A nil info_ makes the next infoValue() read Info.plist from the new folder.
    info_ = Value();
}

std::string Bundle::pathForResource(std::string_view name, std::string_view type,
                                    std::string_view subdirectory) const {
    std::string file(name);
    if (!type.empty()) {
        // "png" and ".png" both turn "logo" into "logo.png".
        if (type.front() != '.') file += '.';
        file += type;
    }
    std::string relative = joinPath(subdirectory, file);
    // Checked after joining, so that name, type and subdirectory are all covered.
    if (!isInsideBundle(relative)) return {};
    std::string full = joinPath(path_, relative);
    bool directory = false;
    if (!FileManager::exists(full, &directory) || directory) return {};
    return full;
}

Value Bundle::infoValue(std::string_view key) const {
    std::lock_guard lock(bundleMutex());
    if (!info_.isDictionary()) info_ = readInfoPlist(path_);
    return info_.get(key);
}

std::string Bundle::identifier() const {
    return infoValue("CFBundleIdentifier").stringValue();
}
std::string Bundle::shortVersion() const {
    return infoValue("CFBundleShortVersionString").stringValue();
}
std::string Bundle::buildVersion() const {
    return infoValue("CFBundleVersion").stringValue();
}

std::string sandboxKeysPath() {
    auto& state = sandboxState();
    std::unique_lock lock(state.mutex);
    if (!state.testRoot.empty()) {
        // A test's keys must neither reach the user's folder nor outlive the test's sandbox.
        if (state.testKeys.empty()) state.testKeys = temporaryFolder("pelinor-keys");
        return state.testKeys;
    }
    // From here only the environment and the disk are used, so other callers need not wait.
    lock.unlock();
    std::string folder;
    // A relative $XDG_DATA_HOME is passed over in favour of the home folder.
    if (const char* env = std::getenv("PELINOR_KEYS"); env && *env) {
        folder = absoluteRoot(env);
    } else if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data && *data == '/') {
        folder = joinPath(data, "pelinor-keys");
    } else {
        const char* home = std::getenv("HOME");
        folder = joinPath({home && *home ? home : "/tmp", ".local/share/pelinor-keys"});
    }
    FileError error;
    if (!FileManager::createDirectory(folder, &error))
        base::logWarning() << "Sandbox: " << error.message;
    else if (::chmod(folder.c_str(), 0700) != 0)
        base::logWarning() << "Sandbox: cannot close \"" << folder << "\" to other users";
    return folder;
}

}  // namespace base
