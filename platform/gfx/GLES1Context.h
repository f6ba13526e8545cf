#pragma once
// gfx::GLES1Context: an OpenGL ES 1.1 context drawing into an off-screen buffer of its own
// (EGL, surfaceless display, pbuffer surface; Mesa's software renderer where no GPU is there).
// Effects that draw with the fixed-function pipeline make it current, draw, and read the frame
// back as a bitmap that becomes a layer's contents.

#include <memory>
#include <string>

#include "gfx/Bitmap.h"

namespace gfx {

class GLES1Context {
  public:
    // nullptr (and `error` set) when no such context can be made.
    static std::unique_ptr<GLES1Context> create(int width, int height,
                                                std::string* error = nullptr);
    ~GLES1Context();
    GLES1Context(const GLES1Context&) = delete;
    GLES1Context& operator=(const GLES1Context&) = delete;

    bool makeCurrent();
    int width() const { return width_; }
    int height() const { return height_; }
    // The frame drawn so far, top row first, premultiplied.
    Bitmap readPixels() const;
    // Whether the context's driver has an extension ("GL_IMG_texture_compression_pvrtc").
    bool hasExtension(const std::string& name) const;
    // An extension's entry point ("glMultiDrawArraysEXT"), for the context current on this
    // thread; null when the driver has none of that name.
    static void* procAddress(const char* name);

  private:
    GLES1Context() = default;
    struct Handles;
    std::unique_ptr<Handles> handles_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace gfx
