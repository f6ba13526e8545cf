#pragma once
// gfx::attributedStringFromHtml: styled text from a small, closed HTML subset, for course text
// such as a word card's sentence. Course text comes from outside, so the subset is closed on
// purpose: nothing is loaded, linked or run, and whatever is not in the subset shows as text.
//
// The subset:
//   <div style='font-family:F; font-size:N; color:C'>  a block; single or double quotes, any
//                                                      order, N in px, pt or a bare number
//   <center>                                           a centred block
//   <b> <strong> <i> <em> <u>                          bold, italic, underline
//   <br>                                               a line break
//   <font color=C face=F>                              colour and family of a span
//   <a ...>                                            its text only; the link has no effect
// Colours: "#RGB", "#RRGGBB", the same without "#", or red, blue, black, white, green.
// Entities: &amp; &lt; &gt; &quot; &#39; &apos; &nbsp; &#N; &#xH;.
//
// Fallbacks, never failures: an unknown or broken tag and an unknown or broken entity show
// their characters literally; a closing tag with no open partner shows literally; tags left
// open close at the end; a style value that cannot be read leaves the style as it was; sizes
// are clamped to kMaxHtmlFontSize; nesting past kMaxHtmlDepth shows the deeper tags as text;
// NUL and other control characters become U+FFFD, bad UTF-8 too. White space collapses as
// in HTML. Every character carries a font and a colour, starting from `baseFont`/`baseColor`.

#include <string_view>

namespace gfx {

class AttributedString;
class Font;
struct Color;

inline constexpr double kMaxHtmlFontSize = 256;
inline constexpr int kMaxHtmlDepth = 64;

AttributedString attributedStringFromHtml(std::string_view html, const Font& baseFont,
                                          const Color& baseColor);

}  // namespace gfx
