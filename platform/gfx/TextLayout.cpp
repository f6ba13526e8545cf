/*
 * Breaks attributed text into positioned lines once, in the constructor, and then answers queries
 * from the stored result: sizes, hit tests, carets, selection rects and pieces to draw. layout()
 * measures every UTF-16 unit, splits the text into paragraphs, and for each line finds the free
 * span, picks the end, truncates, aligns and records caret positions. The queries share lines_,
 * extraLine_ and runOf_, with indexes counted in UTF-16 units and positions in container
 * coordinates. The free functions at the end build a temporary layout to measure a string.
 */
#include "gfx/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <unicode/ubrk.h>

#include "gfx/TextMeasurer.h"
#include "gfx/TextUtf.h"

namespace gfx {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr char16_t kEllipsis = u'\u2026';

bool isBreak(char16_t c) {
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}
// Includes the no-break space, so it hangs at line ends and stretches in justified lines like an
// ordinary one.
bool isSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == 0x3000 || c == 0xA0;
}
// Zero, negative, infinite and NaN sizes all fail this test and so mean "no limit".
bool bounded(double v) {
    return v > 0 && std::isfinite(v);
}

// ICU's line breaker for this thread: making one loads its rules, which costs far more than
// breaking a message's worth of text, so each thread makes one and points it at each paragraph.
UBreakIterator* lineBreaker() {
    struct Closer {
        void operator()(UBreakIterator* it) const { ubrk_close(it); }
    };
    // Opened once per thread; when ICU cannot open one, it stays null and text breaks only at
    // its end.
    thread_local const std::unique_ptr<UBreakIterator, Closer> breaker = [] {
        UErrorCode status = U_ZERO_ERROR;
        UBreakIterator* it = ubrk_open(UBRK_LINE, "en", nullptr, 0, &status);
        return std::unique_ptr<UBreakIterator, Closer>(U_SUCCESS(status) ? it : nullptr);
    }();
    return breaker.get();
}

// Allowed line-break positions of a paragraph (offsets into it, the end included).
std::vector<size_t> breakOpportunities(std::u16string_view text) {
    std::vector<size_t> out;
    UErrorCode status = U_ZERO_ERROR;
    if (UBreakIterator* it = lineBreaker()) {
        // The breaker refers to these characters without copying them, so it is pointed at the new
        // text before each walk and text must outlive the loop.
        ubrk_setText(it, reinterpret_cast<const UChar*>(text.data()),
                     static_cast<int32_t>(text.size()), &status);
        if (U_SUCCESS(status)) {
            for (int32_t p = ubrk_next(it); p != UBRK_DONE; p = ubrk_next(it))
                out.push_back(static_cast<size_t>(p));
        }
    }
    // Guarantees the end as a last entry even when ICU fails; an overlong line then falls back to
    // breaking between characters.
    if (out.empty() || out.back() != text.size()) out.push_back(text.size());
    return out;
}

}  // namespace

TextLayout::TextLayout(AttributedString text, TextContainer container, TextAttributes defaults)
    : text_(std::move(text)), container_(std::move(container)), defaults_(std::move(defaults)) {
    // layout() dereferences the default font, even for empty text, so it has to be set first.
    if (!defaults_.font) defaults_.font = Font("Helvetica", 12);
    layout();
}

// Positions at or past the end take the last run's attributes, which gives a caret after the text
// a style.
const TextAttributes& TextLayout::attrsAt(size_t i) const {
    if (runAttrs_.empty()) return defaults_;
    if (i >= runOf_.size()) return runAttrs_.back();
    return runAttrs_[runOf_[i]];
}

// Text dropped by the height or line limit lies beyond this range; a line cut with an ellipsis
// counts with its hidden part.
base::Range TextLayout::laidOutRange() const {
    if (lines_.empty()) return {0, 0};
    return {0, lines_.back().range.end()};
}

