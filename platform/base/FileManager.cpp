/*
 * Wraps POSIX calls and std::filesystem for reading, copying, moving, measuring and replacing
 * files, and adds path helpers that work on the text alone. Operations that take a FileError fill
 * it through fail() or clear it through ok(), with errno values mapped to its codes on the way. A
 * whole-file write goes to a temporary sibling, is flushed, and is then renamed over the target.
 * Between holdFlushes() and releaseFlushes() those flushes are skipped and the target paths
 * collected in one process-wide list, which the release works through.
 */
#include "base/FileManager.h"
#include "base/FlushHold.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace base {
namespace {

// Linux lets ordinary processes attach their own attributes under the "user." prefix. Setting,
// clearing and testing the mark must share this one name.
constexpr const char* BackupExclusionAttribute = "user.pelinor.exclude-from-backup";

fs::path toPath(std::string_view path) {
    return fs::path(std::string(path));
}

// Returns false so that a caller can report and leave in one statement; a null error drops the
// details.
bool fail(FileError* error, int code, std::string message) {
    if (error) {
        error->code = code;
        error->message = std::move(message);
    }
    return false;
}

// Clears what an earlier failed call may have left in a reused FileError.
bool ok(FileError* error) {
    if (error) *error = FileError{};
    return true;
}

// The writing flag matters just for values without a case of their own: EACCES becomes WriteFailed
// during a write and ReadFailed during a read.
int codeForErrno(int err, bool writing) {
    switch (err) {
        case ENOENT:
        case ENOTDIR:
            return FileError::NoSuchFile;
        case EEXIST:
        case ENOTEMPTY:
            return FileError::FileExists;
        case ENOSPC:
        case EDQUOT:
            return FileError::OutOfSpace;
        case ENAMETOOLONG:
        case EINVAL:
            return FileError::InvalidFileName;
        case ENOTSUP:
            return FileError::NotSupported;
        default:
            return writing ? FileError::WriteFailed : FileError::ReadFailed;
    }
}

bool failErrno(FileError* error, int err, std::string_view what, std::string_view path,
               bool writing) {
    return fail(error, codeForErrno(err, writing),
                std::string(what) + " \"" + std::string(path) + "\": " + std::strerror(err));
}

bool failCode(FileError* error, const std::error_code& ec, std::string_view what,
              std::string_view path, bool writing) {
    // On POSIX systems the filesystem library puts errno values in its error codes, so they can
    // take the same mapping.
    return failErrno(error, ec.value(), what, path, writing);
}

// write() may accept fewer bytes than asked, so the loop moves on by what was taken and retries
// after a signal. On false, errno still holds the cause, which callers read straight away.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The temporary file lies in the target's own folder, since rename() cannot cross file systems.
// The counter separates writes within this process; the random part helps when a process id is
// reused after a crash. A target "a.db" may give ".a.db.tmp-812-0-40217". temporaryFileWriter()
// parses this form, so the two must change together.
std::string temporarySibling(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 rng{std::random_device{}()};
    std::string name = "." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) +
                       "-" + std::to_string(counter++) + "-" + std::to_string(rng() % 100000);
    return (target.parent_path() / name).string();
}

// The writing process of a temporary file of writeFileAtomically: ".<name>.tmp-<pid>-<n>-<r>".
std::optional<long> temporaryFileWriter(std::string_view name) {
    constexpr std::string_view kMark = ".tmp-";
    if (name.size() < 2 || name.front() != '.') return std::nullopt;
    // The last mark counts, because the target's own name may contain ".tmp-" too. A mark before
    // index 2 would leave no name between the leading dot and it.
    const auto mark = name.rfind(kMark);
    if (mark == std::string_view::npos || mark < 2) return std::nullopt;
    std::string_view rest = name.substr(mark + kMark.size());
    long numbers[3] = {};
    // Reads the three numbers, with a dash after the first two: ".a.tmp-12-0-7" yields 12, 0 and
    // 7, and 12 is returned. Ten digits are enough for a 32-bit counter; an eleventh is left over
    // and fails the dash or end check.
    for (int i = 0; i < 3; ++i) {
        std::size_t digits = 0;
        while (digits < rest.size() && digits < 10 && rest[digits] >= '0' && rest[digits] <= '9')
            numbers[i] = numbers[i] * 10 + (rest[digits++] - '0');
        if (digits == 0) return std::nullopt;
        rest.remove_prefix(digits);
        if (i < 2) {
            if (rest.empty() || rest.front() != '-') return std::nullopt;
            rest.remove_prefix(1);
        }
    }
    if (!rest.empty()) return std::nullopt;
    return numbers[0];
}

