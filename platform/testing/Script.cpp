/*
 * Parses the line-based test script into steps, or into error messages with line numbers.
 * parseScript cuts the source into lines and passes each one that holds a step to parseLine, which
 * tokenizes it, finds the step name in a table and checks the arguments for that kind. The inner
 * functions return an error string that is empty on success, while the number helpers return
 * nullopt. A bad line does not stop the parse, so one run can report several mistakes.
 */
#include "testing/Script.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace ui::testing {

namespace {

using Kind = ScriptStep::Kind;

struct Token {
    std::string text;
    // Keeps a quoted text apart from a bare word with the same letters: tap \"10\" aims at the
    // text 10, while a bare 10 is a coordinate.
    bool quoted = false;
};

bool isSpace(char c) {
    // Counting the carriage return as space lets files with CRLF line ends parse the same way.
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits a line into bare words and quoted texts. Returns an error message or empty.
std::string tokenize(std::string_view line, std::vector<Token>& out) {
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && isSpace(line[i])) ++i;
        if (i == line.size()) return {};
        Token token;
        // A pair of quotes with nothing between them still yields a token with empty text, so each
        // step decides for itself whether empty is allowed.
        if (line[i] == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // Only the quote and the backslash can be escaped. A backslash as the last
                // character of the line leaves the text unclosed and ends in the unbalanced quote
                // error.
                if (c == '\\') {
                    if (i == line.size()) break;
                    char e = line[i++];
                    if (e != '"' && e != '\\')
                        return std::string("unknown escape \\") + e + " in a text";
                    token.text += e;
                } else {
                    token.text += c;
                }
            }
            if (!closed) return "unbalanced quote: the text has no closing \"";
            // Without this check, \"a\"b would quietly split into two arguments.
            if (i < line.size() && !isSpace(line[i]))
                return "a closing \" must be followed by a space";
        } else {
            std::size_t start = i;
            while (i < line.size() && !isSpace(line[i])) {
                if (line[i] == '"') return "a quote in the middle of a word";
                ++i;
            }
            token.text = std::string(line.substr(start, i - start));
        }
        out.push_back(std::move(token));
    }
}

