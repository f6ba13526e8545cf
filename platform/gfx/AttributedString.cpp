/*
 * Keeps UTF-16 text together with a list of attribute runs. The runs are in order, cover the text
 * without gaps, are never empty and differ from their neighbours; empty text has no runs. Edits
 * first clamp their range, then either split runs at its ends and change those inside, or rebuild
 * the string from substrings, and normalise joins equal neighbours again.
 */
#include "gfx/AttributedString.h"

#include <algorithm>

#include "gfx/TextUtf.h"

namespace gfx {

// An unset field in o leaves the old value, so merging can't clear an attribute; replacing the
// whole set through setAttributes can.
void TextAttributes::merge(const TextAttributes& o) {
    if (o.font) font = o.font;
    if (o.foregroundColor) foregroundColor = o.foregroundColor;
    if (o.backgroundColor) backgroundColor = o.backgroundColor;
    if (o.kern) kern = o.kern;
    if (o.underlineStyle) underlineStyle = o.underlineStyle;
    if (o.underlineColor) underlineColor = o.underlineColor;
    if (o.strikethroughStyle) strikethroughStyle = o.strikethroughStyle;
    if (o.baselineOffset) baselineOffset = o.baselineOffset;
    if (o.shadow) shadow = o.shadow;
    if (o.paragraphStyle) paragraphStyle = o.paragraphStyle;
    if (o.link) link = o.link;
}

bool TextAttributes::empty() const {
    return *this == TextAttributes();
}

AttributedString::AttributedString(std::string_view utf8, const TextAttributes& attributes)
    : AttributedString(utf::toUtf16(utf8), attributes) {}

AttributedString::AttributedString(std::u16string text, const TextAttributes& attributes)
    : text_(std::move(text)) {
    if (!text_.empty()) runs_.push_back({{0, text_.size()}, attributes});
}

std::string AttributedString::string() const {
    return utf::toUtf8(text_);
}

base::Range AttributedString::clamp(base::Range r) const {
    // A range that is not found or starts past the text becomes an empty one at the end, so
    // replaceCharacters then appends.
    if (!r.found() || r.location >= text_.size()) return {text_.size(), 0};
    // Comparing with the remaining length avoids adding location and length, which could overflow.
    // In a text of 10 units, {7, 5} becomes {7, 3}.
    return {r.location, std::min(r.length, text_.size() - r.location)};
}

void AttributedString::splitAt(size_t index) {
    for (size_t i = 0; i < runs_.size(); ++i) {
        Run& run = runs_[i];
        // An index on a run boundary or outside the text needs no split. Splitting {0, 10} at 4
        // gives {0, 4} and {4, 6}.
        if (index > run.range.location && index < run.range.end()) {
            // The tail is built before the run is shortened, as it needs the old end. The insert
            // may invalidate the run reference, hence the return straight after.
            Run tail{{index, run.range.end() - index}, run.attributes};
            run.range.length = index - run.range.location;
            runs_.insert(runs_.begin() + static_cast<long>(i) + 1, tail);
            return;
        }
    }
}

void AttributedString::normalise() {
    std::vector<Run> out;
    for (auto& run : runs_) {
        if (run.range.length == 0) continue;
        // Extending the length alone is enough because each run begins where the one before it
        // ends.
        if (!out.empty() && out.back().attributes == run.attributes)
            out.back().range.length += run.range.length;
        else
            out.push_back(std::move(run));
    }
    runs_ = std::move(out);
}

void AttributedString::applyAttributes(const TextAttributes& attributes, base::Range range,
                                       bool merge) {
    range = clamp(range);
    if (range.length == 0) return;
    splitAt(range.location);
    splitAt(range.end());
    for (auto& run : runs_) {
        // After the two splits no run straddles an end of the range, so each is wholly inside or
        // wholly outside.
        if (run.range.location < range.location || run.range.end() > range.end()) continue;
        if (merge)
            run.attributes.merge(attributes);
        else
            run.attributes = attributes;
    }
    normalise();
}

void AttributedString::setAttributes(const TextAttributes& attributes, base::Range range) {
    applyAttributes(attributes, range, false);
}

void AttributedString::addAttributes(const TextAttributes& attributes, base::Range range) {
    applyAttributes(attributes, range, true);
}

TextAttributes AttributedString::attributesAt(size_t index, base::Range* effective) const {
    for (const auto& run : runs_) {
        if (run.range.contains(index)) {
            if (effective) *effective = run.range;
            return run.attributes;
        }
    }
    // An index that no run contains, as in empty text, yields unset attributes and a not-found
    // range.
    if (effective) *effective = base::Range::notFound();
    return {};
}

void AttributedString::append(const AttributedString& other) {
    // Taken before the text grows: a {0, 3} run appended to 5 units of text becomes {5, 3}.
    size_t offset = text_.size();
    text_ += other.text_;
    for (const auto& run : other.runs_)
        runs_.push_back({{run.range.location + offset, run.range.length}, run.attributes});
    normalise();
}

void AttributedString::append(std::string_view utf8, const TextAttributes& attributes) {
    append(AttributedString(utf8, attributes));
}

void AttributedString::replaceCharacters(base::Range range, std::string_view utf8) {
    range = clamp(range);
    std::u16string inserted = utf::toUtf16(utf8);
    TextAttributes attrs;
    // Inserting at the very start takes the first run's attributes, since there is no character
    // before it; in empty text they stay unset.
    if (range.length > 0)
        attrs = attributesAt(range.location);
    else if (range.location > 0)
        attrs = attributesAt(range.location - 1);
    else if (!runs_.empty())
        attrs = runs_.front().attributes;

    // Both pieces are copied out before this string is overwritten. An empty replacement simply
    // deletes the range.
    AttributedString head = substring({0, range.location});
    AttributedString tail = substring({range.end(), text_.size() - range.end()});
    head.append(AttributedString(std::move(inserted), attrs));
    head.append(tail);
    *this = std::move(head);
}

AttributedString AttributedString::substring(base::Range range) const {
    range = clamp(range);
    AttributedString out;
    out.text_ = text_.substr(range.location, range.length);
    for (const auto& run : runs_) {
        // Each run is cut to its overlap with the range and shifted to start from 0: run {4, 6}
        // within range {6, 3} becomes {0, 3}. Order and differences between neighbours carry over,
        // so no normalise is needed.
        size_t a = std::max(run.range.location, range.location);
        size_t b = std::min(run.range.end(), range.end());
        if (b > a) out.runs_.push_back({{a - range.location, b - a}, run.attributes});
    }
    return out;
}

}  // namespace gfx
