/*
 * Drives net::HttpRequest against an HTTP server on the loopback interface and checks the order of
 * callbacks, request bodies, retries, cancelling, resumed downloads, caching and certificate
 * rules. A typical test registers routes on server_, creates a request and passes it with a fresh
 * Log to run(), which attaches the callbacks, starts the request and turns the main run loop until
 * it finishes or fails. The assertions then compare what the Log recorded, what the request itself
 * holds, and what the server saw through last() and count(). Routes that must stay unanswered wait
 * on the gate slow_, which has to open before the server stops.
 */
#include "net/HttpRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "LoopbackServer.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "base/Settings.h"
#include "net/HttpCache.h"
#include "net/URL.h"
#include "testing/TestWorld.h"

namespace {

using nettest::LoopbackServer;
using nettest::patternBytes;
using namespace std::chrono_literals;

// What a request reported, in order.
struct Log {
    // Consecutive progress reports collapse into one entry, so the list shows phases and not the
    // number of callbacks: headers, three body chunks and the end give "headers", "download",
    // "finished".
    std::vector<std::string> events;
    std::int64_t downloaded = 0;
    std::int64_t lastTotal = 0;
    // Each increment as reported, not collapsed; the resume test needs the first one to see the
    // bytes that were already on disk.
    std::vector<std::int64_t> deltas;
    std::vector<std::pair<std::int64_t, std::int64_t>> uploads;
    std::string error;
    // Set by success and failure alike and not reset by attach(), so a Log serves one request:
    // reusing it would satisfy run()'s condition before the new request had ended.
    bool ended = false;
    // Copied inside the headers callback, so a test can tell what was known at that moment from
    // what the request holds at the end.
    int statusAtHeaders = 0;
    std::string headerAtHeaders;

    // The callbacks keep a pointer to this Log, so it must stay alive and in place for as long as
    // the request can still call back.
    void attach(net::HttpRequest& r) {
        r.setOnResponseHeaders([this](net::HttpRequest& q) {
            events.push_back("headers");
            statusAtHeaders = q.responseStatus();
            headerAtHeaders = q.responseHeaders().value("x-lesson");
        });
        r.setOnDownloadProgress([this](net::HttpRequest&, std::int64_t delta, std::int64_t total) {
            if (events.empty() || events.back() != "download") events.push_back("download");
            downloaded += delta;
            deltas.push_back(delta);
            lastTotal = total;
        });
        r.setOnUploadProgress([this](net::HttpRequest&, std::int64_t sent, std::int64_t total) {
            if (events.empty() || events.back() != "upload") events.push_back("upload");
            uploads.emplace_back(sent, total);
        });
        r.setOnFinished([this](net::HttpRequest&) {
            events.push_back("finished");
            ended = true;
        });
        r.setOnFailed([this](net::HttpRequest&, const std::string& e) {
            events.push_back("failed");
            error = e;
            ended = true;
        });
    }
};

// Shared set-up for the request tests: one server, one gate and one sandbox path per test.
// Handlers can still be waiting on the gate when a test body returns, so they must not touch the
// test's local variables after their wait.
class HttpRequestTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        sandbox_ = base::Sandbox::root();
    }
    void TearDown() override {
        slow_.open();  // before the server stops: it waits for its routes
        TestWorld::TearDown();
    }

    // Starts the request and runs the main loop until it ends.
    void run(const std::shared_ptr<net::HttpRequest>& r, Log& log, double seconds = 10) {
        // Attached before the start, so that no early callback is missed.
        log.attach(*r);
        r->startAsynchronous();
        // A fatal assertion leaves only this helper, not the calling test, which then goes on with
        // whatever the Log holds. The time limit turns a request that never ends into a failure
        // instead of a hang.
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return log.ended; }, seconds))
            << net::redactedForLog(r->url());
    }

    std::string sandbox_;
    // Declared before server_ and therefore destroyed after it, so a handler that is still running
    // while the server is torn down has a live gate.
    nettest::Gate slow_;  // holds the slow routes' answers
    LoopbackServer server_;
};

