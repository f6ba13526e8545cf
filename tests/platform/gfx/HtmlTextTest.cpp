/*
 * Checks the conversion of a small HTML subset into attributed text, from the characters produced
 * to the style on each of them and finally the pixels drawn. Most tests feed markup through
 * convert(), which supplies a fixed base font and colour, and compare the result with a table. The
 * common rule is that markup outside the subset, or broken, stays visible as typed, while
 * unreadable style values leave the inherited style alone. Positions and lengths count UTF-16
 * units. The last test also writes a PNG to disk.
 */
#include "gfx/HtmlText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "gfx/AttributedString.h"
#include "gfx/Canvas.h"
#include "gfx/TextUtf.h"

using gfx::AttributedString;
using gfx::Color;
using gfx::Font;
using gfx::FontWeight;
using gfx::TextAttributes;

namespace {

// What text carries when the markup sets nothing; the style table below repeats the name and the
// 20 literally, so they must change together.
const Font kBaseFont("Helvetica", 20);
const Color kBaseColor = Color::fromRGB255(0x34, 0x34, 0x34);

AttributedString convert(std::string_view html) {
    return gfx::attributedStringFromHtml(html, kBaseFont, kBaseColor);
}

std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Every character must carry a font and a colour, whatever the markup did.
void expectFullyStyled(const AttributedString& s, const std::string& html) {
    // The end of the text accounted for so far. Each run has to start exactly there, so a gap or
    // an overlap between runs shows up as a mismatch.
    size_t covered = 0;
    for (const auto& run : s.runs()) {
        EXPECT_EQ(run.range.location, covered) << html;
        EXPECT_TRUE(run.attributes.font.has_value()) << html;
        EXPECT_TRUE(run.attributes.foregroundColor.has_value()) << html;
        // Holds for anchors too: <a href> keeps its text but must not produce a link attribute.
        EXPECT_FALSE(run.attributes.link.has_value()) << html;
        covered = run.range.end();
    }
    // Catches a tail without a run; for empty text both sides are 0.
    EXPECT_EQ(covered, s.length()) << html;
}

}  // namespace

TEST(HtmlText, TextOfMarkupEntitiesAndWhiteSpace) {
    // The input is a std::string because one case holds a NUL, which a plain C string would end
    // at. Some rows worth tracing: 1114112 is one past the last Unicode code point and gives a
    // replacement mark, while the far longer number stays as typed. In <b><i>x</b>y</i> the </b>
    // closes the italic as well, so the later </i> has no partner and is shown. A cut-off UTF-8
    // sequence gives one mark per byte, so \xe4\xbd gives two.
    struct Case {
        std::string html;
        std::string text;
    } cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a &amp; b &lt;c&gt; &quot;d&quot; &#39;e&#39; &apos;", "a & b <c> \"d\" 'e' '"},
        {"x&nbsp;&nbsp;y", "x\u00A0\u00A0y"},
        {"&#65;&#x42;&#X43;&#x1F600;", "ABC\U0001F600"},
        // Numbers that are no character show the replacement mark.
        {"&#0;&#xD800;&#1114112;&#99999999999999;", "\uFFFD\uFFFD\uFFFD&#99999999999999;"},
        {"&bogus; &amp &#; &#x; &#12a; &#-5; & &AMP;",
         "&bogus; &amp &#; &#x; &#12a; &#-5; & &AMP;"},
        {"  a \n\t b  ", "a b"},
        {"a&#10;b", "a b"},
        {"a<br>b<br/>c<br />d<BR>", "a\nb\nc\nd\n"},
        {"x<div>y</div>z", "x\ny\nz"},
        {"<div>  one </div>  <div> two</div>", "one\ntwo"},
        {"<center>a</center><center>b</center>", "a\nb"},
        {"<div style='font-family:palatino; font-size:42.000000;color:#FFF'><center>Hello, "
         "<b>world</b>!</center></div>",
         "Hello, world!"},
        {"<b>bold<i> both</i></b> <u>under</u> <strong>s</strong><em>e</em>", "bold both under se"},
        {"<font color=red face='Georgia'>red</font>", "red"},
        {"<a href='javascript:alert(1)' onclick=\"x()\">go</a>", "go"},
        // Nothing outside the subset has an effect: it shows as typed.
        {"<script>alert(1)</script>", "<script>alert(1)</script>"},
        {"<img src=x onerror=alert(1)>", "<img src=x onerror=alert(1)>"},
        {"<iframe src='http://evil'></iframe>", "<iframe src='http://evil'></iframe>"},
        {"<style>b{color:red}</style><link rel=stylesheet href=x>",
         "<style>b{color:red}</style><link rel=stylesheet href=x>"},
        {"<!-- note -->", "<!-- note -->"},
        // Broken markup shows as text.
        {"a < b > c", "a < b > c"},
        {"a <b", "a <b"},
        {"<b x='open>t", "<b x='open>t"},
        {"<b x=>t", "<b x=>t"},
        {"<>< b>", "<>< b>"},
        {"</b>stray", "</b>stray"},
        {"<b>x</b junk>", "x</b junk>"},
        {"<b/>x", "x"},
        // Tags left open close at the end; a closing tag closes what opened after its partner.
        {"<b><i><u>open", "open"},
        {"<b><i>x</b>y</i>", "xy</i>"},
        // NUL, control characters and bad UTF-8 become the replacement mark.
        {std::string("a\0b", 3), "a\uFFFDb"},
        {"a\x01\x7F"
         "b",
         "a\uFFFD\uFFFDb"},
        {"\xff\xfe<b>\xc3</b>", "\uFFFD\uFFFD\uFFFD"},
        {"\xe4\xbd<b>x</b>中文", "\uFFFD\uFFFDx中文"},
    };
    for (const auto& c : cases) {
        // The checks inside the loop are EXPECTs, so one bad row does not hide the others; the
        // streamed markup tells which row failed.
        AttributedString s = convert(c.html);
        EXPECT_EQ(s.string(), c.text) << c.html;
        expectFullyStyled(s, c.html);
    }
}

