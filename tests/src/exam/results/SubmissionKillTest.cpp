// The submission pass survives the app being killed at any moment: a child process runs passes
// over the same sandbox and is killed with SIGKILL at a random moment, twenty times; a last run
// finishes. Then every result and row the student made was taken by the service exactly once,
// and nothing waits on the device any more.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "ResultsTestSupport.h"

namespace {

class SubmissionKillTest : public resultstest::ResultsWorld {
  protected:
    // Starts the child; kills it after `delay` unless `kill` is false, then waits for its end.
    // True when it ended by itself with everything sent.
    bool runChild(std::chrono::microseconds delay, bool kill) {
        base::UserDefaults::synchronizeStandard();
        int fds[2];
        EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            const int devnull = ::open("/dev/null", O_WRONLY);
            if (devnull >= 0) ::dup2(devnull, STDERR_FILENO);
            ::execl(PELINOR_RESULT_SUBMIT_CHILD, PELINOR_RESULT_SUBMIT_CHILD, sandbox_.c_str(),
                    server_.hostAndPort().c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(fds[1]);
        if (kill) {
            // Once the child is set up; real time only chooses the moment of the kill.
            std::string text;
            char buffer[64];
            while (text.find("ready") == std::string::npos) {
                const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
                if (n <= 0) break;
                text.append(buffer, static_cast<std::size_t>(n));
            }
            std::this_thread::sleep_for(delay);
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(fds[0]);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

TEST_F(SubmissionKillTest, AKilledPassLosesNothingAndTheServiceTakesEachResultOnce) {
    std::map<std::string, int> expected;  // "<kind> <key>" -> 1
    for (int i = 0; i < 4; ++i) {
        const std::string course = "k" + std::to_string(i);
        savePractice(course, 1700000000 + i);
        expected["practice " + course + "-" + std::to_string((1700000000 + i) * 1000LL) + "-m1"] =
            1;
        ASSERT_TRUE(results().saveExamResult(answers(course, i % 2 == 0, "q")));
        expected[std::string(i % 2 == 0 ? "exam " : "listening ") + course] = 1;
        expected[(i % 2 ? "examStatistic " : "article ") + saveRow(i % 2, 10)] = 1;
    }
    // Slow answers, so that kills land while requests are in flight.
    for (const char* path : {"/student/collect", "/pebase/lesson/*", "/event/statistic/*"})
        server_.setOverride(path, devserver::RouteOverride::delayed(0.02));

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> micros(0, 300000);
    for (int run = 0; run < 20; ++run) {
        const auto delay = std::chrono::microseconds(micros(random));
        SCOPED_TRACE("killed after " + std::to_string(delay.count()) + " us");
        runChild(delay, true);
    }
    ASSERT_TRUE(runChild({}, false));

    EXPECT_EQ(results().getPreparedTestResultCount(), 0);
    EXPECT_EQ(waitingRows(), 0u);
    std::map<std::string, int> took;
    for (const std::string& key : taken()) ++took[key];
    EXPECT_EQ(took, expected);
}

}  // namespace
