// The chat client against its own store and a real local chat server (scripts/chat-server):
//  - OpenConversation10000: a conversation of 10,000 messages opened as the chat screen opens it:
//    the account's store opened, the newest page of 20 read and the unread count taken.
//  - TextMessagesOverLocalServer: text messages from the teacher to a logged-in student over
//    Prosody on loopback, each iteration sending 200 and waiting until the student's client has
//    stored them all (no screen is open). "stored_per_second" is the rate (wall time);
//    per_second_vs_goal is it against 2,000 a second.
//  - BurstIntoOpenChat: the teacher's chat screen open on a student's conversation (tablet,
//    teacher edition, a real window drawn each frame) while that student's device sends 10,000
//    texts in one burst (a bare client in a process of its own, as fast as the server takes
//    them). The bench plays the window host: every 60 Hz tick it runs one turn of the main loop
//    as the app's loop does (ready work, the chat client storing what arrived and the screen
//    adding rows, for up to the turn's budget of 8 ms; then layout) and draws the window, and
//    times that frame, from the first send until the list has come to rest on the newest
//    message. Reported: the median and worst frame of the burst (ms, and "worst_ratio" against
//    16.7 ms), the worst frame's turn and its layout and drawing ("worst_frame_turn_ms",
//    "worst_frame_draw_ms"), the main thread's CPU time in the worst frame and in its costliest
//    frame ("worst_frame_cpu_ms", "worst_cpu_frame_ms": a busy machine stretches wall time, not
//    these), and the messages stored and shown a second of wall time from the first send to the
//    last row ("shown_per_second"; "per_second_vs_goal" against 2,000; "vs_bare_client" against
//    the bare client's rate measured just before it in the same run, 1 being the ceiling).
//  - BurstToBareClient: the same burst received by the chat transport alone (no store, no
//    screen): what the server passes on, the ceiling of the burst into the open chat. It runs
//    first, as that burst's reference.
//  - OpenStore/N: a session's start on a store of N messages (1,000 and 100,000) in 100
//    conversations, as the chat client opens it: the store opened, what is still on its way,
//    what waits for the session and what came back read, and the unread total (the badge) taken.
//    "vs_1000_messages" is its time against the store of 1,000 measured just before it (1:
//    flat in the history's length); "steps" and "queries" are SQLite's own count of the work.
//  - ConversationList/N: the conversation list of 1,001 conversations (each one's latest message
//    and unread count, as the list reads them) over N messages (1,001 and 100,100), cold as a
//    session's start meets it: on a store opened anew, its file dropped from the system's page
//    cache before (the opening itself is not timed);
//    "vs_1001_messages" against the first, "queries" the statements one list costs.
// For the opening, the counter "ratio" is the time of one open against one 60 Hz frame
// (16.7 ms): below 1 fits a frame.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>

#include "../tests/platform/services/ChatServerProcess.h"
#include "base/Clock.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "base/TestReset.h"
#include "base/UserDefaults.h"
#include "db/Database.h"
#include "gfx/Bitmap.h"
#include "gfx/DamageTracker.h"
#include "gfx/Layer.h"
#include "gfx/Renderer.h"
#include "services/ChatClient.h"
#include "services/ChatMessageStore.h"
#include "services/XmppChatTransport.h"
#include "src/chat/ChatViewController.h"
#include "ui/DeviceProfile.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

extern char** environ;

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kMessagesPerSecondGoal = 2000;

