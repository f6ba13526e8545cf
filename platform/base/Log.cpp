/*
 * Routes each log line through one shared state under one mutex: capture comes first, then an
 * installed sink, then stderr. Setting a sink ends capture, while starting capture only bypasses
 * the stored sink until setSink() replaces it.
 */
#include "base/Log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace base {

namespace {

struct LogState {
    // Not recursive, so a sink that calls back into Log would lock it twice on one thread.
    std::mutex mutex;
    Log::Sink sink;  // empty: the default sink
    bool capturing = false;
    bool echoCaptured = false;
    std::vector<LogEntry> captured;
};

LogState& state() {
    // Built on first use, so static initializers elsewhere can already log.
    static LogState s;
    return s;
}

void writeToStderr(LogLevel level, const std::string& message) {
    std::fprintf(stderr, "[%s] %s\n", logLevelName(level), message.c_str());
}

}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::write(LogLevel level, const std::string& message) {
    LogState& s = state();
    // One lock around the sink keeps lines whole; a sink must not log.
    std::lock_guard lock(s.mutex);
    if (s.capturing) {
        s.captured.push_back({level, message});
        if (s.echoCaptured) writeToStderr(level, message);
        return;
    }
    if (s.sink) {
        s.sink(level, message);
        return;
    }
    // Relies on the enumerators rising in severity: Info (1) is below Warning (2) and is dropped.
    if (level >= LogLevel::Warning) writeToStderr(level, message);
}

void Log::setSink(Sink sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // write() tests this before the sink, so left true it would keep lines from the new one.
    s.capturing = false;
    s.captured.clear();
    s.sink = std::move(sink);
}

void Log::captureForTesting() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.capturing = true;
    // PELINOR_TEST_LOG=1 prints the captured lines as well, for a developer chasing a failure.
    const char* echo = std::getenv("PELINOR_TEST_LOG");
    // Unset, empty and "0" mean no echo; "no" would turn it on.
    s.echoCaptured = echo && *echo && std::string(echo) != "0";
    s.captured.clear();
}

std::vector<LogEntry> Log::capturedForTesting() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    return s.captured;
}

bool Log::containsForTesting(LogLevel level, const std::string& text) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // The level must match exactly, and an empty text matches any line of that level.
    for (const LogEntry& e : s.captured)
        if (e.level == level && e.message.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace base
