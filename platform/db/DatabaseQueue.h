#pragma once
// db::DatabaseQueue: one SQLite file behind one serial queue. Blocks run one at a time, never
// overlapping, and the caller waits until its block is done, so a connection is never used by
// two threads at once and callers on any thread see each other's writes in the order their
// blocks ran. Make one queue per file and share it.
//
// A block runs on the submitting thread while that thread holds the queue (the way a serial
// dispatch queue runs a synchronous block), so a call costs no thread switch.
//
// Submitting a block from inside a block of the same queue would wait for itself. That is a
// programming error: debug builds assert; release builds log an error and return at once
// without running the inner block. Blocks may use other queues.
//
// An exception thrown by a block goes on to the caller (a transaction block that throws is
// rolled back first); the queue stays usable.

#include <functional>
#include <memory>
#include <string>

#include "db/Database.h"

namespace db {

class DatabaseQueue {
  public:
    // Opens the file (making it and its parent folders with OpenCreate).
    // When opening fails the queue still runs blocks; the database then answers every call with
    // an error (see openError()).
    explicit DatabaseQueue(std::string path, int flags = OpenDefault);
    static std::shared_ptr<DatabaseQueue> databaseQueueWithPath(std::string path,
                                                                int flags = OpenDefault);
    ~DatabaseQueue();  // waits for a running block, then closes the database
    DatabaseQueue(const DatabaseQueue&) = delete;
    DatabaseQueue& operator=(const DatabaseQueue&) = delete;

    const std::string& path() const { return path_; }
    bool isOpen() const;
    // The error of the last open, "" when the database opened.
    std::string openError() const;

    // Runs block when the queue is free and returns when it is done.
    void inDatabase(const std::function<void(Database&)>& block);
    // Runs block inside BEGIN IMMEDIATE ... COMMIT; setting rollback to true rolls back instead.
    void inTransaction(const std::function<void(Database&, bool& rollback)>& block);
    // The same with a deferred BEGIN (locks taken when first needed).
    void inDeferredTransaction(const std::function<void(Database&, bool& rollback)>& block);

    // Closes the database (blocks submitted afterwards reopen it).
    void close();

    // True on a thread that is running a block of this queue.
    bool isCurrentThread() const;

  private:
    void submit(const std::function<void(Database&)>& block);
    void runTransaction(const std::function<void(Database&, bool&)>& block, bool deferred);

    struct State;
    std::string path_;
    int flags_;
    std::unique_ptr<State> state_;
};

}  // namespace db