// The files written while flushes are held (base/FlushHold.h), to flush at release.
struct HeldFlushes {
    // Guards both fields below, so a write sees the hold and records its path in one step.
    std::mutex mutex;
    bool holding = false;
    std::vector<std::string> paths;
};

HeldFlushes& heldFlushes() {
    static HeldFlushes* held = new HeldFlushes();  // never destroyed: a worker may release late
    return *held;
}

// True when the flushes of a write to `path` are held, which then records it.
bool holdFlushOf(const std::string& path) {
    auto& held = heldFlushes();
    std::lock_guard lock(held.mutex);
    if (!held.holding) return false;
    // A file written repeatedly during a hold is listed once and so flushed once.
    if (std::find(held.paths.begin(), held.paths.end(), path) == held.paths.end())
        held.paths.push_back(path);
    return true;
}

// fsync() works on a read-only descriptor, so a finished file or a folder can be flushed by name.
// A path that cannot be opened is skipped.
void flushPath(const char* path, int flags) {
    const int fd = ::open(path, flags | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool FileManager::isAtomicWriteTemporaryName(std::string_view name) {
    return temporaryFileWriter(name).has_value();
}

std::size_t FileManager::removeLeftoverTemporaryFiles(std::string_view folder) {
    // Files carrying this process's own id are left alone: another thread may be in the middle of
    // writing one.
    const long self = ::getpid();
    std::size_t removed = 0;
    std::error_code ec;
    // Links are not followed: only what lies in the folder itself is touched.
    fs::recursive_directory_iterator it(toPath(folder),
                                        fs::directory_options::skip_permission_denied, ec);
    for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, so that an entry that cannot be examined is passed over without
        // ending the walk.
        std::error_code statError;
        if (!it->is_regular_file(statError) || it->is_symlink(statError)) continue;
        const auto writer = temporaryFileWriter(it->path().filename().string());
        if (!writer || *writer == self) continue;
        if (fs::remove(it->path(), statError)) ++removed;
    }
    return removed;
}

bool FileManager::exists(std::string_view path) {
    return exists(path, nullptr);
}

bool FileManager::exists(std::string_view path, bool* isDirectory) {
    struct stat st {};
    // stat() follows links, so a link whose target is gone does not exist here, while move(),
    // copy() and remove() look at the link itself. The view need not end in a null byte, hence the
    // string.
    if (path.empty() || ::stat(std::string(path).c_str(), &st) != 0) {
        if (isDirectory) *isDirectory = false;
        return false;
    }
    if (isDirectory) *isDirectory = S_ISDIR(st.st_mode);
    return true;
}

bool FileManager::isDirectory(std::string_view path) {
    bool dir = false;
    return exists(path, &dir) && dir;
}

bool FileManager::createDirectory(std::string_view path, FileError* error) {
    if (path.empty()) return fail(error, FileError::InvalidFileName, "empty folder path");
    std::error_code ec;
    // Makes missing parents as well and accepts a folder that is already there. The check below
    // makes success mean that the path now is a folder.
    fs::create_directories(toPath(path), ec);
    if (ec) return failCode(error, ec, "cannot create folder", path, true);
    if (!isDirectory(path))
        return fail(error, FileError::FileExists,
                    "cannot create folder \"" + std::string(path) + "\": a file is in the way");
    return ok(error);
}

std::optional<std::vector<std::string>> FileManager::contentsOfDirectory(std::string_view path,
                                                                         FileError* error) {
    std::error_code ec;
    fs::directory_iterator it(toPath(path), ec);
    if (ec) {
        failCode(error, ec, "cannot list folder", path, false);
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    // A failed increment turns the iterator into the end iterator, so the loop stops as if
    // finished; this check tells a broken listing from a complete one.
    if (ec) {
        failCode(error, ec, "cannot list folder", path, false);
        return std::nullopt;
    }
    // Directory order is unspecified; sorting makes the result repeatable. The order is by bytes,
    // so "B" comes before "a".
    std::sort(names.begin(), names.end());
    ok(error);
    return names;
}

bool FileManager::move(std::string_view from, std::string_view to, FileError* error) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(toPath(from), ec)))
        return fail(error, FileError::NoSuchFile,
                    "cannot move \"" + std::string(from) + "\": it does not exist");
    if (fs::exists(fs::symlink_status(toPath(to), ec)))
        return fail(error, FileError::FileExists,
                    "cannot move to \"" + std::string(to) + "\": a file with that name exists");
    // renameat2(RENAME_NOREPLACE) would close the window between the check and the rename, but
    // not every file system has it; the app never races itself on one path.
    if (::rename(std::string(from).c_str(), std::string(to).c_str()) == 0) return ok(error);
    // EXDEV means the two paths are on different file systems, where the data has to be copied.
    // The source is removed after the copy has succeeded, so a failed copy leaves it in place.
    if (errno != EXDEV) return failErrno(error, errno, "cannot move to", to, true);
    if (!copy(from, to, error)) return false;
    return remove(from, error);
}