void TextLayout::layout() {
    const std::u16string& s = text_.utf16();
    const size_t n = s.size();
    TextMeasurer& measurer = TextMeasurer::current();

    // Advances per unit, with kerning, through the measurer.
    runOf_.assign(n, 0);
    std::vector<double> adv(n, 0.0);
    // Each run's attributes are laid over the defaults, and runOf_ maps every unit to its merged
    // set, so later lookups need no search.
    for (const auto& run : text_.runs()) {
        TextAttributes a = defaults_;
        a.merge(run.attributes);
        runAttrs_.push_back(a);
        uint32_t idx = static_cast<uint32_t>(runAttrs_.size() - 1);
        std::u16string_view piece(s.data() + run.range.location, run.range.length);
        std::vector<double> w = measurer.advances(piece, *a.font);
        double kern = a.kern.value_or(0);
        for (size_t i = 0; i < piece.size(); ++i) {
            size_t u = run.range.location + i;
            runOf_[u] = idx;
            // Units without an advance of their own get no kerning, so a cluster of several units
            // is kerned once.
            adv[u] = w[i] + (w[i] > 0 ? kern : 0);
        }
    }
    prefix_.assign(n + 1, 0.0);
    // Running sums make the width of any stretch one subtraction: advances 5, 7, 6 give 0, 5, 12,
    // 18, and units 1 to 3 measure 18 - 5 = 13.
    for (size_t i = 0; i < n; ++i) prefix_[i + 1] = prefix_[i] + adv[i];
    // A character boundary that does not split a surrogate pair or a shaped cluster.
    auto clusterStart = [&](size_t i) {
        if (i == 0 || i >= n) return true;
        if (utf::isLowSurrogate(s[i]) && utf::isHighSurrogate(s[i - 1])) return false;
        // A unit with no advance belongs to the cluster before it, except for breaks and spaces,
        // which may have zero width and still stand alone.
        return adv[i] > 0 || isBreak(s[i]) || isSpace(s[i]);
    };

    const double areaWidth = bounded(container_.size.width) ? container_.size.width : kInf;
    const double areaHeight = bounded(container_.size.height) ? container_.size.height : kInf;
    const double left = container_.insets.left;
    const double top = container_.insets.top;
    const double pad = container_.lineFragmentPadding;
    double y = top;
    bool stop = false;

    // Takes the largest ascent and descent over the runs in [a, b). A raised baseline moves height
    // from below to above: ascender 10, descender -4 and offset 3 give ascent 13 and descent 1.
    auto metricsFor = [&](size_t a, size_t b, double& ascent, double& descent, double& leading) {
        ascent = descent = leading = 0;
        auto add = [&](const TextAttributes& at) {
            FontMetrics m = measurer.metrics(*at.font);
            double off = at.baselineOffset.value_or(0);
            ascent = std::max(ascent, m.ascender + off);
            descent = std::max(descent, -m.descender - off);
            if (container_.usesFontLeading) leading = std::max(leading, m.leading);
        };
        bool any = false;
        for (size_t i = a; i < b; ++i) {
            if (isBreak(s[i])) continue;
            if (i > a && runOf_[i] == runOf_[i - 1]) continue;
            add(attrsAt(i));
            any = true;
        }
        // A stretch with nothing but breaks still needs a height, so it borrows the unit at a, or
        // the one before it at the end of the text.
        if (!any) add(n == 0 ? defaults_ : attrsAt(a < n ? a : (a > 0 ? a - 1 : 0)));
    };

    size_t pStart = 0;
    // Empty text produces no lines, just the extra line that gives the caret a place and a height.
    if (n == 0) {
        double ascent, descent, leading;
        metricsFor(0, 0, ascent, descent, leading);
        extraLine_ = {left, top, std::isfinite(areaWidth) ? areaWidth : pad * 2,
                      ascent + descent + leading};
        stop = true;
    }
    while (!stop) {
        // One paragraph: [pStart, pEnd) plus its terminator.
        size_t pEnd = pStart;
        while (pEnd < n && !isBreak(s[pEnd])) ++pEnd;
        size_t term = 0;
        // CR followed by LF is one terminator of two units: in "ab\r\ncd" the next paragraph
        // starts at 4.
        if (pEnd < n) term = (s[pEnd] == u'\r' && pEnd + 1 < n && s[pEnd + 1] == u'\n') ? 2 : 1;
        bool lastParagraph = pEnd + term >= n;
        if (pStart >= n && n > 0) break;  // text ended with a line break: no line for it

        // The paragraph's first unit decides the style for the whole paragraph.
        const TextAttributes& pa = attrsAt(pStart < n ? pStart : (n ? n - 1 : 0));
        ParagraphStyle ps = pa.paragraphStyle.value_or(ParagraphStyle());
        LineBreakMode mode = container_.lineBreakMode.value_or(ps.lineBreakMode);
        bool labelMode = container_.lineBreakMode.has_value();
        // A mode set on the container overrides the paragraph's, and then even truncating modes
        // wrap unless the limit is one line: tail truncation with a limit of 3 wraps two lines and
        // cuts the third.
        bool wraps = !container_.singleLine &&
                     (mode == LineBreakMode::WordWrap || mode == LineBreakMode::CharWrap ||
                      (labelMode && container_.maximumNumberOfLines != 1));
        bool charWrap = mode == LineBreakMode::CharWrap;
        std::u16string_view para(s.data() + pStart, pEnd - pStart);
        std::vector<size_t> opportunities;
        if (wraps && !charWrap) opportunities = breakOpportunities(para);

        size_t ls = pStart;
        bool firstLine = true;
        // The body runs at least once, so an empty paragraph still gets a line.
        do {
            double indent = firstLine ? ps.firstLineHeadIndent : ps.headIndent;
            double x0 = left + pad + indent;
            double x1 = left + areaWidth - pad;
            // A positive tail indent is measured from the leading edge, a negative one from the
            // trailing edge. With left 0, width 200 and padding 5, x1 is 195; an indent of 100
            // makes it 105, and -20 makes it 175.
            if (ps.tailIndent > 0)
                x1 = std::min(x1, left + pad + ps.tailIndent);
            else if (ps.tailIndent < 0)
                x1 += ps.tailIndent;

            double ascent, descent, leading;
            // The line's end is not known yet, so its first unit stands in for the height when
            // looking for rects in the way.
            metricsFor(ls, std::min(pEnd, ls + 1), ascent, descent, leading);
            double estHeight = ascent + descent + leading;
            // Flow around exclusion rects: take the first free span of the band.
            for (int guard = 0; guard < 64 && !container_.exclusionRects.empty(); ++guard) {
                double sx0 = x0, sx1 = x1;
                bool blocked = false;
                double nextY = kInf;
                std::vector<std::pair<double, double>> cuts;
                for (const Rect& r : container_.exclusionRects) {
                    // Rects that merely touch the band's top or bottom edge do not block it.
                    if (r.isEmpty() || r.maxY() <= y || r.minY() >= y + estHeight) continue;
                    cuts.push_back({r.minX(), r.maxX()});
                    nextY = std::min(nextY, r.maxY());
                }
                std::sort(cuts.begin(), cuts.end());
                // The cursor sweeps right past the sorted cuts and stops at the first gap. Between
                // 0 and 300, a cut from 0 to 100 moves it to 100, and the free span is 100 to 300.
                double cursor = x0;
                sx0 = sx1 = x0;
                bool found = false;
                for (const auto& [c0, c1] : cuts) {
                    if (c0 > cursor + 1e-9 && std::min(c0, x1) - cursor > 0) {
                        sx0 = cursor;
                        sx1 = std::min(c0, x1);
                        found = true;
                        break;
                    }
                    cursor = std::max(cursor, c1);
                }
                if (!found && cursor < x1) {
                    sx0 = cursor;
                    sx1 = x1;
                    found = true;
                }
                if (!found) blocked = true;
                if (!blocked) {
                    x0 = sx0;
                    x1 = sx1;
                    break;
                }
                // No rect lies in the band, so moving down would not help; the line keeps its
                // empty span.
                if (!std::isfinite(nextY)) break;
                // The whole band is covered: move down to the nearest bottom edge of a blocking
                // rect and try again. At least one rect drops out each time, and the guard limits
                // the rounds.
                y = nextY;
            }
            const double avail = std::max(0.0, x1 - x0);

            // Choose the end of the line.
            size_t le = pEnd;
            // Trailing spaces do not count towards the width, so they can hang past the edge
            // instead of pushing a word to the next line.
            auto visibleEnd = [&](size_t a, size_t b) {
                while (b > a && isSpace(s[b - 1])) --b;
                return b;
            };
            // The small tolerance keeps rounding in the running sums from wrapping a line that
            // fits exactly.
            if (wraps && width(ls, visibleEnd(ls, pEnd)) > avail + 1e-9) {
                // Zero means no fit was found; a real line end is greater than ls and so cannot be
                // 0.
                size_t best = 0;
                if (!charWrap) {
                    // Opportunities ascend, so the search ends at the first that is too wide. With
                    // units 10 wide and 60 available, "hello world foo" offers 6, 12 and 15: the
                    // first needs 50 without its space, the second 110, so the line ends at 6.
                    for (size_t o : opportunities) {
                        size_t e = pStart + o;
                        if (e <= ls) continue;
                        if (width(ls, visibleEnd(ls, e)) > avail + 1e-9) break;
                        best = e;
                    }
                }
                if (best == 0) {
                    // Break between characters; at least one character per line.
                    size_t e = ls + 1;
                    while (e < pEnd && !clusterStart(e)) ++e;
                    // The first cluster is taken even if it is too wide; without that, ls would
                    // not advance and the loop would not end.
                    best = e;
                    for (size_t c = e; c <= pEnd; ++c) {
                        if (c < pEnd && !clusterStart(c)) continue;
                        if (width(ls, c) > avail + 1e-9) break;
                        best = c;
                    }
                    // Spaces after the break hang on this line.
                    while (best < pEnd && isSpace(s[best])) ++best;
                }
                le = best;
            }
            bool paragraphDone = le >= pEnd;

            LineFragment line;
            // Measured again over the real range, since a larger font further along the line makes
            // it taller than the estimate.
            metricsFor(ls, std::max(le, ls + (ls < pEnd ? 1 : 0)), ascent, descent, leading);
            double natural = ascent + descent + leading;
            double h = natural;
            // The maximum is applied last and so wins over the minimum. A natural height of 14
            // with multiple 1.5 becomes 21, and a maximum of 18 brings it down to 18.
            if (ps.lineHeightMultiple > 0) h *= ps.lineHeightMultiple;
            if (ps.minimumLineHeight > 0) h = std::max(h, ps.minimumLineHeight);
            if (ps.maximumLineHeight > 0) h = std::min(h, ps.maximumLineHeight);
            // Extra height goes above the text, as the baseline sits at the bottom of the box.
            line.ascent = ascent;
            line.descent = descent;
            // With y = 0, h = 21, ascent 11, descent 3 and no leading, the baseline is at 18,
            // leaving 7 free above the text.
            line.baseline = y + (h - descent - leading);

            // Would this line overflow the height or the line limit? The first line always shows.
            bool moreText = !paragraphDone || !lastParagraph;
            size_t lineNo = lines_.size() + 1;
            bool lastAllowed =
                (container_.maximumNumberOfLines && lineNo >= container_.maximumNumberOfLines) ||
                container_.singleLine;
            // The line is dropped before being stored, so lines_ ends with the previous one.
            if (!lines_.empty() && y + h > top + areaHeight + 1e-9) {
                truncated_ = true;
                stop = true;
                break;
            }
            if (moreText && !lastAllowed && bounded(areaHeight)) {
                // Peek: would a following line still fit? If not, this is the last visible line.
                double ny = y + h + ps.lineSpacing + (paragraphDone ? ps.paragraphSpacing : 0);
                // The next line is assumed to be as tall as this one. With height 50 and lines of
                // 20, the first line leaves room (20 + 20), but after the second 40 + 20 exceeds
                // 50, so the second is the last.
                if (ny + h > top + areaHeight + 1e-9) lastAllowed = true;
            }

            // The terminator belongs to the paragraph's last line, so line ranges follow one
            // another without gaps.
            size_t rangeEnd = paragraphDone ? pEnd + term : le;
            line.range = {ls, rangeEnd - ls};
            size_t shownEnd = visibleEnd(ls, std::min(le, pEnd));
            double lineWidth = width(ls, shownEnd);

            auto isTruncating = [](LineBreakMode m) {
                return m == LineBreakMode::TruncateTail || m == LineBreakMode::TruncateHead ||
                       m == LineBreakMode::TruncateMiddle;
            };
            bool truncateHere = false;
            LineBreakMode cut = mode;
            if (lastAllowed && moreText) {
                truncated_ = true;
                stop = true;
                // A wrapping or clipping mode becomes tail truncation when the container asks for
                // an ellipsis on its last line.
                if (container_.truncatesLastVisibleLine && !isTruncating(cut))
                    cut = LineBreakMode::TruncateTail;
                truncateHere = isTruncating(cut) && !container_.singleLine;
                if (truncateHere || cut == LineBreakMode::Clip) {
                    // The cut line holds the rest of its paragraph.
                    line.range = {ls, pEnd + term - ls};
                    // The end and width are taken again over the rest of the paragraph, so that
                    // head and middle truncation can keep its final characters.
                    le = pEnd;
                    shownEnd = visibleEnd(ls, pEnd);
                    lineWidth = width(ls, shownEnd);
                }
            } else if (!wraps && !container_.singleLine && lineWidth > avail + 1e-9 &&
                       isTruncating(cut)) {
                // A line that may not wrap is cut for being too wide even when no text follows it.
                truncateHere = true;
                truncated_ = true;
            }

            // Caret positions (before truncation and alignment).
            size_t len = line.range.length;
            // One more entry than units: entry i is the left edge of unit i and the last is the
            // line's right edge. Values start from 0 here and are shifted into the container after
            // alignment.
            line.caretX.assign(len + 1, 0);
            for (size_t i = 0; i < len; ++i) {
                size_t u = ls + i;
                double a = (u < shownEnd || isSpace(s[u])) && !isBreak(s[u])
                               ? prefix_[u + 1] - prefix_[u]
                               : 0;
                line.caretX[i + 1] = line.caretX[i] + a;
            }

            if (truncateHere) {
                const TextAttributes& ea = attrsAt(shownEnd > ls ? shownEnd - 1 : ls);
                std::u16string ell(1, kEllipsis);
                double ew = measurer.advances(ell, *ea.font)[0];
                // What is left for text once the ellipsis has its place; each mode below picks the
                // hidden stretch to fit it.
                double room = std::max(0.0, avail - ew);
                size_t hideA = shownEnd, hideB = shownEnd;  // hidden [hideA, hideB)
                if (cut == LineBreakMode::TruncateHead) {
                    // Drops characters from the front until the tail fits, then moves on to a
                    // cluster boundary, which can only shorten the tail.
                    size_t k = ls;
                    while (k < shownEnd && width(k, shownEnd) > room + 1e-9) ++k;
                    while (k < shownEnd && !clusterStart(k)) ++k;
                    hideA = ls;
                    hideB = k;
                } else if (cut == LineBreakMode::TruncateMiddle) {
                    // The front gets up to half the room and the tail fills the rest. Ten units of
                    // 10 with room 50 keep 2 in front (20 of 25) and 3 at the end (20 + 30),
                    // hiding [2, 7). Moving both cuts to cluster boundaries shrinks the kept text,
                    // so it still fits.
                    size_t a = ls;
                    while (a < shownEnd && width(ls, a + 1) <= room / 2 + 1e-9) ++a;
                    while (a > ls && !clusterStart(a)) --a;
                    size_t b = shownEnd;
                    while (b > a && width(ls, a) + width(b - 1, shownEnd) <= room + 1e-9) --b;
                    while (b < shownEnd && !clusterStart(b)) ++b;
                    hideA = a;
                    hideB = b;
                } else {
                    // Shortens from the end to a cluster boundary, then drops spaces so the
                    // ellipsis sits right after a visible character.
                    size_t k = shownEnd;
                    while (k > ls && width(ls, k) > room + 1e-9) --k;
                    while (k > ls && !clusterStart(k)) --k;
                    while (k > ls && isSpace(s[k - 1])) --k;
                    hideA = k;
                    hideB = std::max(pEnd, shownEnd);
                }
                {
                    line.truncatedRange = {hideA, hideB - hideA};
                    // Rebuild the carets: hidden characters collapse onto the ellipsis.
                    double x = 0;
                    for (size_t i = 0; i < len; ++i) {
                        size_t u = ls + i;
                        // The ellipsis takes its width here; hidden units share its left edge and
                        // later ones follow after it.
                        if (u == hideA) {
                            line.ellipsisX = x;
                            x += ew;
                        }
                        line.caretX[i] = (u >= hideA && u < hideB) ? line.ellipsisX : x;
                        bool shown = (u < hideA || u >= hideB) && u < shownEnd && !isBreak(s[u]);
                        if (shown) x += prefix_[u + 1] - prefix_[u];
                    }
                    // The loop did not meet hideA because it lies past the line's last unit, so
                    // the ellipsis is appended at the end.
                    if (hideA >= ls + len) {
                        line.ellipsisX = x;
                        x += ew;
                    }
                    line.caretX[len] = x;
                    lineWidth = x;
                    if (hideA == hideB) line.truncatedRange = {hideA, 0};
                }
            }
            // The used rect reports the clipped width, although the carets keep their full
            // positions.
            if (cut == LineBreakMode::Clip && !wraps) lineWidth = std::min(lineWidth, avail);

            // Alignment (an unbounded width is resolved after all lines are known).
            TextAlignment align = ps.alignment;
            double dx = 0;
            if (std::isfinite(avail)) {
                if (align == TextAlignment::Center)
                    dx = (avail - lineWidth) / 2;
                else if (align == TextAlignment::Right)
                    dx = avail - lineWidth;
            }
            // The paragraph's last line and truncated lines keep their natural spacing.
            bool justify = align == TextAlignment::Justified && !paragraphDone &&
                           std::isfinite(avail) && line.truncatedRange == base::Range::notFound();
            if (justify) {
                size_t spaces = 0;
                for (size_t u = ls; u < shownEnd; ++u)
                    if (isSpace(s[u])) ++spaces;
                double extra = avail - lineWidth;
                if (spaces > 0 && extra > 0) {
                    // Spare width is shared equally and adds up along the line: 30 over 3 spaces
                    // shifts what follows them by 10, 20 and 30. Hanging spaces past shownEnd get
                    // no share.
                    double per = extra / spaces, acc = 0;
                    for (size_t i = 0; i < len; ++i) {
                        line.caretX[i] += acc;
                        if (ls + i < shownEnd && isSpace(s[ls + i])) acc += per;
                    }
                    line.caretX[len] += acc;
                    lineWidth = avail;
                } else {
                    // The flag is stored per line, and pieces() splits at spaces where it is set;
                    // with nothing to stretch, the line can stay in longer pieces.
                    justify = false;
                }
            }
            // Carets become container coordinates here. A negative shift is ignored, so a line
            // wider than its space starts at the left edge instead of losing its beginning.
            for (double& cx : line.caretX) cx += x0 + std::max(0.0, dx);
            line.ellipsisX += x0 + std::max(0.0, dx);

            bool lastLineOverall = stop || (paragraphDone && lastParagraph);
            // Spacing is part of the line's rect, so a point between two lines hits the upper one;
            // the last line gets none.
            double spacing = lastLineOverall ? 0 : ps.lineSpacing;
            if (!lastLineOverall && paragraphDone) spacing += ps.paragraphSpacing;
            // With unlimited width this is provisional, and is widened once the widest line is
            // known.
            double rectWidth = std::isfinite(areaWidth) ? areaWidth : x0 - left + lineWidth + pad;
            line.rect = {left, y, rectWidth, h + spacing};
            line.usedRect = {x0 + std::max(0.0, dx), y, lineWidth, h + spacing};
            lines_.push_back(std::move(line));
            justified_.push_back(justify);
            y += h + spacing;
            ls = le;
            firstLine = false;
            if (lastAllowed) stop = true;
        } while (ls < pEnd && !stop);

        if (stop) break;
        if (lastParagraph) {
            // Reached only if no limit stopped the layout, so a caret line is not added beyond the
            // allowed lines.
            if (term > 0) {
                // A final line break leaves an empty line for the caret.
                double ascent, descent, leading;
                metricsFor(n, n, ascent, descent, leading);
                extraLine_ = {left, y, std::isfinite(areaWidth) ? areaWidth : pad * 2,
                              ascent + descent + leading};
            }
            break;
        }
        pStart = pEnd + term;
    }

    // Lines of an unbounded width align against the widest line.
    if (!std::isfinite(areaWidth)) {
        double widest = 0;
        for (const auto& l : lines_) widest = std::max(widest, l.usedRect.size.width);
        for (auto& l : lines_) {
            const TextAttributes& a = attrsAt(l.range.location);
            TextAlignment align =
                a.paragraphStyle ? a.paragraphStyle->alignment : TextAlignment::Natural;
            double dx = 0;
            if (align == TextAlignment::Center)
                dx = (widest - l.usedRect.size.width) / 2;
            else if (align == TextAlignment::Right)
                dx = widest - l.usedRect.size.width;
            if (dx <= 0) continue;
            for (double& cx : l.caretX) cx += dx;
            l.ellipsisX += dx;
            l.usedRect.origin.x += dx;
        }
        // The rects grow to a common width, so that each covers the widest line with padding on
        // both sides.
        for (auto& l : lines_) l.rect.size.width = std::max(l.rect.size.width, widest + 2 * pad);
    }

    // Starts from the null rect, so that the first line sets the result instead of being joined
    // with the origin. Without lines it becomes an empty rect where text would begin.
    usedRect_ = Rect::null();
    for (const auto& l : lines_) usedRect_ = usedRect_.unionWith(l.usedRect);
    if (usedRect_.isNull()) usedRect_ = {left + pad, top, 0, 0};
}

