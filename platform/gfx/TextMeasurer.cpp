/*
 * Measures text for layout: gives font metrics and the advance of each UTF-16 unit, by Pango
 * shaping or by fixed factors of the point size. Callers reach a measurer through current(), which
 * falls back to one shared Pango instance when none is installed. The Pango measurer looks in its
 * caches first, and on a miss shapes the text in the one shared context. The layout it shaped also
 * goes into a second cache, from which shaped() hands it out again. One mutex covers the context
 * and these caches.
 */
#include "gfx/TextMeasurer.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "gfx/PangoSupport.h"
#include "gfx/TextUtf.h"

namespace gfx {

namespace {

// A cache of at most `capacity` entries that lets go of its oldest entry for each one added past
// that. Emptied all at once, a full cache of shaped text costs a frame several milliseconds
// (a burst of new chat rows fills it within seconds).
template <class V>
class FifoCache {
  public:
    explicit FifoCache(std::size_t capacity) : capacity_(capacity) {}
    // The pointer leads into the cache and holds until that entry is dropped. A lookup doesn't
    // make an entry younger: age counts from when it was added.
    V* find(const std::string& key) {
        auto it = entries_.find(key);
        return it == entries_.end() ? nullptr : &it->second;
    }
    // False, and nothing changes, when the key is already kept. `release` is given each value
    // that leaves.
    template <class Release = void (*)(V&)>
    bool add(
        std::string key, V value, Release release = [](V&) {}) {
        if (entries_.count(key)) return false;
        // With capacity 2 and a, b kept, adding c releases and erases a, leaving b, c. The value
        // is released before the erase, while the entry still exists.
        while (entries_.size() >= capacity_ && !order_.empty()) {
            auto old = entries_.find(*order_.front());
            release(old->second);
            entries_.erase(old);
            order_.pop_front();
        }
        auto added = entries_.emplace(std::move(key), std::move(value)).first;
        // Pointers to keys in an unordered_map survive rehashing, so the queue needs no second
        // copy of each string.
        order_.push_back(&added->first);
        return true;
    }

