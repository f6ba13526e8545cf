#pragma once
// gfx::Font: a typeface asked for by the name the app uses ("PingFangSC-Medium", "Helvetica",
// "Gill Sans", the system font, ...) at a point size. Names resolve to the faces installed on
// Linux: Chinese families to WenQuanYi Micro Hei, Latin sans families to DejaVu Sans, serif
// families to DejaVu Serif, monospaced ones to DejaVu Sans Mono; unknown names to DejaVu Sans.
// Han text in a Latin font always falls back to WenQuanYi Micro Hei.
//
// A Font is a small value. Its metrics come from the current text measurer (Pango by default,
// a fixed-advance model in layout tests), so measuring and metrics always agree.

#include <ostream>
#include <string>
#include <string_view>

namespace gfx {

enum class FontWeight { UltraLight, Thin, Light, Regular, Medium, Semibold, Bold, Heavy, Black };

struct FontMetrics {
    double ascender = 0;    // above the baseline, positive
    double descender = 0;   // below the baseline, negative
    double leading = 0;     // extra space between lines recommended by the face
    double lineHeight = 0;  // ascender - descender + leading
};

class Font {
  public:
    // The system font at 17 points.
    Font();
    // The face for a name the app uses; never fails (unknown names fall back to the sans face).
    Font(std::string_view name, double size);

    static Font fontWithName(std::string_view name, double size) { return Font(name, size); }
    static Font systemFont(double size, FontWeight weight = FontWeight::Regular);
    static Font boldSystemFont(double size) { return systemFont(size, FontWeight::Bold); }
    static Font italicSystemFont(double size);
    static double systemFontSize() { return 17; }
    static double labelFontSize() { return 17; }
    static double buttonFontSize() { return 18; }
    static double smallSystemFontSize() { return 12; }

    // Whether the name is one the mapping knows (others fall back to the sans face).
    static bool isKnownName(std::string_view name);

    Font withSize(double size) const;
    // The same family at another weight or slant (bold and italic spans of styled text).
    Font withWeight(FontWeight weight) const;
    Font withItalic(bool italic) const;

    const std::string& fontName() const { return name_; }      // as asked, e.g. "PingFangSC-Light"
    const std::string& familyName() const { return family_; }  // e.g. "PingFang SC"
    const std::string& installedFamily() const { return face_; }  // e.g. "WenQuanYi Micro Hei"
    double pointSize() const { return size_; }
    FontWeight weight() const { return weight_; }
    bool isItalic() const { return italic_; }
    bool isCJK() const { return cjk_; }

    // A Pango font description: "<family list> <style> <size>px"-like, for the renderer.
    std::string pangoDescription() const;

    FontMetrics metrics() const;
    double ascender() const { return metrics().ascender; }
    double descender() const { return metrics().descender; }
    double leading() const { return metrics().leading; }
    double lineHeight() const { return metrics().lineHeight; }

    bool operator==(const Font& o) const {
        return name_ == o.name_ && size_ == o.size_ && face_ == o.face_ && weight_ == o.weight_ &&
               italic_ == o.italic_;
    }

  private:
    std::string name_;
    std::string family_;
    std::string face_;
    double size_ = 17;
    FontWeight weight_ = FontWeight::Regular;
    bool italic_ = false;
    bool cjk_ = false;
};

std::ostream& operator<<(std::ostream& os, const Font& f);

}  // namespace gfx