std::optional<double> number(std::string_view word) {
    double v = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    // The whole word must be consumed, so 12px fails. from_chars also accepts inf and nan, which
    // the finite check turns away before they reach a range comparison. Parsing does not depend on
    // the locale.
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Accepts 500ms (0.5), 2s (2) and a plain 3 (3 seconds). The ms ending has to be tried first,
// because stripping only the s would leave 500m, which is not a number. Range and sign are left to
// the caller.
std::optional<double> duration(std::string_view word) {
    double unit = 1;
    if (word.size() > 2 && word.substr(word.size() - 2) == "ms") {
        unit = 0.001;
        word.remove_suffix(2);
    } else if (word.size() > 1 && word.back() == 's') {
        word.remove_suffix(1);
    }
    auto v = number(word);
    if (!v) return std::nullopt;
    return *v * unit;
}

bool isScreenshotName(std::string_view name) {
    // Five characters is the shortest name, one before .png. With no slash among the allowed
    // characters and no leading dot, a name cannot point to another folder or be a hidden file.
    if (name.size() < 5 || name.size() > 200 || name.front() == '.') return false;
    if (name.substr(name.size() - 4) != ".png") return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

struct StepName {
    const char* name;
    Kind kind;
};
// Read in both directions: parseLine goes from name to kind and scriptStepName from kind to name.
// A new step needs a row here and a case in parseLine's switch.
constexpr StepName kSteps[] = {
    {"tap", Kind::Tap},
    {"long-press", Kind::LongPress},
    {"two-finger-tap", Kind::TwoFingerTap},
    {"double-tap", Kind::DoubleTap},
    {"swipe", Kind::Swipe},
    {"drag", Kind::Drag},
    {"type", Kind::Type},
    {"key", Kind::Key},
    {"wait", Kind::Wait},
    {"expect", Kind::Expect},
    {"expect-no", Kind::ExpectNo},
    {"expect-order", Kind::ExpectOrder},
    {"screenshot", Kind::Screenshot},
    {"rotate", Kind::Rotate},
    {"background", Kind::Background},
    {"foreground", Kind::Foreground},
    {"offline", Kind::Offline},
    {"online", Kind::Online},
    {"disk-full", Kind::DiskFull},
    {"disk-room", Kind::DiskRoom},
};

// Shortens what a message quotes from the file, so a huge or binary word stays readable.
std::string quoteForMessage(std::string_view word) {
    std::string out = "\"";
    for (char c : word.substr(0, 40)) {
        unsigned char u = static_cast<unsigned char>(c);
        // Control characters become question marks so that they cannot disturb the output; bytes
        // above 0x7f pass through unchanged.
        out += (u < 0x20 || u == 0x7f) ? '?' : c;
    }
    if (word.size() > 40) out += "...";
    return out + "\"";
}

// Parses one non-empty, non-comment line into `step`; returns an error message or empty.
std::string parseLine(std::string_view line, ScriptStep& step) {
    std::vector<Token> tokens;
    if (auto error = tokenize(line, tokens); !error.empty()) return error;
    if (tokens.empty()) return "empty step";
    const Token& head = tokens.front();
    const StepName* found = nullptr;
    // A quoted first word never names a step, so \"tap\" is reported as unknown.
    if (!head.quoted) {
        for (const auto& s : kSteps) {
            if (head.text == s.name) found = &s;
        }
    }
    if (!found) return "unknown step " + quoteForMessage(head.text);
    step.kind = found->kind;
    std::vector<Token> args(tokens.begin() + 1, tokens.end());
    std::string usage = std::string("usage: ") + found->name;

    // Reads `count` bare numbers from args into the targets; the caller must have checked that
    // there are that many. Values already stored stay when a later one fails, as in tap 10 x,
    // which is harmless only because parseScript drops a step that returns an error.
    auto coordinates = [&](std::size_t count, double* out[]) -> std::string {
        for (std::size_t i = 0; i < count; ++i) {
            auto v = args[i].quoted ? std::nullopt : number(args[i].text);
            if (!v) return "not a number: " + quoteForMessage(args[i].text);
            if (std::fabs(*v) > kScriptMaxCoordinate)
                return "coordinate out of range: " + quoteForMessage(args[i].text);
            *out[i] = *v;
        }
        return {};
    };
    // Empty text passes here, so a type step may have it; expect and expect-no add their own
    // check.
    auto oneText = [&]() -> std::string {
        if (args.size() != 1 || !args[0].quoted) return usage + " \"text\"";
        step.text = args[0].text;
        return {};
    };

    switch (step.kind) {
        case Kind::Tap:
        case Kind::LongPress:
        case Kind::TwoFingerTap:
        case Kind::DoubleTap:
            // One quoted argument aims by text and two bare numbers aim at a point, with hasPoint
            // telling the two apart afterwards.
            if (args.size() == 1 && args[0].quoted) {
                if (args[0].text.empty()) return "the text to aim at is empty";
                step.text = args[0].text;
                return {};
            }
            if (args.size() == 2) {
                step.hasPoint = true;
                double* out[] = {&step.x, &step.y};
                return coordinates(2, out);
            }
            return usage + " \"text\" or " + found->name + " X Y";
        case Kind::Drag: {
            if (args.size() != 4) return usage + " X1 Y1 X2 Y2";
            step.hasPoint = true;
            double* out[] = {&step.x, &step.y, &step.x2, &step.y2};
            return coordinates(4, out);
        }
        case Kind::Swipe:
            if (args.size() != 1 || args[0].quoted ||
                (args[0].text != "left" && args[0].text != "right" && args[0].text != "up" &&
                 args[0].text != "down"))
                return usage + " left|right|up|down";
            step.text = args[0].text;
            return {};
        case Kind::Type:
            return oneText();
        case Kind::Expect:
        case Kind::ExpectNo:
            if (auto e = oneText(); !e.empty()) return e;
            if (step.text.empty()) return "the expected text is empty";
            return {};
        case Kind::ExpectOrder:
            if (args.empty()) return usage + " \"text\" \"text\" ...";
            for (const auto& arg : args) {
                if (!arg.quoted) return usage + " \"text\" \"text\" ...";
                if (arg.text.empty()) return "the expected text is empty";
                // Texts are kept in the order written, and a single one is enough.
                step.texts.push_back(arg.text);
            }
            return {};
        case Kind::Key:
            if (args.size() != 1 || args[0].quoted ||
                (args[0].text != "return" && args[0].text != "backspace"))
                return usage + " return|backspace";
            step.text = args[0].text;
            return {};
        case Kind::Wait: {
            if (args.size() != 1 || args[0].quoted) return usage + " SECONDS (2s, 500ms)";
            auto v = duration(args[0].text);
            if (!v) return "not a duration: " + quoteForMessage(args[0].text) + " (2s, 500ms)";
            // Both limits are inclusive, so 0 and the maximum itself are valid waits.
            if (*v < 0 || *v > kScriptMaxWaitSeconds)
                return "wait out of range (0 to 3600 s): " + quoteForMessage(args[0].text);
            step.seconds = *v;
            return {};
        }
        case Kind::Screenshot: {
            // The word after must be bare and in the middle. Three arguments of another shape, or
            // any count other than one or three, get the usage message.
            const bool after = args.size() == 3 && !args[1].quoted && args[1].text == "after";
            if (args.size() != 1 && !after) return usage + " NAME.png [after SECONDS]";
            if (!isScreenshotName(args[0].text))
                return "screenshot name must be letters, digits, '.', '_' or '-' ending in .png: " +
                       quoteForMessage(args[0].text);
            step.text = args[0].text;
            if (!after) return {};
            auto v = args[2].quoted ? std::nullopt : duration(args[2].text);
            if (!v) return "not a duration: " + quoteForMessage(args[2].text) + " (2s, 500ms)";
            if (*v < 0 || *v > kScriptMaxWaitSeconds)
                return "after out of range (0 to 3600 s): " + quoteForMessage(args[2].text);
            step.seconds = *v;
            // Only the timed form changes this field: screenshot a.png after 500ms ends with
            // seconds at 0.5 and settles false, while the plain form keeps the step's defaults.
            step.settles = false;
            return {};
        }
        case Kind::Rotate:
        case Kind::Background:
        case Kind::Foreground:
        case Kind::Offline:
        case Kind::Online:
        case Kind::DiskFull:
        case Kind::DiskRoom:
            if (!args.empty()) return std::string(found->name) + " takes no arguments";
            return {};
    }
    return "unknown step";
}

}  // namespace

const char* scriptStepName(ScriptStep::Kind kind) {
    for (const auto& s : kSteps) {
        if (s.kind == kind) return s.name;
    }
    // Reached only for a kind that has no row in the table.
    return "?";
}

ParsedScript parseScript(std::string_view source) {
    ParsedScript result;
    int lineNumber = 0;
    std::size_t pos = 0;
    // Errors beyond the limit are dropped, which bounds the result for a source that is wrong
    // throughout.
    auto fail = [&](int line, std::string message) {
        if (result.errors.size() < kScriptMaxErrors)
            result.errors.push_back({line, std::move(message)});
    };
    while (pos < source.size()) {
        std::size_t end = source.find('\n', pos);
        // The last line may lack a newline. Position then moves one past the end of the source,
        // which also stops the loop.
        if (end == std::string_view::npos) end = source.size();
        std::string_view line = source.substr(pos, end - pos);
        pos = end + 1;
        // Counted before any line is skipped, so blank, comment and rejected lines keep the
        // numbers in step with an editor.
        ++lineNumber;
        // Comes before the comment test, so an overlong comment line is an error too; so is a
        // comment containing a NUL byte.
        if (line.size() > kScriptMaxLineLength) {
            fail(lineNumber, "line too long (" + std::to_string(line.size()) + " bytes, at most " +
                                 std::to_string(kScriptMaxLineLength) + ")");
            continue;
        }
        if (line.find('\0') != std::string_view::npos) {
            fail(lineNumber, "NUL byte in the line");
            continue;
        }
        std::size_t first = 0;
        while (first < line.size() && isSpace(line[first])) ++first;
        // A # starts a comment only as the first non-blank character. Later in a line it is an
        // ordinary word, so tap \"OK\" # note fails with the usage message.
        if (first == line.size() || line[first] == '#') continue;
        ScriptStep step;
        step.line = lineNumber;
        if (auto error = parseLine(line.substr(first), step); !error.empty()) {
            fail(lineNumber, std::move(error));
            continue;
        }
        result.steps.push_back(std::move(step));
    }
    if (result.ok() && result.steps.empty()) fail(0, "the script has no steps");
    return result;
}

}  // namespace ui::testing
