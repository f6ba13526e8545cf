#pragma once
// base::Regex: regular expressions with ICU syntax (look-ahead, Unicode classes, \b), as the app
// uses them to validate input, find words and rewrite text. Match ranges are UTF-16 ranges of the
// searched text, the unit views and text fields count in.
//
// An invalid pattern makes an invalid Regex (isValid() false, error() says why) that matches
// nothing; nothing throws. A Regex is immutable and may be used from several threads.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Range.h"

namespace base {

class Regex {
  public:
    enum Options : unsigned {
        None = 0,
        CaseInsensitive = 1u << 0,
        MultiLine = 1u << 1,         // ^ and $ match at line starts and ends
        DotAll = 1u << 2,            // . matches line ends too
        IgnoreWhitespace = 1u << 3,  // spaces and #-comments in the pattern are ignored
    };

    // One match: group 0 is the whole match, 1... the capture groups. A group that took no part
    // has a notFound range and an empty text.
    struct Match {
        std::vector<Range> ranges;
        std::vector<std::string> texts;

        Range range(std::size_t group = 0) const {
            return group < ranges.size() ? ranges[group] : Range::notFound();
        }
        const std::string& text(std::size_t group = 0) const;
    };

    explicit Regex(std::string_view pattern, unsigned options = None);

    bool isValid() const { return impl_ != nullptr; }
    const std::string& error() const { return error_; }
    const std::string& pattern() const { return pattern_; }
    std::size_t numberOfCaptureGroups() const;

    // A match anywhere in the text.
    bool hasMatch(std::string_view text) const;
    // The whole text matches.
    bool matchesEntirely(std::string_view text) const;
    // The first match at or after the UTF-16 index `from`.
    std::optional<Match> firstMatch(std::string_view text, std::size_t from = 0) const;
    std::vector<Match> allMatches(std::string_view text) const;
    std::size_t numberOfMatches(std::string_view text) const;

    // Replaces every match. In the template "$1" is a group's text and "\$" a dollar sign. A
    // template naming a group the pattern lacks leaves the text unchanged and reports an error.
    std::string replaceAll(std::string_view text, std::string_view replacementTemplate,
                           std::string* error = nullptr) const;

    // Pattern text that matches `literal` exactly, and template text that inserts it as is.
    static std::string escapedPattern(std::string_view literal);
    static std::string escapedTemplate(std::string_view literal);

  private:
    struct Impl;
    std::shared_ptr<const Impl> impl_;
    std::string pattern_;
    std::string error_;
};

}  // namespace base
