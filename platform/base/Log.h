#pragma once
// base::Log: the one logger of the platform and the app. A line has a level (debug, info,
// warning, error) and plain text; it goes to one sink. The default sink writes warnings and
// errors to stderr and drops debug and info lines, so a user's console only shows what needs
// attention. Tests install the capturing sink (base::resetAllForTesting() does), which keeps
// every line in memory and prints nothing, so a test can assert that a warning was logged and a
// passing run stays quiet. Writing is thread-safe: a line is formed in the caller's thread and
// handed to the sink whole under one lock, so lines from different threads never interleave.
// Callers never log secrets (tokens, passwords, keys, URLs that carry them): a line may end up in
// a crash report or a bug report.
//
// Use: base::logWarning() << "Sandbox: cannot make " << path;  (the line is written at the end
// of the statement).

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace base {

enum class LogLevel { Debug, Info, Warning, Error };

const char* logLevelName(LogLevel level);  // "debug", "info", "warning", "error"

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string message;
};

class Log {
  public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    // Hands one line to the current sink.
    static void write(LogLevel level, const std::string& message);
    // Replaces the sink; an empty sink restores the default (stderr for warnings and errors).
    static void setSink(Sink sink);

    // Installs the capturing sink with no lines kept (tests).
    static void captureForTesting();
    // The lines captured since captureForTesting(), oldest first.
    static std::vector<LogEntry> capturedForTesting();
    // Whether a captured line of `level` contains `text`.
    static bool containsForTesting(LogLevel level, const std::string& text);
};

// One line, written when the statement that made it ends.
class LogLine {
  public:
    explicit LogLine(LogLevel level) : level_(level) {}
    LogLine(const LogLine&) = delete;
    LogLine& operator=(const LogLine&) = delete;
    ~LogLine() { Log::write(level_, stream_.str()); }

    template <class T>
    LogLine& operator<<(const T& value) {
        stream_ << value;
        return *this;
    }

  private:
    LogLevel level_;
    std::ostringstream stream_;
};

inline LogLine logDebug() {
    return LogLine(LogLevel::Debug);
}
inline LogLine logInfo() {
    return LogLine(LogLevel::Info);
}
inline LogLine logWarning() {
    return LogLine(LogLevel::Warning);
}
inline LogLine logError() {
    return LogLine(LogLevel::Error);
}

}  // namespace base
