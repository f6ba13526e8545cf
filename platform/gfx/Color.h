#pragma once
// An RGBA colour with components in 0..1 (not premultiplied). Values outside 0..1 are clamped
// when the colour is made, so equal-looking colours compare equal.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>

namespace gfx {

struct Color {
    // Components r, g, b, a in 0..1.
    double r = 0, g = 0, b = 0, a = 0;

    constexpr Color() = default;
    constexpr Color(double red, double green, double blue, double alpha = 1)
        : r(clamp(red)), g(clamp(green)), b(clamp(blue)), a(clamp(alpha)) {}

    static constexpr Color fromRGB255(double red, double green, double blue, double alpha = 1) {
        return {red / 255.0, green / 255.0, blue / 255.0, alpha};
    }
    static constexpr Color fromWhite(double white, double alpha = 1) {
        return {white, white, white, alpha};
    }

    // "#RRGGBB", "RRGGBB", "#RGB", "0xRRGGBB" and the same with a trailing AA byte. Surrounding
    // spaces are ignored. `alpha` applies when the text carries none. Anything else: nullopt.
    static constexpr std::optional<Color> fromHex(std::string_view text, double alpha = 1) {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
        if (!text.empty() && text.front() == '#')
            text.remove_prefix(1);
        else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
            text.remove_prefix(2);
        int v[8] = {};
        for (size_t i = 0; i < text.size(); ++i) {
            int h = hexDigit(text[i]);
            if (h < 0 || i >= 8) return std::nullopt;
            v[i] = h;
        }
        switch (text.size()) {
            case 3:
                return Color::fromRGB255(v[0] * 17, v[1] * 17, v[2] * 17, alpha);
            case 6:
                return Color::fromRGB255(v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5],
                                         alpha);
            case 8:
                return Color::fromRGB255(v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5],
                                         (v[6] * 16 + v[7]) / 255.0);
            default:
                return std::nullopt;
        }
    }
    // As fromHex, but text that is not a colour gives opaque black.
    static constexpr Color fromHexOrBlack(std::string_view text, double alpha = 1) {
        auto c = fromHex(text, alpha);
        return c ? *c : black();
    }

    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color gray() { return {0.5, 0.5, 0.5, 1}; }
    static constexpr Color lightGray() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static constexpr Color darkGray() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 1, 0, 1}; }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }
    static constexpr Color orange() { return {1, 0.5, 0, 1}; }
    static constexpr Color purple() { return {0.5, 0, 0.5, 1}; }
    static constexpr Color brown() { return {0.6, 0.4, 0.2, 1}; }

    constexpr Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    constexpr bool isClear() const { return a == 0; }
    constexpr bool isOpaque() const { return a >= 1; }

    // Equal when every component rounds to the same 8-bit value.
    constexpr bool operator==(const Color& o) const { return rgba8() == o.rgba8(); }

    // 0xRRGGBBAA with each component rounded to 8 bits.
    constexpr uint32_t rgba8() const {
        return (byte(r) << 24) | (byte(g) << 16) | (byte(b) << 8) | byte(a);
    }

  private:
    static constexpr double clamp(double v) { return v < 0 ? 0 : (v > 1 ? 1 : (v == v ? v : 0)); }
    static constexpr uint32_t byte(double v) { return static_cast<uint32_t>(v * 255.0 + 0.5); }
    static constexpr int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
};

inline std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

}  // namespace gfx