void BM_OpenConversation10000(benchmark::State& state) {
    base::Sandbox::resetForTesting();
    {
        services::ChatMessageStore store("u1001");
        std::vector<services::ChatMessage> history;
        for (int i = 0; i < 10000; ++i) {
            services::ChatMessage m;
            m.messageId = "m" + std::to_string(i);
            m.conversationChatter = m.from = "u2001";
            m.to = "u1001";
            m.timestamp = 1'700'000'000.0 + i;
            m.isSender = i % 3 == 0;
            m.messageBodies = {
                {services::ChatBodyType::Text, "Message number " + std::to_string(i)}};
            history.push_back(std::move(m));
        }
        store.insertMessages(history);
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        services::ChatMessageStore store("u1001");
        auto page = store.loadMessages("u2001", 0, 20);
        auto unread = store.unreadCountInConversation("u2001");
        benchmark::DoNotOptimize(page);
        benchmark::DoNotOptimize(unread);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ratio"] = seconds / double(state.iterations()) / kFrameSeconds;
}
BENCHMARK(BM_OpenConversation10000)->Unit(benchmark::kMillisecond);

// A store of `count` messages to `account` over `conversations` chatters, every third one sent
// by the account, the newest 40 received unread.
void fillStore(const std::string& account, int count, int conversations) {
    base::Sandbox::resetForTesting();
    services::ChatMessageStore store(account);
    std::vector<services::ChatMessage> history;
    history.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        services::ChatMessage m;
        m.messageId = "m" + std::to_string(i);
        m.conversationChatter = "u" + std::to_string(3000 + i % conversations);
        m.isSender = i % 3 == 0;
        m.from = m.isSender ? account : m.conversationChatter;
        m.to = m.isSender ? m.conversationChatter : account;
        m.timestamp = 1'700'000'000.0 + i;
        m.isRead = i < count - 40;
        m.messageBodies = {{services::ChatBodyType::Text, "Message number " + std::to_string(i)}};
        history.push_back(std::move(m));
    }
    store.insertMessages(history);
}

// The work SQLite did across a block, over the benchmark's iterations.
struct DbWork {
    db::Database::Work start = db::Database::work();
    void report(benchmark::State& state) const {
        const db::Database::Work end = db::Database::work();
        const double n = double(state.iterations());
        state.counters["queries"] = double(end.statements - start.statements) / n;
        state.counters["steps"] = double(end.steps - start.steps) / n;
    }
};

