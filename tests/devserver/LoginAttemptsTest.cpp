// Wrong passwords slow an account's logins down, on the service's login clock (a manual one
// here), over real loopback HTTP.

#include "base/RealTimeLimits.h"
#include "devserver/Server.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using devserver::Server;
using json = nlohmann::json;

class LoginAttemptsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server.setLoginClock([this] { return now.load(); });
        ASSERT_TRUE(server.start(0));
        client = std::make_unique<httplib::Client>("127.0.0.1", server.port());
        client->set_read_timeout(static_cast<time_t>(30 * base::realTimeLimitScale()), 0);
    }
    // The answer's "code" ("" when there is none).
    std::string login(const std::string& name, const std::string& password) {
        auto r = client->Post("/login", "username=" + name + "&password=" + password,
                              "application/x-www-form-urlencoded");
        if (!r) return "no answer";
        const json answer = json::parse(r->body, nullptr, false);
        return answer.is_object() ? answer.value("code", "") : "";
    }

    std::atomic<double> now{1000};
    Server server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(LoginAttemptsTest, RepeatedWrongPasswordsWaitLongerEachTimeWhileOthersLogIn) {
    // The first wrong passwords in a row are answered at once, as a user mistyping would be.
    for (int i = 0; i < Server::kFreeLoginFailures; ++i)
        EXPECT_EQ(login("teacher", "x"), "PASSWORD_ERROR");
    // Then the name waits, the right password too (a guess would learn nothing from it), in any
    // letter case; other accounts are not held up.
    EXPECT_EQ(login("teacher", "teach123"), "TOO_MANY_ATTEMPTS");
    EXPECT_EQ(login("TEACHER", "teach123"), "TOO_MANY_ATTEMPTS");
    EXPECT_EQ(login("student", "learn123"), "success");

    // 500 guesses at once: none of them is checked while the name waits.
    int checked = 0;
    for (int i = 0; i < 500; ++i)
        checked += login("teacher", "guess" + std::to_string(i)) != "TOO_MANY_ATTEMPTS";
    EXPECT_EQ(checked, 0);

    // Each failure after the lock doubles the wait.
    now = now + Server::kFirstLoginLockSeconds;
    EXPECT_EQ(login("teacher", "x"), "PASSWORD_ERROR");
    now = now + Server::kFirstLoginLockSeconds;
    EXPECT_EQ(login("teacher", "teach123"), "TOO_MANY_ATTEMPTS");
    now = now + Server::kFirstLoginLockSeconds;
    EXPECT_EQ(login("teacher", "teach123"), "success");

    // A login starts the count afresh.
    for (int i = 0; i < Server::kFreeLoginFailures; ++i)
        EXPECT_EQ(login("teacher", "x"), "PASSWORD_ERROR");
    EXPECT_EQ(login("teacher", "teach123"), "TOO_MANY_ATTEMPTS");
    // The wait never grows beyond its cap.
    for (int i = 0; i < 40; ++i) {
        now = now + Server::kLongestLoginLockSeconds;
        EXPECT_EQ(login("teacher", "x"), "PASSWORD_ERROR");
    }
    now = now + Server::kLongestLoginLockSeconds;
    EXPECT_EQ(login("teacher", "teach123"), "success");
}

// Wrong passwords sent all at once get no more checks than the same tries one after another:
// the free tries, then the wait holds for every try still coming.
TEST_F(LoginAttemptsTest, WrongPasswordsAtOnceGetNoMoreChecksThanOneAfterAnother) {
    constexpr int kTries = 200;
    std::atomic<int> checked{0}, answered{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kTries; ++i) {
        threads.emplace_back([&, i] {
            httplib::Client own("127.0.0.1", server.port());
            own.set_read_timeout(static_cast<time_t>(60 * base::realTimeLimitScale()), 0);
            while (!go) std::this_thread::yield();
            auto r = own.Post("/login", "username=teacher&password=guess" + std::to_string(i),
                              "application/x-www-form-urlencoded");
            if (!r) return;
            ++answered;
            const json answer = json::parse(r->body, nullptr, false);
            if (answer.is_object() && answer.value("code", "") == "PASSWORD_ERROR") ++checked;
        });
    }
    go = true;
    for (auto& t : threads) t.join();
    EXPECT_EQ(answered.load(), kTries);
    EXPECT_GE(checked.load(), 1);
    EXPECT_LE(checked.load(), Server::kFreeLoginFailures);
    // The name waits now, as after the same tries made one by one.
    EXPECT_EQ(login("teacher", "teach123"), "TOO_MANY_ATTEMPTS");
}

}  // namespace