TEST(HtmlText, StylesOfTheSubset) {
    // Each input yields the single character x, whose attributes are compared. The defaults let a
    // row name only what differs from plain text.
    struct Case {
        std::string html;
        std::string family;  // as the font was asked for
        // Units are dropped, so 12pt and 18px read as 12 and 18. Zero, negative, nan and inf are
        // ignored and leave 20, but a positive number out of range is clamped: 0.0001 becomes 1,
        // and 100000 or 1e999 becomes kMaxHtmlFontSize.
        double size;
        // Hex colours work with or without the #, in three or six digits, and names in any case.
        // Other lengths, bad digits and unlisted names such as purple keep the inherited colour.
        Color color;
        FontWeight weight = FontWeight::Regular;
        bool italic = false;
        bool underline = false;
        bool centred = false;
    } cases[] = {
        {"x", "Helvetica", 20, kBaseColor},
        {"<div style='font-family:Arial Rounded MT Bold; font-size:32.000000;color:343434'>x",
         "Arial Rounded MT Bold", 32, Color::fromRGB255(0x34, 0x34, 0x34), FontWeight::Bold},
        {"<div style=\"color:#FFF;font-size:18px;font-family:'ChalkboardSE-Light', serif\">x",
         "ChalkboardSE-Light", 18, Color::white(), FontWeight::Light},
        {"<DIV STYLE='COLOR:Red; FONT-SIZE: 12pt'>x", "Helvetica", 12, Color::red()},
        {"<div style='color:ffffff;font-size:7'>x", "Helvetica", 7, Color::white()},
        {"<div style='color:blue'><div style='font-size:30'>x</div></div>", "Helvetica", 30,
         Color::blue()},
        {"<div style='color:green'></div>x", "Helvetica", 20, kBaseColor},
        // Values that cannot be read leave the style as it was; sizes stay sane.
        {"<div style='color:#12;font-size:-5;font-family:'>x", "Helvetica", 20, kBaseColor},
        {"<div style='color:#1234;font-size:abc'>x", "Helvetica", 20, kBaseColor},
        {"<div style='color:purple;font-size:0;bogus;:;'>x", "Helvetica", 20, kBaseColor},
        {"<div style='color:#ggg;font-size:nan'>x", "Helvetica", 20, kBaseColor},
        {"<div style='font-size:100000px'>x", "Helvetica", gfx::kMaxHtmlFontSize, kBaseColor},
        {"<div style='font-size:1e999'>x", "Helvetica", gfx::kMaxHtmlFontSize, kBaseColor},
        {"<div style='font-size:0.0001'>x", "Helvetica", 1, kBaseColor},
        {"<div style='font-size:inf'>x", "Helvetica", 20, kBaseColor},
        {"<div style='font-family:" + std::string(5000, 'a') + "'>x", "Helvetica", 20, kBaseColor},
        {"<center>x</center>", "Helvetica", 20, kBaseColor, FontWeight::Regular, false, false,
         true},
        {"<div style='text-align:center'>x", "Helvetica", 20, kBaseColor, FontWeight::Regular,
         false, false, true},
        {"<b><i><u>x", "Helvetica", 20, kBaseColor, FontWeight::Bold, true, true},
        {"<font color='#00f'>x</font>", "Helvetica", 20, Color::blue()},
        {"<font color=black face=Georgia>x", "Georgia", 20, Color::black()},
        {"<font color=nonsense>x", "Helvetica", 20, kBaseColor},
    };
    for (const auto& c : cases) {
        AttributedString s = convert(c.html);
        // An ASSERT, since the lookup at index 0 below needs a character to be there.
        ASSERT_EQ(s.string(), "x") << c.html;
        TextAttributes a = s.attributesAt(0);
        // Guards the dereferences that follow; both attributes are optional.
        ASSERT_TRUE(a.font && a.foregroundColor) << c.html;
        // The requested name does not change under <b> or <i>: the row with all three tags still
        // expects Helvetica, with the weight and slant carried separately.
        EXPECT_EQ(a.font->fontName(), c.family) << c.html;
        EXPECT_EQ(a.font->pointSize(), c.size) << c.html;
        EXPECT_EQ(*a.foregroundColor, c.color) << c.html;
        EXPECT_EQ(a.font->weight(), c.weight) << c.html;
        EXPECT_EQ(a.font->isItalic(), c.italic) << c.html;
        EXPECT_EQ(a.underlineStyle.has_value(), c.underline) << c.html;
        // No paragraph style counts as not centred, so plain rows pass without one.
        bool centred =
            a.paragraphStyle && a.paragraphStyle->alignment == gfx::TextAlignment::Center;
        EXPECT_EQ(centred, c.centred) << c.html;
    }
}

