// Attachment downloads of the XMPP transport against a small HTTP server on loopback that plays
// the client's own upload service and a hostile one: a body without a length that never ends, a
// length that lies, a declared size over the limit, and addresses a peer must not make the
// client fetch (this machine's other hosts, private ranges, other schemes, local files). Each
// ends as a failed download with no file (or one no larger than the limit), never a crash.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "base/RunLoop.h"
#include "services/XmppChatTransport.h"
#include "testing/TestWorld.h"

namespace {

constexpr long long kLimit = 64LL * 1024 * 1024;

// One connection at a time; the path of the request chooses the answer.
class HostileHttpServer {
  public:
    // The zeroed address leaves the port at 0, so the system picks a free one and getsockname()
    // reads it back. The socket listens before the thread starts, so a client connecting early
    // waits in the backlog.
    HostileHttpServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 8);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters: the flag ends serve(), the join waits for it, and only then is the socket
    // closed, so the thread never polls a closed descriptor.
    ~HostileHttpServer() {
        stop_ = true;
        thread_.join();
        close(fd_);
    }
    int port() const { return port_; }
    int requests() const { return requests_; }

  private:
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // Waits at most 50 ms at a time so that an idle server soon notices stop_.
            if (poll(&p, 1, 50) != 1) continue;
            const int c = accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            // Counted before anything is read or answered, so a connection shows up even if the
            // client sends nothing, and the count is up to date once the client has its answer.
            ++requests_;
            char request[2048] = {0};
            const ssize_t got = recv(c, request, sizeof request - 1, 0);
            const std::string r = got > 0 ? std::string(request, got) : "";
            // Cuts the path out of a request line with a three-letter method: in "GET /ok
            // HTTP/1.1" the next space from position 4 is at 7, which leaves "GET /ok", and
            // dropping four characters gives "/ok". An empty request yields an empty path and so a
            // 404; the min keeps substr from throwing on it.
            answer(c, r.substr(0, r.find(' ', 4)).substr(std::min<size_t>(4, r.size())));
            close(c);
        }
    }
    static bool put(int c, const std::string& text) {
        // Clients are expected to hang up in the middle of a body. MSG_NOSIGNAL turns that into a
        // failed send instead of a SIGPIPE that would end the test process; a partial send also
        // counts as failure.
        return send(c, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    }
    // Sends until the client hangs up (at most a few times the limit, should it never).
    void endless(int c, bool chunked) const {
        const std::string block(64 * 1024, 'x');
        char size[32];
        // The chunk size line is in hexadecimal: 65536 bytes become "10000" and a line break.
        std::snprintf(size, sizeof size, "%zx\r\n", block.size());
        // At most 4096 blocks of 64 KiB, which is 256 MiB. Checking stop_ lets the destructor end
        // a transfer that is still going on.
        for (long long sent = 0; sent < 4 * kLimit && !stop_; sent += block.size()) {
            if (!put(c, chunked ? size + block + "\r\n" : block)) return;
        }
    }
    void answer(int c, const std::string& path) const {
        if (path == "/ok") {
            put(c, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
        } else if (path == "/endless") {
            if (put(c, "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n"))
                endless(c, false);
        } else if (path == "/chunked") {
            if (put(c,
                    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"))
                endless(c, true);
        } else if (path == "/liar") {
            // Announces 1024 bytes and then sends far more; the download must keep to the
            // announced length.
            if (put(c, "HTTP/1.1 200 OK\r\nContent-Length: 1024\r\nConnection: close\r\n\r\n"))
                endless(c, false);
        } else if (path == "/huge") {
            // Only the header is sent: the announced 10000000000 bytes are far over kLimit's
            // 67108864.
            put(c, "HTTP/1.1 200 OK\r\nContent-Length: 10000000000\r\nConnection: close\r\n\r\n");
        } else {
            put(c, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        }
    }

    int fd_ = -1;
    int port_ = 0;
    // Written by the test's thread and read by the server's, the reverse of requests_, hence both
    // atomic.
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

class AttachmentDownloadTest : public TestWorld {};

TEST_F(AttachmentDownloadTest, HostileAddressesAndBodiesEndAsFailedDownloadsWithinTheLimit) {
    HostileHttpServer server;
    const std::string own = "http://127.0.0.1:" + std::to_string(server.port());
    services::XmppSettings settings;
    // Makes this exact host and port the client's own upload service. The table below expects
    // loopback to be fetched under this address only, and not under other spellings of the same
    // machine.
    settings.uploadUrl = own + "/";
    auto transport = services::XmppChatTransport::create(settings);
    // The process id keeps test runs going on at the same time out of each other's files.
    const auto folder =
        std::filesystem::temp_directory_path() / ("pelinor-downloads-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);

    struct Case {
        const char* name;
        std::string url;
        bool succeeds;
        bool reachesServer;
        long long maxSize;
    };
    const std::string port = std::to_string(server.port());
    // reachesServer separates an address refused before any connection from a download that
    // started and then failed. maxSize is read only for rows that succeed. The decimal address is
    // 127 * 16777216 + 1 = 2130706433, another way to write 127.0.0.1.
    const Case cases[] = {
        {"the own upload service", own + "/ok", true, true, 5},
        {"an endless body without a length", own + "/endless", false, true, 0},
        {"an endless chunked body", own + "/chunked", false, true, 0},
        {"a declared 1 KB that goes on", own + "/liar", true, true, 1024},
        {"a declared size over the limit", own + "/huge", false, true, 0},
        {"another name of this machine", "http://localhost:" + port + "/ok", false, false, 0},
        {"another loopback address", "http://127.0.0.2:" + port + "/ok", false, false, 0},
        {"loopback over IPv6", "http://[::1]:" + port + "/ok", false, false, 0},
        {"a user part before the own host", "http://evil@127.0.0.1:" + port + "/ok", false, false,
         0},
        {"a private address", "http://10.0.0.1/a.png", false, false, 0},
        {"a home network address", "http://192.168.1.1/a.png", false, false, 0},
        {"a link-local address", "http://169.254.169.254/latest/meta-data", false, false, 0},
        {"the unspecified address", "http://0.0.0.0:" + port + "/ok", false, false, 0},
        {"a decimal loopback address", "http://2130706433:" + port + "/ok", false, false, 0},
        {"a file address", "file:///etc/passwd", false, false, 0},
        {"a local path", "/etc/passwd", false, false, 0},
        {"a foreign scheme", "gopher://127.0.0.1:" + port + "/ok", false, false, 0},
        {"an ftp address", "ftp://127.0.0.1:" + port + "/ok", false, false, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new name for every row, so a file left by one cannot be taken for the result of the
        // next.
        const std::string path = (folder / ("file" + std::to_string(n++))).string();
        const int before = server.requests();
        // The outer optional tells whether the callback has come, the inner one whether it brought
        // an error. A success is therefore a filled outer optional around an empty inner one.
        std::optional<std::optional<services::ChatError>> result;
        transport->downloadFile(c.url, path,
                                [&](const std::optional<services::ChatError>& e) { result = e; });
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return result.has_value(); }, 120));
        EXPECT_EQ(!result->has_value(), c.succeeds);
        // Compared with the count from before the download, as the one server is shared by all
        // rows.
        EXPECT_EQ(server.requests() > before, c.reachesServer);
        // Holds for both outcomes: neither a finished nor a failed download may leave its partial
        // file.
        EXPECT_FALSE(std::filesystem::exists(path + ".part"));
        if (c.succeeds) {
            ASSERT_TRUE(std::filesystem::exists(path));
            // Shows that the lying server's extra bytes were not stored: the file may hold 1024 at
            // most.
            EXPECT_LE(static_cast<long long>(std::filesystem::file_size(path)), c.maxSize);
        } else {
            EXPECT_FALSE(std::filesystem::exists(path)) << "a failed download leaves no file";
        }
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