void BM_OpenStore(benchmark::State& state) {
    static double smallSeconds = 0;
    const int count = int(state.range(0));
    fillStore("u1001", count, 100);
    { services::ChatMessageStore first("u1001"); }  // a file's first opening adds its indexes
    double seconds = 0;
    const DbWork work;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        services::ChatMessageStore store("u1001");
        auto unsent = store.unsentMessages();
        auto held = store.takeHeldMessages();
        auto bounced = store.bouncedMessages();
        auto unread = store.totalUnreadCount();
        benchmark::DoNotOptimize(unsent);
        benchmark::DoNotOptimize(held);
        benchmark::DoNotOptimize(bounced);
        benchmark::DoNotOptimize(unread);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    work.report(state);
    const double each = seconds / double(state.iterations());
    if (count == 1000) smallSeconds = each;
    if (count != 1000 && smallSeconds > 0) state.counters["vs_1000_messages"] = each / smallSeconds;
    state.counters["ratio"] = each / kFrameSeconds;
}
BENCHMARK(BM_OpenStore)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Drops a file's pages from the system's page cache, as a new session after a reboot or a long
// pause meets them (clean pages only: the store is closed and its log checkpointed first).
void dropFromPageCache(const std::string& path) {
    for (const std::string& file : {path, path + "-wal", path + "-shm"}) {
        const int fd = ::open(file.c_str(), O_RDONLY);
        if (fd < 0) continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

void BM_ConversationList(benchmark::State& state) {
    static double smallSeconds = 0;
    const int count = int(state.range(0));
    fillStore("u1001", count, 1001);
    std::string path;
    { path = services::ChatMessageStore("u1001").path(); }  // a file's first opening
    double seconds = 0;
    const DbWork work;
    for (auto _ : state) {
        // Cold, as a session's start meets it: a store opened anew on a file out of the cache.
        state.PauseTiming();
        dropFromPageCache(path);
        auto store = std::make_unique<services::ChatMessageStore>("u1001");
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        auto list = store->conversations();
        benchmark::DoNotOptimize(list);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    work.report(state);
    const double each = seconds / double(state.iterations());
    if (count == 1001) smallSeconds = each;
    if (count != 1001 && smallSeconds > 0) state.counters["vs_1001_messages"] = each / smallSeconds;
    state.counters["ratio"] = each / kFrameSeconds;
}
BENCHMARK(BM_ConversationList)->Arg(1001)->Arg(100100)->Unit(benchmark::kMillisecond);

struct Counter : services::ChatClientDelegate {
    std::size_t received = 0;
    void didReceiveMessage(const services::ChatMessage&) override { ++received; }
};

void BM_TextMessagesOverLocalServer(benchmark::State& state) {
    base::Sandbox::resetForTesting();
    base::RunLoop::main().setClock(std::make_shared<base::SystemClock>());
    char folder[] = "/tmp/pelinor-chat-bench-XXXXXX";
    if (!mkdtemp(folder)) return state.SkipWithError("no temporary folder");
    {
        ChatServerProcess server(folder);
        if (!server.ready()) return state.SkipWithError("scripts/chat-server did not start");
        auto login = [&](services::ChatClient& client, const char* account, const char* password) {
            client.setTransport(services::XmppChatTransport::create(server.settings()));
            bool done = false, ok = false;
            client.asyncLoginWithUsername_password_completion(
                account, password,
                [&](const base::Value&, const std::optional<services::ChatError>& e) {
                    done = true;
                    ok = !e;
                });
            base::RunLoop::main().runUntil([&] { return done; }, 20);
            return ok;
        };
        services::ChatClient teacher, student;
        auto counter = std::make_shared<Counter>();
        student.addDelegate(counter);
        if (!login(teacher, "u1001", "chat-1001") || !login(student, "u2001", "chat-2001"))
            return state.SkipWithError("login failed");
        // The student's offline batch, if any, is in before the timing starts.
        base::RunLoop::main().runFor(0.5);
        constexpr int kBatch = 200;
        double seconds = 0;
        for (auto _ : state) {
            const std::size_t target = counter->received + kBatch;
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kBatch; ++i)
                teacher.sendMessage("u2001",
                                    {{services::ChatBodyType::Text, "Read page 12, please"}});
            if (!base::RunLoop::main().runUntil([&] { return counter->received >= target; }, 60))
                return state.SkipWithError("messages did not arrive");
            seconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        state.SetItemsProcessed(state.iterations() * kBatch);
        // Messages stored a second of wall time, and that against the goal of 2,000 (1 or more
        // meets it).
        state.counters["stored_per_second"] = double(state.iterations() * kBatch) / seconds;
        state.counters["per_second_vs_goal"] =
            double(state.iterations() * kBatch) / seconds / kMessagesPerSecondGoal;
    }
    std::filesystem::remove_all(folder);
}
// Messages a second of wall time: the client waits on the server and the disk, not the CPU.
BENCHMARK(BM_TextMessagesOverLocalServer)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// --- A burst into the open chat screen -----------------------------------------------------------

// The bare client's rate for the burst, once BurstToBareClient has run (0 before).
double bareClientPerSecond = 0;

constexpr int kBurst = 10000;
constexpr const char* kSenderFlag = "--burst-sender";

// The other device: logs u2001 in with a bare transport (no store of its own, so the sender is
// not what is measured), says "ready", waits for a line on its input, sends `count` texts to
// u1001 at once and says "sent N" once the server has taken them all.
int runBurstSender(int argc, char** argv) {
    if (argc != 6) return 2;
    base::RunLoop::main().setClock(std::make_shared<base::SystemClock>());
    services::XmppSettings settings;
    settings.host = argv[2];
    settings.port = std::atoi(argv[3]);
    settings.domain = argv[4];
    const int count = std::atoi(argv[5]);
    auto transport = services::XmppChatTransport::create(settings);
    std::optional<bool> loggedIn;
    transport->login("u2001", "chat-2001",
                     [&](const std::optional<services::ChatError>& e) { loggedIn = !e; });
    if (!base::RunLoop::main().runUntil([&] { return loggedIn.has_value(); }, 30) || !*loggedIn)
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin)) return 1;
    int answered = 0, failed = 0;
    for (int i = 0; i < count; ++i) {
        services::ChatMessage m;
        m.messageId = "burst-" + std::to_string(i);
        m.messageType = services::ChatMessageType::Chat;
        m.from = "u2001";
        m.to = m.conversationChatter = "u1001";
        m.timestamp = base::RunLoop::main().now();
        m.messageBodies = {{services::ChatBodyType::Text,
                            "Question " + std::to_string(i) + ": which page is the homework on?"}};
        transport->sendMessage(m, [&](const std::optional<services::ChatError>& e) {
            ++answered;
            if (e) ++failed;
        });
    }
    base::RunLoop::main().runUntil([&] { return answered == count; }, 300);
    std::printf("sent %d\n", answered - failed);
    std::fflush(stdout);
    transport->logoff("u2001", false);
    return answered == count && failed == 0 ? 0 : 1;
}

// The sender's process, started from this program.
class BurstSender {
  public:
    // Spawned rather than forked: a fork would leave every page of this process (the window's
    // frame among them) shared copy-on-write, and the first frame that writes them after it would
    // pay a fault per page.
    BurstSender(const services::XmppSettings& settings, int count) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0) return;
        if (pipe2(out, O_CLOEXEC) != 0) {
            close(in[0]), close(in[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        const std::string port = std::to_string(settings.port), n = std::to_string(count);
        const char* argv[] = {
            "chat_bench", kSenderFlag, settings.host.c_str(), port.c_str(), settings.domain.c_str(),
            n.c_str(),    nullptr};
        if (posix_spawn(&pid_, "/proc/self/exe", &actions, nullptr, const_cast<char**>(argv),
                        environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]), close(out[1]);
        toChild_ = in[1], fromChild_ = out[0];
    }
    ~BurstSender() {
        if (toChild_ >= 0) close(toChild_);
        if (fromChild_ >= 0) close(fromChild_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    // The next line the sender prints, within `seconds`; empty when none came.
    std::string line(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            const auto nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                std::string l = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return l;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || fromChild_ < 0) return {};
            pollfd p{fromChild_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[256];
            const ssize_t n = read(fromChild_, chunk, sizeof chunk);
            if (n <= 0) return {};
            buffer_.append(chunk, std::size_t(n));
        }
    }
    bool go() { return toChild_ >= 0 && write(toChild_, "go\n", 3) == 3; }

  private:
    pid_t pid_ = -1;
    int toChild_ = -1, fromChild_ = -1;
    std::string buffer_;
};

// One turn of the app's main loop: ready tasks until none is left (then the end-of-turn layout)
// or until 8 ms of them have run, as the app's loop ends its turn so that work that keeps
// arriving cannot hold the next frame. Never waits.
void runOneTurn() {
    const auto turnEnds = std::chrono::steady_clock::now() + std::chrono::milliseconds(8);
    base::RunLoop::main().runUntil([&] { return std::chrono::steady_clock::now() >= turnEnds; }, 0);
}

// The window host's frame: layout (what the loop left), the damaged areas drawn into the kept
// frame at the tablet's 2048 x 1536 pixels.
struct Host {
    std::shared_ptr<ui::Window> window;
    gfx::DamageTracker damage;
    gfx::Bitmap frame;
    void present() {
        window->layoutIfNeeded();
        const std::vector<const gfx::Layer*> layers{window->layer().get()};
        const gfx::Size screen = window->bounds().size;
        const auto areas = damage.update(layers, screen, 2);
        gfx::Renderer::Options o;
        o.scale = 2;
        o.opaque = true;
        gfx::Renderer::renderStackInto(frame, layers, screen, areas, o);
        benchmark::DoNotOptimize(frame.data());
    }
};

void BM_BurstIntoOpenChat(benchmark::State& state) {
    base::resetAllForTesting();
    base::RunLoop::main().setClock(std::make_shared<base::SystemClock>());
    base::UserDefaults::standard().setInteger_forKey(1, "AppType");  // the teacher edition
    char folder[] = "/tmp/pelinor-chat-burst-XXXXXX";
    if (!mkdtemp(folder)) return state.SkipWithError("no temporary folder");
    {
        ChatServerProcess server(folder);
        if (!server.ready()) return state.SkipWithError("scripts/chat-server did not start");
        auto& chat = services::ChatClient::sharedInstance();
        chat.setTransport(services::XmppChatTransport::create(server.settings()));
        std::optional<bool> loggedIn;
        chat.asyncLoginWithUsername_password_completion(
            "u1001", "chat-1001",
            [&](const base::Value&, const std::optional<services::ChatError>& e) {
                loggedIn = !e;
            });
        if (!base::RunLoop::main().runUntil([&] { return loggedIn.has_value(); }, 30) || !*loggedIn)
            return state.SkipWithError("login failed");

        Host host;
        host.window = ui::Window::create();
        host.window->makeKeyAndVisible();
        auto screen = ChatViewController::initWithChatter_isGroup("u2001", false);
        host.window->setRootViewController(ui::NavigationController::create(screen));
        base::RunLoop::main().runUntilIdle();
        host.present();

        BurstSender sender(server.settings(), kBurst);
        if (sender.line(30) != "ready") return state.SkipWithError("the sender did not log in");
        struct Frame {
            double wall = 0, cpu = 0, turn = 0, draw = 0;  // seconds
        };
        std::vector<Frame> frames;
        auto frame = [&] {
            Frame f;
            const auto frameStart = std::chrono::steady_clock::now();
            timespec c0{}, c1{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
            runOneTurn();
            const auto turnEnd = std::chrono::steady_clock::now();
            host.present();
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
            const auto frameEnd = std::chrono::steady_clock::now();
            f.wall = std::chrono::duration<double>(frameEnd - frameStart).count();
            f.turn = std::chrono::duration<double>(turnEnd - frameStart).count();
            f.draw = std::chrono::duration<double>(frameEnd - turnEnd).count();
            f.cpu = double(c1.tv_sec - c0.tv_sec) + double(c1.tv_nsec - c0.tv_nsec) * 1e-9;
            frames.push_back(f);
            return frameEnd;
        };
        // The next frame starts at the next tick (or at once when this one ran over).
        auto waitForTick = [](std::chrono::steady_clock::time_point& tick,
                              std::chrono::steady_clock::time_point frameEnd) {
            tick += std::chrono::microseconds(16667);
            if (tick > frameEnd)
                std::this_thread::sleep_until(tick);
            else
                tick = frameEnd;
        };
        auto& table = *screen->tableView();
        // The newest message has its row in the list.
        auto newestShown = [&] {
            const auto& rows = screen->dataSource();
            const auto* last =
                rows.empty() ? nullptr : std::get_if<std::shared_ptr<MessageModel>>(&rows.back());
            return last && *last && !screen->messages().empty() &&
                   (*last)->messageId() == screen->messages().back().messageId &&
                   table.numberOfRowsInSection(0) == rows.size();
        };
        // ... and the list has come to rest at its end.
        auto atBottom = [&] {
            return newestShown() && !table.isScrollAnimating() &&
                   table.contentOffset().y >= table.maximumContentOffset().y - 0.5;
        };
        double wall = 0;
        for (auto _ : state) {
            const std::size_t target = screen->messages().size() + kBurst;
            const auto start = std::chrono::steady_clock::now();
            if (!sender.go()) return state.SkipWithError("the sender is gone");
            auto tick = start;
            while (screen->messages().size() < target || !newestShown()) {
                const auto frameEnd = frame();
                if (frameEnd - start > std::chrono::seconds(300))
                    return state.SkipWithError("the burst did not arrive");
                waitForTick(tick, frameEnd);
            }
            wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(wall);
            // The frames until the list has come to rest on the newest message belong to the
            // burst too.
            const auto settleBy = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!atBottom() && std::chrono::steady_clock::now() < settleBy)
                waitForTick(tick, frame());
            if (!atBottom())
                return state.SkipWithError("the list did not reach the newest message");
        }
        if (sender.line(60).rfind("sent", 0) != 0)
            return state.SkipWithError("the sender did not finish");
        if (frames.empty()) return state.SkipWithError("no frame");
        std::vector<double> sorted;
        for (const auto& f : frames) sorted.push_back(f.wall);
        std::sort(sorted.begin(), sorted.end());
        const auto worst = *std::max_element(frames.begin(), frames.end(),
                                             [](auto& a, auto& b) { return a.wall < b.wall; });
        // The main thread's own time in the worst frame: what a frame costs apart from waiting for
        // a core on a busy machine; and how the worst frame divides into the loop's turn (the
        // messages stored, rows made) and the layout and drawing after it.
        state.counters["worst_frame_cpu_ms"] = worst.cpu * 1000;
        state.counters["worst_frame_turn_ms"] = worst.turn * 1000;
        state.counters["worst_frame_draw_ms"] = worst.draw * 1000;
        state.counters["worst_cpu_frame_ms"] =
            std::max_element(frames.begin(), frames.end(),
                             [](auto& a, auto& b) { return a.cpu < b.cpu; })
                ->cpu *
            1000;
        state.counters["frames"] = double(frames.size());
        state.counters["median_frame_ms"] = sorted[sorted.size() / 2] * 1000;
        state.counters["worst_frame_ms"] = worst.wall * 1000;
        state.counters["worst_ratio"] = worst.wall / kFrameSeconds;
        state.counters["shown_per_second"] = kBurst / wall;
        state.counters["per_second_vs_goal"] = kBurst / wall / kMessagesPerSecondGoal;
        if (bareClientPerSecond > 0)
            state.counters["vs_bare_client"] = kBurst / wall / bareClientPerSecond;
        screen.reset();
        host.window.reset();
        chat.logoffWithUnbindDeviceToken(false);
    }
    std::filesystem::remove_all(folder);
}

// The reference for the burst: the same sender process and server, received by a bare client
// (the chat transport alone: no store, no screen; what it is handed counts as kept at once).
// "per_second" is what the server and the transport pass on a second of wall time.
void BM_BurstToBareClient(benchmark::State& state) {
    base::resetAllForTesting();
    base::RunLoop::main().setClock(std::make_shared<base::SystemClock>());
    char folder[] = "/tmp/pelinor-chat-bare-XXXXXX";
    if (!mkdtemp(folder)) return state.SkipWithError("no temporary folder");
    {
        ChatServerProcess server(folder);
        if (!server.ready()) return state.SkipWithError("scripts/chat-server did not start");
        auto transport = services::XmppChatTransport::create(server.settings());
        std::size_t received = 0;
        transport->setMessageSink([&](const std::vector<services::ChatMessage>& messages, bool) {
            received += messages.size();
            return services::ChatTransport::Received{true, {}};
        });
        std::optional<bool> loggedIn;
        transport->login("u1001", "chat-1001",
                         [&](const std::optional<services::ChatError>& e) { loggedIn = !e; });
        if (!base::RunLoop::main().runUntil([&] { return loggedIn.has_value(); }, 30) || !*loggedIn)
            return state.SkipWithError("login failed");
        BurstSender sender(server.settings(), kBurst);
        if (sender.line(30) != "ready") return state.SkipWithError("the sender did not log in");
        double wall = 0;
        for (auto _ : state) {
            const std::size_t target = received + kBurst;
            const auto start = std::chrono::steady_clock::now();
            if (!sender.go()) return state.SkipWithError("the sender is gone");
            if (!base::RunLoop::main().runUntil([&] { return received >= target; }, 300))
                return state.SkipWithError("the burst did not arrive");
            wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(wall);
        }
        if (sender.line(60).rfind("sent", 0) != 0)
            return state.SkipWithError("the sender did not finish");
        bareClientPerSecond = kBurst / wall;
        state.counters["per_second"] = bareClientPerSecond;
        state.counters["per_second_vs_goal"] = kBurst / wall / kMessagesPerSecondGoal;
        transport->logoff("u1001", false);
    }
    std::filesystem::remove_all(folder);
}
// The reference runs first, so that the burst into the open chat can be set against it.
BENCHMARK(BM_BurstToBareClient)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_BurstIntoOpenChat)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], kSenderFlag) == 0) return runBurstSender(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