// Pins the callback contract for a plain GET: status and headers can be read in the first
// callback, the progress deltas add up to the body size, and the end comes last.
TEST_F(HttpRequestTest, HeadersComeFirstThenBodyProgressThenFinish) {
    const std::string body = patternBytes(300 * 1024);
    // The handler refers to the local body without copying it; that works because run() does not
    // return before the request has ended.
    server_.http().Get("/lesson", [&](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Lesson", "7");
        res.set_content(body, "application/octet-stream");
    });
    auto r = net::HttpRequest::create(server_.url("/lesson"));
    Log log;
    run(r, log);

    // The shortest list with a body is headers, one collapsed download entry and finished, which
    // makes three. Being fatal, the check also keeps front() and back() away from an empty list.
    ASSERT_GE(log.events.size(), 3u);
    EXPECT_EQ(log.events.front(), "headers");
    EXPECT_EQ(log.events.back(), "finished");
    EXPECT_EQ(log.statusAtHeaders, 200);
    EXPECT_EQ(log.headerAtHeaders, "7");  // available (case-insensitively) before the body
    EXPECT_EQ(log.downloaded, static_cast<std::int64_t>(body.size()));
    EXPECT_EQ(log.lastTotal, static_cast<std::int64_t>(body.size()));
    EXPECT_EQ(r->responseStatus(), 200);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings of 307200 bytes on a
    // mismatch.
    EXPECT_TRUE(r->responseString() == body);
    EXPECT_EQ(r->responseHeaders().value("X-LESSON"), "7");
    EXPECT_FALSE(r->isExecuting());
    EXPECT_TRUE(r->isFinished());

    // An error status is an answer, not a failure; an empty body still brings its headers.
    server_.http().Get("/gone",
                       [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    auto missing = net::HttpRequest::create(server_.url("/gone"));
    Log missingLog;
    run(missing, missingLog);
    // No "download" entry: a body of zero bytes brings no progress report.
    EXPECT_EQ(missingLog.events, (std::vector<std::string>{"headers", "finished"}));
    EXPECT_EQ(missing->responseStatus(), 404);
}

TEST_F(HttpRequestTest, SendsMethodsBodiesAndTheUserAgent) {
    // All four methods answer on one path, so a request sent with the wrong method still gets its
    // answer and the mistake shows up in the recorded method.
    for (const char* path : {"/m"}) {
        server_.http().Get(path, [](const httplib::Request&, httplib::Response& res) {
            res.set_content("g", "text/plain");
        });
        server_.http().Post(path, [](const httplib::Request&, httplib::Response& res) {
            res.set_content("p", "text/plain");
        });
        server_.http().Put(path, [](const httplib::Request&, httplib::Response& res) {
            res.set_content("u", "text/plain");
        });
        server_.http().Delete(path, [](const httplib::Request&, httplib::Response& res) {
            res.set_content("d", "text/plain");
        });
    }
    struct Case {
        std::function<void(net::HttpRequest&)> configure;
        const char* method;
        const char* contentType;  // "" = none expected
        std::string body;
    };
    // The rows fix the defaults: without a body the method stays GET, method names are
    // upper-cased, a raw body is labelled application/octet-stream, and setting a body without a
    // method makes a POST. A Content-Type given by the caller wins over the default. JSON keeps
    // its keys in the given order ("name" before "n") and its UTF-8 text unescaped.
    const Case cases[] = {
        {[](net::HttpRequest&) {}, "GET", "", ""},
        {[](net::HttpRequest& r) { r.setMethod("delete"); }, "DELETE", "", ""},
        {[](net::HttpRequest& r) {
             r.setMethod("PUT");
             r.setPostBody(std::string_view("raw"));
         },
         "PUT", "application/octet-stream", "raw"},
        {[](net::HttpRequest& r) {
             r.setJsonBody(base::Value::dictionary({{"name", "李雷"}, {"n", 3}}));
         },
         "POST", "application/json", R"({"name":"李雷","n":3})"},
        {[](net::HttpRequest& r) {
             r.addRequestHeader("Content-Type", "text/xml;charset=utf-8");
             r.setPostBody(std::string_view("<Message/>"));
         },
         "POST", "text/xml;charset=utf-8", "<Message/>"},
    };
    for (const auto& c : cases) {
        auto r = net::HttpRequest::create(server_.url("/m"));
        c.configure(*r);
        Log log;
        run(r, log);
        // last() gives the latest request recorded for the path. Every case uses the same path, so
        // the record is read before the next case starts.
        auto got = server_.last("/m");
        EXPECT_EQ(got.method, c.method);
        EXPECT_EQ(got.header("Content-Type"), c.contentType) << c.method;
        EXPECT_EQ(got.body, c.body) << c.method;
        // A DELETE without a body must still state its length, as an explicit zero.
        if (std::string(c.method) == "DELETE") {
            EXPECT_EQ(got.header("Content-Length"), "0");
        }
        // regex_match has to cover the whole header: one token without spaces after "Pelinor/",
        // then the literal "(Linux)". Extra text at either end fails the test.
        EXPECT_TRUE(
            std::regex_match(got.header("User-Agent"), std::regex(R"(Pelinor/\S+ \(Linux\))")))
            << got.header("User-Agent");
    }
}

// addPostValue appends and keeps duplicates, so "id" is sent twice, while setPostValue replaces,
// so "replaced" is sent once with its last value.
TEST_F(HttpRequestTest, FormValuesAreUrlEncodedWithRepeatedKeys) {
    server_.http().Post("/form", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("ok", "text/plain");
    });
    // The values contain the characters that would break a form if sent raw: & and = as
    // separators, + and the space, text outside ASCII, an empty value, and an & inside a key.
    const std::vector<std::pair<std::string, std::string>> values = {
        {"q", "Tom & Jerry"}, {"eq", "a=b"},      {"plus", "1+1 2"}, {"id", "7"},
        {"id", "9"},          {"name", "李雷 😀"}, {"empty", ""},     {"k&y", "v"},
    };
    auto r = net::HttpRequest::create(server_.url("/form"));
    for (const auto& [k, v] : values) r->addPostValue(k, v);
    r->setPostValue("replaced", "old");
    r->setPostValue("replaced", "new");
    Log log;
    run(r, log);

    auto got = server_.last("/form");
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
    // A form body has the syntax of a query string, so it is put behind a dummy address and
    // decoded by net::URL. Comparing the lists checks the order and the repeated keys as well as
    // the values.
    auto parsed = net::URL::parse("http://h/?" + got.body);
    auto expected = values;
    expected.emplace_back("replaced", "new");
    EXPECT_EQ(parsed->queryItems(), expected);
    // The round trip above cannot show which escapes were used, so this pins them: "1+1 2" is sent
    // as 1%2B1%202, with the space as %20 and not as a plus sign.
    EXPECT_NE(got.body.find("plus=1%2B1%202"), std::string::npos) << got.body;
}

TEST_F(HttpRequestTest, MultipartPutsTextFieldsFirstAndFilesLast) {
    // Filled by the handler before it answers and read only after run() has returned, so the two
    // sides do not use them at the same time.
    std::vector<std::string> fileNames, fileTypes, fileContents, fieldValues;
    server_.http().Post("/upload", [&](const httplib::Request& req, httplib::Response& res) {
        // httplib looks parts up by field name and returns plain text fields the same way as
        // files, which is why policy and key are read with the same call below.
        for (const char* name : {"file", "extra"}) {
            auto f = req.get_file_value(name);
            fileNames.push_back(f.filename);
            fileTypes.push_back(f.content_type);
            fileContents.push_back(f.content);
        }
        for (const char* name : {"policy", "key"})
            fieldValues.push_back(req.get_file_value(name).content);
        res.set_content("ok", "text/plain");
    });
    const std::string photo = "\xFF\xD8\xFF" + patternBytes(5000);
    const std::string path = base::joinPath(sandbox_, "avatar.jpg");
    ASSERT_TRUE(base::FileManager::writeFileAtomically(path, photo));

    auto r = net::HttpRequest::create(server_.url("/upload"));
    r->addPostValue("policy", "eyJ4Ijoi+/=");
    r->addFile("file", path);
    // The part gets its file name from the last argument; no content type is passed for it or for
    // the file above.
    r->addData("extra", {'h', 'i'}, "note.txt");
    r->addPostValue("key", "user/1/figure/2.jpg");  // added after the files, sent before them
    Log log;
    run(r, log);

    // The handler finds parts by name and so cannot tell their order. The body is built once more
    // from the same request and searched as text instead.
    const auto built = r->buildPostBody();
    const std::string body(built.bytes.begin(), built.bytes.end());
    const auto policyAt = body.find("name=\"policy\"");
    const auto keyAt = body.find("name=\"key\"");
    const auto fileAt = body.find("name=\"file\"");
    const auto extraAt = body.find("name=\"extra\"");
    // Only the last position needs its own check. npos is the largest value of its type, so a
    // missing policy, key or file part would fail the "less than" comparison in which it stands on
    // the left.
    ASSERT_NE(extraAt, std::string::npos);
    EXPECT_LT(policyAt, keyAt);
    EXPECT_LT(keyAt, fileAt);
    EXPECT_LT(fileAt, extraAt);
    EXPECT_EQ(fileNames, (std::vector<std::string>{"avatar.jpg", "note.txt"}));
    // The types follow the file names: two bytes "hi" named note.txt arrive as text/plain.
    EXPECT_EQ(fileTypes, (std::vector<std::string>{"image/jpeg", "text/plain"}));
    EXPECT_TRUE(fileContents == (std::vector<std::string>{photo, "hi"}));
    EXPECT_EQ(fieldValues, (std::vector<std::string>{"eyJ4Ijoi+/=", "user/1/figure/2.jpg"}));

    // An unreadable file fails the request without sending anything.
    auto broken = net::HttpRequest::create(server_.url("/upload"));
    // The missing file is reported through the failed callback once the request runs, not by an
    // exception from addFile.
    broken->addFile("file", base::joinPath(sandbox_, "missing.jpg"));
    Log brokenLog;
    run(broken, brokenLog);
    EXPECT_EQ(brokenLog.events, (std::vector<std::string>{"failed"}));
    EXPECT_EQ(broken->error(), net::HttpError::InvalidRequest);
    // Still one, from the successful upload above: the broken request never reached the server.
    EXPECT_EQ(server_.count("/upload"), 1);
}

// The server answers with the number of bytes it received, so the test checks the real transfer as
// well as the progress reports about it.
TEST_F(HttpRequestTest, UploadProgressClimbsToTheBodySize) {
    server_.http().Post("/big", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(std::to_string(req.body.size()), "text/plain");
    });
    const std::string payload = patternBytes(2 * 1024 * 1024);
    auto r = net::HttpRequest::create(server_.url("/big"));
    r->setPostBody(std::string_view(payload));
    Log log;
    run(r, log);
    EXPECT_EQ(r->responseString(), std::to_string(payload.size()));
    ASSERT_FALSE(log.uploads.empty());
    // Equal neighbours are allowed, since two reports may carry the same count; only a step
    // backwards is an error.
    for (std::size_t i = 1; i < log.uploads.size(); ++i)
        EXPECT_GE(log.uploads[i].first, log.uploads[i - 1].first);
    // The last report must be complete: 2 MiB gives the pair 2097152 and 2097152.
    EXPECT_EQ(log.uploads.back(),
              (std::pair<std::int64_t, std::int64_t>(payload.size(), payload.size())));
}

