// The teacher's customised books on the book base (the exam base): books, their categories
// (lists of lessons) and the link of a book to a summary on the API base. Ids are texts.

#include "src/net/TeacherServerCommunicator.h"

#include "src/net/EndpointAddresses.h"

// Builds and starts the requests for customised books; the calls return nothing themselves. Each
// method that builds a URL first asks tokenQueryOrUnauthorized for the token query and sends
// nothing when that comes back empty. The token is then already part of the URL, so the send calls
// that take a needAccessToken flag get false. Creating, renaming and linking go out as forms,
// removal as DELETE.
void TeacherServerCommunicator::getCustomizedBooks(const std::optional<std::string>& catalogId) {
    getCustomizedBooks_etag(catalogId, std::nullopt);
}

// catalog_id joins the URL only when catalogId holds a value; a present but empty text still adds
// the key.
void TeacherServerCommunicator::getCustomizedBooks_etag(const std::optional<std::string>& catalogId,
                                                        const std::optional<std::string>& etag) {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    std::string url = endpoint::book() + "/book?" + *q;
    if (catalogId) url += "&catalog_id=" + endpoint::encode(*catalogId);
    sendGetWithEtag(url, false, etag);
}

void TeacherServerCommunicator::createOneBookWithName_catalogs_cover_summary(
    const std::string& name, const std::optional<std::vector<std::string>>& catalogs,
    const std::optional<std::string>& cover, const std::optional<std::string>& summary) {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    // The form request has to exist before the setPostValue_forKey calls below can fill it.
    makeFormRequest(endpoint::book() + "/book?" + *q);
    setPostValue_forKey(name, "name");
    if (catalogs) {
        // The key repeats, one call per id: ids 3 and 7 make two "catalogs" calls. Without a list
        // the key is left out.
        for (const auto& id : *catalogs) setPostValue_forKey(id, "catalogs");
    }
    // Older and newer bookshelves read the cover under different names.
    setPostValue_forKey(cover, "cover");
    setPostValue_forKey(cover, "coverV2");
    setPostValue_forKey(summary, "summary");
    // nullopt stands for the URL, because makeFormRequest has already set up the request that is
    // started here.
    requestAsynchronous(std::nullopt);
}

void TeacherServerCommunicator::createOneCatagoryWithBookId_name_summary(
    const std::string& bookId, const std::string& name, const std::optional<std::string>& summary) {
    const auto q = tokenQueryOrUnauthorized();
    if (q) {
        sendForm(endpoint::book() + "/book/" + endpoint::encode(bookId) + "/list?" + *q,
                 {{"name", name}, {"summary", summary}});
    }
}

// The id opens the query, so the token follows with "&": book 12 and category 5 give
// /book/12/list?id=5& and then the token query.
void TeacherServerCommunicator::deleteOneCatagoryWithBookId_categoryId(
    const std::string& bookId, const std::string& categoryId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q) {
        requestAsynchronous_needAccessToken_requestMethod(
            endpoint::book() + "/book/" + endpoint::encode(bookId) +
                "/list?id=" + endpoint::encode(categoryId) + "&" + *q,
            false, "DELETE");
    }
}

void TeacherServerCommunicator::deleteBookWithBookId(const std::string& bookId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q) {
        requestAsynchronous_needAccessToken_requestMethod(
            endpoint::book() + "/book/" + endpoint::encode(bookId) + "?" + *q, false, "DELETE");
    }
}

// An empty categoryId renames the book itself; renameBookByBookId_name relies on this.
void TeacherServerCommunicator::renameCategoryByBookId_categoryId_name(
    const std::string& bookId, const std::optional<std::string>& categoryId,
    const std::optional<std::string>& name) {
    const auto q = tokenQueryOrUnauthorized();
    if (q) {
        sendForm(endpoint::book() + "/book/" + endpoint::encode(bookId) + "/rename?" + *q,
                 {{"id", categoryId}, {"name", name}});
    }
}

void TeacherServerCommunicator::renameBookByBookId_name(const std::string& bookId,
                                                        const std::string& name) {
    renameCategoryByBookId_categoryId_name(bookId, std::nullopt, name);
}

void TeacherServerCommunicator::getAllBookSummary() {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(endpoint::api() + "/summary/all_url?type=1&" + *q,
                                            false);
}

void TeacherServerCommunicator::getBookSummary(const std::string& bookId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(
            endpoint::api() + "/summary/url?bookId=" + endpoint::encode(bookId) + "&" + *q, false);
}

// Both ids travel in the form body, so unlike the ids placed in URLs they are not passed through
// endpoint::encode here.
void TeacherServerCommunicator::bindBook_withSummary(const std::string& bookId,
                                                     const std::string& summaryId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q) {
        sendForm(endpoint::api() + "/summary/link?" + *q,
                 {{"bookId", bookId}, {"summaryId", summaryId}});
    }
}