  private:
    std::size_t capacity_;
    std::unordered_map<std::string, V> entries_;
    // The entries' own keys, oldest first (an entry's key stays where it is until it is erased).
    std::deque<const std::string*> order_;
};

}  // namespace

namespace pango {

// The helpers below take no lock themselves; metrics() and advances() hold this across their calls
// to them. Being recursive, it lets a thread that already holds it call those two as well.
std::recursive_mutex& mutex() {
    static std::recursive_mutex m;
    return m;
}

PangoContext* context() {
    static PangoContext* ctx = [] {
        PangoFontMap* map = pango_cairo_font_map_new();
        PangoContext* c = pango_font_map_create_context(map);
        cairo_font_options_t* options = cairo_font_options_create();
        // With metric hinting and glyph position rounding off, advances keep their fractions
        // instead of snapping to whole pixels.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(c, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(c, FALSE);
        pango_context_set_language(c, pango_language_from_string("en"));
        return c;
    }();
    return ctx;
}

namespace {
FifoCache<PangoLayout*>& shapedLayouts() {
    // Allocated and never deleted, so no destructor runs at exit while something may still use the
    // cache.
    static auto* layouts = new FifoCache<PangoLayout*>(512);  // about a few screens of labels
    return *layouts;
}
std::string shapedKey(const Font& font, const std::string& utf8) {
    std::string key = font.pangoDescription();
    // The separator keeps the description and the text apart, so "A" with "Bc" and "AB" with "c"
    // give different keys.
    key += '\x01';
    key += utf8;
    return key;
}
}  // namespace

// The cache takes a reference of its own only when the layout was added; for a key already kept,
// nothing changes. The caller keeps its reference either way and must still drop it.
void keepShaped(const Font& font, const std::string& utf8, PangoLayout* layout) {
    if (shapedLayouts().add(shapedKey(font, utf8), layout,
                            [](PangoLayout* old) { g_object_unref(old); }))
        g_object_ref(layout);
}

// Returns a new reference that the caller must unref, so the layout outlives its removal from the
// cache. Null when nothing is kept for this font and text.
PangoLayout* shaped(const Font& font, const std::string& utf8) {
    PangoLayout** kept = shapedLayouts().find(shapedKey(font, utf8));
    return kept ? PANGO_LAYOUT(g_object_ref(*kept)) : nullptr;
}

// The caller frees the result. The second family in the list supplies glyphs the first one lacks.
PangoFontDescription* newFontDescription(const Font& font) {
    PangoFontDescription* d = pango_font_description_new();
    std::string families = font.installedFamily();
    families += font.isCJK() ? ",DejaVu Sans" : ",WenQuanYi Micro Hei";
    pango_font_description_set_family(d, families.c_str());
    PangoWeight w = PANGO_WEIGHT_NORMAL;
    switch (font.weight()) {
        case FontWeight::UltraLight:
            w = PANGO_WEIGHT_ULTRALIGHT;
            break;
        case FontWeight::Thin:
            w = PANGO_WEIGHT_THIN;
            break;
        case FontWeight::Light:
            w = PANGO_WEIGHT_LIGHT;
            break;
        case FontWeight::Regular:
            w = PANGO_WEIGHT_NORMAL;
            break;
        case FontWeight::Medium:
            w = PANGO_WEIGHT_MEDIUM;
            break;
        case FontWeight::Semibold:
            w = PANGO_WEIGHT_SEMIBOLD;
            break;
        case FontWeight::Bold:
            w = PANGO_WEIGHT_BOLD;
            break;
        case FontWeight::Heavy:
            w = PANGO_WEIGHT_HEAVY;
            break;
        case FontWeight::Black:
            w = PANGO_WEIGHT_ULTRAHEAVY;
            break;
    }
    pango_font_description_set_weight(d, w);
    pango_font_description_set_style(d, font.isItalic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // An absolute size is in device units and skips the resolution scaling that point sizes get:
    // 12 becomes 12 * 1024 = 12288 Pango units.
    pango_font_description_set_absolute_size(d, font.pointSize() * PANGO_SCALE);
    return d;
}

}  // namespace pango

namespace {

// Pango shaping with small caches: metrics per face and size, advances per (face, text).
class PangoMeasurer : public TextMeasurer {
  public:
    FontMetrics metrics(const Font& font) override {
        std::lock_guard lock(pango::mutex());
        std::string key = font.pangoDescription();
        if (auto it = metrics_.find(key); it != metrics_.end()) return it->second;
        PangoFontDescription* d = pango::newFontDescription(font);
        PangoFontMetrics* m = pango_context_get_metrics(pango::context(), d, nullptr);
        FontMetrics fm;
        fm.ascender = pango_font_metrics_get_ascent(m) / double(PANGO_SCALE);
        fm.descender = -pango_font_metrics_get_descent(m) / double(PANGO_SCALE);
        double height = pango_font_metrics_get_height(m) / double(PANGO_SCALE);
        // Pango's descent is positive, ours negative. Ascent 10, descent 3 and height 15 give
        // leading 15 - 13 = 2 and line height 15; a reported height of 0 gives leading 0 and line
        // height 13.
        fm.leading = std::max(0.0, height - (fm.ascender - fm.descender));
        fm.lineHeight = fm.ascender - fm.descender + fm.leading;
        pango_font_metrics_unref(m);
        pango_font_description_free(d);
        metrics_[key] = fm;
        return fm;
    }

