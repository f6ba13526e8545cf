// Prints the bitmaps of caption characters for CJK_FONT in generate_images.py: each character of
// the first argument (UTF-8) drawn in WenQuanYi Micro Hei (or the font the second argument names)
// at 26 pixels in a 32-row cell, as "character advance row0 .. row31" with each row a hexadecimal
// number, one bit a pixel. The generator keeps rows 5 to 30.
//   cc caption_glyphs.c -o /tmp/caption_glyphs $(pkg-config --cflags --libs pangocairo)
//   /tmp/caption_glyphs "新字"
#include <pango/pangocairo.h>
#include <stdio.h>
#include <string.h>
#define CELL 32

int main(int argc, char** argv) {
    const char* font = argc > 2 ? argv[2] : "WenQuanYi Micro Hei 20px";
    const char* p = argv[1];
    while (*p) {
        gunichar c = g_utf8_get_char(p);
        const char* next = g_utf8_next_char(p);
        char ch[8] = {0};
        memcpy(ch, p, next - p);
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, CELL * 2, CELL);
        cairo_t* cr = cairo_create(s);
        PangoLayout* layout = pango_cairo_create_layout(cr);
        PangoFontDescription* d = pango_font_description_from_string(font);
        pango_font_description_set_absolute_size(d, 26 * PANGO_SCALE);
        pango_layout_set_font_description(layout, d);
        pango_layout_set_text(layout, ch, -1);
        PangoRectangle ink, logical;
        pango_layout_get_pixel_extents(layout, &ink, &logical);
        int baseline = pango_layout_get_baseline(layout) / PANGO_SCALE;
        // Baseline at 27 of 32 rows.
        cairo_move_to(cr, 0, 27 - baseline);
        pango_cairo_show_layout(cr, layout);
        cairo_surface_flush(s);
        int w = logical.width;
        if (w > CELL * 2) w = CELL * 2;
        unsigned char* data = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s);
        printf("%s %d", ch, w);
        for (int y = 0; y < CELL; ++y) {
            unsigned long long bits = 0;
            for (int x = 0; x < w; ++x) bits = (bits << 1) | (data[y * stride + x] >= 128);
            printf(" %llx", bits);
        }
        printf("\n");
        g_object_unref(layout);
        pango_font_description_free(d);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        p = next;
    }
    return 0;
}
