// The app ends cleanly however far it got: the real `pelinor` program is run headless with a
// script against the local learning service on loopback: the teacher logs in (the home screen
// asks for his classes at once), opens a catalog's bookshelf, a book's lesson list and a lesson,
// downloaded and opened on the course screen, whose page is turned before the script ends and
// the app exits. The class tab is left alone: on a machine loaded by ten sanitized apps its first
// opening could come before the class list and bring the first-time class guide over the tabs.
// The service holds back the home screen's report of finished courses, so requests are still
// running at exit.
// Twenty runs, each in a fresh sandbox, must all exit with status 0 (under the sanitizers of the
// build, which turn a use after free or a double free at exit into a failed status). A run that
// fails only because the leak checker's own tracer crashed is made once more.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "../platform/testing/TracerFault.h"
#include "base/RealTimeLimits.h"
#include "devserver/Server.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Login, a catalog's bookshelf, a book's lesson list and a lesson downloaded and opened on the
// course screen, whose first page is turned. No waits: each step waits for the app
// to settle, and not for the request the service holds back.
constexpr const char* kScript = R"(tap "开始"
tap "邮箱/用户名"
type "teacher"
tap "密   码"
type "teach123"
tap "登 录"
expect "身份认证结果"
tap "确定"
expect-no "身份认证结果"
tap "课程"
expect "初中英语"
tap "初中英语"
expect "联网情况下，下拉书架可以刷新。"
tap "OK"
screenshot bookshelf.png
tap "Colourful English"
expect "Colours"
tap "Colours"
wait 2s
expect "Colours"
screenshot course.png
swipe left
wait 1s
screenshot course-turned.png
)";

constexpr const char* kThreeCatalogs =
    R"([{"id": 101, "name": "小学英语", "summary": "Primary school English", "image": ""},)"
    R"( {"id": 201, "name": "初中英语", "summary": "Middle school English", "image": ""},)"
    R"( {"id": 301, "name": "高中英语", "summary": "High school English", "image": ""}])";

using testing_support::diedOnlyOfTracerFault;