namespace {

// A copy is a file this process makes, so it takes the mode every new file gets (0666 under the
// umask: inside the sandbox, for its user alone), never the source's: a bundle file is open to
// every user, and a store copied from it would be too. Execute bits come along.
bool copyRegularFile(const fs::path& from, const fs::path& to, std::error_code& ec) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        ec.assign(errno, std::generic_category());
        return false;
    }
    struct stat st {};
    if (::fstat(in, &st) != 0) {
        ec.assign(errno, std::generic_category());
        ::close(in);
        return false;
    }
    // With umask 022, a source of mode 0755 gives 0755 and one of 0600 gives 0644. O_EXCL refuses
    // a target that has appeared since the caller's check instead of overwriting it.
    const int out =
        ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666 | (st.st_mode & 0111));
    if (out < 0) {
        ec.assign(errno, std::generic_category());
        ::close(in);
        return false;
    }
    char buffer[64 * 1024];
    int err = 0;
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n <= 0) break;
        if (!writeAll(out, buffer, static_cast<std::size_t>(n))) {
            err = errno;
            break;
        }
    }
    // Some file systems report a failed write at close, so its result counts too, but an earlier
    // error is kept as the cause.
    if (::close(out) != 0 && err == 0) err = errno;
    ::close(in);
    if (err != 0) {
        ::unlink(to.c_str());  // no half copy stays behind
        ec.assign(err, std::generic_category());
        return false;
    }
    return true;
}

// A folder and everything in it; folders are made under the umask too, links copied as links.
bool copyTree(const fs::path& from, const fs::path& to, std::error_code& ec) {
    // Looks at the entry itself, not at what a link points to; otherwise a link to a folder would
    // be copied as a whole tree and a link to its own parent would never end.
    const auto status = fs::symlink_status(from, ec);
    if (ec) return false;
    if (fs::is_symlink(status)) {
        fs::copy_symlink(from, to, ec);
        return !ec;
    }
    if (fs::is_regular_file(status)) return copyRegularFile(from, to, ec);
    if (!fs::is_directory(status)) {
        // Sockets, pipes and devices end here; codeForErrno() turns this value into NotSupported.
        ec = std::make_error_code(std::errc::not_supported);
        return false;
    }
    // The folder must exist before its children are copied into it. An existing one is an error,
    // so a copy does not merge into it.
    if (::mkdir(to.c_str(), 0777) != 0) {
        ec.assign(errno, std::generic_category());
        return false;
    }
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        if (!copyTree(it->path(), to / it->path().filename(), ec)) return false;
    }
    return !ec;
}

}  // namespace