Size TextLayout::contentSize() const {
    Rect r = usedRect_;
    // The caret line after a final break is joined with zero width, so it counts for height.
    if (!extraLine_.isNull())
        r = r.unionWith({r.minX(), extraLine_.minY(), 0, extraLine_.height()});
    double w = std::max(r.maxX(), container_.insets.left) + container_.lineFragmentPadding +
               container_.insets.right;
    // A bounded container reports its own width however short the text; otherwise the widest line
    // decides.
    if (bounded(container_.size.width))
        w = container_.insets.left + container_.size.width + container_.insets.right;
    double h = std::max(r.maxY(), container_.insets.top) + container_.insets.bottom;
    return {w, h};
}

// An index at a line's end belongs to the next line, and one past all lines gives the last. The 0
// for no lines is not a usable index, so callers test lines_ first.
size_t TextLayout::lineIndexForCharacter(size_t index) const {
    for (size_t i = 0; i < lines_.size(); ++i)
        if (index < lines_[i].range.end()) return i;
    return lines_.empty() ? 0 : lines_.size() - 1;
}

size_t TextLayout::characterIndexAtPoint(Point p, double* fraction) const {
    if (fraction) *fraction = 0;
    if (lines_.empty()) return 0;
    // Points above the text fall in the first line, and points below it stay with this default,
    // the last.
    size_t li = lines_.size() - 1;
    for (size_t i = 0; i < lines_.size(); ++i)
        if (p.y < lines_[i].rect.maxY()) {
            li = i;
            break;
        }
    const LineFragment& l = lines_[li];
    const std::u16string& s = text_.utf16();
    // Characters that can be hit: the line without its line break.
    size_t end = l.range.end();
    while (end > l.range.location && isBreak(s[end - 1])) --end;
    // The line holds nothing but its break, so its start is returned.
    if (end == l.range.location) return l.range.location;
    for (size_t u = l.range.location; u < end; ++u) {
        double a = l.caretX[u - l.range.location], b = l.caretX[u - l.range.location + 1];
        // Left of the line gives the first unit with fraction 0; right of it gives the last, with
        // fraction 1 if it has width. Inside, x = 27 on a unit from 20 to 30 gives 0.7.
        if (p.x < b || u + 1 == end) {
            if (fraction && b > a) *fraction = std::clamp((p.x - a) / (b - a), 0.0, 1.0);
            if (p.x < a && u == l.range.location && fraction) *fraction = 0;
            return u;
        }
    }
    return end - 1;
}

