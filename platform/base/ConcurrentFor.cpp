#include "base/ConcurrentFor.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace base {

namespace {

// At most three helpers: the loops it serves are a frame's, and the rest of the machine (audio,
// network, decoding) keeps cores of its own.
constexpr int kMaxHelpers = 3;

thread_local bool insidePiece = false;
std::atomic<bool> aloneForTesting{false};

void runAlone(int count, const std::function<void(int)>& work) {
    for (int i = 0; i < count; ++i) work(i);
}

class Pool {
  public:
    Pool() : owner_(::getpid()) {
        const int cores = int(std::thread::hardware_concurrency());
        const int helpers = std::clamp(cores - 1, 0, kMaxHelpers);
        for (int i = 0; i < helpers; ++i) threads_.emplace_back([this] { serve(); });
        helpers_ = helpers;
    }

    int width() const { return helpers_.load() + 1; }

    // The helpers end when the process exits: nothing outlives main() waiting on the pool, and
    // the exit's own checks (the leak checker stops every thread) find no idle threads of ours.
    // Loops after that run on their calling thread. A forked child has no helpers to end.
    void stop() {
        if (::getpid() != owner_) return;
        std::lock_guard<std::mutex> busy(callers_);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
        threads_.clear();
        helpers_ = 0;
    }

    void run(int count, const std::function<void(int)>& work) {
        std::unique_lock<std::mutex> busy(callers_, std::try_to_lock);
        if (!busy || helpers_ == 0 || ::getpid() != owner_) {
            runAlone(count, work);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            work_ = &work;
            count_ = count;
            next_.store(0, std::memory_order_relaxed);
            ++generation_;
        }
        wake_.notify_all();
        take(work);
        // Every piece is claimed; wait for helpers still inside one, then close the job so a
        // helper waking late finds nothing.
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return inside_ == 0; });
        work_ = nullptr;
    }

  private:
    void take(const std::function<void(int)>& work) {
        insidePiece = true;
        for (int i; (i = next_.fetch_add(1, std::memory_order_relaxed)) < count_;) work(i);
        insidePiece = false;
    }

    void serve() {
        std::uint64_t seen = 0;
        for (;;) {
            const std::function<void(int)>* work;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || (work_ && generation_ != seen); });
                if (stopping_) return;
                seen = generation_;
                work = work_;
                ++inside_;
            }
            take(*work);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                --inside_;
            }
            idle_.notify_one();
        }
    }

    const pid_t owner_;
    std::vector<std::thread> threads_;
    std::atomic<int> helpers_{0};  // 0 once stopped
    bool stopping_ = false;        // under mutex_
    std::mutex callers_;           // one loop at a time; others run alone
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    const std::function<void(int)>* work_ = nullptr;  // the running loop's, under mutex_
    int count_ = 0;
    std::uint64_t generation_ = 0;
    int inside_ = 0;  // helpers taking pieces of the running loop
    std::atomic<int> next_{0};
};

Pool& pool() {
    // Never destroyed (a loop may still run while other statics go); its helpers end at exit.
    static Pool* p = [] {
        auto* made = new Pool;
        std::atexit([] { pool().stop(); });
        return made;
    }();
    return *p;
}

}  // namespace

void concurrentFor(int count, const std::function<void(int)>& work) {
    if (count <= 0) return;
    if (count == 1 || insidePiece || aloneForTesting.load(std::memory_order_relaxed)) {
        runAlone(count, work);
        return;
    }
    pool().run(count, work);
}

int concurrentForWidth() {
    return aloneForTesting.load(std::memory_order_relaxed) ? 1 : pool().width();
}

void runConcurrentForAloneForTesting(bool alone) {
    aloneForTesting.store(alone, std::memory_order_relaxed);
}

}  // namespace base
