#pragma once
// OpenGLTexture3D: a texture for the particle effect, from a picture or a PVRTC file among the
// application's resources. "pvr4" files hold 4-bit PVRTC data (width x height / 2 bytes), "pvr2"
// files 2-bit data (width x height / 4 bytes); a file shorter than that, or a size that is not
// a power of two of at least 8, gives no texture (nothing is read past the file's end). Where the
// driver has no PVRTC formats the data is decoded in software and uploaded as opaque RGBA. A
// picture is drawn into premultiplied RGBA at its own size. Needs a current OpenGL ES context.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class OpenGLTexture3D {
  public:
    // nullptr when the file cannot be read or decoded.
    static std::shared_ptr<OpenGLTexture3D> initWithFilename_width_height(
        const std::string& filename, std::uint32_t width, std::uint32_t height);
    ~OpenGLTexture3D();

    void bind() const;
    static void useDefaultTexture();

    unsigned texture() const { return texture_; }
    const std::string& filename() const { return filename_; }

    // The bytes PVRTC data of that size must hold: width x height / 2 (4 bits a pixel) or / 4
    // (2 bits); nullopt for another extension or a size PVRTC cannot have.
    static std::optional<std::size_t> pvrtcDataLength(const std::string& extension,
                                                      std::uint32_t width, std::uint32_t height);

  private:
    unsigned texture_ = 0;
    std::string filename_;
};