size_t TextLayout::caretIndexAtPoint(Point p) const {
    if (lines_.empty()) return 0;
    if (!extraLine_.isNull() && p.y >= extraLine_.minY()) return text_.length();
    double f = 0;
    size_t i = characterIndexAtPoint(p, &f);
    const LineFragment& l = lines_[lineIndexForCharacter(i)];
    const std::u16string& s = text_.utf16();
    // A caret on a line break goes before it, as going after would put it on the next line.
    if (i < s.size() && isBreak(s[i])) return i;
    size_t next = i + 1;
    while (next < s.size() && utf::isLowSurrogate(s[next])) ++next;
    // Past the middle of a character the caret goes behind it, and next has already skipped the
    // low surrogate so a pair is not split.
    if (f >= 0.5) {
        // After the last character of a wrapped line the caret stays on that line's end.
        return std::min(next, l.range.end());
    }
    return i;
}

Rect TextLayout::lineFragmentRectForCharacter(size_t index, base::Range* lineRange) const {
    if (lines_.empty()) {
        if (lineRange) *lineRange = {0, 0};
        return Rect::zero();
    }
    const LineFragment& l = lines_[lineIndexForCharacter(index)];
    if (lineRange) *lineRange = l.range;
    return l.rect;
}

Rect TextLayout::lineFragmentUsedRectForCharacter(size_t index) const {
    if (lines_.empty()) return Rect::zero();
    return lines_[lineIndexForCharacter(index)].usedRect;
}

