"""The practice-book covers of the asset server: cover/default.jpg (the cover of a book whose own
cover is missing) and cover/custom_1.jpg ... cover/custom_26.jpg, the covers a teacher picks
from when making a practice book. Each custom cover has its own colour and its number drawn
large, so a screenshot shows which one is in front. make_content.py adds them to the listing.

JPEG encoding goes through ffmpeg (bit-exact), which make_content.py needs anyway.
"""
import colorsys
import subprocess

COUNT = 26
WIDTH, HEIGHT = 159, 212

# 3 x 5 digit glyphs, one string per row ("#" set).
DIGITS = {
    "0": ["###", "#.#", "#.#", "#.#", "###"],
    "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["###", "..#", "###", "#..", "###"],
    "3": ["###", "..#", "###", "..#", "###"],
    "4": ["#.#", "#.#", "###", "..#", "..#"],
    "5": ["###", "#..", "###", "..#", "###"],
    "6": ["###", "#..", "###", "#.#", "###"],
    "7": ["###", "..#", "..#", "..#", "..#"],
    "8": ["###", "#.#", "###", "#.#", "###"],
    "9": ["###", "#.#", "###", "..#", "###"],
}


def to_jpeg(png):
    return subprocess.run(
        ["ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "png_pipe", "-i", "-",
         "-map_metadata", "-1", "-fflags", "+bitexact", "-flags:v", "+bitexact",
         "-c:v", "mjpeg", "-pix_fmt", "yuvj444p", "-q:v", "3", "-f", "mjpeg", "-"],
        input=png, stdout=subprocess.PIPE, check=True).stdout


def numbered_cover(png_bytes, colour, text, cell=9):
    """A coloured cover with a light frame and `text` in large white blocks below the middle."""
    glyph_w = 3 * cell
    gap = cell
    total_w = len(text) * glyph_w + (len(text) - 1) * gap
    left = (WIDTH - total_w) // 2
    top = int(HEIGHT * 0.52)
    r, g, b = colour

    def lit(x, y):
        if not (top <= y < top + 5 * cell) or x < left:
            return False
        dx = x - left
        index = dx // (glyph_w + gap)
        within = dx % (glyph_w + gap)
        if index >= len(text) or within >= glyph_w:
            return False
        return DIGITS[text[index]][(y - top) // cell][within // cell] == "#"

    def pixel(x, y):
        if x < 6 or x >= WIDTH - 6 or y < 6 or y >= HEIGHT - 6:
            return (min(255, r + 60), min(255, g + 60), min(255, b + 60))
        if lit(x, y):
            return (255, 255, 255)
        shade = 1.0 - 0.25 * y / HEIGHT
        return (int(r * shade), int(g * shade), int(b * shade))
    return png_bytes(WIDTH, HEIGHT, pixel)


def custom_colour(n):
    red, green, blue = colorsys.hsv_to_rgb((n - 1) / COUNT, 0.55, 0.80)
    return (int(red * 255), int(green * 255), int(blue * 255))


def binary_files(png_bytes):
    files = {"cover/default.jpg": to_jpeg(numbered_cover(png_bytes, (150, 150, 150), "0"))}
    for n in range(1, COUNT + 1):
        files["cover/custom_%d.jpg" % n] = to_jpeg(
            numbered_cover(png_bytes, custom_colour(n), str(n)))
    return files