// Two allowed retries mean at most three attempts. Only a time-out uses them up: an error status
// counts as an answer, and a refused connection fails at the first attempt.
TEST_F(HttpRequestTest, RetriesOnlyAfterTimeOuts) {
    // Atomic because handlers can overlap: the first call is still held at the gate when the retry
    // arrives.
    std::atomic<int> flakyCalls{0};
    // Slower than the time-out: held until the test ends.
    server_.http().Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
        slow_.wait();
        res.set_content("late", "text/plain");
    });
    server_.http().Get("/flaky", [&](const httplib::Request&, httplib::Response& res) {
        // The first call reads 0 and waits, so the client times out; the retry reads 1 and is
        // answered at once. After the wait the handler uses only res, because the counter may be
        // gone by then.
        if (flakyCalls++ == 0) slow_.wait();
        res.set_content("fine", "text/plain");
    });
    server_.http().Get("/error",
                       [](const httplib::Request&, httplib::Response& res) { res.status = 500; });

    struct Case {
        std::string url;
        const char* path;
        int serverCalls;  // -1: nothing listens
        int attempts;
        net::HttpError error;
        int status;
    };
    // The slow route gives 1 + 2 = 3 attempts and ends in Timeout. The flaky one times out once
    // and succeeds at the second attempt. A status of 0 means that no answer was received.
    const Case cases[] = {
        {server_.url("/slow"), "/slow", 3, 3, net::HttpError::Timeout, 0},
        {server_.url("/flaky"), "/flaky", 2, 2, net::HttpError::None, 200},
        {server_.url("/error"), "/error", 1, 1, net::HttpError::None, 500},
        {"http://127.0.0.1:" + std::to_string(nettest::closedPort()) + "/x", "/x", -1, 1,
         net::HttpError::ConnectionFailure, 0},
    };
    for (const auto& c : cases) {
        auto r = net::HttpRequest::create(c.url);
        // Nominally 0.25 s for each attempt, so even three of them fit well within the 10 s that
        // run() allows.
        r->setTimeOutSeconds(0.25);
        r->setNumberOfTimesToRetryOnTimeout(2);
        Log log;
        run(r, log);
        EXPECT_EQ(r->error(), c.error) << c.path << ": " << log.error;
        EXPECT_EQ(r->attempts(), c.attempts) << c.path;
        EXPECT_EQ(r->responseStatus(), c.status) << c.path;
        // Calls count as soon as they arrive, even if their handler is still held, so the slow
        // route shows three although none was answered in time.
        if (c.serverCalls >= 0) {
            EXPECT_EQ(server_.count(c.path), c.serverCalls) << c.path;
        }
        if (c.error == net::HttpError::Timeout) {
            EXPECT_EQ(log.error, "The request timed out");
        }
    }
}

