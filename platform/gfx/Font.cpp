/*
 * Turns the font name an app asks for into a family, an installed substitute face, a weight and a
 * slant, and writes them out as a Pango description. The constructor does the lookup once, by way
 * of a table of normalised family names and a parser for style words, and stores the result in the
 * Font. The with... methods copy a Font and change one field without a new lookup. Metrics are not
 * stored but asked of the current text measurer.
 */
#include "gfx/Font.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

#include "gfx/TextMeasurer.h"

namespace gfx {
namespace {

// Decides the substitute face in faceFor; CJK also sets cjk_, which selects the fallback face in
// pangoDescription.
enum class Kind { Sans, Serif, Mono, CJK };

struct Family {
    const char* display;
    Kind kind;
    // The style that the bare family name already implies, as in "Arial Rounded MT Bold".
    FontWeight weight = FontWeight::Regular;
    bool italic = false;
};

// Families keyed by their name lower-cased with spaces, dashes and underscores removed.
const std::map<std::string, Family>& families() {
    // Built on the first call and kept. Dots are not removed from keys, hence ".sfuitext". Names
    // such as "ArialMT" need their own entry: "mt" alone is no style, so splitting them into
    // "arial" and a style would fail.
    static const std::map<std::string, Family> table = {
        {"pingfangsc", {"PingFang SC", Kind::CJK}},
        {"pingfangtc", {"PingFang TC", Kind::CJK}},
        {"pingfanghk", {"PingFang HK", Kind::CJK}},
        {"heitisc", {"Heiti SC", Kind::CJK}},
        {"stheitisc", {"Heiti SC", Kind::CJK}},
        {"heititc", {"Heiti TC", Kind::CJK}},
        {"stheititc", {"Heiti TC", Kind::CJK}},
        {"stheiti", {"STHeiti", Kind::CJK}},
        {"fzxiyuanm01s", {"FZXiYuan-M01S", Kind::CJK}},
        {"fzxiyuan", {"FZXiYuan-M01S", Kind::CJK}},
        {"stsong", {"STSong", Kind::CJK}},
        {"songtisc", {"Songti SC", Kind::CJK}},
        {"stkaiti", {"STKaiti", Kind::CJK}},
        {"kaitisc", {"Kaiti SC", Kind::CJK}},
        {"hiraginosansgb", {"Hiragino Sans GB", Kind::CJK}},
        {"wenquanyimicrohei", {"WenQuanYi Micro Hei", Kind::CJK}},
        {"helvetica", {"Helvetica", Kind::Sans}},
        {"helveticaneue", {"Helvetica Neue", Kind::Sans}},
        {"gillsans", {"Gill Sans", Kind::Sans}},
        {"chalkboardse", {"Chalkboard SE", Kind::Sans}},
        {"chalkboard", {"Chalkboard", Kind::Sans}},
        {"myriad", {"Myriad", Kind::Sans}},
        {"myriadpro", {"Myriad Pro", Kind::Sans}},
        {"myriadsetpro", {"Myriad Set Pro", Kind::Sans}},
        {"myriadset", {"Myriad Set", Kind::Sans}},
        {"arialroundedmtbold", {"Arial Rounded MT Bold", Kind::Sans, FontWeight::Bold}},
        {"arial", {"Arial", Kind::Sans}},
        {"arialmt", {"Arial", Kind::Sans}},
        {"trebuchetms", {"Trebuchet MS", Kind::Sans}},
        {"verdana", {"Verdana", Kind::Sans}},
        {"avenir", {"Avenir", Kind::Sans}},
        {"avenirnext", {"Avenir Next", Kind::Sans}},
        {"futura", {"Futura", Kind::Sans}},
        {"system", {".SF UI Text", Kind::Sans}},
        {".sfuitext", {".SF UI Text", Kind::Sans}},
        {".sfuidisplay", {".SF UI Display", Kind::Sans}},
        {"dejavusans", {"DejaVu Sans", Kind::Sans}},
        {"georgia", {"Georgia", Kind::Serif}},
        {"cochin", {"Cochin", Kind::Serif}},
        {"palatino", {"Palatino", Kind::Serif}},
        {"timesnewroman", {"Times New Roman", Kind::Serif}},
        {"timesnewromanps", {"Times New Roman", Kind::Serif}},
        {"timesnewromanpsmt", {"Times New Roman", Kind::Serif}},
        {"times", {"Times", Kind::Serif}},
        {"bigcaslon", {"Big Caslon", Kind::Serif}},
        {"baskerville", {"Baskerville", Kind::Serif}},
        {"didot", {"Didot", Kind::Serif}},
        {"dejavuserif", {"DejaVu Serif", Kind::Serif}},
        {"courier", {"Courier", Kind::Mono}},
        {"couriernew", {"Courier New", Kind::Mono}},
        {"menlo", {"Menlo", Kind::Mono}},
        {"dejavusansmono", {"DejaVu Sans Mono", Kind::Mono}},
    };
    return table;
}

struct Style {
    FontWeight weight = FontWeight::Regular;
    bool italic = false;
    // False when the style word was not recognised; weight and italic are then not to be used.
    bool known = true;
};

// "Bold", "LightItalic", "BoldMT", "Roman", "M01S"... (lower-cased, no separators).
Style parseStyle(std::string s) {
    // Strips in a fixed order, vendor suffix, then slant, then what is left as the weight:
    // "bolditalicmt" becomes "bolditalic", then "bold" with italic set.
    Style st;
    // "psmt" comes before "mt", which would otherwise match first and leave "ps" behind. A text
    // that is nothing but a suffix is not stripped.
    for (const char* suffix : {"psmt", "mt", "ps"}) {
        std::string suf(suffix);
        if (s.size() > suf.size() && s.ends_with(suf)) {
            s.resize(s.size() - suf.size());
            break;
        }
    }
    for (const char* it : {"italic", "oblique"}) {
        std::string suf(it);
        if (s.ends_with(suf)) {
            st.italic = true;
            s.resize(s.size() - suf.size());
            break;
        }
    }
    // The word must match in full. The empty entry makes a bare "italic", which has been stripped
    // to nothing, a known Regular style.
    static const std::pair<const char*, FontWeight> weights[] = {
        {"", FontWeight::Regular},
        {"regular", FontWeight::Regular},
        {"roman", FontWeight::Regular},
        {"book", FontWeight::Regular},
        {"normal", FontWeight::Regular},
        {"medium", FontWeight::Medium},
        {"semibold", FontWeight::Semibold},
        {"demibold", FontWeight::Semibold},
        {"demi", FontWeight::Semibold},
        {"bold", FontWeight::Bold},
        {"heavy", FontWeight::Heavy},
        {"extrabold", FontWeight::Heavy},
        {"black", FontWeight::Black},
        {"light", FontWeight::Light},
        {"thin", FontWeight::Thin},
        {"ultralight", FontWeight::UltraLight},
        {"extralight", FontWeight::UltraLight}};
    for (const auto& [word, weight] : weights) {
        if (s == word) {
            st.weight = weight;
            return st;
        }
    }
    st.known = false;
    return st;
}

std::string normalise(std::string_view name) {
    std::string key;
    for (char c : name) {
        if (c == ' ' || c == '_' || c == '-') continue;
        // The cast is needed because tolower is undefined for negative values, which a plain char
        // can hold in non-ASCII text.
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return key;
}

struct Resolved {
    std::string display;
    Kind kind = Kind::Sans;
    Style style;
    bool known = false;
};

// Tries the whole name, then a split at the first dash, then each possible split of the normalised
// name. The order matters, because the first hit returns.
Resolved resolve(std::string_view name) {
    Resolved r;
    const auto& table = families();
    std::string whole = normalise(name);
    // Goes first so that the table's own style counts. The loop at the end would also match a
    // whole name, but with an empty style, and make "Arial Rounded MT Bold" Regular.
    if (auto it = table.find(whole); it != table.end()) {
        r = {it->second.display, it->second.kind, {it->second.weight, it->second.italic}, true};
        return r;
    }
    // "Family-Style": the part before the first dash names the family.
    if (auto dash = name.find('-'); dash != std::string_view::npos) {
        std::string fam = normalise(name.substr(0, dash));
        if (auto it = table.find(fam); it != table.end()) {
            // "PingFangSC-Medium" gives the family "pingfangsc" and the style "medium".
            Style st = parseStyle(normalise(name.substr(dash + 1)));
            r = {it->second.display, it->second.kind, st, true};
            // A known family with an unknown style keeps the family and falls back to the style in
            // the table.
            if (!st.known) r.style = {it->second.weight, it->second.italic};
            return r;
        }
    }
    // "Family Style" written with spaces or run together ("Georgia Bold", "GeorgiaBold").
    for (size_t cut = whole.size(); cut > 0; --cut) {
        auto it = table.find(whole.substr(0, cut));
        if (it == table.end()) continue;
        Style st = parseStyle(whole.substr(cut));
        // A prefix counts only if the rest is a style; otherwise "Times Square" would pass as
        // Times.
        if (!st.known) continue;
        return {it->second.display, it->second.kind, st, true};
    }
    // Nothing matched: the name is kept as asked, and the defaults of Resolved give a regular sans
    // font with known false.
    r.display = std::string(name);
    return r;
}

const char* faceFor(Kind kind) {
    switch (kind) {
        case Kind::CJK:
            return "WenQuanYi Micro Hei";
        case Kind::Serif:
            return "DejaVu Serif";
        case Kind::Mono:
            return "DejaVu Sans Mono";
        case Kind::Sans:
            break;
    }
    // Serves Sans, and so unknown names too.
    return "DejaVu Sans";
}

// Words for a Pango description, where they follow the family list. Regular is empty, and
// pangoDescription then writes no weight at all.
const char* weightWord(FontWeight w) {
    switch (w) {
        case FontWeight::UltraLight:
            return "Ultra-Light";
        case FontWeight::Thin:
            return "Thin";
        case FontWeight::Light:
            return "Light";
        case FontWeight::Regular:
            return "";
        case FontWeight::Medium:
            return "Medium";
        case FontWeight::Semibold:
            return "Semi-Bold";
        case FontWeight::Bold:
            return "Bold";
        case FontWeight::Heavy:
            return "Heavy";
        case FontWeight::Black:
            return "Black";
    }
    return "";
}

// Words for a font name that goes back through resolve, so each one, lower-cased, must be in the
// list in parseStyle; "Ultralight" is found there as "ultralight".
const char* systemStyleName(FontWeight w) {
    switch (w) {
        case FontWeight::UltraLight:
            return "Ultralight";
        case FontWeight::Thin:
            return "Thin";
        case FontWeight::Light:
            return "Light";
        case FontWeight::Regular:
            return "Regular";
        case FontWeight::Medium:
            return "Medium";
        case FontWeight::Semibold:
            return "Semibold";
        case FontWeight::Bold:
            return "Bold";
        case FontWeight::Heavy:
            return "Heavy";
        case FontWeight::Black:
            return "Black";
    }
    return "Regular";
}

}  // namespace

Font::Font() : Font(".SFUIText", 17) {}

// A size that is zero, negative or not a number becomes 17. An unknown name is no error: it ends
// in the sans face.
Font::Font(std::string_view name, double size) : name_(name), size_(size > 0 ? size : 17) {
    Resolved r = resolve(name);
    family_ = r.display;
    face_ = faceFor(r.kind);
    weight_ = r.style.weight;
    italic_ = r.style.italic;
    cjk_ = r.kind == Kind::CJK;
}

// Semibold asks for ".SFUIText-Semibold", so fontName() shows the weight too. Setting weight_
// afterwards makes the requested weight hold whatever the lookup returned.
Font Font::systemFont(double size, FontWeight weight) {
    std::string name = ".SFUIText";
    if (weight != FontWeight::Regular) name += std::string("-") + systemStyleName(weight);
    Font f(name, size);
    f.weight_ = weight;
    return f;
}

Font Font::italicSystemFont(double size) {
    Font f(".SFUIText-Italic", size);
    f.italic_ = true;
    return f;
}

// A known family before a dash is enough, so "Georgia-Fancy" is known, but "GeorgiaFancy" is not,
// since without the dash the rest must be a style.
bool Font::isKnownName(std::string_view name) {
    return resolve(name).known;
}

Font Font::withSize(double size) const {
    Font f = *this;
    // Here a size that is not positive keeps the present one, rather than going to 17 as in the
    // constructor.
    f.size_ = size > 0 ? size : size_;
    return f;
}

// The name stays as first asked, so fontName() may tell another weight than weight(). As equality
// compares names, Georgia made bold this way differs from "Georgia-Bold".
Font Font::withWeight(FontWeight weight) const {
    Font f = *this;
    f.weight_ = weight;
    return f;
}

// Like withWeight, leaves the name and the face alone; the slant reaches the renderer through
// pangoDescription.
Font Font::withItalic(bool italic) const {
    Font f = *this;
    f.italic_ = italic;
    return f;
}

std::string Font::pangoDescription() const {
    std::ostringstream os;
    // The comma makes a family list, so glyphs missing from the first face can come from the
    // second: Han text in a Latin font, or Latin text in a Chinese one.
    os << face_ << (cjk_ ? ",DejaVu Sans" : ",WenQuanYi Micro Hei");
    std::string w = weightWord(weight_);
    if (!w.empty()) os << ' ' << w;
    if (italic_) os << " Italic";
    // With "px" Pango takes the size as absolute instead of as points. "PingFangSC-Medium" at 15
    // gives "WenQuanYi Micro Hei,DejaVu Sans Medium 15px".
    os << ' ' << size_ << "px";
    return os.str();
}

// Asked anew at each call, so a Font made earlier follows a change of the current measurer.
FontMetrics Font::metrics() const {
    return TextMeasurer::current().metrics(*this);
}

// Shows the name as asked and the face it ended in, which makes a fallback visible in printed
// output.
std::ostream& operator<<(std::ostream& os, const Font& f) {
    return os << "Font(" << f.fontName() << ", " << f.pointSize() << " -> " << f.installedFamily()
              << ")";
}

}  // namespace gfx