bool FileManager::copy(std::string_view from, std::string_view to, FileError* error) {
    std::error_code ec;
    auto source = toPath(from);
    auto status = fs::symlink_status(source, ec);
    if (!fs::exists(status))
        return fail(error, FileError::NoSuchFile,
                    "cannot copy \"" + std::string(from) + "\": it does not exist");
    if (fs::exists(fs::symlink_status(toPath(to), ec)))
        return fail(error, FileError::FileExists,
                    "cannot copy to \"" + std::string(to) + "\": a file with that name exists");
    if (!copyTree(source, toPath(to), ec)) return failCode(error, ec, "cannot copy to", to, true);
    return ok(error);
}

bool FileManager::remove(std::string_view path, FileError* error) {
    std::error_code ec;
    auto p = toPath(path);
    if (path.empty() || !fs::exists(fs::symlink_status(p, ec)))
        return fail(error, FileError::NoSuchFile,
                    "cannot remove \"" + std::string(path) + "\": it does not exist");
    // Takes a folder with its contents, while a link is removed without touching its target. A
    // missing path was already reported as NoSuchFile above.
    fs::remove_all(p, ec);
    if (ec) return failCode(error, ec, "cannot remove", path, true);
    return ok(error);
}

std::optional<Bytes> FileManager::readFile(std::string_view path, FileError* error) {
    auto text = readText(path, error);
    if (!text) return std::nullopt;
    // The bytes are copied out of the string, so for a moment the content is in memory twice.
    return Bytes(text->begin(), text->end());
}

std::optional<std::string> FileManager::readText(std::string_view path, FileError* error) {
    int fd = ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        failErrno(error, errno, "cannot read", path, false);
        return std::nullopt;
    }
    struct stat st {};
    // A folder can be opened read-only, so without this test the failure would not show until
    // read().
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        fail(error, FileError::ReadFailed, "cannot read \"" + std::string(path) + "\": a folder");
        return std::nullopt;
    }
    std::string data;
    // The size is just a hint for the allocation. The loop reads until read() returns 0, so a file
    // that grows meanwhile, or one that reports size 0 as those in /proc do, is still read to its
    // end.
    if (st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first because close() may change errno.
            int err = errno;
            ::close(fd);
            failErrno(error, err, "cannot read", path, false);
            return std::nullopt;
        }
        if (n == 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    ok(error);
    return data;
}

void holdFlushes() {
    auto& held = heldFlushes();
    std::lock_guard lock(held.mutex);
    // A flag, not a count: holds do not nest, and one release ends the hold however often it was
    // asked for.
    held.holding = true;
}

void releaseFlushes() {
    std::vector<std::string> paths;
    {
        auto& held = heldFlushes();
        std::lock_guard lock(held.mutex);
        held.holding = false;
        // The list is taken out under the lock and flushed after it is let go, so writers do not
        // wait for the disk.
        paths.swap(held.paths);
    }
    // Files are flushed first, then each distinct folder once, to make the renames durable. For
    // "a/x" and "a/y" that is three flushes: both files and "a". A bare file name has an empty
    // parent, which stands for the current folder.
    std::vector<std::string> folders;
    for (const auto& path : paths) {
        flushPath(path.c_str(), O_RDONLY);
        std::string folder = fs::path(path).parent_path().string();
        if (folder.empty()) folder = ".";
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(std::move(folder));
    }
    for (const auto& folder : folders) flushPath(folder.c_str(), O_RDONLY | O_DIRECTORY);
}

bool FileManager::writeFileAtomically(std::string_view path, const Bytes& data, FileError* error,
                                      bool ownerOnly) {
    return writeFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), error,
        ownerOnly);
}

bool FileManager::writeFileAtomically(std::string_view path, std::string_view data,
                                      FileError* error, bool ownerOnly) {
    // The view is captured without copying its bytes; that holds because the producer runs before
    // this call returns.
    return writeFileAtomicallyInPieces(
        path, [data](const PieceWriter& write) { return write(data); }, error, ownerOnly);
}