    std::vector<double> advances(std::u16string_view text, const Font& font) override {
        std::vector<double> out(text.size(), 0.0);
        if (text.empty()) return out;
        std::lock_guard lock(pango::mutex());
        std::string key = font.pangoDescription();
        key += '\x01';
        key += utf::toUtf8(text);
        if (const auto* kept = cache_.find(key)) return *kept;

        // Maps each UTF-8 byte to its UTF-16 unit. Swapping breaks and tabs for spaces replaces
        // one byte with one byte, so the map stays valid.
        std::vector<size_t> index;
        std::string utf8 = utf::toUtf8(text, index);
        // Line and paragraph breaks are laid out by TextLayout; here they are zero-width.
        for (char& c : utf8)
            if (c == '\n' || c == '\r' || c == '\t') c = ' ';
        PangoLayout* layout = pango_layout_new(pango::context());
        PangoFontDescription* d = pango::newFontDescription(font);
        pango_layout_set_font_description(layout, d);
        pango_layout_set_single_paragraph_mode(layout, TRUE);
        pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
        PangoLayoutIter* it = pango_layout_get_iter(layout);
        do {
            int byte = pango_layout_iter_get_index(it);
            // The iterator also visits the empty run at the end of the line, whose index is past
            // the text. In a do-while, continue still runs the condition, so the iterator moves
            // on.
            if (byte < 0 || static_cast<size_t>(byte) >= utf8.size()) continue;
            PangoRectangle logical;
            pango_layout_iter_get_cluster_extents(it, nullptr, &logical);
            // Clusters come in visual order, so the byte index, not a counter, picks the unit. If
            // two letters form one cluster 7168 units wide, they get 7 and 0.
            out[index[byte]] += logical.width / double(PANGO_SCALE);
        } while (pango_layout_iter_next_cluster(it));
        pango_layout_iter_free(it);
        pango_font_description_free(d);
        // Kept under the text with its spaces swapped in, so a lookup by the raw text with a tab
        // or line break misses.
        pango::keepShaped(font, utf8, layout);
        g_object_unref(layout);
        // The spaces put in for these characters were given a width; this takes it away again.
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == u'\n' || text[i] == u'\r' || text[i] == u'\t') out[i] = 0;

        cache_.add(std::move(key), out);
        return out;
    }

  private:
    std::map<std::string, FontMetrics> metrics_;
    FifoCache<std::vector<double>> cache_{4096};
};

// Null means that no measurer is installed.
std::shared_ptr<TextMeasurer>& installed() {
    static std::shared_ptr<TextMeasurer> m;
    return m;
}

}  // namespace

std::shared_ptr<TextMeasurer> TextMeasurer::pango() {
    static std::shared_ptr<TextMeasurer> p = std::make_shared<PangoMeasurer>();
    return p;
}

// The reference doesn't keep the measurer alive; replacing the installed one may destroy it.
TextMeasurer& TextMeasurer::current() {
    auto& m = installed();
    return m ? *m : *pango();
}

void TextMeasurer::setCurrent(std::shared_ptr<TextMeasurer> measurer) {
    installed() = std::move(measurer);
}

// With factor 1.2 and size 10, h is 12: ascender 9.6, descender -2.4, no leading.
FontMetrics FixedAdvanceMeasurer::metrics(const Font& font) {
    double h = m_ * font.pointSize();
    return {0.8 * h, -0.2 * h, 0, h};
}

std::vector<double> FixedAdvanceMeasurer::advances(std::u16string_view text, const Font& font) {
    std::vector<double> out(text.size(), 0.0);
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        // The second half of a surrogate pair stays 0, so the pair is one character wide. A low
        // surrogate on its own gets a full advance.
        if (utf::isLowSurrogate(c) && i > 0 && utf::isHighSurrogate(text[i - 1])) continue;
        if (c < 0x20 || c == 0x7F) continue;
        out[i] = k_ * font.pointSize();
    }
    return out;
}

// Copies the installed measurer before replacing it. Nested scopes must end in reverse order, or
// an outer one's measurer comes back too late.
ScopedTextMeasurer::ScopedTextMeasurer(std::shared_ptr<TextMeasurer> m) : previous_(installed()) {
    TextMeasurer::setCurrent(std::move(m));
}

ScopedTextMeasurer::~ScopedTextMeasurer() {
    TextMeasurer::setCurrent(std::move(previous_));
}

}  // namespace gfx
