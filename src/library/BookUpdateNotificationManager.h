#pragma once
// BookUpdateNotificationManager: one per teacher book view. After the teacher renamed or deleted a
// practice book it fetches the current catalog's book list again (and the practice books where
// the catalog has them), caches the shelf, records the list's version tag and announces it with
// "MsgNeedUpdateBookInfoDone". The tag is stored only together with the shelf it describes, so a
// later new-information check never takes an old cached shelf for the current one.
//
// Main thread; no overlay, no callbacks. Make it with create() (its requests call back through a
// weak pointer).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"
#include "src/net/ServerCommunicatorDelegate.h"

class TeacherServerCommunicator;

class BookUpdateNotificationManager
    : public ServerCommunicatorDelegate,
      public std::enable_shared_from_this<BookUpdateNotificationManager> {
  public:
    static constexpr std::int64_t kBookShelfTag = 0;
    static constexpr std::int64_t kCustomizedBooksTag = 1;

    static std::shared_ptr<BookUpdateNotificationManager> create();
    ~BookUpdateNotificationManager() override;

    // Fetches the book list of the current catalog (communicator made on first use).
    void getBookInfo();

    // Notes the "Etag" of the book list until its body is accepted.
    void handleReceivedResponseHeaders(net::HttpRequest& request) override;
    void handleRequestCompletion(net::HttpRequest& request) override;
    // Drops the noted tag; the stored one stays.
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

    std::shared_ptr<TeacherServerCommunicator> serverCommunicator() const {
        return serverCommunicator_;
    }

  protected:
    BookUpdateNotificationManager() = default;

  private:
    std::shared_ptr<TeacherServerCommunicator> serverCommunicator_;
    std::optional<std::string> pendingBookshelfTag_;
    base::Value bookInfoArray_;
};
