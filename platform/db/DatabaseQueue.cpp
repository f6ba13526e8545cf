#include "db/DatabaseQueue.h"

#include <atomic>
#include <cassert>
#include <mutex>
#include <thread>

#include "db/DbDetail.h"

namespace db {

// A synchronous block runs on the calling thread while that thread holds the queue, as a serial
// dispatch queue runs a synchronous block: the caller waits for its turn, blocks never overlap,
// and no thread switch is paid per call (a hand-off to a worker thread made a keyed query
// several times slower than the bare SQLite call). The connection is only ever used by the
// thread that holds the queue.
struct DatabaseQueue::State {
    explicit State(std::string path) : database(std::move(path)) {}

    Database database;                      // touched only by the holder of `serial`
    std::mutex serial;                      // held for the whole of a block
    std::atomic<std::thread::id> holder{};  // the thread inside a block, if any
    mutable std::mutex info;                // guards the two fields below
    bool open = false;
    std::string openError;
};

DatabaseQueue::DatabaseQueue(std::string path, int flags)
    : path_(std::move(path)), flags_(flags), state_(std::make_unique<State>(path_)) {
    inDatabase([](Database&) {});  // opens the file now, so openError() tells at once
}

std::shared_ptr<DatabaseQueue> DatabaseQueue::databaseQueueWithPath(std::string path, int flags) {
    return std::make_shared<DatabaseQueue>(std::move(path), flags);
}

DatabaseQueue::~DatabaseQueue() {
    if (isCurrentThread()) {
        detail::logError("DatabaseQueue destroyed from inside one of its blocks: " + path_);
        assert(false && "DatabaseQueue destroyed from inside one of its blocks");
        return;
    }
    // Wait for a block that is still running on another thread.
    std::lock_guard lock(state_->serial);
    state_->database.close();
}

bool DatabaseQueue::isCurrentThread() const {
    return state_->holder.load() == std::this_thread::get_id();
}

bool DatabaseQueue::isOpen() const {
    std::lock_guard lock(state_->info);
    return state_->open;
}

std::string DatabaseQueue::openError() const {
    std::lock_guard lock(state_->info);
    return state_->openError;
}

void DatabaseQueue::submit(const std::function<void(Database&)>& block) {
    if (isCurrentThread()) {
        // Waiting for the queue from inside one of its own blocks would wait forever.
        detail::logError("block submitted to its own DatabaseQueue from inside a block; not run: " +
                         path_);
        assert(false && "nested DatabaseQueue submit (would deadlock)");
        return;
    }
    State& s = *state_;
    std::lock_guard lock(s.serial);
    s.holder.store(std::this_thread::get_id());
    struct Release {
        State& s;
        ~Release() { s.holder.store(std::thread::id()); }
    } release{s};

    if (!s.database.isOpen()) {
        bool ok = s.database.open(flags_);
        std::lock_guard guard(s.info);
        s.open = ok;
        s.openError = ok ? "" : s.database.lastErrorMessage();
    }
    block(s.database);  // an exception goes on to the caller; the guards release the queue
}

void DatabaseQueue::inDatabase(const std::function<void(Database&)>& block) {
    submit(block);
}

void DatabaseQueue::runTransaction(const std::function<void(Database&, bool&)>& block,
                                   bool deferred) {
    submit([&](Database& db) {
        bool began = deferred ? db.beginDeferredTransaction() : db.beginTransaction();
        if (!began) {
            // The block still runs; its own calls then report the failure.
            detail::logError("could not begin a transaction on " + path_ + ": " +
                             db.lastErrorMessage());
        }
        bool rollback = false;
        try {
            block(db, rollback);
        } catch (...) {
            if (began && db.isInTransaction()) db.rollback();
            throw;
        }
        if (!began || !db.isInTransaction()) return;  // the block ended it itself
        if (rollback) {
            db.rollback();
        } else if (!db.commit() && db.isInTransaction()) {
            // A COMMIT that could not write (a full disk, an I/O error) may have ended the
            // transaction already; only one still open is rolled back.
            db.rollback();
        }
    });
}

void DatabaseQueue::inTransaction(const std::function<void(Database&, bool& rollback)>& block) {
    runTransaction(block, false);
}

void DatabaseQueue::inDeferredTransaction(
    const std::function<void(Database&, bool& rollback)>& block) {
    runTransaction(block, true);
}

void DatabaseQueue::close() {
    submit([this](Database& db) {
        db.close();
        std::lock_guard guard(state_->info);
        state_->open = false;
    });
}

}  // namespace db
