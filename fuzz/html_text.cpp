// gfx::attributedStringFromHtml: course text in the small HTML subset. Any text reads without a
// crash, every character carries a font and a colour, and sizes stay within the limit.
#include "FuzzCheck.h"
#include "gfx/AttributedString.h"
#include "gfx/HtmlText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const gfx::Font base("Helvetica", 17);
    const gfx::AttributedString text =
        gfx::attributedStringFromHtml(fuzz::text(data, size), base, gfx::Color::black());
    std::size_t covered = 0;
    for (const auto& run : text.runs()) {
        fuzz::check(run.range.location == covered, "runs cover the text in order");
        covered += run.range.length;
        fuzz::check(run.attributes.font && run.attributes.foregroundColor,
                    "every character has a font and a colour");
        fuzz::check(run.attributes.font->pointSize() > 0 &&
                        run.attributes.font->pointSize() <= gfx::kMaxHtmlFontSize,
                    "sizes within the limit");
    }
    fuzz::check(covered == text.length(), "runs cover the whole text");
    for (char16_t c : text.utf16()) fuzz::check(c != 0, "no NUL character");
    return 0;
}
