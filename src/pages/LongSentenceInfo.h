#pragma once
// LongSentenceInfo: one unit line of a logic tree, read into its kind and text. A leading "*"
// marks the trunk (the main clause), one or more ">" a branch as deep as the marks, and "^" a
// plain unit whose mark is dropped; any other line is a plain unit as written. Only the first
// character decides: "*>x" is a trunk reading ">x".

#include <cstdint>
#include <string>
#include <string_view>

class LongSentenceInfo {
  public:
    enum Kind : std::int64_t { Plain = 0, Trunk = 1, Branch = 2 };

    LongSentenceInfo() = default;
    explicit LongSentenceInfo(std::string_view line);
    static LongSentenceInfo initWithString(std::string_view line) { return LongSentenceInfo(line); }

    // Counts and strips one leading ">" of `text`, and goes on while the next character is one.
    void countBranchCount();

    std::string text;
    std::int64_t type = Plain;
    // The branch depth; 0 for plain and trunk units.
    std::int32_t symbleCount = 0;
};