TEST(TracerFault, OnlyATracerCrashAloneIsRunAgain) {
    const std::string tracer =
        "Tracer caught signal 11: addr=0x0 pc=0x4f2a1 sp=0x7f3c0\n"
        "==4711==LeakSanitizer has encountered a fatal error.\n"
        "==4711==HINT: For debugging, try setting environment variable LSAN_OPTIONS=verbosity=1\n";
    const std::string leak = "==4711==ERROR: LeakSanitizer: detected memory leaks\n";
    struct Case {
        const char* how;
        std::string output;
        bool again;
    } cases[] = {
        {"exit status 1", tracer, true},
        {"exit status 1", "screenshot course.png\n" + tracer, true},
        {"exit status 0", tracer, false},  // nothing failed
        {"exit status 1", "", false},
        {"exit status 1", leak, false},
        {"exit status 1", tracer + leak, false},
        {"exit status 1", "==4711==ERROR: AddressSanitizer: heap-use-after-free\n" + tracer, false},
        {"exit status 1", "Chat.cpp:12:3: runtime error: null pointer\n" + tracer, false},
        {"exit status 1", "Tracer caught signal 11\n", false},  // no fatal error of the checker
        {"exit status 1",
         "step: expect \"Tracer caught signal\" is not on screen\n"
         "LeakSanitizer has encountered a fatal error\n",
         false},
        {"killed by signal 6", tracer, false},
        {"hung (killed)", tracer, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(diedOnlyOfTracerFault(c.how, c.output), c.again) << c.how << "\n" << c.output;
}

constexpr int kRuns = 20;
constexpr int kAtOnce = 10;
// On a quiet machine; the limit stretches with the machine's load (base/RealTimeLimits.h).
constexpr int kRunTimeoutMs = 180'000;

struct AppRun {
    pid_t pid = -1;
    int pidfd = -1;
    fs::path output;
};

class AppExitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server_.start(0));
        // The runs share one service and one teacher: a notice one run reports consumed would no
        // longer reach the others, whose scripts wait for it. The service keeps it listed.
        server_.setOverride("/notification/consume", devserver::RouteOverride::answering(500));
        work_ = fs::temp_directory_path() / ("pelinor-exit-" + std::to_string(::getpid()));
        fs::remove_all(work_);
        fs::create_directories(work_);
        std::ofstream(work_ / "run.scenario") << kScript;
        std::ofstream(work_ / "settings.json")
            << R"({"servers": {"1": {"host": ")" << server_.hostAndPort() << R"(", "assetUrl": ")"
            << server_.assetHost() << R"("}}, "messageQueueDefaults": {"behaviourQueueUrl": ")"
            << server_.queueURL() << R"(", "eventQueueUrl": ")" << server_.queueURL()
            << R"(", "logQueueUrl": ")" << server_.queueURL() << R"("}})" << '\n';
    }
    void TearDown() override {
        server_.stop();
        std::error_code ignored;
        fs::remove_all(work_, ignored);
    }

    AppRun start(int index) {
        AppRun run;
        const fs::path dir = work_ / ("run-" + std::to_string(index));
        std::error_code ignored;
        fs::remove_all(dir, ignored);  // a run made again starts from a fresh sandbox too
        fs::create_directories(dir);
        run.output = dir / "out.txt";
        std::vector<std::string> args = {PELINOR_APP_PATH, "--headless",
                                         "--sandbox",      (dir / "sandbox").string(),
                                         "--script",       (work_ / "run.scenario").string(),
                                         "--screenshots",  dir.string()};
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::string_view(*e).rfind("PELINOR_SETTINGS=", 0) != 0) env.emplace_back(*e);
        env.push_back("PELINOR_SETTINGS=" + (work_ / "settings.json").string());
        // The runs start kAtOnce at a time: the machine's load average, which stretches each
        // run's waits, lags behind the load they make together, so their waits are stretched for
        // it from the start (a run that gets what it waits for does not wait longer).
        if (!std::getenv("PELINOR_TEST_TIME_FACTOR"))
            env.push_back("PELINOR_TEST_TIME_FACTOR=" + std::to_string(kAtOnce / 2));
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        run.pid = ::fork();
        if (run.pid == 0) {
            const int fd = ::open(run.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
            }
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        run.pidfd = static_cast<int>(::syscall(SYS_pidfd_open, run.pid, 0));
        return run;
    }

    // The exit status, or a description of how the run did not exit normally.
    static std::string finish(AppRun& run) {
        // Waited for a second at a time, so the limit follows the load while the run goes on.
        bool ended = false;
        for (int waited = 0;
             run.pidfd >= 0 && !ended && waited < kRunTimeoutMs * base::realTimeLimitScale();
             waited += 1000) {
            pollfd p{run.pidfd, POLLIN, 0};
            ended = ::poll(&p, 1, 1000) == 1;
        }
        if (!ended) ::kill(run.pid, SIGKILL);
        int status = 0;
        ::waitpid(run.pid, &status, 0);
        if (run.pidfd >= 0) ::close(run.pidfd);
        if (!ended) return "hung (killed)";
        return testing_support::howItEnded(status);
    }

    static std::string contents(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    static std::string tail(const fs::path& file) {
        const std::string text = contents(file);
        return text.size() > 4000 ? text.substr(text.size() - 4000) : text;
    }

    devserver::Server server_;
    fs::path work_;
};

TEST_F(AppExitTest, EveryRunExitsWithStatusZeroWithARequestInFlight) {
    server_.setLogLimits(20'000, 1024);  // every run's requests stay in the log
    server_.setOverride("/catalog", devserver::RouteOverride::answeringJson(kThreeCatalogs));
    // Longer than any run's life: the report is still on its way at exit.
    server_.setOverride("/report/catalog/course/finished", devserver::RouteOverride::delayed(60),
                        "GET");

    int done = 0;
    while (done < kRuns) {
        std::vector<AppRun> batch;
        for (int i = 0; i < kAtOnce && done + i < kRuns; ++i) batch.push_back(start(done + i));
        for (std::size_t i = 0; i < batch.size(); ++i) {
            std::string how = finish(batch[i]);
            if (diedOnlyOfTracerFault(how, contents(batch[i].output))) {
                AppRun again = start(done + static_cast<int>(i));
                how = finish(again);
                batch[i] = again;
            }
            EXPECT_EQ(how, "exit status 0") << "run " << done + i << ":\n" << tail(batch[i].output);
        }
        done += static_cast<int>(batch.size());
    }
    const auto each = static_cast<std::size_t>(kRuns);
    EXPECT_GE(server_.requestsTo("/report/catalog/course/finished").size(), each);
    EXPECT_GE(server_.requestsTo("/group").size(), each) << "each run asked for its classes";
    EXPECT_GE(server_.requestsTo("/course/c4/data").size(), each) << "each run opened the lesson";
}

}  // namespace
