/*
 * Turns a small subset of HTML into an attributed string in one left-to-right pass. At each
 * position the converter reads a tag, an entity, white space or a stretch of plain text, and
 * passes text on with the attributes of the innermost open element. Open elements form a stack
 * whose bottom entry holds the caller's font and colour. A builder holds back spaces and block
 * breaks until later text shows whether they are needed, and joins the styled stretches at the
 * end. Markup that is not recognised comes out as literal characters instead of stopping the
 * conversion.
 */
#include "gfx/HtmlText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gfx/AttributedString.h"
#include "gfx/TextUtf.h"

namespace gfx {

// Named so that the helpers stay apart from those of other files in a unity build.
namespace html_subset {
namespace {

// A family name longer than this is not a name; resolving it would also cost time per letter.
constexpr size_t kMaxFamilyLength = 64;
constexpr double kMinFontSize = 1;
constexpr char16_t kReplacement = 0xFFFD;

// Compares ASCII values directly, so the locale has no say and the bytes of a multi-byte UTF-8
// character never match.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
// Takes an unsigned char because UTF-8 bytes from 0x80 up can be negative as plain char and would
// then pass the first test. Tabs and newlines count too, so callers test for white space first.
bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}
bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Trims outside and inside the quotes and takes off one matching pair. A lone quote character
// stays, as a pair needs two.
std::string_view unquote(std::string_view s) {
    s = trim(s);
    if (s.size() >= 2 && (s.front() == '\'' || s.front() == '"') && s.back() == s.front())
        s = trim(s.substr(1, s.size() - 2));
    return s;
}

struct Entity {
    char32_t codePoint;
    size_t length;  // bytes from '&' through ';'
};

// The entity starting at s[0] == '&', or nothing when it is not one of the subset's.
std::optional<Entity> readEntity(std::string_view s) {
    constexpr size_t kLongest = 12;  // "&#x0010FFFF;": longer is not an entity here
    // The bounded search keeps text full of bare ampersands from being scanned to its end for each
    // one.
    size_t semi = s.substr(0, kLongest + 1).find(';', 1);
    if (semi == std::string_view::npos || semi > kLongest) return std::nullopt;
    std::string_view body = s.substr(1, semi - 1);
    if (body.empty()) return std::nullopt;
    if (body[0] == '#') {
        std::string_view digits = body.substr(1);
        int base = 10;
        if (!digits.empty() && (digits[0] == 'x' || digits[0] == 'X')) {
            base = 16;
            digits.remove_prefix(1);
        }
        if (digits.empty() || digits[0] == '-' || digits[0] == '+') return std::nullopt;
        uint32_t v = 0;
        const char* end = digits.data() + digits.size();
        auto [p, ec] = std::from_chars(digits.data(), end, v, base);
        // All digits were read but the number does not fit: a value just past the last code point
        // sends it to the replacement below. Other errors mean that this is no entity.
        if (ec == std::errc::result_out_of_range && p == end)
            v = 0x110000;
        else if (ec != std::errc() || p != end)
            return std::nullopt;
        // Not a character: shown as the replacement mark, as a browser does.
        if (v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) v = kReplacement;
        return Entity{v, semi + 1};
    }
    static constexpr std::pair<std::string_view, char32_t> names[] = {
        {"amp", U'&'},  {"lt", U'<'},    {"gt", U'>'},
        {"quot", U'"'}, {"apos", U'\''}, {"nbsp", U'\u00A0'},
    };
    // Names match in exact case, so "&AMP;" is left as text.
    for (const auto& [name, cp] : names)
        if (body == name) return Entity{cp, semi + 1};
    return std::nullopt;
}

struct Tag {
    std::string name;  // lower case
    bool closing = false;
    bool selfClosing = false;
    std::vector<std::pair<std::string, std::string>> attributes;  // names lower case
    size_t length = 0;                                            // bytes from '<' through '>'

