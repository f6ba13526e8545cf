#pragma once
// testing_support::SmallDisk: a small file system (tmpfs) mounted on a folder for one test, so that
// the app's files there meet a full disk as on a device: fill() takes its last free byte,
// makeRoom() gives the room back. Mounting needs root (CI runs as root): without it ready() is
// false and skipReason() says why, for GTEST_SKIP. The folder's files are gone once it is unmounted
// (when the object goes).

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

class SmallDisk {
  public:
    // Mounts `kilobytes` of tmpfs on `folder` (made when missing).
    SmallDisk(std::string folder, int kilobytes) : folder_(std::move(folder)) {
        if (geteuid() != 0) {
            why_ = "a full disk is made with a tmpfs mount, which needs root (CI runs as root)";
            return;
        }
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
        const std::string options = "size=" + std::to_string(kilobytes) + "k";
        if (mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            why_ = "mounting a tmpfs on " + folder_ + " failed: " + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool ready() const { return mounted_; }
    const std::string& skipReason() const { return why_; }
    const std::string& folder() const { return folder_; }

    // Takes every free byte with a filler file; true once a write has failed for want of room.
    bool fill() {
        const std::string path = folder_ + "/.filler-" + std::to_string(fillers_++);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return errno == ENOSPC;
        files_.push_back(path);
        const std::vector<char> block(4096, 'x');
        bool full = false;
        // Unbuffered: each block reaches the file system, so the failing one is known.
        std::setvbuf(f, nullptr, _IONBF, 0);
        for (int i = 0; i < 1 << 20 && !full; ++i)
            full = std::fwrite(block.data(), 1, block.size(), f) < block.size();
        // The last blocks' worth of bytes, so not even a short write finds room.
        for (int i = 0; i < 64; ++i)
            if (std::fwrite(block.data(), 1, 1, f) < 1) break;
        std::fclose(f);
        return full;
    }
    // Gives back what fill() took.
    void makeRoom() {
        for (const auto& path : files_) std::remove(path.c_str());
        files_.clear();
    }

  private:
    std::string folder_;
    std::string why_;
    bool mounted_ = false;
    int fillers_ = 0;
    std::vector<std::string> files_;
};

}  // namespace testing_support
