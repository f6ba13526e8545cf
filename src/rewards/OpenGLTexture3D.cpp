/*
 * Loads a bundle picture into an OpenGL ES texture and deletes that texture with the object. PVRTC
 * files go to the driver compressed when it supports them and are otherwise decoded to RGBA; other
 * formats go through the image decoder. A GL context must be current for loading, binding and
 * destruction. Loading also leaves the new texture bound and texturing and blending enabled, which
 * is state of the whole context.
 */
#include "src/rewards/OpenGLTexture3D.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "base/Sandbox.h"
#include "gfx/Image.h"
#include "gfx/Pvrtc.h"

namespace {

// glGetString returns null when no context is current, and that counts as not supported.
bool textureHasExtension(const char* name) {
    const auto* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return all && std::string(all).find(name) != std::string::npos;
}

}  // namespace

// The extension alone selects the format, with exact case. At 4 bits a pixel, 64 by 64 takes 64 *
// 64 * 4 / 8 = 2048 bytes. No value means the extension is not a PVRTC one.
std::optional<std::size_t> OpenGLTexture3D::pvrtcDataLength(const std::string& extension,
                                                            std::uint32_t width,
                                                            std::uint32_t height) {
    if (extension == "pvr4") return gfx::pvrtcDataLength(width, height, gfx::PvrtcBits::Four);
    if (extension == "pvr2") return gfx::pvrtcDataLength(width, height, gfx::PvrtcBits::Two);
    return std::nullopt;
}

// Returns null for a missing, empty, short or undecodable file, in each case before a GL texture
// is created. The width and height matter only for PVRTC data; other pictures bring their own
// size.
std::shared_ptr<OpenGLTexture3D> OpenGLTexture3D::initWithFilename_width_height(
    const std::string& filename, std::uint32_t width, std::uint32_t height) {
    // Only the last path component is looked up: "a/coin.pvr4" becomes "coin" and "pvr4". A name
    // without a dot keeps an empty extension.
    std::string base =
        filename.substr(filename.rfind('/') == std::string::npos ? 0 : filename.rfind('/') + 1);
    std::string extension;
    if (const auto dot = base.rfind('.'); dot != std::string::npos) {
        extension = base.substr(dot + 1);
        base.erase(dot);
    }
    const std::string path = base::Bundle::main().pathForResource(base, extension);
    if (path.empty()) return nullptr;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (bytes.empty()) return nullptr;

    std::vector<std::uint8_t> rgba;
    int pictureWidth = 0, pictureHeight = 0;
    bool pvrtc = extension == "pvr4" || extension == "pvr2";
    if (pvrtc) {
        const auto length = pvrtcDataLength(extension, width, height);
        // A short file would be read past its end by the upload.
        if (!length || bytes.size() < *length) return nullptr;
        // Without the driver's PVRTC support the data is decoded here and uploaded as pixels;
        // the files hold RGB data, so every pixel is opaque.
        if (!textureHasExtension("GL_IMG_texture_compression_pvrtc")) {
            auto decoded =
                gfx::decodePvrtc(bytes, width, height,
                                 extension == "pvr4" ? gfx::PvrtcBits::Four : gfx::PvrtcBits::Two);
            if (!decoded) return nullptr;
            rgba = std::move(*decoded);
            for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
            pictureWidth = static_cast<int>(width);
            pictureHeight = static_cast<int>(height);
            // Sends the decoded pixels down the plain upload path below.
            pvrtc = false;
        }
    } else {
        auto picture = gfx::Image::fromData(bytes);
        if (!picture) return nullptr;
        const gfx::Bitmap& pixels = picture->bitmap();
        pictureWidth = pixels.width();
        pictureHeight = pixels.height();
        // Copied out because the picture ends with this block, while the upload comes later.
        rgba = pixels.rgbaBytes();
    }

    // The object exists before the GL name is generated, so its destructor takes over the name as
    // soon as it is stored.
    auto texture = std::make_shared<OpenGLTexture3D>();
    texture->filename_ = filename;
    glEnable(GL_TEXTURE_2D);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    GLuint name = 0;
    glGenTextures(1, &name);
    texture->texture_ = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Only level 0 is uploaded. The default minifying filter expects mipmaps, and without them the
    // texture would count as incomplete and not be drawn.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The result is source + destination * source: 0.5 drawn over 0.4 gives 0.5 + 0.4 * 0.5 = 0.7,
    // while black source pixels give black.
    glBlendFunc(GL_ONE, GL_SRC_COLOR);
    if (pvrtc) {
        // GL demands the exact size for these dimensions, so the computed length is passed and not
        // the file's, which may be longer.
        const auto length = *pvrtcDataLength(extension, width, height);
        glCompressedTexImage2D(GL_TEXTURE_2D, 0,
                               extension == "pvr4" ? GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG
                                                   : GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG,
                               static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                               static_cast<GLsizei>(length), bytes.data());
    } else {
        // RGBA rows are always a multiple of 4 bytes, which suits GL's default unpack alignment at
        // any width.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pictureWidth, pictureHeight, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba.data());
    }
    glEnable(GL_BLEND);
    return texture;
}

OpenGLTexture3D::~OpenGLTexture3D() {
    if (texture_) glDeleteTextures(1, &texture_);
}

void OpenGLTexture3D::bind() const {
    glBindTexture(GL_TEXTURE_2D, texture_);
}

// Name 0 is GL's default texture, so this undoes bind without needing an object.
void OpenGLTexture3D::useDefaultTexture() {
    glBindTexture(GL_TEXTURE_2D, 0);
}