bool FileManager::writeFileAtomicallyInPieces(
    std::string_view path, const std::function<bool(const PieceWriter&)>& produce, FileError* error,
    bool ownerOnly) {
    auto target = toPath(path);
    // A path such as "a/" has an empty last part and names no file to write.
    if (path.empty() || target.filename().empty())
        return fail(error, FileError::InvalidFileName,
                    "cannot write \"" + std::string(path) + "\": not a file path");
    if (isDirectory(path))
        return fail(error, FileError::FileExists,
                    "cannot write \"" + std::string(path) + "\": a folder is in the way");
    auto parent = target.parent_path();
    if (!parent.empty() && !createDirectory(parent.string(), error)) return false;

    std::string temp = temporarySibling(target);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ownerOnly ? 0600 : 0644);
    if (fd < 0) return failErrno(error, errno, "cannot write", path, true);
    // The file that replaces another is never open to more users than the one it replaces.
    struct stat before {
    }, made{};
    // Permissions are narrowed before any data is written. If the old file is 0600 and the new one
    // 0644, the extra bits are 0044 and the new file becomes 0600. An old file of 0666 widens
    // nothing. A missing target leaves the mode as created.
    if (::stat(target.c_str(), &before) == 0 && ::fstat(fd, &made) == 0 &&
        (made.st_mode & ~before.st_mode & 07777) != 0)
        ::fchmod(fd, made.st_mode & before.st_mode & 07777);
    // Records the target and not the temporary name, which is gone after the rename.
    const bool held = holdFlushOf(target.string());
    int err = 0;
    // Pieces go straight to the temporary file. The errno of a failed piece is kept at once, since
    // the producer may make other calls before it returns.
    const PieceWriter write = [fd, &err](std::string_view piece) {
        if (writeAll(fd, piece.data(), piece.size())) return true;
        err = errno;
        return false;
    };
    bool written = produce(write);
    // The data must be on disk before the rename; otherwise a crash could leave the target's name
    // on an empty or partial file.
    if (written && !held && ::fsync(fd) != 0) {
        written = false;
        err = errno;
    }
    // A producer that stopped without a failed write still fails the write.
    if (!written && err == 0) err = EIO;
    // The descriptor is closed on every outcome, but a close error counts just when nothing failed
    // earlier.
    if (::close(fd) != 0 && written) {
        written = false;
        err = errno;
    }
    // The rename is tried after a complete write alone, so up to here the old target is untouched.
    // On failure the temporary file is removed and err names the first cause.
    if (!written || ::rename(temp.c_str(), target.c_str()) != 0) {
        if (written) err = errno;
        ::unlink(temp.c_str());
        return failErrno(error, err, "cannot write", path, true);
    }
    if (held) return ok(error);
    // Make the rename itself durable.
    int dirFd = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return ok(error);
}

