/*
 * Keeps a table of values waiting to be written, keyed by path, beside a serial queue that writes
 * them to disk. Each request gets a ticket and replaces the table entry for its path; its job
 * writes only if that ticket is still the one in the table. Reads consult the table before the
 * file. One mutex guards the table and counters but is released during file work, so callers are
 * not held up by a long write.
 */
#include "src/storage/BackgroundArchives.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "base/DispatchQueue.h"
#include "base/FileManager.h"
#include "base/TestReset.h"
#include "src/storage/PLECourseInfoCacheManager.h"

using base::Value;

namespace background_archives {

namespace {

struct Waiting {
    Value value;
    std::uint64_t ticket = 0;
};

struct Writer {
    std::mutex lock;
    std::condition_variable done;
    std::map<std::string, Waiting> newest;  // by path: the last value asked for, not yet written
    std::uint64_t tickets = 0;
    // Counts jobs, including superseded ones that write nothing, so it can exceed the size of
    // newest.
    std::size_t queued = 0;
    std::shared_ptr<base::DispatchQueue> queue;
};

// Never destroyed: a write may still finish while the process's statics go.
Writer& writer() {
    static auto* w = new Writer();
    return *w;
}

}  // namespace

bool writeLater(const std::string& path, Value root) {
    if (root.isNil() || path.empty() ||
        !base::FileManager::isDirectory(base::deletingLastPathComponent(path)))
        return false;
    Writer& w = writer();
    std::uint64_t ticket = 0;
    std::shared_ptr<base::DispatchQueue> queue;
    {
        std::lock_guard guard(w.lock);
        ticket = ++w.tickets;
        // Replacing the entry is what cancels an older write. With tickets 5 and 6 for one path,
        // job 5 finds 6 here and skips, and job 6 writes.
        w.newest[path] = Waiting{root, ticket};
        ++w.queued;
        if (!w.queue) w.queue = base::DispatchQueue::serial("background archives");
        queue = w.queue;
    }
    queue->async([path, root = std::move(root), ticket] {
        Writer& w = writer();
        bool newest = false;
        {
            std::lock_guard guard(w.lock);
            const auto it = w.newest.find(path);
            // A missing entry also means superseded: a later ticket's job has already written and
            // removed it.
            newest = it != w.newest.end() && it->second.ticket == ticket;
        }
        // A newer write of the file waits behind this one: it alone is carried out.
        if (newest) PLECourseInfoCacheManager::writeArchive(root, path);
        {
            std::lock_guard guard(w.lock);
            const auto it = w.newest.find(path);
            // The ticket is compared again because a new request may have come in during the
            // write; erasing its entry would make its own job skip.
            if (it != w.newest.end() && it->second.ticket == ticket) w.newest.erase(it);
            --w.queued;
        }
        w.done.notify_all();
    });
    return true;
}

Value read(const std::string& path) {
    if (path.empty()) return {};
    {
        Writer& w = writer();
        std::lock_guard guard(w.lock);
        const auto it = w.newest.find(path);
        if (it != w.newest.end()) return it->second.value.copy();
    }
    return PLECourseInfoCacheManager::readArchive(path);
}

bool exists(const std::string& path) {
    if (path.empty()) return false;
    {
        Writer& w = writer();
        std::lock_guard guard(w.lock);
        if (w.newest.count(path)) return true;
    }
    return base::FileManager::exists(path);
}

bool waiting(const std::string& path) {
    Writer& w = writer();
    std::lock_guard guard(w.lock);
    return w.newest.count(path) > 0;
}

void waitForPendingWrites() {
    Writer& w = writer();
    std::unique_lock guard(w.lock);
    // The predicate is tested under the lock before sleeping, so an idle writer returns at once.
    w.done.wait(guard, [&] { return w.queued == 0; });
}

// Between tests and at the app's exit: every write asked for reaches its file first.
static const base::TestResetRegistration pendingArchiveWrites("background archive writes",
                                                              base::ResetLayer::Work,
                                                              [] { waitForPendingWrites(); });

}  // namespace background_archives