TEST(HtmlText, WithoutMarkupTheBaseFontAndColourHoldExactly) {
    Font base = Font::systemFont(15, FontWeight::Semibold);
    AttributedString s = gfx::attributedStringFromHtml("hello", base, Color::red());
    // One run for the whole text, and it must exist before runs()[0] is read.
    ASSERT_EQ(s.runs().size(), 1u);
    // Compares an optional with a font, so a missing attribute fails as well as a different one.
    EXPECT_EQ(s.runs()[0].attributes.font, base);
    EXPECT_EQ(s.runs()[0].attributes.foregroundColor, Color::red());
}

TEST(HtmlText, RangesCountUtf16UnitsAsTheAttributedTextDoes) {
    // The emoji takes two UTF-16 units, "é" and "中" one each.
    AttributedString s = convert("<b>\U0001F600é</b>中<u>x</u> &#x1F601;<i>y</i>");
    ASSERT_EQ(s.string(), "\U0001F600é中x \U0001F601y");
    // Units by index: the first emoji 0 and 1, é 2, 中 3, x 4, the space 5, the second emoji 6 and
    // 7, y 8. That makes 9, and the space and second emoji share a run because their styles are
    // equal.
    struct Case {
        size_t index;
        base::Range range;
        FontWeight weight;
        bool underline;
        bool italic;
    } cases[] = {
        {0, {0, 3}, FontWeight::Bold, false, false},
        {3, {3, 1}, FontWeight::Regular, false, false},
        {4, {4, 1}, FontWeight::Regular, true, false},
        // The space after the underlined span is not underlined.
        {5, {5, 3}, FontWeight::Regular, false, false},
        {8, {8, 1}, FontWeight::Regular, false, true},
    };
    EXPECT_EQ(s.length(), 9u);
    for (const auto& c : cases) {
        base::Range r;
        // Also writes the extent of the run around the index into r, which is what the range
        // column checks.
        TextAttributes a = s.attributesAt(c.index, &r);
        EXPECT_EQ(r, c.range) << c.index;
        ASSERT_TRUE(a.font) << c.index;
        EXPECT_EQ(a.font->weight(), c.weight) << c.index;
        EXPECT_EQ(a.underlineStyle.has_value(), c.underline) << c.index;
        EXPECT_EQ(a.font->isItalic(), c.italic) << c.index;
    }
}

