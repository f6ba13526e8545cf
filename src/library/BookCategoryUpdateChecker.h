#pragma once
// BookCategoryUpdateChecker: the process-wide walker that keeps the cached lesson lists of the
// shelf's books current. A book is a candidate when a lesson list of it is cached and that list's
// "lastModified" is not the version the shelf recorded for the book's id (books never opened are
// fetched when opened). Candidates queue in order, each once, and their lesson lists are fetched
// one at a time into the cache; a failed or refused answer keeps the book queued, behind the
// others, for the next check. A check drops queued books that are not on the list it is given
// (another catalog's shelf, or a book the service removed): their lists belong to another folder.
//
// Only ids that the lesson-list route can name (a number or its decimal text) are queued: any
// other id would ask for another book's list.
//
// Main thread; requests answer on it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"
#include "src/net/ServerCommunicatorDelegate.h"

class TeacherServerCommunicator;

class BookCategoryUpdateChecker : public ServerCommunicatorDelegate,
                                  public std::enable_shared_from_this<BookCategoryUpdateChecker> {
  public:
    static std::shared_ptr<BookCategoryUpdateChecker> sharedInstance();
    static void resetForTesting();
    ~BookCategoryUpdateChecker() override;

    // Queues the books of the list whose lesson list needs renewing and starts fetching.
    void checkByBookList(const base::Value& bookList);
    // Whether the cached lesson list of the book (id as text) is out of date.
    bool checkIsBookCategoryNeedUpdate(const base::Value& bookId);
    // The ids (as text) of the list's books that need renewing, in list order.
    std::vector<std::string> getUpdateCandidateBookId(const base::Value& bookList);
    // Requests the lesson list of the first queued id; nothing when the queue is empty.
    void getBookCategoryInfoFromServer();

    const std::vector<std::string>& updateCandidatedBookList() const {
        return updateCandidatedBookList_;
    }
    std::shared_ptr<TeacherServerCommunicator> serverCommunicator() const {
        return serverCommunicator_;
    }

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  protected:
    BookCategoryUpdateChecker() = default;

  private:
    std::shared_ptr<TeacherServerCommunicator> serverCommunicator_;
    std::vector<std::string> updateCandidatedBookList_;
};
