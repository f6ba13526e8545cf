// The scenario parser: any bytes parse without a crash; every report names a line of the input
// and stays short; what parses keeps the language's limits (points and waits in range, plain
// screenshot names, steps in line order).
#include "testing/Script.h"

#include <algorithm>
#include <cmath>

#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ui::testing;
    auto input = fuzz::text(data, size);
    auto parsed = parseScript(input);
    const int lines = int(std::count(input.begin(), input.end(), '\n')) + 1;
    fuzz::check(parsed.errors.size() <= kScriptMaxErrors, "errors are bounded");
    for (const auto& e : parsed.errors) {
        fuzz::check(e.line >= 0 && e.line <= lines, "an error names a line of the input");
        fuzz::check(!e.message.empty() && e.message.size() < 300, "an error message is short");
    }
    if (!parsed.ok()) return 0;
    fuzz::check(!parsed.steps.empty(), "a good script has steps");
    int last = 0;
    for (const auto& s : parsed.steps) {
        fuzz::check(s.line > last && s.line <= lines, "steps in line order");
        last = s.line;
        for (double v : {s.x, s.y, s.x2, s.y2})
            fuzz::check(std::isfinite(v) && std::fabs(v) <= kScriptMaxCoordinate,
                        "points in range");
        fuzz::check(s.seconds >= 0 && s.seconds <= kScriptMaxWaitSeconds, "waits in range");
        if (s.kind == ScriptStep::Kind::Screenshot)
            fuzz::check(s.text.find('/') == std::string::npos && s.text.front() != '.',
                        "plain screenshot names");
    }
    return 0;
}
