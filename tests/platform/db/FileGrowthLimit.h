#pragma once
// While one lives, no file may grow more than `room` bytes past the largest file now under a
// folder, as on a disk that is nearly full: a write past it fails (EFBIG) instead of raising
// SIGXFSZ. restore() (or the end of its life) puts the process's limit and signal back.

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

namespace dbtest {

class FileGrowthLimit {
  public:
    FileGrowthLimit(const std::filesystem::path& folder, std::uintmax_t room) {
        std::uintmax_t largest = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                largest = std::max<std::uintmax_t>(largest, entry.file_size());
        if (getrlimit(RLIMIT_FSIZE, &before_) != 0) return;
        oldSignal_ = signal(SIGXFSZ, SIG_IGN);
        rlimit small = before_;
        small.rlim_cur = static_cast<rlim_t>(largest + room);
        active_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
        if (!active_) signal(SIGXFSZ, oldSignal_);
    }
    ~FileGrowthLimit() { restore(); }
    FileGrowthLimit(const FileGrowthLimit&) = delete;
    FileGrowthLimit& operator=(const FileGrowthLimit&) = delete;

    bool active() const { return active_; }
    void restore() {
        if (!active_) return;
        setrlimit(RLIMIT_FSIZE, &before_);
        signal(SIGXFSZ, oldSignal_);
        active_ = false;
    }

  private:
    rlimit before_{};
    sighandler_t oldSignal_ = SIG_DFL;
    bool active_ = false;
};

}  // namespace dbtest