TEST(HtmlText, DeepNestingStopsAtTheLimitAndShowsTheRestAsText) {
    const int depth = 1000;
    // The openings beyond the limit. This needs kMaxHtmlDepth to be below depth, otherwise nothing
    // is left over to show as text.
    const int extra = depth - gfx::kMaxHtmlDepth;
    std::string html = repeat("<b>", depth) + "x" + repeat("</b>", depth);
    AttributedString s = convert(html);
    // The accepted openings use up as many closing tags, which leaves the same surplus of </b>
    // visible after the x.
    EXPECT_EQ(s.string(), repeat("<b>", extra) + "x" + repeat("</b>", extra));
    // Each <b> shown as text takes three units, so extra * 3 is the index of the x, still bold
    // from the openings that were accepted.
    EXPECT_EQ(s.attributesAt(extra * 3).font->weight(), FontWeight::Bold);
    expectFullyStyled(s, "deep");

    // Many short spans and many openings that never close keep every character.
    std::string many = repeat("<b>a</b>c<i>&amp;</i>", 1000) + repeat("<a x='", 1000);
    AttributedString m = convert(many);
    // Each styled group yields a, c and &, three units. No > follows the unclosed anchors, so each
    // shows its six characters as typed.
    EXPECT_EQ(m.length(), 1000u * 3 + 1000u * 6);
    EXPECT_EQ(m.runs().size(), 3000u + 1);  // three spans each, then the tail as text
    expectFullyStyled(m, "many");
}

TEST(HtmlText, RendersStyledFaces) {
    const std::string faces[] = {
        "<div style='font-family:ChalkboardSE-Light; font-size:42.000000;color:#FFF'><center>"
        "The <b>quick</b> <i>brown</i> <u>fox</u></center></div>",
        "<div style='font-family:Arial Rounded MT Bold; font-size:32.000000;color:343434'>"
        "Tom &amp; Jerry&nbsp;&lt;3 <font color=red>red</font></div>",
        "<div style=\"color:blue;font-size:28px;font-family:palatino\"><center>中文 "
        "&#x1F600; <script>x</script></center></div>",
    };
    gfx::Canvas canvas({600, 300}, true);
    // A background far from white, red and blue in at least one channel, so the counts below pick
    // up only drawn text.
    canvas.setFillColor(Color::fromRGB255(0x80, 0x90, 0xA0));
    canvas.fillRect({{0, 0}, {600, 300}});
    double y = 10;
    for (const auto& html : faces) {
        AttributedString s = convert(html);
        gfx::Rect used = canvas.drawAttributedText(s, {{10, y}, {580, 90}});
        EXPECT_GT(used.size.height, 0) << html;
        // Boxes are 90 high and 95 apart, so they start at 10, 105 and 200; the row ranges passed
        // to countNear below are these same bands.
        y += 95;
    }
    gfx::Bitmap pixels = canvas.bitmap();
    // Counts pixels across the full width in rows y0 up to but not including y1 whose colour is
    // near the wanted one; alpha is not compared.
    auto countNear = [&](Color want, int y0, int y1) {
        int n = 0;
        for (int py = y0; py < y1; ++py)
            for (int px = 0; px < pixels.width(); ++px) {
                Color c = pixels.pixel(px, py);
                // Channels run from 0 to 1. Edge pixels blended with the background mostly miss
                // this tolerance, so the minimum counts are kept low.
                if (std::abs(c.r - want.r) < 0.1 && std::abs(c.g - want.g) < 0.1 &&
                    std::abs(c.b - want.b) < 0.1)
                    ++n;
            }
        return n;
    };
    EXPECT_GT(countNear(Color::white(), 10, 100), 50);
    // Only the word in the font tag is red; the rest of the second sample is dark grey and does
    // not count.
    EXPECT_GT(countNear(Color::red(), 105, 195), 20);
    EXPECT_GT(countNear(Color::blue(), 200, 290), 50);

    const char* dir = std::getenv("PELINOR_BINARY_DIR");
    // Falls back to the temporary directory when the variable is not set. Converting that path to
    // a string gives both arms of the conditional a common type.
    auto folder =
        std::filesystem::path(dir ? dir : std::filesystem::temp_directory_path().string()) /
        "screenshots";
    // Creates missing parents too, and an existing folder is no error; other failures throw and
    // fail the test.
    std::filesystem::create_directories(folder);
    // The counts above are EXPECTs, so the picture is written even when one of them fails.
    EXPECT_TRUE(canvas.makeImage()->writePng((folder / "html-text-faces.png").string()));
}