// Covers both moments at which a cancel can race with an answer: while the server has not answered
// yet, and when the results are already queued for the main thread.
TEST_F(HttpRequestTest, CancelSilencesEveryCallback) {
    server_.http().Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
        slow_.wait();
        res.set_content("held", "text/plain");
    });
    server_.http().Get("/quick", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("quick", "text/plain");
    });

    // Cancelled while the server is still thinking.
    auto running = net::HttpRequest::create(server_.url("/hold"));
    Log runningLog;
    runningLog.attach(*running);
    running->startAsynchronous();
    // Waits until the request has reached the server, so that cancel() hits one that is really
    // under way and not one that has yet to be sent.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return server_.count("/hold") == 1; }));
    running->cancel();
    EXPECT_TRUE(running->isCancelled());
    // Lets the held answer go out now, so that there is something to arrive late; runningLog must
    // stay empty all the same.
    slow_.open();

    // Cancelled after the answer arrived and waits in the main loop's queue: the headers callback
    // holds the main thread until the worker has posted the rest (the body's progress, then the
    // end).
    auto queued = net::HttpRequest::create(server_.url("/quick"));
    Log queuedLog;
    queuedLog.attach(*queued);
    bool restWasQueued = false;
    // Replaces the callback that attach() installed, so it has to record "headers" itself.
    queued->setOnResponseHeaders([&](net::HttpRequest& r) {
        queuedLog.events.push_back("headers");
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        // This callback runs on the main thread and blocks it, so the posted work piles up instead
        // of running. The deadline keeps a worker that posts too little from hanging the test.
        while (base::RunLoop::main().postedCount() < 2 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        // Noted before the cancel and checked later: without two queued items the test would pass
        // without having met the case it is about.
        restWasQueued = base::RunLoop::main().postedCount() >= 2;
        r.cancel();
    });
    queued->startAsynchronous();

    // The condition is never true, so the loop turns for the full second and gives unwanted
    // callbacks time to show up. Its result means nothing here.
    base::RunLoop::main().runUntil([] { return false; }, 1.0);
    EXPECT_TRUE(runningLog.events.empty());
    EXPECT_TRUE(restWasQueued);
    // The progress and the end were already posted when cancel() ran, and both must be dropped on
    // delivery.
    EXPECT_EQ(queuedLog.events, (std::vector<std::string>{"headers"}));
    EXPECT_EQ(queued->error(), net::HttpError::Cancelled);

    // A cancelled request can be started again and answers normally.
    Log againLog;
    // run() attaches a new Log and so replaces the callbacks, including the headers callback above
    // that would cancel the request again.
    run(queued, againLog);
    EXPECT_EQ(againLog.events.back(), "finished");
    EXPECT_EQ(queued->responseString(), "quick");
}

