/*
 * Compiles a pattern once with ICU and runs searches, matches and replacements against it. UTF-8
 * arguments are converted to UTF-16 for ICU, and the resulting texts are converted back, while
 * match ranges stay in UTF-16 units. The compiled pattern is shared and constant; the changing
 * state of a search lives in a matcher created for that call. When compilation fails impl_ stays
 * null, and the methods that need the pattern test for that first.
 */
#include "base/Regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "base/detail/IcuText.h"

namespace base {

struct Regex::Impl {
    std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

using detail::fromUnicode;
using detail::toUnicode;

// Expects a matcher that has just found a match in `text`; the offsets it reports index that same
// UTF-16 string.
Regex::Match makeMatch(icu::RegexMatcher& matcher, const icu::UnicodeString& text) {
    Regex::Match match;
    int32_t groups = matcher.groupCount();
    for (int32_t g = 0; g <= groups; ++g) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t start = matcher.start(g, status);
        int32_t end = matcher.end(g, status);
        // ICU reports start -1 for a group that took no part. An entry is still added so indexes
        // stay aligned: "(a)|(b)" on "b" gives group 1 notFound and group 2 the range {0, 1}.
        if (U_FAILURE(status) || start < 0) {
            match.ranges.push_back(Range::notFound());
            match.texts.emplace_back();
        } else {
            match.ranges.push_back({std::size_t(start), std::size_t(end - start)});
            match.texts.push_back(fromUnicode(text.tempSubStringBetween(start, end)));
        }
    }
    return match;
}

}  // namespace

// Returns a reference, so an out-of-range group needs a string that outlives the call, hence the
// static.
const std::string& Regex::Match::text(std::size_t group) const {
    static const std::string empty;
    return group < texts.size() ? texts[group] : empty;
}

Regex::Regex(std::string_view pattern, unsigned options) : pattern_(pattern) {
    uint32_t flags = 0;
    if (options & CaseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
    if (options & MultiLine) flags |= UREGEX_MULTILINE;
    if (options & DotAll) flags |= UREGEX_DOTALL;
    if (options & IgnoreWhitespace) flags |= UREGEX_COMMENTS;
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    auto impl = std::make_shared<Impl>();
    impl->pattern.reset(icu::RegexPattern::compile(toUnicode(pattern), flags, parseError, status));
    if (U_FAILURE(status) || !impl->pattern) {
        error_ = std::string("invalid pattern \"") + pattern_ + "\": " + u_errorName(status);
        if (parseError.offset >= 0) error_ += " at offset " + std::to_string(parseError.offset);
        return;
    }
    // Set only after successful compilation, because isValid() is just a null test on impl_.
    impl_ = std::move(impl);
}

std::size_t Regex::numberOfCaptureGroups() const {
    if (!impl_) return 0;
    UErrorCode status = U_ZERO_ERROR;
    // The group count belongs to the pattern, so a matcher without input text is enough to ask for
    // it.
    std::unique_ptr<icu::RegexMatcher> matcher(impl_->pattern->matcher(status));
    return U_SUCCESS(status) ? std::size_t(matcher->groupCount()) : 0;
}

bool Regex::hasMatch(std::string_view text) const {
    return firstMatch(text).has_value();
}

bool Regex::matchesEntirely(std::string_view text) const {
    if (!impl_) return false;
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to this string without copying it, so it must be a named variable that
    // outlives the matcher; a temporary would leave it dangling.
    auto input = toUnicode(text);
    std::unique_ptr<icu::RegexMatcher> matcher(impl_->pattern->matcher(input, status));
    return U_SUCCESS(status) && matcher->matches(status) && U_SUCCESS(status);
}

std::optional<Regex::Match> Regex::firstMatch(std::string_view text, std::size_t from) const {
    if (!impl_) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    auto input = toUnicode(text);
    // An index equal to the length is allowed, so an empty match at the very end can still be
    // found; "x*" on "ab" from 2 gives {2, 0}.
    if (from > std::size_t(input.length())) return std::nullopt;
    std::unique_ptr<icu::RegexMatcher> matcher(impl_->pattern->matcher(input, status));
    if (U_FAILURE(status) || !matcher->find(int64_t(from), status) || U_FAILURE(status))
        return std::nullopt;
    return makeMatch(*matcher, input);
}

std::vector<Regex::Match> Regex::allMatches(std::string_view text) const {
    std::vector<Match> matches;
    if (!impl_) return matches;
    UErrorCode status = U_ZERO_ERROR;
    auto input = toUnicode(text);
    std::unique_ptr<icu::RegexMatcher> matcher(impl_->pattern->matcher(input, status));
    if (U_FAILURE(status)) return matches;
    // find() steps past empty matches itself, so a pattern like "x*" cannot loop forever.
    while (matcher->find()) matches.push_back(makeMatch(*matcher, input));
    return matches;
}

std::size_t Regex::numberOfMatches(std::string_view text) const {
    // Builds the full match list just to count it, so callers that also need the matches should
    // call allMatches() once.
    return allMatches(text).size();
}

// On failure the text comes back unchanged, so only `error` tells a failure from a text without
// matches; it is cleared on success.
std::string Regex::replaceAll(std::string_view text, std::string_view replacementTemplate,
                              std::string* error) const {
    if (!impl_) {
        if (error) *error = error_;
        return std::string(text);
    }
    UErrorCode status = U_ZERO_ERROR;
    auto input = toUnicode(text);
    std::unique_ptr<icu::RegexMatcher> matcher(impl_->pattern->matcher(input, status));
    icu::UnicodeString result;
    if (U_SUCCESS(status)) result = matcher->replaceAll(toUnicode(replacementTemplate), status);
    if (U_FAILURE(status)) {
        if (error)
            *error = "bad replacement template \"" + std::string(replacementTemplate) +
                     "\": " + u_errorName(status);
        return std::string(text);
    }
    if (error) error->clear();
    return fromUnicode(result);
}

std::string Regex::escapedPattern(std::string_view literal) {
    std::string out;
    for (char c : literal) {
        // Space and # are escaped too, so the literal survives IgnoreWhitespace, and - so it stays
        // literal inside a set: "a.b" becomes "a\.b".
        if (std::string_view("\\^$.|?*+()[]{}#- ").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

std::string Regex::escapedTemplate(std::string_view literal) {
    std::string out;
    for (char c : literal) {
        // Only these two characters are special in a template: "$5" becomes "\$5" and so does not
        // refer to group 5.
        if (c == '\\' || c == '$') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace base
