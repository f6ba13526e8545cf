#pragma once
// base::FileManager: the file operations the app performs on its sandbox and bundle (exists,
// folders, listing, move, copy, remove, whole-file reads and atomic writes, sizes, free space,
// backup exclusion, modification dates). Every operation reports failure through its return value
// and an optional FileError; nothing throws.
//
// Also the path helpers that turn ids and names into paths: isSafePathSegment() must approve any
// outside text (a server id, a course id, a file name from an answer) before it becomes part of a
// path, so that "..", "/" or control characters cannot leave the intended folder.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

using Bytes = std::vector<std::uint8_t>;

// Why an operation failed. The codes are the ones the app's code compares against (a move onto an
// existing file is FileExists, 516).
struct FileError {
    enum Code : int {
        None = 0,
        NoSuchFile = 4,
        ReadFailed = 256,
        InvalidFileName = 258,
        WriteFailed = 512,
        FileExists = 516,
        OutOfSpace = 640,
        NotSupported = 3328,
    };
    int code = None;
    std::string message;  // readable, names the path and the system's reason
};

class FileManager {
  public:
    static bool exists(std::string_view path);
    // exists() and tells whether it is a folder (symbolic links are followed).
    static bool exists(std::string_view path, bool* isDirectory);
    static bool isDirectory(std::string_view path);

    // Creates the folder and any missing parents; an existing folder is success.
    static bool createDirectory(std::string_view path, FileError* error = nullptr);
    // Names (not paths) of the entries of a folder, sorted by name; "." and ".." left out.
    static std::optional<std::vector<std::string>> contentsOfDirectory(std::string_view path,
                                                                       FileError* error = nullptr);
    // Moves a file or folder. Fails with FileExists when `to` exists: nothing is overwritten.
    // Works across file systems (copy, then remove).
    static bool move(std::string_view from, std::string_view to, FileError* error = nullptr);
    // Copies a file or a whole folder. Fails with FileExists when `to` exists.
    static bool copy(std::string_view from, std::string_view to, FileError* error = nullptr);
    // Removes a file or a folder with everything in it. A missing path is NoSuchFile.
    static bool remove(std::string_view path, FileError* error = nullptr);

    static std::optional<Bytes> readFile(std::string_view path, FileError* error = nullptr);
    static std::optional<std::string> readText(std::string_view path, FileError* error = nullptr);
    // Writes the whole file so that readers see the old or the new content, never a part: the
    // data goes to a temporary file in the same folder, flushed to disk, then renamed over the
    // target (missing folders are made). `ownerOnly`: readable by its owner alone from its first
    // byte (0600); a file replacing another is open to no more users than it (0600 stays 0600).
    static bool writeFileAtomically(std::string_view path, std::string_view data,
                                    FileError* error = nullptr, bool ownerOnly = false);
    static bool writeFileAtomically(std::string_view path, const Bytes& data,
                                    FileError* error = nullptr, bool ownerOnly = false);
    // The same for content too large to hold whole first: `produce` hands its pieces, in order, to
    // the function it is given, which answers false once a piece cannot be written; `produce`
    // then answers false and nothing replaces the target.
    using PieceWriter = std::function<bool(std::string_view piece)>;
    static bool writeFileAtomicallyInPieces(std::string_view path,
                                            const std::function<bool(const PieceWriter&)>& produce,
                                            FileError* error = nullptr, bool ownerOnly = false);
    // Whether a file name is that of a temporary file of writeFileAtomically.
    static bool isAtomicWriteTemporaryName(std::string_view name);
    // Removes, in `folder` and below, the temporary files that atomic writes of other processes
    // left behind (a process killed between writing and renaming); those of this process are
    // kept, as its writes may be under way. Returns how many were removed.
    static std::size_t removeLeftoverTemporaryFiles(std::string_view folder);

    // Size in bytes of a file; nullopt when it does not exist or is a folder.
    static std::optional<std::uint64_t> fileSize(std::string_view path);
    // Sum of the sizes of the files in a folder and its subfolders (0 when missing).
    static std::uint64_t folderSize(std::string_view path);
    // Bytes available to the app on the file system holding `path`.
    static std::optional<std::uint64_t> freeDiskSpace(std::string_view path);

    // Marks a file or folder as not to be backed up (an extended attribute). File systems
    // without user attributes answer NotSupported.
    static bool setExcludedFromBackup(std::string_view path, bool excluded,
                                      FileError* error = nullptr);
    static bool isExcludedFromBackup(std::string_view path);

    // Seconds since 1970; nullopt when the path does not exist.
    static std::optional<double> modificationDate(std::string_view path);
    static bool setModificationDate(std::string_view path, double secondsSince1970,
                                    FileError* error = nullptr);
};

// A single path component that is safe to join under a folder: not empty, at most 255 bytes, not
// "." or "..", and free of '/', '\\', NUL and other control characters.
bool isSafePathSegment(std::string_view segment);

// Joins path parts with exactly one '/' between them; empty parts are skipped.
std::string joinPath(std::string_view base, std::string_view component);
std::string joinPath(std::initializer_list<std::string_view> parts);

// "a/b/c.mp3" -> "c.mp3"; "a/b/" -> "b".
std::string lastPathComponent(std::string_view path);
// "a/b/c.mp3" -> "a/b"; "c.mp3" -> "".
std::string deletingLastPathComponent(std::string_view path);
// "a/b/c.mp3" -> "mp3"; "a.d/c" -> ""; ".hidden" -> "".
std::string pathExtension(std::string_view path);
// "a/b/c.mp3" -> "a/b/c".
std::string deletingPathExtension(std::string_view path);
// "a/c" + "wav" -> "a/c.wav".
std::string appendingPathExtension(std::string_view path, std::string_view extension);

}  // namespace base