// How the file routes answer a Range request.
enum class RangeMode {
    Honour,  // 206 with the asked part (the test server slices by itself), 416 past the end
    Ignore,  // 200 with the whole file, chunked
    Drop,    // chunked, and the connection closes after `dropAfter` bytes
};

// Registers a GET route that serves content in pieces of at most 16 KiB. dropAfter counts from the
// start of the file and matters only in Drop mode: 120000 lets bytes 0 to 119999 through.
void serveFile(httplib::Server& http, const std::string& path, const std::string& content,
               RangeMode mode, std::size_t dropAfter = 0) {
    // Everything is captured by value, since the handler runs after serveFile has returned and
    // again for every request.
    http.Get(path, [=](const httplib::Request&, httplib::Response& res) {
        if (mode == RangeMode::Honour) {
            // httplib is given the full size, works out the asked part itself and calls the
            // provider with an offset into the whole file until that part is sent.
            res.set_content_provider(
                content.size(), "application/octet-stream",
                [content](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    sink.write(content.data() + offset, std::min<std::size_t>(length, 16 * 1024));
                    return true;
                });
            return;
        }
        // Fixed here whatever Range the request carries, so the client has to notice that its
        // offset was not honoured.
        res.status = 200;
        res.set_chunked_content_provider(
            "application/octet-stream", [=](std::size_t offset, httplib::DataSink& sink) {
                const std::size_t end = mode == RangeMode::Drop ? dropAfter : content.size();
                if (offset >= end) {
                    // Returning false breaks the response off without the closing chunk, which the
                    // client sees as a lost connection; sink.done() ends it properly.
                    if (mode == RangeMode::Drop) return false;
                    sink.done();
                    return true;
                }
                // The last piece is cut to fit: for an end of 120000, seven pieces of 16384 bytes
                // make 114688 and the eighth has 5312.
                sink.write(content.data() + offset, std::min<std::size_t>(end - offset, 16 * 1024));
                return true;
            });
    });
}

