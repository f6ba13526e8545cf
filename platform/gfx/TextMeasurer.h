#pragma once
// gfx::TextMeasurer: where text widths and font metrics come from. All layout (bounding rects,
// line fragments, hit tests, drawing positions) is computed by TextLayout from these two
// questions, so one model serves measuring, layout and hit testing.
//
// The default measurer shapes text with Pango on the installed fonts. Tests of layout
// arithmetic install a FixedAdvanceMeasurer, where every character is k * size wide and every
// line is m * size high.

#include <memory>
#include <string_view>
#include <vector>

#include "gfx/Font.h"

namespace gfx {

class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;

    virtual FontMetrics metrics(const Font& font) = 0;
    // The advance of each UTF-16 unit of `text` set in `font` on one line. A cluster's whole
    // advance sits on its first unit; the other units of the cluster get 0.
    virtual std::vector<double> advances(std::u16string_view text, const Font& font) = 0;

    // The measurer in use (Pango unless one was installed).
    static TextMeasurer& current();
    // Installs a measurer (nullptr restores Pango). Not thread-safe: call from test set-up.
    static void setCurrent(std::shared_ptr<TextMeasurer> measurer);
    static std::shared_ptr<TextMeasurer> pango();
};

// Every code point is `advanceFactor * size` wide; lines are `lineHeightFactor * size` high
// with 80% above the baseline. Newlines and other control characters have no width.
class FixedAdvanceMeasurer : public TextMeasurer {
  public:
    explicit FixedAdvanceMeasurer(double advanceFactor = 0.5, double lineHeightFactor = 1.2)
        : k_(advanceFactor), m_(lineHeightFactor) {}

    FontMetrics metrics(const Font& font) override;
    std::vector<double> advances(std::u16string_view text, const Font& font) override;

  private:
    double k_;
    double m_;
};

// Installs a measurer for the lifetime of the object, restoring the previous one afterwards.
class ScopedTextMeasurer {
  public:
    explicit ScopedTextMeasurer(std::shared_ptr<TextMeasurer> m);
    ~ScopedTextMeasurer();
    ScopedTextMeasurer(const ScopedTextMeasurer&) = delete;
    ScopedTextMeasurer& operator=(const ScopedTextMeasurer&) = delete;

  private:
    std::shared_ptr<TextMeasurer> previous_;
};

}  // namespace gfx