std::vector<Rect> TextLayout::rectsForRange(base::Range range) const {
    std::vector<Rect> out;
    if (!range.found()) return out;
    for (const auto& l : lines_) {
        size_t a = std::max(range.location, l.range.location);
        size_t b = std::min(range.end(), l.range.end());
        // An empty range matches the one line that holds its position, and the end of the text
        // matches the last line. It yields a zero-width rect at the caret.
        bool empty = range.length == 0 && range.location >= l.range.location &&
                     (range.location < l.range.end() || &l == &lines_.back());
        if (b <= a && !empty) continue;
        if (empty) b = a;
        double x0 = l.caretX[std::min(a - l.range.location, l.caretX.size() - 1)];
        double x1 = l.caretX[std::min(b - l.range.location, l.caretX.size() - 1)];
        // The order of the carets does not matter, and the rect takes the full line height with
        // spacing, so selections on successive lines meet.
        out.push_back({std::min(x0, x1), l.rect.minY(), std::fabs(x1 - x0), l.rect.height()});
        if (empty) break;
    }
    return out;
}

// Null when the range touches no line.
Rect TextLayout::boundingRectForRange(base::Range range) const {
    Rect r = Rect::null();
    for (const Rect& piece : rectsForRange(range)) r = r.unionWith(piece);
    return r;
}