// A download grows in "<dest>.download" and appears under its final name only when complete. In
// the second row 80000 of 200000 bytes are on disk, so the request asks for the part from 80000
// and 120000 bytes remain to be fetched.
TEST_F(HttpRequestTest, DownloadsResumeFromThePartialFileWithRange) {
    const std::string content = patternBytes(200 * 1000, 3);
    serveFile(server_.http(), "/res", content, RangeMode::Honour);
    serveFile(server_.http(), "/norange", content, RangeMode::Ignore);
    serveFile(server_.http(), "/cut", content, RangeMode::Drop, 120 * 1000);

    struct Case {
        const char* path;
        std::size_t partial;      // bytes already in "<dest>.download"
        const char* range;        // what the server should see
        std::int64_t firstDelta;  // the resumed part, reported first
    };
    const Case cases[] = {
        {"/res", 0, "", -1},
        {"/res", 80 * 1000, "bytes=80000-", 80 * 1000},
        {"/norange", 80 * 1000, "bytes=80000-", -1},    // answered 200: the file starts over
        {"/res", content.size(), "bytes=200000-", -1},  // 416: the partial file is dropped
    };
    int n = 0;
    for (const auto& c : cases) {
        // A new file name for each case, so that no row finds the result or the partial file of
        // the one before.
        const std::string dest =
            base::joinPath({sandbox_, "Library/res", std::to_string(n++) + ".mp3"});
        auto r = net::HttpRequest::create(server_.url(c.path));
        r->setDownloadDestinationPath(dest);
        r->setAllowResumeForFileDownloads(true);
        EXPECT_EQ(r->temporaryFileDownloadPath(), dest + ".download");
        // Zero means that there is no partial file at all, not an empty one, and then no Range
        // header is expected.
        if (c.partial) {
            ASSERT_TRUE(base::FileManager::writeFileAtomically(r->temporaryFileDownloadPath(),
                                                               content.substr(0, c.partial)));
        }
        Log log;
        run(r, log);
        EXPECT_EQ(r->error(), net::HttpError::None) << c.path << " " << log.error;
        EXPECT_TRUE(base::FileManager::readText(dest).value_or("") == content)
            << c.path << " " << c.partial;
        EXPECT_FALSE(base::FileManager::exists(r->temporaryFileDownloadPath()));
        // A body that goes to a file is not kept in memory as well.
        EXPECT_TRUE(r->responseData().empty());
        EXPECT_EQ(server_.last(c.path).header("Range"), c.range) << c.path;
        // The deltas must add up to the file size in every row, so a progress bar ends at 100
        // percent whether the download was resumed or started over.
        EXPECT_EQ(log.downloaded, static_cast<std::int64_t>(content.size()))
            << c.path << " " << c.partial;
        // The bytes already on disk come in the first report (possibly merged with new ones).
        if (c.firstDelta > 0) {
            EXPECT_GE(log.deltas.front(), c.firstDelta);
        }
    }

    // A connection dropped mid-body leaves the partial file; the next request continues it.
    const std::string dest = base::joinPath(sandbox_, "cut.mp4");
    auto first = net::HttpRequest::create(server_.url("/cut"));
    first->setDownloadDestinationPath(dest);
    first->setAllowResumeForFileDownloads(true);
    Log firstLog;
    run(first, firstLog);
    EXPECT_EQ(first->error(), net::HttpError::ConnectionFailure) << firstLog.error;
    EXPECT_FALSE(base::FileManager::exists(dest));
    // Exactly the bytes sent before the break are kept, and they set the offset of the next
    // request.
    EXPECT_EQ(base::FileManager::fileSize(dest + ".download").value_or(0), 120u * 1000);

    // Goes to /res, which serves the same content in full, because /cut would break off again. The
    // same destination path makes it find the partial file: it asks from 120000 and needs the
    // remaining 80000 bytes.
    auto second = net::HttpRequest::create(server_.url("/res"));
    second->setDownloadDestinationPath(dest);
    second->setAllowResumeForFileDownloads(true);
    Log secondLog;
    run(second, secondLog);
    EXPECT_EQ(server_.last("/res").header("Range"), "bytes=120000-");
    EXPECT_TRUE(base::FileManager::readText(dest).value_or("") == content);
}