std::optional<std::uint64_t> FileManager::fileSize(std::string_view path) {
    struct stat st {};
    if (::stat(std::string(path).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

std::uint64_t FileManager::folderSize(std::string_view path) {
    std::error_code ec;
    std::uint64_t total = 0;
    fs::recursive_directory_iterator it(toPath(path), fs::directory_options::skip_permission_denied,
                                        ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code sizeError;
        if (it->is_regular_file(sizeError)) {
            // Adds file lengths, not the disk blocks used. A folder that is missing or cannot be
            // opened gives 0, and an entry whose size cannot be read is left out.
            auto size = it->file_size(sizeError);
            if (!sizeError) total += size;
        }
    }
    return total;
}

std::optional<std::uint64_t> FileManager::freeDiskSpace(std::string_view path) {
    struct statvfs st {};
    if (::statvfs(std::string(path).c_str(), &st) != 0) return std::nullopt;
    // Counts the blocks open to unprivileged users, in units of f_frsize: 1000 blocks of 4096
    // bytes give 4,096,000. The cast comes first so the product is computed in 64 bits.
    return static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
}

bool FileManager::setExcludedFromBackup(std::string_view path, bool excluded, FileError* error) {
    std::string p(path);
    int rc = excluded ? ::setxattr(p.c_str(), BackupExclusionAttribute, "1", 1, 0)
                      : ::removexattr(p.c_str(), BackupExclusionAttribute);
    // ENODATA on removal means the mark was not there, which is the state asked for, so it counts
    // as success.
    if (rc != 0 && !(!excluded && errno == ENODATA))
        return failErrno(error, errno, "cannot mark for backup", path, true);
    return ok(error);
}

bool FileManager::isExcludedFromBackup(std::string_view path) {
    char value[4];
    // A missing attribute or an unreadable path gives -1 and so reads as not excluded; the value
    // itself is not looked at.
    return ::getxattr(std::string(path).c_str(), BackupExclusionAttribute, value, sizeof value) > 0;
}

std::optional<double> FileManager::modificationDate(std::string_view path) {
    struct stat st {};
    if (::stat(std::string(path).c_str(), &st) != 0) return std::nullopt;
    return static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9;
}

bool FileManager::setModificationDate(std::string_view path, double secondsSince1970,
                                      FileError* error) {
    struct timespec times[2];
    times[0].tv_sec = 0;
    // Leaves the access time as it is, since utimensat() takes both times together.
    times[0].tv_nsec = UTIME_OMIT;
    // Rounding down keeps the nanoseconds from going negative for times before 1970: -1.25 becomes
    // -2 seconds plus 750,000,000 ns.
    double whole = std::floor(secondsSince1970);
    times[1].tv_sec = static_cast<time_t>(whole);
    times[1].tv_nsec = static_cast<long>((secondsSince1970 - whole) * 1e9);
    if (::utimensat(AT_FDCWD, std::string(path).c_str(), times, 0) != 0)
        return failErrno(error, errno, "cannot set the date of", path, true);
    return ok(error);
}

bool isSafePathSegment(std::string_view segment) {
    if (segment.empty() || segment.size() > 255 || segment == "." || segment == "..") return false;
    // Bytes are read unsigned so that UTF-8 bytes from 0x80 up pass; as signed values they would
    // fall below 0x20 and be refused. "a..b" is accepted, "../x" fails on the slash.
    for (unsigned char c : segment) {
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
    }
    return true;
}

std::string joinPath(std::string_view base, std::string_view component) {
    return joinPath({base, component});
}

// Puts one slash between parts and skips empty ones: "/a/", "/b", "" and "c" give "/a/b/c". The
// first non-empty part is kept as it stands, so a leading slash survives, while later parts lose
// theirs and cannot restart the path at the root.
std::string joinPath(std::initializer_list<std::string_view> parts) {
    std::string result;
    for (std::string_view part : parts) {
        if (part.empty()) continue;
        if (result.empty()) {
            result = part;
            continue;
        }
        while (!part.empty() && part.front() == '/') part.remove_prefix(1);
        if (part.empty()) continue;
        if (result.back() != '/') result += '/';
        result += part;
    }
    return result;
}

namespace {
// Stops at one character, so "/" and "//" both end as "/" and not as empty text.
std::string_view trimTrailingSlashes(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path;
}
}  // namespace

// "/a/b/" gives "b", a name without a slash comes back whole, and "/" stays "/".
std::string lastPathComponent(std::string_view path) {
    path = trimTrailingSlashes(path);
    auto slash = path.rfind('/');
    if (slash == std::string_view::npos || path == "/") return std::string(path);
    return std::string(path.substr(slash + 1));
}

// "/a/b/" gives "/a", "/a" gives "/", and a bare "a" gives empty text.
std::string deletingLastPathComponent(std::string_view path) {
    path = trimTrailingSlashes(path);
    auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

std::string pathExtension(std::string_view path) {
    std::string name = lastPathComponent(path);
    auto dot = name.rfind('.');
    // A leading dot marks a hidden file, not an extension: ".profile" has none, while
    // "archive.tar.gz" has "gz".
    if (dot == std::string::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

std::string deletingPathExtension(std::string_view path) {
    // Trimmed first because the cut below counts from the end: "/x/a.txt/" becomes "/x/a.txt", and
    // 8 - 3 - 1 keeps the 4 characters "/x/a". A name ending in a bare dot has an empty extension
    // and keeps its dot.
    path = trimTrailingSlashes(path);
    std::string extension = pathExtension(path);
    if (extension.empty()) return std::string(path);
    return std::string(path.substr(0, path.size() - extension.size() - 1));
}

std::string appendingPathExtension(std::string_view path, std::string_view extension) {
    // Without the trim, "/x/a/" with "gz" would become "/x/a/.gz", a hidden file inside the
    // folder, instead of "/x/a.gz".
    std::string result(trimTrailingSlashes(path));
    if (extension.empty()) return result;
    return result + "." + std::string(extension);
}

}  // namespace base