Point TextLayout::locationForCharacter(size_t index) const {
    if (lines_.empty()) return {container_.insets.left + container_.lineFragmentPadding, 0};
    // The extra line stores no baseline, so one is placed at 80% of its height: 16 below the top
    // for a height of 20.
    if (index >= text_.length() && !extraLine_.isNull())
        return {container_.insets.left + container_.lineFragmentPadding,
                extraLine_.minY() + extraLine_.height() * 0.8};
    const LineFragment& l = lines_[lineIndexForCharacter(index)];
    // The inner min keeps the unsigned subtraction from wrapping: on a line starting at 5, index 8
    // gives 3 and index 3 gives 0. The outer one holds positions past the line at its right edge.
    size_t i = std::min(index - std::min(index, l.range.location), l.caretX.size() - 1);
    return {l.caretX[i], l.baseline};
}

// The caret spans the text's ascent and descent, not the line rect, so line spacing and height
// multiples do not stretch it.
Rect TextLayout::caretRect(size_t index) const {
    if (index >= text_.length() && !extraLine_.isNull())
        return {container_.insets.left + container_.lineFragmentPadding, extraLine_.minY(), 0,
                extraLine_.height()};
    Point p = locationForCharacter(index);
    if (lines_.empty()) return {p.x, container_.insets.top, 0, 0};
    const LineFragment& l = lines_[lineIndexForCharacter(index)];
    return {p.x, l.baseline - l.ascent, 0, l.ascent + l.descent};
}