// An error body belongs in responseString(), not on disk, where it would damage a download that
// can still be resumed.
TEST_F(HttpRequestTest, ErrorAnswersNeverReachTheDownloadFile) {
    server_.http().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("{\"error\":\"no such resource\"}", "application/json");
    });
    const std::string dest = base::joinPath(sandbox_, "r.mp3");
    // Seven bytes, so the resumed request asks from offset 7. Cutting that many off the front of
    // the JSON error still leaves the tail that is checked below.
    ASSERT_TRUE(
        base::FileManager::writeFileAtomically(dest + ".download", std::string_view("partial")));
    auto r = net::HttpRequest::create(server_.url("/missing"));
    r->setDownloadDestinationPath(dest);
    r->setAllowResumeForFileDownloads(true);
    Log log;
    run(r, log);
    EXPECT_EQ(r->responseStatus(), 404);
    // (The test server applies our Range to its error body too; only its tail is certain.)
    EXPECT_TRUE(r->responseString().ends_with("no such resource\"}")) << r->responseString();
    EXPECT_FALSE(base::FileManager::exists(dest));
    // The partial file survives the 404 unchanged, so a later attempt can continue from it.
    EXPECT_EQ(base::FileManager::readText(dest + ".download").value_or(""), "partial");
}

// Walks one address through the policy: stored at first, confirmed with a 304, replaced after a
// change, and served from the cache once the server has stopped.
TEST_F(HttpRequestTest, CacheRevalidatesAndAnswersFromDiskWhenTheServerIsGone) {
    // The handler reads this by reference; the test changes it only between requests, when no
    // handler is using it.
    std::string etag = "\"v1\"";
    server_.http().Get("/catalog", [&](const httplib::Request& req, httplib::Response& res) {
        res.set_header("ETag", etag);
        if (req.get_header_value("If-None-Match") == etag) {
            res.status = 304;
            return;
        }
        // The body contains the tag, so the checks can tell which version an answer came from.
        res.set_content("[\"book-" + etag + "\"]", "application/json");
    });
    auto cache = std::make_shared<net::HttpCache>("RequestCache");
    // The request still points to this local log through its callbacks, so the returned request is
    // only for reading and must not be started again.
    auto get = [&](const std::string& url) {
        auto r = net::HttpRequest::create(url);
        r->setCache(cache);
        r->setCachePolicy(net::HttpRequest::CachePolicy::RevalidateFallbackToCache);
        // Short, so the server's absence needs no long wait; the engine stretches it on a busy
        // machine, so a starved server that answers late is not taken for a gone one.
        r->setTimeOutSeconds(1);
        Log log;
        run(r, log);
        return std::make_pair(r, log);
    };

    auto [first, firstLog] = get(server_.url("/catalog"));
    EXPECT_EQ(first->responseString(), "[\"book-\"v1\"\"]");
    EXPECT_FALSE(first->didUseCachedResponse());
    EXPECT_EQ(server_.last("/catalog").header("If-None-Match"), "");

    auto [second, secondLog] = get(server_.url("/catalog"));
    EXPECT_EQ(server_.last("/catalog").header("If-None-Match"), "\"v1\"");
    EXPECT_TRUE(second->didUseCachedResponse());
    // The server sent 304, but the caller sees the stored answer with status 200, already in the
    // headers callback.
    EXPECT_EQ(second->responseStatus(), 200);
    EXPECT_EQ(secondLog.statusAtHeaders, 200);
    EXPECT_EQ(second->responseString(), "[\"book-\"v1\"\"]");
    EXPECT_EQ(second->responseHeaders().value("etag"), "\"v1\"");

    etag = "\"v2\"";  // changed on the server: the new answer replaces the stored one
    auto [third, thirdLog] = get(server_.url("/catalog"));
    EXPECT_FALSE(third->didUseCachedResponse());
    EXPECT_EQ(third->responseString(), "[\"book-\"v2\"\"]");

    const std::string url = server_.url("/catalog");
    server_.stop();
    auto [offline, offlineLog] = get(url);
    EXPECT_EQ(offline->error(), net::HttpError::None);
    EXPECT_TRUE(offline->didUseCachedResponse());
    EXPECT_EQ(offline->responseString(), "[\"book-\"v2\"\"]");
    // An answer from the cache skips the "download" phase, so callers must not wait for progress.
    EXPECT_EQ(offlineLog.events, (std::vector<std::string>{"headers", "finished"}));

    // The query is part of the cache key: this address has no stored answer, so the connection
    // error comes through.
    auto [uncached, uncachedLog] = get(url + "?other=1");
    EXPECT_EQ(uncached->error(), net::HttpError::ConnectionFailure);
    EXPECT_EQ(uncachedLog.events, (std::vector<std::string>{"failed"}));
}