    // The first of several attributes with the same name wins. The view points into this tag's own
    // string, so it must not outlive the tag.
    std::optional<std::string_view> attribute(std::string_view name) const {
        for (const auto& [n, v] : attributes)
            if (n == name) return std::string_view(v);
        return std::nullopt;
    }
};

// The tag starting at s[0] == '<', or nothing when it is malformed. A tag never spans another
// '<' (not even inside quotes), which keeps hostile text from costing more than one pass.
std::optional<Tag> readTag(std::string_view s) {
    Tag t;
    size_t i = 1;
    if (i < s.size() && s[i] == '/') {
        t.closing = true;
        ++i;
    }
    size_t nameStart = i;
    // A letter has to follow at once, which leaves "a < b", "<3" and "<!--" as text.
    if (i >= s.size() || !isAlpha(s[i])) return std::nullopt;
    while (i < s.size() && (isAlpha(s[i]) || isDigit(s[i]))) ++i;
    t.name = lower(s.substr(nameStart, i - nameStart));
    for (;;) {
        while (i < s.size() && isSpace(s[i])) ++i;
        if (i >= s.size() || s[i] == '<') return std::nullopt;
        if (s[i] == '>') {
            t.length = i + 1;
            return t;
        }
        if (s[i] == '/') {
            if (i + 1 < s.size() && s[i + 1] == '>') {
                t.selfClosing = true;
                t.length = i + 2;
                return t;
            }
            return std::nullopt;
        }
        // A closing tag may hold only spaces after its name; "</b x>" is malformed.
        if (t.closing) return std::nullopt;
        size_t a = i;
        while (i < s.size() && !isSpace(s[i]) && s[i] != '=' && s[i] != '>' && s[i] != '/' &&
               s[i] != '<' && s[i] != '"' && s[i] != '\'')
            ++i;
        if (i == a) return std::nullopt;
        std::string name = lower(s.substr(a, i - a));
        std::string value;
        // A second index looks past spaces for '=', so "color = red" is one attribute. When there
        // is none, the name is stored with an empty value and reading goes on right after the
        // name.
        size_t k = i;
        while (k < s.size() && isSpace(s[k])) ++k;
        if (k < s.size() && s[k] == '=') {
            i = k + 1;
            while (i < s.size() && isSpace(s[i])) ++i;
            if (i >= s.size()) return std::nullopt;
            if (s[i] == '"' || s[i] == '\'') {
                char quote = s[i];
                size_t e = i + 1;
                while (e < s.size() && s[e] != quote && s[e] != '<') ++e;
                if (e >= s.size() || s[e] != quote) return std::nullopt;
                value = s.substr(i + 1, e - i - 1);
                i = e + 1;
            } else {
                // An unquoted value may contain slashes: in <font color=red/> the value is "red/"
                // and the tag is not self-closing.
                size_t v = i;
                while (i < s.size() && !isSpace(s[i]) && s[i] != '>' && s[i] != '<') ++i;
                if (i == v) return std::nullopt;
                value = s.substr(v, i - v);
            }
        }
        t.attributes.emplace_back(std::move(name), std::move(value));
    }
}

// Letter case does not matter, and the '#' before three or six digits may be missing. With any
// other length there is no result, and callers keep the inherited colour.
std::optional<Color> readColor(std::string_view text) {
    std::string s = lower(unquote(text));
    static constexpr std::pair<std::string_view, Color> names[] = {
        {"red", Color::red()},     {"blue", Color::blue()},   {"black", Color::black()},
        {"white", Color::white()}, {"green", Color::green()},
    };
    for (const auto& [name, c] : names)
        if (s == name) return c;
    std::string_view digits = s;
    if (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
    if (digits.size() != 3 && digits.size() != 6) return std::nullopt;
    return Color::fromHex(digits);
}

// Both units are dropped without conversion, so "14px" and "14 pt" both give 14. Anything else
// left after the number, as in "1.5em" or "120%", gives no result and the inherited size stays. A
// valid 0.5 is raised to the minimum of 1.
std::optional<double> readFontSize(std::string_view text) {
    std::string s = lower(unquote(text));
    std::string_view v = s;
    for (std::string_view unit : {"px", "pt"}) {
        if (v.ends_with(unit)) {
            v = trim(v.substr(0, v.size() - unit.size()));
            break;
        }
    }
    if (v.empty() || v.front() == '-' || v.front() == '+') return std::nullopt;
    double size = 0;
    const char* end = v.data() + v.size();
    auto [p, ec] = std::from_chars(v.data(), end, size);
    if (p != end) return std::nullopt;
    // from_chars gives no usable value here. "1e999" becomes the largest size and "1E-999" the
    // smallest; the text was put in lower case above, so looking for "e-" is enough.
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: the sign of the exponent says which.
        return v.find("e-") == std::string_view::npos ? kMaxHtmlFontSize : kMinFontSize;
    }
    if (ec != std::errc() || !std::isfinite(size) || size <= 0) return std::nullopt;
    return std::clamp(size, kMinFontSize, kMaxHtmlFontSize);
}

// The result is a view into the argument and is valid only as long as that text. Its letter case
// is kept.
std::optional<std::string_view> readFamily(std::string_view text) {
    std::string_view s = unquote(text);
    s = unquote(s.substr(0, s.find(',')));
    if (s.empty() || s.size() > kMaxFamilyLength) return std::nullopt;
    return s;
}

// What an element hands down to its children. Bold and italic are flags beside the font because a
// new family builds a fresh Font from name and size alone; attributes() applies them last, so <b>
// still holds inside a change of family.
struct Style {
    Font font;
    Color color;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool centred = false;