// Cuts each line into runs that can be drawn with one set of attributes from one origin, reading
// positions back from the caret table so that truncation and justification are already included.
// Line breaks and hidden characters yield no piece.
std::vector<TextPiece> TextLayout::pieces() const {
    std::vector<TextPiece> out;
    const std::u16string& s = text_.utf16();
    for (size_t li = 0; li < lines_.size(); ++li) {
        const LineFragment& l = lines_[li];
        auto caret = [&](size_t u) { return l.caretX[u - l.range.location]; };
        auto hidden = [&](size_t u) { return l.truncatedRange.contains(u); };
        auto kerned = [&](size_t u) { return attrsAt(u).kern.value_or(0) != 0; };
        size_t end = l.range.end();
        while (end > l.range.location && isBreak(s[end - 1])) --end;
        // Pieces break at attribute changes, at spaces of justified lines, around hidden
        // characters, and at every cluster of kerned text (so kerning lands exactly).
        size_t u = l.range.location;
        while (u < end) {
            if (hidden(u)) {
                ++u;
                continue;
            }
            size_t e = u + 1;
            while (e < end && utf::isLowSurrogate(s[e])) ++e;
            if (!kerned(u)) {
                while (e < end && !hidden(e) && runOf_[e] == runOf_[u] && !kerned(e) &&
                       !(justified_[li] && (isSpace(s[e]) || isSpace(s[e - 1]))))
                    ++e;
            }
            TextPiece p;
            p.text = s.substr(u, e - u);
            p.range = {u, e - u};
            p.attributes = attrsAt(u);
            p.origin = {caret(u), l.baseline - p.attributes.baselineOffset.value_or(0)};
            // The width is the distance to the next piece's caret, with the line's right edge used
            // after the last unit.
            p.width = (e < l.range.end() ? caret(e) : l.caretX.back()) - caret(u);
            // The kerning after the cluster is a gap, not part of its width.
            if (kerned(u)) p.width -= *p.attributes.kern;
            p.line = li;
            out.push_back(std::move(p));
            u = e;
        }
        if (l.truncatedRange.found()) {
            // The ellipsis looks like the character just before the hidden stretch, or the line's
            // first one when the cut is at the start.
            size_t at = l.truncatedRange.location > l.range.location ? l.truncatedRange.location - 1
                                                                     : l.range.location;
            TextPiece p;
            p.text = std::u16string(1, kEllipsis);
            // The ellipsis stands for no text of its own, so it carries no range. It comes after
            // the line's other pieces, even when it is drawn at the left or in the middle.
            p.range = base::Range::notFound();
            p.attributes = attrsAt(std::min(at, s.empty() ? 0 : s.size() - 1));
            p.origin = {l.ellipsisX, l.baseline - p.attributes.baselineOffset.value_or(0)};
            p.width = TextMeasurer::current().advances(p.text, *p.attributes.font)[0];
            p.line = li;
            out.push_back(std::move(p));
        }
    }
    return out;
}