// The client's port as seen by the server identifies the connection: the same port twice means
// that it was reused.
TEST_F(HttpRequestTest, PersistentConnectionsCanBeTurnedOff) {
    server_.http().Get("/p", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("p", "text/plain");
    });
    auto portsOfTwoRequests = [&](bool persistent) {
        std::vector<int> ports;
        for (int i = 0; i < 2; ++i) {
            auto r = net::HttpRequest::create(server_.url("/p"));
            r->setShouldAttemptPersistentConnection(persistent);
            Log log;
            run(r, log);
            ports.push_back(server_.last("/p").remotePort);
        }
        return ports;
    };
    auto off = portsOfTwoRequests(false);
    EXPECT_NE(off[0], off[1]);
    auto on = portsOfTwoRequests(true);
    EXPECT_EQ(on[0], on[1]);
}

// Nothing is sent here; the test only asks each request whether it would check certificates.
// Switching the check off takes effect for the development host alone.
TEST_F(HttpRequestTest, CertificateChecksStayOnExceptForTheDevelopmentHost) {
    struct Case {
        const char* devHost;
        const char* url;
        // Empty means that the setter is not called, which shows the default for that host.
        std::optional<bool> requested;
        bool validates;
    };
    const Case cases[] = {
        {"", "https://api.example.com/x", false, true},
        {"dev.local", "https://api.example.com/x", false, true},
        {"dev.local", "https://DEV.local:8443/x", std::nullopt, false},
        {"dev.local", "https://dev.local/x", true, true},
        {"dev.local:8443", "https://dev.local:8443/x", false, false},
        {"dev.local:8443", "https://dev.local/x", false, true},
    };
    for (const auto& c : cases) {
        // The value is static and shared by all requests, so it is set again for every row before
        // the request is created.
        net::HttpRequest::setInsecureDevelopmentHost(c.devHost);
        auto r = net::HttpRequest::create(c.url);
        if (c.requested) r->setValidatesSecureCertificate(*c.requested);
        EXPECT_EQ(r->validatesSecureCertificate(), c.validates) << c.devHost << " " << c.url;
    }
    // Without a static value the deployment setting names the host.
    net::HttpRequest::setInsecureDevelopmentHost("");
    base::Settings::reloadForTesting(
        base::Value::dictionary({{"insecureDevelopmentHost", "dev.local"}}));
    EXPECT_FALSE(net::HttpRequest::create("https://dev.local/x")->validatesSecureCertificate());
    EXPECT_TRUE(net::HttpRequest::create("https://other.local/x")->validatesSecureCertificate());
    // Loads the settings again without the dictionary, because they are static too and could
    // otherwise carry over into later tests.
    base::Settings::reloadForTesting();
}

TEST_F(HttpRequestTest, BlockingGetServesBackgroundThreadsOnly) {
    server_.http().Get("/ping", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("pong", "text/plain");
    });
    net::HttpResponse fromThread;
    // join() blocks the main thread, so its run loop does not turn meanwhile: blockingGet has to
    // complete without it. After the join the result can be read without a lock.
    std::thread([&] {
        fromThread = net::HttpRequest::blockingGet(server_.url("/ping"), 2);
    }).join();
    EXPECT_TRUE(fromThread.succeeded());
    EXPECT_EQ(fromThread.string(), "pong");

    // Refused on the main thread before anything is sent, which is why the count below stays at
    // one.
    auto onMain = net::HttpRequest::blockingGet(server_.url("/ping"), 2);
    EXPECT_EQ(onMain.error, net::HttpError::InvalidRequest);
    EXPECT_EQ(server_.count("/ping"), 1);

    net::HttpResponse refused;
    std::thread([&] {
        refused = net::HttpRequest::blockingGet(
            "http://127.0.0.1:" + std::to_string(nettest::closedPort()) + "/ping", 2);
    }).join();
    EXPECT_EQ(refused.error, net::HttpError::ConnectionFailure);
}

// An empty address, one without a scheme and one with an unsupported scheme. create() still
// returns a request for each, and the error arrives through the failed callback with no headers
// before it.
TEST_F(HttpRequestTest, InvalidAddressesFailWithoutACrash) {
    for (const char* url : {"", "not a url", "ftp://127.0.0.1/file"}) {
        auto r = net::HttpRequest::create(url);
        Log log;
        run(r, log);
        EXPECT_EQ(log.events, (std::vector<std::string>{"failed"})) << url;
        EXPECT_EQ(r->error(), net::HttpError::InvalidRequest) << url;
    }
}

}  // namespace