    TextAttributes attributes() const {
        TextAttributes a;
        Font f = font;
        if (bold) f = f.withWeight(FontWeight::Bold);
        if (italic) f = f.withItalic(true);
        a.font = f;
        a.foregroundColor = color;
        if (underline) a.underlineStyle = UnderlineStyle::Single;
        // Without centring the paragraph style stays unset.
        if (centred) {
            ParagraphStyle ps;
            ps.alignment = TextAlignment::Center;
            a.paragraphStyle = ps;
        }
        return a;
    }
};

// Only the properties the subset knows; anything else in the declaration is ignored.
void applyCss(std::string_view css, Style& style) {
    while (!css.empty()) {
        size_t semi = css.find(';');
        std::string_view decl = css.substr(0, semi);
        // Steps past the declaration before it is examined, so the early continue below cannot
        // loop on the same text.
        css = semi == std::string_view::npos ? std::string_view() : css.substr(semi + 1);
        size_t colon = decl.find(':');
        if (colon == std::string_view::npos) continue;
        std::string prop = lower(trim(decl.substr(0, colon)));
        std::string_view value = decl.substr(colon + 1);
        if (prop == "font-family") {
            // Family and size each keep the other's current value, so their order in the
            // declaration does not matter.
            if (auto family = readFamily(value)) style.font = Font(*family, style.font.pointSize());
        } else if (prop == "font-size") {
            if (auto size = readFontSize(value)) style.font = style.font.withSize(*size);
        } else if (prop == "color") {
            if (auto color = readColor(value)) style.color = *color;
        } else if (prop == "text-align") {
            // Any value other than "center" also undoes centring inherited from an outer element.
            style.centred = lower(unquote(value)) == "center";
        }
    }
}

bool isBlock(std::string_view tag) {
    return tag == "div" || tag == "center";
}

// "br" is missing because the converter handles it before asking. "a" is accepted so that its tags
// vanish from the text, but it adds no style.
bool isKnownElement(std::string_view tag) {
    for (std::string_view t : {"div", "center", "b", "strong", "i", "em", "u", "font", "a"})
        if (tag == t) return true;
    return false;
}

// Code points above 0xFFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which gives
// 0xD83D and 0xDE00. The value must not exceed 0x10FFFF, which readEntity ensures.
void appendCodePoint(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

// Collects the text with HTML's white-space rules and the attribute run of every stretch.
class Builder {
  public:
    // A run of white space becomes one space, styled as where the run began.
    void space(const TextAttributes& attributes) {
        if (pendingSpace_) return;
        pendingSpace_ = true;
        spaceAttributes_ = attributes;
    }
    // Only a flag, so "</div><div>" makes one line break, and a boundary at the very start or end
    // of the text makes none.
    void blockBoundary() { pendingBreak_ = true; }

    // Written at once, unlike a block boundary, so two in a row leave an empty line. A waiting
    // block break goes first: "<div>a</div><br>b" also has an empty line between a and b.
    void lineBreak(const TextAttributes& attributes) {
        pendingSpace_ = false;
        resolveBreak();
        add(u"\n", attributes);
    }

    void text(std::u16string_view s, const TextAttributes& attributes) {
        if (s.empty()) return;
        // Has to come before the space is looked at, since a block break cancels it and may put
        // the text at a line start, where no space is written.
        resolveBreak();
        if (pendingSpace_ && !atLineStart()) add(u" ", spaceAttributes_);
        pendingSpace_ = false;
        add(s, attributes);
    }

    void codePoint(char32_t cp, const TextAttributes& attributes) {
        // "&#32;" collapses like a typed space, while "&nbsp;" (0xA0) is kept as a character. The
        // range test comes before the cast, which would cut larger code points down to a wrong
        // char.
        if (cp < 0x80 && isSpace(static_cast<char>(cp))) {
            space(attributes);
            return;
        }
        std::u16string s;
        appendCodePoint(s,
                        cp < 0x80 && isControl(static_cast<unsigned char>(cp)) ? kReplacement : cp);
        text(s, attributes);
    }

    // Joins the stretches pairwise, so that many short stretches cost n log n, not n².
    AttributedString finish() && {
        // A space or block break still waiting is dropped here, so neither trails the text.
        std::vector<AttributedString> pieces;
        pieces.reserve(runs_.size());
        for (size_t i = 0; i < runs_.size(); ++i) {
            size_t end = i + 1 < runs_.size() ? runs_[i + 1].first : text_.size();
            pieces.emplace_back(text_.substr(runs_[i].first, end - runs_[i].first),
                                runs_[i].second);
        }
        // Each round joins neighbours, which keeps their order: five pieces become three, then
        // two, then one.
        while (pieces.size() > 1) {
            std::vector<AttributedString> next;
            next.reserve(pieces.size() / 2 + 1);
            for (size_t i = 0; i < pieces.size(); i += 2) {
                if (i + 1 < pieces.size()) pieces[i].append(pieces[i + 1]);
                next.push_back(std::move(pieces[i]));
            }
            pieces = std::move(next);
        }
        return pieces.empty() ? AttributedString() : std::move(pieces.front());
    }

  private:
    bool atLineStart() const { return text_.empty() || text_.back() == u'\n'; }

    // The line break between blocks belongs to the stretch before it.
    void resolveBreak() {
        // Goes straight into the text rather than through add(), so no new stretch starts. One
        // exists already, because the text is not empty here.
        if (pendingBreak_ && !atLineStart()) text_ += u'\n';
        if (pendingBreak_) pendingSpace_ = false;
        pendingBreak_ = false;
    }

    void add(std::u16string_view s, const TextAttributes& attributes) {
        // Equal neighbours share a stretch, so "<b>a</b><b>b</b>" yields one. Callers pass no
        // empty text, so no stretch is empty.
        if (runs_.empty() || runs_.back().second != attributes)
            runs_.emplace_back(text_.size(), attributes);
        text_ += s;
    }

    std::u16string text_;
    std::vector<std::pair<size_t, TextAttributes>> runs_;  // where each stretch starts
    TextAttributes spaceAttributes_;
    bool pendingSpace_ = false;
    bool pendingBreak_ = false;  // a block began or ended: the next text starts a line
};

// The style is what children copy; the attributes are built from it once, so that each piece of
// text inside the element can reuse them.
struct OpenElement {
    std::string tag;
    Style style;
    TextAttributes attributes;
};

AttributedString convert(std::string_view html, const Font& baseFont, const Color& baseColor) {
    Builder out;
    std::vector<OpenElement> open;
    Style base{baseFont, baseColor};
    // The bottom entry is never removed, as the search for a closing tag stops above it, so
    // open.back() is valid throughout.
    open.push_back({"", base, base.attributes()});

    // Handles a tag of the subset; false leaves it to be shown as text.
    auto handleTag = [&](const Tag& tag) {
        const OpenElement& top = open.back();
        if (tag.closing) {
            // Searches from the innermost element outwards and closes everything inside the match
            // too: in "<b><i>x</b>y" the y is neither bold nor italic. A closing tag without a
            // match is shown as text.
            for (size_t i = open.size(); i-- > 1;) {
                if (open[i].tag != tag.name) continue;
                open.resize(i);
                if (isBlock(tag.name)) out.blockBoundary();
                return true;
            }
            return false;
        }
        if (tag.name == "br") {
            out.lineBreak(top.attributes);
            return true;
        }
        if (!isKnownElement(tag.name)) return false;
        if (tag.selfClosing) return true;  // an empty element changes nothing
        // The bottom entry counts in the size, so exactly kMaxHtmlDepth elements can be open; a
        // deeper opening tag is shown as text.
        if (static_cast<int>(open.size()) > kMaxHtmlDepth) return false;
        // A copy, so changes end with this element. The reference to the parent must not be used
        // after the push below, which may move the stack's storage.
        Style style = top.style;
        if (tag.name == "div") {
            if (auto css = tag.attribute("style")) applyCss(*css, style);
        } else if (tag.name == "center") {
            style.centred = true;
        } else if (tag.name == "b" || tag.name == "strong") {
            style.bold = true;
        } else if (tag.name == "i" || tag.name == "em") {
            style.italic = true;
        } else if (tag.name == "u") {
            style.underline = true;
        } else if (tag.name == "font") {
            if (auto c = tag.attribute("color"))
                if (auto color = readColor(*c)) style.color = *color;
            if (auto face = tag.attribute("face"))
                if (auto family = readFamily(*face))
                    style.font = Font(*family, style.font.pointSize());
        }
        if (isBlock(tag.name)) out.blockBoundary();
        // Built before the style is moved from on the next line.
        TextAttributes attributes = style.attributes();
        open.push_back({tag.name, std::move(style), std::move(attributes)});
        return true;
    };

    size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        if (c == '<') {
            // When the tag is refused, only its '<' is written and reading resumes right behind
            // it, so "<p>" appears as typed and entities inside such a tag are still decoded.
            if (auto tag = readTag(html.substr(i)); tag && handleTag(*tag)) {
                i += tag->length;
                continue;
            }
            out.text(u"<", open.back().attributes);
            ++i;
        } else if (c == '&') {
            if (auto entity = readEntity(html.substr(i))) {
                out.codePoint(entity->codePoint, open.back().attributes);
                i += entity->length;
                continue;
            }
            out.text(u"&", open.back().attributes);
            ++i;
        } else if (isSpace(c)) {
            out.space(open.back().attributes);
            ++i;
        } else if (isControl(static_cast<unsigned char>(c))) {
            out.codePoint(static_cast<unsigned char>(c), open.back().attributes);
            ++i;
        } else {
            // Every character that ends the stretch is ASCII, so a UTF-8 sequence is not cut
            // before conversion. The branches above have ruled these out for the first byte, so
            // the loop advances.
            size_t j = i;
            while (j < html.size() && html[j] != '<' && html[j] != '&' &&
                   !isControl(static_cast<unsigned char>(html[j])) && !isSpace(html[j]))
                ++j;
            out.text(utf::toUtf16(html.substr(i, j - i)), open.back().attributes);
            i = j;
        }
    }
    return std::move(out).finish();
}

}  // namespace
}  // namespace html_subset

AttributedString attributedStringFromHtml(std::string_view html, const Font& baseFont,
                                          const Color& baseColor) {
    return html_subset::convert(html, baseFont, baseColor);
}

}  // namespace gfx