Rect boundingRect(const AttributedString& text, Size size, unsigned options) {
    TextContainer c;
    c.size = size;
    c.usesFontLeading = (options & StringDrawingUsesFontLeading) != 0;
    c.truncatesLastVisibleLine = (options & StringDrawingTruncatesLastVisibleLine) != 0;
    // Without this option the text is measured as one line: width 0 counts as unlimited, so
    // nothing wraps.
    if (!(options & StringDrawingUsesLineFragmentOrigin)) {
        c.singleLine = true;
        c.size.width = 0;
    }
    TextLayout layout(text, c);
    Rect used = layout.usedRect();
    double w = 0;
    for (const auto& l : layout.lines()) w = std::max(w, l.usedRect.size.width);
    // The width is that of the widest line, while the height runs from 0 to the bottom of the last
    // used rect.
    return {0, 0, w, used.isNull() ? 0 : used.maxY()};
}

Rect boundingRect(std::string_view text, Size size, unsigned options,
                  const TextAttributes& attributes) {
    return boundingRect(AttributedString(text, attributes), size, options);
}

Size sizeWithAttributes(std::string_view text, const TextAttributes& attributes) {
    // A size of 0 by 0 sets no limit either way, so lines end just at the text's own line breaks.
    Rect r = boundingRect(text, Size(0, 0), StringDrawingUsesLineFragmentOrigin, attributes);
    return r.size;
}

Size sizeWithFont(std::string_view text, const Font& font) {
    TextAttributes a;
    a.font = font;
    return sizeWithAttributes(text, a);
}

}  // namespace gfx
